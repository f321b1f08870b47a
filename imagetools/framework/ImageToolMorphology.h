#pragma once
// 42019 "Morphology" (grey-scale morphology with a box or shaped mask), 42018 "LocalThreshold" (a
// threshold that adapts to the histogram of a window around each cell) and 42017 "DeConvolution"
// (an image restored with a measured or computed point-spread function).

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/NDILToolCPLocalThreshold.h"
#include "imagetools/processing/NDILToolCPMorphology.h"
#include "numerics/imagecore/DeConvolutionTool.h"

#include <array>

class CImageTool_Morphology : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42019;

    CImageTool_Morphology();

    // The block the tool gets: the mask's centre is its half size.
    CNDILToolCPMorphology::SParameters GetToolParameters() const;

protected:
    bool RegisterParameters() override;
    // Each mask size must fit the image along its axis.
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    int32_t m_operationType = 0;
    int32_t m_count = 1;
    int32_t m_xMaskSize = 5;
    int32_t m_yMaskSize = 5;
    int32_t m_zMaskSize = 1;
    int32_t m_maskType = 0;
};

class CImageTool_LocalThreshold : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42018;

    CImageTool_LocalThreshold();

    // The block the tool gets: the windows as the check bounded them, cells of half a window (at least
    // 1), the variance method.
    SLocalThresholdParameters GetToolParameters() const;

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    std::array<int32_t, 3> m_windowSize{101, 101, 3};
    std::array<int32_t, 3> m_step{30, 30, 1};
    int32_t m_algorithmOption = 0;
    CNDMultiDimImage* m_sourceImage = nullptr;
};

class CImageTool_DeConvolution : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42017;

    CImageTool_DeConvolution();

    // Every dimension of more than one element of the PSF has the image's count, and every spatial one
    // of the image is the PSF's with the same voxel size.
    virtual bool DoesPSFFitImage();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CString m_psfName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    CNDMultiDimImage* m_psfImage = nullptr;
    SDeConvolutionParameters m_block;
    CImageAnalyser m_source;
    CImageAnalyser m_psf;
};
