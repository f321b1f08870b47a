/*
 * Unmixes the crosstalk between an image's channels, or between the wavelengths of a lambda image,
 * with a matrix that is either entered by hand or found in the image. Validation resolves the
 * source into m_sourceImage and checks the width of a manual matrix; execution relies on both. An
 * automatic run reduces a lambda image to components first, identifies a matrix, folds the
 * reduction back into it and publishes it to m_matrix. The processing tool reads m_matrix in both
 * modes and works on the source image, not on the components.
 */
#include "imagetools/framework/ImageToolSpectral.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/CrossTalkIdentification.h"
#include "imagetools/framework/ImageToolDescriptorSupport.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "imagetools/processing/AlgorithmCovMat.h"
#include "imagetools/processing/ImageToolPrincipalComponents.h"
#include "imagetools/processing/NDILToolCPCrossTalkManipulation.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kMatrix = L"Matrix";

const TImageToolRegistration<CImageTool_ChannelCrossTalkManipulation>
    s_crossTalk(L"CImageTool_ChannelCrossTalkManipulation");
const TImageToolRegistration<CImageTool_PCA> s_principalComponents(L"CImageTool_PCA");

// A sub-stage of the run's progress, showing the text; null without a progress.
CIToolCtrl_Progress* SubProgress(CIToolCtrl_Progress* progress, double fraction, const wchar_t* text) {
    if (!progress)
        return nullptr;
    CIToolCtrl_Progress* stage = progress->CreateSubProgress(fraction, false);
    if (stage && text)
        stage->ForwardToDisplay(text);
    return stage;
}

} // namespace

CImageTool_ChannelCrossTalkManipulation::CImageTool_ChannelCrossTalkManipulation()
    : CImageToolOperation(kToolId, L"ChannelCrossTalk") {
    InitParameters();
}

bool CImageTool_ChannelCrossTalkManipulation::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"TracingMethod", e_ITCMeanSpectralTracesIdentification, &m_tracingMethod);
    AddParameter(L"StainNumber", int32_t(1), &m_stainNumber);
    AddParameter(L"ChannelWiseRescale", true, &m_channelWiseRescale);
    AddParameter(L"UseRGBLUTs", true, &m_useRGBLUTs);
    // The default has one column, fewer than the two a manual run needs, so manual input without
    // an entered matrix fails validation.
    AddParameter(kMatrix, CChannelCrossTalkManipulationMatrix(1, 1), &m_matrix);
    return true;
}

bool CImageTool_ChannelCrossTalkManipulation::ValidateParameters(CExperimentAnalyser& analyser,
                                                                 CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // An automatic run needs no check of m_matrix, because Execute overwrites it before using it.
    if (!IsManual())
        return true;
    int32_t columns = 0, rows = 0;
    m_matrix.GetSize(columns, rows);
    if (columns < 2) {
        AddError(kMatrix, L"No valid matrix");
        return false;
    }
    // The lambda dimension takes precedence when the image has one.
    const uint32_t spectral = HasLambdaDimension(m_sourceImage) ? NDKind::Lambda : NDKind::Channel;
    uint32_t stride = 0, size = 0;
    CImageAnalyser(m_sourceImage).GetDimensionStrideAndSize(spectral, stride, size);
    // The size stays 0 when the image lacks the dimension, so such an image is refused here too.
    // Three channels need exactly three columns; the number of rows is not checked.
    if (int32_t(size) != columns) {
        AddError(L"Source Image", L"Image can't processed with the current matrix");
        return false;
    }
    return true;
}

bool CImageTool_ChannelCrossTalkManipulation::IdentifyCrossTalk(const CNDMultiDimImage* image,
                                                                CIToolCtrl_Progress* progress) {
    return IdentifyCrossTalkMatrix(image, m_tracingMethod, m_stainNumber, progress, m_identified);
}

void CImageTool_ChannelCrossTalkManipulation::PublishMatrix() {
    // Each side is cut on its own: 120 rows by 4 columns become 100 by 4. m_identified itself
    // keeps its full size.
    const int32_t rows = std::min(m_identified.GetRows(), kMaxMatrixSize);
    const int32_t columns = std::min(m_identified.GetColumns(), kMaxMatrixSize);
    m_matrix.SetSize(columns, rows);
    // The identified matrix counts from 0 and the parameter matrix from 1, so entry (0, 0) goes to
    // (1, 1). SetSize takes the columns first, whereas Set takes the row first.
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            m_matrix.Set(row + 1, column + 1, m_identified(row, column));
    CImageToolOperationParameter parameters = GetParameterSet();
    parameters.SetValueByName(kMatrix, m_matrix);
    SetParameters(parameters);
}

bool CImageTool_ChannelCrossTalkManipulation::Execute(CImageToolResult& result) {
    CIToolCtrl_Progress* progress = GetProgressContext();
    // A manual matrix already has a column per wavelength, so it applies to the lambda image
    // without a reduction.
    const bool reduce = HasLambdaDimension(m_sourceImage) && !IsManual();
    // The share of the progress left for identifying and unmixing, half each: 0.5 and 0.5 without
    // a reduction, 0.3 and 0.3 after a reduction that took 0.4.
    double weight = 1.0;
    OwnedImage components;
    if (reduce) {
        CNDILAlgorithmCovMat algorithm;
        if (progress)
            progress->ForwardToDisplay(L"Spectral Analysis");
        algorithm.SetProgress(SubProgress(progress, 0.4, nullptr));
        weight = 0.6;
        std::unique_ptr<CNDMultiDimImage> reduced;
        if (!algorithm.ComputePrincipalComponents(*m_sourceImage, reduced, m_stainNumber,
                                                  m_componentTransform) ||
            !reduced) {
            AddError(kProcessingLabel, L"Spectral Analysis failed");
            return false;
        }
        components.reset(reduced.release());
    }
    CIToolCtrl_Progress* identify = SubProgress(progress, weight * 0.5, L"Identify");
    if (!IsManual()) {
        // This pointer may lead into the components, so they have to stay alive until the
        // identification is done.
        const CNDMultiDimImage* traced = components ? components->AsMultiDimImage() : m_sourceImage;
        // A failed identification must not unmix with the matrix of an earlier run.
        if (!IdentifyCrossTalk(traced, identify)) {
            AddError(kMatrix, L"No valid matrix");
            return false;
        }
    }
    // A manual run does no work in this stage but completes it all the same, so that its share of
    // the progress is filled.
    if (identify)
        identify->Complete();
    CIToolCtrl_Progress* unmixing = SubProgress(progress, weight * 0.5, nullptr);
    // The product must be formed before publishing, since the tool gets the source and not the
    // components. With 2 stains and 32 wavelengths, 2 by 2 times 2 by 32 gives 2 rows of 32
    // columns.
    if (!IsManual()) {
        // The product takes the source's wavelengths to the stains directly.
        if (reduce)
            m_identified = m_identified * m_componentTransform;
        PublishMatrix();
    }
    CNDILToolCPCrossTalkManipulation tool;
    const CSingleSource source(tool, m_sourceImage);
    SCrossTalkParameters options;
    options.matrix = m_matrix;
    options.perChannelRanges = m_channelWiseRescale;
    options.allowNegative = false;
    options.assignLUTs = m_useRGBLUTs;
    options.limitChannels = IsManual();
    tool.SetParameters(options);
    PrepareTool(tool);
    tool.SetProgressContext(unmixing);
    if (!tool.Run())
        return false;
    components.reset();
    return TakeResultImage(result, tool);
}
