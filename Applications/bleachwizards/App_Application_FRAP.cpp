#include "Applications/bleachwizards/App_Application_FRAP.h"

#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormView_FRAP_BleachSettings.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Config.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Result.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Settings.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormWidgets.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/DialogRun.h"
#include "panels/ips/IPSLaserControlView.h"
#include "viewer/appviewer/App_ROI_Buttons.h"
#include "workspace/core/DescriptorControl.h"

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FRAP", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_FRAP::SAppDescription>(treeId);
    });
    return true;
}();

// The pages' context-help keys by step, in the order of the validator's steps.
constexpr const wchar_t* kPageKeys[] = {L"__FRAP_BaseConfig", L"__FRAP_BleachConfig", L"__FRAP_Scanning",
                                        L"__FRAP_Evaluation"};

// A command button of a bar, or with command 0 a help region over the buttons before it; the caption
// serves when the button pool does not have the command.
struct SBarButton {
    UINT commandId;
    const wchar_t* helpKey;
    const wchar_t* caption;
};

constexpr SBarButton kSetUpButtons[] = {{35001, L"_BUTTON_Single", L"Single"},
                                        {35003, L"_BUTTON_Conti", L"Conti"},
                                        {0, L"__FRAP_BaseConfig_Group_Conti", nullptr},
                                        {35007, L"_BUTTON_IPS", L"IPS"},
                                        {0, L"__FRAP_BaseConfig_Group_IPS", nullptr}};
constexpr SBarButton kBleachButtons[] = {
    {35062, L"_BUTTON_Rect", L"Rect"},
    {35063, L"_BUTTON_Ellipse", L"Ellipse"},
    {35064, L"_BUTTON_Polygon", L"Polygon"},
    {35065, L"_BUTTON_Clear", L"Clear"},
    {35095, L"_BUTTON_ROISelect", L"Select"},
    {0, L"__FRAP_ROIConfig_ROI", nullptr},
    {CApp_Application_FRAP::kConfigButtonId, L"_BUTTON_Config", L"Config"},
    {0, L"__FRAP_ROIConfig_Laser", nullptr}};
// The laser-line panel's control id on the bleach page, and the evaluation page's ROI bar size.
constexpr UINT kLaserViewId = 12;
constexpr SIZE kRoiButtonsSize{320, 40};
constexpr SIZE kButtonSize{48, 48};

void AddBarButton(CApp_Button_Container_List& bar, const SBarButton& button) {
    CDescriptorControl probe;
    probe.SetCommandId(button.commandId);
    if (probe.IsKnownToButtonPool())
        bar.AddCommandButton(button.commandId, button.helpKey, CApp_Button_Container_List::eSameRow);
    else
        bar.AddItem(CApp_Button_Container::MakeStandardButton(button.commandId, kButtonSize, button.caption,
                                                              0, false),
                    button.helpKey, CApp_Button_Container_List::eSameRow);
}

// Runs a scanner call whose failure must not stop the window from closing.
template <typename F> void IgnoringErrors(F&& call) {
    try {
        call();
    } catch (const CLErrorPtr&) {
    }
}

} // namespace

CApp_Application* CApp_Application_FRAP::SAppDescription::CreateApplication() const {
    return new CApp_Application_FRAP(*this);
}

CApp_Application_FRAP::CApp_Application_FRAP(const SApplicationDescription& description)
    : CApp_Application_Wizard(description), m_scanner(CApp_WizardInstrument::Create()) {
    if (m_scanner)
        m_timingErrorAtOpening = m_scanner->IsTimingErrorEnabled();
}

CApp_Application_FRAP::~CApp_Application_FRAP() {
    if (m_scanner) {
        IgnoringErrors([this] {
            m_scanner->SetTMinimize(true);
            m_scanner->SetZoomInValue(0);
        });
    }
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator.reset();
    if (!m_scanner)
        return;
    IgnoringErrors([this] {
        m_scanner->SetFastMode(false);
        if (!m_scanner->IsFlyModeAvailable())
            m_scanner->SetScanDirection(1);
        if (m_scanner->IsSequentialScan()) {
            m_scanner->RemoveAllSequentialMethods();
            m_scanner->EnableSequentialScan(false);
        }
        m_scanner->SetApplicationMode(0);
        m_scanner->EnableTimingError(m_timingErrorAtOpening);
    });
}

bool CApp_Application_FRAP::InstallValidator(SWizardCommonIds& ids) {
    m_validator = std::make_unique<CApp_Validator_FRAP>();
    if (!GetOwnChangeManager().SetValidator(m_validator.get()))
        return false;
    // A set-up the scanner cannot take yet still opens the wizard; its first step tells why.
    m_validator->Initialise();
    ids = m_validator->GetCommonIds();
    if (m_scanner)
        IgnoringErrors([this] { m_scanner->SetTMinimize(false); });
    return true;
}

