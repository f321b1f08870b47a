#include "shell/frames/FrameMain.h"

#include "controls/AnimateCtrl.h"
#include "shell/views/ViewProgressControl.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/GloProgress.h"
#include "Applications/core/testing/RecordingApplication.h"
#include "Applications/framework/testing/TestApplicationWindow.h"
#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/UserEnvironment.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/ProgressView.h"
#include "controls/Button.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgEditLegendEntries.h"
#include "dialogs/DlgEditPanelBoxTemplates.h"
#include "dialogs/TextDialogs.h"
#include "dialogs/ValueDialogs.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/CursorProbe.h"
#include "jobs/LastRecent.h"
#include "platform/dc/DC.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MyAppClass.h"
#include "shell/core/ShortCutMessage.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/views/WindowManager.h"
#include "shell/views/WndBackground.h"
#include "workspace/core/AppTreeView.h"
#include "workspace/core/BrowserBar.h"
#include "workspace/core/ButtonStrings.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DescriptorMirellViewer.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/tests/BarButtons.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Frames are locals of the test bodies, so they are gone before TearDown destroys the message
// manager. The box recorder is a member and therefore already collects the messages that a frame
// shows while it is being created.
class FrameMainTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The profile paths are built from Root(), so the base class is set up first.
        m_paths = ProfilePathsUnder(Root());
    }
    void TearDown() override {
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // The personal profile, saved by a frame whose user is the given name.
    void WritePersonalProfile(const wchar_t* user) {
        // This frame is not created as a window; its surface data and its profile handling are
        // enough to write the file. It is destroyed on return, before the caller constructs the
        // frame under test.
        CFrameMain writer(m_paths);
        writer.GetSurfaceData()->SetUserName(user);
        writer.GetLoadSaveHandling()->SaveProfile(m_paths.personal);
    }

    // Writes the personal profile anew at each call, overwriting one that a test has saved. A test
    // that wants its own profile back therefore constructs CFrameMain directly. The creation is
    // checked with EXPECT because GoogleTest's fatal assertions need a function returning void.
    // Callers rely on the 800 by 600 size, the screenshot test by its exact image size.
    std::unique_ptr<CFrameMain> CreatedFrame() {
        WritePersonalProfile(L"Operator");
        auto frame = std::make_unique<CFrameMain>(m_paths);
        EXPECT_TRUE(frame->Create());
        frame->resize(800, 600);
        frame->show();
        return frame;
    }

    // The event is delivered before sendEvent returns, so a caller can read the effect on its next
    // line. The point is fixed at (10, 10) of the target, and the left button counts as held for
    // moves too.
    static void SendMouse(QWidget* target, QEvent::Type type) {
        QMouseEvent event(type, QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    SProfilePaths m_paths;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(FrameMainTest, CreationLoadsThePersonalProfileAndRegistersTheDispatcher) {
    auto frame = CreatedFrame();
    EXPECT_EQ(CFrameMain::GetMainFrame(), frame.get());
    EXPECT_EQ(frame->GetSurfaceData()->GetUserName(), CString(L"Operator"));
    EXPECT_TRUE(frame->IsDockingLayout());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(CCommandDispatcher::GetRegistered(), frame->GetCommandDispatcher());
    EXPECT_EQ(frame->GetBackground()->parentWidget(), frame->GetMdiArea()->viewport());

    // Closing and deleting are two stages. OnClose hides the window and unregisters the dispatcher
    // while the frame object still exists; after the deletion the static getters must answer null
    // instead of reaching for a frame that is gone.
    EXPECT_TRUE(frame->OnClose());
    EXPECT_EQ(CFrameMain::GetMainCommandDispatcher(), nullptr);
    EXPECT_EQ(CCommandDispatcher::GetRegistered(), nullptr);
    EXPECT_FALSE(frame->isVisible());

    frame.reset();
    EXPECT_EQ(CFrameMain::GetMainFrame(), nullptr);
    EXPECT_EQ(CFrameMain::GetMainCommandDispatcher(), nullptr);
}

TEST_F(FrameMainTest, TheUsersBarsComeBackWithHisProfileAndTheDockingLayoutTakesTwoMenuEntries) {
    platform::testing::DialogRecorder dialogs;
    // Answers the caption question that CreateToolBar raises, so the new bar is named "Own". The
    // recorder outlives both frames.
    dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Own"}});
    {
        auto first = CreatedFrame();
        CDescriptorButtonBar* bar = first->GetDescriptorSurface()->CreateToolBar(first.get(), true, 300, 200);
        ASSERT_NE(bar, nullptr);
        AddButtons(*bar, {35021});
        // The profile is saved before OnClose, because closing drops the surface that holds the
        // bar. The block then destroys the first frame before the second is constructed.
        first->GetLoadSaveHandling()->SaveProfile(m_paths.personal);
        first->OnClose();
    }
    // Constructed directly: CreatedFrame would write a fresh profile over the one with the user's
    // bar.
    CFrameMain frame(m_paths);
    ASSERT_TRUE(frame.Create());
    CDescriptorSurface* surface = frame.GetDescriptorSurface();
    ASSERT_EQ(surface->GetButtonBarCount(), 1);
    const CDescriptorButtonBar& bar = *surface->GetButtonBarList()->front();
    EXPECT_EQ(bar.GetName(), CString(L"Own"));
    // The count and the command together show that the bar came back with its content and not as
    // an empty bar of the same name.
    ASSERT_EQ(bar.GetButtons().size(), 1u);
    EXPECT_EQ(bar.GetButtons().front()->GetCommandId(), 35021u);
    ASSERT_NE(bar.GetFrame(), nullptr);
    EXPECT_EQ(bar.GetFrame()->parentWidget(), &frame);
    // The program's own bar is made by every start, not by the profile.
    EXPECT_EQ(surface->FindToolBarViewDescriptor()->GetBars().size(), 1u);
    const CDescriptorMirellMenuView* menu = surface->FindMenuViewDescriptor();
    EXPECT_EQ(menu->GetPageCount(), 6);
    // Every page keeps the mode that shows it; the overview's branches lie on the pages of their modes.
    EXPECT_EQ(menu->GetEntryCount(), 6);
    EXPECT_EQ(surface->FindDocumentTreeDescriptor()->GetControlSettings(), (std::array<int, 3>{3, 4, 0}));
    // The start shows the viewer's page: the bar marks its mode beside the overview's viewer options.
    EXPECT_EQ(menu->GetCurrentPage(), CViewMenue::kViewPage);
    ASSERT_NE(menu->GetBar(), nullptr);
    EXPECT_EQ(menu->GetBar()->GetView()->GetSelectedPage(), CViewMenue::kViewPage);
    const CDescriptorDockTab* tab = surface->FindDocumentTreeDescriptor()->GetDockTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->GetOptionsSheet(), nullptr);
    EXPECT_FALSE(tab->GetOptionsSheet()->isHidden());
    // Either there is no application tree yet, or it is hidden while the options sheet is shown in
    // the same tab.
    EXPECT_TRUE(tab->GetApplicationTree() == nullptr || tab->GetApplicationTree()->isHidden());
    frame.OnClose();
}

TEST_F(FrameMainTest, TheShippedCompanyProfilesLoad) {
    const std::filesystem::path shipped = SHELL_FRAMES_USER_SETTINGS_DIR;
    // The two company paths are pointed at the shipped files, while no personal profile is
    // written. The user name "User Name" checked below can therefore not come from the "Operator"
    // profile of the other tests.
    m_paths.company = CString::FromUtf8((shipped / "CompanyProfile.PRO").string());
    m_paths.basicCompany = CString::FromUtf8((shipped / "BasicCompanyProfile.PRO").string());
    for (int choice : {2, 3}) {
        // The application object is declared ahead of the frame, so the frame can ask it for the
        // start choice during Create and is destroyed before it.
        struct ChoosingApp : CMyAppClass {
            explicit ChoosingApp(int c) : choice(c) {}
            int GetStartProfileChoice() const override { return choice; }
            int choice;
        } app(choice);
        CFrameMain frame(m_paths);
        EXPECT_TRUE(frame.Create()) << choice;
        EXPECT_TRUE(frame.IsDockingLayout());
        EXPECT_EQ(frame.GetSurfaceData()->GetUserName(), CString(L"User Name"));
        // The first start fills the screen rather than reaching below its bottom.
        EXPECT_TRUE(frame.GetDescriptorSurface()->IsMaximized()) << choice;
        frame.OnClose();
    }
    // A failed profile load shows a message box, as the next test expects, so no box after both
    // starts means that both files were read.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FrameMainTest, WithoutAnyProfileTheCreationFailsAndTheFrameCloses) {
    CFrameMain frame(m_paths);
    // Nothing has been written to the test folder, so none of the profile paths leads to a file.
    // Create must report this in a box and return false, and the frame is left without a command
    // dispatcher.
    EXPECT_FALSE(frame.Create());
    EXPECT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(frame.GetCommandDispatcher(), nullptr);
}

TEST_F(FrameMainTest, AfterThePopupMessageOnlyTheNextDeactivationIsIgnored) {
    auto frame = CreatedFrame();
    auto* child = new QWidget(frame->GetBackground());
    // The message goes to a widget below the background and not to the frame, so it has to find
    // its way up to the frame. The child belongs to its Qt parent and needs no delete here.
    EXPECT_EQ(SendWindowMessage(child, kMessageBeforePopup), 0);

    // The popup message arms a single pass: the first deactivation is answered with 0 and uses it
    // up, the second gets the normal TRUE.
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), 0);
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), TRUE);

    // The same through the window's own deactivation events.
    SendWindowMessage(frame.get(), kMessageBeforePopup);
    // Here the Qt event uses up the pass. The deactivation sent through WindowProc afterwards is
    // then the second one and must answer TRUE; a 0 would mean that the Qt event had bypassed the
    // same handling.
    QEvent first(QEvent::WindowDeactivate);
    EXPECT_TRUE(QApplication::sendEvent(frame.get(), &first));
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), TRUE);
}

