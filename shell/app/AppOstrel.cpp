/*
 * Brings the program up, keeps it running and takes it down again. InitInstance builds the process
 * objects in a fixed order: paths, message manager, command line, check for a running instance,
 * image store, root object with the hardware tree, and finally the main window. Run then enters
 * the Qt event loop, where a zero timer drives RunIdlePass as long as some stage has work left.
 * ExitInstance ends a normal run and ShutDownAtExit one that exit() cuts short inside the loop;
 * both finish in ShutDownProcessObjects. The static functions find the one application object
 * through g_app and have to cope with it being null.
 */
#include "shell/app/AppOstrel.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_Application_Tree.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/physiology/PhysioLiveCountThread.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/ServerRegistration.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/PanelboxFace.h"
#include "automation/core/ShellIdleHooks.h"
#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagetool/ModelImageTool.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_QuantTable.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/SaveQuestion.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/ErrorBox.h"
#include "devices/framework/DefaultHardwareTree.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/StartDialogs.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/files/IOFileAdapterLibrary.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "platform/com/InprocServer.h"
#include "platform/com/LocalServer.h"
#include "platform/gui_queue/GuiQueue.h"
#include "proppages/PropMicroController2.h"
#include "proppages/PropScanHeadCalibration.h"
#include "proppages/PropSheetCustomize.h"
#include "proppages/PropSheetGalvoCal.h"
#include "proppages/PropSheetPreferences.h"
#include "proppages/PropSheetViewerOptions.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanRecords.h"
#include "shell/app/ShellFileTypes.h"
#include "shell/app/StartupSetting.h"
#include "shell/app/TestSecondProcess.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/FrameMirellAnnotation.h"
#include "shell/frames/FrameMirellQuantify.h"
#include "shell/frames/FrameMirellViewer.h"
#include "shell/frames/MiniFrames.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/client/VessamoClient.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/documents/DocumentTreeCtrl.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The first node of that tree id under the node, depth first; null for none.
const CApp_Application_Tree::SNode* FindLeaf(const CApp_Application_Tree::SNode& node,
                                             const CString& treeId) {
    // The node itself is compared before its children, so the node passed in can be the answer,
    // and of two nodes with the same id the one met first in tree order wins.
    if (node.data.treeId == treeId)
        return &node;
    for (const auto& child : node.children)
        if (const CApp_Application_Tree::SNode* found = FindLeaf(*child, treeId))
            return found;
    return nullptr;
}

// A test's picture of the window, written beside and renamed: whoever waits for the file sees it only
// once it is whole.
void SaveWholePicture(QWidget& window, const char* path) {
    // The format has to be named in the save call, because Qt would otherwise derive it from the
    // ".part" ending. The rename stays within one folder and so replaces the target in one step.
    // Its error code overload keeps a failed rename from throwing into the idle pass.
    const std::string part = std::string(path) + ".part";
    std::error_code error;
    if (window.grab().save(QString::fromStdString(part), "PNG"))
        std::filesystem::rename(part, path, error);
}

// 943718400 is 900 * 1024 * 1024, so the reservation is 900 MB, the same amount as the free-space
// threshold below.
constexpr size_t kReservationBytes = 943718400;
constexpr uint64_t kFreeSpaceWarningMb = 900;
constexpr const wchar_t* kApplicationName = L"Quorvel";
constexpr UINT kTimingProblemStyle = 0x821;
constexpr LONG kScanIdle = 0;
// The window message that carries the hand-over command of a later start.
constexpr UINT kWmCommand = 0x0111;

// Set by the constructor and cleared by the destructor. Code that may run before or after the
// object's life, such as the exit handler and posted calls, tests it for null first.
CAppOstrel* g_app = nullptr;

// The line is a parameter because __LINE__ written in here would name this helper instead of the
// place that reports. The callers are in this same file, so __FILE__ can be filled in here.
CLMessageBase* Notice(DWORD code, int line) {
    return CLMessageManager::GetInstance()->AddNotify(code, __FILE__, line);
}

// Throws the error as a CLErrorPtr, the type that InitInstance catches and shows. Being marked as
// not returning, it lets callers go on without a return of their own.
[[noreturn]] void FailGeneric(const CString& text, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, __FILE__, line));
}

