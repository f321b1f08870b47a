/*
 * Runs the window of a four-step wizard: it installs the validator, builds a page for each step
 * plus an image view and two computed previews, and turns button notices and stored commands into
 * work. Forms, previews and buttons meet in the window's own subject, where each value is
 * addressed by an id from the validator's list, so the validator has to exist before an id is
 * asked for. A change in the subject comes back to OnOwnSubjectChanged, which first runs a pending
 * command and then brings dialog, graph window, buttons and previews into line with the values.
 * Files, reports and image calculation are passed on to the validator or the base class.
 */
#include "Applications/bleachwizards/App_Application_FRET_SEM.h"

#include "Applications/bleachwizards/App_Dialog_FRET_SEM_ImagesProp.h"
#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormViews_FRET_SEM.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_JobObservers.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/imagetool_forms/core/App_PreView_FRET_SE.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_Report.h"
#include "controls/Button.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "platform/DialogHook.h"
#include "viewer/appviewer/App_ROI_Buttons.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "workspace/core/MessageBox.h"

#include <filesystem>

namespace {

using E = SFretSemParamIds;
using C = SWizardCommonIds;
using Step = CApp_Validator_FRET_SEM;
namespace T = AppFormTemplates;

// Setting this constant runs the registration during static initialisation, so the wizard can be
// made from its class name without a call from elsewhere. The second string handed to the maker is
// not used.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FRET_SEM", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_FRET_SEM::SAppDescription>(treeId);
    });
    return true;
}();

// Default maker. It only constructs the object; the window itself is created later, in
// CreateImagesDialog, once ids and observer are in place.
std::unique_ptr<CApp_Dialog_FRET_SEM_ImagesProp> MakeImagesDialog() {
    return std::make_unique<CApp_Dialog_FRET_SEM_ImagesProp>();
}
CApp_Application_FRET_SEM::ImagesDialogMaker g_imagesDialogMaker = &MakeImagesDialog;

// The pages' context-help keys, in the order of the validator's steps.
constexpr const wchar_t* kPageKeys[] = {L"__FRET_SetDonor", L"__FRET_Acquisition", L"__FRET_SensEmission",
                                        L"__FRET_SensEmissionCalc"};

using SBarButton = CApp_Application_BleachWizard::SBarButton;

// Rows with id 0 have no caption and only carry a key; they close the run of buttons listed before
// them.
constexpr SBarButton kSetDonorButtons[] = {{35004, L"_BUTTON_Panning", L"Panning", true},
                                           {35074, L"_BUTTON_ZoomIn", L"Zoom In"},
                                           {0, L"__FRET_SetDonorAndAcceptor_PanningZoom", nullptr},
                                           {35108, L"_BUTTON_LineAverage", L"Line Avg"},
                                           {35005, L"_BUTTON_FrameAverage", L"Frame Avg"},
                                           {35007, L"_BUTTON_IPS", L"IPS"},
                                           {0, L"__FRET_SetDonorAndAcceptor_Average", nullptr},
                                           {35001, L"_BUTTON_Single", L"Single", true},
                                           {35003, L"_BUTTON_Conti", L"Conti"},
                                           {0, L"__FRET_SetDonor_Group_Conti", nullptr}};
// The first button uses the class's own id constant because OnNotify and ShowOwnButtons must find
// it again; the remaining ids set no flag in OnNotify.
constexpr SBarButton kAcquisitionButtons[] = {{CApp_Application_FRET_SEM::kSequenceButtonId,
                                               L"_BUTTON_Acquire_FRET_Sequenz", L"FRET Sequence", true, true},
                                              {35003, L"_BUTTON_Conti", L"Conti"},
                                              {0, L"__FRET_Acquis_Group_Conti", nullptr},
                                              {35033, L"_BUTTON_Zoom", L"Zoom", true},
                                              {35074, L"_BUTTON_ZoomIn", L"Zoom In"},
                                              {35108, L"_BUTTON_LineAverage", L"Line Avg"},
                                              {35057, L"_BUTTON_BiDir", L"BiDir"},
                                              {35120, L"_BUTTON_MicControl", L"Mic Control"},
                                              {35004, L"_BUTTON_Panning", L"Panning", true}};
