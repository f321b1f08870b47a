/*
 * Runs the FRET acceptor-bleach wizard: it builds the four pages, binds their forms to the
 * validator's parameter ids and carries out the commands the pages store. The validator, the ROI
 * decorator and the ROI analysis belong to this class, while the change manager works with raw
 * pointers to them, so ReleaseWizard detaches them before destroying them. A button press travels
 * through the eDoCommand parameter to OnOwnSubjectChanged, which clears it and calls
 * ExecuteCommand. The bleach wizard's helpers are borrowed as static functions, since this class
 * derives from the plain wizard base.
 */
#include "Applications/bleachwizards/App_Application_FRET.h"

#include "Applications/bleachwizards/App_Application_BleachWizard.h"

#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormView_Progress.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/quantification/App_QuantCalcROI.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/DialogRun.h"
#include "imagemodel/NDLUTAttachment.h"
#include "panels/ips/IPSLaserControlView.h"
#include "viewer/appviewer/App_ROI_Buttons.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "workspace/core/DescriptorControl.h"

#include <algorithm>

namespace {

using E = SFretParamIds;
using C = SWizardCommonIds;

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FRET", [](const CString& treeId, const CString&) {
        // The tree's acceptor-bleach leaf runs the wizard's ordinary mode.
        return std::make_unique<CApp_Application_FRET::SAppDescription>(treeId, 0);
    });
    return true;
}();

constexpr UINT kLaserViewId = 12;

using SBarButton = CApp_Application_BleachWizard::SBarButton;

// The order is part of the layout: kSetDonorRegions cuts this list after indices 2, 4 and 6,
// giving the groups 0 to 2, 3 to 4 and 5 to 6. Inserting a button shifts the later groups unless
// those indices move too, and a button appended after index 6 would not reach the bar until the
// last region's index is raised.
constexpr SBarButton kSetDonorButtons[] = {{35108, L"_BUTTON_LineAverage", L"Line Avg", false},
                                           {35005, L"_BUTTON_FrameAverage", L"Frame Avg", false},
                                           {35007, L"_BUTTON_IPS", L"IPS", false},
                                           {35004, L"_BUTTON_Panning", L"Panning", true},
                                           {35074, L"_BUTTON_ZoomIn", L"Zoom In", false},
                                           {35001, L"_BUTTON_Single", L"Single", true},
                                           {35003, L"_BUTTON_Conti", L"Conti", false}};
// The region hint that closes each group of the set-donor bar, by the index of the group's last button.
constexpr std::pair<size_t, const wchar_t*> kSetDonorRegions[] = {
    {2, L"__FRET_SetDonorAndAcceptor_Average"},
    {4, L"__FRET_SetDonorAndAcceptor_PanningZoom"},
    {6, L"__FRET_SetDonor_Group_Conti"}};
constexpr SBarButton kRoiButtons[] = {{35062, L"_BUTTON_Rect", L"Rect", false},
                                      {35063, L"_BUTTON_Ellipse", L"Ellipse", false},
                                      {35064, L"_BUTTON_Polygon", L"Polygon", false},
                                      {35065, L"_BUTTON_Clear", L"Clear", false},
                                      {35095, L"_BUTTON_ROISelect", L"Select", false}};

} // namespace

CApp_Application* CApp_Application_FRET::SAppDescription::CreateApplication() const {
    return new CApp_Application_FRET(*this, m_mode);
}

CApp_Application_FRET::CApp_Application_FRET(const SApplicationDescription& description, int32_t mode)
    : CApp_Application_Wizard(description), m_mode(mode) {}

CApp_Application_FRET::~CApp_Application_FRET() {
    ReleaseOnce();
}

// Order matters here. The observers leave the change manager while they are still alive, and the
// validator is unset before it is destroyed, so the manager is not left with a pointer to a dead
// object. Both observers are checked for null because they are created later than the validator,
// the analysis as late as the evaluation page, and the window may close before that.
void CApp_Application_FRET::ReleaseWizard() {
    if (m_roiAnalysis)
        GetOwnChangeManager().RemoveObserver(m_roiAnalysis.get());
    if (m_roiDecorator)
        GetOwnChangeManager().RemoveObserver(m_roiDecorator.get());
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator.reset();
    m_roiDecorator.reset();
    m_roiAnalysis.reset();
}

// The manager gets a raw pointer, so m_validator must outlive the registration that ReleaseWizard
// undoes. If the manager refuses the validator, the method returns before Initialise and leaves
// ids untouched. The result of Initialise is deliberately not part of the return value.
bool CApp_Application_FRET::InstallValidator(SWizardCommonIds& ids) {
    m_validator = std::make_unique<CApp_Validator_FRET>(m_mode);
    if (!GetOwnChangeManager().SetValidator(m_validator.get()))
        return false;
    // A set-up the scanner cannot take yet still opens the wizard; its first step tells why.
    m_validator->Initialise();
    ids = m_validator->GetCommonIds();
    return true;
}