// Only an existing regular file is handed to the load command.
bool IsExistingRegularFile(const CString& path) {
    // stat follows symbolic links, so a link to a regular file is accepted, while folders, pipes
    // and devices are refused. An empty path is turned away before stat is asked.
    struct stat info {};
    return !path.IsEmpty() && stat(path.ToUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

CAppOstrel::CAppOstrel()
    : m_idle({[this] {
                  // Idle passes may come before the general log is open. The flag is set at the
                  // end of InitMessageManager, and until then this stage does nothing.
                  if (m_bMessageManagerReady) {
                      CLMessageManager::GetInstance()->FlushLogs();
                      CLMessageManager::GetInstance()->TrimLogs();
                  }
              },
              [] {
                  // Queued commands wait until the main frame has a command dispatcher; before
                  // that the pass leaves the queue untouched.
                  if (CFrameMain::GetMainCommandDispatcher() != nullptr)
                      if (CCommandLogic* logic = GetCommandLogic())
                          logic->ExecuteQueue();
              }}) {
    g_app = this;
    platform::SetApplicationName(kApplicationName);
    // A zero timer runs when the event queue is empty: one idle pass each time.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(0);
    QObject::connect(&m_idleTimer, &QTimer::timeout, [this] { RunIdlePass(); });
    // The user's own folders (profile, settings, macros, templates) below the home folder: without them
    // the personal profile and the recent files would be read and written in the root folder.
    CUserEnvironment& user = CUserEnvironment::GetInstance();
    user.Initialize(user.HomeDiffersFromCRoot());
    // The bus of the program: without its router no subscriber would ever hear of a message.
    CLSubscriptionRouter::CreateInstance();
    // Subscribing needs the router created just above, and the destructor takes the steps in
    // reverse: first both subscriptions end, then the router goes.
    Subscribe(typeid(TM_SCN_TimingProblem), kSubscribeDecoupled);
    Subscribe(typeid(TM_SCN_ScanState), kSubscribeDecoupled);
}

void CAppOstrel::OnMessage(CLSubscriptive* message) {
    if (const auto* state = dynamic_cast<TM_SCN_ScanState*>(message)) {
        // The test's picture of the viewer shows the scan as it ended.
        if (state->GetState() == kScanIdle) {
            // Only the flag is set here; the picture is taken in RunIdlePass once the idle work is
            // done. The timer is started as well, since with an otherwise quiet event queue no
            // pass would come to look at the flag.
            m_bViewerScreenshotPending = true;
            m_idleTimer.start();
        }
        return;
    }
    if (const auto* timing = dynamic_cast<TM_SCN_TimingProblem*>(message))
        ShowMessageBox(
            platform::Format(std::wstring_view(L"A Timing error occured %d times. Series data is not "
                                               L"equidistant."),
                             int(timing->GetCount())),
            nullptr, kTimingProblemStyle);
}

// Makes the idle stages run anew from outside the event loop's own cycle. Both calls are needed:
// the first tells the stages that something happened, the second arms the single-shot timer, which
// stays off once a pass has reported no more work.
void CAppOstrel::RestartIdleStages() {
    if (g_app == nullptr)
        return;
    g_app->m_idle.OnMessage();
    g_app->m_idleTimer.start();
}

// The receiver for later starts is released while g_app still points here. g_app is cleared only
// if it still names this object, so that destroying one instance cannot wipe out the pointer to
// another.
CAppOstrel::~CAppOstrel() {
    Unsubscribe(typeid(TM_SCN_TimingProblem));
    Unsubscribe(typeid(TM_SCN_ScanState));
    CLSubscriptionRouter::DestroyInstance();
    m_tester.reset();
    if (g_app == this)
        g_app = nullptr;
}

CAppOstrel* CAppOstrel::GetApp() {
    return g_app;
}

// Has to run before InitMessageManager, which reads the text and log file names, and before
// ProcessCommandLine, which takes the missing parts of a given hardware tree name from the default
// set here.
void CAppOstrel::BuildPaths() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    m_hardwareTreeFile = environment.GetMachineFilePath();
    m_messageTextFile = CString::FromUtf8((platform::ShareDir() / "ERROR.TXT").string());
    m_generalLogFile = environment.GetLogFolder() + L"QUORVEL.LOG";
}

// The message texts are loaded before the first notice is added, and the log's folder is created
// before the log is opened. A failure to create the folder is ignored at this point. The ready
// flag comes last, because the idle stage and the shut-down use it to decide whether the log may
// be flushed.
void CAppOstrel::InitMessageManager() {
    CLMessageManager* manager = CLMessageManager::GetInstance();
    manager->LoadMessageTexts(m_messageTextFile, OwnMessageTokens());
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_generalLogFile.ToUtf8()).parent_path(),
                                        ignored);
    manager->OpenGeneralLog(m_generalLogFile, 0);
    Notice(E_APPSTART, __LINE__);
    m_bMessageManagerReady = true;
}

// Returns quietly when a private folder is found; otherwise it throws, which ends the start in
// InitInstance. It runs after InitMessageManager because the error is made by the message manager.
void CAppOstrel::CheckRuntimeFolder() {
    const platform::RuntimeFolder runtime = platform::FindRuntimeDir();
    if (!runtime.folder.empty())
        return;
    CString refused;
    // Builds a quoted list: the folders /a and /b give '/a', '/b'. The comma is put in front of an
    // entry only when the text already holds one.
    for (const std::filesystem::path& folder : runtime.refused)
        refused += (refused.IsEmpty() ? L"'" : L", '") + CString::FromUtf8(folder.string()) + L"'";
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        L"The program cannot start: no private folder is left for the objects it shares with other "
        L"programs. The folders " +
            refused + L" belong to another user or are open to others.",
        __FILE__, __LINE__));
}

// Claims a range of addresses without any memory behind it: PROT_NONE forbids access and
// MAP_NORESERVE sets no swap aside. While it is held, other mappings made during the start have to
// go elsewhere, so its release leaves one contiguous gap of that size. A failed reservation is
// stored as null and the start goes on without it.
void CAppOstrel::ReserveAddressSpace() {
    void* base =
        mmap(nullptr, kReservationBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    m_reservation = base == MAP_FAILED ? nullptr : base;
}

// S_FALSE means that COM was already initialised on this thread. It still counts as a success that
// needs its own CoUninitialize, which is why the flag follows SUCCEEDED and not S_OK alone. Any
// other result is shown, but it does not stop the start.
void CAppOstrel::InitOle() {
    m_bOleStepReached = true;
    const HRESULT result = CoInitialize(nullptr);
    m_bComInitialized = SUCCEEDED(result);
    if (result != S_OK && result != S_FALSE)
        CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), __FILE__, __LINE__)->Show();
}

// The pointer is nulled after the unmapping, so a second call, or a call after a failed
// reservation, does nothing.
void CAppOstrel::ReleaseAddressSpace() {
    if (m_reservation)
        munmap(m_reservation, kReservationBytes);
    m_reservation = nullptr;
}