// The caption given here is only the idle one: ShowOwnButtons changes it to "Stop" while the
// series runs.
constexpr SBarButton kSeriesButtons[] = {
    {CApp_Application_FRET_SEM::kSeriesButtonId, L"_BUTTON_Run", L"FRET Series", true, true},
    {35053, L"_BUTTON_TPeriod", L"T Period"}};

// The calibration file's dialog: the filter and extension the file is known by.
bool ChooseCalibrationFile(bool open, std::wstring& path) {
    platform::FileDialogOptions options;
    options.open = open;
    options.title = open ? L"Open" : L"Save As";
    options.filter = L"FRET Calibration (*.tqn) | *.tqn||";
    options.defaultExtension = L"TQN";
    // Only saving can replace a file, so the overwrite question belongs to the save dialog alone.
    options.overwritePrompt = !open;
    options.pathMustExist = true;
    // Cancel and an empty name both answer false, so callers may use the path only after true.
    return platform::DoFileDialog(options, path) == IDOK && !path.empty();
}

} // namespace

CApp_Application* CApp_Application_FRET_SEM::SAppDescription::CreateApplication() const {
    // Nothing here keeps the new window, so whoever asked for it takes it over.
    return new CApp_Application_FRET_SEM(*this);
}

CApp_Application_FRET_SEM::ImagesDialogMaker
CApp_Application_FRET_SEM::SetImagesDialogMaker(ImagesDialogMaker maker) {
    const ImagesDialogMaker previous = g_imagesDialogMaker;
    // Null puts the default maker back, which keeps the pointer callable at all times. To open a
    // wizard without the dialog, pass a maker that itself returns null.
    g_imagesDialogMaker = maker ? maker : &MakeImagesDialog;
    return previous;
}

CApp_Application_FRET_SEM::CApp_Application_FRET_SEM(const SApplicationDescription& description)
    : CApp_Application_BleachWizard(description) {}

CApp_Application_FRET_SEM::~CApp_Application_FRET_SEM() {
    // The release has to start in this destructor: once the base destructor runs, the members of
    // this class are gone and its ReleaseWizard override is no longer reached.
    ReleaseOnce();
}

void CApp_Application_FRET_SEM::ReleaseWizard() {
    // All three observers are taken out of the change manager before the first one is destroyed,
    // so it keeps no pointer to a dead object. Some may be null when the window was not fully set
    // up. The list names its element type because the three pointers have different classes.
    for (CLObserver* observer :
         std::initializer_list<CLObserver*>{m_roiDecorator.get(), m_jobObserver.get(), m_imagesDialog.get()})
        if (observer)
            GetOwnChangeManager().RemoveObserver(observer);
    m_roiDecorator.reset();
    m_jobObserver.reset();
    // The window is closed while its object is still whole; only then is the object deleted.
    if (m_imagesDialog)
        m_imagesDialog->DestroyWindow();
    m_imagesDialog.reset();
    DestroyGraphWindow();
    // The change manager holds a plain pointer, so it must let go of the validator before the
    // validator is freed. From here on a null m_validator tells OnNotify and OnOwnSubjectChanged
    // to do nothing of their own.
    GetOwnChangeManager().SetValidator(nullptr);
    m_validator.reset();
}

bool CApp_Application_FRET_SEM::InstallValidator(SWizardCommonIds& ids) {
    // The member owns the validator and the change manager only borrows it. If the manager refuses
    // it, the object stays in the member until ReleaseWizard or destruction.
    m_validator = std::make_unique<CApp_Validator_FRET_SEM>();
    if (!GetOwnChangeManager().SetValidator(m_validator.get()))
        return false;
    // A set-up the scanner cannot take yet still opens the wizard; its first step tells why.
    m_validator->Initialise();
    ids = m_validator->GetCommonIds();
    return true;
}

