#pragma once
// 42009 "ChannelCrossTalk": the crosstalk between an image's channels (or its lambda dimension),
// identified from the image or given by hand, is unmixed; the identified matrix is published into the
// "Matrix" parameter for the forms. 42025 "PrincipleComponentAnalysis" lives with the spectral tools
// and is registered here under its class name.

#include "foundation/LMatrix.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"

class CImageTool_ChannelCrossTalkManipulation : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42009;
    // The largest matrix the parameter holds.
    static constexpr int32_t kMaxMatrixSize = 100;

    CImageTool_ChannelCrossTalkManipulation();

    // The matrix the last run identified (times the principal components of a lambda image).
    const CLMatrix<double>& GetIdentifiedMatrix() const { return m_identified; }

protected:
    bool RegisterParameters() override;
    // A matrix given by hand must have a column per channel (or wavelength) of the source.
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    // A lambda image is first reduced to as many principal components as stains.
    bool Execute(CImageToolResult& result) override;

private:
    bool IdentifyCrossTalk(const CNDMultiDimImage* image, CIToolCtrl_Progress* progress);
    // The identified matrix, at most 100 by 100, into "Matrix".
    void PublishMatrix();
    bool IsManual() const { return m_tracingMethod == e_ITCManualMatrixInput; }

    CString m_sourceName;
    CChannelCrossTalkManipulationMatrix m_matrix{1, 1};
    CLMatrix<double> m_componentTransform;
    CLMatrix<double> m_identified;
    ECIASAnalysisType m_tracingMethod = e_ITCMeanSpectralTracesIdentification;
    int32_t m_stainNumber = 1;
    bool m_channelWiseRescale = true;
    bool m_useRGBLUTs = true;
    CNDMultiDimImage* m_sourceImage = nullptr;
};
