#pragma once
// Restores images blurred by the microscope's point-spread function: each source image is followed in
// the source collection by its PSF image; at every position of the dimensions other than x, y and z the
// volume and the PSF are taken to the frequency domain, filtered (DeConvolutionAlgo.h), taken back,
// and the magnitude is written, rounded, into a new target image at the image's own levels (scaled down
// only where it would pass the sample range).

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/NDImageToTypeConverterAlgo.h"
#include "numerics/MyComplex.h"
#include "numerics/imagecore/DeConvolutionTool.h"

#include <array>
#include <cstdint>

inline mycomplex ConverterElementFrom(double value, const mycomplex*) {
    return {float(value), 0.0f};
}
inline double ConverterElementValue(const mycomplex& element) {
    return element.re;
}

class CIToolCtrl_Progress;

struct SDeConvolutionOptions {
    bool useX = true;
    bool useY = true;
    bool useZ = true;
    int32_t method = 1;
    std::array<double, 3> regularisation{0.1, 0.1, 0.0};
};

// Made by class name for the image-tool operation, which hands its record through the face.
class CNDILToolCPDeConvolution : public CNDILToolCPDeConvolutionBase {
    DECLARE_DYNCREATE(CNDILToolCPDeConvolution)

public:
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    void SetOptions(const SDeConvolutionOptions& options) { m_options = options; }
    void SetParameters(const SDeConvolutionParameters& parameters) override {
        CNDILToolCPDeConvolutionBase::SetParameters(parameters);
        m_options = {parameters.useX, parameters.useY, parameters.useZ, parameters.method,
                     parameters.regularisation};
    }
    // False for an odd source count, an invalid source, a target that cannot be made, a PSF of other
    // x, y, z counts or all zero, a depth other than 8, 12 or 16 bits, or an abort before the first pair.
    bool Run(int32_t targetMode = kTargetCollection) override;

private:
    // False when the pair cannot be deconvolved.
    bool DeconvolveImage(CIToolCtrl_Progress* progress);

    SDeConvolutionOptions m_options;
    int32_t m_bits = 0;
    int32_t m_rank = 3;
    CNDImageToTypeConverterAlgo::DimensionTable m_dimensions{};
    CNDImageToTypeConverterAlgo::DimensionTable m_psfDimensions{};
    CImageAnalyser m_target;
    CImageAnalyser m_source;
    CImageAnalyser m_psf;
};
