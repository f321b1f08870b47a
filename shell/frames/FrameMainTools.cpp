// The main frame's Tools, macro, service and test commands: the dialogs of the Tools menu run by their
// ids through the dialog hook, each only once its dialog's maker is registered.

#include "shell/frames/FrameMain.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/GloProgress.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/HardwareManipulation.h"
#include "foundation/LPublisher.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/Import4PiImage.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanProperties.h"
#include "shell/core/MyAppClass.h"
#include "shell/core/SettingsRecord.h"
#include "shell/frames/MacroCommands.h"
#include "store/base/VeskException.h"
#include "store/client/VessamoClient.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/HWTreeWindowFace.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>
#include <system_error>

namespace {

constexpr UINT kInformationStyle = 0x40;
constexpr UINT kErrorStyle = SMessageBoxStyle::kErrorBox;
constexpr const wchar_t* kImportCaption = L"Import";
constexpr UINT kImportStyle = 0x821;
constexpr UINT kNoViewerStyle = 0x841;
constexpr QPoint kObjectiveDialogPlace{50, 170};
constexpr DWORD kHelpTestContext = 0x99999999;
// An update ratio of 0 or less from the Settings sheet.
constexpr LONG kDefaultUpdateRatio = 10;

// The dialogs of the Tools menu and the template entries by their template ids.
constexpr UINT kObjectiveDialogId = 394, kMicroscopeDialogId = 782, kMicroscopeErrorItem = 1290,
               kStainsDialogId = 164, kTemplateDialogId = 523, kTemplateListItem = 1165,
               kRepairDiskDialogId = 861;

// A command whose dialog or window this program does not make yet says so.
void ShowNotAvailable(const QString& entry) {
    ShowMessageBox((QStringLiteral("\"%1\" is not available yet.").arg(entry)).toStdWString(), nullptr,
                   kInformationStyle);
}

// False, after telling the operator, while no maker makes the dialog.
bool HasDialog(UINT id, const QString& entry) {
    // The registration is asked at each call and not remembered, so an entry starts to work as
    // soon as its maker is registered, without rebuilding the menu.
    if (CDialogMakers::IsRegistered(id))
        return true;
    ShowNotAvailable(entry);
    return false;
}

} // namespace

// The text after a tab is what the menu shows in its shortcut column. For Legend Info the key
// itself is set on the returned action, so a change of that key has to be made in both places.
void CFrameMain::CreateToolsMenu() {
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    QAction* legendInfo = AddCommand(*tools, "Legend Info... \tCtrl+L", kCommandLegendInfo);
    legendInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    AddCommand(*tools, "Objective... \tCtrl+J", kCommandObjective);
    AddCommand(*tools, "&Microscope... \tCtrl+M", kCommandMicroscope);
    AddCommand(*tools, "S&tains... \tCtrl+T", kCommandStains);
    AddCommand(*tools, "Settings...", kCommandSettings);
    AddCommand(*tools, "Customize...", kCommandCustomize);
    tools->addSeparator();
    AppendServiceMenu(*tools);
}

// Fills the submenu at the end of Tools. An entry here only carries an id; what it does is decided
// in OnToolCommand, so a new entry also needs a case there.
void CFrameMain::AppendServiceMenu(QMenu& tools) {
    QMenu* service = tools.addMenu(QStringLiteral("&Service"));
    AddCommand(*service, "Show &Hardware Tree Window\tCtrl+H", kCommandShowHardwareTree);
    AddCommand(*service, "Exit Quorvel Without Saving HW-Tree", kCommandExitWithoutSaving);
    AddCommand(*service, "Find XY Offset (in Image)", kCommandFindXYOffset);
    AddCommand(*service, "Determine Z Resolution (in Image)", kCommandDetermineZResolution);
}

// Switches the service application at leafPath on or off. A path without a node, or a node without
// a description, changes nothing. The current application is compared by tree id: choosing "Find
// XY Offset" while that one is current resets the applications, otherwise it is selected. It uses
// m_applicationManager unchecked, so callers test it first, as OnToolCommand does.
void CFrameMain::ToggleServiceApplication(const CString& leafPath) {
    const CApp_Application_Tree::SNode* leaf = m_applicationManager->GetTree().FindNode(leafPath);
    if (leaf == nullptr || leaf->data.description == nullptr)
        return;
    const CApp_Application* current = m_applicationManager->GetCurrentApplication();
    if (current != nullptr && current->GetTreeId() == leaf->data.treeId)
        m_applicationManager->ResetApplications();
    else
        m_applicationManager->SelectApplication(leaf->data.description);
}