// Returns false when the start should end after this step. The order of the tests decides between
// options given together: registering alone answers false, embedding after it turns the answer
// back to true, and help, tested last, makes it false again and also drops the requested file and
// the automation start.
bool CAppOstrel::ProcessCommandLine(const CCommandLineInfoOstrel& commandLine) {
    bool answer = true;
    if (commandLine.m_bService)
        m_bServiceStart = true;
    if (commandLine.m_bHardwareTree) {
        // Each part missing from the given name comes from the default file.
        std::filesystem::path given(commandLine.GetHardwareTreeFile().ToUtf8());
        const std::filesystem::path fallback(m_hardwareTreeFile.ToUtf8());
        std::filesystem::path folder = given.has_parent_path() ? given.parent_path() : fallback.parent_path();
        std::filesystem::path stem = given.has_stem() ? given.stem() : fallback.stem();
        std::filesystem::path extension = given.has_extension() ? given.extension() : fallback.extension();
        // With a default of /data/Machine.dat, the name /tmp/Demo becomes /tmp/Demo.dat, and
        // Demo.xyz becomes /data/Demo.xyz. The extension is appended as text after folder and stem
        // have been joined as a path.
        m_hardwareTreeFile = CString::FromUtf8((folder / stem).string() + extension.string());
    }
    m_bUninitialized = commandLine.m_bUninitialized;
    if (commandLine.m_bLoad) {
        m_bOpenFileRequested = true;
        m_fileToOpen = commandLine.GetLoadFile();
    }
    if (commandLine.m_bRegisterServer) {
        RegisterServer();
        answer = false;
    }
    if (commandLine.m_bUnregisterServer) {
        UnregisterServer();
        answer = false;
    }
    if (commandLine.m_bEmbedding) {
        answer = true;
        m_bAutomationStart = true;
        CLMessageBase::SetQuiet(true);
    }
    if (commandLine.m_bHelp) {
        CDlgCommandLineParameterUsage().DoModal();
        m_bOpenFileRequested = false;
        m_bAutomationStart = false;
        answer = false;
    }
    return answer;
}

// The shell's file types are registered only after the server entry has succeeded, because a
// failure throws before that line. The error reaches InitInstance, which shows it and ends the
// process.
void CAppOstrel::RegisterServer() {
    const std::wstring program = platform::ProgramFile().wstring();
    if (const LONG result = automation::RegisterServer(program); result != ERROR_SUCCESS)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), __FILE__, __LINE__));
    RegisterShellFileTypes(program);
    Notice(E_REGISTERAPPLICATION, __LINE__);
}

// Follows the same order as the registration: if the server entry cannot be removed, the throw
// leaves the file types as they are.
void CAppOstrel::UnregisterServer() {
    if (const LONG result = automation::UnregisterServer(); result != ERROR_SUCCESS)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), __FILE__, __LINE__));
    UnregisterShellFileTypes();
    Notice(E_UNREGISTERAPPLICATION, __LINE__);
}

// A store exception is kept as text instead of being passed on, so that the disk space check still
// runs and its warning is recorded before the start fails. A creation that returns false without
// an exception fails in the same way, just without the extra text.
void CAppOstrel::InitVessamo() {
    using namespace KetraVessamo;
    CVeskDebugSystem::SetLogFilePathAndName(u"VessamoClientLog.log");
    CString failure;
    bool created = false;
    try {
        created = CVessamoClient::CreateAndInitInstance();
    } catch (const CVeskException& error) {
        failure = CString::FromUtf8(error.GetDescription().ToUtf8());
    }
    CheckTempDiskSpace();
    if (!created)
        FailGeneric(CString(L"The Vessamo could not be initialized!\r\n") + failure, __LINE__);
    // The log-on needs a name; when the platform gives none, the client stays created but not
    // logged on.
    const std::string user = platform::UserName();
    if (!user.empty())
        CVessamoClient::GetInstance()->LogOn(CVeskString::FromUtf8(user), CVeskString(u"Quorvel"));
}

// Warns about little space but never stops the start. Without a client, or when the query fails,
// there is no figure to judge and nothing is reported.
void CAppOstrel::CheckTempDiskSpace() {
    auto* client = KetraVessamo::CVessamoClient::GetInstance();
    ULARGE_INTEGER free{};
    if (client == nullptr || !client->GetFreeDiskSpace(free))
        return;
    // The shift divides by 1048576 and rounds down: 943718400 bytes give 900 and no warning, one
    // byte less gives 899 and the warning.
    const uint64_t megabytes = free.QuadPart >> 20;
    if (megabytes >= kFreeSpaceWarningMb)
        return;
    CLMessageManager::GetInstance()
        ->AddWarning(E_GENERALMESSAGE, __FILE__, __LINE__)
        ->AddParam(
            CString(platform::Format(std::wstring_view(L"There is only %dMB free space on your destination "
                                                       L"temp drive. We recommend at least 900MB of free "
                                                       L"space on the destination drive for optimal Quorvel "
                                                       L"performance."),
                                     int(megabytes))));
}

