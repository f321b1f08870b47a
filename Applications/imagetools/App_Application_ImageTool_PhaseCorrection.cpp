/*
 * Corrects the shift between alternate image lines by keeping a displacement, its limits and an
 * automatic search in step with the shown image. The form writes the user's choices and the search
 * request to the application's parameters. The validator reacts to them: it resets the limits and
 * displacement when the image name changes, then carries out a pending search and writes what it
 * found. The preview observes the same displacement and border parameters. The application owns
 * validator and preview, connects them by parameter ids, and has to detach the validator before it
 * is destroyed.
 */
#include "Applications/imagetools/App_Application_ImageTool_PhaseCorrection.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/NDILToolCPPhaseCorrection.h"
#include "platform/UiHooks.h"

namespace T = CorrectionToolFormTemplates;

namespace {

// Initialising this constant runs the registration during static initialisation, so the tool can
// be created by its name without any code calling into it. The constant's value itself carries no
// information.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_PhaseCorrection", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageTool_PhaseCorrection::SAppDescription>(treeId);
        });
    return true;
}();

// Gives null both without an image manager and when the manager has no image for the reference, so
// callers have to test the result or wrap it in an analyser that does.
CNDMultiDimImage* DescribedImage(const SImageDescription& description) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    return images ? images->GetImage(description.firstReference) : nullptr;
}

} // namespace

// Form.

CApp_FormView_ImageTool_PhaseCorrection::CApp_FormView_ImageTool_PhaseCorrection(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kPhaseCorrection, helpTipMap) {
    // The sequence matters: ObserveParameters hands over the application's ids in this same order,
    // so a parameter inserted here needs its id at the same place there.
    AddOwnParam(L"Displacement", int32_t{0});
    AddOwnParam(L"MinDisplacement", int32_t{-1});
    AddOwnParam(L"MaxDisplacement", int32_t{1});
    m_autoId = AddOwnParam(L"Auto", false);
    AddOwnParam(L"BorderOptions", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_PhaseCorrection::ObserveParameters(uint32_t displacementId, uint32_t minimumId,
                                                                uint32_t maximumId, uint32_t autoId,
                                                                uint32_t borderOptionsId,
                                                                uint32_t enabledId) {
    AddObservedIDs({displacementId, minimumId, maximumId, autoId, borderOptionsId, enabledId});
}

void CApp_FormView_ImageTool_PhaseCorrection::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    GetAutoElementList()->AddRadioButtons(L"BorderOptions", {T::kInterpolate, T::kTrim, T::kOriginal}, 0,
                                          group);
    // The limits of -1 and 1 are only the starting range. The control is also given the two limit
    // parameters by name, which the validator rewrites for each new image.
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = L"Displacement";
    desc.editId = T::kDisplacementEdit;
    desc.spinId = T::kDisplacementSpin;
    desc.sliderId = T::kDisplacementSlider;
    desc.min1 = desc.min2 = -1;
    desc.max1 = desc.max2 = 1;
    desc.rangeCheck = true;
    GetAutoElementList()->AddControledEdit(desc, T::kDisplacementGroup,
                                           {L"MinDisplacement", L"MaxDisplacement"}, group);
    Exchanger().AddToElementGroup(group, T::kDisplacementUnit);
    Exchanger().AddToElementGroup(group, T::kBorderGroup);
    Exchanger().AddButton(T::kAuto, group);
    const std::pair<UINT, const wchar_t*> kHelpKeys[] = {
        {T::kDisplacementGroup, L"__PhaseAdjustDisplacement"},
        {T::kAuto, L"__PhaseAuto"},
        {T::kBorderGroup, L"__PhaseBorderOptions"},
        {T::kInterpolate, L"__PhaseBordersInterpolate"},
        {T::kTrim, L"__PhaseBordersTrim"},
        {T::kOriginal, L"__PhaseBordersOriginal"}};
    for (const auto& [item, key] : kHelpKeys)
        SetControlValue(item, key);
}

// The search button has no value to exchange. It raises the "Auto" parameter, which the validator
// lowers again after the search; changes of the other controls go through the form's own
// parameters.
void CApp_FormView_ImageTool_PhaseCorrection::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(T::kAuto))
        Command(m_autoId, true);
    else
        GetOwnChangeManager().Update();
}

// Validator.