// Adds an entry together with an updater that lets m_macros set the entry's state. The updater
// holds the frame and the id, not the CMacroCommands object, and looks m_macros up at each run;
// while it is null the entry stays as it is.
void CFrameMain::AddMacroCommand(QWidget& bar, const char* text, UINT id) {
    AddCommand(bar, text, id, [this, id](QAction& entry) {
        if (m_macros)
            m_macros->Update(id, entry);
    });
}

void CFrameMain::CreateMacroMenu() {
    // Made before the entries, as their updaters and OnToolCommand both work through m_macros. The
    // callback lets the macro commands show or hide the tool bar without knowing the frame.
    m_macros = std::make_unique<CMacroCommands>([this](int show) { ShowMacroToolBar(show); });
    QMenu* macro = menuBar()->addMenu(QStringLiteral("Macro"));
    AddMacroCommand(*macro, "Run Macros \tAlt+F9", CMacroCommands::kRunMacros);
    AddMacroCommand(*macro, "&Record a New Macro...", CMacroCommands::kRecordMacro);
    AddMacroCommand(*macro, "&Pause Recording", CMacroCommands::kPauseRecording);
    AddMacroCommand(*macro, "&Stop Recording", CMacroCommands::kStopRecording);
    macro->addSeparator();
    AddMacroCommand(*macro, "&Visual Basic Editor\tAlt+F11", CMacroCommands::kMacroEditor);
}

// Needs m_macroToolBar to exist already. The bar's Stop shares its id with the menu's "Stop
// Recording", while its Pause has an id of its own, kPause, apart from the menu's kPauseRecording.
// The states are updated at the end, so that the new buttons do not wait for the next command.
void CFrameMain::FillMacroToolBar() {
    AddMacroCommand(*m_macroToolBar, "Stop", CMacroCommands::kStopRecording);
    AddMacroCommand(*m_macroToolBar, "Pause", CMacroCommands::kPause);
    AddMacroCommand(*m_macroToolBar, "Resume", CMacroCommands::kResume);
    UpdateCommandStates();
}

// True means that the id belongs here, not that something happened: without a scanner, an
// application manager or a registered dialog the command still counts as handled. False comes back
// for ids that neither m_macros nor the switch knows, so that the caller can look elsewhere.
bool CFrameMain::OnToolCommand(UINT id) {
    // The macro commands get the id first. Before CreateMacroMenu has run, their ids fall through
    // to the switch like any other.
    if (m_macros && m_macros->OnCommand(id)) {
        UpdateCommandStates();
        return true;
    }
    switch (id) {
    case kCommandObjective:
        OnObjectiveDialog();
        return true;
    case kCommandMicroscope:
        OnMicroscopeConfiguration();
        return true;
    case kCommandStains:
        OnStains();
        return true;
    case kCommandSettings:
        OnSettings();
        return true;
    // Both entries share one dialog and differ in the file command that follows it:
    // kCommandNewFromTemplate ends in kCommandNew, kCommandOpenFromTemplate in kCommandOpen.
    case kCommandNewFromTemplate:
    case kCommandOpenFromTemplate:
        OnFromTemplate(id == kCommandNewFromTemplate ? kCommandNew : kCommandOpen);
        return true;
    case kCommandShowHardwareTree:
        OnShowHardwareTree();
        return true;
    case kCommandExitWithoutSaving:
        // The flag has to be set before OnClose, so that the closing already finds it.
        if (CMyAppClass* app = CMyAppClass::GetApp())
            app->SetExitWithoutSaving(true);
        OnClose();
        return true;
    case kCommandFindXYOffset:
        if (m_applicationManager)
            ToggleServiceApplication(m_applicationManager->GetTree().GetFindXYOffsetPath());
        return true;
    case kCommandDetermineZResolution:
        if (m_applicationManager)
            ToggleServiceApplication(m_applicationManager->GetTree().GetZResolutionPath());
        return true;
    case kCommandTutorials:
        OnTutorials();
        return true;
    case kCommandRepairDisk:
        // The dialog starts from an empty record, and neither its result nor its values are used
        // afterwards.
        if (HasDialog(kRepairDiskDialogId, QStringLiteral("Create Repairdisk"))) {
            platform::DialogRecord record;
            platform::DoModalDialog(kRepairDiskDialogId, record);
        }
        return true;
    case kCommandNoViewerTest:
        ShowMessageBox(L"No viewer open. Please press single or continuous scan button.", nullptr,
                       kNoViewerStyle);
        return true;
    case kCommandHelpTest:
        platform::ShowHelpContext(kHelpTestContext);
        return true;
    case kCommandResetOverviewTest:
        ResetExperimentOverview();
        return true;
    case kCommandRoiScanTest:
        if (CModelScanner* scanner = command_models::FindScanner())
            scanner->EnableRoiScan(!scanner->IsRoiScanEnabled());
        return true;
    case kCommandProgressTest:
        RunProgressTest();
        return true;
    case kCommandCollectionJobTest:
        // The job is created only when there is a logic to hand it to.
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdJob(L"JOB_COLLECTION", L"theCollJob"));
        return true;
    case kCommandScannerTest:
        // The scanner model's test operation does nothing.
        return true;
    case kCommandScanPropertiesTest:
    case kCommandScanStateTest:
        // The engine announces its scan properties, respectively its scan state, again.
        if (command_models::FindScanner() != nullptr) {
            // The engine is asked for only after a scanner model was found. Without scan
            // properties the first of the two commands announces nothing.
            CScanND& engine = *CScanND::GetInstance();
            if (id == kCommandScanStateTest)
                engine.PublishScanState();
            else if (CScanProperties* properties = engine.GetScanProperties())
                properties->PublishUpdate();
        }
        return true;
    case kCommandImport4Pi:
        OnImport4Pi();
        return true;
    case kCommandUpdateFromRepository:
        OnUpdateFromRepository();
        return true;
    case kCommandAnalyseHardwareTest:
        OnAnalyseHardwareTree();
        return true;
    default:
        return false;
    }
}

