/*
 * Sends button and panel notices through a command dispatcher and checks what becomes of the
 * panels, sheets and dialogs behind them. Send builds the notice, the dispatcher runs the action,
 * and the result is read back from Qt's visible top-level widgets and from the action's checked
 * and enabled state. Several tests add a workspace surface, a window manager or a main window,
 * which must be in place before the panel is made. Printer list, window manager, registered
 * dispatcher and print handlers are process-wide, so a test that replaces one puts it back or
 * clears it before its locals go.
 */
#include "commands/actions/PanelActions.h"
#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/core/Command.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/MainWindow.h"

#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "dialogs/PanelDialogs.h"
#include "foundation/gui/ControlId.h"
#include "platform/print/Printers.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/views/WindowManager.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/documents/PrinterSelection.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The system's printers for one test.
class PrinterList {
public:
    // The handler keeps its own copy of the list, so the argument need not outlive the
    // constructor. Setting a handler hands back the one it replaces, which the destructor
    // restores.
    explicit PrinterList(std::vector<platform::PrinterNames> printers)
        : m_previous(platform::SetPrinterListHandler([printers] { return printers; })) {}
    ~PrinterList() { platform::SetPrinterListHandler(m_previous); }
    // A copy would restore the previous handler a second time, possibly while another list is in
    // force.
    PrinterList(const PrinterList&) = delete;
    PrinterList& operator=(const PrinterList&) = delete;

private:
    platform::PrinterListHandler m_previous;
};

// Panels are found among Qt's top-level widgets and not through the actions, so a second frame
// made by mistake would show up in the caption list.
class PanelActionsOnStoreTest : public ActionsOnStoreTest {
protected:
    // The active window of a new experiment.
    CModelImageViewer& ActiveViewer() {
        CModelExperiment& experiment = AddExperiment();
        auto* viewer = dynamic_cast<CModelImageViewer*>(experiment.GetWindows()->GetChild(0));
        viewer->Activate();
        return *viewer;
    }

    // The command id and the id named in the notice are the same unless namedId is given.
    // Send(kGuiActionPhase, kPanelShowById, 35060) still runs the phase action, but with a notice
    // that names 35060. Zero cannot be sent as a named id, since it means "use id".
    bool Send(UINT id, UINT code, UINT namedId = 0) {
        const NMHDR notice{nullptr, namedId ? namedId : id, code};
        return m_dispatcher.Execute(id, &notice);
    }
    // The panel frames that are shown, by caption.
    static std::vector<QString> ShownPanels() {
        // Any visible top-level widget counts, also one a test shows itself, and Qt promises no
        // order for the list.
        std::vector<QString> captions;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                captions.push_back(widget->windowTitle());
        return captions;
    }

    // The last shown panel frame, or null.
    static QWidget* ShownPanel() {
        // Last means last in Qt's list, not latest opened, so the answer is definite only while a
        // single top-level widget is visible.
        QWidget* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                shown = widget;
        return shown;
    }

    platform::testing::MessageBoxRecorder m_boxes;
    platform::testing::DialogRecorder m_dialogs;
};

TEST_F(PanelActionsOnStoreTest, ThePhasePanelIsMadeOnceThenShownAndHidden) {
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionPhase, nullptr));
    EXPECT_TRUE(Send(kGuiActionPhase, kButtonLatched));
    // The second latch must neither make another frame nor hide the first one: the list below
    // holds exactly one caption.
    EXPECT_TRUE(Send(kGuiActionPhase, kButtonLatched));
    EXPECT_EQ(ShownPanels(), std::vector<QString>{"Phase"});
    EXPECT_TRUE(m_dispatcher.IsChecked(kGuiActionPhase, nullptr));

    Send(kGuiActionPhase, kButtonReleased);
    EXPECT_TRUE(ShownPanels().empty());
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionPhase, nullptr));
    Send(kGuiActionPhase, kPanelShowById, 35060); // another panel's id
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionPhase, nullptr));
    // Without a third argument the notice names the phase panel's own id, so this time it takes
    // effect.
    Send(kGuiActionPhase, kPanelShowById);
    ASSERT_EQ(ShownPanels(), std::vector<QString>{"Phase"});
    // Hiding by id follows the same rule as showing: a notice that names 35060 leaves the phase
    // panel in sight.
    Send(kGuiActionPhase, kPanelHideById, 35060);
    EXPECT_TRUE(m_dispatcher.IsChecked(kGuiActionPhase, nullptr));

    // The close box: the frame stays, the notice hides it and unchecks the button.
    QWidget* frame = ShownPanel();
    // The pointer turns null if the frame is deleted, which tells a hidden frame from a destroyed
    // one.
    const QPointer<QWidget> kept(frame);
    // QWidget::close returns false when the widget refuses the close event, so here the hiding is
    // not done by Qt.
    EXPECT_FALSE(frame->close());
    // The close notice is posted, so it has to be delivered before the button's state is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionPhase, nullptr));
    EXPECT_TRUE(ShownPanels().empty());
    EXPECT_FALSE(kept.isNull());
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionPhase, nullptr));
}

