// The operator's main road from the main window: the single-scan button and menu entry scan on the
// simulated instrument into a new experiment, and the viewer frame's buttons show what was scanned.

#include "shell/frames/FrameMain.h"

#include "Applications/core/QuantificationViews.h"
#include "Applications/quantification/views/MQVOnLineCharting.h"
#include "automation/support/ModelHighLevelXYZCalibration.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/tests/QuantificationClient.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "commands/actions/ViewerToolWindowActions.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "controls/lists/GXGridTable.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgBleach.h"
#include "dialogs/DlgCalibrationXYZ.h"
#include "dialogs/DlgImageProperties.h"
#include "dialogs/DlgLutSelect.h"
#include "dialogs/DlgScalebar.h"
#include "dialogs/DlgTimeLapse.h"
#include "dialogs/TextDialogs.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/scan/ViewFormat.h"
#include "panels/scan/ViewIPS.h"
#include "panels/scan/ViewReplications.h"
#include "panels/scan/ViewSequential.h"
#include "panels/scan/ViewSeriesScan.h"
#include "panels/scan/ViewSpeed.h"
#include "panels/scan/ViewXTReplications.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "proppages/ProjectionPages.h"
#include "proppages/PropImageViewerTemplates.h"
#include "proppages/PropSheetPreferences.h"
#include "proppages/PropSheetViewerOptions.h"
#include "proppages/ViewerDisplayPages.h"
#include "shell/core/SettingsRecord.h"
#include "shell/frames/FrameMirellQuantify.h"
#include "shell/frames/FrameMirellViewer.h"
#include "shell/frames/MiniFrames.h"
#include "shell/views/ViewQCtrl.h"
#include "shell/views/ViewQGraph.h"
#include "shell/views/ViewViewer.h"
#include "shell/views/ViewViewerLUTInteractor.h"
#include "viewer/core/TargetFinder.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/SurfaceData.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LPublisher.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "platform/com/TypeLib.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVROISets.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "viewer/miv/InteractionTranslatorCmdROI.h"
#include "viewer/ndtools/NDGraphs.h"
#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DescriptorSurface.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The pixels in which two pictures of one size differ.
size_t DifferingPixels(const QImage& a, const QImage& b) {
    // Only the area both pictures share is walked, so rows or columns that one picture has beyond
    // the other are not counted. A null picture has no height and gives 0. Two pictures must
    // therefore be known to be of one size before a small count says anything about them.
    size_t count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Holds a whole running application for each test: the simulated instrument from the base class,
// the application model on top of it and a shown main frame, with one message queue between them.
// The tests press a button or send a notice, then deliver queued messages until the expected state
// is reached, because scans end and windows appear through that queue and not inside the press.
class FrameOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    FrameOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // The order follows what depends on what. The widgets application must exist before the first
    // widget, the galvos are added before the application and its scanner are initialised, and the
    // queue is the main one before anything is started that posts to it. The main frame comes
    // last, since it is built over a running application.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        // From here on, what is posted to the main queue waits there until a test delivers it.
        // Nothing else empties this queue, which is why a test that looks at a window after a
        // change drains it first.
        platform::GuiQueue::SetMain(queue);
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();

        // A frame that could not be made fails the assertion, and the test body is then skipped.
        // TearDown still runs in that case, so it has to cope with an empty frame pointer.
        frame = ShownMainFrame(Root());
        ASSERT_NE(frame, nullptr);
    }
    // Takes the application down in the reverse direction: the scan first, then the frame, then
    // the queue and the application model, and the base class last. Several of the steps reset
    // static state, which outlives the fixture object and would otherwise be met by the next test
    // in the same process.
    void TearDown() override {
        if (app->GetScanner()->IsScanRunning())
            app->GetScanner()->StopScanning(false);
        // Both conditions are awaited, because the scanner can have stopped while its job is still
        // being finished. An EXPECT is used so that the remaining steps run even when the wait
        // gives up.
        EXPECT_TRUE(
            DrainUntil([this] { return !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy(); }));
        // Filled only in tests that stored the former creator in the member. Restoring it here,
        // and not at the end of such a test, also covers a test that left early through a failed
        // ASSERT.
        if (m_previousCreator)
            CDescriptorMirellViewer::SetFrameCreator(*m_previousCreator);
        // The close handling runs while the frame object and the application are both alive. The
        // pointer is reset afterwards, so the frame is destroyed before the queue closes and the
        // application model is shut down.
        if (frame)
            frame->OnClose();
        frame.reset();
        CCommandManager::SetTableRows({});
        // The viewer options a test registered would make their sheet in the next test's frame.
        CDescriptorPanelView::SetWindowsCreator("CDescriptorViewerOptionsView", {});
        CViewerOptionsPane::SetContentMaker({});
        // Closed after the frame is gone and before the application model goes. The static pointer
        // to the queue is cleared a few lines below, so that no later code finds the queue of a
        // finished test.
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // Delivers queued messages in up to twenty slices of one second and returns true in the slice
    // in which the condition is met. A condition that never comes true costs about twenty seconds
    // and gives false, so callers wrap the call in an ASSERT or EXPECT. The condition runs many
    // times and should be cheap to repeat.
    static bool DrainUntil(const std::function<bool()>& done) {
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, 1s))
                return true;
        return false;
    }
    // Runs the press and delivers until the single scan it started has ended.
    bool ScanThrough(const std::function<void()>& press) {
        // Has to come before the press: a short simulated scan could otherwise be over before the
        // wait for its end was set up.
        app->GetScanner()->PrepareWaitForScanEnd();
        bool finished = false;
        press();
        // The end is reached when the job has reported it and the scanner has stopped as well. The
        // first of these is latched in a local: once it was true, the short circuit keeps
        // WaitForFinished from being called again, and a later false answer cannot undo it while
        // the scanner is still winding down.
        return DrainUntil([&] {
            finished = finished || app->GetJobs()->WaitForFinished();
            return finished && !app->GetScanner()->IsScanRunning();
        });
    }
    // A single scan through the button, shown in a viewer frame of its own.
    CFrameMirellViewer* ScannedViewerFrame() {
        // The surface is initialised and the viewer frames are registered before the scan, because
        // the frame for the new image is made while the scan runs or just after it. Every failure
        // gives null, so a test checks the result with an ASSERT before it uses the frame.
        if (!frame->GetDescriptorSurface()->Initialize())
            return nullptr;
        // Setting an empty creator returns the one that was there. It goes into the member, from
        // which TearDown puts it back, and the next line installs the frames under test.
        m_previousCreator = CDescriptorMirellViewer::SetFrameCreator({});
        CFrameMirellViewer::RegisterAsViewerFrames();
        CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
        if (!single || !ScanThrough([single] { QTest::mouseClick(single, Qt::LeftButton); }) ||
            !DrainUntil([] {
                // The surface can be missing and the active frame can be of another kind or null.
                // Each of these only means that the viewer frame has not arrived yet, so the wait
                // goes on instead of failing.
                const CDescriptorSurface* surface = CDescriptorSurface::Get();
                return surface && dynamic_cast<CFrameMirellViewer*>(surface->GetActiveViewFrame()) != nullptr;
            }))
            return nullptr;
        // The frame is active by now, but messages about the new image can still be waiting. They
        // are delivered before the caller looks at the frame.
        queue->Drain();
        return dynamic_cast<CFrameMirellViewer*>(frame->GetDescriptorSurface()->GetActiveViewFrame());
    }
    // Scale pressed on the viewer frame: the scale-bar window its action shows, null without one.
    CDlgScalebar* PressScale(CFrameMirellViewer* viewerFrame) {
        // The notice makes the main frame run the action. The action is then looked up with a
        // header carrying the same id and the same latched code, because the window it shows can
        // only be reached through it. A second call while the window is hidden shows it again,
        // which the scale-bar test relies on.
        SendNotify(frame.get(), viewerFrame, kGuiActionScaleBar, UINT(kButtonLatched));
        const NMHDR pressed{nullptr, kGuiActionScaleBar, UINT(kButtonLatched)};
        auto* action = dynamic_cast<CGUIActionScaleBar*>(
            frame->GetCommandDispatcher()->GetCommandManager()->FindAction(kGuiActionScaleBar, &pressed));
        return action ? action->GetDialog() : nullptr;
    }
    // Counts the images of the first experiment only, and gives 0 while there is none. Tests use
    // it to tell a second image in the same experiment from an image that went into a new one.
    int32_t ImageCount() {
        CModelExperiment* experiment = app->GetExperiments()->GetExperiment(0);
        return experiment != nullptr ? experiment->GetImageCollection()->GetCount() : 0;
    }

    // Made together with the fixture, so it exists before SetUp hands it out as the main queue. It
    // is shared, hence the pointer here keeps it usable for the tests however long others hold on
    // to it.
    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    std::unique_ptr<CFrameMain> frame;
    // Empty until a test replaces the creator of the viewer frames. The call inside decltype is
    // never carried out; it only yields the type that the setter returns.
    std::optional<decltype(CDescriptorMirellViewer::SetFrameCreator({}))> m_previousCreator;
};

// The time button opens the replications panel that the scan mode takes, each panel listed in the
// workspace while it is open.
TEST_F(FrameOnInstrumentTest, TheTimeButtonOpensThePanelOfTheScanModesReplications) {
    CModelScanner& scanner = *app->GetScanner();
    // The id and the code of the notice a latched button sends. The same values go through
    // SendNotify in the loop and here serve only to find the action object, which stays the same
    // for all modes.
    const NMHDR pressed{nullptr, kGuiActionTPeriode, UINT(kButtonLatched)};
    auto* action = dynamic_cast<CGUIActionTPeriode*>(
        frame->GetCommandDispatcher()->GetCommandManager()->FindAction(kGuiActionTPeriode, &pressed));
    ASSERT_NE(action, nullptr);
    // A height of 0 marks the mode for which no panel opens. An empty label with a height marks
    // the line panel, and a label marks the panel for frames or stacks, whose text depends on the
    // mode.
    const struct {
        const wchar_t* mode;
        int height;
        QString label;
    } cases[] = {{L"xyz", 0, {}},
                 {L"xt", 400, {}},
                 {L"xyt", 340, QStringLiteral("Frames:")},
                 {L"xyzt", 340, QStringLiteral("Stacks:")}};
    for (const auto& c : cases) {
        const std::string mode = CString(c.mode).ToUtf8();
        scanner.SetScanMode(c.mode);
        // Set again in each round, after the mode, so that every mode starts from the same 1000
        // lines at 300 a page. The line mode is later read back as 1200 lines, which is 1000
        // brought up to four whole pages of 300, while the mode without replications is read back
        // as 1 and 1.
        scanner.SetLineTimeValues(1000, 300, false);
        SendNotify(frame.get(), frame.get(), kGuiActionTPeriode, UINT(kButtonLatched));
        SYSTEMTIME period{}, complete{};
        LONG lines = 0, linesPerPage = 0;
        bool mostLines = true;
        scanner.GetLineTimeSettings(period, lines, linesPerPage, mostLines, complete);
        CDescriptorPanelView* panel = action->GetDescriptor();
        if (c.height == 0) {
            // No replications: they go back to one line of one page and nothing opens.
            EXPECT_EQ(panel, nullptr) << mode;
            EXPECT_EQ(lines, 1) << mode;
            EXPECT_EQ(linesPerPage, 1) << mode;
            continue;
        }
        // The panel and its frame are asserted apart, since the lines below go through both
        // pointers.
        ASSERT_NE(panel, nullptr) << mode;
        ASSERT_NE(panel->GetFrame(), nullptr) << mode;
        EXPECT_EQ(panel->GetFrame()->size(), QSize(530, c.height)) << mode;
        // Brings the descriptor windows up to date before the panel is expected to be visible. The
        // size is already right before this call, the visibility is only asked for after it.
        frame->GetDescriptorSurface()->UpdateDescriptorWindows();
        EXPECT_TRUE(panel->GetFrame()->isVisible()) << mode;
        if (c.label.isEmpty()) {
            // The line settings handed back as they were read.
            EXPECT_NE(dynamic_cast<CViewXTReplications*>(panel->GetView()), nullptr) << mode;
            EXPECT_EQ(lines, 1200) << mode;
            EXPECT_EQ(linesPerPage, 300) << mode;
            platform::testing::DialogDriver::Screenshot(*panel->GetFrame(), SHELL_FRAMES_ARTIFACT_DIR,
                                                        "replications-line-time.png");
        } else {
            EXPECT_NE(dynamic_cast<CViewReplications*>(panel->GetView()), nullptr) << mode;
            EXPECT_EQ(static_cast<CDescriptorReplicationsView*>(panel)->GetLabel(), c.label) << mode;
        }
        // Releasing the button closes the panel and the action forgets its descriptor. Without
        // this the next mode would start with the panel of the previous one still open.
        SendNotify(frame.get(), frame.get(), kGuiActionTPeriode, UINT(kButtonReleased));
        EXPECT_EQ(action->GetDescriptor(), nullptr) << mode;
    }
}