// Plays a whole progress run without any work behind it: a start message at 0, one message for
// each step from 1 to kProgressTestCount, then an end message at the full count. A count of 5
// would give seven messages. The first message alone has the first flag set and the last alone the
// second; the steps between have neither.
void CFrameMain::RunProgressTest() {
    ShowProgressView(0);
    CLPublisher::PublishNew(new TM_GLO_Progress(kProgressTestStart, 0, kProgressTestCount, 0, true, false));
    for (int percent = 1; percent <= kProgressTestCount; ++percent) {
        CString text;
        text.Format(L"Percent: %i", percent);
        CLPublisher::PublishNew(new TM_GLO_Progress(text, 0, kProgressTestCount, percent, false, false));
    }
    CLPublisher::PublishNew(
        new TM_GLO_Progress(kProgressTestEnd, 0, kProgressTestCount, kProgressTestCount, false, true));
}

// Loads a file and adds it to the experiment of the active viewer. The target is looked up before
// the file dialog opens, so that nobody picks a file that has no place to go. No application, no
// active viewer, a viewer of another kind and a document that is no experiment all end in the same
// message.
void CFrameMain::OnImport4Pi() {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    auto* viewer = dynamic_cast<CModelImageViewer*>(
        application != nullptr ? application->GetActiveImageViewer() : nullptr);
    auto* experiment = viewer != nullptr ? dynamic_cast<CMirellExperiment*>(viewer->GetDocument()) : nullptr;
    if (experiment == nullptr) {
        ShowMessageBox(L"Please open a viewer", kImportCaption, kImportStyle);
        return;
    }
    platform::FileDialogOptions options{
        .open = true, .title = L"Open", .filter = L"4 PI-File (*.oni) | *.oni|All Files (*.*)|*.*|||"};
    options.owner = platform::HandleOf(this);
    std::wstring path;
    if (platform::DoFileDialog(options, path) != IDOK)
        return;
    // A null result is the sign of a failed import; nothing has been added to the experiment by
    // then.
    std::unique_ptr<CNDMultiDimImage> image = Import4PiImage(CString(path));
    if (!image) {
        ShowMessageBox(L"Can't import !", kImportCaption, kImportStyle);
        return;
    }
    // The name is made unique within the viewer before the image is added, because SelectImage
    // finds the image by it. It is kept in a local, as the image pointer is given away in between.
    const CString name = viewer->GetUniqueImageName(L"Import4pi");
    image->SetNameAndComment(name, CString());
    // The experiment's collection holds the image from here, also when its window model refuses it.
    if (!experiment->AddImage(image.release(), 0)) {
        ShowMessageBox(L"Can't import !", kImportCaption, kImportStyle);
        return;
    }
    viewer->SelectImage(name);
}