// Hidden under its own id, the instrument-parameter panel stays hidden while the program's workspace
// applies its windows, until it is shown under its id.
TEST_F(PanelActionsOnStoreTest, TheParameterPanelHiddenByItsIdStaysHiddenWhenTheWorkspaceIsApplied) {
    CSurfaceData data;
    // The surface works on the data it is given, so data is declared first and destroyed last.
    CDescriptorSurface surface(&data);
    surface.Initialize();
    ASSERT_TRUE(Send(kGuiActionIPS, UINT(kButtonLatched)));
    QWidget* panel = ShownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Instrument Parameter Setting"));
    Send(kGuiActionIPS, kPanelHideById);
    surface.UpdateDescriptorWindows();
    EXPECT_FALSE(panel->isVisible());
    Send(kGuiActionIPS, kPanelShowById);
    surface.UpdateDescriptorWindows();
    EXPECT_TRUE(panel->isVisible());
    Send(kGuiActionIPS, UINT(kButtonReleased));
    EXPECT_EQ(ShownPanel(), nullptr);
}

// The notices by which a wizard's page hides and closes the panels it uses leave those that stand aside
// for View: as the page goes they are back, and one in sight goes at its close notice as before.
TEST_F(PanelActionsOnStoreTest, APagesNoticesLeaveThePanelsStandingAsideForView) {
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    surface.Initialize();
    // The notices are those sent while the panel stands aside. closedCode is the one sent again
    // afterwards, when it must really close the panel.
    const struct {
        UINT id;
        std::vector<UINT> notices;
        UINT closedCode;
    } panels[] = {
        {kGuiActionIPS, {kPanelHideById, CGUIActionIPS::kClosedCode}, CGUIActionIPS::kClosedCode},
        {kGuiActionSeriesScan, {CGUIActionSeriesScan::kClosedCode}, CGUIActionSeriesScan::kClosedCode}};
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.id);
        ASSERT_TRUE(Send(panel.id, UINT(kButtonLatched)));
        // A guarded pointer, because the close notice at the end of the turn destroys the frame.
        const QPointer<QWidget> frame = ShownPanel();
        ASSERT_FALSE(frame.isNull());
        {
            // The object works by its lifetime: panels are out of sight while it exists and return
            // when it is destroyed. The inner block sets that span, and the notices have to be
            // sent within it.
            const CDescriptorPanelView::CStepAside aside;
            EXPECT_FALSE(frame->isVisible());
            for (const UINT code : panel.notices)
                Send(panel.id, code);
        }
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(frame->isVisible());
        // The same code that had no effect inside the block now destroys the frame, since the
        // panel is in sight.
        Send(panel.id, panel.closedCode);
        EXPECT_TRUE(frame.isNull());
    }
}

// A running application's window arrangement that shows hardware-control panels with one command.
class HardwareControlArrangement : public CWindowArrangementSource {
public:
    // Read anew at each query, so a test changes the arrangement by writing this field and then
    // calling UpdateDescriptorWindows. kShow shows the panels, 0 keeps them out of sight.
    UINT command = CWindowManager::kShow;
    std::optional<CString> GetApplicationName() const override { return CString(L"FRAP"); }
    // Only this exact parameter name gets a command. For any other the arrangement has no opinion
    // and returns nullopt.
    std::optional<UINT> GetShowCommand(const wchar_t* parameter) const override {
        return std::wstring(parameter) == L"Quorvel_HardareCtrl" ? std::optional<UINT>(command)
                                                                 : std::nullopt;
    }
};

