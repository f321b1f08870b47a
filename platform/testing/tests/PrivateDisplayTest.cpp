#include "platform/testing/PrivateDisplay.h"

#include "platform/testing/HermeticTest.h"

#include <cstdlib>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;
using platform::testing::PrivateDisplay;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A program's top-level windows on the display, as a toolkit makes them, and the close requests they get.
class ProgramWindows {
public:
    explicit ProgramWindows(const std::string& display)
        : m_connection(xcb_connect(display.c_str(), nullptr), &xcb_disconnect) {
        m_protocols = Atom(m_connection.get(), "WM_PROTOCOLS");
        m_deleteWindow = Atom(m_connection.get(), "WM_DELETE_WINDOW");
    }
    bool Connected() const { return !xcb_connection_has_error(m_connection.get()); }

    xcb_window_t Make(const std::string& title, bool shown, bool takesCloseRequest) {
        xcb_connection_t* connection = m_connection.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.data());
        if (takesCloseRequest)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, m_protocols, XCB_ATOM_ATOM, 32, 1,
                                &m_deleteWindow);
        if (shown)
            xcb_map_window(connection, window);
        xcb_flush(connection);
        return window;
    }

    // Where the window lies on the screen and how large it is.
    std::vector<int> Geometry(xcb_window_t window) {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(m_connection.get(), xcb_get_geometry(m_connection.get(), window), nullptr),
            &std::free);
        return reply ? std::vector<int>{reply->x, reply->y, reply->width, reply->height} : std::vector<int>{};
    }

    // Puts the window over every other, as a program's raise does where no window manager runs.
    void Raise(xcb_window_t window) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    // The window is told of the presses and releases of the pointer's buttons on it, and of the pointer's
    // moves over it with a button held.
    void TakePresses(xcb_window_t window) {
        const uint32_t mask =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION;
        xcb_change_window_attributes(m_connection.get(), window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection.get());
    }

    // The presses, releases and held moves the windows were told of until now: "press", "release" or
    // "held move", the button (none for a move) and the point in the window, a line each.
    std::vector<std::string> Presses() {
        std::vector<std::string> told;
        Drain([&](const xcb_generic_event_t& event) {
            const uint8_t type = event.response_type & 0x7f;
            if (type == XCB_MOTION_NOTIFY) {
                const auto& move = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
                told.push_back("held move to " + std::to_string(move.event_x) + "," +
                               std::to_string(move.event_y));
                return;
            }
            if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE)
                return;
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
            told.push_back(std::string(type == XCB_BUTTON_PRESS ? "press " : "release ") +
                           std::to_string(press.detail) + " at " + std::to_string(press.event_x) + "," +
                           std::to_string(press.event_y));
        });
        return told;
    }

    // Gives the window the keyboard, as a window manager does, and hears the keys pressed in it.
    void Focus(xcb_window_t window) {
        const uint32_t keys = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(m_connection.get(), window, XCB_CW_EVENT_MASK, &keys);
        SetFocus(window);
    }
    // Leaves no window the keyboard, as when the focused window went away and nobody chose another.
    void DropFocus() { SetFocus(XCB_WINDOW_NONE); }

    // The windows that got a key press until now, once per press.
    std::vector<xcb_window_t> PressedIn() {
        Drain([&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) == XCB_KEY_PRESS)
                m_pressed.push_back(reinterpret_cast<const xcb_key_press_event_t&>(event).event);
        });
        return m_pressed;
    }

    // The windows asked to close until now, in the order asked.
    std::vector<xcb_window_t> AskedToClose() {
        Drain([&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
                if (message.type == m_protocols && message.data.data32[0] == m_deleteWindow)
                    m_asked.push_back(message.window);
            }
        });
        return m_asked;
    }

private:
    void SetFocus(xcb_window_t window) {
        xcb_set_input_focus(m_connection.get(), XCB_INPUT_FOCUS_NONE, window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    // Hands each event the server sent until now to the reader.
    template <class Reader> void Drain(Reader&& read) {
        // Once the server answers, every event it sent before is here.
        free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
            read(*event);
            free(event);
        }
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    std::vector<xcb_window_t> m_asked;
    std::vector<xcb_window_t> m_pressed;
};

class PrivateDisplayTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        ASSERT_FALSE(m_display.Name().empty()) << m_display.Problem();
        m_program = std::make_unique<ProgramWindows>(m_display.Name());
        ASSERT_TRUE(m_program->Connected());
    }
    // Like a toolkit's client leader and selection owner: never shown, titled as the program.
    void MakeHelperWindows() {
        m_program->Make("Sample", false, false);
        m_program->Make("Selection Owner for Sample", false, true);
    }

    PrivateDisplay m_display;
    std::unique_ptr<ProgramWindows> m_program;
};

TEST_F(PrivateDisplayTest, OnlyAShownWindowOfTheTitleThatTakesTheRequestIsAskedToClose) {
    MakeHelperWindows();
    m_program->Make("Sample", true, false);
    m_program->Make("Other", true, true);
    const xcb_window_t main = m_program->Make("Sample - Experiment", true, true);
    EXPECT_EQ(m_display.CloseWindowsTitled("Sample"), 1);
    EXPECT_EQ(m_program->AskedToClose(), std::vector<xcb_window_t>{main});
}

// Asking only windows that cannot close would tell of a close that never happens.
TEST_F(PrivateDisplayTest, WithOnlyHelperWindowsOfTheTitleNoneIsAskedOnceTheLimitPasses) {
    MakeHelperWindows();
    EXPECT_EQ(m_display.CloseWindowsTitled("Sample", 200ms), 0);
    EXPECT_TRUE(m_program->AskedToClose().empty());
}

