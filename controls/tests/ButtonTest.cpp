/*
 * Drives a real button widget through synthetic mouse, timer and application events, and compares
 * its look value, the notices its parent records and the pixels it paints. Two inputs are steered
 * separately: the pointer position, which the button can read for itself, and the move events sent
 * to it. A message goes from the button to its parent's event handler while the button is still in
 * its own mouse handler, so parents that destroy the button or open a modal dialog there test
 * re-entry. The dialog tests need the pointer placed and a move sent before the click, or there is
 * no hover look to lose.
 */
#include "controls/Button.h"
#include "controls/tests/ControlsTest.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr DWORD kStyle = 0x5200000B;
constexpr UINT kId = 35241;

class ButtonTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
    }

    // Replaces any earlier button, so a reference from a previous call dangles afterwards.
    // Creation is checked with EXPECT because ASSERT returns without a value and cannot be used in
    // a function that returns a reference.
    CLButton& MakeButton(int32_t type, int32_t sizeClass = 1) {
        m_button = std::make_unique<CLButton>();
        EXPECT_TRUE(m_button->CreateAtPoint(kStyle, sizeClass, 10, 10, type, ImageNone, m_parent.get(), kId));
        return *m_button;
    }
    // Moves only the pointer and sends the button no event itself. The button has to exist
    // already, since the point is mapped from its coordinates.
    void PutCursor(QPoint local) { QCursor::setPos(m_button->mapToGlobal(local)); }

    // Declared before the button so that it is destroyed after it. In the other order the parent
    // widget would delete its child and the unique_ptr would delete it a second time.
    std::unique_ptr<RecordingParent> m_parent;
    std::unique_ptr<CLButton> m_button;
};

// Points in the button's own coordinates. A button of size class 1 is 48 by 48, so 20 lies within
// it and 200 well beyond.
constexpr QPoint kInside{20, 20};
constexpr QPoint kOutside{200, 200};

TEST_F(ButtonTest, SizeClassesGiveTheDefaultSizes) {
    // The starting 7 is none of the expected sizes, so a call that left the values alone would
    // show up.
    int32_t w = 7, h = 7;
    EXPECT_TRUE(CLButton::GetDefaultSize(0, w, h));
    EXPECT_EQ(w, 98);
    EXPECT_TRUE(CLButton::GetDefaultSize(1, w, h));
    EXPECT_EQ(h, 48);
    // An unknown size class must fail without touching the outputs: the width is still the 48 of
    // class 1.
    EXPECT_FALSE(CLButton::GetDefaultSize(2, w, h));
    EXPECT_EQ(w, 48);
    CLButton orphan;
    EXPECT_FALSE(orphan.CreateAtPoint(kStyle, 1, 0, 0, 0, ImageNone, nullptr, 1)) << "a child needs a parent";
}

TEST_F(ButtonTest, PressAndReleaseChangeTheLookAndNotifyByType) {
    // Each row is one press and release. Hover adds 256 to a look, so a toggle going on from 1
    // ends at 2, or at 258 when hovered. In the row released outside, the press notice is sent
    // alone, the toggle does not latch and the hover part stays, giving 257. A checked radio
    // button sends nothing and stays at 2 unless the mouse was moved over it first.
    const struct {
        const char* name;
        int32_t type;
        bool autoToggle, enabled, hover;
        int32_t start;
        bool releaseInside;
        std::vector<UINT> codes;
        int32_t end;
    } cases[] = {
        {"push", 0, true, true, false, 1, true, {1083, 1082}, 1},
        {"push hovered", 0, true, true, true, 1, true, {1083, 1082}, 257},
        {"toggle on", 1, true, true, false, 1, true, {1083, 1084}, 2},
        {"toggle on hovered", 1, true, true, true, 1, true, {1083, 1084}, 258},
        {"toggle off", 1, true, true, false, 2, true, {1083, 1082}, 1},
        {"toggle without auto", 1, false, true, false, 1, true, {1083, 1082}, 1},
        {"disabled", 0, true, false, false, 1, true, {128}, 1},
        {"released outside", 1, true, true, true, 1, false, {1083}, 257},
        {"radio checked", 2, true, true, false, 2, true, {}, 2},
        {"radio checked hovered", 2, true, true, true, 2, true, {1083, 1082}, 257},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLButton& button = MakeButton(c.type);
        button.SetAutoToggle(c.autoToggle);
        button.SetEnabled(c.enabled);
        // With the pointer parked outside, a hover look in the result can come only from the move
        // sent below.
        PutCursor(kOutside);
        button.SetState(c.start, false);
        if (c.hover)
            Move(button, kInside);
        // Drops whatever the setup and the hover move reported, so the comparison covers the press
        // and the release alone.
        m_parent->codes.clear();
        Press(button, kInside);
        if (!c.releaseInside)
            Move(button, kOutside, Qt::LeftButton);
        Release(button, c.releaseInside ? kInside : kOutside);
        EXPECT_EQ(m_parent->codes, c.codes);
        EXPECT_EQ(button.GetLook(), c.end);
    }
}