bool CApp_Application_FRET_SEM::OnApplicationHook() {
    // The validator is checked before anything else because SemId dereferences it without a test.
    if (!CApp_Application_BleachWizard::OnApplicationHook() || !m_validator)
        return false;
    m_roiDecorator = MakeWizardRoiDecorator(GetCommonIds(), GetOwnChangeManager());
    m_jobObserver = std::make_unique<CApp_JopFinishedObserver>();
    m_jobObserver->SetId(SemId(E::eIsJobRunning));
    GetOwnChangeManager().AddObserver(m_jobObserver.get());
    CreateImagesDialog();
    // Update comes last, so that the job observer and the dialog are already registered when it
    // runs.
    GetOwnChangeManager().Update();
    return true;
}

// Has two ways to end without a dialog: the maker returns null, or the window cannot be created.
// Both leave m_imagesDialog null and switch the "dialog on" value off, so the subject does not
// claim a dialog that is not there.
void CApp_Application_FRET_SEM::CreateImagesDialog() {
    m_imagesDialog = g_imagesDialogMaker();
    if (m_imagesDialog) {
        // The three threshold ids lie one after another in the validator's list, so they are
        // reached by adding 0, 1 and 2 to the first index.
        const uint32_t thresholds[3] = {SemId(E::eThreshold_A), SemId(E::eThreshold_A + 1),
                                        SemId(E::eThreshold_A + 2)};
        m_imagesDialog->ConnectParameters(SemId(E::eFRETImageDialogOn), thresholds, SemId(E::eFactorEmission),
                                          SemId(E::eFactorEfficency), SemId(E::eFilterBeforCalc),
                                          SemId(E::eDoCommand));
        GetOwnChangeManager().AddObserver(m_imagesDialog.get());
        if (!m_imagesDialog->Create()) {
            // The dialog was registered before its window was tried, so a failure must take it out
            // of the manager before it is deleted.
            GetOwnChangeManager().RemoveObserver(m_imagesDialog.get());
            m_imagesDialog.reset();
        }
    }
    // The wizard works on without the dialog.
    if (!m_imagesDialog)
        GetOwnSubject().SetValue(SemId(E::eFRETImageDialogOn), false);
}

bool CApp_Application_FRET_SEM::CreatePages() {
    if (!m_validator)
        return false;
    // The order must match kPageKeys, since key and id are paired by position: the third key goes
    // with eCalibrate, for instance.
    const uint32_t pageIds[] = {
        m_validator->GetPageId(Step::eSetDonor), m_validator->GetPageId(Step::eAcquisition),
        m_validator->GetPageId(Step::eCalibrate), m_validator->GetPageId(Step::eCalc)};
    // The page builders below look up their description by page id, so the pages are described
    // first.
    DescribePages(kPageKeys, pageIds);
    CreateSetDonorPage();
    CreateAcquisitionPage();
    CreateCalibrationPage();
    CreateCalculationPage();
    CreateViews();
    // Without a manager the notice is left out and the pages are still built in full.
    if (CApp_ApplicationManager* manager = GetManager())
        manager->PostFrameNotice(kSettingsPanelId, kSettingsPanelClose);
    // Needs both button bars, so it follows the builders; it gives the two own buttons the state
    // that fits the current values.
    ShowOwnButtons();
    return true;
}

void CApp_Application_FRET_SEM::CreateSetDonorPage() {
    const uint32_t pageId = m_validator->GetPageId(Step::eSetDonor);
    CApp_PageWnd* page = AddPage(pageId);
    // This button works through the command value, so a press ends in ExecuteCommand and does not
    // pass through the flags of OnNotify.
    AddCommandButton(*page, T::kTriggerSave, SemId(E::eDoCommand), eFRET_SEM_OfflineEvaluation,
                     L"__FRET_OfflineMode", L"Offline Quant.");
    // The form gets its ids before it is placed on the page. The member is a QPointer, which
    // becomes null when the form is destroyed, so users of GetConfigForm must be ready for null.
    // The other three pages follow the same pattern.
    auto* config = new CApp_FormView_FRET_SEM_Config(&GetHelpTipMap());
    config->ConnectParameters(SemId(E::eCurDyeScanMode), SemId(E::eEnableConfigDialog), SemId(E::eDoCommand));
    m_config = PlaceForm(*page, config);
    AddWindowHint(config, GetDescriptions()[pageId], L"__FRET_SE_Button_DonorAcceptorLoadDlg");
    CreateButtonBar(*page, kSetDonorButtons);
}