// The instrument panel's Format button opens the scan-format panel, which keeps the main window waiting
// while it is open; its own Close gives the main window back and releases the button, whose next click
// opens the panel again.
TEST_F(FrameOnInstrumentTest, TheFormatPanelsCloseGivesTheMainWindowBackAndReleasesItsButton) {
    // The key press below goes through a shortcut of the main window, and Qt runs such a shortcut
    // only for the active window. Activation is granted by the window system and takes time, so it
    // is waited for.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_NE(CViewIPS::GetOpenPanel(), nullptr);
    CLButton* format = ButtonCaptioned(*CViewIPS::GetOpenPanel(), "Format");
    ASSERT_NE(format, nullptr);
    // Runs twice on purpose: the second opening succeeds only if the first Close gave the main
    // window back and released the button. A button that stayed latched would take the second
    // click as its release.
    for (int opening = 1; opening <= 2; ++opening) {
        QTest::mouseClick(format, Qt::LeftButton);
        auto* panel = ShownWindow<CViewFormat>();
        ASSERT_NE(panel, nullptr) << opening;
        EXPECT_FALSE(frame->isEnabled()) << opening;
        CLButton* close = ButtonCaptioned(*panel, "Close");
        ASSERT_NE(close, nullptr) << opening;
        QTest::mouseClick(close, Qt::LeftButton);
        // Two kinds of pending work are done here. The queue delivers what Close posted, and the
        // second call carries out deletions that Qt put off with deleteLater, which otherwise wait
        // for a return to an event loop this test does not run.
        queue->Drain();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ShownWindow<CViewFormat>(), nullptr) << opening;
        EXPECT_TRUE(frame->isEnabled()) << opening;
        EXPECT_EQ(format->GetState(), CDescriptorControl::kStateNormal) << opening;
    }
}

// Each click on the tool bar's New makes an experiment, as File > New does.
TEST_F(FrameOnInstrumentTest, EachClickOnTheToolBarsNewMakesAnExperiment) {
    // The count is taken before the first click and each click is compared with it, so the test
    // does not depend on how many experiments the application starts with. With one at the start,
    // the two clicks must give two and then three.
    CLButton* fileNew = ButtonCaptioned(*frame->GetDescriptorSurface()->GetToolBarViewWindow(), "New");
    ASSERT_NE(fileNew, nullptr);
    LONG before = 0;
    app->GetExperiments()->get_Count(&before);
    for (LONG click = 1; click <= 2; ++click) {
        QTest::mouseClick(fileNew, Qt::LeftButton);
        queue->Drain();
        LONG count = 0;
        app->GetExperiments()->get_Count(&count);
        EXPECT_EQ(count, before + click);
    }
}

// The Acquire menu's scan modes are those the settings offer; the chosen one is the next scan's, its
// Series entry runs a stack and its Continuous entry scans until it is chosen again.
TEST_F(FrameOnInstrumentTest, TheAcquireMenuChangesTheScanModeAndRunsSeriesAndContinuousScans) {
    ASSERT_TRUE(frame->GetDescriptorSurface()->Initialize());
    // The former creator is stored in the member, so TearDown restores it and this test needs no
    // restoring line of its own.
    m_previousCreator = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CModelScanner& scanner = *app->GetScanner();
    QAction* modes = MenuEntry(*frame, "Scan &mode");
    ASSERT_NE(modes, nullptr);
    ASSERT_NE(modes->menu(), nullptr);
    // The order matters for what follows: the loop ends with the stack mode, which the check mark
    // and the series scan below both need. Starting with the other mode makes sure that each
    // choice really changes something.
    for (const QString mode : {"xyt", "xyz"}) {
        // The menu is popped up before its entries are looked up. Popping up emits aboutToShow,
        // the signal on which a menu can bring its entries and check marks up to date, so entries
        // taken from an unopened menu could be stale.
        modes->menu()->popup(frame->mapToGlobal(QPoint(10, 10)));
        QAction* entry = MenuEntry(modes->menu()->actions(), mode);
        ASSERT_NE(entry, nullptr) << mode.toStdString();
        entry->trigger();
        modes->menu()->hide();
        EXPECT_EQ(scanner.GetScanMode(), CString(mode.toStdWString())) << mode.toStdString();
    }
    modes->menu()->popup(frame->mapToGlobal(QPoint(10, 10)));
    QAction* current = MenuEntry(modes->menu()->actions(), "xyz");
    EXPECT_TRUE(current != nullptr && current->isChecked());
    modes->menu()->hide();

    // Three sections in the stack mode chosen above make one stack, so the series run adds a
    // single image with three sections and not three images.
    scanner.SetSections(3);
    QAction* series = MenuEntry(*frame, "S&eries scan");
    ASSERT_NE(series, nullptr);
    ASSERT_TRUE(ScanThrough([series] { series->trigger(); }));
    EXPECT_EQ(app->GetJobs()->GetCurrentJob()->GetKindName().GetString(), std::wstring(L"JOB_SCAN_SERIES"));
    EXPECT_EQ(ImageCount(), 1);

    QAction* continuous = MenuEntry(*frame, "&Continuous scan");
    ASSERT_NE(continuous, nullptr);
    continuous->trigger();
    // A continuous scan does not end by itself, so ScanThrough would wait in vain. The test waits
    // only for the scan to start, and then ends it with the same entry that began it.
    EXPECT_TRUE(DrainUntil([&scanner] { return scanner.IsScanRunning(); }));
    EXPECT_EQ(app->GetJobs()->GetCurrentJob()->GetKindName().GetString(), std::wstring(L"JOB_SCAN_CONT"));
    continuous->trigger();
    // The scanner stops first and its job may take a little longer. Both are awaited, so that the
    // check for message boxes below sees everything the stop could have raised.
    EXPECT_TRUE(
        DrainUntil([this, &scanner] { return !scanner.IsScanRunning() && !app->GetJobs()->IsBusy(); }));
    EXPECT_TRUE(boxes.Shown().empty());
}