TEST_F(ButtonTest, AClickInsideAlsoSendsTheClickCommand) {
    CLButton& button = MakeButton(0);
    Press(button, kInside);
    Release(button, kOutside);
    // The first release fell outside, so that press must leave no command behind; the single
    // command counted below belongs to the second click.
    EXPECT_TRUE(m_parent->commands.empty());
    Press(button, kInside);
    Release(button, kInside);
    ASSERT_EQ(m_parent->commands.size(), 1u);
    EXPECT_EQ(LOWORD(DWORD(m_parent->commands[0])), kId);
}

// Destroys its button when the button's click command or release notice arrives, as a panel's frame
// ends the panel when its close button is clicked.
class DestroyingParent : public QWidget {
public:
    // Keeps a reference to the caller's owning pointer, not a copy, so resetting it here is
    // visible to the test. That pointer must outlive every message this parent handles.
    DestroyingParent(std::unique_ptr<CLButton>& button, UINT message) : m_button(button), m_message(message) {
        setGeometry(100, 100, 300, 300);
        show();
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        // The press notice also arrives as WM_NOTIFY. Checking the code keeps the button alive
        // until the release, which is the moment under test.
        const bool released = message.Message() == WM_NOTIFY &&
                              ParamPointer<const NMHDR>(message.LParam())->code == CLButton::CLBN_RELEASED;
        if (message.Message() == m_message && (m_message == WM_COMMAND || released))
            m_button.reset();
        return true;
    }

private:
    std::unique_ptr<CLButton>& m_button;
    UINT m_message;
};

TEST_F(ButtonTest, AButtonThatItsClickOrReleaseDestroysTouchesNothingAfterwards) {
    for (const UINT message : {UINT(WM_COMMAND), UINT(WM_NOTIFY)}) {
        std::unique_ptr<CLButton> button = std::make_unique<CLButton>();
        DestroyingParent parent(button, message);
        ASSERT_TRUE(button->CreateAtPoint(kStyle, 1, 10, 10, 0, ImageNone, &parent, kId));
        // The widget is reached through a plain reference because the release destroys it in
        // mid-call. Release maps its point before sending the event and does not use the widget
        // afterwards; the test then looks only at the owning pointer.
        QWidget& widget = *button;
        Press(widget, kInside);
        Release(widget, kInside);
        EXPECT_EQ(button, nullptr) << message;
    }
}

