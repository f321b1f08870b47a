#pragma once
// The N-dimensional discrete wavelet transform of float arrays whose sizes are powers of two: along each
// axis in turn (the contiguous one first) the full multi-level pyramid on the low-pass half, with
// periodic boundaries and a biorthogonal filter pair. Each call has its own scratch, so transforms may
// run at once.

#include <cstdint>

// The low-pass analysis and synthesis filters; the high passes are each built from the other low pass,
// reversed with alternating signs. An orthogonal filter gives the same array twice. Offsets shift the
// start of each filter over the samples.
struct SWaveletFilter {
    const double* lowAnalysis = nullptr;
    int32_t lowAnalysisCount = 0;
    const double* lowSynthesis = nullptr;
    int32_t lowSynthesisCount = 0;
    int32_t analysisLowOffset = 0;
    int32_t analysisHighOffset = 0;
    int32_t synthesisLowOffset = 0;
    int32_t synthesisHighOffset = 0;
};

constexpr int32_t kWaveletMaxDimensions = 32;
constexpr int32_t kWaveletInverse = 0;
constexpr int32_t kWaveletForward = 1;
// The only decomposition offered: the axes one after the other.
constexpr int32_t kWaveletSeparable = 1;

// sizes[0] is the slowest axis. input and output may be the same array. False, with a text on the
// standard error stream for bad dimensions or sizes and the output untouched, for 0 or more than 32
// dimensions, a size not a power of two, another strategy, an empty filter or no memory.
bool TransformWaveletND(const float* input, const int32_t* sizes, int32_t dimensions, int32_t direction,
                        int32_t strategy, const SWaveletFilter& filter, float* output);