// The Acquire menu opens each scan panel; each panel's own Close closes it again.
TEST_F(FrameOnInstrumentTest, TheAcquireMenuOpensTheScanPanels) {
    // The time entry opens a panel that depends on the scan mode: the line mode has a panel of
    // another class, and the plain stack mode has none. This mode gives the one the table below
    // expects.
    app->GetScanner()->SetScanMode(L"xyt");
    // Each row holds a function and not a widget, because the question is put twice: the panel
    // must be found after the entry was triggered and must no longer be found after its Close.
    const struct {
        const char* entry;
        std::function<QWidget*()> shown;
    } panels[] = {
        {"Scan &format...", [] { return ShownWindow<CViewFormat>(); }},
        {"Scan s&peed...", [] { return ShownWindow<CViewSpeed>(); }},
        {"Series scan &panel...", [] { return ShownWindow<CViewSeriesScan>(); }},
        {"&Time series...", [] { return ShownWindow<CViewReplications>(); }},
        {"Se&quential scan...", [] { return ShownWindow<CViewSequential>(); }},
    };
    for (const auto& panel : panels) {
        QAction* entry = MenuEntry(*frame, panel.entry);
        ASSERT_NE(entry, nullptr) << panel.entry;
        entry->trigger();
        QWidget* view = panel.shown();
        ASSERT_NE(view, nullptr) << panel.entry;
        CLButton* close = ButtonCaptioned(*view, "Close");
        ASSERT_NE(close, nullptr) << panel.entry;
        QTest::mouseClick(close, Qt::LeftButton);
        queue->Drain();
        // The closed panel is deleted only when deferred deletions are carried out. Doing so now
        // keeps the search below, and the next round, from meeting a panel that is already on its
        // way out.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(panel.shown(), nullptr) << panel.entry;
        EXPECT_TRUE(frame->isEnabled()) << panel.entry;
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

// The instrument panel's Mode button offers the scan modes at the button; the choice becomes the scan
// mode. Its Obj button offers the turret's slots.
TEST_F(FrameOnInstrumentTest, TheInstrumentPanelsModeButtonChoosesTheScanMode) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_NE(CViewIPS::GetOpenPanel(), nullptr);
    CLButton* mode = ButtonCaptioned(*CViewIPS::GetOpenPanel(), "Mode");
    ASSERT_NE(mode, nullptr);
    // Stands in for the user in front of the popup menu: it answers the menu with a command set
    // beforehand and records what the menu offered. It is created before the click, as the menu
    // would otherwise wait for a real choice.
    platform::testing::DialogRecorder menus;
    const std::vector<CString> names = app->GetScanner()->GetScanModeNames();
    const auto xyt = std::find(names.begin(), names.end(), CString(L"xyt"));
    ASSERT_NE(xyt, names.end());
    // The menu's commands count from 1 while the list of names counts from 0, hence the added one.
    // If the wanted mode stood at index 2, the answer would be command 3. The position is searched
    // and not assumed, as the settings decide which modes there are.
    menus.AnswerCommand(UINT(xyt - names.begin()) + 1);
    QTest::mouseClick(mode, Qt::LeftButton);
    queue->Drain();
    // One menu must have been asked for, or reading the first record below would be invalid. Its
    // number of entries is compared with the names, so a mode that is left out or listed twice is
    // noticed.
    ASSERT_EQ(menus.Asked().size(), 1u);
    EXPECT_EQ(menus.Asked().front().kind, platform::DialogRequest::Kind::PopupMenu);
    EXPECT_EQ(menus.Asked().front().menu.size(), names.size());
    EXPECT_EQ(app->GetScanner()->GetScanMode(), CString(L"xyt"));
    EXPECT_NE(ButtonCaptioned(*CViewIPS::GetOpenPanel(), "Obj"), nullptr);
}

// Runs the same scan from two places. The image count rises from 1 to 2 in the first experiment,
// which shows that each press scans once and that the second scan adds to the experiment the first
// one filled.
TEST_F(FrameOnInstrumentTest, TheSingleScanButtonAndMenuEntryEachScanOnce) {
    CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(ScanThrough([single] { QTest::mouseClick(single, Qt::LeftButton); }));
    // The job is still the current one after it ended, so its kind can be asked for here. The kind
    // tells a single scan from a series or a continuous one, which the image count alone would
    // not.
    EXPECT_EQ(app->GetJobs()->GetCurrentJob()->GetKindName().GetString(), std::wstring(L"JOB_SCAN_SINGLE"));
    EXPECT_EQ(ImageCount(), 1);

    QAction* entry = MenuEntry(*frame, "&Single scan");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(ScanThrough([entry] { entry->trigger(); }));
    EXPECT_EQ(ImageCount(), 2);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Scans a stack of three sections, then sends the frame's button notices and watches the layout
// mode of the viewer. A stack is needed because the gallery lays out the sections of one image
// next to each other.
TEST_F(FrameOnInstrumentTest, AfterAZStackTheGalleryButtonSwitchesTheViewerFrameToTheGallery) {
    ASSERT_TRUE(frame->GetDescriptorSurface()->Initialize());
    const auto previousCreator = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CModelScanner& scanner = *app->GetScanner();
    scanner.SetScanMode(L"xyz");
    scanner.SetSections(3);
    // Runs the series command directly, without a button, since the scan is only the means here.
    // The command object is given away with the call and must not be used afterwards.
    ASSERT_TRUE(ScanThrough([] { GetCommandLogic()->ExecuteAndRelease(new CCmdScanSeries); }));
    ASSERT_TRUE(DrainUntil([] {
        const CDescriptorSurface* surface = CDescriptorSurface::Get();
        return surface && dynamic_cast<CFrameMirellViewer*>(surface->GetActiveViewFrame()) != nullptr;
    }));
    auto& viewerFrame =
        dynamic_cast<CFrameMirellViewer&>(*frame->GetDescriptorSurface()->GetActiveViewFrame());
    CModelImageViewer& viewer = *viewerFrame.GetImageViewerModel();
    // A precondition for the rest: only a viewer that starts with the single layout can show that
    // the button changed it.
    ASSERT_EQ(viewer.GetState().GetLayoutMode(), CMIVState::kLayoutSingle);

    // The LUT chooser's table reaches the first channel through the frame's LUT strip.
    ASSERT_NE(viewerFrame.GetLUTView(), nullptr);
    platform::testing::DialogRecorder dialogs;
    // The answer is queued before the notice is sent, because the chooser is asked for during the
    // notice. It names the item to fill in and the table to choose, and one request must have been
    // recorded afterwards.
    dialogs.AnswerRecord({{CDlgLutSelect::kItemLUT, L"Red"}});
    SendNotify(frame.get(), &viewerFrame, kGuiActionLUT, UINT(kButtonLatched));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(CViewViewerLUTInteractor::PlainLUT(viewer.GetChannelLUT(0)).GetName(), CString(L"Red"));

    // The frame's strip sends the gallery button's latch to the main frame, as its buttons do.
    SendNotify(frame.get(), &viewerFrame, kGuiActionGallery, UINT(kButtonLatched));
    EXPECT_EQ(viewer.GetState().GetLayoutMode(), CMIVState::kLayoutGallery);
    EXPECT_TRUE(viewer.ShownImageIsXYZStack());
    // The refreshes reach the frame on the GUI thread.
    queue->Drain();

    // Taken after the queue has been drained, so the picture shows the gallery and not the layout
    // before the switch. A null picture would mean that the frame has no size.
    const QImage shown = viewerFrame.grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // Saving a picture does not create missing folders, so the folder is made first. Creating one
    // that is already there succeeds as well, and the order in which the tests run does not
    // matter.
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/viewer-gallery.png"));

    SendNotify(frame.get(), &viewerFrame, kGuiActionGallery, UINT(kButtonReleased));
    EXPECT_EQ(viewer.GetState().GetLayoutMode(), CMIVState::kLayoutSingle);
    CDescriptorMirellViewer::SetFrameCreator(previousCreator);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Opens the same dialog twice, from the system command of the viewer frame and from the entry of
// the main window. The first pass also follows the report file: it exists while the dialog is open
// and is gone, together with its folder, once the dialog has closed.
TEST_F(FrameOnInstrumentTest, AfterAScanTheImagePropertiesCommandShowsTheScansParametersAsAReportPage) {
    ASSERT_TRUE(frame->GetDescriptorSurface()->Initialize());
    const auto previousCreator = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(ScanThrough([single] { QTest::mouseClick(single, Qt::LeftButton); }));
    ASSERT_TRUE(DrainUntil([] {
        const CDescriptorSurface* surface = CDescriptorSurface::Get();
        return surface && dynamic_cast<CFrameMirellViewer*>(surface->GetActiveViewFrame()) != nullptr;
    }));
    auto& viewerFrame =
        dynamic_cast<CFrameMirellViewer&>(*frame->GetDescriptorSurface()->GetActiveViewFrame());
    queue->Drain();

    // The dialog is modal, so the call that opens it returns only after it has closed. What should
    // happen inside it is therefore handed over beforehand, and the driver runs it once the dialog
    // is up.
    platform::testing::DialogDriver driver;
    // Kept outside the handler, because the path is read from the open dialog but the file's
    // removal can only be checked when the dialog is gone.
    std::filesystem::path report;
    driver.Next([&](QDialog& dialog) {
        auto& properties = dynamic_cast<CDlgImageProperties&>(dialog);
        // The path has to be copied while the dialog lives. The existence check on the next line
        // gives the later check its meaning: a file that was never written would also be missing
        // afterwards.
        report = properties.GetReportPath();
        EXPECT_TRUE(std::filesystem::exists(report));
        auto* page = dynamic_cast<QTextBrowser*>(GetDlgItem(dialog, CDlgImageProperties::kItemReport));
        ASSERT_NE(page, nullptr);
        const QString text = page->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Zoom"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Dimensions"))) << text.toStdString();
        // No GUI action applies the image's settings here; the scan's 8 bits may become 12.
        EXPECT_FALSE(GetDlgItem(dialog, CDlgImageProperties::kItemApply)->isEnabled());
        auto* convert = qobject_cast<QPushButton*>(GetDlgItem(dialog, CDlgImageProperties::kItemConvert));
        ASSERT_NE(convert, nullptr);
        EXPECT_EQ(convert->text(), QStringLiteral("Convert to 12 Bit"));
        platform::testing::DialogDriver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR,
                                                    "image-properties.png");
        // Ends the modal run. Without it the call below that opened the dialog would not come
        // back.
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    viewerFrame.WindowProc(mini_frame_messages::WM_SYSCOMMAND, CFrameMirellViewer::kImageProperties, 0);
    ASSERT_EQ(driver.Asked().size(), 1u);
    EXPECT_EQ(driver.Asked()[0].id, CDlgImageProperties::kId);
    // An empty path would mean that the handler never ran or got no report. The check comes first,
    // as an empty path does not exist either and would let the next line pass for the wrong
    // reason.
    ASSERT_FALSE(report.empty());
    EXPECT_FALSE(std::filesystem::exists(report));
    EXPECT_FALSE(std::filesystem::exists(report.parent_path())) << "the private folder goes with its files";

    // The main window's entry opens the same page for the active image.
    driver.Next([](QDialog& dialog) { platform::testing::DialogDriver::Click(dialog, IDOK); });
    // The state of the entry is refreshed by hand, so that its enabled state reflects the image
    // that is active now. Triggering a disabled action does nothing, which is why the state is
    // asserted before the trigger.
    frame->UpdateCommandStates();
    QAction* entry = MenuEntry(*frame, "Image Properties");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_EQ(driver.Asked().size(), 2u);
    EXPECT_EQ(driver.Asked()[1].id, CDlgImageProperties::kId);
    CDescriptorMirellViewer::SetFrameCreator(previousCreator);
    EXPECT_TRUE(boxes.Shown().empty());
}

// The latched notice gives the viewer a quantification model at once, while the window for that
// model arrives later through the queue. Closing goes the other way round: the window asks for the
// switch-off, the command queue carries it out, and only then does the window disappear.
TEST_F(FrameOnInstrumentTest, AfterAScanTheHistogramButtonOpensTheQuantificationWindowAndItsCloseEndsIt) {
    // Registered before the scan, since the creator must be in place by the time the surface makes
    // a window for the quantification. The former one is kept for the end of the test.
    const auto previousQuantifications = CDescriptorMirellQuantification::SetFrameCreator({});
    CFrameMirellQuantify::RegisterAsQuantificationFrames();
    CFrameMirellViewer* scanned = ScannedViewerFrame();
    ASSERT_NE(scanned, nullptr);
    CFrameMirellViewer& viewerFrame = *scanned;
    CModelImageViewer& viewer = *viewerFrame.GetImageViewerModel();

    SendNotify(frame.get(), &viewerFrame, 35060, UINT(kButtonLatched));
    // Read from the viewer as soon as the notice has been handled. The model then serves as the
    // key with which the surface finds the window that belongs to it.
    CModel* quantification = viewer.GetQuantificationView();
    ASSERT_NE(quantification, nullptr);
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    ASSERT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) != nullptr; }));
    // A QPointer turns null when its widget is destroyed, so it can still be asked once the window
    // has gone. The plain pointer made from it below is valid only as long as the window lives.
    QPointer<QWidget> window = surface.FindWindowDescriptor(quantification)->GetFrame();
    auto* quantify = dynamic_cast<CFrameMirellQuantify*>(window.data());
    ASSERT_NE(quantify, nullptr);
    EXPECT_EQ(quantify->GetModel(), quantification);
    EXPECT_NE(quantify->GetTable(), nullptr);
    queue->Drain();
    const QImage shown = quantify->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/quantification-frame.png"));

    // Closing queues the switch-off; the window goes once it has run.
    EXPECT_FALSE(quantify->close());
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(viewer.GetQuantificationView(), quantification);
    // Runs the queued switch-off now. Before this line the viewer still has its quantification and
    // the window still exists, after it the viewer has none, and the window is deleted with the
    // messages delivered next.
    GetCommandLogic()->ExecuteQueue();
    EXPECT_EQ(viewer.GetQuantificationView(), nullptr);
    EXPECT_TRUE(DrainUntil([&] { return window.isNull(); }));

    CDescriptorMirellQuantification::SetFrameCreator(previousQuantifications);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Switches the viewer to the section view with a region in the top-level set, then counts the
// pixels of two colours in a picture of the frame. The cross and the region are each recognised by
// a colour of their own.
TEST_F(FrameOnInstrumentTest, AfterAScanTheSectionViewShowsItsROIsScaleBarAndCross) {
    CFrameMirellViewer* scanned = ScannedViewerFrame();
    ASSERT_NE(scanned, nullptr);
    CModelImageViewer& viewer = *scanned->GetImageViewerModel();
    CMIVState& state = viewer.GetState();
    state.SetScaleBarShown(true);
    ASSERT_TRUE(state.IsScaleBarShown()) << "the active window makes its bar";
    state.SetTopoViewFlag(true);
    state.SetCalculationMethod(eCalcOrthoSection);
    // A square from 8 to 40 in both directions, so 32 wide and 32 high, near the upper left
    // corner. Its magenta is a colour that can be told apart from the cross when pixels are
    // counted.
    std::unique_ptr<CROI> region = roi_testing::PolygonROI(roi_testing::Square(8, 8, 40, 40));
    region->SetColour(RGB(255, 0, 255));
    region->SetVisible(true);
    // The container takes over the region: after release the local pointer is empty and no longer
    // deletes it. The colour and visibility are set before this, while the test still owns the
    // region.
    viewer.GetContext().GetROISet(e_ROISET_TOPOLEVEL)->GetContainer()->AddROI(region.release());
    viewer.UpdateGUI();
    queue->Drain();
    const QImage shown = scanned->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    // Compares red, green and blue only. The mask drops the top eight bits, which hold the alpha
    // value, so a picture with or without an alpha channel gives the same count.
    const auto count = [&shown](QRgb colour) {
        int pixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                pixels += (shown.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return pixels;
    };
    // Asks for more than 50 pixels and not for an exact number, as the length of the drawn lines
    // depends on the window's size and zoom. The limit is only there to tell a drawn line from a
    // few stray pixels.
    EXPECT_GT(count(qRgb(0x3F, 0x3E, 0x40)), 50) << "the section cross";
    EXPECT_GT(count(qRgb(255, 0, 255)), 50) << "the region";
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/image-window-after-scan.png"));
    EXPECT_TRUE(boxes.Shown().empty());
}

// Two named regions go into the set of the area analysis, and the test then reads the table that
// the window builds from them. The expected rows follow from the regions and the expected columns
// from the channels of the scan, so both numbers are worked out and not fixed.
TEST_F(FrameOnInstrumentTest, TheAreaAnalysisOfAScannedImageFillsTheQuantificationWindowsTable) {
    // Done before the scan, because the scan decides how many channels the image has. The table's
    // ratio column compares channel 2 with channel 1, so at least two are demanded further down.
    for (LONG channel : {1, 2})
        GetDetectionUnit(channel)->Activate(false);
    const auto previousQuantifications = CDescriptorMirellQuantification::SetFrameCreator({});
    CFrameMirellQuantify::RegisterAsQuantificationFrames();
    CFrameMirellViewer* scanned = ScannedViewerFrame();
    ASSERT_NE(scanned, nullptr);
    CFrameMirellViewer& viewerFrame = *scanned;
    CModelImageViewer& viewer = *viewerFrame.GetImageViewerModel();

    // The area analysis is the window's quantification method 9; two regions in its set.
    constexpr int32_t kAreaAnalysis = 9;
    viewer.SetQuantificationMethod(kAreaAnalysis);
    queue->Drain();
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    CROIContainer* regions = viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_AREAANALYSIS)->GetContainer();
    // The squares are 30 wide and start at 4 and 40, so they cover 4 to 34 and 40 to 70 and do not
    // overlap. The names come back in the table's first column with a colon added.
    const struct {
        const wchar_t* name;
        COLORREF colour;
        double left;
    } drawn[] = {{L"Left", RGB(255, 0, 0), 4}, {L"Right", RGB(0, 128, 255), 40}};
    for (const auto& box : drawn) {
        std::unique_ptr<CROI> roi =
            roi_testing::PolygonROI(roi_testing::Square(box.left, 4, box.left + 30, 34));
        roi->SetName(box.name);
        roi->SetColour(box.colour);
        // Ownership passes to the container here. Name and colour are set first, so the region is
        // complete from the moment it is in the set.
        regions->AddROI(roi.release());
    }
    // Called after both regions are in the set. The window is then waited for, as the surface
    // makes it while messages are delivered.
    viewer.UpdateGUI();
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    ASSERT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) != nullptr; }));
    auto* quantify =
        dynamic_cast<CFrameMirellQuantify*>(surface.FindWindowDescriptor(quantification)->GetFrame());
    ASSERT_NE(quantify, nullptr);
    EXPECT_EQ(quantification->GetTitle(), CString(L"Area based Analysis"));
    CViewQCtrl* view = quantify->GetTable();
    ASSERT_NE(view, nullptr);
    // The form's grid is its control 1360.
    ASSERT_EQ(GetDlgItem(*view, CViewQCtrl::kGridId), &view->GetGrid());
    CGXGridTable* table = &view->GetGrid();
    // Runs the form's initial update by hand, so the grid holds the analysis when it is read. The
    // queue is drained afterwards for anything the update posted.
    view->OnInitialUpdate();
    queue->Drain();

    // One row per region after the header, and per channel of the scan a mean and a sum.
    const int32_t channels = viewer.GetContext().GetStage3Collection()->GetCount();
    // The column for the ratio is only there with a second channel. The assertion also guards the
    // unsigned conversion of the count further down.
    ASSERT_GE(channels, 2);
    EXPECT_EQ(table->GetRowCount(), 3u);
    EXPECT_EQ(table->GetValueRowCol(1, 2), CString(L"Area"));
    EXPECT_EQ(table->GetValueRowCol(1, 3), CString(L"mean chan 1"));
    EXPECT_EQ(table->GetValueRowCol(2, 1), CString(L"Left:"));
    EXPECT_EQ(table->GetValueRowCol(3, 1), CString(L"Right:"));
    // The column number is worked out: one for the name, one for the area, two for each channel,
    // then the first ratio. With 2 channels the means and sums fill columns 3 to 6, and the ratio
    // stands in 2 * 2 + 3 = 7.
    EXPECT_EQ(table->GetValueRowCol(1, 2 * uint32_t(channels) + 3), CString(L"chan 2 / chan 1"));
    EXPECT_FALSE(table->GetValueRowCol(2, 3).IsEmpty());
    // Resizing the frame must resize the grid inside the form. The grid's geometry is given in the
    // form's coordinates and the form's rectangle starts at its own origin, so the two are equal
    // only if the grid starts at 0, 0 and has the same size.
    quantify->resize(900, 300);
    EXPECT_EQ(table->geometry(), view->rect()) << "the grid covers the form";
    const QImage shown = view->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/quantification-area-table.png"));

    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    // Waits until the surface has let go of the window before the former creator is put back. The
    // pointer to the quantification is used only as a key for the search here, not to reach the
    // object.
    EXPECT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) == nullptr; }));
    CDescriptorMirellQuantification::SetFrameCreator(previousQuantifications);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Sets the method through the automation interface, as a macro would, and runs the analysis from