// Opened while the running application keeps the hardware-control panels out of sight, the
// instrument-parameter panel stays in sight as the workspace applies its windows; once an application
// shows the panels it is one of them again, and goes with them when the next one hides them.
TEST_F(PanelActionsOnStoreTest, TheParameterPanelOpenedWhileThePanelsAreHiddenStaysInSightUntilTheyAreShown) {
    HardwareControlArrangement arrangement;
    // Set before the panel is opened: the case under test is a panel that is opened while the
    // others are already hidden.
    arrangement.command = 0;
    CWindowManager manager(arrangement);
    CWindowManager::SetWindowManager(&manager);
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    surface.Initialize();
    ASSERT_TRUE(Send(kGuiActionIPS, UINT(kButtonLatched)));
    const QPointer<QWidget> panel = ShownPanel();
    ASSERT_FALSE(panel.isNull());
    // The two pages with command 0 give different results. On the first the panel was opened by
    // hand and stays; the kShow page then makes it one of the group, so the second 0 hides it.
    const struct {
        UINT command;
        bool shown;
    } pages[] = {{0, true}, {CWindowManager::kShow, true}, {0, false}, {CWindowManager::kShow, true}};
    for (const auto& page : pages) {
        arrangement.command = page.command;
        surface.UpdateDescriptorWindows();
        ASSERT_FALSE(panel.isNull());
        EXPECT_EQ(panel->isVisible(), page.shown) << page.command;
    }
    Send(kGuiActionIPS, UINT(kButtonReleased));
    // The registered manager is a local object, so the pointer is cleared before it goes out of
    // scope.
    CWindowManager::SetWindowManager(nullptr);
}

// A panel open while the panels are shown goes out of sight with them, and its button reads released;
// latched there, it comes back whole, view and all, and stays as the workspace applies its windows.
TEST_F(PanelActionsOnStoreTest, APanelThatAPageTookOutOfSightComesBackWholeOnItsLatch) {
    HardwareControlArrangement arrangement;
    CWindowManager manager(arrangement);
    CWindowManager::SetWindowManager(&manager);
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    surface.Initialize();
    // Made with the surface in place, as the main window makes them: a panel made once is kept there.
    CCommandDispatcher dispatcher;
    // The local dispatcher stands in for the fixture's as the registered one while the panels are
    // tested.
    CCommandDispatcher::Register(&dispatcher);
    dispatcher.GetCommandManager()->CreateGuiActions();
    // The fixture's Send would reach m_dispatcher, whose actions know nothing of the panels made
    // here.
    const auto send = [&dispatcher](UINT id, UINT code) {
        const NMHDR notice{nullptr, id, code};
        dispatcher.Execute(id, &notice);
    };
    // The caption confirms that ShownPanel found the panel just latched. This works because each
    // turn ends with its panel out of sight.
    const struct {
        UINT id;
        const char* caption;
    } panels[] = {{kGuiActionIPS, "Instrument Parameter Setting"},
                  {kGuiActionZoom, "Zoom"},
                  {kGuiActionPhase, "Phase"},
                  {kGuiActionPinhole, "Setting the Detection Pinhole"},
                  {kGuiActionSequential, "Sequential Scan"}};
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.caption);
        // The previous turn left the command at 0, which would make this a panel opened while the
        // others are hidden.
        arrangement.command = CWindowManager::kShow;
        send(panel.id, UINT(kButtonLatched));
        const QPointer<QWidget> frame = ShownPanel();
        ASSERT_FALSE(frame.isNull());
        ASSERT_EQ(frame->windowTitle(), QString::fromUtf8(panel.caption));
        // Checked apart from the frame, so that a frame coming back without its contents is
        // noticed.
        const QPointer<QWidget> view = frame->findChild<QWidget*>();
        ASSERT_FALSE(view.isNull());
        arrangement.command = 0;
        surface.UpdateDescriptorWindows();
        EXPECT_FALSE(frame->isVisible());
        // No release was sent: the button's state has to follow the panel's visibility.
        EXPECT_FALSE(dispatcher.IsChecked(panel.id, nullptr));
        EXPECT_TRUE(dispatcher.IsEnabled(panel.id, nullptr));
        // The command is still 0, so this latch brings the panel back against the arrangement, and
        // the update after it must leave it there.
        send(panel.id, UINT(kButtonLatched));
        surface.UpdateDescriptorWindows();
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(dispatcher.IsChecked(panel.id, nullptr));
        send(panel.id, UINT(kButtonReleased));
        // A kept panel is only hidden.
        EXPECT_TRUE(frame.isNull() || !frame->isVisible());
        EXPECT_FALSE(dispatcher.IsChecked(panel.id, nullptr));
    }
    // The fixture's dispatcher goes back into place before the local one is destroyed.
    CCommandDispatcher::Register(&m_dispatcher);
    CWindowManager::SetWindowManager(nullptr);
}