bool CApp_Application_FRET::OnApplicationHook() {
    if (!CApp_Application_Wizard::OnApplicationHook() || !m_validator)
        return false;
    // CreateEvaluationPage passes this decorator to one of its previews as a raw pointer, so the
    // preview gets one only when this hook has run before the pages are built. It is made after
    // the base hook has succeeded.
    m_roiDecorator = MakeWizardRoiDecorator(GetCommonIds(), GetOwnChangeManager());
    return true;
}

// Takes the page's index, 0 to 3, and translates it into the validator's UI id. The description is
// stored under that UI id, and the window carries the same id, which is how the later hint calls
// find the entry again through GetPageId().
CApp_PageWnd* CApp_Application_FRET::AddPage(size_t page, const wchar_t* descriptionKey) {
    const uint32_t uiId = m_validator->GetPageId(page);
    GetDescriptions()[uiId].text = ContextHelpText(descriptionKey);
    auto* window = new CApp_PageWnd(int(uiId));
    GetPageContainer()->AddPage(window);
    return window;
}

// Builds one bar of the given kind and puts it below whatever the page already holds. An eEmptyBar
// passes both branches without gaining a button or a hint, yet it is still created, observed and
// placed.
void CApp_Application_FRET::AddButtonBar(CApp_PageWnd& page, EBar kind) {
    auto* bar = new CApp_Button_Container_List(this, &GetHelpTipMap());
    bar->SetStatusId(GetCommonIds()[C::eGlobalButtonStatus]);
    GetOwnChangeManager().AddObserver(bar);
    bar->Create(&page, RECT{0, 0, GetFormWidth(), 100});
    auto& description = GetDescriptions()[uint32_t(page.GetPageId())];
    if (kind == eSetDonorBar) {
        // The counter lives outside the outer loop so that each group continues where the previous
        // one stopped: the first region adds buttons 0, 1 and 2, the second 3 and 4, the third 5
        // and 6. Each hint is added right after its group's last button.
        size_t next = 0;
        for (const auto& [last, region] : kSetDonorRegions) {
            for (; next <= last; ++next)
                CApp_Application_BleachWizard::AddBarButton(*bar, kSetDonorButtons[next]);
            AddButtonHint(*bar, description, region);
        }
    } else if (kind == eRoiBar) {
        for (const SBarButton& button : kRoiButtons)
            CApp_Application_BleachWizard::AddBarButton(*bar, button);
        AddButtonHint(*bar, description, L"__FRET_AcceptorBleachConfig_Group_ROI");
    }
    bar->LineUpColumns();
    int top = 0;
    int bottom = 0;
    // The height of 100 used at creation is provisional. The placed height is the lower edge of
    // the button rows plus a margin of 5, so rows ending at 60 give 65; a bar that reports no rows
    // gets the margin alone.
    const int height = bar->GetRowExtent(top, bottom) ? bottom + 5 : 5;
    page.Place(bar, GetFormWidth(), height, false, false);
    bar->show();
}

void CApp_Application_FRET::AddLaserView(CApp_PageWnd& page, const wchar_t* helpKey) {
    auto* laser = new CIPSLaserControlView;
    laser->SetBackgroundColor(RGB(240, 240, 240));
    laser->Create(RECT{0, 0, GetFormWidth(), CIPSLaserControlView::kHeight}, &page, kLaserViewId);
    // The view takes the larger of its own required width and the form width: a required 400
    // against a form width of 300 gives 400. It is therefore not squeezed when its lasers need
    // more room than the page's forms.
    laser->resize(std::max(laser->GetRequiredWidth(), GetFormWidth()), CIPSLaserControlView::kHeight);
    page.AddWindow(laser);
    // The scanning page passes null because its laser view carries no hint.
    if (helpKey)
        AddWindowHint(laser, GetDescriptions()[uint32_t(page.GetPageId())], helpKey);
}

// Common path for the forms: register as observer, create with a fresh child id, place, show.
// Callers connect the parameter ids beforehand, so a form is not observing changes while its ids
// are still unset. The typed pointer is returned so that the caller can keep it.
template <class Form> Form* CApp_Application_FRET::PlaceForm(CApp_PageWnd& page, Form* form) {
    GetOwnChangeManager().AddObserver(form);
    form->Create(RECT{0, 0, form->width(), form->height()}, &page, m_nextFormId++);
    page.Place(form, PlacedFormWidth(*form), form->height(), false, false);
    form->show();
    return form;
}

