#pragma once
// Tool 42025 "PrincipleComponentAnalysis": the source image projected onto its strongest principal
// axes, one output channel per component.

#include "foundation/LMatrix.h"
#include "imagetools/framework/core/ImageToolOperation.h"

class CImageTool_PCA : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42025;

    CImageTool_PCA();

    // The projection of the last run, components by channels.
    const CLMatrix<double>& GetTransform() const { return m_transform; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CLMatrix<double> m_transform;
    int32_t m_components = 1;
    // Declared for the form; the components are always stretched each over its own values.
    bool m_channelWiseRescale = true;
    CNDMultiDimImage* m_sourceImage = nullptr;
};