void CApp_Application_FRET_SEM::CreateAcquisitionPage() {
    const uint32_t pageId = m_validator->GetPageId(Step::eAcquisition);
    CApp_PageWnd* page = AddPage(pageId);
    auto* acquisition = new CApp_FormView_FRET_SEM_Acquisition(&GetHelpTipMap());
    acquisition->ConnectParameters(SemId(E::eSpecimenType), SemId(E::eAcquireFRET));
    m_acquisition = PlaceForm(*page, acquisition);
    AddWindowHint(acquisition, GetDescriptions()[pageId], L"__FRET_SE_Buttons_Specimen");
    // The bar is remembered because ShowOwnButtons later changes the caption and state of its
    // sequence button.
    m_acquisitionBar = CreateButtonBar(*page, kAcquisitionButtons);
    AddCommandButton(*page, T::kTriggerSave, SemId(E::eDoCommand), eFRET_SEM_ApplyZoom,
                     L"__FRET_SE_ApplyZoom", L"Apply Zoom");
}

void CApp_Application_FRET_SEM::CreateCalibrationPage() {
    const uint32_t pageId = m_validator->GetPageId(Step::eCalibrate);
    CApp_PageWnd* page = AddPage(pageId);
    // The empty span asks for a bar without any buttons; the region buttons are added separately.
    CreateButtonBar(*page, std::span<const SBarButton>());
    AddRoiButtons(*page, new CApp_ROI_Buttons(true, &GetHelpTipMap()));
    auto* calibration = new CApp_FormView_FRET_SEM_Calib(&GetHelpTipMap());
    calibration->ConnectParameters(SemId(E::eCalibScanMode), SemId(E::eDoCommand),
                                   SemId(E::eQuantificationDescription));
    m_calibration = PlaceForm(*page, calibration);
    AddWindowHint(calibration, GetDescriptions()[pageId], L"__FRET_SensEmissionFactors");
}

void CApp_Application_FRET_SEM::CreateCalculationPage() {
    const uint32_t pageId = m_validator->GetPageId(Step::eCalc);
    CApp_PageWnd* page = AddPage(pageId);
    m_seriesBar = CreateButtonBar(*page, kSeriesButtons);
    AddRoiButtons(*page, new CApp_ROI_Buttons(true, &GetHelpTipMap()));
    auto* calculation = new CApp_FormView_FRET_SEM_Calc(&GetHelpTipMap());
    // The ten ids all have the same integer type, so they are passed by name in a struct, where
    // two of them cannot be swapped unnoticed as in a long argument list.
    CApp_FormView_FRET_SEM_Calc::SWizardIds ids;
    // This is the same value the series button writes in OnNotify, so form and button show one
    // shared state.
    ids.scanAndCalc = SemId(E::eScanAndCalc);
    ids.graphsAndStatistic = SemId(E::eGraphsAndStatistic);
    ids.factorA = SemId(E::eFactorA);
    ids.factorB = SemId(E::eFactorA + 1);
    ids.factorC = SemId(E::eFactorA + 2);
    ids.manualCorrection = SemId(E::eManualCorrection);
    ids.doCommand = SemId(E::eDoCommand);
    ids.isOfflineMode = SemId(E::eIsOfflineMode);
    ids.imageDialogOn = SemId(E::eFRETImageDialogOn);
    ids.showChartView = SemId(E::eShowChartView);
    calculation->ConnectParameters(ids);
    m_calculation = PlaceForm(*page, calculation);
    AddWindowHint(calculation, GetDescriptions()[pageId], L"__FRET_SensCalib");
}

