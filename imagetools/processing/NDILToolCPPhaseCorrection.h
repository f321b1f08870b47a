#pragma once
// Line-phase correction of bidirectional scans: every second line is recorded in the opposite
// direction, and a timing error shifts the odd lines against the even ones. The tool moves the two line
// sets of every x-y plane apart or together by a displacement in pixels, split between them, and fills
// or blanks the emptied border columns; EstimateDisplacement finds the shift from an image.

#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <utility>

class CNDILToolCPPhaseCorrection : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPPhaseCorrection)

public:
    static constexpr const char* kClassName = "CNDILToolCPPhaseCorrection";
    // Border options: fill the emptied pixels from the neighbouring lines, clear them, or leave them.
    static constexpr int32_t kInterpolateBorders = 0;
    static constexpr int32_t kClearBorders = 1;
    static constexpr int32_t kKeepBorders = 2;

    // Displacement (the sign gives the direction) and border option.
    void SetParameters(std::pair<int32_t, int32_t> displacementAndOption) {
        m_displacement = displacementAndOption.first;
        m_borderOption = displacementAndOption.second;
    }

    bool Run(int32_t targetMode) override { return Correct(targetMode); }
    bool Run() { return Run(kTargetCollection); }
    // False when there is no source image, the displacement is not smaller than the width or the
    // samples are neither 8, 12 nor 16 bits.
    bool Correct(int32_t targetMode);

    // The shift between even and odd lines with the smallest mean absolute difference; 0 when the image
    // cannot be examined.
    static int32_t EstimateDisplacement(const CNDMultiDimImage& image);

private:
    int32_t m_displacement = 0;
    int32_t m_borderOption = kInterpolateBorders;
};