// Runs a modal dialog on its button's press notice, as a command run on the press shows its message: the
// window system's release, the mouse let go while the dialog is open, reaches the dialog.
class ModalOnPressParent : public RecordingParent {
protected:
    bool event(QEvent* event) override {
        // Recording comes first, so that codes.back() below is the code of this very message. It
        // is read only for WM_NOTIFY, which has just added an entry, so the vector cannot be empty
        // there.
        const bool handled = RecordingParent::event(event);
        if (event->type() == CWindowMessageEvent::EventType() &&
            static_cast<CWindowMessageEvent&>(*event).Message() == WM_NOTIFY &&
            codes.back() == CLButton::CLBN_PRESSED) {
            QDialog dialog(this);
            // Queued before exec, which blocks: the timer fires inside the dialog's own event
            // loop. The release goes to the dialog's window, so the button never receives the one
            // that matches its press.
            QTimer::singleShot(0, &dialog, [&dialog] {
                QTest::mouseRelease(dialog.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
                dialog.accept();
            });
            dialog.exec();
        }
        return handled;
    }
};

TEST_F(ButtonTest, APressWhoseReleaseADialogTookComesUpWithoutAClick) {
    for (const int32_t type : {CLButton::TypePush, CLButton::TypeToggle}) {
        SCOPED_TRACE(type);
        ModalOnPressParent parent;
        CLButton button;
        ASSERT_TRUE(button.CreateAtPoint(kStyle, 1, 10, 10, type, ImageNone, &parent, kId));
        // The press enters through the parent's window rather than straight at the button, so Qt's
        // own mouse dispatch takes part, as it does for the release given to the dialog. The point
        // is therefore in the parent's coordinates.
        QTest::mousePress(parent.windowHandle(), Qt::LeftButton, {}, button.mapTo(&parent, kInside));
        EXPECT_EQ(parent.codes, std::vector<UINT>{CLButton::CLBN_PRESSED});
        // The hover bit is masked out because only the pressed or latched part matters here. A
        // toggle must be normal too: a press without its release does not latch it.
        EXPECT_EQ(button.GetLook() & ~int32_t(LookHoverBit), LookNormal);
        EXPECT_TRUE(parent.commands.empty());
    }
}

// The offscreen pointer's move reaches the window later, as the window system's would: taken now, it is
// not taken for one after the dialog the test opens next.
void PutCursorOver(const QWidget& widget, QPoint local) {
    QCursor::setPos(widget.mapToGlobal(local));
    QCoreApplication::processEvents();
}

// Runs a modal dialog on its button's click command or latch notice, as the tool bar's Open runs its file
// dialog: the person takes the mouse to the dialog and closes it there, and the window system tells the
// button nothing of the mouse that left it while the dialog held it. The dialog may come once the click
// is over, and work may be done while it is up, before the mouse leaves.
class ModalOnClickParent : public RecordingParent {
public:
    // The away point is in screen coordinates. With later set, the dialog opens from the event
    // loop after the click has returned; otherwise it opens inside the button's own notification.
    // An empty meanwhile does nothing.
    explicit ModalOnClickParent(QPoint away, bool later = false, std::function<void()> meanwhile = {})
        : m_away(away), m_later(later), m_meanwhile(std::move(meanwhile)) {}

    // Set once the dialog has closed. A test that checks it cannot pass merely because no dialog
    // opened.
    bool ran = false;

protected:
    bool event(QEvent* event) override {
        const bool handled = RecordingParent::event(event);
        if (event->type() != CWindowMessageEvent::EventType())
            return handled;
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        // A toggle going on is recognised by its latch notice. The base class has already stored
        // the code, so back() has an element to return.
        const bool latched = message.Message() == WM_NOTIFY && codes.back() == CLButton::CLBN_CHECKED;
        if (message.Message() == WM_COMMAND || latched) {
            if (m_later)
                QTimer::singleShot(0, this, [this] { RunDialog(); });
            else
                RunDialog();
        }
        return handled;
    }

private:
    void RunDialog() {
        QDialog dialog(this);
        // The order matters: the extra work runs while the pointer is still over the button, then
        // the pointer leaves, then the dialog closes. Moving the pointer first would stop the work
        // from meeting a hovered button.
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            if (m_meanwhile)
                m_meanwhile();
            QCursor::setPos(m_away);
            dialog.reject();
        });
        dialog.exec();
        ran = true;
    }

    QPoint m_away;
    bool m_later;
    std::function<void()> m_meanwhile;
};