TEST_F(FrameMainTest, BlockedMousePressesAreSwallowedUntilTheNextEventAfterUnblocking) {
    auto frame = CreatedFrame();
    QWidget* target = frame->GetBackground();
    int presses = 0;
    // Counts presses and returns false, so the event still reaches the target. A count of 0 while
    // blocked therefore shows that the press was stopped before the target's own event filters
    // ran.
    struct PressCounter : QObject {
        int& count;
        explicit PressCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress)
                ++count;
            return false;
        }
    } counter(presses);
    target->installEventFilter(&counter);

    CFrameMain::BlockMouseInput();
    SendMouse(target, QEvent::MouseButtonPress);
    SendMouse(target, QEvent::MouseMove);
    EXPECT_EQ(presses, 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Unblocking does not end the block on the spot: the wait cursor is still there. The next
    // event ends it, and that press is already let through, so the count goes from 0 to 1 and the
    // cursor is restored by the same press.
    CFrameMain::UnblockMouseInput();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    SendMouse(target, QEvent::MouseButtonPress);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    target->removeEventFilter(&counter);
}

TEST_F(FrameMainTest, UnblockingEndsTheBlockOnTheTimerWithoutFurtherInput) {
    auto frame = CreatedFrame();
    CFrameMain::BlockMouseInput();
    CFrameMain::UnblockMouseInput();
    // No mouse or key event is sent here, so the cursor has to be restored by the frame's own
    // timer. The limit keeps a failure from hanging the test: after 5000 ms it is no longer
    // active, the loop ends and the expectation below fails.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(5000);
    while (QApplication::overrideCursor() != nullptr && limit.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameMainTest, ClosingIsRefusedWhileTheApplicationKeepsItsDocuments) {
    // Answers that the documents could not be saved, which must stop the closing.
    struct KeepingApp : CMyAppClass {
        bool SaveAllModified(std::vector<const CModel*>&) override { return false; }
    } app;
    auto frame = CreatedFrame();
    // Goes through Qt's close() and not OnClose directly, so it also checks that the close event
    // asks the frame and obeys its refusal. Window and dispatcher must both be left as they were.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(CFrameMain::GetMainCommandDispatcher(), nullptr);
}

TEST_F(FrameMainTest, ARunningScanOrMacroKeepsTheApplicationOpenElseTheMacroProjectsAreSaved) {
    // The defaults describe an idle program without a macro host. The saves are counted because
    // the macro projects are to be saved when the closing goes ahead with a ready host, and not
    // when it is refused.
    struct App : CMyAppClass {
        bool scanning = false, hostReady = false, macroRunning = false;
        int saves = 0;
        bool IsScanRunning() const override { return scanning; }
        bool IsMacroHostReady() const override { return hostReady; }
        bool IsMacroRunning() const override { return macroRunning; }
        void SaveMacroProjects() override { ++saves; }
    };
    struct Case {
        const char* what;
        bool scanning, hostReady, macroRunning;
        const wchar_t* message;
        int saves;
    };
    // A null message marks a row in which the closing is accepted. In the scan row the host is
    // ready as well, so its 0 saves show that the refusal comes before the macro projects are
    // saved.
    for (const Case& c :
         {Case{"scan", true, true, false, L"Can't close application during a running scan !", 0},
          Case{"macro", false, true, true, L"Can't close application during a running macro!", 0},
          Case{"no host", false, false, false, nullptr, 0}, Case{"host", false, true, false, nullptr, 1}}) {
        SCOPED_TRACE(c.what);
        // Application and frame are made anew for each row, with the flags set before the frame
        // exists. Declared first, the application also outlives its frame.
        App app;
        app.scanning = c.scanning;
        app.hostReady = c.hostReady;
        app.macroRunning = c.macroRunning;
        auto frame = CreatedFrame();
        const size_t shownBefore = m_boxes.Shown().size();
        EXPECT_EQ(frame->OnClose(), c.message == nullptr);
        // Read before the second OnClose below: once the flags are cleared, the scan and macro
        // rows look like the host row, in which the closing saves.
        EXPECT_EQ(app.saves, c.saves);
        if (c.message != nullptr) {
            ASSERT_EQ(m_boxes.Shown().size(), shownBefore + 1);
            EXPECT_EQ(m_boxes.Shown().back().text, c.message);
            // A refused closing must leave the surface and the dispatcher in place, so that the
            // operator can go on working and close later.
            EXPECT_NE(frame->GetDescriptorSurface(), nullptr);
            EXPECT_NE(frame->GetCommandDispatcher(), nullptr);
            app.scanning = app.macroRunning = false;
            EXPECT_TRUE(frame->OnClose());
        }
        // Reached by the four rows after an accepted closing, at the first or second try. It is
        // also why other tests save their profile ahead of OnClose.
        EXPECT_EQ(frame->GetDescriptorSurface(), nullptr);
    }
}

TEST_F(FrameMainTest, TheRecentFilesMenuListsTheSavedFilesOpensThemAndForgetsVanishedOnes) {
    CUserEnvironment::GetInstance().Initialize(true);
    struct RecentApp : CMyAppClass {
        // Mutable because the const getter has to hand out a pointer through which the frame
        // changes the list.
        mutable CLastRecent list;
        CLastRecent* GetRecentFiles() const override { return &list; }
    };
    // Creates the file and returns its path. The file has to exist, since the frame checks this
    // when an entry is opened.
    const auto readable = [this](const char* name) {
        std::ofstream(Root() / name) << "not an image";
        return CString((Root() / name).wstring());
    };
    // Not experiment files: their load only refreshes the application's interface.
    const CString older = readable("older.txt"), newer = readable("newer.txt");
    {
        // Writes the list file that the frame will read. Files are added in front: "older" goes in
        // first and "newer" second, so the menu shows "newer" as entry 1.
        CLastRecent saved;
        saved.AddFile(older);
        saved.AddFile(newer);
        saved.Save();
    }
    {
        RecentApp app;
        // The application's list starts empty, so the two entries in the menu show that creating
        // the frame loads the saved list.
        auto frame = CreatedFrame();
        QMenu* recent = frame->GetRecentFilesMenu();
        ASSERT_NE(recent, nullptr);
        EXPECT_TRUE(recent->isEnabled());
        ASSERT_EQ(recent->actions().size(), 2);
        EXPECT_EQ(recent->actions()[0]->text().toStdWString(), L"1. " + newer.Str());
        EXPECT_EQ(recent->actions()[1]->text().toStdWString(), L"2. " + older.Str());

        std::filesystem::remove(Root() / "older.txt");
        const size_t shown = m_boxes.Shown().size();
        // Command ids count from the first recent file, so +1 is the second entry, "older", which
        // has just been deleted from the disk. The frame must report it and drop it from the list.
        frame->OnCommand(CFrameMain::kFirstRecentFileId + 1);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, L"Can't load the specified file: " + older.Str());
        EXPECT_FALSE(app.list.Contains(older));
        // The menu is filled again from the shortened list. The result tells whether there are
        // entries: true here with one left, false further down with an empty list.
        EXPECT_TRUE(frame->FillRecentFilesMenu());
        EXPECT_EQ(recent->actions().size(), 1);

        // An entry beyond the list does nothing; a file that exists goes to the load command.
        frame->OpenRecentFile(3);
        EXPECT_EQ(frame->GetProgressView(), nullptr);
        frame->OpenRecentFile(0);
        ASSERT_NE(frame->GetProgressView(), nullptr);
        EXPECT_EQ(frame->GetProgressView()->GetKind(), kProgressLoading);
        EXPECT_TRUE(app.list.Contains(newer));

        // The added file goes in front of "newer". OnClose writes the list, which a new
        // CLastRecent reads back below: two files, without the vanished one.
        app.list.AddFile(readable("added.txt"));
        EXPECT_TRUE(frame->OnClose());
    }
    CLastRecent next;
    next.Load();
    ASSERT_NE(next.GetList(), nullptr);
    EXPECT_EQ(*next.GetList(), (std::vector<CString>{CString((Root() / "added.txt").wstring()), newer}));
    // The list file is removed so that the next frame finds nothing to load and its menu is
    // greyed.
    std::filesystem::remove(CLastRecent::GetListFilePath().ToUtf8());
    {
        RecentApp empty;
        auto frame = CreatedFrame();
        EXPECT_FALSE(frame->FillRecentFilesMenu());
        EXPECT_FALSE(frame->GetRecentFilesMenu()->isEnabled());
    }
    CModelApplication::Disconnect();
    CUserEnvironment::ReleaseInstance();
}

TEST_F(FrameMainTest, TheCommandLayerOpensTheFramesOneProgressView) {
    ShowProgressView(kProgressSaving); // no frame yet: nothing
    {
        auto frame = CreatedFrame();
        ShowProgressView(kProgressSaving);
        // The second request comes while a view is open and must neither replace nor relabel it,
        // so the kind stays kProgressSaving.
        ShowProgressView(kProgressLoading);
        const CDescriptorProgressView* view = frame->GetProgressView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetKind(), kProgressSaving);
        ASSERT_NE(view->GetFrame(), nullptr);
        EXPECT_TRUE(view->GetFrame()->isVisible());
        EXPECT_EQ(view->GetFrame()->pos(), QPoint(0, 0));
        // The panel names the operation over its progress bar.
        const CViewProgressControl* panel = nullptr;
        // The frame window has other children too, so the panel is found by its type.
        for (QObject* child : view->GetFrame()->children())
            if (const auto* found = dynamic_cast<const CViewProgressControl*>(child))
                panel = found;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetCaption(), CString(L"Saving"));
        ASSERT_NE(panel->GetProgressBar(), nullptr);
        // Beside the caption the shipped clip of saving plays.
        ASSERT_NE(panel->GetAnimation(), nullptr);
        EXPECT_TRUE(panel->GetAnimation()->IsPlaying());
        const QImage shown = view->GetFrame()->grab().toImage();
        QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
        EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/progress-view.png"));
    }
    ShowProgressView(kProgressSaving); // the hook went with the frame
}

