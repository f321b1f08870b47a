/*
 * Registers an operation that computes a PSF image and passes it the cache folder from the tool
 * context. Parameters are bound straight to the optics structure, validation checks their ranges
 * and translates the PSF type into excitation and detection modes, and execution hands the
 * finished structure to the generator tool. Validation must come first, because it supplies both
 * the source image and the modes.
 */
#include "numerics/ImageTool_PSF_Generator.h"

#include "automation/core/ExperimentAnalyser.h"
#include "numerics/NDILToolCPPSF_Generator.h"

#include <utility>

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";

const bool kRegistered = [] {
    CImageToolOperationRegistry::Register(
        CImageTool_PSF_Generator::kClassName, [](const SImageToolContext& context) {
            return std::make_unique<CImageTool_PSF_Generator>(context.cacheFolder);
        });
    return true;
}();

// Excitation and detection modes of each kind of PSF: confocal single and two photon, 4Pi A two
// photon, 4Pi C single and two photon.
std::pair<int32_t, int32_t> ModesOf(int32_t psfType) {
    // Type 4, for example, gives excitation mode 10 and detection mode 2; 0 and any unlisted
    // number fall back to {1, 1}.
    switch (psfType) {
    case 1:
        return {9, 1};
    case 2:
        return {10, 1};
    case 3:
        return {2, 2};
    case 4:
        return {10, 2};
    default:
        return {1, 1};
    }
}

} // namespace

CImageTool_PSF_Generator::CImageTool_PSF_Generator(const CString& cacheFolder)
    : CImageToolOperation(kToolId, L"PSF_Generator"), m_cacheFolder(cacheFolder) {
    InitParameters();
}

bool CImageTool_PSF_Generator::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"alpha", 0.0, &m_parameters.alpha);
    AddParameter(L"NA", 1.35, &m_parameters.NA);
    AddParameter(L"nRefractiveIndex", 1.45, &m_parameters.n);
    AddParameter(L"LambdaExc", int32_t(488), &m_parameters.excitationWavelength);
    AddParameter(L"LambdaDet", int32_t(800), &m_parameters.detectionWavelength);
    AddParameter(L"Pinhole_Diameter", int32_t(0), &m_parameters.pinholeDiameter);
    AddParameter(L"TypeOfPSF", int32_t(0), &m_psfType);
    return true;
}

bool CImageTool_PSF_Generator::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_source = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_source)
        return false;
    const SPSFParameters& p = m_parameters;
    bool valid = true;
    // Each failed check adds its own error and the rest still run, so the user sees every problem
    // at once. The conditions state what must hold, so a NaN fails them.
    const auto check = [&](bool passed, const wchar_t* label, const wchar_t* text) {
        if (!passed) {
            AddError(label, text);
            valid = false;
        }
    };
    check(p.NA >= kLowestAperture && p.NA <= kHighestAperture, L"NA",
          L"Only high numerical objectives: 0.9 <= NA <= 1.9");
    check(p.n >= 1.0 && p.n <= 1.7, L"RefractiveIndex", L" 1 <= Index <= 1.7");
    // The aperture is the index times the sine of the half angle, so it cannot exceed the index:
    // 1.5 passes the range above but fails with an index of 1.45.
    check(p.NA <= p.n, L"NA", L" has to be lower than NA");
    check(p.pinholeDiameter >= 1 && p.pinholeDiameter <= 6500, L"Pinhole_Diameter", L" 0 < D <= 0.65");
    check(p.detectionWavelength >= 300 && p.detectionWavelength <= 1100, L"Det. Wavelength",
          L" 300 <= la <= 1100");
    check(p.excitationWavelength >= 300 && p.excitationWavelength <= 1100, L"Exc. Wavelength",
          L" 300 <= la <= 1100");
    // The modes are not parameters of their own; they are derived here on each validation, so a
    // changed type takes effect.
    std::tie(m_parameters.excitationMode, m_parameters.detectionMode) = ModesOf(m_psfType);
    return valid;
}

bool CImageTool_PSF_Generator::Execute(CImageToolResult& result) {
    if (!m_source)
        return false;
    CNDImageCollection source;
    // The collection is local and the tool gets its address, so it has to stay alive until the
    // result has been taken.
    source.Add(m_source);
    CNDILToolCPPSF_Generator tool;
    tool.SetSource(&source);
    tool.SetPSFParameters(m_parameters);
    tool.SetCacheFolder(m_cacheFolder.ToUtf8());
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}
