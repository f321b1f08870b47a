/*
 * Runs an X server of its own for a test and acts on it as a window manager and a user would. The
 * constructor starts the server and ends with either a display name or a problem text; the name is
 * what the other methods connect by. Each of them opens a connection for that one call, finds
 * windows by title or position, and asks the server to place, close or describe them. Pointer
 * input goes through the XTEST extension as one batch of timed steps, keys through a helper
 * program.
 */
#include "platform/testing/PrivateDisplay.h"

#include "platform/testing/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace platform::testing {
namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";
// Types on the display's keyboard through its test extension, as the keys of a person's keyboard arrive.
constexpr const char* kKeyboard = "/usr/bin/xdotool";
// The server tells its display number once it listens; a loaded machine may take its time.
constexpr int kStartLimitMs = 60000;

// xcb hands out replies and errors in malloc memory that the caller must free; a null one needs no
// special case.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Reads the raw bytes whatever the property's type. The length counts 4-byte units, so 1024 caps
// the result at 4096 bytes. A property that is not set gives an empty string, as does a window
// that is gone.
std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr),
        &std::free);
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

// What a window manager offers a close button for, and how it asks the window to close.
struct CloseRequest {
    // Serves twice: as the property that lists what a window takes part in, and as the type of the
    // message sent to it.
    xcb_atom_t protocols;
    xcb_atom_t deleteWindow;
};

// Reads the property as a row of 4-byte atoms: 8 bytes hold two, at offsets 0 and 4, and a shorter
// rest is ignored. An unset property has none, so such a window is passed over.
bool TakesCloseRequest(xcb_connection_t* connection, xcb_window_t window, const CloseRequest& request) {
    const std::string atoms = Property(connection, window, request.protocols);
    for (size_t at = 0; at + sizeof(xcb_atom_t) <= atoms.size(); at += sizeof(xcb_atom_t)) {
        xcb_atom_t atom = 0;
        // Copied out because the string's bytes need not be aligned for an atom.
        memcpy(&atom, atoms.data() + at, sizeof atom);
        if (atom == request.deleteWindow)
            return true;
    }
    return false;
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// The shown top-level windows whose title holds the text and that the test accepts. A program's helper
// windows share its title but are never shown; pop-ups are no window manager's to handle.
std::vector<xcb_window_t> ShownWindowsTitled(xcb_connection_t* connection, const std::string& text,
                                             const std::function<bool(xcb_window_t)>& accepts) {
    std::vector<xcb_window_t> shown;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return shown;
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        const xcb_window_t window = windows[index];
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                            nullptr),
            &std::free);
        // The attributes rule out most helper windows before the title is fetched, and accepts
        // comes last because it may ask the server again. A window destroyed since the tree was
        // read has no attributes and is skipped.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect &&
            Property(connection, window, XCB_ATOM_WM_NAME).find(text) != std::string::npos && accepts(window))
            shown.push_back(window);
    }
    return shown;
}

// Waits up to the limit for such windows, then makes the checked request of each: once the server
// answers, what it sent is on its way to the window's program. The number it carried out; a window gone
// meanwhile is not counted.
int RequestOfWindowsTitled(xcb_connection_t* connection, const std::string& text,
                           std::chrono::milliseconds limit, const std::function<bool(xcb_window_t)>& accepts,
                           const std::function<xcb_void_cookie_t(xcb_window_t)>& request) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<xcb_window_t> windows;
    // The search comes before the look at the clock, so a limit of zero still searches once. The
    // first search that finds a window ends the wait; matching windows shown later are not
    // included.
    while ((windows = ShownWindowsTitled(connection, text, accepts)).empty() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int carried = 0;
    for (const xcb_window_t window : windows) {
        // xcb_request_check waits for the server's verdict and gives null on success, so only the
        // checked kind of request may be passed in.
        const Owned<xcb_generic_error_t> error(xcb_request_check(connection, request(window)), &std::free);
        carried += error ? 0 : 1;
    }
    return carried;
}

