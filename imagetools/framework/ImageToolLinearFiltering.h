#pragma once
// Tool 42002 "LinearFiltering": smooths, sharpens or high-pass filters one image along the listed
// degrees of freedom with a binomial kernel. Directions the image lacks are dropped; a direction not
// longer than the kernel is an error.

#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"

#include <vector>

class CImageTool_LinearFiltering : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42002;

    CImageTool_LinearFiltering();

    // The directions left after the last check.
    const std::vector<uint32_t>& GetFilterDirections() const { return m_directions; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    EITLinearFilteringFilterTyp m_filterType = eITCSmoothFilter;
    int32_t m_kernelSize = 3;
    std::vector<uint32_t> m_directions;
    double m_sharpFactor = 2.0;
};
