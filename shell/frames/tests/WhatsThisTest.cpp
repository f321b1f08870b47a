/*
 * Checks the what's-this help mode at two levels: the decision taken for a single widget, and the
 * whole path through a shown main frame. The fixture turns the mode on through the frame's GUI
 * action and sends mouse and key events to test windows. The tests then compare the frame's mode,
 * the checked state of its command and the help requests caught by the recorder. Events are
 * delivered synchronously, so their effect can be checked on the next line.
 */
#include "commands/actions/GuiActionRows.h"
#include "commands/core/CommandDispatcher.h"
#include "controls/PaneCtrl.h"
#include "controls/SupportSensitiveHelp.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/HookRecorders.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/WhatsThisFilter.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/frames/tests/ShownMainFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using platform::HelpRequest;

// The answer depends on the point, so a test can tell which screen position was handed to the
// window.
class HelpAwareWindow : public QWidget, public CSupportSensitiveHelp {
public:
    LONG GetHelpContext(POINT screenPoint) const override { return 7000 + screenPoint.x; }
};

// A window that counts the mouse events that reach it.
class CountingWindow : public QWidget {
public:
    int events = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++events; }
    void mouseReleaseEvent(QMouseEvent*) override { ++events; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++events; }
};

// The returned pointer owns the button, so callers declare the parent first and the button is
// destroyed before it. The check is an EXPECT because an ASSERT returns without a value, which a
// function returning a pointer cannot do.
std::unique_ptr<CLButton> Button(UINT id, int32_t helpId, QWidget* parent) {
    auto button = std::make_unique<CLButton>();
    EXPECT_TRUE(button->CreateInRect(WS_CHILD | WS_VISIBLE, 1, RECT{0, 0, 48, 48}, CLButton::TypePush, 0,
                                     parent, id));
    button->SetHelpContextId(helpId);
    return button;
}

class WhatsThisTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        frame = ShownMainFrame(Root());
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a null frame.
        ASSERT_NE(frame, nullptr);
    }
    // Closes and destroys the frame while the message manager still exists; the base class takes
    // its own part down last.
    void TearDown() override {
        if (frame)
            frame->OnClose();
        frame.reset();
        EndWhatTheShownFrameMade();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // The notification code travels in the NMHDR, so the command id alone does not tell this latch
    // (1084) from the plain release (1082) sent further down.
    void Latch() {
        const NMHDR latch{nullptr, CWhatsThisFilter::kWhatsThisId, 1084};
        frame->ExecuteGuiAction(CWhatsThisFilter::kWhatsThisId, &latch);
    }
    bool Checked() {
        return frame->GetCommandDispatcher()->GetCommandManager()->IsChecked(CWhatsThisFilter::kWhatsThisId,
                                                                             nullptr);
    }
    // sendEvent runs the application's event filters before the target sees the event and returns
    // once it is handled. The event can therefore live on the stack.
    static void Mouse(QWidget* target, QEvent::Type type) {
        QMouseEvent event(type, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Leaves out the requests that report the mode going on or off, so that the tests count just
    // the help shown.
    std::vector<HelpRequest> ContextRequests() const {
        std::vector<HelpRequest> contexts;
        for (const HelpRequest& request : help.Seen())
            if (request.kind == HelpRequest::Kind::Context)
                contexts.push_back(request);
        return contexts;
    }

    // Declared above the frame, the recorders exist before SetUp creates it and are destroyed
    // after it.
    platform::testing::MessageBoxRecorder boxes;
    platform::testing::HelpRecorder help;
    std::unique_ptr<CFrameMain> frame;
};

// Asks Decide directly, with no mode latched and no event sent, so none of these widgets has to be
// shown.
TEST_F(WhatsThisTest, ButtonsPanesAndHelpAwareWindowsNameTheirHelp) {
    QWidget host;
    CLPaneCtrl pane;
    ASSERT_TRUE(pane.CreatePane(WS_CHILD | WS_VISIBLE, 0, 0, &host, CWhatsThisFilter::kWhatsThisId));
    HelpAwareWindow aware;
    struct Case {
        const char* what;
        const QWidget* widget;
        bool press;
        // A value of -1 means that there is no help to show.
        LONG context;
        bool passOn;
    };
    const auto slice = Button(35050, 501, &host), first = Button(36900, 502, &host),
               last = Button(36905, 503, &host), beyond = Button(36906, 504, &host),
               outside = Button(35132, 505, &host);
    // Ids 36900 and 36905 name their help while 36906 does not, which pins the upper end of that
    // range. Button 35050 gives -1 on the press and its 501 on the release. The pane with the
    // mode's own id is the one case passed on.
    const Case cases[] = {
        {"what's-this pane, press", &pane, true, -1, true},
        {"what's-this pane, release", &pane, false, -1, true},
        {"button 35050, press", slice.get(), true, -1, false},
        {"button 35050, release", slice.get(), false, 501, false},
        {"button 36900, release", first.get(), false, 502, false},
        {"button 36905, release", last.get(), false, 503, false},
        {"button 36906, release", beyond.get(), false, -1, false},
        {"button 35132, release", outside.get(), false, -1, false},
        {"help-aware window, press", &aware, true, 7040, false},
        {"plain window, release", &host, false, -1, false},
    };
    for (const Case& c : cases) {
        // The point is the same for all cases, but it shows just in the help-aware window's
        // result: 7000 + 40 = 7040.
        const auto decision = CWhatsThisFilter::Decide(c.widget, POINT{40, 0}, c.press);
        EXPECT_EQ(decision.contextId, c.context) << c.what;
        EXPECT_EQ(decision.passOn, c.passOn) << c.what;
    }
}

TEST_F(WhatsThisTest, TheModeSwallowsClicksUntilAButtonsReleaseShowsItsHelpAndEndsIt) {
    CountingWindow window;
    window.resize(100, 100);
    const auto button = Button(35050, 501, &window);
    window.show();

    Latch();
    EXPECT_TRUE(frame->IsWhatsThisMode());
    EXPECT_TRUE(Checked());
    // Calling back() on an empty list is undefined, so the test must stop here if nothing was
    // recorded.
    ASSERT_FALSE(help.Seen().empty());
    EXPECT_EQ(help.Seen().back().kind, HelpRequest::Kind::WhatsThisMode);
    EXPECT_TRUE(help.Seen().back().on);

    // A plain window has no help to show, so its clicks are swallowed without ending the mode.
    Mouse(&window, QEvent::MouseButtonDblClick);
    Mouse(&window, QEvent::MouseButtonPress);
    Mouse(&window, QEvent::MouseButtonRelease);
    EXPECT_EQ(window.events, 0);
    EXPECT_TRUE(frame->IsWhatsThisMode());

    // The press shows nothing; the release shows the help and ends the mode.
    Mouse(button.get(), QEvent::MouseButtonPress);
    EXPECT_TRUE(ContextRequests().empty());
    Mouse(button.get(), QEvent::MouseButtonRelease);
    ASSERT_EQ(ContextRequests().size(), 1u);
    EXPECT_EQ(ContextRequests()[0].contextId, 501u);
    EXPECT_FALSE(frame->IsWhatsThisMode());
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(help.Seen().back().on);

    // Clicks reach their windows again.
    Mouse(&window, QEvent::MouseButtonPress);
    // The count is 1 and not 4, as the three earlier events never arrived.
    EXPECT_EQ(window.events, 1);
}

TEST_F(WhatsThisTest, AHelpAwareWindowShowsItsHelpOnThePressAndAnotherReleaseEndsNothing) {
    HelpAwareWindow aware;
    aware.resize(50, 50);
    aware.show();
    // A release without the latch runs nothing.
    const NMHDR release{nullptr, CWhatsThisFilter::kWhatsThisId, 1082};
    frame->ExecuteGuiAction(CWhatsThisFilter::kWhatsThisId, &release);
    EXPECT_FALSE(frame->IsWhatsThisMode());

    Latch();
    Mouse(&aware, QEvent::MouseButtonPress);
    ASSERT_EQ(ContextRequests().size(), 1u);
    // The context follows the screen position, not the local one: with the window's left edge at x
    // = 100, the click at 5 gives 7105.
    EXPECT_EQ(LONG(ContextRequests()[0].contextId), 7000 + aware.mapToGlobal(QPoint(5, 5)).x());
    EXPECT_FALSE(frame->IsWhatsThisMode());
}

TEST_F(WhatsThisTest, EscapeEndsTheModeWithoutHelpAndOtherKeysDoNot) {
    QWidget window;
    window.show();
    // Both conditions are needed: a plain QWidget ignores a key press, so an accepted one was
    // taken before the window could handle it.
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return QApplication::sendEvent(&window, &event) && event.isAccepted();
    };
    Latch();
    press(Qt::Key_A);
    EXPECT_TRUE(frame->IsWhatsThisMode());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(frame->IsWhatsThisMode());
    EXPECT_FALSE(Checked());
    EXPECT_TRUE(ContextRequests().empty());
    EXPECT_FALSE(help.Seen().back().on);
}

} // namespace