void CApp_Application_FRET_SEM::CreateViews() {
    // Every page shows the views beside it.
    for (const Step::EStep step : {Step::eSetDonor, Step::eAcquisition, Step::eCalibrate, Step::eCalc})
        GetDescriptions()[m_validator->GetPageId(step)].preview = true;
    // The plain image view gets an empty colour table attachment, unlike the two previews below.
    // The decorator is only lent to it: this window goes on owning it and destroys it in
    // ReleaseWizard.
    AddPreview(SemId(E::eViewerImageDescription), kViewTitle, CNDLUTAttachment(), false,
               m_roiDecorator.get());
    // The first pass makes the FRET preview and the second the efficiency preview. Both read the
    // same image, factors, thresholds, backgrounds and filter switch; they differ in status id,
    // output factor and title.
    for (const bool efficiency : {false, true}) {
        auto preview = std::make_unique<CApp_PreView_FRET_SE>(efficiency);
        CNDLUTAttachment luts;
        // ComputeImage attaches the same table, so a preview and the image computed from it are
        // coloured alike.
        luts.Add(CNDLUTDescription::FromID(CNDILToolCPFRETCalc::kResultLUT));
        preview->SetPreviewLUTs(luts);
        CApp_PreView_FRET_SE::SConnectIds ids;
        ids.imageDescription = SemId(E::eViewerImageDescription);
        ids.dataStatus = SemId(efficiency ? E::ePreViewDataStatusFRETEff : E::ePreViewDataStatusFRET);
        // Each group of three must stay consecutive in the validator's ids: for i = 2 the factor
        // comes from eFactorA + 2, the same entry the calculation page uses as factor C.
        for (size_t i = 0; i < 3; ++i) {
            ids.factors[i] = SemId(E::eFactorA + i);
            ids.thresholds[i] = SemId(E::eThreshold_A + i);
            ids.backgrounds[i] = SemId(E::eBackground_A + i);
        }
        ids.filterBeforeCalculation = SemId(E::eFilterBeforCalc);
        ids.outputFactor = SemId(efficiency ? E::eFactorEfficency : E::eFactorEmission);
        preview->ConnectParams(ids);
        // Ownership moves to the window here, so the preview must be fully connected before. The
        // title also serves as the key by which OnOwnSubjectChanged shows or hides it.
        AddPreviewView(std::move(preview), efficiency ? kEfficiencyTitle : kFretTitle);
    }
}

void CApp_Application_FRET_SEM::OnOwnSubjectChanged() {
    CApp_Application_BleachWizard::OnOwnSubjectChanged();
    // Changes can arrive when there is no validator, for example after ReleaseWizard, and every id
    // below would then be read through a null pointer.
    if (!m_validator)
        return;
    // The command is taken out of the subject before it runs, so a change notice raised by the
    // command itself does not start it a second time.
    const auto command = TakeCommand<EFRET_SEM_Command>(SemId(E::eDoCommand));
    if (command > eFRET_SEM_None) {
        ExecuteCommand(command);
        // Commands may write values into the subject; the update lets validator and observers take
        // them in before the displays below are set.
        GetOwnChangeManager().Update();
    }
    if (m_imagesDialog && m_imagesDialog->IsWindowCreated())
        m_imagesDialog->setVisible(Value<bool>(E::eFRETImageDialogOn));
    // The graph's description is put together anew on each change and passed along with the id of
    // its switch, so no copy has to be kept up to date here.
    SGraphWindow graph{kGraphTitle, SIZE{600, 300}, false, {}};
    graph.ids.QuantificationDescription = SemId(E::eQuantificationDescription);
    graph.ids.ScaleParam = SemId(E::eScaleParam);
    graph.ids.LUTOptions = SemId(E::eGraphLUTOptionID);
    FollowGraphSwitch(SemId(E::eShowChartView), graph);
    ShowOwnButtons();
    if (CApp_PreViewManager* previews = GetPreviewManager()) {
        // The fallback is true, so both previews stay visible as long as the subject holds no
        // value for the switch.
        const bool shown = Value<bool>(E::eShowFRETViewer, true);
        previews->ShowEntries(kFretTitle, shown);
        previews->ShowEntries(kEfficiencyTitle, shown);
    }
}

