/*
 * Runs the FRAP wizard's window: it builds the step pages on the validator's parameters, executes
 * the commands those pages write, and assembles the report. Nearly all state passes through the
 * parameters, so a form never calls the window directly; OnOwnSubjectChanged reacts to the change
 * instead. The validator must exist before the pages and is dropped in the middle of
 * ReleaseWizard, between two groups of scanner calls. For a report, the pictures are first looked
 * up by measurement id and role, then drawn one after the other through a temporary image handle.
 */
#include "Applications/bleachwizards/App_Application_FRAP.h"

#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormView_FRAP_BleachSettings.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Config.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Settings.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/framework/App_FormWidgets.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_Report.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/DialogRun.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "viewer/appviewer/App_ROI_Buttons.h"
#include "workspace/core/MessageBox.h"

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

// Evaluated during static initialisation for its side effect: it enters the maker under the class
// name, which is how the description can be created from a string.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FRAP", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_FRAP::SAppDescription>(treeId);
    });
    return true;
}();

// The pages' context-help keys by step, in the order of the validator's steps.
constexpr const wchar_t* kPageKeys[] = {L"__FRAP_BaseConfig", L"__FRAP_BleachConfig", L"__FRAP_Scanning",
                                        L"__FRAP_Evaluation"};

using SBarButton = CApp_Application_BleachWizard::SBarButton;

// The order of the entries matters: an entry with command 0 is a help region over the buttons
// before it, so each group text has to follow the buttons it explains.
constexpr SBarButton kSetUpButtons[] = {{35001, L"_BUTTON_Single", L"Single"},
                                        {35003, L"_BUTTON_Conti", L"Conti"},
                                        {0, L"__FRAP_BaseConfig_Group_Conti", nullptr},
                                        {35007, L"_BUTTON_IPS", L"IPS"},
                                        {0, L"__FRAP_BaseConfig_Group_IPS", nullptr}};
// After the image window's region buttons.
constexpr SBarButton kBleachButtons[] = {
    {0, L"__FRAP_ROIConfig_ROI", nullptr},
    {CApp_Application_FRAP::kConfigButtonId, L"_BUTTON_Config", L"Config"},
    {0, L"__FRAP_ROIConfig_Laser", nullptr}};

} // namespace

CApp_Application* CApp_Application_FRAP::SAppDescription::CreateApplication() const {
    return new CApp_Application_FRAP(*this);
}

CApp_Application_FRAP::CApp_Application_FRAP(const SApplicationDescription& description)
    : CApp_Application_BleachWizard(description) {}

// ReleaseOnce is called here because a base destructor could no longer reach this class's
// ReleaseWizard.
CApp_Application_FRAP::~CApp_Application_FRAP() {
    ReleaseOnce();
}

// Closes in a fixed order: minimise-time flag, bleach display and zoom, validator, scan modes,
// graph window, and last the application mode and timing-error reporting. It spells the steps out
// instead of using CloseWizard, because scanner calls are needed on both sides of the validator's
// removal.
void CApp_Application_FRAP::ReleaseWizard() {
    GiveMinimizeBack();
    if (m_scanner)
        IgnoringScannerErrors([this] {
            m_scanner->HideEvaluatedBleachRegions();
            m_scanner->SetZoomInValue(0);
        });
    // The manager is detached first, so that it does not keep a pointer to a validator that
    // reset() has destroyed.
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator.reset();
    // A second guarded group, so that a scanner error in the first one does not keep these
    // settings from being put back. Within a group, the first CLErrorPtr skips the remaining
    // calls; other exception types are not caught.
    if (m_scanner)
        IgnoringScannerErrors([this] {
            m_scanner->SetFastMode(false);
            if (!m_scanner->IsFlyModeAvailable())
                m_scanner->SetScanDirection(1);
            // The sequential methods are removed while sequential scan is still on, and then the
            // mode itself is switched off.
            if (m_scanner->IsSequentialScan()) {
                m_scanner->RemoveAllSequentialMethods();
                m_scanner->EnableSequentialScan(false);
            }
        });
    DestroyGraphWindow();
    GiveScannerBack();
}