// The server may carry out the requests that make a program's window only after the close was asked for.
TEST_F(PrivateDisplayTest, AWindowShownWhileTheCloseWaitsIsAsked) {
    MakeHelperWindows();
    std::future<int> asked =
        std::async(std::launch::async, [&] { return m_display.CloseWindowsTitled("Sample"); });
    const xcb_window_t main = m_program->Make("Sample", true, true);
    EXPECT_EQ(asked.get(), 1);
    EXPECT_EQ(m_program->AskedToClose(), std::vector<xcb_window_t>{main});
}

// A maximise lays the program's shown window over the whole screen and leaves its helpers and other
// programs' windows where they are.
TEST_F(PrivateDisplayTest, AMaximizeLaysTheShownWindowOfTheTitleOverTheWholeScreen) {
    MakeHelperWindows();
    const xcb_window_t other = m_program->Make("Other", true, true);
    const xcb_window_t main = m_program->Make("Sample - Experiment", true, false);
    EXPECT_EQ(m_display.MaximizeWindowsTitled("Sample"), 1);
    EXPECT_EQ(m_program->Geometry(main), (std::vector<int>{0, 0, 1280, 1024}));
    EXPECT_EQ(m_program->Geometry(other), (std::vector<int>{0, 0, 100, 80}));
}

// A click at a point of the screen reaches the shown window there as the pointer's own press and release
// of its left button, at the point in the window; one beside every window reaches none.
TEST_F(PrivateDisplayTest, AClickAtAPointReachesTheWindowThereAsThePointersPressAndRelease) {
    const xcb_window_t window = m_program->Make("Sample", true, true);
    m_program->TakePresses(window);
    ASSERT_TRUE(m_display.ClickAt(30, 20));
    EXPECT_EQ(m_program->Presses(), (std::vector<std::string>{"press 1 at 30,20", "release 1 at 30,20"}));
    ASSERT_TRUE(m_display.ClickAt(300, 200));
    EXPECT_TRUE(m_program->Presses().empty());
    // A triple click: three presses and releases in turn.
    ASSERT_TRUE(m_display.ClickAt(30, 20, 3));
    std::vector<std::string> three;
    for (int click = 0; click < 3; ++click)
        three.insert(three.end(), {"press 1 at 30,20", "release 1 at 30,20"});
    EXPECT_EQ(m_program->Presses(), three);
}

// A drag presses at its first point, moves held through the others and lets go at its last; the window
// is told of each step apart.
TEST_F(PrivateDisplayTest, ADragPressesMovesHeldThroughItsPointsAndReleasesAtTheLast) {
    const xcb_window_t window = m_program->Make("Sample", true, true);
    m_program->TakePresses(window);
    ASSERT_TRUE(m_display.DragAlong({{10, 10}, {30, 20}, {60, 50}}, 20ms));
    EXPECT_EQ(m_program->Presses(), (std::vector<std::string>{"press 1 at 10,10", "held move to 30,20",
                                                              "held move to 60,50", "release 1 at 60,50"}));
    EXPECT_FALSE(m_display.DragAlong({}, 20ms));
}

// A press held down stays down after the call, the pointer's moves then held ones, until it is let go at
// the point the pointer has gone to.
TEST_F(PrivateDisplayTest, APressHeldDownStaysDownUntilItIsLetGo) {
    const xcb_window_t window = m_program->Make("Sample", true, true);
    m_program->TakePresses(window);
    ASSERT_TRUE(m_display.HoldDownAt(30, 20));
    EXPECT_EQ(m_program->Presses(), (std::vector<std::string>{"press 1 at 30,20"}));
    ASSERT_TRUE(m_display.LetGoAt(40, 25));
    EXPECT_EQ(m_program->Presses(), (std::vector<std::string>{"held move to 40,25", "release 1 at 40,25"}));
}

// At a point two shown windows cover, the one higher in the stacking order is named, the later shown
// until the other is raised; a window not shown is no one's to see, and beside every window none is named.
TEST_F(PrivateDisplayTest, TheWindowSeenAtAPointIsTheHighestShownThatCoversIt) {
    const xcb_window_t lower = m_program->Make("Lower", true, false);
    m_program->Make("Upper", true, false);
    m_program->Make("Hidden", false, false);
    EXPECT_EQ(m_display.TitleOfWindowAt(30, 20), "Upper");
    m_program->Raise(lower);
    EXPECT_EQ(m_display.TitleOfWindowAt(30, 20), "Lower");
    EXPECT_EQ(m_display.TitleOfWindowAt(300, 200), "");
}

// Keys pressed on the display's keyboard go to the window that holds the focus, as a person's typing does;
// with no window holding it, none is named and the keys reach no window.
TEST_F(PrivateDisplayTest, PressedKeysReachOnlyTheWindowThatHoldsTheFocus) {
    const xcb_window_t other = m_program->Make("Other", true, true);
    const xcb_window_t main = m_program->Make("Sample - Experiment", true, true);
    m_program->Focus(other);
    EXPECT_EQ(m_display.FocusedWindowTitle(), "Other");
    m_program->Focus(main);
    EXPECT_EQ(m_display.FocusedWindowTitle(), "Sample - Experiment");
    ASSERT_TRUE(m_display.PressKeys("ctrl+b")) << "xdotool presses the keys (scripts/bootstrap installs it)";
    // Ctrl, then B.
    EXPECT_EQ(m_program->PressedIn(), (std::vector<xcb_window_t>{main, main}));
    m_program->DropFocus();
    EXPECT_EQ(m_display.FocusedWindowTitle(), "");
    ASSERT_TRUE(m_display.PressKeys("ctrl+b"));
    EXPECT_EQ(m_program->PressedIn().size(), 2u);
}

} // namespace