// the context menu of a graph pane. The same histograms are then read twice, from the chart itself
// and through the automation property, and must agree bin for bin.
TEST_F(FrameOnInstrumentTest, AHistogramSetThroughAutomationIsAnalysedFromItsGraphPaneIntoOnePanePerChannel) {
    GetDetectionUnit(2)->Activate(false);
    const auto previousQuantifications = CDescriptorMirellQuantification::SetFrameCreator({});
    CFrameMirellQuantify::RegisterAsQuantificationFrames();
    CFrameMirellViewer* scanned = ScannedViewerFrame();
    ASSERT_NE(scanned, nullptr);
    CModelImageViewer& viewer = *scanned->GetImageViewerModel();

    // The histogram is the window's quantification method 4.
    constexpr LONG kHistogram = 4;
    // The number is passed as a LONG, which makes the variant a 32-bit integer argument. The
    // interface obtained here is used again further down to read the property of the same window.
    CComPtr<IDispatch> window = documents_testing::DispatchOf(&viewer);
    ASSERT_EQ(platform::com::testing::CallByName(window.Get(), u"SetQuantificationMethod", DISPATCH_METHOD,
                                                 {COleVariant(kHistogram)})
                  .hr,
              S_OK);
    viewer.UpdateGUI();
    queue->Drain();
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    EXPECT_EQ(quantification->GetTitle(), CString(L"Histogram"));
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    ASSERT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) != nullptr; }));
    auto* quantify =
        dynamic_cast<CFrameMirellQuantify*>(surface.FindWindowDescriptor(quantification)->GetFrame());
    ASSERT_NE(quantify, nullptr);
    // Gives the window a fixed size before the click, so the graph panes have room and the point
    // 20, 20 lies inside the first one. Draining lets the new layout take effect.
    quantify->resize(600, 700);
    queue->Drain();
    ASSERT_FALSE(quantify->GetGraphs().empty());

    // "Analyse..." from the first graph pane's context menu.
    {
        // Lives only in this block, so the menu answer set here cannot reach a later request. The
        // command is set before the right click, because the menu is asked for during the click.
        platform::testing::DialogRecorder menus;
        menus.AnswerCommand(CViewQGraph::kAnalyse);
        CViewQGraph* graph = quantify->GetGraphs().front();
        QTest::mouseClick(graph, Qt::RightButton, {}, QPoint(20, 20));
        ASSERT_FALSE(menus.Asked().empty());
    }
    queue->Drain();
    const int32_t channels = viewer.GetContext().GetStage3Collection()->GetCount();
    // The scan has two channels here, and the loops below run over this count. The pane number is
    // asserted against it, so that no record is read past the last pane.
    EXPECT_EQ(channels, 2);
    CMQVQuantificationChart* chart = quantification->GetCurrentChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetTotalPaneCount(), channels);
    for (int32_t pane = 0; pane < channels; ++pane) {
        const PaneData* record = chart->GetPaneRecord(pane);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->curves.size(), 1u) << pane;
        CNDMultiDimImage* histogram = CMQVQuantificationChart::SingleImageOf(chart->GetPaneResult(pane));
        ASSERT_NE(histogram, nullptr);
        CNDDimensionSingle bins;
        ASSERT_TRUE(histogram->GetDimension(0, bins));
        // 256 bins, one for each value an 8-bit pixel can have, from 0 to 255. The automation
        // property must give the same number of positions further down.
        EXPECT_EQ(bins.GetSize(), 256u) << pane;
    }
    // A macro reads each channel's histogram and its bins' positions through the window's property;
    // the reference it holds goes before the quantification ends.
    {
        // The outcome holds a reference to the object behind the property, and the plain pointer
        // taken from it is valid only as long as the outcome lives. The block ends that life
        // before the quantification is switched off.
        const platform::com::testing::Outcome property =
            platform::com::testing::GetProperty(window.Get(), u"Quantification");
        ASSERT_EQ(property.hr, S_OK);
        ASSERT_EQ(property.result.vt, VT_DISPATCH);
        IDispatch* curves = property.result.pdispVal;
        for (int32_t pane = 0; pane < channels; ++pane) {
            // Automation counts the channels from 1, the chart counts its panes from 0. Pane 0 is
            // therefore asked for as channel 1 and pane 1 as channel 2.
            const quantification_client::Doubles data = quantification_client::GetData(curves, pane + 1, 1);
            EXPECT_EQ(data.hr, S_OK) << pane;
            const CNDGraphSamples histogram(
                CMQVQuantificationChart::SingleImageOf(chart->GetPaneResult(pane)));
            ASSERT_EQ(data.values.size(), size_t(histogram.GetCount())) << pane;
            for (uint32_t bin = 0; bin < histogram.GetCount(); ++bin)
                EXPECT_DOUBLE_EQ(data.values[bin], histogram.ValueOf(bin)) << pane << " " << bin;
            // Equal values alone would also pass if both sides held nothing but zeros. One bin
            // above zero shows that pixels were really counted.
            EXPECT_TRUE(std::any_of(data.values.begin(), data.values.end(), [](double v) { return v > 0; }))
                << pane;
        }
        // The positions are asked for once, without a channel, as they serve all channels. They
        // must rise or stay level from bin to bin.
        const quantification_client::Doubles ordinate = quantification_client::GetOrdinate(curves);
        EXPECT_EQ(ordinate.hr, S_OK);
        EXPECT_EQ(ordinate.values.size(), 256u);
        EXPECT_TRUE(std::is_sorted(ordinate.values.begin(), ordinate.values.end()));
    }
    // The frame rebuilds its panes for the new graph count once the update that told it is over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quantify->GetGraphs().size() == size_t(channels); }, 5000));
    // The panes were rebuilt just before this, so their first painting can still be pending when
    // the picture is to be taken.
    queue->Drain();
    const QImage shown = quantify->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/quantification-histogram.png"));

    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    EXPECT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) == nullptr; }));
    CDescriptorMirellQuantification::SetFrameCreator(previousQuantifications);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Draws a line into the profile set and checks the chart first, then the window. The chart is
// recalculated directly, so its panes and curves can be tested before a window has to exist.
TEST_F(FrameOnInstrumentTest, TheProfileOfAScannedImageDrawsOneCurvePerChannelAlongTheLine) {
    const auto previousQuantifications = CDescriptorMirellQuantification::SetFrameCreator({});
    CFrameMirellQuantify::RegisterAsQuantificationFrames();
    CFrameMirellViewer* scanned = ScannedViewerFrame();
    ASSERT_NE(scanned, nullptr);
    CModelImageViewer& viewer = *scanned->GetImageViewerModel();

    // The profile is the window's quantification method 0; a line in its set.
    constexpr int32_t kProfile = 0;
    viewer.SetQuantificationMethod(kProfile);
    queue->Drain();
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    // Two points, 4, 20 and 60, 40, make the line, so it rises by 20 over a width of 56 and
    // crosses many pixels in both directions. The line is given a name and a colour before the
    // container takes it over.
    std::unique_ptr<CROI> line = roi_testing::PolygonROI({4, 20, 60, 40}, false);
    line->SetName(L"Line");
    line->SetColour(RGB(255, 0, 0));
    viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer()->AddROI(line.release());
    // The line was added after the method had been set, so the result on hand does not know it.
    // This call makes the chart work out the profile with the line in it.
    quantification->Recalculate();
    // The blank at the end belongs to the expected title. Leaving it out of the comparison would
    // make the check fail.
    EXPECT_EQ(quantification->GetTitle(), CString(L"Profile "));
    const CMQVQuantificationChart* chart = quantification->GetCurrentChart();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->GetResult(), nullptr);
    const int32_t channels = viewer.GetContext().GetStage3Collection()->GetCount();
    ASSERT_GE(channels, 1);
    EXPECT_EQ(chart->GetPaneCount(), channels);
    for (int32_t pane = 0; pane < channels; ++pane) {
        const PaneData* record = chart->GetPaneRecord(pane);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->curves.size(), 1u);
        // Exactly one set of statistics, matching the single curve. The size is asserted because
        // the next line reads the first entry, which would be invalid on an empty list.
        ASSERT_EQ(record->statistics.size(), 1u);
        EXPECT_EQ(record->statistics[0].front().GetName(), CString(L"Length"));
    }

    viewer.UpdateGUI();
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    ASSERT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) != nullptr; }));
    auto* quantify =
        dynamic_cast<CFrameMirellQuantify*>(surface.FindWindowDescriptor(quantification)->GetFrame());
    ASSERT_NE(quantify, nullptr);
    // The window makes one graph for each channel, the same number as the chart has panes. The
    // size is converted to a signed number to match the channel count.
    EXPECT_EQ(int32_t(quantify->GetGraphs().size()), channels);
    quantify->resize(600, 500);
    queue->Drain();
    const QImage shown = quantify->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/quantification-profile.png"));

    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    EXPECT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) == nullptr; }));
    CDescriptorMirellQuantification::SetFrameCreator(previousQuantifications);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Needs two scans. The first only provides an image and a viewer in which the regions can be
// drawn, and the second is the one whose frames the chart follows. Its values land in the chart's
// packages while it runs and become curves with the next recalculation.
TEST_F(FrameOnInstrumentTest, TheOnlineChartFollowsTheROIsThroughTheFramesOfTheNextScan) {
    const auto previousQuantifications = CDescriptorMirellQuantification::SetFrameCreator({});
    CFrameMirellQuantify::RegisterAsQuantificationFrames();
    CFrameMirellViewer* scanned = ScannedViewerFrame();
    ASSERT_NE(scanned, nullptr);
    CModelImageViewer& viewer = *scanned->GetImageViewerModel();

    // The online chart is the window's quantification method 2; two regions in the time-lapse set.
    viewer.SetQuantificationMethod(CMIVState::kQuantifyFastLiveCell);
    queue->Drain();
    auto* quantification = dynamic_cast<CModelQuantificationViewer*>(viewer.GetQuantificationView());
    ASSERT_NE(quantification, nullptr);
    // The online chart is reached as the current view of the quantification and cast to its class,
    // because the packages read below belong to that class.
    auto* chart = dynamic_cast<CMQVOnLineCharting*>(quantification->GetCurrentView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(quantification->GetTitle(), CString(L"Time Lapse Analysis"));
    CROIContainer* regions = viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer();
    // Two squares, 4 to 34 and 40 to 70 across, in two colours. The order in which they are added
    // is the order of their slots in the chart, so the slot of a third region must stay at 0.
    for (const auto& [colour, left] : {std::pair{RGB(255, 0, 0), 4.0}, std::pair{RGB(0, 128, 255), 40.0}}) {
        std::unique_ptr<CROI> roi = roi_testing::PolygonROI(roi_testing::Square(left, 4, left + 30, 34));
        roi->SetColour(colour);
        regions->AddROI(roi.release());
    }
    // An analysis before the next scan, so the chart knows its regions when the first frame
    // arrives. The result must exist already at this point, although no values have been collected
    // yet.
    quantification->Recalculate();
    ASSERT_NE(chart->GetResult(), nullptr);

    // The next scan's frames reach the chart's rings; the next analysis shows them.
    auto newest = [&](int32_t package) { return chart->GetPackage(package).GetValues().GetValues().back(); };
    CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(ScanThrough([single] { QTest::mouseClick(single, Qt::LeftButton); }));
    // Slot 0 is the first region, and kROISlots is the first slot after one full set of regions.
    // It is enough for either of them to have a value, as one of the two can measure 0 on the
    // simulated image.
    EXPECT_TRUE(newest(0) != 0 || newest(CMQVOnLineCharting::kROISlots) != 0);
    EXPECT_EQ(newest(2), 0u) << "a third region was never drawn";
    quantification->Recalculate();
    const CNDImageCollection* panes = CMQVQuantificationChart::CurvesOf(chart->GetResult());
    ASSERT_NE(panes, nullptr);
    ASSERT_GE(panes->GetCount(), 1);
    // The first pane holds one curve for each of the two regions. The pane count is asserted just
    // before, since the first entry is read here.
    EXPECT_EQ(CMQVQuantificationChart::CurvesOf(panes->GetAt(0))->GetCount(), 2);

    viewer.UpdateGUI();
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    ASSERT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) != nullptr; }));
    auto* quantify =
        dynamic_cast<CFrameMirellQuantify*>(surface.FindWindowDescriptor(quantification)->GetFrame());
    ASSERT_NE(quantify, nullptr);
    quantify->resize(600, 500);
    queue->Drain();
    const QImage shown = quantify->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/quantification-online.png"));

    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    EXPECT_TRUE(DrainUntil([&] { return surface.FindWindowDescriptor(quantification) == nullptr; }));
    CDescriptorMirellQuantification::SetFrameCreator(previousQuantifications);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Follows one viewer from its title to the Window menu. The title ends with the image's name, and