// The member is filled before the installation, since the base class stores a raw pointer to it in
// the change manager. On a refusal the result is false and ids is left unchanged.
bool CApp_Application_FRAP::InstallValidator(SWizardCommonIds& ids) {
    m_validator = std::make_unique<CApp_Validator_FRAP>();
    return InstallWizardValidator(*m_validator, ids);
}

// Picks the button tables for a kind of bar and passes them to the base class's overload. Any kind
// other than set-up and bleach gets a bar without buttons.
CApp_Button_Container_List* CApp_Application_FRAP::CreateButtonBar(CApp_PageWnd& page, EButtonBar kind) {
    if (kind == eSetUpBar)
        return CreateButtonBar(page, kSetUpButtons);
    if (kind == eBleachBar)
        return CreateButtonBar(page, RegionButtons(), kBleachButtons);
    // The span type is written out because a bare {} would also convert to EButtonBar and select
    // this overload again.
    return CreateButtonBar(page, std::span<const SBarButton>());
}

// Builds the pages in step order and returns false without a validator, as every id used here
// comes from it. Forms get their parameters before PlaceForm creates their windows.
bool CApp_Application_FRAP::CreatePages() {
    if (!m_validator)
        return false;
    const uint32_t pageIds[] = {m_validator->GetPageId(0), m_validator->GetPageId(1),
                                m_validator->GetPageId(2), m_validator->GetPageId(3)};
    DescribePages(kPageKeys, pageIds);
    CApp_PageWnd* setUp = AddPage(m_validator->GetPageId(0));
    auto* config = new CApp_FormView_FRAP_Config(&GetHelpTipMap());
    config->ObserveCommand(FrapId(E::eDoCommand));
    PlaceForm(*setUp, config);
    CreateButtonBar(*setUp, eSetUpBar);
    auto* settings = new CApp_FormView_FRAP_Settings(&GetHelpTipMap());
    CApp_FormView_FRAP_Settings::SWizardIds ids;
    // Relies on the enumerators being consecutive: series 0 reads eFramesPreBleach and
    // eTFramesPreBleach, series 4 the ids four places further on. Inserting or reordering
    // enumerators within either run of five would bind the fields to wrong parameters.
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
    AddLaserView(*bleach, m_validator->GetPageId(1), L"__FRAP_Bleach_Laser");
    // Kept because ShowConfigButton later changes the state of one button in this bar.
    m_roiButtons = CreateButtonBar(*bleach, eBleachBar);
    auto* options = new CApp_FormView_FRAP_BleachSettings(&GetHelpTipMap());
    // Filled by position, so the order must match the fields of the form's id structure.
    options->ConnectParameters({FrapId(E::eDoZoomIn), FrapId(E::eIsEnabledZoom), FrapId(E::eDoFormatChange),
                                FrapId(E::eIsEnabledFormat), FrapId(E::eCanDoZoomIn)});
    PlaceForm(*bleach, options);
    // This box is given no enabling parameter (0), whereas the background box below depends on
    // eCanDoDoBackGrd.
    AddCheckBox(*bleach, FrapId(E::eCanDoLaserLinesROI), 0, L"__FRAP_SetLaserLines");
    AddCheckBox(*bleach, FrapId(E::eDoBackGrd), FrapId(E::eCanDoDoBackGrd), L"__FRAP_SetBackground");

    CApp_PageWnd* scanning = AddPage(m_validator->GetPageId(2));
    auto* stop = new CApp_FormView_FRAP_StopScan(&GetHelpTipMap());
    stop->ObserveCommand(FrapId(E::eDoCommand));
    PlaceForm(*scanning, stop);

    CApp_PageWnd* evaluation = AddPage(m_validator->GetPageId(3));
    AddRoiButtons(*evaluation, new CApp_ROI_Buttons(true, &GetHelpTipMap()));
    m_result = new CApp_FormView_FRAP_Result(&GetHelpTipMap());
    m_result->ConnectParameters(CApp_FormView_FRAP_Result::SWizardIds::Of(m_validator->GetFrapIds()));
    PlaceForm(*evaluation, m_result.data());
    CreateButtonBar(*evaluation, eEvaluationBar);

    // Sets the button's first state; later changes arrive through OnOwnSubjectChanged.
    ShowConfigButton();
    if (CApp_ApplicationManager* manager = GetManager())
        manager->PostFrameNotice(kSettingsPanelId, kSettingsPanelClose);
    return true;
}

