/*
 * Turns a source image and a choice of up to eight stains into an unmixed result image.
 * Registration binds each named parameter to a member, validation resolves the source name to an
 * image pointer, and Execute hands that pointer, the stain arrays and the rescale flag to the
 * processing tool. Execute therefore depends on the pointer that ValidateParameters leaves behind.
 */
#include "imagetools/processing/ImageToolSpectralUnmixing.h"

#include "Applications/core/HardwareInformationStains.h"
#include "automation/core/ExperimentAnalyser.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/NDILToolCPSpectralUnmixing.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";

// Constructing this static object performs the registration, so no call is needed. The stain
// database is taken from the context each time an operation is created.
const struct SRegistration {
    SRegistration() {
        CImageToolOperationRegistry::Register(
            L"CImageTool_SpectralUnmixing", [](const SImageToolContext& context) {
                return std::make_unique<CImageTool_SpectralUnmixing>(context.stains);
            });
    }
} s_registration;

} // namespace

CImageTool_SpectralUnmixing::CImageTool_SpectralUnmixing(const CHardwareInformation* stains)
    : CImageToolOperation(kToolId, L"SpectralUnmixing"), m_stains(stains) {
    InitParameters();
}

CString CImageTool_SpectralUnmixing::FormatStainName(int32_t index) {
    CString name;
    name.Format(L"Stain%d", index + 1);
    return name;
}

CString CImageTool_SpectralUnmixing::FormatStainSelectedName(int32_t index) {
    CString name;
    name.Format(L"StainSelected%d", index + 1);
    return name;
}

bool CImageTool_SpectralUnmixing::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"ChannelWiseRescale", true, &m_channelWiseRescale);
    for (int32_t i = 0; i < kStainCount; ++i)
        AddParameter(FormatStainName(i), CString(), &m_stainNames[size_t(i)]);
    for (int32_t i = 0; i < kStainCount; ++i)
        AddParameter(FormatStainSelectedName(i), false, &m_stainSelected[size_t(i)]);
    return true;
}

// Stain names and flags are not examined here; they are first used when Execute calculates the
// matrix.
bool CImageTool_SpectralUnmixing::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    return m_sourceImage != nullptr;
}

bool CImageTool_SpectralUnmixing::Execute(CImageToolResult& result) {
    if (!m_sourceImage)
        return false;
    // Declared before the tool, which is given its address, so the collection outlives the tool.
    CNDImageCollection source;
    source.Add(m_sourceImage);
    CNDILToolCPSpectralUnmixing tool(m_stains);
    tool.SetSource(&source);
    PrepareTool(tool);
    // The matrix has to exist before the run: if CalculateMatrix fails, Run is skipped and no
    // result is taken.
    const bool done = tool.CalculateMatrix(*m_sourceImage, m_stainNames.data(), m_stainSelected.data(),
                                           kStainCount, m_channelWiseRescale) &&
                      tool.Run();
    return done && TakeResultImage(result, tool);
}
