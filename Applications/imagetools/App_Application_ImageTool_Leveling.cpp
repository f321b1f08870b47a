/*
 * Registers the leveling tool for the four tree leaves that each fix one interpolation, and builds
 * its dialog. The interpolation found from the tree id travels in the description to the
 * application, which writes it into the tool's parameters as part of the default state. The dialog
 * then offers only the sample step and the intensity threshold, whose form is also given the
 * maximum intensity id handed to the source image rule.
 */
#include "Applications/imagetools/App_Application_ImageTool_Leveling.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/imagetools/ITSliderEdits.h"

namespace {

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Leveling",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            using Description = CApp_Application_ImageTool_Leveling::SAppDescription;
            // The lookup is repeated for every description asked for; an id outside the four
            // leaves gives a null description rather than a default interpolation.
            const std::optional<EITAmplitudeFittingInterpolationTyp> interpolation =
                Description::InterpolationOf(treeId);
            if (!interpolation)
                return nullptr;
            return std::make_unique<Description>(*interpolation, treeId);
        });
    return true;
}();

} // namespace

std::optional<EITAmplitudeFittingInterpolationTyp>
CApp_Application_ImageTool_Leveling::SAppDescription::InterpolationOf(const CString& treeId) {
    static const std::pair<const wchar_t*, EITAmplitudeFittingInterpolationTyp> kLeaves[] = {
        {L"__LevelingLinear", eITCLinear1},
        {L"__LevelingBiLinear", eITCLinear2},
        {L"__LevelingQuadratic", eITCQuadratic},
        {L"__LevelingCubic", eITCCubic}};
    for (const auto& [id, interpolation] : kLeaves)
        if (treeId == id)
            return interpolation;
    return std::nullopt;
}

CApp_Application* CApp_Application_ImageTool_Leveling::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Leveling(*this);
}

CApp_Application_ImageTool_Leveling::CApp_Application_ImageTool_Leveling(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_interpolation(description.GetInterpolation()) {
    // Added in the constructor because both the image rule in SetupToolParameters and the
    // threshold form in CreateApplicationForms need this id.
    m_maxIntensityId = GetOwnSubject().AddParamTyped(L"MaxIntensity", int32_t{0});
}

bool CApp_Application_ImageTool_Leveling::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true, 0, m_maxIntensityId);
    BindSourceImage(source);
    return source != 0;
}

bool CApp_Application_ImageTool_Leveling::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // Written after the base has set its defaults, so the leaf's interpolation has the last word.
    // Write stands left of the && and therefore runs even if the base failed.
    return Write(ParamId(L"InterpolationTyp"), m_interpolation) && base;
}

bool CApp_Application_ImageTool_Leveling::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* step = new CApp_FormViewSliderEdit(false, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo stepInfo = ITSliderEdits::WholeNumbers(
        ParamId(L"SampleStepWidth"), {1, 100, 1, 100, 5}, enabled, L"__LevelingSampleStepWidth");
    stepInfo.independentSliderLimits = false;
    step->SetInitInfo(stepInfo);
    bool created = AddForm(step);
    auto* threshold = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    threshold->SetInitInfo(
        ITSliderEdits::IntensityThreshold(ParamId(L"Threshold"), m_maxIntensityId, enabled, L"__LevelingTheshold"));
    // AddForm comes first in the expression so that the threshold form is added even when the step
    // form was not; the result is true only if both were.
    created = AddForm(threshold) && created;
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