// Reacts to changes of the wizard's parameters: a pending command is executed first, then the
// graph window and the Config button are matched to the values as they now stand. Without a
// validator there are no ids to read, so it returns early.
void CApp_Application_FRAP::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    if (!m_validator)
        return;
    EFRAP_Command command = eFRAP_None;
    GetOwnSubject().GetValue(FrapId(E::eDoCommand), command);
    if (command > eFRAP_None) {
        // Cleared before the command is executed, so that a change notified while it runs, for
        // example during a modal dialog, does not find it still pending and run it twice.
        GetOwnSubject().SetValue(FrapId(E::eDoCommand), eFRAP_None);
        ExecuteCommand(command);
        GetOwnChangeManager().Update();
    }
    SGraphWindow graph;
    graph.ids.QuantificationDescription = FrapId(E::eQuantificationDescription);
    graph.ids.ScaleParam = FrapId(E::eScaleParam);
    graph.ids.MarkerOptions = FrapId(E::eMarkerOptions);
    graph.ids.RangeParam = FrapId(E::eRangeParam);
    FollowGraphSwitch(FrapId(E::eShowChartView), graph);
    ShowConfigButton();
}

void CApp_Application_FRAP::ExecuteCommand(EFRAP_Command command) {
    switch (command) {
    case eFRAP_LoadConfiguration:
        LoadConfiguration();
        break;
    case eFRAP_SaveConfiguration:
        SaveConfiguration();
        break;
    case eFRAP_Report:
        BuildReport();
        break;
    case eFRAP_OfflineEvaluation:
        Evaluate();
        break;
    case eFRAP_MakeFrapImage:
        // The second count is the bleach series' frame parameter, found by adding the series index
        // eFrapBleach to the first frame id, the same layout that CreatePages uses.
        MakeExperimentImage(FrapMeasurementTags::kKind, FrapId(E::eFramesPreBleach),
                            FrapId(E::eFramesPreBleach + size_t(eFrapBleach)));
        break;
    case eFRAP_StopScan:
        m_validator->StopRunningScan();
        break;
    default:
        // Others mean nothing.
        break;
    }
}

// Cancelling leaves the validator's configuration untouched. The dialog object stays alive until
// the validator has taken the selection.
void CApp_Application_FRAP::LoadConfiguration() {
    CApp_Dialog_FRAP_Load dialog;
    if (RunDialog(dialog, CApp_Dialog_FRAP_Load::kTemplateId) == IDOK)
        m_validator->LoadConfiguration(dialog.GetSelectedConfiguration());
}

// Offline mode is set before the step number, so that whatever reacts to the step change already
// reads it as on.
void CApp_Application_FRAP::Evaluate() {
    GetOwnSubject().SetValue(FrapId(E::eIsOfflineMode), true);
    GetOwnSubject().SetValue(GetCommonIds()[C::eStepID], m_validator->GetStepNumber(3));
}

// A typed name "Cells" becomes a folder Cells in the user's FRAP folder with a main file Cells
// plus the FRAP extension. The writer runs after the name is settled and any overwriting is
// confirmed.
void CApp_Application_FRAP::SaveConfiguration() {
    SConfigurationSaving saving{L"Save FRAP Config",
                                L"MyFRAP",
                                L"This FRAP Configuration already exists (The name is not case "
                                L"sensitive).\n\nDo you want to overwrite ?",
                                CUserEnvironment::GetInstance().GetFRAPConfigurationFolder(),
                                CAppEnvironment::GetInstance().GetFRAPExtension(),
                                true};
    SaveConfigurationAs(saving, [this](const CString& path) { return m_validator->SaveConfiguration(path); });
}