// Replaces the hardware tree by the repository's, and only while the hardware is not initialized.
// The order matters: the present tree is saved as a backup first, and if that throws, the update
// is not reached. The tree window is rebuilt last, from the updated tree.
void CFrameMain::OnUpdateFromRepository() {
    CModelHardware& hardware = command_models::HardwareModel();
    if (hardware.IsInitialized()) {
        ShowMessageBox(L"Hardware is Initialized! Start Quorvel with /n to use this command.", nullptr,
                       kInformationStyle);
        return;
    }
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    // Both file names below are appended to this folder directly, so the path must end with a
    // separator.
    const CString folder = environment.GetCalibrationDataPath();
    CString backup;
    // The build number is padded to four digits: build 57 ends in ".0057". The name holds no date,
    // so each build has one backup name per tree extension.
    backup.Format(L"%sHWTMBackupMachine%s.%04d", folder.GetString(),
                  environment.GetHardwareTreeExtension().GetString(), int(GetBuildNumber()));
    try {
        // Lives inside the try block, so it is gone before the handler shows its message box.
        const platform::WaitCursor wait;
        GetDeviceTreeContainer()->SaveToFile(backup);
        hardware.UpdateHardwareTreeFromFile(folder + environment.GetRepositoryTreeFileName());
        // Without an open tree window the cast gives null and there is nothing to rebuild.
        if (auto* tree = dynamic_cast<CHWTreeWindowFace*>(m_hardwareTree.data()))
            tree->RebuildTree(true);
    } catch (...) {
        // Any exception ends the session. The tree in memory may be half updated by now, so the
        // flag against saving is set before OnClose; otherwise the closing could write that state
        // over the stored tree.
        ShowMessageBox(L"Error on execution! HW-Tree is not changed and Quorvel will closed", nullptr,
                       kErrorStyle);
        if (CMyAppClass* app = CMyAppClass::GetApp())
            app->SetExitWithoutSaving(true);
        OnClose();
    }
}

// Unlike a failed update from the repository, a failed analysis is only reported, and the program
// goes on.
void CFrameMain::OnAnalyseHardwareTree() {
    try {
        const platform::WaitCursor wait;
        AnalyseHardwareTree();
    } catch (...) {
        ShowMessageBox(L"Error on execution!", nullptr, kErrorStyle);
    }
}

namespace {

// Dialog records hold text, so flags travel as "1" and "0" and come back through RecordFlag.
std::wstring FlagText(bool on) {
    return on ? L"1" : L"0";
}

// Nine significant digits bring a float back unchanged: 0.1f is written as 0.100000001 and read as
// the same float. Whole numbers of more than nine digits would be rounded.
std::wstring NumberText(double value) {
    return QString::number(value, 'g', 9).toStdWString();
}

// The record's number; the fallback when it is missing or no number.
double RecordNumber(const platform::DialogRecord& record, UINT item, double fallback) {
    const auto found = record.find(item);
    bool ok = false;
    const double value = found != record.end() ? QString::fromStdWString(found->second).toDouble(&ok) : 0;
    return ok ? value : fallback;
}

// A missing or unreadable item counts as off, and any number other than 0 as on.
bool RecordFlag(const platform::DialogRecord& record, UINT item) {
    return RecordNumber(record, item, 0) != 0;
}

} // namespace

