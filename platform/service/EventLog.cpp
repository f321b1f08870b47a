/*
 * Turns event reports into one-line entries and sends each to the file named by VARNOK_EVENT_LOG
 * or, without one, to syslog. A handle from RegisterEventSource carries the source name for the
 * entries and is owned by the caller until DeregisterEventSource deletes it. The syslog connection
 * is shared by the whole process, so switching it to another source and writing the entry happen
 * under one lock. FormatEventMessage stands apart: ReportEvent takes its text as final.
 */
#include "platform/service/EventLog.h"

#include "platform/Utf.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <syslog.h>
#include <unistd.h>

namespace platform {

struct EventSourceObject {
    std::string name;
};

namespace {

// syslog keeps the identity it was opened with: it must outlive every entry.
std::mutex g_syslogLock;
std::string g_syslogIdentity;

int SyslogPriority(WORD type) {
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
        return LOG_WARNING;
    default:
        return LOG_INFO;
    }
}

// Line ends inside a message would split the entry.
std::string OneLine(std::wstring_view text) {
    std::string line = WideToUtf8(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Tabs go too, since they separate the fields of a file entry: "a\tb\r\n" becomes "a b".
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return line;
}

bool AppendToFile(const char* path, const std::string& line) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write per entry, so that entries of several processes never interleave.
    const bool written = write(fd, line.data(), line.size()) == ssize_t(line.size());
    // close comes first in the condition so that the descriptor is released even when the write
    // failed.
    return close(fd) == 0 && written;
}

} // namespace

EventSourceHandle RegisterEventSource(std::wstring_view sourceName) {
    if (sourceName.empty())
        return nullptr;
    return new EventSourceObject{WideToUtf8(sourceName)};
}

bool DeregisterEventSource(EventSourceHandle source) {
    delete source;
    return source != nullptr;
}

bool ReportEvent(EventSourceHandle source, WORD type, DWORD messageId, std::wstring_view text) {
    if (!source)
        return false;
    const std::string message = OneLine(text);
    if (const char* file = std::getenv("VARNOK_EVENT_LOG"); file && *file)
        return AppendToFile(file, source->name + "\t" + std::to_string(type) + "\t" +
                                      std::to_string(messageId) + "\t" + message + "\n");
    std::lock_guard guard(g_syslogLock);
    // The old connection is closed before the string changes, because syslog still points at its
    // characters and the assignment may move them.
    if (g_syslogIdentity != source->name) {
        closelog();
        g_syslogIdentity = source->name;
        openlog(g_syslogIdentity.c_str(), LOG_PID, LOG_USER);
    }
    // The text is passed as an argument, so a percent sign in it is not taken for a format.
    syslog(SyslogPriority(type), "%s", message.c_str());
    return true;
}

// Works in one pass, so inserted text is not searched for placeholders again. Only one digit
// counts: "%12" gives the first insertion followed by "2". A '%' before any other character, or at
// the end, is copied as it is. For example, "%1 at 5%%" with "disk" gives "disk at 5%".
std::wstring FormatEventMessage(std::wstring_view message, const std::vector<std::wstring>& insertions) {
    std::wstring text;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == L'%' && i + 1 < message.size()) {
            const wchar_t next = message[i + 1];
            if (next >= L'1' && next <= L'9') {
                const size_t index = size_t(next - L'1');
                if (index < insertions.size())
                    text += insertions[index];
                ++i;
                continue;
            }
            if (next == L'%') {
                text += L'%';
                ++i;
                continue;
            }
        }
        text += message[i];
    }
    return text;
}

} // namespace platform
