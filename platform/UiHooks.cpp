/*
 * Keeps the process-wide handlers through which message boxes, the wait cursor, sounds and help
 * reach the user, and passes requests to them. The current handler is copied from its slot under
 * the lock, and the copy is called with the lock released. Boxes and help go through
 * RunOnGuiThread, while sounds and the wait cursor are handled on the calling thread. Without a
 * handler a box falls back to standard error and the other requests do nothing.
 */
#include "platform/UiHooks.h"

#include "platform/Utf.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Guards the handler slots and the application name. It is not recursive, so a handler called
// while it was held would deadlock as soon as it showed a box or installed another handler.
std::mutex g_hooksLock;
std::wstring g_applicationName;

// One installed handler: swapped and copied under the hooks' lock, called outside it.
template <class Handler> class HookSlot {
public:
    // The swap puts the old handler into the parameter, which is then returned, so the old
    // handler's captured state is never destroyed under the lock.
    Handler Set(Handler handler) {
        std::lock_guard lock(g_hooksLock);
        std::swap(handler, m_handler);
        return handler;
    }
    // Returns a copy, which keeps the handler's state alive through a call even if another thread
    // replaces it meanwhile. A replaced handler may therefore still be running after Set has
    // returned.
    Handler Get() const {
        std::lock_guard lock(g_hooksLock);
        return m_handler;
    }

private:
    Handler m_handler;
};

HookSlot<MessageBoxHandler> g_messageBox;
HookSlot<WaitCursorHandler> g_waitCursor;
HookSlot<SoundHandler> g_sound;
HookSlot<HelpHandler> g_help;
HookSlot<GuiThreadRunner> g_guiThreadRunner;

// Sounds go to the handler on the calling thread: a beep must not wait for a GUI thread that may be
// waiting for the caller.
bool Sound(const SoundRequest& request) {
    const SoundHandler handler = g_sound.Get();
    if (handler)
        handler(request);
    return bool(handler);
}

// Help opens windows: its handler runs on the GUI thread.
bool Help(const HelpRequest& request) {
    const HelpHandler handler = g_help.Get();
    // False both when no handler is installed, in which case nothing is sent to the GUI thread,
    // and when the runner could not run the work.
    return handler && RunOnGuiThread([&] { handler(request); });
}

int ShowOnStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s\n", WideToUtf8(request.caption).c_str(), WideToUtf8(request.text).c_str());
    return DefaultButtonResult(request.style);
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return g_messageBox.Set(std::move(handler));
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.style = style;
    return ShowMessageBoxRequest(request);
}

int ShowMessageBoxRequest(const MessageBoxRequest& request) {
    const MessageBoxHandler handler = g_messageBox.Get();
    if (!handler)
        return ShowOnStandardError(request);
    // A box is made of widgets: a worker's box is shown by the GUI thread, the worker waiting for it.
    int answer = 0;
    // The lambda writes to a local by reference, so a runner must not return while the work can
    // still run.
    if (!RunOnGuiThread([&] { answer = handler(request); })) {
        // Nobody saw it, so no button was pressed: 0, as a box that cannot be shown answers.
        std::fprintf(stderr, "[%s] %s (not shown: the GUI thread's queue is closed)\n",
                     WideToUtf8(request.caption).c_str(), WideToUtf8(request.text).c_str());
        return 0;
    }
    return answer;
}

// The type picks the row and the default-button bits the column: MB_YESNO | MB_DEFBUTTON2 is
// 0x104, so row 4, column 1, which is IDNO. Rows with fewer than three buttons repeat their last
// one, so MB_OKCANCEL with a third default button gives IDCANCEL.
int DefaultButtonResult(UINT style) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const UINT type = style & MB_TYPEMASK;
    const UINT button = (style & MB_DEFMASK) >> 8;
    // The masks let through types up to 15 and buttons up to 15, more than the table holds.
    if (type >= std::size(kButtons) || button > 2)
        return IDOK;
    return kButtons[type][button];
}

WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler) {
    return g_waitCursor.Set(std::move(handler));
}

namespace {

// The handler is looked up anew for each call, so one installed while a WaitCursor lives gets the
// false without the true before it. Nesting is left to the handler, as nothing is counted here.
void ShowWaitCursor(bool shown) {
    const WaitCursorHandler handler = g_waitCursor.Get();
    if (handler)
        handler(shown);
}

} // namespace

WaitCursor::WaitCursor() {
    ShowWaitCursor(true);
}

WaitCursor::~WaitCursor() {
    ShowWaitCursor(false);
}

SoundHandler SetSoundHandler(SoundHandler handler) {
    return g_sound.Set(std::move(handler));
}

bool MessageBeep(UINT type) {
    return Sound(SoundRequest{SoundRequest::Kind::SystemSound, type});
}

bool Beep(DWORD frequency, DWORD duration) {
    if (frequency < 37 || frequency > 32767)
        return false;
    return Sound(SoundRequest{SoundRequest::Kind::Tone, MB_OK, frequency, duration});
}

bool PlaySoundFile(const std::wstring& path, bool async) {
    // The initialisers go by position: MB_OK and the two zeros fill the fields of the other kinds
    // so that path and async land in theirs. A new field in the middle of SoundRequest would shift
    // them.
    return Sound(SoundRequest{SoundRequest::Kind::File, MB_OK, 0, 0, path, async});
}

HelpHandler SetHelpHandler(HelpHandler handler) {
    return g_help.Set(std::move(handler));
}

bool ShowHelpTopic(const std::wstring& topic) {
    return Help(HelpRequest{HelpRequest::Kind::Topic, topic});
}

bool ShowHelpContext(DWORD contextId, const std::wstring& file) {
    return Help(HelpRequest{HelpRequest::Kind::Context, {}, contextId, false, file});
}

bool ShowHelpFile(const std::wstring& file, HelpRequest::Command command) {
    return Help(HelpRequest{HelpRequest::Kind::File, {}, 0, false, file, command});
}

bool SetWhatsThisMode(bool on) {
    return Help(HelpRequest{HelpRequest::Kind::WhatsThisMode, {}, 0, on});
}

void SetGuiThreadRunner(GuiThreadRunner runner) {
    g_guiThreadRunner.Set(std::move(runner));
}

// The runner is called outside the lock, so the work itself may use the hooks and even run further
// work through here.
bool RunOnGuiThread(const std::function<void()>& work) {
    const GuiThreadRunner runner = g_guiThreadRunner.Get();
    if (runner)
        return runner(work);
    work();
    return true;
}

void SetApplicationName(const std::wstring& name) {
    std::lock_guard lock(g_hooksLock);
    g_applicationName = name;
}

std::wstring ApplicationName() {
    std::lock_guard lock(g_hooksLock);
    // An empty name counts as not set, so setting one brings back the program's file name.
    if (!g_applicationName.empty())
        return g_applicationName;
    return Utf8ToWide(program_invocation_short_name);
}

} // namespace platform