// the menu must list exactly that title, so the test waits for the title to settle before it
// compares.
TEST_F(FrameOnInstrumentTest, ASingleScansViewerIsListedInTheWindowMenuUnderATitleNamingTheScannedImage) {
    const auto previousViewers = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(ScanThrough([single] { QTest::mouseClick(single, Qt::LeftButton); }));
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    ASSERT_TRUE(DrainUntil(
        [&] { return dynamic_cast<CFrameMirellViewer*>(surface.GetActiveViewFrame()) != nullptr; }));
    auto& viewerFrame = dynamic_cast<CFrameMirellViewer&>(*surface.GetActiveViewFrame());
    const CNDAImage* image = viewerFrame.GetImageViewerModel()->GetImage();
    ASSERT_NE(image, nullptr);
    const QString imageName = QString::fromStdWString(image->GetName().Str());
    // The frame's title follows its model once the image has arrived.
    ASSERT_TRUE(DrainUntil([&] { return viewerFrame.windowTitle().endsWith("  (" + imageName + ")"); }))
        << viewerFrame.windowTitle().toStdString();

    QMenu& menu = *frame->GetWindowMenu();
    // Emits the signal a menu sends before it opens, without opening it. The list of windows is
    // refreshed on this signal, so the entries read below are current. The same is done again
    // after the second window has been made.
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    std::vector<QString> entries;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            entries.push_back(action->text());
    EXPECT_EQ(entries, (std::vector<QString>{"New Window", viewerFrame.windowTitle()}));
    EXPECT_TRUE(menu.actions().front()->isEnabled());

    // The main window with its Window menu open.
    const QRect title = frame->menuBar()->actionGeometry(menu.menuAction());
    // Opens the menu where a click on its title would, just below the title's lower left corner.
    // The position is converted to screen coordinates, as popup expects them.
    menu.popup(frame->menuBar()->mapToGlobal(title.bottomLeft()));
    queue->Drain();
    // The picture of the main window does not contain the open menu, since a popup is a window of
    // its own. The menu is grabbed separately and painted in at its place relative to the frame.
    QImage shown = frame->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    {
        QPainter painter(&shown);
        painter.drawPixmap(frame->mapFromGlobal(menu.pos()), menu.grab());
    }
    menu.hide();
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/window-menu.png"));

    // New Window opens a second window of the experiment, listed after the first.
    menu.actions().front()->trigger();
    ASSERT_TRUE(DrainUntil([&] { return surface.GetViewerWindows().size() == 2; }));
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    // Four actions: New Window, a separator and the two viewers. Index 2 is therefore the first
    // viewer, which must still come before the new one. The earlier comparison left separators
    // out, this one counts them.
    EXPECT_EQ(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions()[2]->text(), viewerFrame.windowTitle());
    CDescriptorMirellViewer::SetFrameCreator(previousViewers);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Answers the settings sheet without showing it, once confirmed and once cancelled, and reads the
// values back from the scanner and the workspace. The macro recorder catches one line for each
// command with a text, and the order of these lines shows the order in which the commands ran.
TEST_F(FrameOnInstrumentTest, TheSettingsSheetsValuesAreAppliedInOrderHoweverTheSheetCloses) {
    using Item = SSettingsRecord;
    CDialogMakers::Register(Item::kSheetId,
                            [](const platform::DialogRequest&) { return std::make_unique<QDialog>(); });
    platform::testing::DialogRecorder dialogs;
    std::vector<std::wstring> lines;
    // The recorder writes into the local list through a reference, and it is held by a static
    // setter. It is therefore taken out again at the end of the test, before the list goes out of
    // scope.
    CCommandLogic::SetMacroRecorder([&lines](const CString& line) {
        lines.push_back(line.Str());
        return true;
    });
    CModelScanner& scanner = *app->GetScanner();
    // The value at the start. The first round uses its opposite and the second the value itself,
    // so each round changes the setting. Starting from true, the rounds set false and then true.
    const bool care = scanner.GetCareAspect();
    // A value other than 10, so the 10 found after the first round can only come from the sheet's
    // answer of 0.
    scanner.SetUpdateRatio(3);
    // Confirmed, then cancelled with other values: both are applied; a ratio of 0 goes as 10.
    for (const int result : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(result);
        const bool flipped = result == IDOK ? !care : care;
        dialogs.Answer(platform::DialogAnswer{result,
                                              {{Item::kPanePercentage, result == IDOK ? L"40" : L"60"},
                                               {Item::kCareAspect, flipped ? L"1" : L"0"},
                                               {Item::kUpdateRatio, L"0"},
                                               {Item::kMonitorLayout, result == IDOK ? L"2" : L"3"}}});
        // Emptied in each round, as the count and the positions checked below refer to one run of
        // the sheet.
        lines.clear();
        GetCommandLogic()->StartRecording();
        MenuEntry(*frame, "Settings...")->trigger();
        GetCommandLogic()->StopRecording();
        ASSERT_EQ(dialogs.Asked().back().id, Item::kSheetId);
        EXPECT_EQ(scanner.GetPanPercentage(), result == IDOK ? 40 : 60);
        EXPECT_EQ(scanner.GetCareAspect(), flipped);
        EXPECT_EQ(frame->GetSurfaceData()->GetMonitorLayout(), result == IDOK ? 2 : 3);
        // Twelve commands; the update ratio's has no text and records no line.
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_NE(lines[0].find(L"SetAspectRatio"), std::wstring::npos);
        EXPECT_EQ(scanner.GetUpdateRatio(), 10);
        EXPECT_NE(lines[10].find(L"AutoUVScanFieldRotation"), std::wstring::npos);
    }
    // The sheet was filled with the settings as they were.
    const platform::DialogRecord filled = dialogs.Asked().back().record;
    // The last request is the second opening, so its record holds what the first round had
    // applied: 40 percent and the flipped aspect setting. The values of the second round are not
    // in it, as the record is filled before the answer is given.
    EXPECT_EQ(filled.at(Item::kPanePercentage), L"40");
    EXPECT_EQ(filled.at(Item::kCareAspect), care ? L"0" : L"1");
    CCommandLogic::SetMacroRecorder({});
    CDialogMakers::Register(Item::kSheetId, {});
}

// Sends the command twice. The first must turn the setting over and the second must turn it back,
// so the scanner ends as it began and the test works with either starting value.
TEST_F(FrameOnInstrumentTest, TheRoiScanTestCommandSwitchesTheScannersRoiScanEachTime) {
    CModelScanner& scanner = *app->GetScanner();
    const bool before = scanner.IsRoiScanEnabled();
    frame->OnCommand(CFrameMain::kCommandRoiScanTest);
    EXPECT_EQ(scanner.IsRoiScanEnabled(), !before);
    frame->OnCommand(CFrameMain::kCommandRoiScanTest);
    EXPECT_EQ(scanner.IsRoiScanEnabled(), before);
}

TEST_F(FrameOnInstrumentTest, BleacherOpenDialogShowsTheBleachDialogAnd35114TheTimeLapseDialog) {
    // Finds a visible top-level window of a wanted class. The argument is a null pointer used only
    // for its type and never followed, which lets one lambda serve both dialogs. The result is
    // null while no such window is shown.
    const auto shown = [](auto* kind) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<decltype(kind)>(widget); dialog && dialog->isVisible())
                return dialog;
        return decltype(kind)(nullptr);
    };
    platform::com::testing::Outcome bleacher =
        platform::com::testing::GetProperty(app->GetInterface(), u"Bleacher");
    // Checked first, because the object behind the property is used in the next call.
    ASSERT_EQ(bleacher.hr, S_OK);
    // The expected answer is S_FALSE. The dialog need not be up when the call returns, so it is
    // searched for while messages are delivered.
    EXPECT_EQ(
        platform::com::testing::CallByName(bleacher.result.pdispVal, u"OpenDialog", DISPATCH_METHOD, {}).hr,
        S_FALSE);
    ASSERT_TRUE(DrainUntil([&] { return shown(static_cast<CDlgBleach*>(nullptr)) != nullptr; }));
    CDlgBleach* bleach = shown(static_cast<CDlgBleach*>(nullptr));
    bleach->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/bleach.png");

    // The header repeats the id under which the action is run and carries the code that asks for
    // the dialog. It is a local object and only has to live until the call below returns.
    const NMHDR pressed{nullptr, 35114, 1084};
    frame->ExecuteGuiAction(35114, &pressed);
    ASSERT_TRUE(DrainUntil([&] { return shown(static_cast<CDlgTimeLapse*>(nullptr)) != nullptr; }));
    CDlgTimeLapse* lapses = shown(static_cast<CDlgTimeLapse*>(nullptr));
    // Read while the dialog is open: the jobs then hold six lapses.
    EXPECT_EQ(app->GetJobs()->GetLapseCount(), 6);
    lapses->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/time-lapse.png");
    // Closing tells the main frame, whose action hides it.
    lapses->reject();
    EXPECT_FALSE(lapses->isVisible());
    EXPECT_TRUE(boxes.Shown().empty());
}