bool CApp_Application_FRET::CreatePages() {
    if (!m_validator)
        return false;
    CreateSetDonorPage();
    CreateBleachPage();
    CreateScanningPage();
    CreateEvaluationPage();
    // Posted once all four pages stand. Without a manager the notice is skipped and the pages
    // still count as created.
    if (CApp_ApplicationManager* manager = GetManager())
        manager->PostFrameNotice(kSettingsPanelId, kSettingsPanelClose);
    return true;
}

void CApp_Application_FRET::CreateSetDonorPage() {
    CApp_PageWnd* page = AddPage(0, L"__FRET_SetDonor");
    auto* config = new CApp_FormView_FRET_Config(&GetHelpTipMap());
    config->ConnectParameters(FretId(E::eCurDyeScanMode), FretId(E::eEnableConfigDialog),
                              FretId(E::eDoCommand));
    m_config = PlaceForm(*page, config);
    AddWindowHint(config, GetDescriptions()[uint32_t(page->GetPageId())],
                  L"__FRET_Button_DonorAcceptorLoadDlg");
    AddButtonBar(*page, eSetDonorBar);
}

void CApp_Application_FRET::CreateBleachPage() {
    CApp_PageWnd* page = AddPage(1, L"__FRET_AcceptorBleachConfig");
    auto& description = GetDescriptions()[uint32_t(page->GetPageId())];
    AddLaserView(*page, L"__FRET_AcceptorBleachConfig_Group_Laser");
    AddButtonBar(*page, eRoiBar);
    auto* regulator = new CApp_FormView_FRET_Regulator(&GetHelpTipMap());
    regulator->ConnectParameters(FretId(E::eBleachAverageNumber), FretId(E::eIntensityLevel),
                                 FretId(E::eRegulator));
    m_regulator = PlaceForm(*page, regulator);
    AddWindowHint(regulator, description, L"__FRET_BleachRegulator");
    auto* save = new CApp_FormView_TriggerButton(AppFormTemplates::kTriggerSave, &GetHelpTipMap());
    // Pressing the button stores eFRET_AB_SaveConfiguration in eDoCommand; the form itself saves
    // nothing. The work happens when OnOwnSubjectChanged picks the command up.
    save->SetParams(FretId(E::eDoCommand), 0, eFRET_AB_SaveConfiguration);
    save->SetHelpKey(L"__FRET_SaveConfig");
    PlaceForm(*page, save);
    AddWindowHint(save, description, L"__FRET_SaveConfig");
}

void CApp_Application_FRET::CreateScanningPage() {
    CApp_PageWnd* page = AddPage(2, L"__FRET_Scanning");
    AddLaserView(*page, nullptr);
    auto* progress = new CApp_FormView_Progress(&GetHelpTipMap());
    progress->SetStopEnableId(GetCommonIds()[C::eEnableScanStopButton]);
    m_progress = PlaceForm(*page, progress);
    // The wizard base is given the progress control inside this form, so this line has to follow
    // the form's construction.
    SetProgressSource(progress->GetProgressCtrlRef());
}

void CApp_Application_FRET::CreateEvaluationPage() {
    CApp_PageWnd* page = AddPage(3, L"__FRET_Evaluation");
    // The evaluation page shows its five views beside it.
    GetDescriptions()[uint32_t(page->GetPageId())].preview = true;
    const SWizardCommonIds& c = GetCommonIds();
    auto* roiButtons = new CApp_ROI_Buttons(true, &GetHelpTipMap(), page);
    // SetSubjects receives a bare array, so the meaning of each id rests on its position alone.
    const uint32_t roiIds[7] = {c[C::eROIShapeMode], c[C::eROIIsEditable], c[C::eROICanCopy],
                                c[C::eROICanPaste],  c[C::eShowROIs],      c[C::eROITrigger],
                                c[C::eROISetDesc]};
    roiButtons->SetSubjects(roiIds, 0);
    GetOwnChangeManager().AddObserver(roiButtons);
    roiButtons->Create(page, RECT{0, 0, GetFormWidth(), 60});
    page->Place(roiButtons, GetFormWidth(), 60, false, false);
    roiButtons->show();
    AddButtonBar(*page, eEmptyBar);
    auto* result = new CApp_FormView_FRET_Result(&GetHelpTipMap());
    result->ConnectParameters(FretId(E::eGraphsAndStatitic), FretId(E::eIsOfflineMode),
                              FretId(E::eDoCommand));
    m_result = PlaceForm(*page, result);

    // Parallel to kViewTitles, as both are read with the same index: pre-bleach donor and
    // acceptor, post-bleach donor and acceptor, then the Eff view. Only that last view is given
    // the ROI decorator; the other four get null.
    const size_t views[5] = {E::eViewerImageDescription_DonorPre, E::eViewerImageDescription_AcceptorPre,
                             E::eViewerImageDescription_DonorPost, E::eViewerImageDescription_AcceptorPost,
                             E::eViewerImageDescription_Eff};
    for (size_t view = 0; view < std::size(views); ++view)
        AddPreview(FretId(views[view]), kViewTitles[view], CNDLUTAttachment(), false,
                   views[view] == E::eViewerImageDescription_Eff ? m_roiDecorator.get() : nullptr);

    m_roiAnalysis = std::make_unique<CApp_QuantCalcROI_FRET_Analyse>();
    // The ids are positional and do not follow the order of the views above: after the Eff image
    // come donor pre and post, then acceptor pre and post. Copying the order of the views array
    // here would exchange the donor's post-bleach image with the acceptor's pre-bleach image.
    m_roiAnalysis->SetParamIds(
        FretId(E::eViewerImageDescription_Eff), FretId(E::eViewerImageDescription_DonorPre),
        FretId(E::eViewerImageDescription_DonorPost), FretId(E::eViewerImageDescription_AcceptorPre),
        FretId(E::eViewerImageDescription_AcceptorPost), c[C::eROISetDesc], c[C::eViewerChannels],
        c[C::eViewerCoorPosition], FretId(E::eGraphsAndStatitic));
    GetOwnChangeManager().AddObserver(m_roiAnalysis.get());
    m_roiAnalysis->UpdateWithoutIds();
}