// The XTEST extension's request that the server take an input event as the devices' own: its layout
// as the protocol gives it, 36 bytes.
struct FakeInputRequest {
    // This field, the next and the length stay zero here: xcb_send_request fills them in from the
    // extension, the opcode and the size of the parts.
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint8_t pad0[2];
    uint32_t time;
    xcb_window_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
// The struct goes out byte for byte, so padding added between its fields would shift what the
// server reads.
static_assert(sizeof(FakeInputRequest) == 36);

// Not const, because xcb stores its own index for the extension in the second field.
xcb_extension_t g_xtest{"XTEST", 0};
constexpr uint8_t kFakeInput = 2;

// The server holds the event back by the delay after the one before, by its own clock.
xcb_void_cookie_t FakeInput(xcb_connection_t* connection, uint8_t type, uint8_t detail, xcb_window_t root,
                            int x, int y, uint32_t delayMs = 0) {
    // Two parts, the extension, its opcode, and 1 for a request that has no reply.
    static const xcb_protocol_request_t kRequest{2, &g_xtest, kFakeInput, 1};
    FakeInputRequest request{};
    request.type = type;
    request.time = delayMs;
    // The button's number for a press or release; for a move, 0 says that the coordinates are
    // absolute.
    request.detail = detail;
    request.root = root;
    request.rootX = int16_t(x);
    request.rootY = int16_t(y);
    // xcb_send_request uses the two entries before the pointer it is given for itself, hence four
    // entries and parts + 2. The request is the third; the fourth stays empty, as 36 bytes need no
    // filling up to a multiple of four.
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    return xcb_void_cookie_t{xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &kRequest)};
}

// One step of the display's pointer: a move to the point, or a press or release of the button there.
struct PointerStep {
    // The X event code: XCB_MOTION_NOTIFY, XCB_BUTTON_PRESS or XCB_BUTTON_RELEASE.
    uint8_t type;
    int x, y;
};