TEST_F(FrameMainTest, TheSingleScanButtonAndMenuEntryAreGreyedWithoutAnInstrumentAndSaySo) {
    auto frame = CreatedFrame();
    CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_NE(single, nullptr);
    QAction* entry = MenuEntry(*frame, "&Single scan");
    ASSERT_NE(entry, nullptr);

    // Without an instrument no scan can start: the bar's button and the menu's entry show it greyed, as
    // they are when the bar is refreshed and the menu opens, their tips say why, and a press runs nothing.
    frame->GetDescriptorSurface()->UpdateDescriptorWindows();
    // Menu entries are refreshed when their menu is about to open. The signal is emitted by hand,
    // which avoids showing a popup; the cast relies on the entry's parent being the menu that
    // holds it.
    Q_EMIT static_cast<QMenu*>(entry->parent())->aboutToShow();
    EXPECT_FALSE(single->IsEnabled());
    EXPECT_FALSE(entry->isEnabled());
    const QString why = QStringLiteral("Greyed without an instrument: no scanner started with the program");
    EXPECT_EQ(single->toolTip(), why);
    EXPECT_EQ(entry->toolTip(), why);
    // Both ways of starting the scan are tried. A greyed button and a disabled action must swallow
    // them, and the empty box list shows that no scan command ran far enough to complain.
    QTest::mouseClick(single, Qt::LeftButton);
    entry->trigger();
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FrameMainTest, TheNewToolbarMessageMakesAUserBarInTheFrame) {
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Own"}});
    auto frame = CreatedFrame();
    // The handler runs before WindowProc returns, so the recorded answer must already be waiting
    // and the new bar can be read at once.
    EXPECT_EQ(frame->WindowProc(kMessageNewToolBar, 0, 0), 0);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    ASSERT_EQ(surface->GetButtonBarCount(), 1);
    const CDescriptorButtonBar& bar = *surface->GetButtonBarList()->front();
    EXPECT_EQ(bar.GetName(), CString(L"Own"));
    ASSERT_NE(bar.GetFrame(), nullptr);
    EXPECT_EQ(bar.GetFrame()->parentWidget(), frame.get());
    // The floating frame is a window of its own over the frame: it starts at the new bar's place and
    // size and fits the empty bar.
    EXPECT_TRUE(bar.GetFrame()->isWindow());
    // The floating frame is a window, so its place is in screen coordinates and the frame's client
    // point (110, 210) is mapped before it is compared.
    EXPECT_EQ(bar.GetFrame()->geometry(), QRect(frame->mapToGlobal(QPoint(110, 210)), QSize(81, 54)));

    frame->OnClose();
    EXPECT_EQ(frame->GetDescriptorSurface(), nullptr);
    // After the closing there is no surface to make a bar on. The message must still be accepted
    // with 0 and do nothing.
    EXPECT_EQ(frame->WindowProc(kMessageNewToolBar, 0, 0), 0);
}

TEST_F(FrameMainTest, TheNewToolbarMessageAsksForTheCaptionInItsDialogAndRefusesOneTaken) {
    using Driver = platform::testing::DialogDriver;
    RegisterDialogMakers();
    Driver dialogs;
    // Requests are passed on to the registered makers, which build the real dialog and let the
    // driver run it with the next queued handler. The dialog's own checks are thereby tested,
    // which a recorded answer would skip.
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    auto frame = CreatedFrame();
    // As the application does: the surface is the one whose bars the caption dialog asks about.
    frame->GetDescriptorSurface()->Initialize();
    // The handlers are used in the order they are queued, one for each of the two messages sent
    // below.
    dialogs.Next([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Buttonbarcaption");
        EXPECT_TRUE(Driver::Text(dialog, CDlgButtonBarCaption::kItemCaption).startsWith("Toolbar "));
        Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, "Own");
        Driver::Click(dialog, IDOK);
    });
    dialogs.Next([](QDialog& dialog) {
        // "OWN" differs from the existing "Own" in case alone and must still count as taken. The
        // refused dialog stays open, so the same handler can type another caption and confirm
        // again.
        Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, "OWN");
        Driver::Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible()) << "a bar has the caption";
        Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, "Second");
        Driver::Click(dialog, IDOK);
    });
    frame->WindowProc(kMessageNewToolBar, 0, 0);
    frame->WindowProc(kMessageNewToolBar, 0, 0);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    ASSERT_EQ(surface->GetButtonBarCount(), 2);
    EXPECT_EQ(surface->GetButtonBarList()->front()->GetName(), CString(L"Own"));
    EXPECT_EQ(surface->GetButtonBarList()->back()->GetName(), CString(L"Second"));
    // The three confirmations raise one box: "Own" and "Second" pass silently and "OWN" is
    // refused.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text,
              L"Cannot use this name.\nA toolbar with the name you specified already exists.");
}

TEST_F(FrameMainTest, ABarTakenByItsGripperFloatsWhereItIsDroppedAndDocksAgainOverTheToolBarView) {
    auto frame = CreatedFrame();
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    // Plays a whole drag: the gripper's message starts it, then a move and a release at the target
    // go to the frame. The target is given in the frame's client coordinates.
    auto dragTo = [&frame](int id, QPoint client) {
        const QPoint from = frame->mapToGlobal(QPoint(5, 5));
        // The screen point travels in one number, y in the high word and x in the low word: (105,
        // 205) becomes 205 * 65536 + 105 = 13434985. The WORD casts keep a negative coordinate
        // from spilling into the other half.
        frame->WindowProc(kMessageMoveDocked, WPARAM(id),
                          LPARAM((DWORD(WORD(from.y())) << 16) | WORD(from.x())));
        const QPoint screen = frame->mapToGlobal(client);
        QMouseEvent move(QEvent::MouseMove, QPointF(client), QPointF(screen), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &move);
        // On a release Qt reports the button as the cause but no longer among the held buttons;
        // for the move above it is the reverse.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(client), QPointF(screen), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &release);
        QApplication::processEvents();
    };

    // Dropped away from the docked bars, the Acquire bar changes owner: the tool-bar view no
    // longer finds it, and the surface lists it as its single button bar under the same id.
    dragTo(CFrameMain::kAcquireBarId, QPoint(300, 250));
    EXPECT_EQ(surface->FindToolBarViewDescriptor()->Find(CFrameMain::kAcquireBarId), nullptr);
    ASSERT_EQ(surface->GetButtonBarCount(), 1);
    const CDescriptorButtonBar& floated = *surface->GetButtonBarList()->front();
    EXPECT_EQ(floated.GetId(), CFrameMain::kAcquireBarId);
    ASSERT_NE(floated.GetFloatingFrame(), nullptr);
    EXPECT_EQ(floated.GetFloatingFrame()->pos(), QPoint(300, 250));
    EXPECT_EQ(floated.GetButtons().front()->GetCommandId(), CFrameMain::kCommandScanSingle);

    // dragTo expects client coordinates of the frame, so the point inside the tool-bar view takes
    // the way over the screen.
    const QPoint overToolBar =
        frame->mapFromGlobal(surface->GetToolBarViewWindow()->mapToGlobal(QPoint(200, 5)));
    dragTo(CFrameMain::kAcquireBarId, overToolBar);
    // Docking is the exact reverse: the surface's list is empty again and the view finds the bar
    // by its id.
    EXPECT_EQ(surface->GetButtonBarCount(), 0);
    EXPECT_NE(surface->FindToolBarViewDescriptor()->Find(CFrameMain::kAcquireBarId), nullptr);
}

TEST_F(FrameMainTest, WhileCustomisingAPressPicksUpTheBarAndTheReleaseDropsItIntoTheBarUnderIt) {
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Own"}});
    auto frame = CreatedFrame();
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    CDescriptorButtonBar* own = surface->CreateToolBar(frame.get(), true, 300, 250);
    ASSERT_NE(own, nullptr);
    surface->SetCustomizeMode(true);
    QWidget* acquire = surface->FindToolBarViewDescriptor()->Find(CFrameMain::kAcquireBarId)->GetFrame();
    ASSERT_NE(acquire, nullptr);
    // Takes a screen point and works out the local one for each target, because the press goes to
    // the bar while move and release go to the frame.
    auto send = [](QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button) {
        const QPointF local = target->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };

    // In customise mode the press must start a drag instead of working the button under the
    // pointer. The cursor turning into a picture shows that something has been picked up.
    send(acquire, QEvent::MouseButtonPress, acquire->mapToGlobal(QPoint(20, 5)), Qt::LeftButton);
    EXPECT_TRUE(frame->IsDraggingElement());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);

    const QPoint overOwn = own->GetFrame()->mapToGlobal(QPoint(30, 40));
    send(frame.get(), QEvent::MouseMove, overOwn, Qt::NoButton);
    // Only the bar under the pointer may show itself as the target, so the tool-bar view must not
    // be marked at the same time.
    EXPECT_TRUE(own->GetBar()->IsMarkerShown());
    EXPECT_FALSE(surface->FindToolBarViewDescriptor()->IsDragOver());

    send(frame.get(), QEvent::MouseButtonRelease, overOwn, Qt::LeftButton);
    EXPECT_FALSE(frame->IsDraggingElement());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(own->GetBar()->IsMarkerShown());
    // The bar was empty before the drop, so the one button in it is the one that was dropped. The
    // drag's leftovers, that is cursor, marker and dragged element, must be gone as well.
    ASSERT_EQ(own->GetButtons().size(), 1u);
    EXPECT_EQ(own->GetButtons().front()->GetCommandId(), CFrameMain::kCommandScanSingle);
    EXPECT_EQ(surface->GetDraggedElement(), nullptr);

    // Out of the customisation a press is the button's again.
    surface->SetCustomizeMode(false);
    // The same press at the same point as before: with the mode switched off it must not start a
    // drag.
    send(acquire, QEvent::MouseButtonPress, acquire->mapToGlobal(QPoint(20, 5)), Qt::LeftButton);
    EXPECT_FALSE(frame->IsDraggingElement());
}