void CApp_Application_FRET_SEM::ExecuteCommand(EFRET_SEM_Command command) {
    switch (command) {
    case eFRET_SEM_LoadConfiguration:
        LoadConfiguration<CApp_Dialog_FRET_SEM_Load>(*m_validator);
        break;
    case eFRET_SEM_ClearROIs:
        m_validator->ClearROIs();
        break;
    case eFRET_SEM_OfflineEvaluation:
        // Offline work starts at the calibration step, past the dye and acquisition pages.
        EvaluateOffline(SemId(E::eIsOfflineMode), m_validator->GetStepNumber(Step::eCalibrate));
        break;
    // Both commands share one path; the flag is true only for the efficiency command.
    case eFRET_SEM_ComputeFRETImage:
    case eFRET_SEM_ComputeEfficiencyImage:
        ComputeImage(command == eFRET_SEM_ComputeEfficiencyImage);
        break;
    case eFRET_SEM_ApplyZoom:
        // Only raises the request; this class neither carries out the zoom nor clears the value.
        GetOwnSubject().SetValue(SemId(E::eApplyZoom), true);
        break;
    case eFRET_SEM_LoadCalibration:
        LoadCalibrationFile();
        break;
    case eFRET_SEM_SaveCalibration:
        SaveCalibrationFile();
        break;
    case eFRET_SEM_SaveConfiguration:
        // The struct supplies the texts, the proposed name, the folder and the extension for the
        // dialog, while the lambda does the writing through the validator.
        SaveConfigurationAs({L"Save FRET Sensitized Emission Config", L"MyFRETxxx",
                             L"This FRET_SENS_EM Configuration already exists (The name is not case "
                             L"sensitive).\n\nDo you want to overwrite ?",
                             CUserEnvironment::GetInstance().GetFRETSensEmConfigurationFolder(),
                             CAppEnvironment::GetInstance().GetFRETExtension()},
                            [this](const CString& path) { return m_validator->SaveConfiguration(path); });
        break;
    case eFRET_SEM_Report:
        BuildReport();
        break;
    default:
        // 4 and other values mean nothing.
        break;
    }
}

void CApp_Application_FRET_SEM::BuildReport() {
    // RunReport gets the steps as callbacks: a check for data, the content, and the work on the
    // finished path.
    RunReport({[this] { return BleachWizardSteps::HasReportDataOrSay(m_validator->HasReportData()); },
               [this](CApp_Report& report, KetraVessamo::CXML_DOMNode& brief) {
                   // When the validator's part fails, the chart is not tried and false goes back
                   // to RunReport. The chart's own outcome does not affect the answer.
                   if (!m_validator->WriteReport(report, brief))
                       return false;
                   AddChartToReport(report, brief);
                   return true;
               },
               true,
               [this](const CString& path) {
                   // The calibration beside the report, under its name.
                   const std::filesystem::path calibration =
                       std::filesystem::path(path.Str()).replace_extension(L".tqn");
                   // Only the last extension is replaced, so a report "cell.2.abc" puts its
                   // calibration into "cell.2.tqn" in the same folder.
                   m_validator->SaveCalibration(CString(calibration.wstring().c_str()));
               }});
}

void CApp_Application_FRET_SEM::LoadCalibrationFile() {
    std::wstring path;
    if (ChooseCalibrationFile(true, path))
        m_validator->LoadCalibration(CString(path.c_str()));
}

void CApp_Application_FRET_SEM::SaveCalibrationFile() {
    std::wstring path;
    if (ChooseCalibrationFile(false, path))
        m_validator->SaveCalibration(CString(path.c_str()));
}

