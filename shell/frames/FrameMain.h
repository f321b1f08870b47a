#pragma once
// The program's one main window: the document area with its background around the viewers, and the hub
// of the shared interface services (command dispatcher, profiles, fonts, colours, surface data).

#include "Applications/core/App_ManagerFaces.h"
#include "platform/NotifyHeader.h"
#include "shell/core/WindowMessage.h"
#include "shell/frames/UILoadSaveHandling.h"
#include "shell/frames/WindowsMovedAside.h"
#include "workspace/core/UISupport.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class CApp_ApplicationManager;
class CColorFactory;
class CCommandDispatcher;
class CSubWindowTitleButtons;
class CSubWindowTitleTips;
class CApplicationPageToFront;
class CDocumentWindowToFront;
class CCustomizeInputGuard;
class CDescriptorBaseClass;
class CDescriptorProgressView;
class CDescriptorSurface;
class CDeviceTreeContainer;
class CEnhStatusBar;
class CFontFactory;
class CMacroCommands;
class CNDAImage;
class CPanelBoxBar;
class CSurfaceData;
class CWhatsThisFilter;
class CWindowManager;
class CWindowArrangementSource;
class CWndBackground;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class CFrameMain : public QMainWindow,
                   public CMessageWindow,
                   public CProfileHost,
                   public CUISupportFrame,
                   public CApp_NotificationTarget {
public:
    // The frame's own commands behind the scan buttons and menu entries: each starts its scan, or stops
    // the scan that runs.
    static constexpr UINT kCommandScanSingle = 36400, kCommandScanSeries = 36401,
                          kCommandScanContinuous = 36402;
    // The GUI actions of the scan panels that the Acquire menu opens.
    static constexpr UINT kGuiActionOfScanFormat = 35026, kGuiActionOfScanSpeed = 35028,
                          kGuiActionOfSeriesPanel = 35078, kGuiActionOfTimeSeries = 35053,
                          kGuiActionOfSequential = 35125, kGuiActionOfInstrumentPanel = 35007;
    // The XY stage panel's GUI action, which its menu entry latches as the panel's button would.
    static constexpr UINT kGuiActionOfXYStage = 35087;
    // The scan-field rotation dialog's GUI action, latched by its menu entry likewise.
    static constexpr UINT kGuiActionOfScanFieldRotation = 35105;
    // The bar of the frame's own buttons in the tool-bar view.
    static constexpr int kAcquireBarId = 1;
    // The notices the application manager posts to itself and those of the menu view's control.
    static constexpr UINT kApplicationNavigationId = 35262;
    static constexpr UINT kMenuViewControlId = 35200;
    // The File menu's Close and Close All.
    static constexpr UINT kCommandClose = 37130;
    static constexpr UINT kCommandCloseAll = 37051;
    // The View menu's toggles of the experiment overview and the hardware legend, and the Tools menu's
    // legend texts with their dialog and its first text item (the user; institute, addresses and
    // comments follow).
    static constexpr UINT kCommandExperimentOverview = 37054;
    static constexpr UINT kCommandHardwareLegend = 37095;
    static constexpr UINT kCommandLegendInfo = 37018;
    static constexpr UINT kLegendInfoDialogId = 379;
    static constexpr UINT kLegendInfoFirstItem = 1022;
    static constexpr UINT kLegendInfoAccelerator = 37021;
    // The File menu's commands that run a GUI action, and its Exit.
    static constexpr UINT kCommandNew = 37127, kCommandOpen = 37126, kCommandSave = 37131,
                          kCommandSaveAs = 37132, kCommandSaveAll = 37133, kCommandPrintPreview = 37027,
                          kCommandExit = 37134;
    static constexpr UINT kGuiActionOfNew = 35021, kGuiActionOfSave = 35023, kGuiActionOfSaveAs = 35316,
                          kGuiActionOfSaveAll = 35024;
    // The View menu's toggles of the menu view, the tool-bar view and the two status bars, and its image
    // properties.
    static constexpr UINT kCommandMenuView = 37023, kCommandToolBarView = 32779, kCommandStatusBar = 59393,
                          kCommandPanelBoxBar = 37048, kCommandImageProperties = 37149;
    // The Help menu's contents, index and search of the user help.
    static constexpr UINT kCommandHelpContents = 37037, kCommandHelpIndex = 57666, kCommandHelpSearch = 37038;
    // The key of the macro interface's help (Alt+F10).
    static constexpr UINT kCommandMacroHelp = 37135;
    // The customisation sheet's command, in the Tools menu.
    static constexpr UINT kCommandCustomize = 36303;
    // The Window menu's New Window, which runs the GUI action that adds a window of the experiment.
    static constexpr UINT kCommandNewWindow = 37030;
    static constexpr UINT kNewWindowAction = 35310;
    // The File menu's template entries, the Tools menu's dialogs and the service popup's entries.
    static constexpr UINT kCommandNewFromTemplate = 37128, kCommandOpenFromTemplate = 37129,
                          kCommandObjective = 37013, kCommandMicroscope = 37084, kCommandStains = 37139,
                          kCommandSettings = 37024, kCommandShowHardwareTree = 37026,
                          kCommandExitWithoutSaving = 37142, kCommandFindXYOffset = 37154,
                          kCommandDetermineZResolution = 37155;
    // The Help menu's tutorials; the repair disk and the test commands have no menu entry.
    static constexpr UINT kCommandTutorials = 37141, kCommandRepairDisk = 36307, kCommandNoViewerTest = 36302,
                          kCommandHelpTest = 36315, kCommandRoiScanTest = 36316,
                          kCommandResetOverviewTest = 36319, kCommandProgressTest = 36311,
                          kCommandCollectionJobTest = 36312, kCommandScannerTest = 36317,
                          kCommandAnalyseHardwareTest = 37144, kCommandScanPropertiesTest = 37151,
                          kCommandScanStateTest = 37152;
    // Commands without a menu entry: the import of a 4Pi file into the active viewer's experiment, the
    // viewer preferences ("System Options") and the update of the hardware tree from the repository.
    static constexpr UINT kCommandImport4Pi = 36320, kCommandSystemOptions = 37053,
                          kCommandUpdateFromRepository = 37143;
    // The progress test's texts and the count it runs to.
    static constexpr const wchar_t* kProgressTestStart = L"A long process...";
    static constexpr const wchar_t* kProgressTestEnd = L"Ready";
    static constexpr int kProgressTestCount = 500;
    // A test command without a menu entry: the multiband panel in a frame of its own, made once.
    static constexpr UINT kCommandMultiBandTest = 36309;
    // The window class and title of the hardware-tree window.
    static constexpr const char* kHardwareTreeClass = "CWndHWTree";
    static constexpr const wchar_t* kHardwareTreeTitle = L"Hardware Tree";
    // The File menu's recent-file entries: 36202 opens the newest file, up to 36205 the fourth.
    static constexpr UINT kFirstRecentFileId = 36202;
    static constexpr int kRecentFileEntries = 4;

    explicit CFrameMain(SProfilePaths paths = SProfilePaths::FromEnvironment());
    CFrameMain(const CFrameMain&) = delete;
    CFrameMain& operator=(const CFrameMain&) = delete;
    ~CFrameMain() override;

    // The main frame or null.
    static CFrameMain* GetMainFrame();

    // Makes fonts, colours, the document area and the mouse block, and loads the start profile; false
    // when the frame cannot be used (the frame has then closed itself).
    bool Create();

    CCommandDispatcher* GetCommandDispatcher() const { return m_dispatcher.get(); }
    // Null before Create.
    CApp_ApplicationManager* GetApplicationManager() const { return m_applicationManager.get(); }
    // The main frame's dispatcher; null without a main frame or after its close.
    static CCommandDispatcher* GetMainCommandDispatcher();
    CUILoadSaveHandling* GetLoadSaveHandling() const { return m_loadSave.get(); }
    CFontFactory* GetFontFactory() const { return m_fonts.get(); }
    CColorFactory* GetColorFactory() const { return m_colors.get(); }
    CSurfaceData* GetSurfaceData() const { return m_surfaceData.get(); }
    CWndBackground* GetBackground() const { return m_background; }
    QMdiArea* GetMdiArea() const { return m_mdiArea; }
    // The part of the document area, in its viewport's coordinates, where a window that opens goes: right
    // of the controls of the application shown in the area's background, left of and above the scroll
    // bars of the page there.
    QRect GetRoomForWindows() const;
    // Moves the document windows that lie over the controls of the application shown in the area's
    // background beside them, each shrunk as far as its content allows to the room left there; with no
    // controls shown, those it moved go back.
    void MoveWindowsBesideTheControls();
    // The page of an application that asks to open in front comes in front of the document windows once
    // it is hosted.
    void BringInFrontThePageThatOpensInFront();
    // The document window just made beside those controls goes to the place it would have been made at
    // without them once they have gone, unless the person has moved it since.
    void MadeBesideTheControls(QMdiSubWindow& window, const QRect& placeWithout);
    // The controls windows of the application shown in the area's background; none without.
    std::vector<QWidget*> ControlsOfTheApplicationShown() const;
    // The workspace; null before Create and after the close.
    CDescriptorSurface* GetDescriptorSurface() const { return m_surface.get(); }
    CEnhStatusBar* GetMainStatusBar() const { return m_statusBar; }
    // Null unless the instrument has a panel box.
    CPanelBoxBar* GetPanelBoxBar() const { return m_panelBoxBar; }
    QToolBar* GetMacroToolBar() const { return m_macroToolBar; }
    void SetStartProfile(const CString& profile) { m_startProfile = profile; }
    // The panels kept open across starts that the last exit left open open again, each as its menu entry
    // opens it.
    void ReopenThePanelsOpenAtTheLastExit();

    bool ExecuteGuiAction(UINT id, const NMHDR* header);
    // A button or menu entry: the frame's own commands run here, every other id goes to the dispatcher.
    void OnCommand(UINT id);
    // A key of the frame's accelerator table by its command id; ids without an action do nothing.
    void OnAccelerator(UINT id);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every notice goes to the command dispatcher; answers TRUE.
    BOOL OnNotify(WPARAM controlId, const NMHDR* header) override;

    // While blocked, mouse presses are swallowed and the wait cursor stays; after unblocking, the next
    // event the application handles (at the latest the 300 ms timer's) restores the arrow.
    static void BlockMouseInput();
    static void UnblockMouseInput();

    // Shows the progress view for the kind of operation (load, save, print) unless one is shown; the
    // command layer reaches it through its progress-view hook from Create on.
    void ShowProgressView(int kind);
    // The user help's page of the context id.
    void ShowHelpContext(LONG contextId);
    // While on, the next click on a button, a pane or a help-aware window shows its help and ends the
    // mode through the what's-this action's release; the help cursor shows meanwhile.
    void SetWhatsThisMode(bool on);
    bool IsWhatsThisMode() const { return m_bWhatsThis; }

    CDescriptorProgressView* GetProgressView() const { return m_progressView.get(); }

    // "&Window": New Window, then one entry per viewer frame in creation order, each with the frame's
    // title; choosing one activates that frame.
    QMenu* GetWindowMenu() const { return m_windowMenu; }
    // The frame's model becomes the active view and the frame comes to the front.
    void ActivateViewer(QWidget* frame);
    // Null unless the hardware-tree window is open.
    QWidget* GetHardwareTreeWindow() const { return m_hardwareTree.data(); }
    // The repository the hardware-tree window shows, loaded when the window is first made; null before.
    CDeviceTreeContainer* GetRepositoryTree() const { return m_repositoryTree.get(); }

    // Opens the recent file at the index (0 the newest) through the load command; a file that no longer
    // exists is told and leaves the list. Nothing without a workspace, a list or an entry there.
    void OpenRecentFile(int index);
    // Refills the recent-files popup, one numbered entry per file; false, with the popup greyed, when
    // there is no workspace or the list is missing or empty.
    bool FillRecentFilesMenu();
    QMenu* GetRecentFilesMenu() const { return m_recentFilesMenu; }

    // The orderly close; false when the application stays open.
    bool OnClose();
    // Whether the orderly close runs: its questions are on the screen or its windows are closing.
    bool IsClosing() const { return m_closing; }
    // The frame of the active view's document; null without a workspace or an active view.
    QWidget* GetActiveDocumentFrame() const;
    // Every document window closes as it closes by itself (asking to save a changed document, refused
    // while a scan or a macro runs); false as soon as one stays open.
    bool CloseAllDocuments();

    // The cursor of an element dragged while customising (the program's cursor 147).
    static QCursor ElementDragCursor();
    // True from the press that picked up an element while customising to the release that drops it.
    bool IsDraggingElement() const;

    // Stop, pause and resume of a recording. Shown floats at (100, 100) the first time; 0 or less hides a
    // bar that exists.
    void ShowMacroToolBar(int show);
    // The main status bar's and the panel-box bar's parts for their current widths.
    void LayoutStatusBarPanes();
    void LayoutPanelBoxBarPanes();

    // CUISupportFrame
    QWidget* GetFrameWindow() override { return this; }
    RECT GetFreeClientRect() override;
    void RecalcLayout() override {}
    void BeginWait() override { BlockMouseInput(); }
    void EndWait() override { UnblockMouseInput(); }
    void CloseProgressWindow() override;
    void ShowMainWindow(bool show) override { setVisible(show); }
    void ShowHardwareTree() override;
    void CloseHardwareTree() override;
    void UpdateWindowMenu() override;
    // The parts that the application hosted in the document area names of its page.
    std::vector<SShownPagePart> GetShownPageParts() const override;
    // A bar button's click: a GUI action has had its press, latch and release through the bar's
    // notices, so the click runs only a command of the frame's own.
    void OnButtonPressed(UINT id) override;
    void OnGripperPressed(int barId, POINT screen) override;

    // CProfileHost
    int GetStartProfileChoice() const override;
    CString GetStartProfile() const override { return m_startProfile; }
    RECT GetWindowRectangle() const override;
    RECT GetClientRectangle() const override;
    void SerializeLayout(CArchive& archive, const RECT& rectangle) override;
    // Switched on, the menu view gives up its first and third entries.
    void SetDockingLayout(bool loaded) override;
    // Sets the experiment overview's control to its first state.
    void ResetExperimentOverview();
    // The scan modes as entries of the Acquire menu's submenu, the current one checked.
    void FillScanModeMenu();
    bool IsDockingLayout() const { return m_dockingLayout; }
    // Each menu entry's enabled and checked state as its command's state is now: the menus run it when
    // they open, the program's idle pass after every burst of messages.
    void UpdateCommandStates();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Each menu page fits its page in a main window higher than its first size; at that size the menu
    // keeps its first page's room.
    void FitTheMenuPagesBeyondTheFirstSize();

private:
    // Fits the document windows that lay whole in the area of the size before into the room left for
    // them, once the pending layout is done.
    void FitDocumentWindowsLater(QSize before);
    class MouseBlockFilter;
    class DockDrag;
    class CustomizeDrag;

    void ReleaseOwned();
    void CreateWorkspace();
    void CreateStatusBars();
    void CreateMenus();
    void InsertRecentFilesMenu(QMenu& file);
    void OnNewWindow();
    // Made by its class name, maximised in the document area; nothing while that class is missing.
    void OnShowHardwareTree();
    // The window over the program's device tree and the repository of the calibration-data folder.
    QWidget* CreateHardwareTreeWindow();
    // A missing file is reported and leaves the repository an empty tree for the path.
    void LoadRepositoryTree(const CString& path);
    void CreateViewMenus();
    void CreateAccelerators();
    // A shown panel is hidden, any other shown.
    void ToggleDockPanel(CDescriptorBaseClass* panel);
    using CommandUpdate = std::function<void(QAction&)>;
    // An entry of the menu that runs the command; its update, if any, joins the update pass.
    QAction* AddCommand(QWidget& bar, const QString& text, UINT id, CommandUpdate update = {});
    void AddMacroCommand(QWidget& bar, const char* text, UINT id);
    void CreateToolsMenu();
    // "&Service" at the Tools menu's end.
    void AppendServiceMenu(QMenu& tools);
    void CreateMacroMenu();
    void FillMacroToolBar();
    // The macro, Tools, service and test commands; false for other ids.
    bool OnToolCommand(UINT id);
    // Made anew each time, one at a time.
    void OnObjectiveDialog();
    void OnMicroscopeConfiguration();
    void OnStains();
    // The Settings sheet with the current settings; however it closes, its twelve settings are applied
    // by their commands, in order, and the monitor choice and layout kept.
    void OnSettings();
    // The template chooser, then the file command (New or Open) with the chosen viewer template.
    void OnFromTemplate(UINT fileCommand);
    void OnTutorials();
    // The progress view counts through the bus's progress messages to its end.
    void RunProgressTest();
    // A 4Pi file chosen by the operator becomes a new image of the active viewer's experiment, shown there.
    void OnImport4Pi();
    // Refused while the hardware is initialised; the tree is saved to its backup, then updated from the
    // repository. A failure ends the program without saving the tree.
    void OnUpdateFromRepository();
    void OnAnalyseHardwareTree();
    // The application of that leaf of the tree of operations; when it is the one running, it closes.
    void ToggleServiceApplication(const CString& leafPath);
    void RedrawDocumentArea();
    // Enabled while the dispatcher says the GUI action is.
    CommandUpdate GuiActionEnabled(UINT action);
    static CommandUpdate CheckedWhile(std::function<bool()> shown);
    // Contents, index, search and the languages of the user help, each language enabled only with its
    // help installed.
    void CreateHelpMenu();
    // False for ids other than the Help menu's.
    bool OnHelpCommand(UINT id);
    // The menu entry or key that stands for a GUI action runs it; false for other ids.
    bool RunGuiActionOf(UINT id);
    CDescriptorBaseClass* DockPanel(UINT command) const;
    // The image of the active image window, or null.
    CNDAImage* ActiveImage() const;
    void OnImageProperties();
    // A docked bar that shows is hidden, one hidden shown.
    void ToggleDockedBar(CDescriptorBaseClass* bar);
    // Shown when hidden, else hidden; the surface data keeps the new state.
    void ToggleStatusBar(QWidget* bar, void (CSurfaceData::*store)(int32_t));
    // The user's legend texts edited in their dialog; the legend reads them again.
    void OnLegendInfo();
    // The customisation sheet, run while the workspace is customised; the windows then follow the bars.
    void OnCustomize();
    void ShowMultiBandTest();
    LRESULT OnMoveDocked(int elementId, POINT screen);
    void EndDockDrag(int elementId, QPoint screen, int position);

    std::unique_ptr<CCommandDispatcher> m_dispatcher;
    std::unique_ptr<CUILoadSaveHandling> m_loadSave;
    std::unique_ptr<CFontFactory> m_fonts;
    std::unique_ptr<CColorFactory> m_colors;
    std::unique_ptr<CSurfaceData> m_surfaceData;
    std::unique_ptr<MouseBlockFilter> m_mouseBlock;
    std::unique_ptr<CSubWindowTitleButtons> m_titleButtons;
    std::unique_ptr<CSubWindowTitleTips> m_titleTips;
    std::unique_ptr<CDocumentWindowToFront> m_toFront;
    std::unique_ptr<CApplicationPageToFront> m_pageToFront;
    CWindowsMovedAside m_windowsAside;
    std::unique_ptr<CDescriptorProgressView> m_progressView;
    std::unique_ptr<CDescriptorSurface> m_surface;
    std::unique_ptr<CApp_ApplicationManager> m_applicationManager;
    std::unique_ptr<CWindowArrangementSource> m_arrangement;
    std::unique_ptr<CWindowManager> m_windowManager;
    std::unique_ptr<DockDrag> m_dockDrag;
    std::unique_ptr<CustomizeDrag> m_customizeDrag;
    // Set while the customisation sheet is open.
    std::unique_ptr<CCustomizeInputGuard> m_customizeGuard;
    std::unique_ptr<CMacroCommands> m_macros;
    HWND m_objectiveDialog{};
    QMdiArea* m_mdiArea = nullptr;
    CEnhStatusBar* m_statusBar = nullptr;
    CPanelBoxBar* m_panelBoxBar = nullptr;
    QToolBar* m_macroToolBar = nullptr;
    QMenu* m_recentFilesMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_scanModeMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QPointer<QWidget> m_hardwareTree;
    std::unique_ptr<CDeviceTreeContainer> m_repositoryTree;
    QPointer<QWidget> m_multiBandTest;
    CWndBackground* m_background = nullptr;
    // The document area's size before the changes of its room that a layout pass is still making;
    // invalid when none.
    QSize m_documentAreaBefore;
    // A move of the windows beside the controls waits for the controls' layout pass to end.
    bool m_controlsMovePending = false;
    QTimer m_unblockTimer;
    CString m_startProfile;
    bool m_dockingLayout = false;
    bool m_activationGuard = true;
    bool m_closed = false;
    bool m_closing = false;
    bool m_bWhatsThis = false;
    std::unique_ptr<CWhatsThisFilter> m_whatsThisFilter;
    bool m_bProgressHook = false;
    std::vector<std::pair<QAction*, CommandUpdate>> m_commandUpdates;
};