TEST_F(FrameMainTest, WhileCustomisingAButtonDraggedIntoAnotherBarEndsThereUnlessTheDragIsCancelled) {
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Own"}});
    auto frame = CreatedFrame();
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    CDescriptorButtonBar* own = surface->CreateToolBar(frame.get(), true, 300, 250);
    ASSERT_NE(own, nullptr);
    AddButtons(*own, {35010, 35023});
    surface->SetCustomizeMode(true);
    CDescriptorButtonBar* acquire = surface->FindToolBarViewDescriptor()->Find(CFrameMain::kAcquireBarId);
    // The command ids in the bar's order; comparing them shows both where a button lies and
    // whether it was lost or doubled.
    auto ids = [](const CDescriptorButtonBar& bar) { return CommandIds(bar); };
    auto mouse = [](QWidget* target, QEvent::Type type, QPoint global) {
        QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    // The place is worked out again at each call, because the button's window may have been made
    // anew after a cancelled drag.
    auto saveButton = [own] {
        QWidget* face = own->GetButtons().at(1)->GetWindow();
        return face->mapToGlobal(face->rect().center());
    };
    // Over the right half of the Acquire bar's first button, after which a drop goes.
    const QWidget* single = acquire->GetButtons().front()->GetWindow();
    // Three quarters across the button lies in its right half, so the drop goes behind it and not
    // in front.
    const QPoint overAcquire = single->mapToGlobal(QPoint(single->width() * 3 / 4, 5));
    const std::vector<UINT> scans{CFrameMain::kCommandScanSingle, CFrameMain::kCommandScanSeries,
                                  CFrameMain::kCommandScanContinuous};

    // Escape puts the button back, and so does a release outside the frame.
    for (const bool escape : {true, false}) {
        mouse(own->GetFrame(), QEvent::MouseButtonPress, saveButton());
        ASSERT_TRUE(frame->IsDraggingElement());
        mouse(frame.get(), QEvent::MouseMove, overAcquire);
        EXPECT_TRUE(surface->FindToolBarViewDescriptor()->IsDragOver());
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(frame.get(), &key);
        } else {
            // The release still goes to the frame, which is handling the drag, but its point lies
            // 40 pixels outside the frame's upper left corner.
            mouse(frame.get(), QEvent::MouseButtonRelease, frame->mapToGlobal(QPoint(-40, -40)));
        }
        EXPECT_FALSE(frame->IsDraggingElement()) << escape;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << escape;
        EXPECT_FALSE(surface->FindToolBarViewDescriptor()->IsDragOver()) << escape;
        EXPECT_EQ(ids(*own), (std::vector<UINT>{35010, 35023})) << escape;
        EXPECT_EQ(ids(*acquire), scans) << escape;
    }

    mouse(own->GetFrame(), QEvent::MouseButtonPress, saveButton());
    mouse(frame.get(), QEvent::MouseMove, overAcquire);
    mouse(frame.get(), QEvent::MouseButtonRelease, overAcquire);
    EXPECT_FALSE(frame->IsDraggingElement());
    // The button is moved and not copied: the Acquire bar gets it as its second button and the
    // user's bar keeps just 35010.
    EXPECT_EQ(ids(*acquire),
              (std::vector<UINT>{CFrameMain::kCommandScanSingle, 35023, CFrameMain::kCommandScanSeries,
                                 CFrameMain::kCommandScanContinuous}));
    EXPECT_EQ(ids(*own), std::vector<UINT>{35010});
    // Both bars' windows show what they hold now.
    EXPECT_EQ(ButtonWindowCount(*acquire->GetFrame()), 4);
    EXPECT_EQ(ButtonWindowCount(*own->GetFrame()), 1);
}

