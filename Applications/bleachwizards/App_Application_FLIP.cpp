/*
 * Connects the FLIP wizard's forms to its validator through shared parameters. CreatePages hands
 * the validator's parameter ids to the forms, and a button then writes a command value that
 * OnOwnSubjectChanged picks up and passes to ExecuteCommand. The validator has to be installed
 * before the pages are built, since page ids and parameter ids both come from it. Loading, saving
 * and the report's own part end in the validator, while the dialogs, the graph window and the
 * scanner handling come from the base class.
 */
#include "Applications/bleachwizards/App_Application_FLIP.h"

#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormView_FLIP.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/QuantSettings.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "viewer/appviewer/App_ROI_Buttons.h"

namespace {

using F = SFlipParamIds;
using SBarButton = CApp_Application_BleachWizard::SBarButton;
namespace T = AppFormTemplates;

// The constant exists for its initialiser, which enters the description maker during static
// initialisation, so no other code has to call it. The maker ignores its second string.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FLIP", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_FLIP::SAppDescription>(treeId);
    });
    return true;
}();

// The regions page replaces the bleach page's description.
constexpr const wchar_t* kPageKeys[] = {L"__FLIP_BaseConfig", L"__FLIP_ROIConfig", L"__FLIP_Scanning",
                                        L"__FLIP_Evaluation"};
constexpr SBarButton kSetUpButtons[] = {{35001, L"_BUTTON_Single", L"Single"},
                                        {35003, L"_BUTTON_Conti", L"Conti"},
                                        {35007, L"_BUTTON_IPS", L"IPS"}};
// Beside the image window's region buttons.
constexpr SBarButton kRegionsHint[] = {{0, L"__FLIP_ROIConfig_ROI", nullptr}};

} // namespace

CApp_Application* CApp_Application_FLIP::SAppDescription::CreateApplication() const {
    return new CApp_Application_FLIP(*this);
}

CApp_Application_FLIP::CApp_Application_FLIP(const SApplicationDescription& description)
    : CApp_Application_BleachWizard(description) {}

// Releasing has to start here: once this destructor has finished, a virtual call would no longer
// reach this class's ReleaseWizard.
CApp_Application_FLIP::~CApp_Application_FLIP() {
    ReleaseOnce();
}

// The change manager lets go of the validator before it is destroyed, so the manager is not left
// with a dangling pointer.
void CApp_Application_FLIP::ReleaseWizard() {
    CloseWizard(m_validator);
}

// When the change manager refuses the validator, the result is false and ids stays as it was, but
// m_validator still owns the object.
bool CApp_Application_FLIP::InstallValidator(SWizardCommonIds& ids) {
    m_validator = std::make_unique<CApp_Validator_FLIP>();
    return InstallWizardValidator(*m_validator, ids);
}

bool CApp_Application_FLIP::CreatePages() {
    if (!m_validator)
        return false;
    const uint32_t pageIds[] = {m_validator->GetPageId(0), m_validator->GetPageId(1),
                                m_validator->GetPageId(2), m_validator->GetPageId(3)};
    // Keys and page ids are paired by index, so both arrays must keep the order of the validator's
    // steps 0 to 3.
    DescribePages(kPageKeys, pageIds);
    CApp_PageWnd* setUp = AddPage(pageIds[0]);
    AddCommandButton(*setUp, T::kTriggerLoad, Id(F::eDoCommand), eFLIP_LoadConfiguration,
                     L"__FLIP_LoadConfig", L"Load Configuration");
    AddCommandButton(*setUp, T::kTriggerSave, Id(F::eDoCommand), eFLIP_OfflineEvaluation, L"__FLIP_Evaluate",
                     L"Offline Quant.");
    CreateButtonBar(*setUp, kSetUpButtons);
    // The parameters are connected before PlaceForm creates the form's window. The member is a
    // QPointer, so it turns null by itself if the form is destroyed first.
    m_settings = new CApp_FormView_FLIP_Settings(&GetHelpTipMap());
    m_settings->ConnectParameters(Id(F::eFramesBleach), Id(F::eTFramesBleach));
    PlaceForm(*setUp, m_settings.data());

    CApp_PageWnd* regions = AddPage(pageIds[1]);
    AddLaserView(*regions, pageIds[1], L"__FLIP_Bleach_Laser");
    PlaceForm(*regions, new CApp_FormView_FLIP_Bleach(&GetHelpTipMap()));
    // The hint has command 0 and covers the buttons before it, so it has to follow the region
    // buttons.
    CreateButtonBar(*regions, RegionButtons(), kRegionsHint);

    AddPage(pageIds[2]);

    CApp_PageWnd* evaluation = AddPage(pageIds[3]);
    AddRoiButtons(*evaluation, new CApp_ROI_Buttons(true, &GetHelpTipMap()));
    m_result = new CApp_FormView_FLIP_Result(&GetHelpTipMap());
    m_result->ConnectParameters(Id(F::eStatistic), Id(F::eDoCommand), Id(F::eShowChartView));
    PlaceForm(*evaluation, m_result.data());
    CreateButtonBar(*evaluation, {});
    return true;
}