// Loads the device tree and, if asked, initialises the instrument. The root object must exist
// already, since the initialisation runs through it. Errors are shown here and not passed on, so
// the program also starts without a usable tree or with an instrument that failed to initialise.
void CAppOstrel::LoadHardwareTree(bool initialize) {
    if (!InstallDefaultHardwareTree())
        CLMessageManager::GetInstance()
            ->AddWarning(E_HW_MACHINEDATNOTFOUND, __FILE__, __LINE__)
            ->AddParam(m_hardwareTreeFile);
    try {
        GetDeviceTreeContainer()->LoadFromFile(m_hardwareTreeFile);
        // Set only after the load has succeeded. SaveHardwareTree depends on it, so a file that
        // could not be read is not overwritten at exit. A later failure of the initialisation
        // leaves the flag set, as the tree itself was read.
        m_bHardwareTreeMaySave = true;
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
        return;
    }
    // A tree without devices is not initialised, and the progress window is not opened for it.
    if (initialize && !GetDeviceTreeContainer()->GetDevices().empty()) {
        try {
            CMiniFrameHWInit::ShowWhile([this] { m_pRootObject->Initialize(); });
        } catch (CLErrorPtr& error) {
            ShowErrorBox(error);
        }
    }
}

// Makes the root object's class available to other processes. The flag records whether there is
// something to revoke later; it is taken back when another instance already serves the class,
// which is recorded as a warning and lets this start go on.
void CAppOstrel::RegisterClassObjects() {
    m_bClassObjectsRegistered = true;
    const HRESULT result = automation::RegisterRootClassObject(m_classObjectCookie, &m_module);
    if (result == CO_E_OBJISREG) {
        // Another running instance (this is a service start) serves the class already.
        m_bClassObjectsRegistered = false;
        CLMessageManager::GetInstance()->AddWarning(DWORD(result), __FILE__, __LINE__);
        return;
    }
    if (FAILED(result))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), __FILE__, __LINE__));
    Notice(E_REGISTEROBJECTS, __LINE__);
}

void CAppOstrel::RevokeClassObjects() {
    if (!m_bClassObjectsRegistered)
        return;
    // Cleared before the call, so that a revocation that throws is not tried a second time.
    m_bClassObjectsRegistered = false;
    if (const HRESULT result = automation::RevokeRootClassObject(m_classObjectCookie); FAILED(result))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(DWORD(result), __FILE__, __LINE__));
    Notice(E_UNREGISTEROBJECTS, __LINE__);
}

// The strong registration holds a reference to the root object, so it has to be revoked before the
// root can go. A cookie of 0 stands for no registration; a failure only leaves it at 0 and does
// not stop the start.
void CAppOstrel::RegisterActiveRoot() {
    if (FAILED(RegisterActiveObject(m_pRootObject->GetInterface(), CLSID_Mirell, ACTIVEOBJECT_STRONG,
                                    &m_activeObjectCookie)))
        m_activeObjectCookie = 0;
}

// Safe to repeat, as the cookie returns to 0 after the first call. Both shut-down paths call it
// before ShutDownProcessObjects.
void CAppOstrel::RevokeActiveRoot() {
    if (m_activeObjectCookie != 0)
        RevokeActiveObject(m_activeObjectCookie, nullptr);
    m_activeObjectCookie = 0;
}

void CAppOstrel::InitMacroHost() {
    ITypeLib* library = nullptr;
    // Without the table the macros still run; only the enumeration names stay unknown.
    if (FAILED(platform::com::CreateTypeLib(MirellTypeLibrary(), &library)))
        library = nullptr;
    m_macros.InitMacroHost(m_pRootObject->GetInterface(), library);
    // Gives back the reference that CreateTypeLib handed out, which belongs to this function. It
    // has to come after InitMacroHost, which is still given the pointer.
    if (library != nullptr)
        library->Release();
}