TEST_F(PanelActionsOnStoreTest, TheTwoViewerOptionsSheetsOpenAndCloseIndependently) {
    Send(kGuiActionViewerOptions, kButtonLatched);
    Send(kGuiActionViewerPreferences, kButtonLatched);
    Send(kGuiActionViewerOptions, kButtonLatched); // already open: nothing
    // Both sheets carry the same caption, so the comparison does not depend on the order of the
    // list. A third entry would mean that the repeated latch opened another sheet.
    EXPECT_EQ(ShownPanels(), (std::vector<QString>{"Viewer options", "Viewer options"}));
    EXPECT_TRUE(m_dispatcher.IsChecked(kGuiActionViewerOptions, nullptr));
    EXPECT_TRUE(m_dispatcher.IsChecked(kGuiActionViewerPreferences, nullptr));

    // The preferences sheet closed by its close box reports under its own id.
    QWidget* sheet = ShownPanel();
    // With two equal captions this may be either sheet, so the checks below are written to hold
    // for both cases.
    ASSERT_NE(sheet, nullptr);
    const QPointer<QWidget> closed(sheet);
    sheet->close();
    QCoreApplication::sendPostedEvents();
    const bool first = m_dispatcher.IsChecked(kGuiActionViewerOptions, nullptr);
    const bool second = m_dispatcher.IsChecked(kGuiActionViewerPreferences, nullptr);
    // Exactly one button must still be checked: the close may uncheck only the sheet it belongs
    // to.
    EXPECT_NE(first, second);
    // Unlike the phase panel, a closed sheet is destroyed and not kept hidden.
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(ShownPanels().size(), 1u);

    // Releases the sheet that is left: if first is true the options sheet is still open, otherwise
    // the preferences sheet is.
    Send(first ? kGuiActionViewerOptions : kGuiActionViewerPreferences, kButtonReleased);
    EXPECT_TRUE(ShownPanels().empty());
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionViewerOptions, nullptr));
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionViewerPreferences, nullptr));
}

TEST_F(PanelActionsOnStoreTest, OnlyTheMainFramesNoticesDriveTheProgressView) {
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionProgressView, nullptr));
    Send(kGuiActionProgressView, kButtonLatched);
    EXPECT_TRUE(ShownPanels().empty());
    // The show code works although the action reports itself disabled, and sending it twice still
    // gives one window.
    Send(kGuiActionProgressView, kProgressViewShow);
    Send(kGuiActionProgressView, kProgressViewShow);
    EXPECT_EQ(ShownPanels(), std::vector<QString>{"Progress"});
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionProgressView, nullptr));
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionProgressView, nullptr));
    Send(kGuiActionProgressView, kProgressViewHide);
    EXPECT_TRUE(ShownPanels().empty());
}

