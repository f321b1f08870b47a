#pragma once
// The one way out to the user: message boxes, the wait cursor, sounds and help (and, in DialogHook.h,
// every other modal dialog) go through handlers that the GUI shell installs and that tests install to
// record and answer them.

#include "platform/wintypes.h"

#include <functional>
#include <optional>
#include <string>

// Message-box styles and results, with the values the Windows interfaces give them.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace platform {

struct MessageBoxRequest {
    std::wstring text;
    std::wstring caption;
    UINT style = MB_OK;
    // The program's own style word, when the program's own box is asked for: a handler that shows it
    // answers with that box's button ids; MB_ style and caption describe the same box for the others.
    std::optional<UINT> ownStyle{};
    // The window the box belongs to; null for none.
    HWND owner{};
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the handler and returns the previous one; an empty handler restores the default, which
// writes the box to standard error and answers with its default button.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// Shows a box through the installed handler and returns its answer (IDOK, IDYES, ...).
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style);
int ShowMessageBoxRequest(const MessageBoxRequest& request);
// The answer of the box's default button, as a user pressing Enter would give it.
int DefaultButtonResult(UINT style);

// The wait cursor: the handler shows it (true) and takes it away (false); calls nest. Without a
// handler nothing is shown.
using WaitCursorHandler = std::function<void(bool shown)>;
WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler);

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Sounds: a system sound by its message-box type (MB_OK, MB_ICONHAND, ..., or 0xFFFFFFFF for the
// simple beep), a tone, or a sound file. The handler runs on the calling thread (it must not wait for
// the GUI thread) and plays what it can; each call answers whether a handler took the sound (without
// one nothing is played).
constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFF;

struct SoundRequest {
    enum class Kind { SystemSound, Tone, File };
    Kind kind = Kind::SystemSound;
    UINT type = MB_OK;   // system sound
    DWORD frequency = 0; // tone, in hertz
    DWORD duration = 0;  // tone, in milliseconds
    std::wstring path{}; // file
    bool async = false;  // file: return at once instead of when it ends
};

using SoundHandler = std::function<void(const SoundRequest&)>;
SoundHandler SetSoundHandler(SoundHandler handler);
bool MessageBeep(UINT type);
// Tones outside 37 to 32767 Hz are refused, as the system speaker's interface refuses them.
bool Beep(DWORD frequency, DWORD duration);
bool PlaySoundFile(const std::wstring& path, bool async);

// Help: a topic (a page of the help files), a context id, a help file's contents, index or search, and
// the what's-this mode in which the next click asks for help on what it hits.
struct HelpRequest {
    enum class Kind { Topic, Context, WhatsThisMode, File };
    enum class Command { Contents, Index, Search, Context };
    Kind kind = Kind::Topic;
    std::wstring topic{};
    DWORD contextId = 0;
    bool on = false;                    // what's-this mode
    std::wstring file{};                // context and file: the help file; empty: the handler chooses
    Command command = Command::Context; // file
};

using HelpHandler = std::function<void(const HelpRequest&)>;
HelpHandler SetHelpHandler(HelpHandler handler);
// Each runs the handler on the GUI thread and answers whether a handler took the request.
bool ShowHelpTopic(const std::wstring& topic);
bool ShowHelpContext(DWORD contextId, const std::wstring& file = {});
bool ShowHelpFile(const std::wstring& file, HelpRequest::Command command);
bool SetWhatsThisMode(bool on);

// Runs work on the GUI thread and returns once it ran there; false when it could not run. The GUI
// thread's queue installs it (GuiQueue::SetMain); without one, hooks run on the calling thread.
using GuiThreadRunner = std::function<bool(const std::function<void()>& work)>;
void SetGuiThreadRunner(GuiThreadRunner runner);
// Runs the work through the installed runner, or here when there is none; false when it did not run.
bool RunOnGuiThread(const std::function<void()>& work);

// The application's name, the caption of boxes that name none; the program's file name until set.
void SetApplicationName(const std::wstring& name);
std::wstring ApplicationName();

} // namespace platform
