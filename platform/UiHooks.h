#pragma once
// The one way out to the user: message boxes (and later every modal dialog) and the wait cursor go
// through handlers that the GUI shell installs and that tests install to record and answer them.

#include "platform/wintypes.h"

#include <functional>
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
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the handler and returns the previous one; an empty handler restores the default, which
// writes the box to standard error and answers with its default button.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// Shows a box through the installed handler and returns its answer (IDOK, IDYES, ...).
int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style);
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

// The application's name, the caption of boxes that name none; the program's file name until set.
void SetApplicationName(const std::wstring& name);
std::wstring ApplicationName();

} // namespace platform
