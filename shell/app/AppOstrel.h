#pragma once
// The program's one application object: brings the program up in its fixed order, runs the main loop
// with its idle stages, and takes everything down again.

#include "commands/core/CommandLineInfoOstrel.h"
#include "foundation/LSubscriber.h"
#include "platform/com/ClassFactory.h"
#include "shell/app/IdleStages.h"
#include "shell/core/MacroProjects.h"
#include "shell/core/MyAppClass.h"

#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>

class CFrameMain;
class CModelApplication;
class CTestSecondProcess;

// The program's server module: counts the locks of the automation objects it hands out.
class CAppOstrelModule : public CComModule {};

class CAppOstrel : public CMyAppClass, public CLSubscriber {
public:
    CAppOstrel();
    ~CAppOstrel() override;

    // False ends the process without a main loop, after ExitInstance.
    bool InitInstance(const CCommandLineInfoOstrel& commandLine);
    // The main loop; its answer is ExitInstance's.
    int Run();
    int ExitInstance();

    bool IsServiceStart() const { return m_bServiceStart; }
    bool IsServiceMode() const override { return m_bServiceStart; }
    bool IsCompanyProfileStart() const override { return m_startProfileChoice == 2; }
    int GetStartProfileChoice() const override { return m_startProfileChoice; }
    bool IsScanRunning() const override;
    void StopScan() override;
    bool IsImageToolRunning() const override;
    // The hardware has a panel box.
    bool IsPanelBoxUsable() const override;
    static constexpr UINT kMicroscopeErrorDialogId = 782, kMicroscopeErrorTextItem = 1290;
    // The first show: minimised or maximised as the loaded workspace says, else normal.
    static void ShowInSavedState(CFrameMain& frame);
    // Shows the about dialog.
    void OnAppAbout() override;
    CLastRecent* GetRecentFiles() const override;
    // Each changed experiment and annotation sheet not answered already asks whether to keep it, those
    // without a window too; false when the operator keeps one open.
    bool SaveAllModified(std::vector<const CModel*>& answered) override;
    // The program's processing managers of those whose classes are built; false when one could not be
    // made (every one is tried).
    static bool InitImageProcessingManagers();
    static void ExitImageProcessingManagers();
    // The start-up instrument setting of the user's surface data.
    void LoadStartupIPS();
    // The new experiments the start opens in standard image windows, on an initialised instrument.
    void OpenStartExperiments();
    // A stand whose initialisation failed is offered to the operator to initialise again; the answer
    // is kept as the root's microscope-usable flag. Without a stand the microscope counts as absent.
    static void CheckMicroscope(CModelApplication& root);
    void SetExitWithoutSaving(bool exitWithoutSaving) override { m_bExitWithoutSaving = exitWithoutSaving; }
    CString GetFileFromSecondStart() const;
    // The window command of a hand-over: brings the main window to the front and opens the file.
    void OnFileFromSecondStart();
    void SaveHardwareTree() override;
    void OnMicroscopeConfigured(bool confirmed) override;
    bool IsMacroHostReady() const override { return m_macros.IsMacroHostReady(); }
    bool IsMacroRunning() const override { return m_macros.IsMacroRunning(); }
    CVBAProjectDoc* GetUserMacroProject() const override { return m_macros.GetUserProject(); }
    CVBAProjectDoc* GetCompanyMacroProject() const override { return m_macros.GetCompanyProject(); }
    void SaveMacroProjects() override { m_macros.SaveProjects(); }

    static CAppOstrel* GetApp();
    // A series whose frames could not keep their timing: told to the operator.
    void OnMessage(CLSubscriptive* message) override;
    // A message arrived: the idle stages start again at 0 once the queue is empty.
    static void RestartIdleStages();

private:
    void BuildPaths();
    void InitMessageManager();
    // The exit handler: when exit() ends the process in the middle of the main loop, the shut-down of
    // ExitInstance but for the windows.
    static void ShutDownAtExit();
    // The root, the devices, the managers, the store's client and the message manager, in that order.
    void ShutDownProcessObjects();
    // Stops the start when no runtime folder of the user's own is left, naming the folders refused.
    void CheckRuntimeFolder();
    void ReserveAddressSpace();
    // COM for the GUI thread; a failure is shown and the start goes on.
    void InitOle();
    void ReleaseAddressSpace();
    bool ProcessCommandLine(const CCommandLineInfoOstrel& commandLine);
    void InitVessamo();
    void CheckTempDiskSpace();
    void LoadHardwareTree(bool initialize);
    void RegisterClassObjects();
    void RevokeClassObjects();
    // The root in the running-object table while the main frame lives.
    void RegisterActiveRoot();
    void RevokeActiveRoot();
    void RegisterServer();
    void UnregisterServer();
    // The macros run on the root object; its type library gives them the enumeration names.
    void InitMacroHost();
    void OpenFile(const CString& path);
    void RunIdlePass();
    // A test's leaves of the tree (a comma-separated list), each opened once the window is up and the
    // one before is the current application with the idle work done; the last is pictured once it is
    // so. True while the picture is still to come.
    bool RunApplicationPicture(bool busy);

    bool m_bOleStepReached = false;
    bool m_bComInitialized = false;
    // Between the main loop's start and its end: an exit() meanwhile shuts down in ShutDownAtExit.
    bool m_bInMainLoop = false;
    bool m_bClassObjectsRegistered = false;
    DWORD m_classObjectCookie = 0;
    DWORD m_activeObjectCookie = 0;
    bool m_bMessageManagerReady = false;
    bool m_bHardwareTreeMaySave = false;
    bool m_bOpenFileRequested = false;
    bool m_bAutomationStart = false;
    bool m_bExitWithoutSaving = false;
    bool m_bUninitialized = false;
    int m_startProfileChoice = 1;
    void* m_reservation = nullptr;
    CString m_hardwareTreeFile;
    CString m_messageTextFile;
    CString m_generalLogFile;
    CString m_fileToOpen;
    bool m_bServiceStart = false;
    CModelApplication* m_pRootObject = nullptr;
    std::unique_ptr<CTestSecondProcess> m_tester;
    std::unique_ptr<CFrameMain> m_mainFrame;
    // Holds the root while it lives: set up once the root and the main window exist, gone before them.
    CMacroProjects m_macros;
    CAppOstrelModule m_module;
    CIdleStages m_idle;
    QTimer m_idleTimer;
    bool m_bScreenshotPending = false;
    bool m_bViewerScreenshotPending = false;
    // The title of the frame the test's last picture of the viewer showed.
    QString m_viewerScreenshotTitle;
    size_t m_testApplicationIndex = 0;
    bool m_bTestApplicationRequested = false;
    bool m_bTestApplicationPictured = false;
    int m_exitCode = 0;
};