// Returns true when the main loop may run. False ends the program without an error box: after a
// mere registration or help request, when another instance has taken over, or when the main window
// could not be created, which also sets the exit code. Errors that reach the handlers at the end
// are shown and finish the process there, so the caller gets no answer in that case.
bool CAppOstrel::InitInstance(const CCommandLineInfoOstrel& commandLine) {
    try {
        // The dialogs that openers below them ask for by their ids alone.
        RegisterDialogMakers();
        // The experiment overview shows the tree of the open experiments.
        CDescriptorDockTab::SetTreeMaker([](QWidget* parent) {
            auto* tree = new CDocumentTreeCtrl;
            tree->Create(parent, QRect(), CDockBarWnd::kTreeId);
            return tree;
        });
        // The stored function captures this object; ExitInstance replaces it with an empty one
        // before the object goes.
        SetHardwareTreeSaver([this] { SaveHardwareTree(); });
        RegisterCustomizeSheet();
        RegisterPreferencesSheet();
        RegisterGalvoCalibrationSheet();
        RegisterMicroControllerSheet();
        RegisterScanHeadCalibrationSheet();
        RegisterViewerOptionsSheet();
        BuildPaths();
        InitMessageManager();
        CheckRuntimeFolder();
        ReserveAddressSpace();
        InitOle();
        if (!ProcessCommandLine(commandLine)) {
            ReleaseAddressSpace();
            return false;
        }
        // The callback only posts to the GUI queue, so the window work is done where that queue is
        // run. The application is looked up when the posted call runs, not when it is made, so a
        // call that arrives after the destructor finds null and does nothing.
        m_tester = std::make_unique<CTestSecondProcess>(!m_bAutomationStart, [] {
            if (auto queue = platform::GuiQueue::Main())
                queue->Post(kWmCommand, [] {
                    if (CAppOstrel* app = CAppOstrel::GetApp())
                        app->OnFileFromSecondStart();
                });
        });
        // The requested file is passed along with the question, and this process then ends before
        // it opens the store or the hardware. A service start skips the check and goes on beside a
        // running instance. The receiver is started only after this point, when it is settled that
        // this process stays.
        if (!m_bServiceStart && m_tester->IsOtherInstanceRunning(m_fileToOpen))
            return false;
        m_tester->StartReceiver();
        InitVessamo();
        if (!InitImageProcessingManagers())
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"Image processing management could not be initialized!", __FILE__, __LINE__));
        // Clients' calls by name look their members up in the program's type library.
        RegisterMirellTypeLibrary();
        // A first start registers the shipped image-file adapters, as an installation would.
        if (!CIOFileAdapterLibrary::RegisterShippedAdapters())
            CLMessageManager::GetInstance()
                ->AddWarning(E_GENERALMESSAGE, __FILE__, __LINE__)
                ->AddParam(
                    CString(L"No image-file adapter could be registered: experiments cannot be saved."));
        m_pRootObject = CModelApplication::GetInstance();
        m_pRootObject->SetModule(&m_module);
        // The wait until the main window shows: the tree's initialisation takes its time.
        std::optional<platform::WaitCursor> waiting(std::in_place);
        // The instrument is initialised only in a start by the operator; an automation start or
        // the uninitialised option just loads the tree.
        LoadHardwareTree(!m_bAutomationStart && !m_bUninitialized);
        // A process ended by exit() in its main loop (the platform layer's answer to a display server
        // gone) shuts down as a close does: registered once the objects are made that the shut-down
        // uses, the handler runs before their destructors.
        static std::once_flag shutDownRegistered;
        std::call_once(shutDownRegistered, [] { std::atexit(&ShutDownAtExit); });
        // The start-up picture stays up while the start goes on, until the main window shows.
        std::optional<CDlgStartDialog> startPicture;
        if (m_bAutomationStart) {
            m_startProfileChoice = 2;
        } else {
            startPicture.emplace();
            startPicture->SetProfileKind(1);
            startPicture->SetAutoStart(m_bHardwareTreeMaySave);
            startPicture->ShowSplash();
        }
        RegisterClassObjects();
        // A first start has no profile of its own yet and falls back to the shipped company profile; its
        // image windows take the shipped viewer template.
        const CAppEnvironment& folders = CAppEnvironment::GetInstance();
        platform::InstallDefaultFile(std::filesystem::path(folders.GetUserSettingsFolderName().ToUtf8()) /
                                     "CompanyProfile.PRO");
        platform::InstallDefaultFile(std::filesystem::path(folders.GetTemplatesFolderName().ToUtf8()) /
                                     "Lite Template.PRT");
        InstallGuiActionRows();
        m_mainFrame = std::make_unique<CFrameMain>();
        m_mainFrame->setWindowTitle(QString::fromStdWString(kApplicationName));
        m_mainFrame->SetStartProfile(CString());
        // Without a main window there is no loop to run, so the failure is passed on through the
        // exit code that the caller can read.
        if (!m_mainFrame->Create()) {
            m_exitCode = EXIT_FAILURE;
            ReleaseAddressSpace();
            return false;
        }
        CFrameMirellViewer::RegisterAsViewerFrames();
        CFrameMirellAnnotation::RegisterAsAnnotationFrames();
        CFrameMirellQuantify::RegisterAsQuantificationFrames();
        RegisterActiveRoot();
        InitMacroHost();
        // Needs the main frame, whose descriptor surface supplies the start-up data, and the root
        // object with its tree already loaded.
        LoadStartupIPS();
        m_pRootObject->UpdateGUI();
        if (m_bAutomationStart) {
            m_mainFrame->hide();
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(new CCmdCloseAllWindows());
        } else {
            // The window is shown before the start-up picture is closed, so the screen is not
            // empty in between. The experiments and panels come next, and the file from the
            // command line is opened last, into a workspace that is already set up.
            ShowInSavedState(*m_mainFrame);
            startPicture.reset();
            OpenStartExperiments();
            m_mainFrame->ReopenThePanelsOpenAtTheLastExit();
            waiting.reset();
            if (m_bOpenFileRequested)
                OpenFile(m_fileToOpen);
            CheckMicroscope(*m_pRootObject);
            m_mainFrame->update();
            m_pRootObject->UpdateGUI();
        }
        // Covers the automation branch, which has not ended the wait cursor yet; after the other
        // branch the optional is already empty and the call has no effect.
        waiting.reset();
        if (m_bServiceStart)
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(new CCmdCloseAllWindows());
        ReleaseAddressSpace();
        return true;
    } catch (CLErrorPtr& error) {
        error->Show();
    } catch (...) {
        ShowUnspecificError(__FILE__, __LINE__);
    }
    // Reached only from the two handlers. _Exit skips the exit handlers and the destructors of
    // static objects, so nothing tries to take down a program that was only partly built.
    std::_Exit(EXIT_FAILURE);
}

// Serves both the command line and the hand-over from a later start. A path that is not a regular
// file is recorded as a warning and dropped before a load command is made for it.
void CAppOstrel::OpenFile(const CString& path) {
    if (!IsExistingRegularFile(path)) {
        CLMessageManager::GetInstance()->AddWarning(E_CANNOTLOADFILE, __FILE__, __LINE__)->AddParam(path);
        return;
    }
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(new CCmdLoadFile(path));
}

CString CAppOstrel::GetFileFromSecondStart() const {
    return m_tester ? m_tester->GetImageName() : CString();
}

// Brings the window forward even if the later start named no file. Before the main frame exists
// there is nothing to raise, and the call is ignored.
void CAppOstrel::OnFileFromSecondStart() {
    if (!m_mainFrame)
        return;
    // Only the minimised bit is taken out, so a window that was maximised before comes back
    // maximised.
    m_mainFrame->setWindowState(m_mainFrame->windowState() & ~Qt::WindowMinimized);
    m_mainFrame->raise();
    m_mainFrame->activateWindow();
    const CString name = GetFileFromSecondStart();
    if (!name.IsEmpty())
        OpenFile(name);
}