// Carries the settings through a record of texts: it is filled from the surface data, the scanner
// and the store, edited by the sheet and then read back. The two monitor values go straight to the
// surface data; all others become commands for the command logic. A new setting therefore needs an
// entry on the way in and a command on the way out.
void CFrameMain::OnSettings() {
    if (!HasDialog(SSettingsRecord::kSheetId, QStringLiteral("Settings...")))
        return;
    using Item = SSettingsRecord;
    platform::DialogRecord record{
        {Item::kMonitorChoice, NumberText(m_surfaceData->GetMonitorChoice())},
        {Item::kMonitorLayout, NumberText(m_surfaceData->GetMonitorLayout())},
    };
    // These items go in only with a scanner. An item that the record lacks after the sheet is read
    // with its fallback.
    if (const CModelScanner* scanner = command_models::FindScanner())
        record.insert({
            {Item::kAspectRatio, NumberText(scanner->GetAspectRatio())},
            {Item::kPanePercentage, NumberText(scanner->GetPanPercentage())},
            {Item::kCareAspect, FlagText(scanner->GetCareAspect())},
            {Item::kFastExecution, FlagText(scanner->IsFastExecutionEnabled())},
            {Item::kZoom0_7, FlagText(scanner->IsZoom0_7Enabled())},
            {Item::kTimingError, FlagText(scanner->IsTimingErrorEnabled())},
            {Item::kLineAverageCont, FlagText(scanner->IsLineAverageContEnabled())},
            {Item::kUpdateRatio, NumberText(scanner->GetUpdateRatio())},
            {Item::kOversamplingStepSizer, NumberText(scanner->GetOversamplingStepSizer())},
            {Item::kChangeFormatZoomIn, FlagText(scanner->IsChangeFormatZoomInEnabled())},
            {Item::kAutoUVScanFieldRotation, FlagText(scanner->IsAutoUVScanFieldRotationEnabled())},
        });
    // The store's folder, when the store tells it.
    if (KetraVessamo::CVessamoClient* client = KetraVessamo::CVessamoClient::GetInstance()) {
        KetraVessamo::CVeskString storeDir;
        // A store that fails must not keep the sheet from opening: after a CVeskException, or a
        // false result, the item is just left out. Other exceptions are not caught here.
        try {
            if (client->GetTempDir(storeDir))
                record[Item::kStoreDir] = storeDir.ToWide();
        } catch (const KetraVessamo::CVeskException&) {
        }
    }
    // However the sheet closes, what it holds is taken.
    platform::DoModalDialogKeepingValues(SSettingsRecord::kSheetId, record, platform::HandleOf(this));
    // Done before the command logic is looked for, so the monitor values are taken even when there
    // is none. Fractions are cut off: "2.7" is stored as 2.
    m_surfaceData->SetMonitorChoice(int32_t(RecordNumber(record, Item::kMonitorChoice, 0)));
    m_surfaceData->SetMonitorLayout(int32_t(RecordNumber(record, Item::kMonitorLayout, 0)));
    CCommandLogic* logic = GetCommandLogic();
    if (logic == nullptr)
        return;
    const auto number = [&record](UINT item) { return LONG(RecordNumber(record, item, 0)); };
    // Read ahead because it is tested and used below. Missing text, "0", "-3" and also "0.5",
    // which is cut to 0, all lead to kDefaultUpdateRatio, 10.
    const LONG updateRatio = number(Item::kUpdateRatio);
    const auto storeFolder = record.find(Item::kStoreDir);
    // One list, so that after a failure the rest goes unrun and nothing is left behind.
    auto commands = std::make_unique<CCommands>();
    // The commands are made from left to right and added in that same order.
    for (CCommand* command : std::initializer_list<CCommand*>{
             new CCmdSetAspectRatio(number(Item::kAspectRatio)),
             new CCmdSetPanePercentage(number(Item::kPanePercentage)),
             new CCmdSetCareAspect(RecordFlag(record, Item::kCareAspect)),
             new CCmdEnableFastExecution(RecordFlag(record, Item::kFastExecution)),
             new CCmdEnableZoom0_7(RecordFlag(record, Item::kZoom0_7)),
             new CCmdEnableTimingError(RecordFlag(record, Item::kTimingError)),
             new CCmdEnableLineAverageCont(RecordFlag(record, Item::kLineAverageCont)),
             new CCmdSetStoreDir(storeFolder != record.end() ? CString(storeFolder->second.c_str())
                                                             : CString()),
             new CCmdSetUpdateRatio(updateRatio > 0 ? updateRatio : kDefaultUpdateRatio),
             new CCmdSetOversamplingStepSizer(float(RecordNumber(record, Item::kOversamplingStepSizer, 1))),
             new CCmdChangeFormatZoomIn(RecordFlag(record, Item::kChangeFormatZoomIn)),
             new CCmdAutoUVScanFieldRotation(RecordFlag(record, Item::kAutoUVScanFieldRotation)),
         })
        commands->Add(command);
    // release() gives the list up to the logic; the frame must not touch it afterwards.
    logic->ExecuteList(commands.release());
}