// The check collects the pictures and the writer uses them, so both lambdas share one local vector
// by reference and must not outlive this call.
void CApp_Application_FRAP::BuildReport() {
    std::vector<SReportPicture> pictures;
    const auto check = [&] {
        // False means that a FRAP measurement is shown but its images cannot be gathered. An empty
        // list with true is no error: the report then goes on without pictures, provided the
        // validator has data.
        if (!FindShownMeasurementPictures(pictures)) {
            BleachWizardSteps::ShowInvalidSourceImage(L"FRAP Report");
            return false;
        }
        return BleachWizardSteps::HasReportDataOrSay(m_validator->HasReportData());
    };
    const auto write = [&](CApp_Report& report, KetraVessamo::CXML_DOMNode& brief) {
        AddPicturesToReport(report, brief, pictures);
        // A failure here keeps the report from being saved. The results of the two calls below are
        // ignored, so a missing table or a closed graph window just leaves that part out.
        if (!m_validator->CreateReport(brief))
            return false;
        AddStatisticToReport(brief, FrapId(E::eStatistic));
        AddChartToReport(report, brief);
        return true;
    };
    RunReport({check, write});
}

// Collects the pictures of the measurement that the shown image belongs to. Returns true with an
// empty list when no FRAP image is shown, and false when the scanner is absent or a required image
// is missing; in that last case the list may be partly filled and should not be used.
bool CApp_Application_FRAP::FindShownMeasurementPictures(std::vector<SReportPicture>& pictures) {
    pictures.clear();
    SImageDescription shown;
    GetOwnSubject().GetValue(FrapId(E::eViewerImageDescription), shown);
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    const CNDMultiDimImage* image = images ? images->GetImage(shown.firstReference) : nullptr;
    CString kind;
    CString measurementId;
    DWORD role = 0;
    // The order of the tests matters: image and description are checked before use, and kind is
    // compared only after GetExperimentInformation has succeeded.
    if (!image || !image->GetDescription() ||
        !image->GetDescription()->GetExperimentInformation(kind, measurementId, role) || kind != L"FRAP")
        return true;
    if (!m_scanner)
        return false;
    const auto find = [&](DWORD role) {
        return m_scanner->FindExperimentImage(L"FRAP", measurementId, role);
    };
    // An image with role 1 stands for the whole series. Without it, roles 2, 3 and 4 are all
    // required: if 2 and 4 exist but 3 does not, the function returns false.
    if (CNDMultiDimImage* single = find(1)) {
        pictures.push_back({single, L"FRAP"});
    } else {
        const std::pair<DWORD, const wchar_t*> series[] = {
            {2, L"Pre Bleach"}, {3, L"Bleach"}, {4, L"Post Bleach"}};
        for (const auto& [role, title] : series) {
            CNDMultiDimImage* found = find(role);
            if (!found)
                return false;
            pictures.push_back({found, title});
        }
    }
    // These two are optional and are skipped when absent. With roles 2, 3, 4 and 6 present, the
    // list ends up with four pictures, the last titled "Post Bleach 3".
    for (const auto& [role, title] :
         {std::pair<DWORD, const wchar_t*>{5, L"Post Bleach 2"}, {6, L"Post Bleach 3"}})
        if (CNDMultiDimImage* found = find(role))
            pictures.push_back({found, title});
    return true;
}

// One temporary handle is pointed at each picture in turn and removed at the end, so the report
// drawing always works on the same handle.
void CApp_Application_FRAP::AddPicturesToReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& brief,
                                                const std::vector<SReportPicture>& pictures) {
    if (pictures.empty())
        return;
    // Not tested for null here: a non-empty list can only come from a lookup that already found
    // the image manager.
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    const LONG handle = images->RegisterImage(L"CApp_Application_FRAP");
    for (const SReportPicture& picture : pictures) {
        images->SetImage(handle, picture.image);
        AddImageToReport(report, brief, handle, picture.title);
    }
    images->RemoveImage(handle);
}

// Matches the Config button to the laser-line option: its fourth argument is true when the laser
// lines are not taken from the ROIs. It can be called at any time, since it does nothing until the
// bleach page's bar has been created.
void CApp_Application_FRAP::ShowConfigButton() {
    if (!m_roiButtons || !m_roiButtons->IsCreated())
        return;
    // Starts as true, the value that counts if the parameter cannot be read.
    bool laserLinesFromRois = true;
    GetOwnSubject().GetValue(FrapId(E::eCanDoLaserLinesROI), laserLinesFromRois);
    m_roiButtons->SetButtonState(kConfigButtonId, true, 1, !laserLinesFromRois, L"Config");
}
