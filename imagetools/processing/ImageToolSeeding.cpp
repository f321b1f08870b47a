/*
 * Grows a region from one seed position in the source image. The growing options and the position
 * sit in two parameter managers attached to the tool; at each run their current values are
 * gathered into one block for CNDILToolCPSeededRegionGrowing. Validation must have resolved the
 * source image first.
 */
#include "imagetools/processing/ImageToolSeeding.h"

#include "automation/core/ExperimentAnalyser.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";

const struct SRegistration {
    SRegistration() {
        // The registry name is the class name, which differs from the name "Seeding" given to the
        // base class.
        CImageToolOperationRegistry::Register(L"CImageTool_OrthoSlicing", [](const SImageToolContext&) {
            return std::make_unique<CImageTool_OrthoSlicing>();
        });
    }
} s_registration;

} // namespace

CITParamManager_RegGrowOptions::CITParamManager_RegGrowOptions() {
    InitParameters();
}

bool CITParamManager_RegGrowOptions::RegisterParameters() {
    AddParameter(L"SeedingMethode", 0, &m_method);
    AddParameter(L"LowerThreshold", 123, &m_lowerThreshold);
    AddParameter(L"UpperThreshold", 4095, &m_upperThreshold);
    AddParameter(L"RelVariance", 0.5, &m_relativeVariance);
    AddParameter(L"SepareteChannels", true, &m_separateChannels);
    return true;
}

CImageTool_OrthoSlicing::CImageTool_OrthoSlicing() : CImageToolOperation(kToolId, L"Seeding") {
    InitParameters();
}

bool CImageTool_OrthoSlicing::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    // The managers are attached by address; as members they live as long as the tool.
    AddParamManager(&m_options);
    AddParamManager(&m_position);
    return true;
}

// Copies the values as they stand, with no range check or index shift; the relative variance
// becomes the tolerance.
SSeededRegionGrowingParameters CImageTool_OrthoSlicing::GetGrowingParameters() const {
    SSeededRegionGrowingParameters parameters;
    parameters.method = m_options.m_method;
    parameters.tolerance = m_options.m_relativeVariance;
    parameters.separateChannels = m_options.m_separateChannels;
    parameters.lowerThreshold = m_options.m_lowerThreshold;
    parameters.upperThreshold = m_options.m_upperThreshold;
    parameters.seed = {m_position.m_x, m_position.m_y, m_position.m_z};
    parameters.channelIndex = m_position.m_channel;
    parameters.fourthDimensionIndex = m_position.m_fourthDimension;
    return parameters;
}

// Only the image decides the answer; thresholds and seed are not examined here.
bool CImageTool_OrthoSlicing::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    return m_sourceImage != nullptr;
}

bool CImageTool_OrthoSlicing::Execute(CImageToolResult& result) {
    CNDImageCollection source;
    source.Add(m_sourceImage);
    CNDILToolCPSeededRegionGrowing tool;
    tool.SetSource(&source);
    tool.SetParameters(GetGrowingParameters());
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}
