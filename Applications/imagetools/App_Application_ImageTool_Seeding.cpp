/*
 * Registers three tree leaves as variants of one seeding application and builds its parameters,
 * forms and preview. The method travels from the matched leaf through the description into the
 * application, where it selects the default values and decides between the threshold form and the
 * variance slider. Both variants share the rest: a position form and a sectioning view that work
 * on the same list of seed parameter ids. "MaxIntensity" is created in the constructor, named in
 * the source image's rule and observed by the threshold form as its maximum.
 */
#include "Applications/imagetools/App_Application_ImageTool_Seeding.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "imagetools/framework/core/ITParamManager_Position.h"
#include "viewer/appviewer/App_ViewerLayouter_Sectioning.h"

namespace T = CorrectionToolFormTemplates;

namespace {

constexpr double kLargestThreshold = 4095;

// Registration is a side effect of initialising this constant, so the maker exists only in a
// program that links this object file; nobody has to read the value.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Seeding",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            using App = CApp_Application_ImageTool_Seeding;
            // The whole identifier is compared, so the order of the rows does not matter even
            // though "__Seeding" is also the beginning of the other two. The spelling, "Tresh"
            // included, has to stay equal to the tree's identifier; any other text yields null.
            const std::pair<const wchar_t*, int32_t> kLeaves[] = {
                {L"__SeedingTresh", App::kThreshold},
                {L"__SeedingBW", App::kColourDistanceChannels},
                {L"__Seeding", App::kColourDistance}};
            for (const auto& [leaf, method] : kLeaves)
                if (treeId == leaf)
                    return std::make_unique<App::SAppDescription>(method, treeId);
            return nullptr;
        });
    return true;
}();

} // namespace

// Threshold form.

CApp_FormView_ImageTool_SeedingThreshold::CApp_FormView_ImageTool_SeedingThreshold(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kSeedingThreshold, helpTipMap) {
    // These four are added in the order in which ObserveParameters lists its ids. The ids arrive
    // there without names, so position is what pairs them: keep both orders alike when adding a
    // parameter.
    AddOwnParam(L"LowerThreshold", int32_t{123});
    AddOwnParam(L"UpperThreshold", int32_t{123});
    AddOwnParam(L"MaximumValue", int32_t{255});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_SeedingThreshold::ObserveParameters(uint32_t lowerId, uint32_t upperId,
                                                                 uint32_t maximumId, uint32_t enabledId) {
    AddObservedIDs({lowerId, upperId, maximumId, enabledId});
}

void CApp_FormView_ImageTool_SeedingThreshold::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    struct SEdit {
        const wchar_t* name;
        UINT edit, spin, slider, frame;
        const wchar_t* helpKey;
    };
    const SEdit edits[] = {{L"LowerThreshold", T::kLowerEdit, T::kLowerSpin, T::kLowerSlider, T::kLowerGroup,
                            L"__SeedingThresholdLower"},
                           {L"UpperThreshold", T::kUpperEdit, T::kUpperSpin, T::kUpperSlider, T::kUpperGroup,
                            L"__SeedingThresholdUpper"}};
    // Both edits join the same group, so UpdateControlStates can treat them together. The fixed
    // limit is the same for each image, while "MaximumValue" is passed by name and brings in the
    // maximum of the current one.
    for (const SEdit& edit : edits) {
        CITDlgEx_AutoElement_List::SNumEditDesc desc;
        desc.name = edit.name;
        desc.editId = edit.edit;
        desc.spinId = edit.spin;
        desc.sliderId = edit.slider;
        desc.max1 = desc.max2 = kLargestThreshold;
        desc.rangeCheck = true;
        GetAutoElementList()->AddControledEdit(desc, edit.frame, {CString(), L"MaximumValue"}, group);
        SetControlValue(edit.frame, edit.helpKey);
    }
}

// Application.

CApp_Application* CApp_Application_ImageTool_Seeding::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Seeding(*this);
}

CApp_Application_ImageTool_Seeding::CApp_Application_ImageTool_Seeding(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true), m_method(description.GetMethod()) {
    // Has to exist before SetupToolParameters and CreateApplicationForms look up its id by name.
    GetOwnSubject().AddParamTyped(L"MaxIntensity", int32_t{0});
    GetParamValidator().SetSubValidator(&m_volumeValidator);
}

