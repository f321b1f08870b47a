/*
 * Runs a principal component analysis on one image and passes the projected image on as the
 * result. Validation sets the image pointer that Execute dereferences without a test of its own,
 * so Execute may follow only a successful validation.
 */
#include "imagetools/processing/ImageToolPrincipalComponents.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/AlgorithmCovMat.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";

} // namespace

CImageTool_PCA::CImageTool_PCA() : CImageToolOperation(kToolId, L"PrincipleComponentAnalysis") {
    InitParameters();
}

bool CImageTool_PCA::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"NumberOfPrincipleComponents", 1, &m_components);
    AddParameter(L"ChannelWiseRescale", true, &m_channelWiseRescale);
    return true;
}

bool CImageTool_PCA::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    return m_sourceImage != nullptr;
}

bool CImageTool_PCA::Execute(CImageToolResult& result) {
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress)
        progress->ForwardToDisplay(L"Spectral Analysis");
    CNDILAlgorithmCovMat algorithm;
    // Without a progress context the algorithm is given null.
    algorithm.SetProgress(progress ? progress->CreateSubProgress(1.0, false) : nullptr);
    std::unique_ptr<CNDMultiDimImage> components;
    algorithm.ComputePrincipalComponents(*m_sourceImage, components, m_components, m_transform);
    // Success is judged by whether the algorithm filled the pointer, not by a return value.
    if (!components)
        return false;
    // release() gives up ownership, so the image is not deleted a second time when the local
    // pointer goes.
    TakeResultImage(result, OwnedImage(components.release()));
    if (progress)
        progress->Complete();
    return true;
}
