#include "numerics/FFTW3Adapter.h"

#include <algorithm>
#include <fftw3.h>
#include <mutex>

static_assert(sizeof(mycomplex) == sizeof(fftwf_complex), "a mycomplex array is an fftwf_complex array");

struct SFFTWPlan {
    fftwf_plan plan;
    size_t count;
};

namespace {

std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

fftwf_complex* AsFFTW(mycomplex* array) {
    return reinterpret_cast<fftwf_complex*>(array);
}

} // namespace

fftwnd_plan fftw3d_create_plan(int nx, int ny, int nz, int direction, int /*flags*/) {
    if (nx < 1 || ny < 1 || nz < 1)
        return nullptr;
    // The estimating planner does not touch the array it plans on; every run names its own.
    const size_t count = size_t(nx) * size_t(ny) * size_t(nz);
    const SpectrumPtr scratch = AllocateSpectrum(count);
    if (!scratch)
        return nullptr;
    const std::lock_guard<std::mutex> lock(PlannerLock());
    const fftwf_plan plan = fftwf_plan_dft_3d(nx, ny, nz, AsFFTW(scratch.get()), AsFFTW(scratch.get()),
                                              direction < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    return plan ? new SFFTWPlan{plan, count} : nullptr;
}

void fftwnd_one(fftwnd_plan plan, mycomplex* in, mycomplex* out) {
    if (!plan || !in)
        return;
    // The plans are in place: another output array gets a copy of the input to transform.
    if (out && out != in) {
        std::copy(in, in + plan->count, out);
        in = out;
    }
    fftwf_execute_dft(plan->plan, AsFFTW(in), AsFFTW(in));
}

void fftwnd_destroy_plan(fftwnd_plan plan) {
    if (!plan)
        return;
    {
        const std::lock_guard<std::mutex> lock(PlannerLock());
        fftwf_destroy_plan(plan->plan);
    }
    delete plan;
}

void SSpectrumFree::operator()(mycomplex* spectrum) const {
    fftwf_free(spectrum);
}

SpectrumPtr AllocateSpectrum(size_t count) {
    return SpectrumPtr(static_cast<mycomplex*>(fftwf_malloc(count * sizeof(mycomplex))));
}
