/*
 * Makes itself the clipboard backend for the length of a scope and puts the former one back at its
 * end. The program's writes and a test's Replace both go through Put, reads go through Take, and
 * one mutex guards the content and the count.
 */
#pragma once
// A clipboard in memory in place of the desktop's, keeping what a test put there.

#include "platform/Clipboard.h"

#include <map>
#include <mutex>

namespace platform::testing {

class ClipboardRecorder {
public:
    ClipboardRecorder()
        : m_previous(SetClipboardBackend({[this](const std::wstring& format, const std::vector<BYTE>& bytes) {
                                              return Put(format, bytes);
                                          },
                                          [this](const std::wstring& format) { return Take(format); }})) {}
    ~ClipboardRecorder() { SetClipboardBackend(std::move(m_previous)); }
    // The installed functions hold this object's address, so it has to stay where it is.
    ClipboardRecorder(const ClipboardRecorder&) = delete;
    ClipboardRecorder& operator=(const ClipboardRecorder&) = delete;

    // As if another program had put the bytes there.
    void Replace(const std::wstring& format, const std::vector<BYTE>& bytes) { Put(format, bytes); }
    // Calls of Replace count as well.
    int PutCount() const {
        std::lock_guard lock(m_lock);
        return m_puts;
    }

private:
    bool Put(const std::wstring& format, const std::vector<BYTE>& bytes) {
        std::lock_guard lock(m_lock);
        // Each put drops what was there, so only the format put last can be found.
        m_content = {{format, bytes}};
        ++m_puts;
        return true;
    }
    std::optional<std::vector<BYTE>> Take(const std::wstring& format) const {
        std::lock_guard lock(m_lock);
        const auto found = m_content.find(format);
        if (found == m_content.end())
            return std::nullopt;
        return found->second;
    }

    mutable std::mutex m_lock;
    std::map<std::wstring, std::vector<BYTE>> m_content;
    int m_puts = 0;
    // Declared last because its initialiser installs the backend, which needs the lock and the
    // content to exist.
    ClipboardBackend m_previous;
};

} // namespace platform::testing