TEST_F(FrameMainTest,
       PoolButtonsDroppedIntoANamedUserBarTakeTheCellsUnderThePointerAndComeBackWithTheProfile) {
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Mine"}});
    {
        auto frame = CreatedFrame();
        CDescriptorSurface* surface = frame->GetDescriptorSurface();
        frame->WindowProc(kMessageNewToolBar, 0, 0);
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        EXPECT_EQ(dialogs.Asked().front().id, CUISupport::kCaptionDialogId);
        ASSERT_EQ(surface->GetButtonBarCount(), 1);
        CDescriptorButtonBar& bar = *surface->GetButtonBarList()->front();
        EXPECT_EQ(bar.GetName(), CString(L"Mine"));
        ASSERT_TRUE(surface->IsCustomizeMode());

        // Each pool entry is dragged to the right of the buttons the bar holds, where its marker shows.
        QImage dragging;
        // One round per pool entry, with the bar growing by one button each time, so the drop
        // point has to move along with it.
        for (const UINT command : {35021u, 35010u, 35023u}) {
            // The dragged element is itself a bar with one button. It holds a copy, so the pool
            // keeps its entry for later drags.
            CDescriptorButtonBar element(0, L"");
            element.AddButtonCopy(*surface->GetButtonPool().FindButton(command));
            // Beside the empty bar's first cell, then over the right half of the last button.
            const int along = bar.GetButtons().empty() ? 20 : 15 + 50 * int(bar.GetButtons().size() - 1) + 40;
            const QPoint at = bar.GetBar()->mapToGlobal(QPoint(along, 25));
            surface->DragOver(CUISupport::DragCode(element), {at.x(), at.y()});
            EXPECT_TRUE(bar.GetBar()->IsMarkerShown()) << command;
            // Grabbed between DragOver and the drop, while the marker is visible. Each round
            // overwrites the picture, so the saved one shows the third drag.
            dragging = frame->grab().toImage();
            EXPECT_TRUE(surface->DropAtPoint(at.x(), at.y(), element)) << command;
            surface->EndDragOver();
        }
        // A bar of one row takes a drop into its first row: the buttons stand in cells 1, 3 and 5.
        EXPECT_EQ(CommandIds(bar), (std::vector<UINT>{35021, 35010, 35023}));
        // A button takes two cells along the row, hence the steps of 2.
        EXPECT_EQ(FirstCells(bar), (std::vector<DWORD>{1, 3, 5}));
        // 15 + 3 * 50 - 2 + 2 = 165 pixels wide. The second button stands at 15 + 50 = 65 and is
        // 48 square, which leaves a gap of 2 to the next one.
        EXPECT_EQ(bar.GetBar()->size(), QSize(15 + 3 * 50 - 2 + 2, 54));
        EXPECT_EQ(bar.GetButtons()[1]->GetButtonWindow()->geometry(), QRect(65, 2, 48, 48));
        QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
        EXPECT_TRUE(dragging.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/button-bars.png"));

        frame->GetLoadSaveHandling()->SaveProfile(m_paths.personal);
        frame->OnClose();
    }
    // Loads the profile saved above. The order, the cells and the caption must all come from the
    // file, since this frame has seen no drag.
    CFrameMain frame(m_paths);
    ASSERT_TRUE(frame.Create());
    CDescriptorSurface* surface = frame.GetDescriptorSurface();
    ASSERT_EQ(surface->GetButtonBarCount(), 1);
    const CDescriptorButtonBar& bar = *surface->GetButtonBarList()->front();
    EXPECT_EQ(bar.GetName(), CString(L"Mine"));
    EXPECT_EQ(CommandIds(bar), (std::vector<UINT>{35021, 35010, 35023}));
    EXPECT_EQ(FirstCells(bar), (std::vector<DWORD>{1, 3, 5}));
    ASSERT_EQ(bar.GetButtons().size(), 3u);
    EXPECT_EQ(bar.GetButtons()[2]->GetText(), CString(L"Save"));
    ASSERT_NE(bar.GetBar(), nullptr);
    EXPECT_EQ(ButtonWindowCount(*bar.GetBar()), 3);
}

// Open documents: each window's model, of which the first is the active view; a closed window's
// document goes and the next becomes active, unless the window is told to stay.
class Documents : public CMirellApplicationFace {
public:
    // Serves as an identity: the tests need its address and its type, so it has neither an image
    // nor a document.
    class Viewer : public CModel, public CModelImageViewerFace {
    public:
        CNDAImage* GetImage() override { return nullptr; }
        CModel* GetDocument() override { return nullptr; }
    };
    class Window : public QWidget, public CDocumentFrameFace {
    public:
        Window(Documents& documents, CModel* model) : m_documents(documents), m_model(model) {}
        // The question is noted before the answer, so the list of asked models also contains
        // refusals. On agreement the model leaves the open list, which makes the next one the
        // active view.
        bool CloseWithConfirmation() override {
            m_documents.asked.push_back(m_model);
            if (m_documents.staying == m_model)
                return false;
            std::erase(m_documents.open, m_model);
            return true;
        }
        void UpdateFromModel() override {}

    private:
        Documents& m_documents;
        CModel* m_model;
    };

    // Stands in for the application while it lives; the one it replaced comes back after it.
    explicit Documents(int count) : viewers(size_t(count)), m_previous(Get()) {
        // The open list holds addresses inside the viewers vector, so that vector keeps the size
        // it was constructed with.
        for (Viewer& viewer : viewers)
            open.push_back(&viewer);
        Set(this);
        // The former creator comes back from the call and is kept, so that the destructor can put
        // it back. While this object lives, a viewer descriptor gets a plain test window for its
        // model.
        m_creator =
            CDescriptorMirellViewer::SetFrameCreator([this](CDescriptorMirellViewer& descriptor) -> QWidget* {
                return new Window(*this, descriptor.GetModel());
            });
    }
    ~Documents() {
        CDescriptorMirellViewer::SetFrameCreator(m_creator);
        Set(m_previous);
    }
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    // The first open model is the active one; with none open the answer is null.
    CModel* GetActiveView() const override { return open.empty() ? nullptr : open.front(); }

    std::vector<Viewer> viewers;
    std::vector<CModel*> open, asked;
    // The model whose window refuses to close; null lets the windows close.
    CModel* staying = nullptr;

private:
    CMirellApplicationFace* m_previous;
    CDescriptorMirellViewer::FrameCreator m_creator;
};

TEST_F(FrameMainTest, TheFileMenuClosesTheActiveOrEveryDocumentUntilOneStays) {
    auto frame = CreatedFrame();
    Documents documents(3);
    QMenu* file = frame->menuBar()->actions().front()->menu();
    // Compares the whole text and gives null for a missing entry. The cast on the last line gives
    // both returns the same type, which the lambda needs.
    auto entry = [file](const char* text) {
        for (QAction* action : file->actions())
            if (action->text() == QLatin1String(text))
                return action;
        return static_cast<QAction*>(nullptr);
    };
    // The entries are enabled or greyed when the menu is about to show, so the signal is raised by
    // hand after each change of the documents.
    auto openMenu = [file] { QMetaObject::invokeMethod(file, "aboutToShow"); };
    ASSERT_NE(entry("Close"), nullptr);
    ASSERT_NE(entry("Close All"), nullptr);
    openMenu();
    EXPECT_FALSE(entry("Close")->isEnabled());
    EXPECT_FALSE(entry("Close All")->isEnabled());

    // The models are announced in list order, as the application does for new documents, and each
    // gets its window through the creator.
    for (Documents::Viewer& viewer : documents.viewers)
        frame->GetDescriptorSurface()->OnNewModel(&viewer);
    openMenu();
    EXPECT_TRUE(entry("Close")->isEnabled());
    EXPECT_TRUE(entry("Close All")->isEnabled());
    EXPECT_EQ(frame->GetActiveDocumentFrame(), frame->GetDescriptorSurface()->GetActiveViewerWindow());
    ASSERT_NE(frame->GetActiveDocumentFrame(), nullptr);

    entry("Close")->trigger();
    EXPECT_EQ(documents.asked, std::vector<CModel*>{&documents.viewers[0]});
    // The third stays: Close All stops there.
    documents.staying = &documents.viewers[2];
    // The first document is already closed. The second closes, the third refuses, and the result
    // is false with the third still open.
    EXPECT_FALSE(frame->CloseAllDocuments());
    EXPECT_EQ(documents.open, std::vector<CModel*>{&documents.viewers[2]});
    documents.staying = nullptr;
    entry("Close All")->trigger();
    EXPECT_TRUE(documents.open.empty());
    // One question from Close, two from the refused CloseAllDocuments and one from the final Close
    // All make 4.
    EXPECT_EQ(documents.asked.size(), 4u);
    openMenu();
    EXPECT_FALSE(entry("Close")->isEnabled());
}

TEST_F(FrameMainTest, TheLegendTextsAreEditedInTheirDialogAndThePanelsToggledFromTheViewMenu) {
    using Driver = platform::testing::DialogDriver;
    Driver dialogs;
    auto frame = CreatedFrame();
    CSurfaceData& data = *frame->GetSurfaceData();
    data.SetComment4(L"Old");
    QAction* legendInfo = nullptr;
    // Found by its shortcut, so the test does not depend on the entry's text.
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_L))
            legendInfo = action;
    ASSERT_NE(legendInfo, nullptr) << "Ctrl+L";
    const QString longText(71, QLatin1Char('x'));
    // The eight fields have consecutive ids: the first is the user name, the second the institute
    // and the eighth the fourth comment. They must show the current texts before they are
    // overwritten.
    dialogs.Next([&](QDialog& dialog) {
        EXPECT_EQ(Driver::Text(dialog, CDlgLegendInfo::kFirstItem), "Operator");
        EXPECT_EQ(Driver::Text(dialog, CDlgLegendInfo::kFirstItem + 1), "Institute");
        EXPECT_EQ(Driver::Text(dialog, CDlgLegendInfo::kFirstItem + 7), "Old");
        const char* const texts[] = {"Eve", "Lab 4", "Street 1", "Town", "c1", "c2", "c3", "c4"};
        for (UINT i = 0; i < 8; ++i)
            Driver::Type(dialog, CDlgLegendInfo::kFirstItem + i, QString::fromLatin1(texts[i]));
        // One character over the limit of 70: OK must be refused with a box and the dialog stay
        // open. The same text cut to 70 then passes, which tests the limit from both sides.
        Driver::Type(dialog, CDlgLegendInfo::kFirstItem + 7, longText);
        Driver::Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible()) << "71 characters are refused";
        Driver::Type(dialog, CDlgLegendInfo::kFirstItem + 7, longText.left(70));
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, QStringLiteral("legend-info.png"));
        Driver::Click(dialog, IDOK);
    });
    legendInfo->trigger();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CFrameMain::kLegendInfoDialogId);
    EXPECT_EQ(data.GetUserName(), CString(L"Eve"));
    EXPECT_EQ(data.GetInstitute(), CString(L"Lab 4"));
    EXPECT_EQ(data.GetComment3(), CString(L"c3"));
    // The full 70 characters arrive, so nothing is cut on the way into the surface data.
    EXPECT_EQ(data.GetComment4().Str(), std::wstring(70, L'x'));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, L"Please enter no more than 70 characters.");
    // A cancelled dialog changes nothing.
    dialogs.Next([](QDialog& dialog) {
        Driver::Type(dialog, CDlgLegendInfo::kFirstItem, "Mallory");
        Driver::Click(dialog, IDCANCEL);
    });
    // The handler types a new name and cancels, so the name must still be the one from the
    // confirmed round.
    legendInfo->trigger();
    EXPECT_EQ(data.GetUserName(), CString(L"Eve"));

    // The saved workspace made both panels' windows; the legend starts hidden.
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    CDescriptorDockLegende* legend = surface->FindDockLegendDescriptor();
    ASSERT_NE(legend, nullptr);
    ASSERT_NE(legend->GetLegend(), nullptr);
    EXPECT_FALSE(legend->IsWindowVisible());
    // The command is a switch: from the hidden start the first call shows the legend and the
    // second hides it.
    frame->OnCommand(CFrameMain::kCommandHardwareLegend);
    EXPECT_TRUE(legend->IsVisible());
    EXPECT_TRUE(legend->IsWindowVisible());
    frame->OnCommand(CFrameMain::kCommandHardwareLegend);
    EXPECT_FALSE(legend->IsWindowVisible());
    CDescriptorDocumentTreeView* overview = surface->FindDocumentTreeDescriptor();
    // Whether the overview is shown at the start does not matter here; the test expects the
    // command to turn the state round.
    const bool shown = overview->IsWindowVisible();
    frame->OnCommand(CFrameMain::kCommandExperimentOverview);
    EXPECT_EQ(overview->IsWindowVisible(), !shown);
}

TEST_F(FrameMainTest, TheHardwareLegendsEditChoosesItsLinesInTheLegendEntriesDialog) {
    using Driver = platform::testing::DialogDriver;
    RegisterDialogMakers();
    Driver dialogs;
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    auto frame = CreatedFrame();
    CDescriptorDockLegende* descriptor = frame->GetDescriptorSurface()->FindDockLegendDescriptor();
    ASSERT_NE(descriptor, nullptr);
    frame->OnCommand(CFrameMain::kCommandHardwareLegend);
    CLegendeControl* legend = descriptor->GetLegend();
    ASSERT_NE(legend, nullptr);
    // The number of lines depends on the legend's starting choice, so the test remembers it and
    // checks the increase.
    const size_t shown = legend->GetDisplayedEntries().size();
    dialogs.Next([frame = frame.get()](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit legend entries");
        auto* available = qobject_cast<QListWidget*>(GetDlgItem(dialog, CDlgEditLegendEntries::kAvailable));
        ASSERT_GT(available->count(), 0);
        available->item(0)->setSelected(true);
        // Show is pressed twice after a single selection. Two more lines at the end mean that the
        // dialog selects a further entry by itself after the first has moved over.
        Driver::Click(dialog, CDlgEditLegendEntries::kShow);
        Driver::Click(dialog, CDlgEditLegendEntries::kShow);
        // The dialog over the main window, as the operator sees it.
        QPixmap shown = frame->grab();
        // Grabbing the frame does not include the dialog, which is a window of its own, so its
        // picture is painted on top for the screenshot.
        QPainter(&shown).drawPixmap(QPoint(150, 80), dialog.grab());
        QLabel picture;
        picture.setPixmap(shown);
        picture.resize(shown.size());
        Driver::Screenshot(picture, SHELL_FRAMES_ARTIFACT_DIR, QStringLiteral("legend-entries.png"));
        Driver::Click(dialog, IDOK);
    });
    // The click returns after the handler has closed the dialog, so the legend can be checked
    // straight away.
    legend->GetEditButton()->click();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgEditLegendEntries::kId);
    EXPECT_EQ(legend->GetDisplayedEntries().size(), shown + 2) << "two lines more";
    // The grid has to follow the list: its row count equals the number of displayed entries.
    EXPECT_EQ(legend->GetGrid()->rowCount(), int(shown + 2));
}

