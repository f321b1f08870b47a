/*
 * Assembles the FRAP-XT wizard window and turns the commands stored by its page buttons into
 * actions. The validator comes first: it supplies the page and parameter ids that forms, buttons
 * and bars are bound to, and Id() dereferences it, so nothing here may use an id before
 * InstallValidator. After that, control runs through the wizard's subject: a button stores a
 * command number, OnOwnSubjectChanged takes it, and ExecuteCommand passes the work to the
 * validator or to a helper of the base class.
 */
#include "Applications/bleachwizards/App_Application_FRAPXT.h"

#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormView_FRAPXT_Result.h"
#include "Applications/bleachwizards/App_FormView_FRAPXT_Settings.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/QuantSettings.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "viewer/appviewer/App_ROI_Buttons.h"

namespace {

using E = SFrapParamIds;
using X = SFrapXTParamIds;
using SBarButton = CApp_Application_BleachWizard::SBarButton;
namespace T = AppFormTemplates;

// The constant exists for the side effect of its initialiser, which enters the maker under the
// class name during static initialisation. The name string is the lookup key, so renaming the
// class does not change it.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FRAPXT", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_FRAPXT::SAppDescription>(treeId);
    });
    return true;
}();

// Matched by position with pageIds in CreatePages: set-up, bleach, scanning, evaluation.
// Reordering one list without the other would put a help text on the wrong page.
constexpr const wchar_t* kPageKeys[] = {L"__FRAP_BaseConfig", L"__FRAP_BleachConfig", L"__FRAPXT_Scanning",
                                        L"__FRAP_Evaluation"};
constexpr SBarButton kSetUpButtons[] = {{35001, L"_BUTTON_Single", L"Single"},
                                        {35003, L"_BUTTON_Conti", L"Conti"},
                                        {35007, L"_BUTTON_IPS", L"IPS"},
                                        {35105, L"_BUTTON_SCANFIELD_ROTATION", L"Rotation"}};
constexpr SBarButton kBleachButtons[] = {{35124, L"_BUTTON_YSELECT", L"Y Select"},
                                         {35085, L"_BUTTON_Range", L"Range"},
                                         {35065, L"_BUTTON_Clear", L"Clear"}};

} // namespace

CApp_Application* CApp_Application_FRAPXT::SAppDescription::CreateApplication() const {
    return new CApp_Application_FRAPXT(*this);
}

CApp_Application_FRAPXT::CApp_Application_FRAPXT(const SApplicationDescription& description)
    : CApp_Application_BleachWizard(description) {}

CApp_Application_FRAPXT::~CApp_Application_FRAPXT() {
    // Has to happen in this destructor: once it has finished, m_validator is gone and a virtual
    // call from the base destructor would no longer reach this class's ReleaseWizard.
    ReleaseOnce();
}

void CApp_Application_FRAPXT::ReleaseWizard() {
    CloseWizard(m_validator);
}

bool CApp_Application_FRAPXT::InstallValidator(SWizardCommonIds& ids) {
    m_validator = std::make_unique<CApp_Validator_FRAPXT>();
    return InstallWizardValidator(*m_validator, ids);
}

