#pragma once
// The event log of the Windows interfaces: entries of a named source, each with a type, a message id
// and its text, go to syslog under the source's name. When VARNOK_EVENT_LOG names a file, entries are
// appended to it instead, one line each ("<source>\t<type>\t<id>\t<text>"), so that a test can read
// what a program of its own reported.

#include "platform/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;

namespace platform {

struct EventSourceObject;
using EventSourceHandle = EventSourceObject*;

EventSourceHandle RegisterEventSource(std::wstring_view sourceName);
bool DeregisterEventSource(EventSourceHandle source);
// The text is the message of the id with its insertions made (FormatEventMessage).
bool ReportEvent(EventSourceHandle source, WORD type, DWORD messageId, std::wstring_view text);

// Replaces %1 .. %9 of the message text by the insertion texts (a missing one by nothing); "%%" is "%".
std::wstring FormatEventMessage(std::wstring_view message, const std::vector<std::wstring>& insertions);

} // namespace platform