TEST_F(FrameMainTest, TheStatusBarsPartsFollowTheWidth) {
    auto frame = CreatedFrame();
    frame->resize(1000, 600);
    CEnhStatusBar* bar = frame->GetMainStatusBar();
    ASSERT_NE(bar, nullptr);
    // The edges of the width, but for the version's part, which is wide enough for its text.
    const std::vector<int> edges = bar->GetParts();
    const std::vector<int> widthEdges = CEnhStatusBar::PartEdges(bar->width());
    ASSERT_EQ(edges.size(), 5u);
    // A part ends at the edge of its own index, so the version's part 3 lies between edges 2 and
    // 3. Edges 3 and 4 must be those of the plain width; widening the version's part moves the
    // edges to its left, and part 2 is still 50 pixels wide.
    EXPECT_EQ(std::vector<int>(edges.begin() + 3, edges.end()),
              std::vector<int>(widthEdges.begin() + 3, widthEdges.end()));
    EXPECT_GE(edges[3] - edges[2], bar->PartWidthFor(GetVersionText()));
    EXPECT_EQ(edges[2] - edges[1], 50);
    EXPECT_EQ(bar->GetPartText(4), CString(L"Lite"));
    EXPECT_EQ(bar->GetPartText(3), GetVersionText());
    // The progress of long operations shows in the first part; an end writes "Ready" there.
    ASSERT_NE(bar->GetProgressControl(), nullptr);
    EXPECT_TRUE(bar->GetProgressControl()->isHidden());
    // A finished progress, handed straight to the bar without the subscription router. It must
    // leave "Ready" in part 0.
    TM_GLO_Progress done(L"Saving", 0, 100, 100, false, true);
    bar->OnMessage(&done);
    EXPECT_EQ(bar->GetPartText(0), CString(L"Ready"));
    // Without a panel box there is no panel-box bar.
    EXPECT_EQ(frame->GetPanelBoxBar(), nullptr);
}

TEST_F(FrameMainTest, WithAPanelBoxItsBarHasEightPartsAcrossItsWidth) {
    // Reports a usable panel box. It is declared before the frame, because the bar is made while
    // the frame is created.
    struct PanelBoxApp : CMyAppClass {
        bool IsPanelBoxUsable() const override { return true; }
    } app;
    auto frame = CreatedFrame();
    frame->resize(1000, 600);
    CPanelBoxBar* bar = frame->GetPanelBoxBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->GetPaneCount(), CPanelBoxBar::kParts);
    EXPECT_EQ(bar->GetParts(), CPanelBoxBar::PartEdges(0, bar->width()));
    // A shown panel-box bar decides where the free client area ends.
    const RECT free = frame->GetFreeClientRect();
    // The free area ends 4 pixels above the bar's upper edge, measured in the frame's coordinates.
    EXPECT_EQ(free.bottom, bar->mapTo(frame.get(), QPoint(0, 0)).y() - 4);
}

TEST_F(FrameMainTest, WithAPanelBoxTheSavedDefaultTemplateLoadsUnlessTheCompanyProfileStarts) {
    // Stands in for the panel box: it claims to be initialised and idle, and notes the paths it is
    // told to load.
    struct EventManager : CEventManagerFace {
        bool IsInitialized() const override { return true; }
        bool IsBusy() const override { return false; }
        CString GetAssignmentFile() const override { return {}; }
        void PauseProcessing() override {}
        void ResumeProcessing() override {}
        void LoadAssignment(const CString& path) override { loaded.push_back(path); }
        void SaveAssignment(const CString&) override {}
        LONG GetAssignmentCount() const override { return 0; }
        void SetAssignment(LONG, const CString&) override {}
        CKnobHandlerFace* GetHandler(LONG) const override { return nullptr; }
        std::vector<HandlerEntry> GetHandlers() const override { return {}; }
        std::vector<CString> loaded;
    } manager;
    CEventManagerFace::Set(&manager);
    CUserEnvironment::GetInstance().Initialize(true);
    const CString folder = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
    std::filesystem::create_directories(folder.ToUtf8());
    // The profile stores just the template's name. The frame has to build this path from the
    // user's template folder, the name and the extension.
    const CString path = folder + L"/Knobs" + CAppEnvironment::GetInstance().GetPanelboxExtension();
    std::ofstream(path.ToUtf8()) << "x";
    {
        // Like WritePersonalProfile, but it stores the default template's name in place of a user
        // name. The frames below are constructed directly, so that this profile is not
        // overwritten.
        CFrameMain writer(m_paths);
        writer.GetSurfaceData()->SetPanelTemplateName(L"Knobs");
        writer.GetLoadSaveHandling()->SaveProfile(m_paths.personal);
    }
    for (bool company : {false, true}) {
        struct PanelBoxApp : CMyAppClass {
            explicit PanelBoxApp(bool company) : company(company) {}
            bool IsPanelBoxUsable() const override { return true; }
            bool IsCompanyProfileStart() const override { return company; }
            bool company;
        } app(company);
        CFrameMain frame(m_paths);
        ASSERT_TRUE(frame.Create());
        ASSERT_NE(frame.GetPanelBoxBar()->GetButton(CPanelBoxBar::kLoadTemplateId), nullptr);
        // The company start loads nothing more.
        EXPECT_EQ(manager.loaded, std::vector<CString>{path}) << company;
        frame.OnClose();
    }
    CEventManagerFace::Set(nullptr);
    CUserEnvironment::ReleaseInstance();
}

// The dialogs by id made by the dialogs' library and driven in place of the operator.
class FrameDialogsTest : public FrameMainTest {
protected:
    void SetUp() override {
        FrameMainTest::SetUp();
        RegisterDialogMakers();
        // Same route as the caption dialog test: the real dialog is built and the queued handler
        // drives it. The environment is initialised here because the tests need the user's
        // template folder.
        driver.SetFallback([this](const platform::DialogRequest& request) {
            return CDialogMakers::RunModal(request, [this](QDialog& dialog) { return driver.Run(dialog); });
        });
        CUserEnvironment::GetInstance().Initialize(true);
    }
    void TearDown() override {
        CUserEnvironment::ReleaseInstance();
        FrameMainTest::TearDown();
    }
    // Makes a file with a single character, enough for a dialog that lists files by name. The
    // folder is created first, since it may not exist yet.
    static void Touch(const CString& folder, const char* name) {
        std::filesystem::create_directories(folder.ToUtf8());
        std::ofstream(std::filesystem::path(folder.ToUtf8()) / name) << "x";
    }

    platform::testing::DialogDriver driver;
};

TEST_F(FrameDialogsTest, ThePanelBoxBarsEditLoadsATemplateFromItsDialogIntoThePanelBox) {
    struct EventManager : CEventManagerFace {
        bool IsInitialized() const override { return true; }
        bool IsBusy() const override { return false; }
        CString GetAssignmentFile() const override { return {}; }
        void PauseProcessing() override {}
        void ResumeProcessing() override {}
        void LoadAssignment(const CString& path) override { loaded.push_back(path); }
        void SaveAssignment(const CString&) override {}
        // The loaded template puts the zoom on the first knob.
        LONG GetAssignmentCount() const override { return loaded.empty() ? 0 : 1; }
        void SetAssignment(LONG, const CString&) override {}
        // The same handler for each index. The cast is needed because this const function has to
        // hand out a pointer that can be written through.
        CKnobHandlerFace* GetHandler(LONG) const override { return const_cast<Zoom*>(&zoom); }
        std::vector<HandlerEntry> GetHandlers() const override { return {}; }
        struct Zoom : CKnobHandlerFace {
            CString GetName() const override { return L"Zoom"; }
            void GetKnobInfo(SKnobInfo&) override {}
        } zoom;
        std::vector<CString> loaded;
    } manager;
    struct PanelBoxApp : CMyAppClass {
        bool IsPanelBoxUsable() const override { return true; }
    } app;
    const CString folder = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
    // One template in the user's folder and one in the shipped folder. The dialog sorts them under
    // separate branches, and the picked one must lie under "User".
    Touch(folder, "Knobs.pbo");
    Touch(CAppEnvironment::GetInstance().GetPanelboxTemplatesPath(), "Shipped.PBO");
    auto frame = CreatedFrame();
    // Put in place after the frame has been created, so the list of loads contains just what the
    // dialog brings about.
    CEventManagerFace::Set(&manager);
    driver.Next([](QDialog& dialog) {
        auto& templates = dynamic_cast<CDlgEditPanelBoxTemplates&>(dialog);
        QTreeWidget& tree = templates.GetTree();
        const QList<QTreeWidgetItem*> knobs = tree.findItems("Knobs", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(knobs.size(), 1);
        EXPECT_EQ(knobs.front()->parent()->text(0), "User");
        // Item rectangles are relative to the tree's viewport, so the clicks go there and not to
        // the tree itself. The single click selects the entry and the double click takes it.
        const QPoint at = tree.visualItemRect(knobs.front()).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
        platform::testing::DialogDriver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR,
                                                    "panelbox-templates.png");
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    QToolButton* edit = frame->GetPanelBoxBar()->GetButton(CPanelBoxBar::kEditTemplatesId);
    ASSERT_NE(edit, nullptr);
    edit->click();
    // Exactly one load, although the template was clicked, double-clicked and then confirmed with
    // OK.
    EXPECT_EQ(manager.loaded, std::vector<CString>{folder + L"/Knobs.pbo"});
    EXPECT_EQ(frame->GetPanelBoxBar()->GetPartText(1), CString(L"Zoom")) << "the knob texts follow";
    CEventManagerFace::Set(nullptr);
    EXPECT_TRUE(m_boxes.Shown().empty());
    frame->OnClose();
}

TEST_F(FrameMainTest, TheMacroToolbarFloatsOnlyWhenItIsShownFromHidden) {
    auto frame = CreatedFrame();
    // Hiding a bar that has not been made yet must not create it.
    frame->ShowMacroToolBar(0);
    EXPECT_EQ(frame->GetMacroToolBar(), nullptr);

    frame->ShowMacroToolBar(1);
    QToolBar* bar = frame->GetMacroToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), QPoint(100, 100));
    bar->move(300, 250);
    // The bar is already visible, so showing it again must not put it back to its starting place.
    frame->ShowMacroToolBar(1);
    EXPECT_EQ(bar->pos(), QPoint(300, 250));
    EXPECT_TRUE(bar->isVisible());

    frame->ShowMacroToolBar(0);
    EXPECT_FALSE(bar->isVisible());
    frame->ShowMacroToolBar(1);
    // Coming from hidden it floats at (100, 100) again and forgets where the operator had moved
    // it. It is the same bar object, hidden in between and not made anew.
    EXPECT_EQ(bar->pos(), QPoint(100, 100));
    EXPECT_EQ(frame->GetMacroToolBar(), bar);
}

