#include "platform/UiHooks.h"

#include "platform/Utf.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_hooksLock;
MessageBoxHandler g_messageBoxHandler;
WaitCursorHandler g_waitCursorHandler;
std::wstring g_applicationName;

int ShowOnStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s\n", WideToUtf8(request.caption).c_str(), WideToUtf8(request.text).c_str());
    return DefaultButtonResult(request.style);
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_hooksLock);
    std::swap(handler, g_messageBoxHandler);
    return handler;
}

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT style) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_hooksLock);
        handler = g_messageBoxHandler;
    }
    const MessageBoxRequest request{text, caption, style};
    return handler ? handler(request) : ShowOnStandardError(request);
}

int DefaultButtonResult(UINT style) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const UINT type = style & MB_TYPEMASK;
    const UINT button = (style & MB_DEFMASK) >> 8;
    if (type >= std::size(kButtons) || button > 2)
        return IDOK;
    return kButtons[type][button];
}

WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler) {
    std::lock_guard lock(g_hooksLock);
    std::swap(handler, g_waitCursorHandler);
    return handler;
}

namespace {

void ShowWaitCursor(bool shown) {
    WaitCursorHandler handler;
    {
        std::lock_guard lock(g_hooksLock);
        handler = g_waitCursorHandler;
    }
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

void SetApplicationName(const std::wstring& name) {
    std::lock_guard lock(g_hooksLock);
    g_applicationName = name;
}

std::wstring ApplicationName() {
    std::lock_guard lock(g_hooksLock);
    if (!g_applicationName.empty())
        return g_applicationName;
    return Utf8ToWide(program_invocation_short_name);
}

} // namespace platform