CApp_PageWnd* CApp_Application_FRAP::AddPage(uint32_t stepId) {
    auto* page = new CApp_PageWnd(int(stepId));
    GetPageContainer()->AddPage(page);
    return page;
}

CApp_Button_Container_List* CApp_Application_FRAP::CreateButtonBar(CApp_PageWnd& page, EButtonBar kind) {
    auto* bar = new CApp_Button_Container_List(this, &GetHelpTipMap());
    bar->SetStatusId(GetCommonIds()[C::eGlobalButtonStatus]);
    GetOwnChangeManager().AddObserver(bar);
    bar->Create(&page, RECT{0, 0, GetFormWidth(), 100});
    CApp_Wiz_UI_DescriptionMap::SDescription& description = GetDescriptions()[uint32_t(page.GetPageId())];
    const auto add = [this, bar, &description](const auto& buttons) {
        for (const SBarButton& button : buttons) {
            if (button.commandId == 0)
                AddButtonHint(*bar, description, button.helpKey);
            else
                AddBarButton(*bar, button);
        }
    };
    if (kind == eSetUpBar)
        add(kSetUpButtons);
    else if (kind == eBleachBar)
        add(kBleachButtons);
    int top = 0;
    int bottom = 0;
    const int height = bar->GetRowExtent(top, bottom) ? bottom + 5 : 5;
    page.Place(bar, GetFormWidth(), height, false, false);
    bar->show();
    return bar;
}

CApp_FormViewCheckBox* CApp_Application_FRAP::AddCheckBox(CApp_PageWnd& page, uint32_t valueId,
                                                          uint32_t enableId, const CString& labelKey) {
    auto* box = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo info;
    info.valueId = valueId;
    info.enableId = enableId;
    info.checkBoxHelpKey = labelKey;
    box->SetInitInfo(info);
    return PlaceForm(page, box);
}

template <class Form> Form* CApp_Application_FRAP::PlaceForm(CApp_PageWnd& page, Form* form) {
    GetOwnChangeManager().AddObserver(form);
    form->Create(RECT{0, 0, form->width(), form->height()}, &page, m_nextFormId++);
    page.Place(form, GetFormWidth(), form->height(), false, false);
    form->show();
    return form;
}

bool CApp_Application_FRAP::CreatePages() {
    if (!m_validator)
        return false;
    for (size_t step = 0; step < std::size(kPageKeys); ++step) {
        CString caption;
        CString text;
        if (const CApp_ApplicationManager* manager = GetManager())
            manager->GetContextHelpText(kPageKeys[step], caption, text);
        GetDescriptions()[m_validator->GetPageId(step)].text = text;
    }
    CApp_PageWnd* setUp = AddPage(m_validator->GetPageId(0));
    auto* config = new CApp_FormView_FRAP_Config(&GetHelpTipMap());
    config->ObserveCommand(FrapId(E::eDoCommand));
    PlaceForm(*setUp, config);
    CreateButtonBar(*setUp, eSetUpBar);
    auto* settings = new CApp_FormView_FRAP_Settings(&GetHelpTipMap());
    CApp_FormView_FRAP_Settings::SWizardIds ids;
    for (size_t series = 0; series < 5; ++series) {
        ids.frames[series] = FrapId(E::eFramesPreBleach + series);
        ids.times[series] = FrapId(E::eTFramesPreBleach + series);
    }
    ids.postBleachExtended = FrapId(E::ePostBleachExtended);
    ids.useFastAsCan = FrapId(E::eUseFastAsCan);
    ids.canDoFastAsCan = FrapId(E::eCanDoFastAsCan);
    ids.canDoZoomIn = FrapId(E::eCanDoZoomIn);
    ids.useFlyModeUni = FrapId(E::eUseFlyModeUni);
    ids.canDoUseFlyModeUni = FrapId(E::eCanDoUseFlyModeUni);
    settings->ConnectParameters(ids);
    PlaceForm(*setUp, settings);

    CApp_PageWnd* bleach = AddPage(m_validator->GetPageId(1));
    AddLaserView(*bleach);
    m_roiButtons = CreateButtonBar(*bleach, eBleachBar);
    auto* options = new CApp_FormView_FRAP_BleachSettings(&GetHelpTipMap());
    options->ConnectParameters({FrapId(E::eDoZoomIn), FrapId(E::eIsEnabledZoom), FrapId(E::eDoFormatChange),
                                FrapId(E::eIsEnabledFormat), FrapId(E::eCanDoZoomIn)});
    PlaceForm(*bleach, options);
    AddCheckBox(*bleach, FrapId(E::eCanDoLaserLinesROI), 0, L"__FRAP_SetLaserLines");
    AddCheckBox(*bleach, FrapId(E::eDoBackGrd), FrapId(E::eCanDoDoBackGrd), L"__FRAP_SetBackground");

    CApp_PageWnd* scanning = AddPage(m_validator->GetPageId(2));
    auto* stop = new CApp_FormView_FRAP_StopScan(&GetHelpTipMap());
    stop->ObserveCommand(FrapId(E::eDoCommand));
    PlaceForm(*scanning, stop);

    CApp_PageWnd* evaluation = AddPage(m_validator->GetPageId(3));
    AddRoiButtons(*evaluation);
    m_result = new CApp_FormView_FRAP_Result(&GetHelpTipMap());
    CApp_FormView_FRAP_Result::SWizardIds result;
    result.statistic = FrapId(E::eStatistic);
    result.doCommand = FrapId(E::eDoCommand);
    result.showChartView = FrapId(E::eShowChartView);
    result.showFittedGraph = FrapId(E::eShowFittedGraphView);
    result.componentIndex = FrapId(E::eComponentExpoIndex);
    for (size_t fix = 0; fix < 6; ++fix)
        result.fix[fix] = FrapId(E::eComponentExpoFix1ID + fix);
    for (size_t value = 0; value < 6; ++value)
        result.values[value] = FrapId(E::eComponentExpoAmplit1 + value);
    result.applyFit = FrapId(E::eComponentExpoApplyFit);
    m_result->ConnectParameters(result);
    PlaceForm(*evaluation, m_result.data());
    CreateButtonBar(*evaluation, eEvaluationBar);

    ShowConfigButton();
    if (CApp_ApplicationManager* manager = GetManager())
        manager->PostFrameNotice(kSettingsPanelId, kSettingsPanelClose);
    return true;
}