TEST_F(PanelActionsOnStoreTest, TheSliceChooserOpensCentredOnItsButtonForTheViewersSlices) {
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionSelectASlice, nullptr)); // no viewer
    CModelImageViewer& viewer = ActiveViewer();
    // An image with only X and Y has a single slice, so there is nothing to choose and the button
    // stays disabled.
    AddImage(*viewer.GetExperiment(), L"Plane", {{NDKind::X, 8}, {NDKind::Y, 8}});
    viewer.SelectImage(L"Plane");
    viewer.UpdateGUI();
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionSelectASlice, nullptr));
    AddImage(*viewer.GetExperiment(), L"Stack", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 5}});
    viewer.SelectImage(L"Stack");
    // The viewer counts slices from 0 and the dialog from 1: slice 3 of the 5 appears as "4"
    // below, and slider value 1 appears as "2" and ends as slice 1.
    viewer.GoToSlice(3);
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionSelectASlice, nullptr));
    EXPECT_FALSE(m_dispatcher.IsChecked(kGuiActionSelectASlice, nullptr));

    QWidget button;
    // Odd sides give the button an exact middle pixel: 20 to the right and 10 down from its
    // corner.
    button.setGeometry(100, 50, 41, 21);
    button.show();
    const QPoint origin = button.mapToGlobal(QPoint(0, 0));
    const NMHDR released{&button, kGuiActionSelectASlice, UINT(kButtonReleased)};
    // A release is accepted as handled but must not open the dialog.
    EXPECT_TRUE(m_dispatcher.Execute(kGuiActionSelectASlice, &released));
    EXPECT_TRUE(m_dialogs.Asked().empty());
    platform::testing::DialogDriver driver;
    // The step is queued before the latch because the dialog runs inside Execute, which returns
    // only after the step has clicked OK.
    driver.Next([&](QDialog& dialog) {
        using platform::testing::DialogDriver;
        // Halving the sizes of frame and button rounds, so a deviation of 2 pixels, summed over
        // both axes, is allowed.
        EXPECT_LE(
            (dialog.frameGeometry().center() - QPoint(origin.x() + 20, origin.y() + 10)).manhattanLength(), 2)
            << "centred on the button";
        EXPECT_EQ(DialogDriver::Text(dialog, CDlgSelectASlice::kItemCount), "5");
        EXPECT_EQ(DialogDriver::Text(dialog, CDlgSelectASlice::kItemNumber), "4");
        // Moving the slider shows the slice at once.
        qobject_cast<QSlider*>(GetDlgItem(dialog, CDlgSelectASlice::kItemSlider))->setValue(1);
        EXPECT_EQ(DialogDriver::Text(dialog, CDlgSelectASlice::kItemNumber), "2");
        DialogDriver::Click(dialog, IDOK);
    });
    const NMHDR latched{&button, kGuiActionSelectASlice, UINT(kButtonLatched)};
    EXPECT_TRUE(m_dispatcher.Execute(kGuiActionSelectASlice, &latched));
    ASSERT_EQ(driver.Asked().size(), 1u);
    EXPECT_EQ(driver.Asked()[0].id, CDlgSelectASlice::kId);
    EXPECT_EQ(viewer.GetCurrentSlice(), 1);
    // True only if the button really stands at x = 100, so the centring was checked against a
    // known place and not against a window moved elsewhere.
    EXPECT_EQ(origin.x() + 20, 120);
}

TEST_F(PanelActionsOnStoreTest, WithoutAPrinterThePrintPreviewOnlyTellsSo) {
    // Lives to the end of the test, since the empty list is in force only as long as this object
    // exists.
    const PrinterList none({});
    ActiveViewer();
    // The missing printer does not disable the button; the user learns of it on pressing.
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionPrintPreview, nullptr));
    const NMHDR press{nullptr, kGuiActionPrintPreview, UINT(kButtonLatched)};
    EXPECT_TRUE(m_dispatcher.Execute(kGuiActionPrintPreview, &press));
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"No default printer available.\nPlease install a printer !");
    // The message replaces the preview: no dialog follows it.
    EXPECT_TRUE(m_dialogs.Asked().empty());
}