// One pass of idle work, followed by the pictures that tests ask for through environment
// variables. The timer fires once per start, so the pass has to arm it again while work or a
// picture is outstanding; otherwise the loop sleeps until something else starts the timer.
void CAppOstrel::RunIdlePass() {
    const bool more = m_idle.RunPass();
    if (m_mainFrame)
        m_mainFrame->UpdateCommandStates();
    if (m_bScreenshotPending) {
        // The flag is cleared whether or not a path is set, so the check is made once for each
        // request and not in each pass.
        m_bScreenshotPending = false;
        if (const char* path = std::getenv("VARNOK_TEST_SCREENSHOT"); path && *path && m_mainFrame)
            SaveWholePicture(*m_mainFrame, path);
    }
    const bool picturePending = RunApplicationPicture(more);
    const char* viewerPicture = std::getenv("VARNOK_TEST_VIEWER_SCREENSHOT");
    // The surface is looked up only when the variable names a file. Without it the viewer stays
    // null and the steps below take no picture.
    const CDescriptorSurface* surface = viewerPicture && *viewerPicture ? CDescriptorSurface::Get() : nullptr;
    QWidget* viewer = surface ? surface->GetActiveViewFrame() : nullptr;
    // A frame that comes to show another image (a tool's result) is pictured again.
    if (viewer && viewer->windowTitle() != m_viewerScreenshotTitle)
        m_bViewerScreenshotPending = true;
    // Taken once the idle work is done, so that the frame has drawn what it shows.
    if (m_bViewerScreenshotPending && !more) {
        m_bViewerScreenshotPending = false;
        if (viewer) {
            // The title is remembered with the picture. The comparison above finds it unchanged in
            // the next pass, and only a new title asks for another picture.
            m_viewerScreenshotTitle = viewer->windowTitle();
            viewer->grab().save(QString::fromUtf8(viewerPicture));
            // Beside the picture, the frame's title as the operator reads it.
            std::ofstream(std::string(viewerPicture) + ".title") << viewer->windowTitle().toStdString();
        }
    }
    if (more || picturePending)
        m_idleTimer.start();
}

// Opens the listed applications one after the other and takes a picture of the window after the
// last. It never waits; it returns true to ask for another pass and keeps its place in the
// members. For the list "A,B", the first pass selects A, a later one finds A open and selects B,
// and another finds B open and saves the picture.
bool CAppOstrel::RunApplicationPicture(bool busy) {
    const char* leaves = std::getenv("VARNOK_TEST_OPEN_APPLICATION");
    const char* picture = std::getenv("VARNOK_TEST_APPLICATION_SCREENSHOT");
    if (!leaves || !*leaves || !picture || !*picture || m_bTestApplicationPictured || !m_mainFrame)
        return false;
    CApp_ApplicationManager* manager = m_mainFrame->GetApplicationManager();
    if (!manager)
        return false;
    const QStringList treeIds = QString::fromUtf8(leaves).split(',', Qt::SkipEmptyParts);
    for (; m_testApplicationIndex < size_t(treeIds.size()); ++m_testApplicationIndex) {
        const CString treeId(treeIds[qsizetype(m_testApplicationIndex)].toStdWString());
        const CApp_Application_Tree::SNode* node = FindLeaf(*manager->GetTree().GetRoot(), treeId);
        // A leaf this instrument does not offer is never opened.
        if (!node || !node->data.description)
            return false;
        const CApp_Application* current = manager->GetCurrentApplication();
        if (!current || current->GetTreeId() != treeId) {
            // Selecting may take several passes to show its effect. The flag keeps the same
            // application from being selected again in the meantime, and it is cleared once that
            // application is current and the idle work is done.
            if (!m_bTestApplicationRequested)
                manager->SelectApplication(node->data.description);
            m_bTestApplicationRequested = true;
            return true;
        }
        if (busy)
            return true;
        m_bTestApplicationRequested = false;
    }
    // Set before the picture is written, so it is attempted once, whatever becomes of the file.
    m_bTestApplicationPictured = true;
    SaveWholePicture(*m_mainFrame, picture);
    return false;
}

int CAppOstrel::Run() {
    // Loops nested in a handler (the scanner's wait for the scan's end) do the same idle work, and pass
    // the application's quit on to this loop.
    SetShellIdleHooks({[this](LONG) { return m_idle.RunPass(); },
                       [this] {
                           m_idle.OnMessage();
                           return true;
                       },
                       [] { QApplication::quit(); }});
    m_bScreenshotPending = true;
    m_idleTimer.start();
    // The flag encloses exec() alone. While it is set, an exit() has cut the loop short and
    // ShutDownAtExit must act; once exec() has returned, ExitInstance does the work and the exit
    // handler has to stay out of it.
    m_bInMainLoop = true;
    QApplication::exec();
    m_bInMainLoop = false;
    return ExitInstance();
}

// Shuts down in place of ExitInstance when the process ends inside the main loop. With no
// application object, or outside the loop, it does nothing, so the shut-down does not run twice
// after a normal end.
void CAppOstrel::ShutDownAtExit() {
    if (g_app == nullptr || !g_app->m_bInMainLoop)
        return;
    g_app->m_bInMainLoop = false;
    // The windows stay: the toolkit's own objects may be gone already, and the process ends anyway.
    SetShellIdleHooks({});
    // The open forms' workers read the instrument until they are stopped; the root takes it along.
    CPhysioLiveCountThread::StopAll();
    g_app->RevokeActiveRoot();
    g_app->m_macros.Clear();
    g_app->m_tester.reset();
    g_app->ShutDownProcessObjects();
}