TEST_F(ButtonTest, AButtonWhoseClickRanADialogLosesItsHoverLookWhenTheMouseWentAwayMeanwhile) {
    const struct {
        int32_t type;
        int32_t look;
    } cases[] = {{CLButton::TypePush, LookNormal}, {CLButton::TypeToggle, LookChecked}};
    for (const auto& tried : cases) {
        SCOPED_TRACE(tried.type);
        // The away point is on the screen, left of the parent, whose area starts at x 100, so it
        // is outside both the button and its window.
        ModalOnClickParent parent(QPoint(5, 250));
        parent.setGeometry(100, 100, 300, 300);
        parent.show();
        CLButton button;
        ASSERT_TRUE(button.CreateAtPoint(kStyle, 1, 10, 10, tried.type, ImageNone, &parent, kId));
        PutCursorOver(button, kInside);
        Move(button, kInside);
        // Makes sure there is a hover look to lose; without it the final checks would prove
        // nothing.
        ASSERT_TRUE(button.GetLook() & LookHoverBit);
        Press(button, kInside);
        Release(button, kInside);
        // The dialog ran inside Release, so the look is already final here without processing
        // further events.
        EXPECT_EQ(button.GetLook(), tried.look);
        EXPECT_FALSE(button.IsMouseOver());
    }
}

// The dialog run after the click, or the button's state set again under the pointer while the dialog is
// up (as the tool bar takes its commands' states), leaves no button lit once the dialog closes with the
// mouse away.
TEST_F(ButtonTest, NoButtonStaysLitOnceAModalDialogClosesWithTheMouseAway) {
    const struct {
        const char* name;
        int32_t type;
        bool later, stateSetMeanwhile;
        int32_t look;
    } cases[] = {
        {"push, dialog after the click", CLButton::TypePush, true, false, LookNormal},
        {"toggle, dialog after the click", CLButton::TypeToggle, true, false, LookChecked},
        {"push, state set under the dialog", CLButton::TypePush, false, true, LookNormal},
    };
    for (const auto& tried : cases) {
        SCOPED_TRACE(tried.name);
        // The callback is handed to the parent before the button exists, and the button needs the
        // parent to be created. This pointer closes the circle; it is filled before any click can
        // run the callback.
        CLButton* made = nullptr;
        const auto setState = [&made] { made->SetState(LookNormal, true); };
        ModalOnClickParent parent(QPoint(5, 250), tried.later,
                                  tried.stateSetMeanwhile ? std::function<void()>(setState) : nullptr);
        parent.setGeometry(100, 100, 300, 300);
        parent.show();
        CLButton button;
        made = &button;
        ASSERT_TRUE(button.CreateAtPoint(kStyle, 1, 10, 10, tried.type, ImageNone, &parent, kId));
        PutCursorOver(button, kInside);
        Move(button, kInside);
        Press(button, kInside);
        Release(button, kInside);
        // Runs the queued dialog of the later cases from start to finish. In the other case the
        // dialog has already closed within Release.
        QCoreApplication::processEvents();
        ASSERT_TRUE(parent.ran);
        EXPECT_EQ(button.GetLook(), tried.look);
        EXPECT_FALSE(button.IsMouseOver());
    }
}

TEST_F(ButtonTest, GetStateFoldsTheLooksAndSetStateAddsHoverUnderTheCursor) {
    CLButton& button = MakeButton(1);
    // Looks 1, 16 and 257 fold to state 1; looks 2, 4, 32, 64 and 258 fold to state 2. The hover
    // part therefore never shows in the state.
    for (const auto& [look, state] :
         {std::pair{1, 1}, {16, 1}, {257, 1}, {2, 2}, {4, 2}, {32, 2}, {64, 2}, {258, 2}}) {
        button.SetState(look, false);
        EXPECT_EQ(button.GetState(), state) << look;
    }
    PutCursor(kInside);
    // The pointer's position alone lights the button, 1 becoming 257, although no move event was
    // sent. That is why the button still does not count the mouse as over it.
    button.SetState(1, true);
    EXPECT_EQ(button.GetLook(), 257);
    EXPECT_FALSE(button.IsMouseOver());
    // The pointer is still inside, yet the disabled button takes the plain look.
    button.SetEnabled(false);
    button.SetState(1, false);
    EXPECT_EQ(button.GetLook(), 1);
}