bool CApp_Application_FRAPXT::CreatePages() {
    if (!m_validator)
        return false;
    const uint32_t pageIds[] = {m_validator->GetPageId(0), m_validator->GetPageId(1),
                                m_validator->GetPageId(2), m_validator->GetPageId(3)};
    DescribePages(kPageKeys, pageIds);
    CApp_PageWnd* setUp = AddPage(pageIds[0]);
    AddCommandButton(*setUp, T::kTriggerLoad, Id(E::eDoCommand), eFRAP_LoadConfiguration,
                     L"__FRAPXT_LoadConfig", L"Load Configuration");
    AddCommandButton(*setUp, T::kTriggerSave, Id(E::eDoCommand), eFRAP_OfflineEvaluation,
                     L"__FRAPXT_Evaluate", L"Offline Quant.");
    CreateButtonBar(*setUp, kSetUpButtons);

    CApp_PageWnd* bleach = AddPage(pageIds[1]);
    AddLaserView(*bleach, pageIds[1], L"__FRAP_Bleach_Laser");
    CreateButtonBar(*bleach, kBleachButtons);
    // The form is held by a QPointer, which does not own it and turns null when the form is
    // destroyed, so GetSettings() can return null both before the pages exist and after they are
    // gone.
    m_settings = new CApp_FormView_FRAPXT_Settings(&GetHelpTipMap());
    // Counts and durations follow the same order, pre-bleach, bleach, post-bleach, and the
    // durations add the total as a fourth entry. The pre-bleach ids come from the FRAP set, the
    // others from the XT set.
    m_settings->ConnectParameters(
        {Id(E::eFramesPreBleach), Id(X::eFramesBleach), Id(X::eFramesPostBleach1)},
        {Id(E::eTFramesPreBleach), Id(X::eTFramesBleach), Id(X::eTFramesPostBleach1), Id(X::eTFramesTotal)});
    PlaceForm(*bleach, m_settings.data());

    AddPage(pageIds[2]);

    CApp_PageWnd* evaluation = AddPage(pageIds[3]);
    AddRoiButtons(*evaluation, new CApp_ROI_Buttons_XT(&GetHelpTipMap()));
    m_result = new CApp_FormView_FRAPXT_Result(&GetHelpTipMap());
    m_result->ConnectParameters(CApp_FormView_FRAP_Result::SWizardIds::Of(m_validator->GetIds()));
    PlaceForm(*evaluation, m_result.data());
    CreateButtonBar(*evaluation, {});
    return true;
}

void CApp_Application_FRAPXT::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    // Every Id() call below goes through the validator, so a change that arrives while there is
    // none must stop here.
    if (!m_validator)
        return;
    if (const EFRAP_Command command = TakeCommand<EFRAP_Command>(Id(E::eDoCommand)); command != eFRAP_None) {
        // Update follows a command that was carried out; a change with eFRAP_None skips both calls
        // and goes straight to the graph switch below, which is followed either way.
        ExecuteCommand(command);
        GetOwnChangeManager().Update();
    }
    SGraphWindow graph;
    graph.ids.QuantificationDescription = Id(E::eQuantificationDescription);
    graph.ids.ScaleParam = Id(E::eScaleParam);
    graph.ids.MarkerOptions = Id(E::eMarkerOptions);
    graph.ids.RangeParam = Id(E::eRangeParam);
    FollowGraphSwitch(Id(E::eShowChartView), graph);
}

void CApp_Application_FRAPXT::ExecuteCommand(EFRAP_Command command) {
    switch (command) {
    case eFRAP_LoadConfiguration:
        LoadConfiguration<CApp_Dialog_FRAP_Load>(*m_validator);
        break;
    case eFRAP_OfflineEvaluation:
        // Index 3 is the evaluation page's place in CreatePages; the validator translates it into
        // the step number, which need not be the same value.
        EvaluateOffline(Id(E::eIsOfflineMode), m_validator->GetStepNumber(3));
        break;
    case eFRAP_StopScan:
        m_validator->StopRunningScan();
        break;
    case eFRAP_SaveConfiguration:
        SaveConfiguration();
        break;
    case eFRAP_Report:
        BuildReport();
        break;
    case eFRAP_MakeFrapImage:
        MakeExperimentImage(L"FRAPXT", Id(E::eFramesPreBleach), Id(X::eFramesBleach));
        break;
    default:
        // Others mean nothing.
        break;
    }
}

void CApp_Application_FRAPXT::SaveConfiguration() {
    SConfigurationSaving saving{L"Save FRAPXT Config",
                                L"MyFRAPXT",
                                L"This FRAPXT Configuration already exists (The name is not case "
                                L"sensitive).\n\nDo you want to overwrite ?",
                                CUserEnvironment::GetInstance().GetFRAPConfigurationFolder(),
                                CAppEnvironment::GetInstance().GetFRAPExtension(),
                                true};
    // The lambda receives the path settled by the saving helper and leaves the writing to the
    // validator, whose result goes back to the helper.
    SaveConfigurationAs(saving, [this](const CString& path) { return m_validator->SaveConfiguration(path); });
}

void CApp_Application_FRAPXT::BuildReport() {
    BuildSingleImageReport(
        {L"FRAPXT", 1, L"FRAP XT Report", Id(E::eViewerImageDescription), Id(E::eStatistic), 0},
        [this](KetraVessamo::CXML_DOMNode& brief) { return m_validator->CreateReport(brief); });
}
