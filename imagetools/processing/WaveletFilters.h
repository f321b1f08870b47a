#pragma once
// The wavelet bases of the denoising tool, by basis value: the low-pass analysis and synthesis filters
// (one array for both in the orthogonal bases) and their offsets.

#include "numerics/core/WaveletTransform.h"

#include <cstdint>

enum EITWaveletDenoisingFilterTyp : int32_t {
    eBattleLemarie = 0,
    eBurtAdelson,
    eCoiflet2,
    eCoiflet4,
    eCoiflet6,
    eDaubechies4,
    eDaubechies6,
    eDaubechies8,
    eDaubechies10,
    eDaubechies12,
    eDaubechies20,
    eHaar,
    ePseudocoiflet4_4,
};

// The record of the basis; a value outside the table is Haar.
const SWaveletFilter& GetWaveletFilter(int32_t basis);
// "Battle-Lemarie", ... "Pseudocoiflet4_4"; a value outside the table is "Haar".
const wchar_t* GetWaveletFilterName(int32_t basis);