// All the steps go out before any answer is awaited and the server spaces them by the delay, by its own
// clock however busy this process is. False when the display or its test extension refused one.
bool TakePointerSteps(const std::string& display, const std::vector<PointerStep>& steps, uint32_t delayMs) {
    const Connection connection(xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return false;
    // This answer belongs to the connection's cache and must not be freed, unlike the replies held
    // in Owned.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection.get(), &g_xtest);
    if (xtest == nullptr || !xtest->present)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    constexpr uint8_t kLeftButton = 1;
    std::vector<xcb_void_cookie_t> sent;
    for (const PointerStep& step : steps) {
        const uint8_t detail = step.type == XCB_MOTION_NOTIFY ? 0 : kLeftButton;
        // The first step goes without delay; with three steps and a delay of 40 they take effect
        // at about 0, 40 and 80 ms.
        sent.push_back(
            FakeInput(connection.get(), step.type, detail, root, step.x, step.y, sent.empty() ? 0 : delayMs));
    }
    bool taken = true;
    // The check stands left of && so that it runs for each step even after one was refused; the
    // connection thus stays open until the server has dealt with all of them.
    for (const xcb_void_cookie_t cookie : sent)
        taken = !Owned<xcb_generic_error_t>(xcb_request_check(connection.get(), cookie), &std::free) && taken;
    return taken;
}

// The top-level window that holds the window, which may be the root's child itself.
xcb_window_t TopLevelOf(xcb_connection_t* connection, xcb_window_t window) {
    for (;;) {
        const Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
        // Climbs until the parent is the root. The root itself has no parent and is answered as it
        // is; when a window vanishes on the way, the last one reached is the answer.
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

} // namespace

// A server that started but told no display number is ended at once, so an empty name also means
// that no server is left running.
PrivateDisplay::PrivateDisplay(std::string screen) : m_screen(std::move(screen)) {
    Start();
    if (m_name.empty())
        Stop();
}

void PrivateDisplay::Start() {
    if (access(kServer, X_OK) != 0) {
        m_problem = std::string(kServer) + " is not installed (scripts/bootstrap installs it)";
        return;
    }
    int ends[2];
    // Both ends close on exec, so no other program started meanwhile inherits the write end and
    // keeps the pipe open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        m_problem = std::string("no pipe for the display number: ") + strerror(errno);
        return;
    }
    // The arguments are built before the fork: in a program with several threads, the child may
    // not allocate memory between fork and exec.
    std::string displayFd = std::to_string(ends[1]);
    std::vector<std::string> arguments{kServer, "-displayfd", displayFd,   "-screen",
                                       "0",     m_screen,     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Taken before the fork, for the child to compare with. The death signal covers only a parent
    // that ends after prctl; if it ended earlier, getppid gives another number and the child
    // leaves by itself.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The server ends with the test program, even when the program dies before it could end it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        // The server needs this one end across execv, so the child clears the flag on its own
        // copy; the parent's stays set.
        fcntl(ends[1], F_SETFD, 0);
        execv(kServer, argv.data());
        // Reached only when execv failed. _exit leaves out the exit handlers and buffered output
        // that the child copied from the test program.
        _exit(127);
    }
    // The parent must give up its write end, or the read below would not see the end of the pipe
    // when the server dies.
    close(ends[1]);
    if (m_pid < 0) {
        m_problem = std::string("the display server did not start: ") + strerror(errno);
        close(ends[0]);
        return;
    }
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    // Reads up to the newline that ends the number: "12" and a newline give the name ":12". A
    // server that ends first closes the pipe, read then gives 0, and the number stays empty.
    while (poll(&ready, 1, kStartLimitMs) == 1) {
        char c = 0;
        if (read(ends[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ends[0]);
    if (number.empty())
        m_problem = std::string(kServer) + " ended or told no display number within " +
                    std::to_string(kStartLimitMs / 1000) + " s";
    else
        m_name = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
    Stop();
}

void PrivateDisplay::Stop() {
    // Covers a failed fork, whose -1 must not reach kill, where it would mean every process that
    // may be signalled. It also makes a second call do nothing, as when the destructor follows a
    // failed start.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Reaps the server, so it is gone when this returns and leaves no zombie behind.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// Asks the windows to close and answers how many requests the server passed on. It does not wait
// for them to vanish: the program may first ask its user, or stay open.
int PrivateDisplay::CloseWindowsTitled(const std::string& text, std::chrono::milliseconds limit) const {
    const Connection connection(xcb_connect(m_name.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return 0;
    const CloseRequest request{Atom(connection.get(), "WM_PROTOCOLS"),
                               Atom(connection.get(), "WM_DELETE_WINDOW")};
    return RequestOfWindowsTitled(
        connection.get(), text, limit,
        [&](xcb_window_t window) { return TakesCloseRequest(connection.get(), window, request); },
        [&](xcb_window_t window) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            // The data is five 32-bit values; the first names the protocol meant, the second the
            // time.
            message.format = 32;
            message.window = window;
            message.type = request.protocols;
            message.data.data32[0] = request.deleteWindow;
            message.data.data32[1] = XCB_CURRENT_TIME;
            // With an empty event mask the server delivers to the client that created the window,
            // whatever events that client selected.
            return xcb_send_event_checked(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                          reinterpret_cast<const char*>(&message));
        });
}

int PrivateDisplay::MaximizeWindowsTitled(const std::string& text, std::chrono::milliseconds limit) const {
    // A width and height of 0 stand for the whole screen.
    return PlaceWindowsTitled(text, 0, 0, 0, 0, limit);
}

int PrivateDisplay::PlaceWindowsTitled(const std::string& text, int x, int y, int width, int height,
                                       std::chrono::milliseconds limit) const {
    return ConfigureWindowsTitled(text, {x, y, width, height}, true, limit);
}

int PrivateDisplay::MoveWindowsTitled(const std::string& text, int x, int y,
                                      std::chrono::milliseconds limit) const {
    // The zeros are not used, since sized is false; the windows keep their size.
    return ConfigureWindowsTitled(text, {x, y, 0, 0}, false, limit);
}

// Common to maximizing, placing and moving. The request goes straight to the server for each shown
// window with the title, whether or not it takes close requests.
int PrivateDisplay::ConfigureWindowsTitled(const std::string& text, std::array<int, 4> place, bool sized,
                                           std::chrono::milliseconds limit) const {
    const Connection connection(xcb_connect(m_name.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return 0;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    // One missing dimension is enough: {50, 60, 0, 300} ignores the rest and gives the screen's
    // full size at 0, 0.
    const bool wholeScreen = sized && (place[2] <= 0 || place[3] <= 0);
    // The server expects the values in the order of the mask's bits: x, y, width, height. A move
    // sets only the first two bits, so the last two values are not read.
    const uint32_t values[] = {wholeScreen ? 0 : uint32_t(place[0]), wholeScreen ? 0 : uint32_t(place[1]),
                               wholeScreen ? screen->width_in_pixels : uint32_t(place[2]),
                               wholeScreen ? screen->height_in_pixels : uint32_t(place[3])};
    const uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                          (sized ? XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT : 0);
    return RequestOfWindowsTitled(
        connection.get(), text, limit, [](xcb_window_t) { return true; },
        [&](xcb_window_t window) {
            return xcb_configure_window_checked(connection.get(), window, mask, values);
        });
}

// Answers x, y, width and height, or an empty list when there is no such window. It looks once
// without waiting, and takes the lowest in the stacking order when several match.
std::vector<int> PrivateDisplay::PlaceOfWindowTitled(const std::string& text) const {
    const Connection connection(xcb_connect(m_name.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const std::vector<xcb_window_t> windows =
        ShownWindowsTitled(connection.get(), text, [](xcb_window_t) { return true; });
    if (windows.empty())
        return {};
    // The corner as the screen shows it, also where a window manager put the window into a frame.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const Owned<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(
            connection.get(), xcb_translate_coordinates(connection.get(), windows.front(), root, 0, 0),
            nullptr),
        &std::free);
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), windows.front()),
                               nullptr),
        &std::free);
    // The window may go between the search and these questions.
    if (!corner || !geometry)
        return {};
    return {corner->dst_x, corner->dst_y, geometry->width, geometry->height};
}

// Goes from the top of the stack down to the first shown window that covers the point. Pop-ups
// count here, unlike in the search by title. An empty answer means bare root, a window without a
// title, or a failed request.
std::string PrivateDisplay::TitleOfWindowAt(int x, int y) const {
    const Connection connection(xcb_connect(m_name.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), root), nullptr), &std::free);
    if (!tree)
        return {};
    // The root's children come bottom first.
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    for (int index = xcb_query_tree_children_length(tree.get()) - 1; index >= 0; --index) {
        const xcb_window_t window = windows[index];
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection.get(),
                                            xcb_get_window_attributes(connection.get(), window), nullptr),
            &std::free);
        const Owned<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), window), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry)
            continue;
        const int border = geometry->border_width;
        // The position is that of the border's outer corner, while the width leaves the border
        // out: x 10, width 100 and border 1 cover 10 to 111.
        if (x >= geometry->x && y >= geometry->y && x < geometry->x + geometry->width + 2 * border &&
            y < geometry->y + geometry->height + 2 * border)
            return Property(connection.get(), window, XCB_ATOM_WM_NAME);
    }
    return {};
}