TEST_F(FrameMainTest, TheNavigationAndMenuViewNoticesReachTheirOwners) {
    auto frame = CreatedFrame();
    // The fields are the sender, the control's id and the notice code. The code 77 is just a mark
    // that can be recognised at the receiver.
    const NMHDR menu{nullptr, CFrameMain::kMenuViewControlId, 77};
    EXPECT_EQ(frame->OnNotify(CFrameMain::kMenuViewControlId, &menu), TRUE);
    EXPECT_EQ(frame->GetDescriptorSurface()->FindMenuViewDescriptor()->GetLastNotice(), 77u);
    // A notice of the manager's id that is no closing notice leaves everything as it is.
    const NMHDR navigation{nullptr, CFrameMain::kApplicationNavigationId, 78};
    EXPECT_EQ(frame->OnNotify(CFrameMain::kApplicationNavigationId, &navigation), TRUE);
    EXPECT_EQ(frame->GetApplicationManager()->GetCurrentApplication(), nullptr);
    // Still 77 and not 78: the navigation's notice must not end up in the menu view.
    EXPECT_EQ(frame->GetDescriptorSurface()->FindMenuViewDescriptor()->GetLastNotice(), 77u);
}

TEST_F(FrameMainTest, TheFrameHandsTheClosingNoticeBackSoThatTheSelectedApplicationReplacesTheChooser) {
    SApplicationLog log;
    // The makers put recorders in place of the real application windows, and their creations and
    // destructions are written to the log in order.
    const CRecordingMaker chooser(CApp_ApplicationManager::kChooserClass, log);
    const CRecordingMaker merging(L"CApp_Application_ImageTool_Merging", log,
                                  SApplicationDescription::kImageTool);
    // With this queue as the main one, posted work waits until the test drains it. That lets the
    // test look at the state between the request to close and the actual destruction.
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    auto frame = CreatedFrame();
    CApp_ApplicationManager* manager = frame->GetApplicationManager();
    const auto select = [&](uint32_t id, const wchar_t* path) {
        manager->GetSubjectFullAccess()->SetValue(id, CString(path));
    };

    select(manager->GetParamIds().globalApplicationTree, L"__Processing");
    ASSERT_NE(manager->GetCurrentApplication(), nullptr);
    QWidget* chooserWindow = manager->GetCurrentApplication()->GetAppWindow();
    EXPECT_EQ(chooserWindow->parentWidget(), frame->GetBackground());
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), chooserWindow);
    // An inner node of the tree is no application, so the chooser stays and the log gains nothing.
    select(manager->GetParamIds().applicationTreeSel, L"__Processing\\__Edit");
    EXPECT_EQ(log.events, std::vector<std::string>{"create __ProcessSelection"});

    select(manager->GetParamIds().applicationTreeSel, L"__Processing\\__Edit\\__Merge");
    // The chooser is hidden at once but still exists, since the selection may come from a click
    // inside it. The single queued notice then destroys it and creates the chosen application, in
    // this order.
    EXPECT_TRUE(chooserWindow->isHidden());
    EXPECT_EQ(log.Count("create __Merge"), 0);
    EXPECT_EQ(queue->Drain(), 1u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"create __ProcessSelection", "destroy __ProcessSelection",
                                                    "create __Merge"}));
    QWidget* mergeWindow = manager->GetCurrentApplication()->GetAppWindow();
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), mergeWindow);
    EXPECT_TRUE(mergeWindow->isVisible());
    QApplication::processEvents();
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(frame->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/application-manager.png"));

    // The value 1 runs a preview and 2 applies. The preview must leave the application open.
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().doProcessing, 1);
    EXPECT_EQ(log.Count("apply preview __Merge"), 1);
    // An application that closes itself while it applies is destroyed only by the notice.
    log.closeOnApply = true;
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().doProcessing, 2);
    EXPECT_EQ(log.Count("apply apply __Merge"), 1);
    EXPECT_EQ(log.Count("destroy __Merge"), 0);
    EXPECT_EQ(queue->Drain(), 1u);
    EXPECT_EQ(log.Count("destroy __Merge"), 1);
    // With the processing group still chosen, the chooser comes back.
    EXPECT_EQ(log.Count("create __ProcessSelection"), 2);
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), manager->GetCurrentApplication()->GetAppWindow());
    log.closeOnApply = false;

    // A window that cannot be made is reported in the program's own message box.
    log.failStart = true;
    // __Merge was the last leaf selected, so another leaf is chosen in between to make the
    // following line a change.
    select(manager->GetParamIds().applicationTreeSel, L"__Processing\\__Edit\\__MultiMerge");
    select(manager->GetParamIds().applicationTreeSel, L"__Processing\\__Edit\\__Merge");
    // The first __Merge was created and destroyed above. The second creation is the failing one,
    // and the matching second destruction shows that it was cleared away.
    EXPECT_EQ(log.Count("create __Merge"), 2);
    EXPECT_EQ(log.Count("destroy __Merge"), 2);
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(m_boxes.Shown().back().text, L"Can't create the application window.");
    // The frame goes before the queue is taken out, so closing it still finds the queue in place.
    // The later tests with a queue keep the same order.
    frame.reset();
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(FrameMainTest, AnApplicationWindowOpenedByItsTreePathFillsTheDocumentAreaUnderItsHelpBox) {
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    STestWindowOptions options;
    options.progressBars = true;
    options.preferredSize = SIZE{300, 200};
    const CTestApplicationWindowMaker merging(L"CApp_Application_ImageTool_Merging", options);
    auto frame = CreatedFrame();
    CApp_ApplicationManager* manager = frame->GetApplicationManager();
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationTreeSel,
                                              CString(L"__Processing\\__Edit\\__Merge"));
    queue->Drain();
    auto* window = dynamic_cast<CTestApplicationWindow*>(manager->GetCurrentApplication());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), frame->GetBackground());
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), window);
    EXPECT_TRUE(window->isVisible());
    // The window fills the background although its options prefer 300 by 200.
    EXPECT_EQ(window->size(), frame->GetBackground()->size());
    // The heading is the help file's caption of the leaf.
    EXPECT_EQ(window->GetHelpTip()->m_heading, CString(L"Merge"));
    EXPECT_EQ(window->GetPreviewArea().top, CApp_ApplicationFrameWnd::kHelpTipHeight);

    // The operator points at the check box: the help box shows its help at the next tick.
    const QPoint centre = window->GetCheckBox()->mapToGlobal(window->GetCheckBox()->rect().center());
    // The probe replaces both questions, where the cursor is and what lies under it, so the test
    // needs no real pointer. It is put back right after the tick, because its functions refer to
    // this window.
    const SCursorProbe previous = SetCursorProbe({[centre] {
                                                      return POINT{centre.x(), centre.y()};
                                                  },
                                                  [window](POINT) { return window->GetCheckBox(); }});
    // The tick is called directly, so the test does not have to wait for the timer.
    window->OnTimer(CApp_ApplicationFrameWnd::kTimerId);
    SetCursorProbe(previous);
    EXPECT_EQ(window->GetHelpTip()->m_furtherText, CString(L"Invert"));
    QApplication::processEvents();
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(frame->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/application-window.png"));
    frame.reset();
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(FrameMainTest, AnApplicationWindowWhoseFormsFailIsReportedAndLeavesNoWindow) {
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    STestWindowOptions options;
    options.formsFail = true;
    const CTestApplicationWindowMaker merging(L"CApp_Application_ImageTool_Merging", options);
    auto frame = CreatedFrame();
    CApp_ApplicationManager* manager = frame->GetApplicationManager();
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationTreeSel,
                                              CString(L"__Processing\\__Edit\\__Merge"));
    queue->Drain();
    // Widgets released with deleteLater still exist until the event loop handles that event.
    // Sending it here makes the search through the background's children meaningful.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), nullptr);
    for (QObject* child : frame->GetBackground()->children())
        EXPECT_EQ(dynamic_cast<CApp_ApplicationFrameWnd*>(child), nullptr);
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(m_boxes.Shown().back().text, L"Can't create the application window.");
    frame.reset();
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(FrameMainTest, AnApplicationIsHostedInTheDocumentArea) {
    auto frame = CreatedFrame();
    // A window without a parent that belongs to the test. The application manager just hosts it,
    // so the test deletes it at the end, after the frame has let go of it.
    auto* window = new QWidget;
    frame->GetApplicationManager()->ShowApplication(L"FRAP", window, {300, 200});
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), window);
    // The window manager follows the running application's wishes.
    {
        // The access object lives in this inner block and is given back before the window manager
        // is asked for the mode.
        CLSubjectFullAccess access = frame->GetApplicationManager()->GetSubjectFullAccess();
        access->SetValue(frame->GetApplicationManager()->GetParamIds().hardwareControl, UINT(3));
    }
    ASSERT_NE(CWindowManager::GetWindowManager(), nullptr);
    EXPECT_EQ(CWindowManager::GetWindowManager()->GetPanelMode(CWindowManager::kHardwareControl), 3);
    frame->GetApplicationManager()->CloseApplication();
    EXPECT_EQ(frame->GetBackground()->GetHostedWindow(), nullptr);
    // When the application closes, its wish for mode 3 lapses and the panel goes to mode 5.
    EXPECT_EQ(CWindowManager::GetWindowManager()->GetPanelMode(CWindowManager::kHardwareControl), 5);
    frame->OnClose();
    EXPECT_EQ(CWindowManager::GetWindowManager(), nullptr);
    delete window;
}