// Minimised is tested first and wins if both states are recorded. Without a surface there is no
// saved state, and the window is shown at its normal size.
void CAppOstrel::ShowInSavedState(CFrameMain& frame) {
    const CDescriptorSurface* surface = frame.GetDescriptorSurface();
    if (surface != nullptr && surface->IsMinimized())
        frame.showMinimized();
    else if (surface != nullptr && surface->IsMaximized())
        frame.showMaximized();
    else
        frame.show();
}

void CAppOstrel::OnAppAbout() {
    CDlgAbout(GetVersionText()).DoModal();
}

bool CAppOstrel::InitImageProcessingManagers() {
    // The ROI and ROI-set managers exist from their first use on and need no creation here.
    bool made = true;
    // The unary plus turns each lambda into a plain function pointer, so that all entries of the
    // list have the same type.
    for (bool (*create)() : {&CApp_ImageManager::CreateInstance, &CreateQuantificationManager,
                             +[] { return CApp_TableManager::CreateInstance() != nullptr; },
                             +[] { return CApp_ExperimentActionManager::CreateInstance() != nullptr; },
                             +[] { return CApp_VirtualScannerSettingListManager::Create() != nullptr; }})
        made = create() && made;
    // The result is false if at least one manager could not be made. In the loop the call stands
    // before "&& made" for a reason: the other way round, the first failure would keep the
    // remaining managers from being created.
    return made;
}

// Takes the managers down in the reverse order of their creation.
void CAppOstrel::ExitImageProcessingManagers() {
    CApp_VirtualScannerSettingListManager::Destroy();
    CApp_ExperimentActionManager::ReleaseInstance();
    CApp_TableManager::ReleaseInstance();
    DestroyQuantificationManager();
    CApp_ImageManager::DestroyInstance();
}

void CAppOstrel::LoadStartupIPS() {
    CModelHardware* hardware = m_pRootObject->GetHardware();
    CModelSettings* settings = hardware != nullptr ? hardware->GetSettings() : nullptr;
    CModelScanner* scanner = m_pRootObject->GetScanner();
    // The setting in force is the scanner's start-up file until the profile names another: the
    // instrument panel's caption and the legend name it.
    if (settings != nullptr && scanner != nullptr)
        settings->SetSettingName(scanner->GetStartUpSettingPath());
    LoadStartupSetting(*m_mainFrame->GetDescriptorSurface()->GetSurfaceData(), m_pRootObject->IsInitialized(),
                       [&](const CString& name) {
                           if (settings != nullptr && scanner != nullptr)
                               settings->LoadSetting(name, scanner->GetCurrentSetting());
                       });
}

// Does nothing while the instrument is not initialised, so in that case neither stored experiments
// are restored nor new ones made.
void CAppOstrel::OpenStartExperiments() {
    static constexpr UINT kNewExperiment = 35021;
    CDescriptorSurface* surface = m_mainFrame->GetDescriptorSurface();
    CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered();
    if (surface == nullptr || dispatcher == nullptr || !m_pRootObject->IsInitialized())
        return;
    // Experiments a killed or crashed session left in the store come back before the new ones are made.
    if (CModelExperiments* experiments = m_pRootObject->GetExperiments())
        experiments->RestoreFromStore();
    if (IsCompanyProfileStart())
        surface->MarkStarted();
    const NMHDR record{nullptr, kNewExperiment, UINT(kButtonLatched)};
    // The count is fetched once, before the first round. Each new experiment is then made through
    // the dispatcher with a button's notification record, the same way as a command from the user
    // interface.
    for (int made = StartExperimentCount(*surface->GetSurfaceData(), IsCompanyProfileStart()); made > 0;
         --made)
        dispatcher->Execute(kNewExperiment, &record);
}

// Decides whether the microscope may be used. Without hardware, microscope or stand the answer is
// no, and no question is asked. With a pending error the operator sees its text, and the answer is
// yes if the dialog is confirmed or the microscope is initialised by the time it closes. With a
// stand and no error the answer is yes.
void CAppOstrel::CheckMicroscope(CModelApplication& root) {
    const CModelHardware* hardware = root.GetHardware();
    CModelMicroscope* microscope = hardware != nullptr ? hardware->GetMicroscope() : nullptr;
    bool usable = false;
    if (microscope != nullptr) {
        CLErrorPtr error;
        microscope->GetLastError(error, true);
        if (microscope->GetCurrentStand() == nullptr) {
            // No stand is no error: the microscope is absent (its error is in the log already).
            usable = false;
        } else if (error.GetMessage() != nullptr) {
            platform::DialogRecord record{{kMicroscopeErrorTextItem, error->GetText().Str()}};
            usable = platform::DoModalDialog(kMicroscopeErrorDialogId, record) == IDOK ||
                     microscope->IsInitialized();
        } else {
            usable = true;
        }
    }
    root.SetMicroscopeUsable(usable);
}

// Applies the same rule as the error dialog in CheckMicroscope: a confirmation is enough, and
// otherwise the microscope must be initialised. The GUI is updated afterwards because the answer
// has just changed in the root object.
void CAppOstrel::OnMicroscopeConfigured(bool confirmed) {
    if (m_pRootObject == nullptr)
        return;
    const CModelHardware* hardware = m_pRootObject->GetHardware();
    const CModelMicroscope* microscope = hardware != nullptr ? hardware->GetMicroscope() : nullptr;
    m_pRootObject->SetMicroscopeUsable(confirmed || (microscope != nullptr && microscope->IsInitialized()));
    m_pRootObject->UpdateGUI();
}

