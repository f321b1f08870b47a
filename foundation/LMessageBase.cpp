/*
 * Turns a message code into text, fills its placeholders, and presents the finished message as a
 * log entry or a message box. SetCode picks the source of the text by one bit of the code: the
 * process-wide text table or the system's error descriptions. The text is copied into the message
 * at that moment, so texts stored later do not reach messages that already have theirs. Two pieces
 * of state are shared by the whole process: the quiet flag, which is atomic, and the text table,
 * which has its own mutex.
 */
#include "foundation/LMessageBase.h"

#include "foundation/LMessageManager.h"
#include "platform/TextFile.h"
#include "platform/UiHooks.h"
#include "platform/ipc/NamedMutex.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace {

const wchar_t kTextNotFound[] = L"ErrorSystem internal error: Text not found!";
const wchar_t kUnknownSystemError[] = L"Unknown system error!";
const wchar_t kLogSeparatorLine[] = L"-----------------------------------------------\n";
constexpr DWORD kOwnCodeBit = 0x20000000;
constexpr int kMaxNamePart = 255;

std::atomic<bool> g_quiet{false};

// Taken by every CLMessageTable function. The message manager takes it while holding its own lock,
// so code under this one must not call back into the manager.
std::mutex g_tableLock;
std::unordered_map<DWORD, CString>& Table() {
    static std::unordered_map<DWORD, CString> table;
    return table;
}

// The text of a system error code, or empty when the system has none.
CString SystemErrorText(DWORD code) {
    // Larger values would turn negative in the conversion to int.
    if (code > 0x7FFFFFFF)
        return {};
    // Null for a number the C library does not know; the empty text returned then makes LookupText
    // use its own wording.
    const char* description = strerrordesc_np(int(code));
    return description ? CString(description) : CString();
}

} // namespace

