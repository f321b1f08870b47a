#pragma once
// The clipboard as the program's cut, copy and paste see it: one block of bytes under a registered
// format's name. The GUI shell installs a backend over the desktop's clipboard; tests install one that
// records. Without a backend there is no window owning a clipboard, and every call fails.

#include "platform/wintypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ClipboardBackend {
    // Empties the clipboard and puts the bytes there under the format; false when it cannot be opened.
    std::function<bool(const std::wstring& format, const std::vector<BYTE>& bytes)> put;
    // The bytes under the format; nothing when the clipboard cannot be opened or holds no such data.
    std::function<std::optional<std::vector<BYTE>>(const std::wstring& format)> take;
};

// Installs the backend and returns the previous one; an empty backend removes it.
ClipboardBackend SetClipboardBackend(ClipboardBackend backend);

bool PutClipboardData(const std::wstring& format, const std::vector<BYTE>& bytes);
std::optional<std::vector<BYTE>> TakeClipboardData(const std::wstring& format);
bool IsClipboardFormatAvailable(const std::wstring& format);

} // namespace platform