TEST_F(ButtonTest, LeavingRemovesTheHoverLook) {
    CLButton& button = MakeButton(1);
    button.SetState(2, false);
    Move(button, kInside);
    EXPECT_EQ(button.GetLook(), 258);
    // The leave event is sent by hand, and 258 must fall back to 2: the checked look survives and
    // only the hover part goes.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.GetLook(), 2);
    EXPECT_FALSE(button.IsMouseOver());
}

TEST_F(ButtonTest, HoverHelpAppearsAfterTheDelayUnlessAButtonIsHeld) {
    CLButton& button = MakeButton(0);
    button.EnableHoverHelp(true);
    button.SetHelpText(L"Resets the stage");
    // The tick checks where the pointer really is, so the move event alone would not be enough to
    // open the help.
    PutCursor(kInside);
    Move(button, kInside, Qt::LeftButton);
    EXPECT_FALSE(button.IsHoverTimerRunning());
    Move(button, kInside);
    ASSERT_TRUE(button.IsHoverTimerRunning());
    // Delivers the tick directly instead of waiting for the delay. The tick stops the timer as
    // well as opening the help.
    SendMessage(&button, WM_TIMER, CLButton::kHoverTimerId, 0);
    EXPECT_FALSE(button.IsHoverTimerRunning());
    ASSERT_NE(button.HelpHolder(), nullptr);
    ASSERT_NE(button.HelpHolder()->Window(), nullptr);
    EXPECT_TRUE(button.HelpHolder()->Window()->isVisible());

    // A press closes it; leaving the cursor outside before the tick shows none.
    Press(button, kInside);
    Release(button, kInside);
    EXPECT_EQ(button.HelpHolder(), nullptr);
    Move(button, kInside);
    PutCursor(kOutside);
    SendMessage(&button, WM_TIMER, CLButton::kHoverTimerId, 0);
    EXPECT_EQ(button.HelpHolder(), nullptr);
}

TEST_F(ButtonTest, DeactivatingTheApplicationClosesTheHelp) {
    CLButton& button = MakeButton(0);
    button.EnableHoverHelp(true);
    PutCursor(kInside);
    Move(button, kInside);
    SendMessage(&button, WM_TIMER, CLButton::kHoverTimerId, 0);
    // The help holder exists although no help text was set; the later null check depends on it
    // having been there.
    ASSERT_NE(button.HelpHolder(), nullptr);
    SendApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(button.HelpHolder(), nullptr);
    // Completes the pair, so that later tests in the process do not follow a deactivation with no
    // activation after it.
    SendApplicationState(Qt::ApplicationActive);
}

TEST_F(ButtonTest, InDragModeTheButtonReportsPositionsAndItsDropPoint) {
    CLButton& button = MakeButton(0);
    button.SetDragMode(true);
    Press(button, kInside);
    Move(button, QPoint(30, 5), Qt::LeftButton);
    Release(button, QPoint(30, 5));
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{1083, 1082}));
    // The one move made with the button held gives one hit-test message, with the screen x in its
    // low word. With the parent at 100 and the button at 10, the local 30 becomes 140.
    ASSERT_EQ(m_parent->hitTests.size(), 1u);
    const QPoint screen = button.mapToGlobal(QPoint(30, 5));
    EXPECT_EQ(LOWORD(DWORD(m_parent->hitTests[0])), screen.x());
    const POINT drop = button.GetDropPoint();
    EXPECT_EQ(drop.x, screen.x());
    EXPECT_EQ(drop.y, screen.y());
}

TEST_F(ButtonTest, PaintingDrawsTheLookThroughThePainter) {
    CLButton& button = MakeButton(1);
    button.SetFillColor(RGB(200, 200, 200));
    button.SetHoverColor(RGB(10, 200, 10));
    // The probe is the middle of the 48 pixel button. Grabbing renders at once, so no paint event
    // has to be awaited.
    EXPECT_EQ(PixelAt(button.grab().toImage(), 24, 24), RGB(200, 200, 200));
    PutCursor(kInside);
    button.SetState(1, true);
    EXPECT_EQ(PixelAt(button.grab().toImage(), 24, 24), RGB(10, 200, 10));
}

} // namespace