// Opens the sheet over a projected stack, changes the projection on the active page and then looks
// at which sets stay on offer while a scan runs. Each change goes through a command or a message,
// so the test runs the command queue or drains messages before it reads the result.
TEST_F(FrameOnInstrumentTest, TheViewerOptionsOpenOverAProjectionAndOfferOnlyTheirIdleSetsWhileScanning) {
    ASSERT_TRUE(frame->GetDescriptorSurface()->Initialize());
    const auto previousCreator = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    // Registered before the notice that opens the sheet. The registration is static, and TearDown
    // removes it again together with the window creator of the options view.
    RegisterViewerOptionsSheet();
    CModelScanner& scanner = *app->GetScanner();
    scanner.SetScanMode(L"xyz");
    scanner.SetSections(3);
    ASSERT_TRUE(ScanThrough([] { GetCommandLogic()->ExecuteAndRelease(new CCmdScanSeries); }));
    ASSERT_TRUE(DrainUntil([] {
        const CDescriptorSurface* surface = CDescriptorSurface::Get();
        return surface && dynamic_cast<CFrameMirellViewer*>(surface->GetActiveViewFrame()) != nullptr;
    }));
    auto& viewerFrame =
        dynamic_cast<CFrameMirellViewer&>(*frame->GetDescriptorSurface()->GetActiveViewFrame());
    CModelImageViewer& viewer = *viewerFrame.GetImageViewerModel();
    // Set before the sheet opens, as the sheet chooses its first set by what the active viewer
    // shows. With a projection it must open on the projections.
    viewer.SetCalculationMethod(eCalcProjection, true);
    queue->Drain();

    const NMHDR pressed{nullptr, CPropSheetViewerOptions::kOptionsNotice, UINT(kButtonLatched)};
    frame->ExecuteGuiAction(CPropSheetViewerOptions::kOptionsNotice, &pressed);
    CPropSheetViewerOptions* sheet = nullptr;
    // All widgets are searched and not only the top-level ones, because the sheet sits inside a
    // host window. The title and the screenshot are therefore taken from the sheet's window and
    // not from the sheet itself.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<CPropSheetViewerOptions*>(widget); found && found->isVisible())
            sheet = found;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->window()->windowTitle(), QStringLiteral("Viewer Options"));
    EXPECT_EQ(sheet->GetCurrentSetId(), CPropSheetViewerOptions::kSetProjections);

    // The average projection chosen on the page reaches the window through the command queue.
    auto* page = dynamic_cast<CPropPageProjection*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* average = dynamic_cast<QAbstractButton*>(GetDlgItem(*page, CPropPageProjection::kItemAverage));
    ASSERT_NE(average, nullptr);
    // A click on a disabled button does nothing, so the state is asserted first. A failure is then
    // reported here and not as a wrong projection method later.
    ASSERT_TRUE(average->isEnabled());
    average->click();
    // The click only queues the command. Running the queue applies it, and the viewer's state must
    // then hold projection method 1, the average.
    GetCommandLogic()->ExecuteQueue();
    EXPECT_EQ(viewer.GetState().GetProjectionMethod(), 1);
    queue->Drain();
    sheet->Refresh();
    platform::testing::DialogDriver::Screenshot(*sheet->window(), SHELL_FRAMES_ARTIFACT_DIR,
                                                "viewer-options.png");

    // While a scan runs, show-all leaves each set to its own rule: the projections need an idle
    // application, the display does not.
    GetCommandLogic()->ExecuteAndRelease(new CCmdScan);
    // The set of offered pages depends on whether the application is busy. The scan starts after a
    // moment, so the sheet is not asked to show all its sets until the application reports that it
    // is busy.
    ASSERT_TRUE(DrainUntil([this] { return app->IsBusy(); }));
    sheet->OnShowAll();
    // The loop prints an id that does not belong here, which the comparison of the whole list
    // below would not single out. That comparison is the stricter one: only the display set may be
    // left.
    for (int32_t id : sheet->GetVisibleSetIds())
        EXPECT_TRUE(id == 3 || id == 6 || id == 9) << id;
    EXPECT_EQ(sheet->GetVisibleSetIds(), (std::vector<int32_t>{CPropSheetViewerOptions::kSetDisplay}));
    scanner.StopScanning(false);
    // The application must be idle again before the sheet is refreshed, otherwise the sets that
    // need an idle application would stay hidden and the count of eight would not be reached.
    ASSERT_TRUE(DrainUntil([this] { return !app->IsBusy(); }));
    sheet->Refresh();
    EXPECT_EQ(sheet->GetVisibleSetIds().size(), 8u) << "show-all on an idle application";

    CDescriptorMirellViewer::SetFrameCreator(previousCreator);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Compares pictures of the image view before, during and after the marker is on. The marker is
// found by its pure yellow along the middle row and column, where its lines run.
TEST_F(FrameOnInstrumentTest, TheDisplayPagesTargetFinderMarksTheScannedImageInItsWindow) {
    CFrameMirellViewer* viewerFrame = ScannedViewerFrame();
    ASSERT_NE(viewerFrame, nullptr);
    CViewViewer* view = viewerFrame->GetImageView();
    ASSERT_NE(view, nullptr);
    RegisterViewerOptionsSheet();
    const NMHDR pressed{nullptr, CPropSheetViewerOptions::kOptionsNotice, UINT(kButtonLatched)};
    frame->ExecuteGuiAction(CPropSheetViewerOptions::kOptionsNotice, &pressed);
    CPropSheetViewerOptions* sheet = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<CPropSheetViewerOptions*>(widget); found && found->isVisible())
            sheet = found;
    ASSERT_NE(sheet, nullptr);
    queue->Drain();
    sheet->Refresh();
    // Makes the display page the active one. The page must be selected before it is fetched, since
    // the sheet only hands out its active page.
    ASSERT_TRUE(sheet->SelectSet(CPropSheetViewerOptions::kSetDisplay));
    auto* page = dynamic_cast<CPropPageDisp*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    auto* finder = dynamic_cast<QAbstractButton*>(GetDlgItem(*page, CPropPageDisp::kItemTargetFinder));
    ASSERT_NE(finder, nullptr);

    // The marker's pixels along the window's middle row and column.
    const auto marked = [view] {
        // Forces a fresh drawing, so the picture reflects the current state of the marker. The
        // crossing point of the middle row and column is counted twice, which does no harm, as all
        // counts are made in the same way.
        view->Invalidate();
        const QImage picture = view->grab().toImage();
        int count = 0;
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, picture.height() / 2) == QColor(255, 255, 0);
        for (int y = 0; y < picture.height(); ++y)
            count += picture.pixelColor(picture.width() / 2, y) == QColor(255, 255, 0);
        return count;
    };
    // The image itself may have yellow pixels on these lines. They are counted first, and the
    // later numbers are compared with this one and not with 0.
    const int before = marked();
    finder->click();
    ASSERT_TRUE(TargetFinderVisible);
    queue->Drain();
    // The marker must add more than half the view's height in yellow pixels. In a view 400 high
    // that means more than 200 above the count before.
    EXPECT_GT(marked(), before + view->height() / 2);
    platform::testing::DialogDriver::Screenshot(*viewerFrame, SHELL_FRAMES_ARTIFACT_DIR, "target-finder.png");
    // The same button switches the marker off. The count must return to exactly its first value,
    // so nothing of the marker may remain in the view.
    finder->click();
    queue->Drain();
    EXPECT_FALSE(TargetFinderVisible);
    EXPECT_EQ(marked(), before);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Runs the action of the series button on the main frame and looks for the panel among all
// widgets, as the panel sits inside a window of its own. The size is therefore asked of that
// window.
TEST_F(FrameOnInstrumentTest, TheSeriesButtonOpensTheSeriesPanelOverTheMainWindow) {
    const NMHDR pressed{nullptr, kGuiActionSeriesScan, UINT(kButtonLatched)};
    frame->ExecuteGuiAction(kGuiActionSeriesScan, &pressed);
    CViewSeriesScan* panel = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<CViewSeriesScan*>(widget); found && found->isVisible())
            panel = found;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->window()->size(), QSize(580, 450));
    platform::testing::DialogDriver::Screenshot(*panel->window(), SHELL_FRAMES_ARTIFACT_DIR,
                                                "CViewSeriesScan-main-frame.png");
    EXPECT_TRUE(boxes.Shown().empty());
}

// Goes through the life of the tool window: it opens and makes a bar, its controls change that
// bar, New and Delete change the set, and Close hides the window but keeps it for the next press.
// The bars live in the viewer's region set, so most checks compare the window with the bar itself.
TEST_F(FrameOnInstrumentTest, TheScaleBarButtonShowsTheToolWindowOnTheScannedImageAndItsCloseHidesIt) {
    using Driver = platform::testing::DialogDriver;
    CFrameMirellViewer* viewerFrame = ScannedViewerFrame();
    ASSERT_NE(viewerFrame, nullptr);
    CModelImageViewer& viewer = *viewerFrame->GetImageViewerModel();
    CROIContainer& bars = *viewer.GetROISet(e_ROISET_SCALEBAR)->GetContainer();
    // The set must be empty at the start, or the bar counted after opening could not be told from
    // an older one.
    ASSERT_EQ(bars.GetROICount(), 0);
    queue->Drain();
    // The picture without a bar, for the comparison further down. It is taken after draining, so
    // that a late update of the image is not mistaken for the bar.
    const QImage without = viewerFrame->grab().toImage();

    CDlgScalebar* dialog = PressScale(viewerFrame);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    queue->Drain();
    EXPECT_EQ(dialog->windowTitle(), "Scalebar");
    // Opening on a viewer without a bar makes one, selected and read into the window.
    ASSERT_EQ(bars.GetROICount(), 1);
    CROI& bar = *bars.GetROIs()->GetHead();
    // From here on the reference to the bar is used for every check. It stays valid to the end of
    // the test, because the bar deleted later is the second one.
    ASSERT_EQ(dialog->GetCurrentBar(), &bar);
    EXPECT_TRUE(bar.m_scaleBar);
    EXPECT_EQ(Driver::Text(*dialog, CDlgScalebar::kItemLineWidth), "2");
    // The expected text is worked out from the bar's font and the vertical resolution of the
    // screen, as the point size depends on it. A fixed text would hold on one screen only.
    EXPECT_EQ(
        Driver::Text(*dialog, CDlgScalebar::kItemFontText).toStdWString(),
        CDlgScalebar::FontText(bar.GetFont(), QGuiApplication::primaryScreen()->logicalDotsPerInchY()).Str());
    EXPECT_TRUE(Driver::Text(*dialog, CDlgScalebar::kItemFontText).startsWith("ARIAL  "));
    // A plain x, y image: the time controls stay off.
    EXPECT_FALSE(dialog->HasTimeAxis());
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgScalebar::kItemTime)->isEnabled());
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgScalebar::kItemApplyTime)->isEnabled());
    EXPECT_TRUE(GetDlgItem(*dialog, CDlgScalebar::kItemDelete)->isEnabled());

    // A typed length is applied by Return and read back at nanometre resolution.
    Driver::Type(*dialog, CDlgScalebar::kItemLength, "12.3456789");
    QTest::keyClick(GetDlgItem(*dialog, CDlgScalebar::kItemLength), Qt::Key_Return);
    // The length is typed in micrometres and kept in metres, so 12.3456789 becomes 12.3456789e-6.
    // The bar keeps more digits than the window shows.
    EXPECT_NEAR(bar.GetMeasure().GetValue(), 12.3456789e-6, 1e-12);
    // Announces a selection change, on which the window reads the bar again. The typed text would
    // otherwise stay in the field; read back, it is rounded to three decimals, so 12.3456789
    // becomes 12.346.
    CLPublisher::PublishNew(new TM_App_ROISelectionChanged);
    queue->Drain();
    EXPECT_EQ(Driver::Text(*dialog, CDlgScalebar::kItemLength), "12.346");
    Driver::Type(*dialog, CDlgScalebar::kItemLineWidth, "4");
    Driver::Click(*dialog, CDlgScalebar::kItemApplyLineWidth);
    EXPECT_EQ(bar.m_lineWidth, 4);
    // The end markers are on for a new bar, and one click switches them off. No apply button is
    // needed here, unlike for the line width above.
    Driver::Click(*dialog, CDlgScalebar::kItemEndMarkers);
    EXPECT_FALSE(bar.m_scaleBarTicks);
    Driver::Screenshot(*dialog, SHELL_FRAMES_ARTIFACT_DIR, "scalebar-dialog.png");
    // While the tool window is shown, the image window draws its bars.
    EXPECT_TRUE(viewer.IsScaleBarMode());
    queue->Drain();
    const QImage with = viewerFrame->grab().toImage();
    // The bar, its handles and its label.
    EXPECT_GT(DifferingPixels(without, with), 100u);
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(with.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/scalebar-viewer.png"));

    // The colour through the dialog hook reaches the bar; Cancel of the chooser keeps it.
    platform::testing::DialogRecorder choosers;
    platform::DialogAnswer colour;
    colour.result = IDOK;
    // A colour value keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red
    // and not blue.
    colour.colour = 0x0000FF;
    choosers.Answer(colour);
    Driver::Click(*dialog, CDlgScalebar::kItemColour);
    EXPECT_EQ(bar.GetColour(), COLORREF(0x0000FF));
    // No second answer was queued, so the chooser comes back as cancelled, and the colour must
    // stay as the first click left it.
    Driver::Click(*dialog, CDlgScalebar::kItemColour);
    EXPECT_EQ(bar.GetColour(), COLORREF(0x0000FF));
    platform::DialogAnswer font;
    font.result = IDOK;
    // A negative height gives the size of the characters in pixels. At 96 dots per inch, 24 pixels
    // are 24 * 72 / 96 = 18 points.
    font.font.lfHeight = -24;
    // Six characters are copied: the five letters of the name and the null that ends it.
    std::copy_n(u"Serif", 6, font.font.lfFaceName);
    choosers.Answer(font);
    Driver::Click(*dialog, CDlgScalebar::kItemFont);
    EXPECT_EQ(bar.GetFont().lfHeight, -24);
    EXPECT_TRUE(Driver::Text(*dialog, CDlgScalebar::kItemFontText).startsWith("Serif  "))
        << Driver::Text(*dialog, CDlgScalebar::kItemFontText).toStdString();

    // "New" adds a second bar with the window's values and selects it; "Delete" removes it.
    Driver::Click(*dialog, CDlgScalebar::kItemNew);
    ASSERT_EQ(bars.GetROICount(), 2);
    CROI* added = *std::next(bars.GetROIs()->begin());
    EXPECT_EQ(dialog->GetCurrentBar(), added);
    EXPECT_EQ(added->m_lineWidth, 4);
    // The tolerance is wider than for the first bar, since the new one takes its length from the
    // window, which shows 12.346. That is 0.00032 µm away from the typed length, or 3.2e-10 m, and
    // lies within the allowed 1e-9.
    EXPECT_NEAR(added->GetMeasure().GetValue(), 12.3456789e-6, 1e-9);
    // Automation counts the bars as the window holds them.
    const auto counted = [&] {
        // Goes through the automation model of the region sets and not through the container, so
        // the two ways of counting are checked against each other after New and again after
        // Delete.
        return viewer.GetROISetsModel()->GetItemByID(e_ROISET_SCALEBAR)->GetROIsModel()->GetCount();
    };
    EXPECT_EQ(counted(), 2);
    Driver::Click(*dialog, CDlgScalebar::kItemDelete);
    EXPECT_EQ(bars.GetROICount(), 1);
    EXPECT_EQ(counted(), 1);
    // Deleting leaves no bar selected, although the first one is still in the set. The delete
    // button follows at once, as it needs a selected bar.
    EXPECT_EQ(dialog->GetCurrentBar(), nullptr);
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgScalebar::kItemDelete)->isEnabled());

    // Close tells the main frame, whose action hides the window; the button shows the same one again,
    // with the remaining bar selected and no new one.
    Driver::Click(*dialog, CDlgScalebar::kItemClose);
    EXPECT_FALSE(dialog->isVisible());
    // Hiding the window also drops the selection and ends the scale-bar mode of the viewer. The
    // bar itself stays in the set, which is why the next press has one to select.
    EXPECT_FALSE(bars.HasSelection());
    EXPECT_FALSE(viewer.IsScaleBarMode());
    EXPECT_EQ(PressScale(viewerFrame), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(bars.GetROICount(), 1);
    EXPECT_EQ(dialog->GetCurrentBar(), &bar);
    // The second way to hide the window: the released button, where the first was the window's own
    // Close. Both must end with the window hidden.
    SendNotify(frame.get(), viewerFrame, kGuiActionScaleBar, UINT(kButtonReleased));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.Shown().empty());
}

