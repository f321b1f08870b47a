#include "platform/Clipboard.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_clipboardLock;
ClipboardBackend g_backend;

// Copied under the lock, called outside it: a backend may run its work on the GUI thread.
ClipboardBackend Backend() {
    std::lock_guard lock(g_clipboardLock);
    return g_backend;
}

} // namespace

ClipboardBackend SetClipboardBackend(ClipboardBackend backend) {
    std::lock_guard lock(g_clipboardLock);
    std::swap(backend, g_backend);
    return backend;
}

bool PutClipboardData(const std::wstring& format, const std::vector<BYTE>& bytes) {
    const ClipboardBackend backend = Backend();
    return backend.put && backend.put(format, bytes);
}

std::optional<std::vector<BYTE>> TakeClipboardData(const std::wstring& format) {
    const ClipboardBackend backend = Backend();
    if (!backend.take)
        return std::nullopt;
    return backend.take(format);
}

bool IsClipboardFormatAvailable(const std::wstring& format) {
    return TakeClipboardData(format).has_value();
}

} // namespace platform