void CApp_Application_FRAP::AddLaserView(CApp_PageWnd& page) {
    auto* laser = new CIPSLaserControlView;
    laser->SetBackgroundColor(RGB(240, 240, 240));
    if (!laser->Create(RECT{0, 0, GetFormWidth(), CIPSLaserControlView::kHeight}, &page, kLaserViewId)) {
        delete laser;
        return;
    }
    laser->resize(std::max(laser->GetRequiredWidth(), GetFormWidth()), CIPSLaserControlView::kHeight);
    page.Place(laser, laser->width(), laser->height(), false, false);
    laser->show();
    AddWindowHint(laser, GetDescriptions()[uint32_t(page.GetPageId())], L"__FRAP_Bleach_Laser");
}

void CApp_Application_FRAP::AddRoiButtons(CApp_PageWnd& page) {
    const SWizardCommonIds& c = GetCommonIds();
    auto* buttons = new CApp_ROI_Buttons(true, &GetHelpTipMap());
    const uint32_t ids[7] = {c[C::eROIShapeMode], c[C::eROIIsEditable], c[C::eROICanCopy], c[C::eROICanPaste],
                             c[C::eShowROIs],     c[C::eROITrigger],    c[C::eROISetDesc]};
    buttons->SetSubjects(ids, 0);
    GetOwnChangeManager().AddObserver(buttons);
    buttons->Create(&page, RECT{0, 0, kRoiButtonsSize.cx, kRoiButtonsSize.cy});
    page.Place(buttons, kRoiButtonsSize.cx, kRoiButtonsSize.cy, false, false);
    buttons->show();
}

void CApp_Application_FRAP::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    if (!m_validator)
        return;
    EFRAP_Command command = eFRAP_None;
    GetOwnSubject().GetValue(FrapId(E::eDoCommand), command);
    if (command > eFRAP_None) {
        GetOwnSubject().SetValue(FrapId(E::eDoCommand), eFRAP_None);
        ExecuteCommand(command);
        GetOwnChangeManager().Update();
    }
    ShowConfigButton();
}

void CApp_Application_FRAP::ExecuteCommand(EFRAP_Command command) {
    switch (command) {
    case eFRAP_LoadConfiguration:
        LoadConfiguration();
        break;
    case eFRAP_OfflineEvaluation:
        Evaluate();
        break;
    case eFRAP_StopScan:
        m_validator->StopRunningScan();
        break;
    default:
        // Saving, the report and the FRAP image come with their own parts; others mean nothing.
        break;
    }
}

void CApp_Application_FRAP::LoadConfiguration() {
    CApp_Dialog_FRAP_Load dialog;
    if (RunDialog(dialog, CApp_Dialog_FRAP_Load::kTemplateId) == IDOK)
        m_validator->LoadConfiguration(dialog.GetSelectedConfiguration());
}

void CApp_Application_FRAP::Evaluate() {
    GetOwnSubject().SetValue(FrapId(E::eIsOfflineMode), true);
    GetOwnSubject().SetValue(GetCommonIds()[C::eStepID], m_validator->GetStepNumber(3));
}

void CApp_Application_FRAP::ShowConfigButton() {
    if (!m_roiButtons || !m_roiButtons->IsCreated())
        return;
    bool laserLinesFromRois = true;
    GetOwnSubject().GetValue(FrapId(E::eCanDoLaserLinesROI), laserLinesFromRois);
    m_roiButtons->SetButtonState(kConfigButtonId, true, 1, !laserLinesFromRois, L"Config");
}