// Opens the calibration window over a scanned image, loads a list, measures with two lines, edits
// the table, saves and cancels. The steps build on each other: the factors found by measuring and
// by typing are the ones looked for in the saved file, and cancelling must bring back the list
// from before the opening.
TEST_F(FrameOnInstrumentTest, TheXYZCalibrationButtonMeasuresTwoLinesOnTheScannedImageAndCalibratesItsZoom) {
    using Driver = platform::testing::DialogDriver;
    CFrameMirellViewer* viewerFrame = ScannedViewerFrame();
    ASSERT_NE(viewerFrame, nullptr);
    CModelImageViewer& viewer = *viewerFrame->GetImageViewerModel();
    CROIContainer& lines = *viewer.GetROISet(e_ROISET_XYZ_CALIBRATION)->GetContainer();
    CNDImageDescription& description = *viewer.GetImage()->GetDescription();
    CModelHighLevelXYZCalibration& calibration = *app->GetXYZCalibration();

    SendNotify(frame.get(), viewerFrame, kGuiActionXYZCalibration, UINT(kButtonLatched));
    const NMHDR pressed{nullptr, kGuiActionXYZCalibration, UINT(kButtonLatched)};
    auto* action = dynamic_cast<CGUIActionXYZCalibration*>(
        frame->GetCommandDispatcher()->GetCommandManager()->FindAction(kGuiActionXYZCalibration, &pressed));
    ASSERT_NE(action, nullptr);
    CDlgCalibrationXYZ* dialog = action->GetDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_TRUE(calibration.IsShown());
    EXPECT_EQ(dialog->windowTitle(), "Calibration");
    EXPECT_EQ(dialog->pos(), QPoint(100, 170));

    // Both lines lie over the image: blue from the upper right towards the bottom, red across.
    ASSERT_EQ(lines.GetROICount(), 2);
    const CROIContext context = viewer.GetROIContext();
    const double w = context.width, h = context.height;
    // Checks a line by its two end points. The size is end minus start and keeps its sign, and the
    // translation is the midpoint, so a line that was drawn in the other direction fails although
    // it covers the same pixels.
    const auto runs = [](const CROI& line, double x1, double y1, double x2, double y2) {
        const CLVectorD size = line.GetSize(), centre = line.GetTranslation();
        EXPECT_DOUBLE_EQ(size[0], x2 - x1);
        EXPECT_DOUBLE_EQ(size[1], y2 - y1);
        EXPECT_DOUBLE_EQ(centre[0], 0.5 * (x1 + x2));
        EXPECT_DOUBLE_EQ(centre[1], 0.5 * (y1 + y2));
    };
    CROI& blue = *dialog->GetBlueLine();
    CROI& red = *dialog->GetRedLine();
    // The end points are rounded by adding one half and cutting off. For an image of 512 by 512
    // the blue line runs from 384, 0 to 256, 461, so its size is -128 by 461 and its centre lies
    // at 320, 230.5.
    runs(blue, std::trunc(0.75 * w + 0.5), 0, std::trunc((w + 1) * 0.5), std::trunc(0.9 * h + 0.5));
    // The red line is built the same way with the directions exchanged. At 512 by 512 it runs from
    // 0, 384 to 461, 256, so it rises slightly from left to right.
    runs(red, 0, std::trunc(0.75 * h + 0.5), std::trunc(0.9 * w + 0.5), std::trunc((h + 1) * 0.5));
    EXPECT_EQ(blue.GetColour(), RGB(128, 128, 255));
    EXPECT_EQ(red.GetColour(), RGB(255, 64, 64));
    EXPECT_EQ(Driver::Text(*dialog, CDlgCalibrationXYZ::kItemZoom), "1.0");

    // A calibration file with an entry for the image's zoom.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("xyz-" + std::to_string(::getpid()));
    // The folder's name contains the process id, so test processes running at the same time do not
    // share it. It is removed near the end of the test.
    std::filesystem::create_directories(folder);
    CHighLevelXYZCalibList stored;
    // An entry consists of the zoom, the x factor and the y factor. The first one matches the
    // image's zoom of 1.0 and is the one the measurement changes; the second one stays untouched
    // until the table is edited.
    stored.Add({1.0, 1.0, 1.0});
    stored.Add({2.0, 1.0, 1.0});
    ASSERT_TRUE(stored.SaveToFile(CString((folder / "in.xml").wstring())));
    platform::testing::DialogRecorder files;
    // The path is queued before the click, as the file chooser is asked for during the click.
    files.AnswerPath((folder / "in.xml").wstring());
    Driver::Click(*dialog, CDlgCalibrationXYZ::kItemOpen);
    ASSERT_EQ(dialog->GetCalibration().GetEntries().size(), 2u);
    auto* table = static_cast<QTableWidget*>(GetDlgItem(*dialog, CDlgCalibrationXYZ::kItemTable));
    // Three rows: the heading and the two entries. Table row 2 is therefore entry 1 of the list,
    // which the edits further down rely on.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), " 2.0");
    EXPECT_EQ(table->item(1, 1)->text(), "1.000");

    // Blue 100 µm wide and flat, red upright and 80 µm high; true lengths 50 and 80 µm.
    const auto attribute = [&description](const wchar_t* name) {
        // Searches the scanner settings by their description and gives 0 for a name that is not
        // there. The voxel sizes are asserted to be above 0 before they are used as divisors.
        for (const auto& [key, record] : *description.GetScannerSetting())
            if (record.m_csDescription == CString(name)) {
                double value = 0.0;
                record.m_Variant.GetAsDouble(value);
                return value;
            }
        return 0.0;
    };
    // The settings hold metres, and the factor of a million turns them into micrometres. Lengths
    // in micrometres divided by these values give the line sizes in pixels.
    const double voxelX = attribute(L"Voxel-Width") * 1e6, voxelY = attribute(L"Voxel-Height") * 1e6;
    ASSERT_GT(voxelX, 0.0);
    ASSERT_GT(voxelY, 0.0);
    const auto measure = [&](double blueX, double blueY, double redX, double redY, const char* blueLength,
                             const char* redLength) {
        // Sets both lines to the given sizes in pixels, types the true lengths in micrometres and
        // applies them. The factors returned are those of the entry for zoom 1.0, read from the
        // calibration model and not from the window.
        const double blueSize[2] = {blueX, blueY}, redSize[2] = {redX, redY};
        blue.SetSize(blueSize);
        red.SetSize(redSize);
        Driver::Type(*dialog, CDlgCalibrationXYZ::kItemLengthBlue, blueLength);
        Driver::Type(*dialog, CDlgCalibrationXYZ::kItemLengthRed, redLength);
        Driver::Click(*dialog, CDlgCalibrationXYZ::kItemApplyLines);
        SHighLevelXYZCalibFactors factors;
        calibration.GetCalibList().GetFactors(1.0, factors);
        return factors;
    };
    // A factor is the measured length divided by the true one. Blue measures 100 µm where 50 are
    // given, which makes the x factor 2; red measures 80 where 80 are given, which makes the y
    // factor 1.
    SHighLevelXYZCalibFactors factors = measure(100 / voxelX, 1, 1, 80 / voxelY, "50", "80");
    EXPECT_NEAR(factors.m_dXFactor, 2.0, 1e-9);
    EXPECT_NEAR(factors.m_dYFactor, 1.0, 1e-9);
    // The image's length is its scanned size divided by the factor, so a factor of 2 halves the
    // width and a factor of 1 leaves the height. The scanned size itself stays in the settings,
    // which is why it can serve for the comparison.
    EXPECT_NEAR(description.GetDimension(0)->GetLength().GetValue(), attribute(L"Size-Width") / 2, 1e-12);
    EXPECT_NEAR(description.GetDimension(1)->GetLength().GetValue(), attribute(L"Size-Height"), 1e-12);
    EXPECT_EQ(table->item(1, 1)->text(), "2.000");
    EXPECT_TRUE(boxes.Shown().empty());

    // Two upright lines are parallel: only the first one's y factor counts.
    factors = measure(1, 100 / voxelY, 1, 80 / voxelY, "50", "80");
    // The message does not stop the calculation. The first line is now upright and gives 100 / 50
    // = 2 for y, the x factor goes to 1, and the second line's 80 / 80 is not used.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"ROI 1 and ROI 2 cannot be parallel. Please readjust.");
    EXPECT_NEAR(factors.m_dXFactor, 1.0, 1e-9);
    EXPECT_NEAR(factors.m_dYFactor, 2.0, 1e-9);
    // A zero length is refused before anything is measured.
    measure(1, 100 / voxelY, 100 / voxelX, 1, "0", "80");
    // The recorded messages add up over the test, so the second one is expected at index 1 and the
    // count is 2.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"ROI 1 (blue) is too small.");

    // A factor typed into the table: 0.5 is taken, 0 keeps the editor open and the entry as it was.
    const auto typeCell = [&](int row, int column, const char* text) {
        // Moves to the cell first, then reports the double click that opens the editor. The editor
        // must be open before a value is typed, or the text would have no field to go to.
        table->setCurrentCell(row, column);
        // What the table reports for a double click on the cell.
        emit table->cellDoubleClicked(row, column);
        EXPECT_TRUE(dialog->IsEditingCell());
        Driver::Type(*dialog, CDlgCalibrationXYZ::kItemCellEdit, text);
        Driver::Click(*dialog, CDlgCalibrationXYZ::kItemApplyTable);
    };
    // Row 2 is entry 1, as the heading takes row 0. Column 1 holds the x factor and column 2 the y
    // factor.
    typeCell(2, 1, "0.5");
    EXPECT_FALSE(dialog->IsEditingCell());
    EXPECT_DOUBLE_EQ(dialog->GetCalibration().GetEntries()[1].m_dXFactor, 0.5);
    typeCell(2, 2, "0");
    EXPECT_TRUE(dialog->IsEditingCell());
    EXPECT_DOUBLE_EQ(dialog->GetCalibration().GetEntries()[1].m_dYFactor, 1.0);
    // The refused 0 left the editor open. Escape closes it without applying anything, so the entry
    // that is saved below still has its y factor of 1.
    QTest::keyClick(GetDlgItem(*dialog, CDlgCalibrationXYZ::kItemCellEdit), Qt::Key_Escape);
    Driver::Screenshot(*dialog, SHELL_FRAMES_ARTIFACT_DIR, "xyz-calibration.png");

    // Saved and read back, the list keeps every entry.
    files.AnswerPath((folder / "out.xml").wstring());
    Driver::Click(*dialog, CDlgCalibrationXYZ::kItemSaveAs);
    CHighLevelXYZCalibList reread;
    ASSERT_TRUE(reread.LoadFromFile(CString((folder / "out.xml").wstring())));
    ASSERT_EQ(reread.GetEntries().size(), 2u);
    // The saved list joins the results of both ways of editing: the y factor of 2 came from the
    // measurement with two upright lines, the 0.5 from the table.
    EXPECT_DOUBLE_EQ(reread.GetEntries()[0].m_dYFactor, 2.0);
    EXPECT_DOUBLE_EQ(reread.GetEntries()[1].m_dXFactor, 0.5);
    std::filesystem::remove_all(folder);

    // Cancel returns to the list the window was shown with; the main frame's action hides it and the
    // lines go.
    Driver::Click(*dialog, IDCANCEL);
    // The list was empty when the window was opened, so cancelling empties it again, although
    // entries were loaded, measured and typed in between. The file saved before is not affected by
    // this.
    EXPECT_TRUE(calibration.GetCalibList().GetEntries().empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(calibration.IsShown());
    EXPECT_EQ(lines.GetROICount(), 0);

    // Shown again, it goes when another window becomes the active one, and takes its lines along.
    SendNotify(frame.get(), viewerFrame, kGuiActionXYZCalibration, UINT(kButtonLatched));
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(lines.GetROICount(), 2);
    // The viewer's document is the experiment, and through its windows a second image window is
    // opened. That window becomes the active one, and the published update tells the calibration
    // window about it.
    auto* experiment = dynamic_cast<CModelExperiment*>(viewer.GetDocument());
    ASSERT_NE(experiment, nullptr);
    dynamic_cast<CModelViewsFace*>(experiment->GetWindows())->OpenImageWindow();
    CLPublisher::PublishNew(new TM_APPLOGIC_UpdateGUI);
    queue->Drain();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(lines.GetROICount(), 0);
}

// New pressed after the image window left the front, before the window heard of it: the press says why
// it adds no bar, and the window's buttons follow at once.
TEST_F(FrameOnInstrumentTest, TheScaleBarWindowsNewSaysWhyItAddsNoBarWhenNoImageWindowIsInFront) {
    using Driver = platform::testing::DialogDriver;
    CFrameMirellViewer* viewerFrame = ScannedViewerFrame();
    ASSERT_NE(viewerFrame, nullptr);
    CROIContainer& bars = *viewerFrame->GetImageViewerModel()->GetROISet(e_ROISET_SCALEBAR)->GetContainer();
    CDlgScalebar* dialog = PressScale(viewerFrame);
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_TRUE(GetDlgItem(*dialog, CDlgScalebar::kItemNew)->isEnabled());
    // Opening the tool window has already made one bar. The later check for one bar therefore
    // means that New added nothing.
    ASSERT_EQ(bars.GetROICount(), 1);

    // Takes the active view away without publishing anything, so the tool window still has New
    // enabled and the click goes through. This is the moment between the change and the news of
    // it.
    app->SetActiveView(nullptr);
    Driver::Click(*dialog, CDlgScalebar::kItemNew);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"No image window is in front. No scale bar was added.");
    EXPECT_EQ(bars.GetROICount(), 1);
    // The button is off and the hint is shown without any message having been delivered: the press
    // itself brought the window up to date.
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgScalebar::kItemNew)->isEnabled());
    EXPECT_EQ(Driver::Text(*dialog, CDlgScalebar::kItemNoWindow), "No image window is in front.");
}