void CApp_Application_FRET::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    if (!m_validator)
        return;
    // Starts as eFRET_AB_None, and the test below also turns away values smaller than that, so
    // ordinary subject changes end there without an Update.
    EFRET_AB_Command command = eFRET_AB_None;
    GetOwnSubject().GetValue(FretId(E::eDoCommand), command);
    if (command <= eFRET_AB_None)
        return;
    // Cleared before the command runs, not after. Commands open dialogs and write to the subject
    // themselves; if a change brought control back here meanwhile, a command still stored would be
    // carried out a second time.
    GetOwnSubject().SetValue(FretId(E::eDoCommand), eFRET_AB_None);
    ExecuteCommand(command);
    GetOwnChangeManager().Update();
}

void CApp_Application_FRET::ExecuteCommand(EFRET_AB_Command command) {
    switch (command) {
    case eFRET_AB_LoadConfiguration:
        LoadConfiguration();
        break;
    case eFRET_AB_OfflineQuantification:
        Evaluate();
        break;
    case eFRET_AB_SaveConfiguration:
        SaveWizardConfiguration(*this,
                                {L"Save FRET Config", L"MyFRET",
                                 L"This FRET Configuration already exists (The name is not case "
                                 L"sensitive).\n\nDo you want to overwrite ?",
                                 CUserEnvironment::GetInstance().GetFRETConfigurationFolder(),
                                 CAppEnvironment::GetInstance().GetFRETExtension()},
                                [this](const CString& path) { return m_validator->SaveConfiguration(path); });
        break;
    case eFRET_AB_Report:
        BuildReport();
        break;
    default:
        break;
    }
}

// Cancelling the dialog leaves the current configuration as it was. The selection is read while
// the local dialog object still exists, and the validator does the reading of the configuration.
void CApp_Application_FRET::LoadConfiguration() {
    CApp_Dialog_FRET_Load dialog;
    if (RunDialog(dialog, CApp_Dialog_FRET_Load::kTemplateId) == IDOK)
        m_validator->LoadConfiguration(dialog.GetSelectedConfiguration());
}

void CApp_Application_FRET::BuildReport() {
    // The first callback decides whether there is anything to report, and the second fills the
    // report. The ROI analysis writes before the validator, and the && chain stops at the first
    // failure: with no analysis yet, or when its part fails, the validator's part is not written.
    CApp_Application_BleachWizard::RunReport(
        {[this] { return BleachWizardSteps::HasReportDataOrSay(m_validator->HasReportData()); },
         [this](CApp_Report& report, KetraVessamo::CXML_DOMNode& brief) {
             return m_roiAnalysis && m_roiAnalysis->WriteReport(report, brief) &&
                    m_validator->WriteReport(brief);
         },
         true});
}

void CApp_Application_FRET::Evaluate() {
    // The offline flag is stored before the step, so whatever reacts to the new step already finds
    // it set. No Update is called here because OnOwnSubjectChanged does that once ExecuteCommand
    // returns.
    GetOwnSubject().SetValue(FretId(E::eIsOfflineMode), true);
    GetOwnSubject().SetValue(GetCommonIds()[C::eStepID],
                             m_validator->GetStepNumber(CApp_Validator_FRET::eEvaluation));
}