bool PrivateDisplay::ClickAt(int x, int y, int clicks) const {
    // A hand's quick clicks: a double or triple click stays one.
    constexpr uint32_t kBetweenSteps = 40;
    // The move comes first so that the presses land on the point. Two clicks make five steps, the
    // last 160 ms after the first; zero clicks only move the pointer.
    std::vector<PointerStep> steps{{XCB_MOTION_NOTIFY, x, y}};
    for (int click = 0; click < clicks; ++click)
        for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
            steps.push_back({type, x, y});
    return TakePointerSteps(m_name, steps, kBetweenSteps);
}

// Leaves the button pressed; LetGoAt is the other half, and a test can look at the display between
// the two.
bool PrivateDisplay::HoldDownAt(int x, int y) const {
    return TakePointerSteps(m_name, {{XCB_MOTION_NOTIFY, x, y}, {XCB_BUTTON_PRESS, x, y}}, 0);
}

bool PrivateDisplay::LetGoAt(int x, int y) const {
    return TakePointerSteps(m_name, {{XCB_MOTION_NOTIFY, x, y}, {XCB_BUTTON_RELEASE, x, y}}, 0);
}

bool PrivateDisplay::DragAlong(const std::vector<std::array<int, 2>>& points,
                               std::chrono::milliseconds pause) const {
    // The steps below need a first and a last point.
    if (points.empty())
        return false;
    // Points A, B and C become: move to A, press at A, move to B, move to C, release at C. A pause
    // of 20 ms puts the release 80 ms after the start. A single point gives a plain click.
    std::vector<PointerStep> steps{{XCB_MOTION_NOTIFY, points.front()[0], points.front()[1]},
                                   {XCB_BUTTON_PRESS, points.front()[0], points.front()[1]}};
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        steps.push_back({XCB_MOTION_NOTIFY, (*point)[0], (*point)[1]});
    steps.push_back({XCB_BUTTON_RELEASE, points.back()[0], points.back()[1]});
    return TakePointerSteps(m_name, steps, uint32_t(pause.count()));
}

std::string PrivateDisplay::FocusedWindowTitle() const {
    const Connection connection(xcb_connect(m_name.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr),
        &std::free);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    // With no focus, focus that follows the pointer, or focus on the root, no window has the
    // keyboard to itself.
    if (!focus || focus->focus == XCB_INPUT_FOCUS_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root)
        return {};
    // The focus may sit on an inner window that has no title, so the title is read from the
    // top-level window around it.
    return Property(connection.get(), TopLevelOf(connection.get(), focus->focus), XCB_ATOM_WM_NAME);
}

// True only when the helper ran and ended with 0. The keys go as a single argument without a
// shell, so a combination such as "ctrl+s" needs no quoting.
bool PrivateDisplay::PressKeys(const std::string& keys) const {
    if (m_name.empty() || access(kKeyboard, X_OK) != 0)
        return false;
    ChildProcess typing([&] {
        setenv("DISPLAY", m_name.c_str(), 1);
        execl(kKeyboard, kKeyboard, "key", keys.c_str(), static_cast<char*>(nullptr));
        // execl returns only on failure; the nonzero code then makes the answer false.
        return 127;
    });
    return typing.ExitCode() == 0;
}

} // namespace platform::testing