// Opens the objective dialog beside the program without waiting for it. A dialog left from an
// earlier call is deleted first, so there is at most one, and choosing the entry again gives a new
// one at the starting place.
void CFrameMain::OnObjectiveDialog() {
    if (QWidget* previous = platform::WidgetOf<QWidget>(m_objectiveDialog))
        delete previous;
    // Cleared before the first return, so that the member never keeps the handle of the deleted
    // dialog.
    m_objectiveDialog = {};
    if (!HasDialog(kObjectiveDialogId, QStringLiteral("Objective...")))
        return;
    m_objectiveDialog = platform::CreateModelessDialog(kObjectiveDialogId, nullptr, platform::HandleOf(this));
    // No widget means that the dialog was not made. It is moved before it is shown, so that it
    // does not jump.
    if (QWidget* dialog = platform::WidgetOf<QWidget>(m_objectiveDialog)) {
        dialog->move(kObjectiveDialogPlace);
        dialog->show();
    }
}

// Updating the viewport alone would not surely repaint the windows inside it, so each widget below
// the area, at any depth, is updated too. update() only queues a repaint, so calling this after
// every dialog costs little.
void CFrameMain::RedrawDocumentArea() {
    if (m_mdiArea == nullptr)
        return;
    m_mdiArea->viewport()->update();
    for (QWidget* child : m_mdiArea->findChildren<QWidget*>())
        child->update();
}

// The application hears of both outcomes, confirmed or not, and the viewer strips and the document
// area are refreshed after either. Without a surface the command does nothing and shows no
// message.
void CFrameMain::OnMicroscopeConfiguration() {
    if (!m_surface || !HasDialog(kMicroscopeDialogId, QStringLiteral("Microscope...")))
        return;
    // The error item is put in with an empty text, so that the record already holds it when the
    // dialog starts.
    platform::DialogRecord record{{kMicroscopeErrorItem, L""}};
    const bool confirmed = platform::DoModalDialog(kMicroscopeDialogId, record) == IDOK;
    if (CMyAppClass* app = CMyAppClass::GetApp())
        app->OnMicroscopeConfigured(confirmed);
    m_surface->RefreshViewerStrips();
    RedrawDocumentArea();
}

void CFrameMain::OnStains() {
    if (!m_surface || !HasDialog(kStainsDialogId, QStringLiteral("Stains...")))
        return;
    platform::DialogRecord record;
    // The hardware tree is saved only after OK; the redraw below follows a cancelled dialog too.
    if (platform::DoModalDialog(kStainsDialogId, record) == IDOK)
        if (CMyAppClass* app = CMyAppClass::GetApp())
            app->SaveHardwareTree();
    RedrawDocumentArea();
}

// Lets the operator pick a template and then runs the given file command, kCommandNew or
// kCommandOpen. Cancelling the dialog also drops the file command.
void CFrameMain::OnFromTemplate(UINT fileCommand) {
    if (!m_surface || !HasDialog(kTemplateDialogId, QStringLiteral("Template")))
        return;
    platform::DialogRecord record;
    if (platform::DoModalDialog(kTemplateDialogId, record) != IDOK)
        return;
    // A missing list item counts as no choice. An empty name, or the name of the template already
    // in use, sets nothing pending, but the file command still runs.
    const auto chosen = record.find(kTemplateListItem);
    const CString name = chosen != record.end() ? CString(chosen->second.c_str()) : CString();
    if (!name.IsEmpty() && name != m_surfaceData->GetTemplateName())
        m_surface->SetPendingTemplateName(name);
    // Comes after the pending name is set, so that the command can find it. It goes through
    // OnCommand like a menu choice, and as the id is a plain file command it does not lead back to
    // this dialog.
    OnCommand(fileCommand);
}

void CFrameMain::OnTutorials() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    // Joined without a separator, so the tutorials path must bring its own at the end.
    const CString file = environment.GetTutorialsPath() + environment.GetTutorialFileName();
    // The tutorial is a help file, a folder of pages, and opens in the help window beside the program.
    std::error_code error;
    // The overload with an error code returns false for a missing or unreadable path instead of
    // throwing. The help window is asked only when the folder exists, and both failures give the
    // same message with the full path.
    if (!std::filesystem::is_directory(file.ToUtf8(), error) ||
        !platform::ShowHelpFile(file.Str(), platform::HelpRequest::Command::Contents))
        ShowMessageBox((L"Can't open the tutorial " + file).Str(), nullptr, kInformationStyle);
}