void CApp_Validator_PhaseCorrection::Check() {
    CLSubject* subject = GetSubject();
    SImageDescription description;
    if (!subject || !m_ids.description || !subject->GetValue(m_ids.description, description))
        return;
    // A new image first: a search asked for in the same cycle then keeps its result.
    if (!m_seenImage || description.name != m_lastImage) {
        // The flag makes the first description count as new even if its name equals the initial
        // value of m_lastImage.
        m_seenImage = true;
        m_lastImage = description.name;
        // These limits stay in force when the image cannot be resolved or its first dimension has
        // no range.
        int32_t minimum = -1, maximum = 1;
        const CImageAnalyser image(DescribedImage(description));
        std::pair<uint32_t, uint32_t> width{0, 0};
        if (image.IsImageValid() && image.GetDimensionRangeAt(0, width)) {
            // Integer division rounds down: a width of 1024 gives -256 to 256, a width of 510
            // gives -127 to 127, and a width below 4 leaves only 0. The displacement of 0 set
            // below therefore fits every range.
            maximum = int32_t(width.second / 4);
            minimum = -maximum;
        }
        subject->SetValue(m_ids.minimum, minimum);
        subject->SetValue(m_ids.maximum, maximum);
        subject->SetValue(m_ids.displacement, int32_t{0});
    }
    bool search = false;
    if (!subject->GetValue(m_ids.autoSearch, search) || !search)
        return;
    // Without an image the search still ends, with a displacement of 0, and the request is cleared
    // like any other.
    int32_t found = 0;
    if (const CNDMultiDimImage* image = DescribedImage(description)) {
        const platform::WaitCursor wait;
        found = CNDILToolCPPhaseCorrection::EstimateDisplacement(*image);
    }
    subject->SetValue(m_ids.displacement, found);
    // Clearing the request keeps the next check from searching again and overwriting a
    // displacement the user has set since.
    subject->SetValue(m_ids.autoSearch, false);
}

// Application.

CApp_Application* CApp_Application_ImageTool_PhaseCorrection::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_PhaseCorrection(*this);
}

CApp_Application_ImageTool_PhaseCorrection::CApp_Application_ImageTool_PhaseCorrection(
    const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    CLSubject& subject = GetOwnSubject();
    // "Displacement", "BorderOptions" and "Source_Image" are not added here; they have to exist by
    // the time SetupToolParameters and CreateApplicationForms look them up.
    subject.AddParamTyped(L"MinDisplacement", int32_t{-1});
    subject.AddParamTyped(L"MaxDisplacement", int32_t{1});
    subject.AddParamTyped(L"Auto", false);
    m_descriptionId = subject.AddParamTyped(L"ViewerImageDescription", SImageDescription{});
}

CApp_Application_ImageTool_PhaseCorrection::~CApp_Application_ImageTool_PhaseCorrection() {
    // Its viewers show the preview: they go first.
    delete GetPreviewWindow();
    // m_toolValidator is freed right after this body, before the base class is destroyed, so the
    // parameter validator must not keep its pointer.
    GetParamValidator().SetSubValidator(nullptr);
}

bool CApp_Application_ImageTool_PhaseCorrection::SetupToolParameters() {
    const uint32_t source = ParamId(L"Source_Image");
    GetParamValidator().AddImageRule(source, true, 0, 0, false, 0, m_descriptionId);
    // The ids go in by position, in the order of SIds, which differs from the order
    // ObserveParameters uses. They share one type, so a swapped pair would still compile.
    m_toolValidator = std::make_unique<CApp_Validator_PhaseCorrection>(
        CApp_Validator_PhaseCorrection::SIds{m_descriptionId, ParamId(L"Displacement"), ParamId(L"Auto"),
                                             ParamId(L"MinDisplacement"), ParamId(L"MaxDisplacement")});
    GetParamValidator().SetSubValidator(m_toolValidator.get());
    BindSourceImage(source);
    RunUpdate();
    return source != 0;
}

bool CApp_Application_ImageTool_PhaseCorrection::CreateApplicationForms() {
    const uint32_t displacement = ParamId(L"Displacement");
    const uint32_t borderOptions = ParamId(L"BorderOptions");
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    m_form = new CApp_FormView_ImageTool_PhaseCorrection(&GetHelpTipMap());
    m_form->ObserveParameters(displacement, ParamId(L"MinDisplacement"), ParamId(L"MaxDisplacement"),
                              ParamId(L"Auto"), borderOptions, enabled);
    bool created = AddToolForm(m_form);
    AddResetApplyForm();

    m_preview = std::make_unique<CApp_PreView_PhaseCorrection>();
    m_preview->ConnectParams(m_descriptionId, displacement, borderOptions, GetBaseIds().previewStatusCalc,
                             enabled);
    GetOwnChangeManager().AddObserver(m_preview.get());
    m_preview->UpdateWithoutIds();
    // The preview is created first and "created" tested second, so a failed form does not keep the
    // preview from being set up, yet the failure is still reported.
    return CreateSourcePreview(m_preview.get(), m_descriptionId, false) && created;
}