CApp_Application_ImageTool_Seeding::~CApp_Application_ImageTool_Seeding() {
    // Members are destroyed before the base class part, so the parameter validator must let go of
    // m_volumeValidator here or it would keep a pointer to a dead object.
    GetParamValidator().SetSubValidator(nullptr);
}

bool CApp_Application_ImageTool_Seeding::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true, 0, ParamId(L"MaxIntensity"));
    m_volumeValidator.SetSourceImageID(source);
    // The update comes last so that it already runs with the image rule and with the volume
    // validator's source id. An id of 0 means that there is no "Source_Image", and the setup then
    // reports failure.
    RunUpdate();
    return source != 0;
}

bool CApp_Application_ImageTool_Seeding::SetDefaultState() {
    bool written = CApp_Application_ImageTool::SetDefaultState();
    const auto write = [&](const wchar_t* name, auto value) {
        // Write stands on the left of && so that it runs even after an earlier failure; one failed
        // parameter does not keep the others from getting their defaults.
        written = Write(ParamId(name), value) && written;
    };
    // "SeedingMethode" only separates threshold (0) from colour distance (1); the two colour
    // distance leaves differ in "SepareteChannels" and "ChannelNr". For example, kColourDistance
    // writes 1, false and -1, while kColourDistanceChannels writes 1, true and 0. Threshold
    // seeding leaves those two as the base class set them.
    switch (m_method) {
    case kThreshold:
        write(L"SeedingMethode", int32_t{0});
        break;
    case kColourDistanceChannels:
        write(L"SeedingMethode", int32_t{1});
        write(L"SepareteChannels", true);
        write(L"ChannelNr", int32_t{0});
        break;
    default:
        write(L"SeedingMethode", int32_t{1});
        write(L"SepareteChannels", false);
        write(L"ChannelNr", int32_t{-1});
        break;
    }
    return written;
}

bool CApp_Application_ImageTool_Seeding::CreateApplicationForms() {
    const uint32_t source = ParamId(L"Source_Image");
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    BindSourceImage(source);
    bool created = true;
    if (m_method == kThreshold) {
        m_thresholdForm = new CApp_FormView_ImageTool_SeedingThreshold(&GetHelpTipMap());
        m_thresholdForm->ObserveParameters(ParamId(L"LowerThreshold"), ParamId(L"UpperThreshold"),
                                           ParamId(L"MaxIntensity"), enabled);
        created = AddToolForm(m_thresholdForm);
    } else {
        m_varianceForm = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
        CApp_FormViewSliderEdit::SInitInfo info{};
        info.editMin = info.sliderMin = 0;
        info.editMax = 100;
        info.sliderMax = 1;
        info.integerValues = 1;
        info.step = 1;
        info.valueId = ParamId(L"RelVariance");
        info.enableId = enabled;
        info.unitText = L"%";
        info.helpKey = L"__SeedingColorDistVariance";
        m_varianceForm->SetInitInfo(info);
        created = AddForm(m_varianceForm);
    }

    // The seed is used only when the whole position group is there.
    std::vector<uint32_t> positions;
    const CITParamManager_Position position;
    const CLSubject& group = position.GetSubject();
    for (int i = 0; i < group.GetParamCount(); ++i)
        if (const uint32_t id = ParamId(group.GetNameAt(i)))
            positions.push_back(id);
    // A missing parameter is skipped by the loop, which would move the later ids forward by one
    // place. With 2 of 3 found the sizes differ and the list is emptied, so neither the form nor
    // the view gets a shifted seed.
    if (positions.size() != size_t(group.GetParamCount()))
        positions.clear();

    m_positionForm = new CFormViewImageTool_VolPos(&GetHelpTipMap());
    m_positionForm->ObserveParameters(source, positions, enabled);
    // The form is added even when an earlier one failed, because the call comes first in the
    // expression.
    created = AddToolForm(m_positionForm) && created;
    AddPreviewForms(false);
    AddResetApplyForm();

    CApp_PreViewManager* manager = GetPreviewManager();
    if (!manager)
        return false;
    // The view gets the same ids as the position form, so both refer to one seed. It is created
    // only after the manager is known to exist, which leaves nothing allocated on the early
    // return.
    auto* sectioning = new CApp_ViewerLayouter_Sectioning();
    sectioning->SetParameterIds(source, positions);
    GetOwnChangeManager().AddObserver(sectioning);
    manager->SetPreviewViewer(sectioning, L"Position");
    manager->SelectPreview();
    // An incomplete position group counts as failure only here, after the forms and the preview
    // have been set up.
    return created && !positions.empty();
}