TEST_F(PanelActionsOnStoreTest, ThePrinterSelectionSetsUpTheWindowsPrintObjectAndItsPrintButtonPrintsIt) {
    // The path is the output file, whose size is checked at the end to see that something was
    // printed.
    const platform::PrinterNames pdf{platform::kPdfDriver, platform::kPdfDriver,
                                     (platform::testing::HermeticTest::Root() / "page.pdf").wstring()};
    const PrinterList printers({pdf});
    CModelImageViewer& viewer = ActiveViewer();
    viewer.SetViewRect(RECT{0, 0, 80, 40});
    viewer.GetContext().SetPaneCount(1);
    viewer.GetContext().GetPane(0).SetRect(RECT{0, 0, 80, 40});
    // Used directly and not through the dispatcher, so that the result and the chosen printer can
    // be read. Both openings must use the same object, because it carries the printer from one to
    // the next.
    CGUIActionPrintPreview action;
    using platform::testing::DialogDriver;
    DialogDriver driver;
    driver.Next([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Printer Selection");
        DialogDriver::Type(dialog, CPrinterSelection::kItemImageWidth, "50");
        // The typed text is taken over when the field loses the focus. The event is sent by hand
        // so that this happens before Cancel ends the dialog.
        QFocusEvent left(QEvent::FocusOut);
        QCoreApplication::sendEvent(GetDlgItem(dialog, CPrinterSelection::kItemImageWidth), &left);
        DialogDriver::Click(dialog, IDCANCEL);
    });
    // Leaving by Cancel returns false, whereas the Print button below makes the call return true.
    EXPECT_FALSE(action.SelectAndPrint());
    ASSERT_EQ(driver.Asked().size(), 1u);
    EXPECT_EQ(driver.Asked()[0].id, CPrinterSelection::kId);
    // Cancel keeps the size in the window's print object, and the printer for the next opening.
    EXPECT_EQ(viewer.GetPrintObject()->GetPrintObject().GetPrintWidth(), 500);
    ASSERT_TRUE(action.GetDeviceNames());
    EXPECT_EQ(action.GetDeviceNames()->port, pdf.port);

    std::vector<std::wstring> askedFor;
    // Default controls are enough here, as nobody operates the printing window during the test.
    platform::SetPrintingWindowHandler(
        [](const platform::PrintingWindowRequest&) { return platform::PrintingWindowControls{}; });
    // The handler takes the place of the system's print dialog and answers OK with the printer and
    // settings it was offered. It captures askedFor by reference, so it must be removed before the
    // test returns.
    platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest& request) {
        // Records which printer the selection passed on. An empty entry would mean that none was
        // passed and would fail the comparison below.
        askedFor.push_back(request.names ? request.names->port : std::wstring());
        platform::PrintDialogAnswer answer;
        answer.result = IDOK;
        answer.names = request.names;
        answer.settings = request.settings;
        answer.printer = platform::CreatePrinterContext(*request.names, request.settings.get());
        return answer;
    });
    driver.Next([](QDialog& dialog) {
        // The width kept as 500 after Cancel is shown as 50.0 mm, so the print object counts in
        // tenths of a millimetre.
        EXPECT_EQ(DialogDriver::Text(dialog, CPrinterSelection::kItemImageWidth), "50.0 mm");
        DialogDriver::Click(dialog, CPrinterSelection::kItemPrint);
    });
    EXPECT_TRUE(action.SelectAndPrint());
    platform::SetPrintDialogHandler(nullptr);
    platform::SetPrintingWindowHandler(nullptr);
    EXPECT_EQ(askedFor, std::vector<std::wstring>{pdf.port}) << "the printer chosen in the selection";
    // file_size throws if the file does not exist, so a print that wrote nothing at all fails here
    // too.
    EXPECT_GT(std::filesystem::file_size(platform::testing::HermeticTest::Root() / "page.pdf"), 0u);
}

TEST_F(PanelActionsOnStoreTest, ThePanelsGoWithTheMainWindowEachOnce) {
    auto main = std::make_unique<QWidget>();
    // Registered before the panels are made, because they take the main window as their parent
    // when they are created.
    SetMainWnd(main.get());
    ASSERT_TRUE(Send(kGuiActionPhase, UINT(kButtonLatched)));
    Send(kGuiActionViewerOptions, UINT(kButtonLatched));
    Send(kGuiActionProgressView, kProgressViewShow);
    // Direct children only, so that the controls inside the panels are not counted. The three are
    // the phase panel, the options sheet and the progress view.
    const QList<QWidget*> panels = main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 3);
    int destroyed = 0;
    for (QWidget* panel : panels) {
        // A panel is a child by ownership but still a window of its own.
        EXPECT_TRUE(panel->isWindow());
        // Counts deletions, so a panel that is left over gives a count below three.
        QObject::connect(panel, &QObject::destroyed, [&destroyed] { ++destroyed; });
    }
    // Deleting the parent deletes its children through Qt's ownership, without any notice to the
    // actions.
    main.reset();
    EXPECT_EQ(destroyed, 3);
    // Nobody reset it by hand: the registered main window has to become null when the widget is
    // deleted.
    EXPECT_EQ(GetMainWnd(), nullptr);

    // Released buttons find their frames gone and destroy nothing twice, nor do the actions when
    // they end with the test.
    Send(kGuiActionViewerOptions, UINT(kButtonReleased));
    Send(kGuiActionProgressView, kProgressViewHide);
    // The count is unchanged, so the two notices were handled without touching the deleted frames.
    EXPECT_EQ(destroyed, 3);
    // Without a main window the phase panel is made again, on its own.
    ASSERT_TRUE(Send(kGuiActionPhase, UINT(kButtonLatched)));
    // The action must have noticed that its first frame is gone; otherwise the latch would show
    // nothing.
    QWidget* again = ShownPanel();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), nullptr);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Phase"));
}

} // namespace
