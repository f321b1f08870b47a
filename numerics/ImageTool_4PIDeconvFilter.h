#pragma once
// The image-tool operation of the 4Pi side-lobe filter: its parameters name the source image and the
// two side lobes (weight and distance in z elements); the run filters the image's z lines with the
// symmetric kernel of the lobes.

#include "imagetools/framework/core/ImageToolOperation.h"

class CImageTool_4PIDeconvFilter : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42029;
    static constexpr const wchar_t* kClassName = L"CImageTool_4PIDeconvFilter";

    CImageTool_4PIDeconvFilter();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    double m_factor1 = -0.4;
    int32_t m_distance1 = 10;
    double m_factor2 = 0.0;
    int32_t m_distance2 = 0;
    CNDMultiDimImage* m_source = nullptr;
};