CLMessageBase::CLMessageBase() {
    using namespace std::chrono;
    // Read once, so that seconds and milliseconds describe the same moment: 1234567 ms since the
    // epoch gives 1234 and 567.
    const auto now = system_clock::now();
    m_created = duration_cast<seconds>(now.time_since_epoch()).count();
    m_milliseconds = uint16_t(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}

void CLMessageBase::SetCode(DWORD code) {
    m_code = code;
    LookupText();
}

void CLMessageBase::LookupText() {
    // Must come before the bit test: kNoMessageCode has every bit set and would otherwise be
    // looked up as one of the program's own codes. The present text stays.
    if (m_code == kNoMessageCode)
        return;
    if (m_code & kOwnCodeBit) {
        if (!CLMessageTable::Lookup(m_code, m_text))
            m_text = kTextNotFound;
        return;
    }
    m_text = SystemErrorText(m_code);
    if (m_text.IsEmpty())
        m_text = kUnknownSystemError;
}

void CLMessageBase::SetFile(const CString& path) {
    // The later of the two separators counts, so mixed paths work: "a/b\c.cpp" gives "c.cpp". With
    // no separator both searches give -1, and Mid(0) keeps the whole name.
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    const CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    if (dot < 0) {
        m_file = name.Left(kMaxNamePart);
        return;
    }
    // Name and extension are cut separately, so a very long name cannot push the extension out.
    // The last dot opens the extension: "x.tar.gz" splits into "x.tar" and ".gz".
    m_file = name.Left(dot).Left(kMaxNamePart) + name.Mid(dot).Left(kMaxNamePart);
}

// Fills one placeholder per call, from the left: "| of |" becomes "3 of |" and then "3 of 7". A
// text without a placeholder stays as it is.
void CLMessageBase::ReplaceFirst(const CString& value) {
    const int at = m_text.Find(L'|');
    if (at < 0)
        return;
    const CString result = m_text.Left(at) + value + m_text.Mid(at + 1);
    // An empty value for a text that is only "|" would leave nothing to show, so the placeholder
    // stays.
    if (!result.IsEmpty())
        m_text = result;
}

CLMessageBase* CLMessageBase::AddParam(const CString& value) {
    ReplaceFirst(value);
    return this;
}

CLMessageBase* CLMessageBase::AddParamInt(int32_t value) {
    return AddParam(platform::Format(L"%d", value));
}

CLMessageBase* CLMessageBase::AddParamHex(uint32_t value) {
    return AddParam(platform::Format(L"0x%X", value));
}

CLMessageBase* CLMessageBase::AddParamDouble(double value) {
    return AddParam(platform::Format(L"%f", value));
}

CLMessageBase* CLMessageBase::AppendText(const CString& text) {
    m_text += L" " + text;
    return this;
}

CLMessageBase* CLMessageBase::AppendInt(int32_t value) {
    return AppendText(platform::Format(L"%d", value));
}

void CLMessageBase::Release() {
    // A plain decrement at 0 would wrap to the largest count and make the message look referenced.
    // The loop subtracts only from a positive value; a failed exchange reloads count, so the test
    // is repeated on the current value.
    uint32_t count = m_references.load();
    while (count > 0 && !m_references.compare_exchange_weak(count, count - 1))
        ;
}

CString CLMessageBase::GetTimeString() const {
    const std::time_t created = std::time_t(m_created);
    std::tm local{};
    localtime_r(&created, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%d.%m.%y %H:%M:%S", &local);
    return platform::Format(L"%s:%#03d", stamp, m_milliseconds);
}

void CLMessageBase::SetCreationTime(int64_t seconds, uint16_t milliseconds) {
    m_created = seconds;
    // Keeps the field within three digits: 1045 becomes 45.
    m_milliseconds = uint16_t(milliseconds % 1000);
}

CString CLMessageBase::FormatLogEntry(DWORD sequence) const {
    // Works on a copy, so the message box still shows the real line breaks. With them replaced, an
    // entry is two lines, header and text, whatever the message contains. The sequence number is
    // cut to four digits to keep the columns: 12345 prints as 2345.
    CString text = m_text;
    text.Replace(L"\r", L"<CR>");
    text.Replace(L"\n", L"<LF>");
    text.Replace(L"\x1A", L"<EOT>");
    return platform::Format(L"%4d %5s %9Xh %20s %4d %s\n%s\n", int32_t(sequence % 10000), GetTypeTag(),
                            m_code, GetTimeString(), m_line % 10000, m_file, text);
}

void CLMessageBase::WriteToLog(platform::TextFile& file, DWORD sequence, platform::NamedMutex* mutex) const {
    if (!mutex)
        return;
    const CString entry = FormatLogEntry(sequence);
    // The entry is already formatted, so the mutex is held only for the file work. The flush comes
    // before the lock ends, so the next holder does not write ahead of buffered text.
    platform::NamedMutexLock lock(*mutex);
    if (!file.IsOpen())
        return;
    file.Write(kLogSeparatorLine);
    file.Write(entry.Str());
    file.Flush();
}

void CLMessageBase::WriteSessionSeparator(platform::TextFile& file, platform::NamedMutex* mutex) {
    if (!mutex)
        return;
    platform::NamedMutexLock lock(*mutex);
    if (!file.IsOpen())
        return;
    file.Write(L"\n\n\n\n");
    file.Flush();
}

int CLMessageBase::Show(const wchar_t* caption, UINT style) {
    // Tested first: a quiet call leaves the logs alone as well.
    if (IsQuiet())
        return IDOK;
    if (style == 0)
        style = DefaultStyle();
    CLMessageManager* manager = CLMessageManager::GetInstance();
    // Each of the two calls takes and releases the manager's lock, so neither holds it while the
    // box waits for the user.
    manager->FlushLogs();
    manager->TrimLogs();
    const std::wstring title = caption ? std::wstring(caption) : platform::ApplicationName();
    return platform::ShowMessageBox(m_text.Str(), title, style);
}

void CLMessageBase::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

bool CLMessageBase::IsQuiet() {
    return g_quiet;
}

void CLMessageTable::Set(DWORD code, const CString& text) {
    std::lock_guard lock(g_tableLock);
    Table()[code] = text;
}

bool CLMessageTable::Lookup(DWORD code, CString& text) {
    std::lock_guard lock(g_tableLock);
    const auto found = Table().find(code);
    if (found == Table().end())
        return false;
    // Copied while the lock is held, because Set may replace the entry afterwards. A miss leaves
    // the caller's text untouched.
    text = found->second;
    return true;
}

void CLMessageTable::Clear() {
    std::lock_guard lock(g_tableLock);
    Table().clear();
}
