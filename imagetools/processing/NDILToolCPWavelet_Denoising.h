#pragma once
// Wavelet shrinkage of every image of the source collection: each plane of the first two spatial axes
// (each line when only one is there) becomes floats, is transformed with the chosen basis, its small
// coefficients are thresholded, and it is transformed back into the image's sample type.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <array>
#include <utility>

class CNDILToolCPWavelet_Denoising : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPWavelet_Denoising)

public:
    static constexpr const char* kClassName = "CNDILToolCPWavelet_Denoising";
    // Thresholding options; any other value leaves the coefficients.
    static constexpr int32_t kHard = 0;
    static constexpr int32_t kSmooth = 1;

    struct SParameters {
        // Transform along the first, second and third spatial axis; the third is never transformed.
        std::array<bool, 3> axes{true, true, true};
        // EITWaveletDenoisingFilterTyp.
        int32_t basis = 0;
        // In units of transform coefficients.
        double threshold = 0.0;
        int32_t option = kHard;
        // Kept with the block; not used by the tool.
        int32_t multiDimensionalBasis = 0;
    };

    void SetParameters(const SParameters& parameters) { m_parameters = parameters; }
    // A source collection holding at least one image.
    bool CheckParameters() override;
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }
    // A copy of the current source image's description, strides kept; null without a valid one.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

    // The shrinkage of one coefficient; a threshold of 0 keeps it.
    static float Shrink(float coefficient, float threshold, int32_t option);

private:
    void ProcessImage(CIToolCtrl_Progress* progress);

    SParameters m_parameters;
    int32_t m_bits = 0;
    CImageAnalyser m_sourceAnalyser;
    CImageAnalyser m_targetAnalyser;
};