CLastRecent* CAppOstrel::GetRecentFiles() const {
    return m_pRootObject != nullptr ? m_pRootObject->GetRecentList() : nullptr;
}

// The list of answered models is shared by both rounds and belongs to the caller. If the
// experiments' round returns false, the annotation sheets are not offered at all. A missing root
// or collection counts as nothing to save and gives true.
bool CAppOstrel::SaveAllModified(std::vector<const CModel*>& answered) {
    if (m_pRootObject == nullptr)
        return true;
    // An experiment whose windows were closed or never shown has its changes in the tree alone.
    const CModelExperiments* experiments = m_pRootObject->GetExperiments();
    const CModelAnnotations* sheets = m_pRootObject->GetAnnotations();
    return (experiments == nullptr || OfferToSaveEachUnanswered(*experiments, answered)) &&
           (sheets == nullptr || OfferToSaveEachUnanswered(*sheets, answered));
}

bool CAppOstrel::IsPanelBoxUsable() const {
    const CModelHardware* hardware = m_pRootObject != nullptr ? m_pRootObject->GetHardware() : nullptr;
    const CPanelboxFace* panelbox = hardware != nullptr ? hardware->GetPanelbox() : nullptr;
    return panelbox != nullptr && panelbox->HasPanelBox();
}

// A job runs its acquisition from its start to its end, the pauses of a time-lapse between its scans
// included: the scanner alone is idle in such a pause.
bool CAppOstrel::IsScanRunning() const {
    return m_pRootObject && m_pRootObject->IsBusy();
}

// The job and the scanner are asked separately. In a pause of a time-lapse only the job is busy,
// and a scan started without a job is known to the scanner alone; during a job's scan both are
// stopped, the job first.
void CAppOstrel::StopScan() {
    if (!m_pRootObject)
        return;
    if (CModelJobs* jobs = m_pRootObject->GetJobs(); jobs && jobs->IsBusy())
        jobs->StopCurrentJob();
    if (CModelScanner* scanner = m_pRootObject->GetScanner(); scanner && scanner->IsScanRunning())
        scanner->StopScanning(0);
}

bool CAppOstrel::IsImageToolRunning() const {
    return m_pRootObject && m_pRootObject->GetImageToolModel()->IsExecuting();
}

// Leaves the file alone if the tree was never loaded or if the exit is to save nothing. The
// program number is set before saving because it is part of what gets written.
void CAppOstrel::SaveHardwareTree() {
    if (!m_bHardwareTreeMaySave || m_bExitWithoutSaving)
        return;
    // The file names the program that wrote it, so that an older one refuses to read it.
    CDeviceTreeContainer* container = GetDeviceTreeContainer();
    container->SetProgramTreeNumber(GetBuildNumber());
    container->SaveToCurrentFile();
}

// The hooks and the tree saver go first, since both call back into this object. The main frame is
// destroyed while the root object, the macros and the message manager still exist, and the process
// objects follow last.
int CAppOstrel::ExitInstance() {
    SetShellIdleHooks({});
    SetHardwareTreeSaver({});
    RevokeActiveRoot();
    m_mainFrame.reset();
    m_macros.Clear();
    m_tester.reset();
    ShutDownProcessObjects();
    return m_exitCode;
}

// The common end of both shut-down paths. The tree is saved while its devices still exist, and the
// class object is revoked before clients are disconnected, so that no new client can reach the
// root on its way out. Errors in the first steps are shown and the rest still runs.
void CAppOstrel::ShutDownProcessObjects() {
    if (m_pRootObject) {
        try {
            if (m_pRootObject->IsInitialized())
                m_pRootObject->DeInitialize();
            SaveHardwareTree();
        } catch (CLErrorPtr& error) {
            ShowErrorBox(error);
        }
    }
    // A failed revocation is told; the rest of the shut-down still runs.
    RunGuarded([this] { RevokeClassObjects(); }, __FILE__, __LINE__);
    if (m_pRootObject) {
        // Clients of other processes let go of the root first; the references their closed connections
        // return are released on this thread, so they run before the root goes.
        CoDisconnectObject(m_pRootObject->GetInterface(), 0);
        if (auto queue = platform::GuiQueue::Main())
            queue->Drain();
        CModelApplication::Disconnect();
        // Nulling the pointer makes the functions that test it treat the root as gone, and a
        // repeated call skips this block.
        m_pRootObject = nullptr;
    }
    DeleteHardwareObjects();
    ExitImageProcessingManagers();
    CDBLookUpTables::DestroyInstance();
    // The log-off needs the client, so it comes before the instance is deleted. The pointer is
    // null when the store was never opened.
    if (auto* client = KetraVessamo::CVessamoClient::GetInstance())
        client->LogOff();
    KetraVessamo::CVessamoClient::DeleteInstance();
    // The message manager is kept until nearly the end because the steps above may still report
    // through it. The closing notice is flushed before the manager is destroyed.
    if (m_bMessageManagerReady) {
        Notice(E_APPEND, __LINE__);
        CLMessageManager::GetInstance()->FlushLogs();
    }
    CLMessageManager::DestroyInstance();
    // Balances the successful CoInitialize from InitOle and comes after the COM objects held above
    // have been released. Clearing the flag keeps the pair to one call each.
    if (m_bComInitialized)
        CoUninitialize();
    m_bComInitialized = false;
}