// Changes the description of the scanned image in place and publishes an update after each change.
// Every change is taken back before the next one, so each step starts from the plain image with
// the window shown.
TEST_F(FrameOnInstrumentTest, TheScaleBarWindowFollowsTheImagesTimeAxisAndSampleKind) {
    CFrameMirellViewer* viewerFrame = ScannedViewerFrame();
    ASSERT_NE(viewerFrame, nullptr);
    CModelImageViewer& viewer = *viewerFrame->GetImageViewerModel();
    CDlgScalebar* dialog = PressScale(viewerFrame);
    ASSERT_TRUE(dialog && dialog->isVisible());
    CNDImageDescription& description = *viewer.GetImage()->GetDescription();
    // The description is changed behind the window's back, so nothing happens until an update is
    // published and delivered. Both steps are needed before the window is looked at.
    const auto update = [this] {
        CLPublisher::PublishNew(new TM_APPLOGIC_UpdateGUI);
        queue->Drain();
    };

    // A line-time image: its second axis measures seconds.
    const CQuantityRange lines = description.GetDimension(1)->GetRange();
    // The unit makes the axis a time axis, not its length: the range of half a second carries s
    // where the scanned axis carried a length. Putting the old range back must switch the time
    // controls off again.
    CQuantityRange seconds;
    seconds.Set(0, 0.5, L"s");
    description.GetDimension(1)->SetRange(seconds);
    update();
    EXPECT_TRUE(dialog->HasTimeAxis());
    EXPECT_TRUE(GetDlgItem(*dialog, CDlgScalebar::kItemTime)->isEnabled());
    EXPECT_TRUE(GetDlgItem(*dialog, CDlgScalebar::kItemApplyTime)->isEnabled());
    description.GetDimension(1)->SetRange(lines);
    update();
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgScalebar::kItemTime)->isEnabled());

    // An image of sample kind 30 or 40 hides the window; a later image that has room shows it again.
    for (const int32_t kind : {30, 40}) {
        // The kind is restored in the same round, and the window must come back. The second kind
        // can then be seen to hide a window that was visible.
        const int32_t before = description.GetSampleDescription().GetKind();
        description.GetSampleDescription().SetKind(kind);
        update();
        EXPECT_FALSE(dialog->isVisible()) << kind;
        description.GetSampleDescription().SetKind(before);
        update();
        EXPECT_TRUE(dialog->isVisible()) << kind;
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

} // namespace

// Runs the real preferences sheet through its registered maker, where the earlier settings test
// only answers the request. A value is read from the page, another one is typed in, and after OK
// it must have reached the scanner through the recorded commands.
TEST_F(FrameOnInstrumentTest, TheSettingsCommandRunsThePreferencesSheetWhoseScanOptionsReachTheScanner) {
    RegisterPreferencesSheet();
    platform::testing::DialogDriver dialogs;
    // Requests that the driver does not handle by itself come here. The dialog is made by its
    // registered maker and run by the driver, so the handler below gets the real sheet. The driver
    // is held by reference and must outlive the menu trigger.
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    std::vector<std::wstring> lines;
    CCommandLogic::SetMacroRecorder([&lines](const CString& line) {
        lines.push_back(line.Str());
        return true;
    });
    CModelScanner& scanner = *app->GetScanner();
    // A known value for the page to show, and different from the one typed later, so both
    // directions are tested: from the scanner into the page and back.
    scanner.SetPanPercentage(20);
    // Set inside the handler. If the sheet never opened, none of the checks in the handler would
    // run, and the test has to notice that.
    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        auto& sheet = dynamic_cast<CPropSheetPreferences&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), "Settings");
        CPropZoom& zoom = sheet.GetZoomPage();
        // Filled from the scanner.
        EXPECT_EQ(GetDialogItemValue(zoom, CPropZoom::kPanningId), L"20");
        // The page is brought to the front before the screenshot, which would otherwise show
        // another page of the sheet.
        sheet.GetPages()->setCurrentWidget(&zoom);
        SetDialogItemValue(zoom, CPropZoom::kPanningId, L"-35");
        platform::testing::DialogDriver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, "settings.png");
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    GetCommandLogic()->StartRecording();
    MenuEntry(*frame, "Settings...")->trigger();
    GetCommandLogic()->StopRecording();
    ASSERT_TRUE(ran);
    EXPECT_EQ(scanner.GetPanPercentage(), -35);
    // The twelve scan options, in their order; the update ratio's command has no text and records no
    // line.
    const std::vector<std::wstring> names{L"SetAspectRatio",
                                          L"PanePercentage",
                                          L"CareAspect",
                                          L"FastExecution",
                                          L"Zoom0_7",
                                          L"TimingError",
                                          L"LineAverageCont",
                                          L"TempDir",
                                          L"Oversampling",
                                          L"ChangeFormat",
                                          L"AutoUVScanFieldRotation"};
    // Both lists must have the same length before they are walked with one index. Each line is
    // only searched for the name, as the values in it depend on the settings.
    ASSERT_EQ(lines.size(), names.size());
    for (size_t index = 0; index < names.size(); ++index)
        EXPECT_NE(lines[index].find(names[index]), std::wstring::npos) << index;
    // The recorder refers to the local list of lines, and the maker is kept by a static registry.
    // Both are emptied here, so that nothing of this test is left for a later one.
    CCommandLogic::SetMacroRecorder({});
    CDialogMakers::Register(SSettingsRecord::kSheetId, {});
}

// Puts two template files into the installed folder, opens the sheet on its templates page,
// chooses the other template and saves the active viewer under a new name. A scan comes first,
// because saving needs an active viewer.
TEST_F(FrameOnInstrumentTest,
       TheSettingsSheetsTemplatesPageChoosesTheCurrentTemplateAndSavesTheActiveViewer) {
    ASSERT_TRUE(frame->GetDescriptorSurface()->Initialize());
    const auto previousCreator = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CLButton* single = ToolBarButton(*frame, CFrameMain::kCommandScanSingle);
    ASSERT_TRUE(ScanThrough([single] { QTest::mouseClick(single, Qt::LeftButton); }));
    ASSERT_TRUE(DrainUntil([] {
        const CDescriptorSurface* surface = CDescriptorSurface::Get();
        return surface && dynamic_cast<CFrameMirellViewer*>(surface->GetActiveViewFrame()) != nullptr;
    }));
    queue->Drain();
    // Run before the personal folder is asked for. An empty path would make the files below land
    // in the current folder, hence the assertion that follows.
    CUserEnvironment::GetInstance().Initialize(true);
    const std::filesystem::path installed = CAppEnvironment::GetInstance().GetTemplatesPath().ToUtf8();
    const std::filesystem::path personal = CUserEnvironment::GetInstance().GetTemplatesFolder().ToUtf8();
    ASSERT_FALSE(personal.empty());
    std::filesystem::create_directories(installed);
    // One extension is in capitals and one in small letters, and both files must be listed. The
    // content does not matter here, as the list is built from the names.
    for (const char* name : {"Lite Template.PRT", "Wide.prt"})
        std::ofstream(installed / name) << "x";
    CSurfaceData& data = *frame->GetSurfaceData();
    // The workspace starts with this template, so its entry must be the checked one when the page
    // opens. The name is kept without the extension.
    ASSERT_EQ(data.GetTemplateName(), CString(L"Lite Template"));

    // The name dialog that opens from the page needs its maker too, besides the sheet's own. Both
    // are registered before the sheet is started.
    RegisterDialogMakers();
    RegisterPreferencesSheet();
    platform::testing::DialogDriver dialogs;
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        auto& sheet = dynamic_cast<CPropSheetPreferences&>(dialog);
        CPropImageViewerTemplates& page = sheet.GetTemplatesPage();
        EXPECT_EQ(sheet.GetPages()->indexOf(&page), 1);
        sheet.GetPages()->setCurrentWidget(&page);
        QListWidget* programs = page.GetInstalledList();
        ASSERT_NE(programs, nullptr);
        // Asserted because the two items are then reached by index. Item 0 is the one the
        // workspace started with, item 1 the other one.
        ASSERT_EQ(programs->count(), 2);
        EXPECT_EQ(programs->item(0)->checkState(), Qt::Checked);
        // The choice is the workspace's at once, before the sheet closes.
        programs->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(data.GetTemplateName(), CString(L"Wide"));
        // This click opens a second modal dialog on top of the sheet and returns only when that
        // one has closed. The handler queued second answers it, so the new template is already
        // listed in the next line.
        qobject_cast<QPushButton*>(GetDlgItem(page, CPropImageViewerTemplates::kAddActiveViewerId))->click();
        ASSERT_EQ(page.GetPersonalList()->count(), 1);
        EXPECT_EQ(page.GetPersonalList()->item(0)->text(), "Mine");
        platform::testing::DialogDriver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR,
                                                    "settings-viewer-templates.png");
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    // Queued before the sheet is opened, although it is needed only in the middle of the first
    // handler. Handlers are taken in the order they were queued: the sheet gets the first, the
    // name dialog this one.
    dialogs.Next([](QDialog& name) {
        EXPECT_EQ(platform::testing::DialogDriver::Text(name, CDlgTemplateName::kItemName), "Template");
        platform::testing::DialogDriver::Type(name, CDlgTemplateName::kItemName, QStringLiteral("Mine"));
        platform::testing::DialogDriver::Click(name, IDOK);
    });
    MenuEntry(*frame, "Settings...")->trigger();
    ASSERT_TRUE(ran);
    // The name typed was without an extension, and the file has one. It stands in the personal
    // folder, not next to the installed templates.
    EXPECT_TRUE(std::filesystem::is_regular_file(personal / "Mine.PRT"));
    // Saving the viewer must not change the choice, so the template picked on the page is still
    // the current one after the sheet has closed.
    EXPECT_EQ(data.GetTemplateName(), CString(L"Wide"));
    EXPECT_TRUE(boxes.Shown().empty());
    CDescriptorMirellViewer::SetFrameCreator(previousCreator);
    CDialogMakers::Register(SSettingsRecord::kSheetId, {});
}