void CApp_Application_FRET_SEM::ComputeImage(bool efficiency) {
    SImageDescription shown;
    // The view's description holds a reference, not pixels; the image manager resolves it to the
    // image. A missing manager, an unknown reference and an image without description all end in
    // the same message.
    GetOwnSubject().GetValue(SemId(E::eViewerImageDescription), shown);
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    CNDMultiDimImage* source = images ? images->GetImage(shown.firstReference) : nullptr;
    if (!source || !source->GetDescription()) {
        ShowMessageBox(L"No valid image selected", nullptr, 0x840);
        return;
    }
    OwnedImage result = m_validator->ComputeFRETImage(*source, efficiency);
    // This pointer looks into the object owned by result, so it is valid only until result is
    // moved at the end.
    CNDMultiDimImage* image = result ? result->AsMultiDimImage() : nullptr;
    // With no computed image or no viewer to receive it, the method ends without a message and the
    // result is freed with its owner.
    if (!image || !image->GetDescription() || !m_scanner || !m_scanner->HasImageViewer())
        return;
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromID(CNDILToolCPFRETCalc::kResultLUT));
    // The colour table has to be attached before the image is handed to the viewer, after which
    // this method no longer owns it.
    image->GetDescription()->SetLUTAttachment(std::move(luts));
    m_scanner->AddImageToActiveViewer(std::move(result), efficiency ? L"FRET_Efficiency" : L"FRET_Image");
}

LRESULT CApp_Application_FRET_SEM::OnNotify(UINT controlId, UINT code) {
    if (!m_validator)
        return 0;
    // Zero means "not an own button", which requires that neither of the two flags has index 0 in
    // the validator's ids.
    size_t flag = 0;
    if (controlId == kSeriesButtonId)
        flag = E::eScanAndCalc;
    else if (controlId == kSequenceButtonId)
        flag = E::eAcquireFRET;
    // A press of button 1012 sets eScanAndCalc to true and its release sets it to false; button
    // 1015 does the same with eAcquireFRET. Other codes leave both as they are.
    if (flag != 0 && code == CLButton::CLBN_PRESSED)
        GetOwnSubject().SetValue(SemId(flag), true);
    else if (flag != 0 && code == CLButton::CLBN_RELEASED)
        GetOwnSubject().SetValue(SemId(flag), false);
    // Recorded for every control, including those without a flag.
    m_lastButton = controlId;
    GetOwnChangeManager().Update();
    return 0;
}

bool CApp_Application_FRET_SEM::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            // For WM_NOTIFY the LPARAM points to an NMHDR with the sender's id and code. Every
            // such message counts as handled, even with a null header, so the base class does not
            // see it.
            if (const NMHDR* header = ParamPointer<const NMHDR>(message.LParam()))
                message.SetResult(OnNotify(header->idFrom, header->code));
            return true;
        }
    }
    return CApp_Application_BleachWizard::event(event);
}

void CApp_Application_FRET_SEM::ShowOwnButtons() {
    const bool offline = Value<bool>(E::eIsOfflineMode);
    // The bars are null until their pages are built and again once the widgets are destroyed, and
    // this method can be called at such times.
    if (m_seriesBar && m_seriesBar->IsCreated()) {
        const bool running = Value<bool>(E::eScanAndCalc);
        // A running series gives state 2 and "Stop", an idle one state 1 and "FRET Series". The
        // sequence button follows the same scheme, and offline mode passes false as second
        // argument for both.
        m_seriesBar->SetButtonState(kSeriesButtonId, !offline, running ? 2 : 1, true,
                                    running ? L"Stop" : L"FRET Series");
    }
    if (m_acquisitionBar && m_acquisitionBar->IsCreated()) {
        const bool acquiring = Value<bool>(E::eAcquireFRET);
        m_acquisitionBar->SetButtonState(kSequenceButtonId, !offline, acquiring ? 2 : 1, true,
                                         acquiring ? L"Acquiring..." : L"FRET Sequence");
    }
}
