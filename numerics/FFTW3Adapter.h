#pragma once
// The three-dimensional complex transforms the deconvolution calls, in the form of the older FFTW
// interface, over FFTW 3's single-precision library. Plans are made with the estimating planner (which
// leaves the arrays alone) under one process-wide lock, since FFTW's planner is not thread-safe; a plan
// runs on any array from AllocateSpectrum of its size, in pieces spread over the cores (the result does
// not depend on their number). The backward transform is not normalised.

#include "numerics/MyComplex.h"

#include <cstddef>
#include <memory>

constexpr int FFTW_FORWARD_DIRECTION = -1;
constexpr int FFTW_BACKWARD_DIRECTION = +1;
// In place, with the estimating planner.
constexpr int FFTW_IN_PLACE_ESTIMATE = 8;

struct SFFTWPlan;
using fftwnd_plan = SFFTWPlan*;

// Null when the sizes are not positive or FFTW makes no plan.
fftwnd_plan fftw3d_create_plan(int nx, int ny, int nz, int direction, int flags);
// Transforms in place when out is null.
void fftwnd_one(fftwnd_plan plan, mycomplex* in, mycomplex* out);
void fftwnd_destroy_plan(fftwnd_plan plan);

struct SFFTWPlanDestroy {
    void operator()(SFFTWPlan* plan) const { fftwnd_destroy_plan(plan); }
};
using FFTWPlanPtr = std::unique_ptr<SFFTWPlan, SFFTWPlanDestroy>;

struct SSpectrumFree {
    void operator()(mycomplex* spectrum) const;
};
using SpectrumPtr = std::unique_ptr<mycomplex[], SSpectrumFree>;
// Aligned as FFTW's plans expect; null when the memory cannot be had.
SpectrumPtr AllocateSpectrum(size_t count);