TEST_F(FrameMainTest, ScreenshotOfTheFrameWithItsButtonBar) {
    auto frame = CreatedFrame();
    frame->setWindowTitle("Quorvel");
    QApplication::processEvents();
    ASSERT_NE(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), nullptr);
    EXPECT_TRUE(ToolBarButton(*frame, CFrameMain::kCommandScanSingle)->isVisible());
    // The size matches the 800 by 600 set in CreatedFrame; the one pixel below is enough to tell
    // that the background was really painted.
    const QImage image = frame->grab().toImage();
    EXPECT_EQ(image.size(), QSize(800, 600));
    // The background's light panel shows in the document area.
    const QPoint inPanel = frame->GetBackground()->mapTo(frame.get(), QPoint(60, 60));
    EXPECT_EQ(FromQColor(image.pixelColor(inPanel)), RGB(230, 227, 223));
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(image.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/main-frame.png"));
}

} // namespace

namespace {

// Subscribes on construction, so the router has to exist before it and must outlive it. The cast
// without a check is fine because this is the one message type it asks for.
class ShortCutRecorder : public CLSubscriber {
public:
    ShortCutRecorder() { Subscribe(typeid(TM_ShortCut_Message), kSubscribeDirect); }
    void OnMessage(CLSubscriptive* message) override {
        numbers.push_back(static_cast<TM_ShortCut_Message*>(message)->GetNumber());
    }
    std::vector<LONG> numbers;
};

TEST_F(FrameMainTest, TheStartDocksTheMenuTheToolbarContainerAndTheExperimentOverview) {
    auto frame = CreatedFrame();
    frame->setWindowTitle("Quorvel");
    QApplication::processEvents();
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    // One row per docked bar with its expected caption and side, so that the loop applies the same
    // checks to the three.
    struct Bar {
        QWidget* window;
        const char* title;
        Qt::DockWidgetArea area;
    } bars[] = {
        {surface.FindToolBarViewDescriptor()->GetFrame(), "Toolbar Container", Qt::TopDockWidgetArea},
        {surface.FindMenuViewDescriptor()->GetFrame(), "Mirell Menu", Qt::BottomDockWidgetArea},
        {surface.FindDocumentTreeDescriptor()->GetFrame(), "Experiment Overview", Qt::LeftDockWidgetArea},
    };
    for (const Bar& bar : bars) {
        auto* dock = dynamic_cast<CLControlBar*>(bar.window);
        ASSERT_NE(dock, nullptr) << bar.title;
        EXPECT_EQ(dock->windowTitle(), QString::fromLatin1(bar.title));
        EXPECT_FALSE(dock->IsFloating()) << bar.title;
        EXPECT_EQ(frame->dockWidgetArea(dock), bar.area) << bar.title;
        EXPECT_TRUE(dock->isVisible()) << bar.title;
        // Both caption buttons show the workspace's pictures.
        EXPECT_TRUE(dock->HideButton()->isVisible()) << bar.title;
        EXPECT_FALSE(dock->ToggleButton()->GetIcon().isNull()) << bar.title;
    }
    // The menu shows its current page's window.
    const CDescriptorMirellMenuView& menu = *surface.FindMenuViewDescriptor();
    EXPECT_TRUE(menu.GetPageDescriptor(menu.GetCurrentPage())->GetPageWindow()->isVisible());
    // The browser bar carries the file buttons and Browse, the Acquire bar beside them.
    CBrowserBar* browser = surface.FindToolBarViewDescriptor()->GetBrowserBar();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->FindButton(CBrowserBar::kBrowse)->GetWindow()->isVisible());
    // The file buttons say what the same commands say in the button pool.
    for (const UINT command : {35021u, 35010u, 35023u, 35024u, 35043u, 35093u}) {
        // Button and pool texts are fetched by the same command id and both are asserted before
        // use, since either can be missing.
        const CDescriptorControl* button = browser->FindButton(command);
        const std::optional<SButtonTexts> pool = LoadButtonTexts(command);
        ASSERT_TRUE(button != nullptr && pool.has_value()) << command;
        EXPECT_TRUE(button->GetWindow()->isVisible()) << command;
        EXPECT_EQ(button->GetText(), pool->caption) << command;
        EXPECT_EQ(button->GetHelpText(), pool->toolTip) << command;
    }
    // Two steps up from the button: its parent is the Acquire bar's window, and the parent of that
    // is the browser bar.
    EXPECT_EQ(ToolBarButton(*frame, CFrameMain::kCommandScanSingle)->parentWidget()->parentWidget(), browser);
    const QImage image = frame->grab().toImage();
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(image.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/docking-bars.png"));
}

TEST_F(FrameMainTest, WhileAnApplicationRunsTheNavigationLiesBesideTheAcquireBarAtEveryWidth) {
    auto frame = CreatedFrame();
    CApp_ApplicationManager* manager = frame->GetApplicationManager();
    // Setting the name is enough to make the navigation appear; no application window is needed
    // for this layout test.
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationName, CString(L"FRAP"));
    CBrowserBar* browser = frame->GetDescriptorSurface()->FindToolBarViewDescriptor()->GetBrowserBar();
    ASSERT_NE(browser, nullptr);
    const QWidget* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_NE(single, nullptr);
    const QWidget* acquire = single->parentWidget();
    for (const int width : {700, 850, 1000, 1400}) {
        SCOPED_TRACE(width);
        frame->resize(width, 600);
        QApplication::processEvents();
        // Every shown button of the browser bar, and the Acquire bar, each clear of the others.
        std::vector<QRect> shown{acquire->geometry()};
        for (const auto& button : browser->GetButtons())
            if (button->GetWindow()->isVisible())
                shown.push_back(button->GetWindow()->geometry());
        // The Acquire bar and 12 visible buttons. A fixed count keeps the overlap check honest,
        // since a button hidden at a narrow width would otherwise pass unnoticed.
        ASSERT_EQ(shown.size(), 13u);
        // Compares each pair once, 13 * 12 / 2 = 78 pairs per width.
        for (size_t one = 0; one < shown.size(); ++one)
            for (size_t other = one + 1; other < shown.size(); ++other)
                EXPECT_FALSE(shown[one].intersects(shown[other])) << one << " and " << other;
        const QRect help = browser->FindButton(CBrowserBar::kHelp)->GetWindow()->geometry();
        // The place at the right edge is expected just when the bar has room for the Acquire bar,
        // the gap, the navigation and a margin of 5. QRect::right() is the last pixel inside,
        // hence the + 1. On narrower bars it is enough that nothing overlaps.
        if (browser->width() >= acquire->geometry().right() + 1 + CBrowserBar::kNavigationGap +
                                    CBrowserBar::kNavigationWidth + 5) {
            EXPECT_EQ(help.right() + 1, browser->width() - 5);
        }
    }
    EXPECT_EQ(frame->grab().size(), QSize(1400, 600));
}

TEST_F(FrameMainTest, TheNumberKeysPublishTheirShortcutNumbers) {
    // The router comes first, because the recorder subscribes in its constructor and the frame
    // publishes to it.
    CLSubscriptionRouter::CreateInstance();
    auto frame = CreatedFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto recorder = std::make_unique<ShortCutRecorder>();
    for (int key = Qt::Key_1; key <= Qt::Key_9; ++key)
        QTest::keyClick(frame.get(), Qt::Key(key), Qt::ControlModifier);
    // The number is the digit plus 2: Ctrl+1 gives 3 and Ctrl+9 gives 11.
    EXPECT_EQ(recorder->numbers, (std::vector<LONG>{3, 4, 5, 6, 7, 8, 9, 10, 11}));

    recorder->numbers.clear();
    // Four ids are sent but three numbers are expected, so one of them must publish nothing.
    for (UINT id : {37157u, 37167u, 37168u, 37154u})
        frame->OnAccelerator(id);
    EXPECT_EQ(recorder->numbers, (std::vector<LONG>{1, 2, 12}));
    frame->OnClose();
    // The recorder goes before the router to which it is subscribed.
    recorder.reset();
    CLSubscriptionRouter::DestroyInstance();
}

} // namespace