// Runs on changes of the wizard's parameters. Without a validator it must stop early, because Id()
// dereferences it.
void CApp_Application_FLIP::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    if (!m_validator)
        return;
    // The parameter is back at eFLIP_None before the command runs, so a change notified during a
    // dialog or report does not start the same command again.
    if (const EFLIP_Command command = TakeCommand<EFLIP_Command>(Id(F::eDoCommand)); command != eFLIP_None) {
        ExecuteCommand(command);
        GetOwnChangeManager().Update();
    }
    // Title, size and region list keep their defaults: "Graph", 800 x 600, regions shown.
    SGraphWindow graph;
    graph.ids.QuantificationDescription = Id(F::eQuantificationDescription);
    graph.ids.ScaleParam = Id(F::eScaleParam);
    FollowGraphSwitch(Id(F::eShowChartView), graph);
}

void CApp_Application_FLIP::ExecuteCommand(EFLIP_Command command) {
    switch (command) {
    case eFLIP_LoadConfiguration:
        LoadConfiguration<CApp_Dialog_FLIP_Load>(*m_validator);
        break;
    case eFLIP_OfflineEvaluation:
        // The 3 is the index of the evaluation step; GetStepNumber turns it into the number the
        // step parameter takes.
        EvaluateOffline(Id(F::eIsOfflineMode), m_validator->GetStepNumber(3));
        break;
    case eFLIP_SaveConfiguration:
        SaveConfiguration();
        break;
    case eFLIP_Report:
        BuildReport();
        break;
    default:
        // Others mean nothing.
        break;
    }
}

// A typed name "Cells" gives a folder Cells in the user's FLIP folder, holding the main file Cells
// with the FLIP extension. The final true has a name dialog that fails to open reported.
void CApp_Application_FLIP::SaveConfiguration() {
    SConfigurationSaving saving{L"Save FLIP Config",
                                L"MyFLIP",
                                L"This FLIP Configuration already exists (The name is not case "
                                L"sensitive).\n\nDo you want to overwrite ?",
                                CUserEnvironment::GetInstance().GetFLIPConfigurationFolder(),
                                CAppEnvironment::GetInstance().GetFLIPExtension(),
                                true};
    SaveConfigurationAs(saving, [this](const CString& path) { return m_validator->SaveConfiguration(path); });
}

// The fields are filled by position: kind, role 2, caption, then the image, statistics and
// measurement parameters. The validator's part is written just for a shown image with role 2.
void CApp_Application_FLIP::BuildReport() {
    BuildSingleImageReport(
        {L"FLIP", 2, L"FLIP Report", Id(F::eViewerImageDescription), Id(F::eStatistic),
         Id(F::eCurrentMeasurementID)},
        [this](KetraVessamo::CXML_DOMNode& brief) { return m_validator->CreateReport(brief); });
}
