/*
 * Builds messages, files them in named lists and drives the lists' log files. Adding a message
 * runs through one path: take the manager's lock, create and fill the message, find or create the
 * list, hand the message over and return a pointer that the caller does not own. The manager is
 * created on the first GetInstance and lives until DestroyInstance, which takes the lists with it.
 * LoadMessageTexts has to run before the program's own codes are raised, because a message takes
 * its text when its code is set.
 */
#include "foundation/LMessageManager.h"

#include "platform/TextFile.h"

#include <unordered_map>

namespace {

const wchar_t kGeneralList[] = L"general";
const wchar_t kTokenNotDefined[] = L"ErrorSystem internal error: Token not defined!";

// Guards creation and deletion of the instance, not its use: pointers obtained from GetInstance
// end with DestroyInstance. It is not recursive and is held while the manager is destroyed, so
// nothing that runs during the destruction of a list may call GetInstance.
std::mutex g_instanceLock;
CLMessageManager* g_instance = nullptr;

// "TOKEN<tab or ;>...<tab or ;>text": the token keeps blanks before the first separator, the text is
// what follows the last one, without trailing blanks.
void ParseTextLine(CString line, CString& token, CString& text) {
    line.TrimLeft();
    const std::wstring& chars = line.Str();
    // "TOK;note;Some text" gives the token "TOK" and the text "Some text"; what lies between is
    // dropped. The text itself can therefore hold neither a tab nor a semicolon. A line without a
    // separator gives two empty strings.
    const size_t first = chars.find_first_of(L"\t;");
    const size_t last = chars.find_last_of(L"\t;");
    token = first == std::wstring::npos ? CString() : line.Left(int(first));
    text = last == std::wstring::npos ? CString() : line.Mid(int(last) + 1);
    text.TrimRight();
}

} // namespace

CLMessageManager* CLMessageManager::GetInstance() {
    std::lock_guard lock(g_instanceLock);
    if (!g_instance)
        g_instance = new CLMessageManager();
    return g_instance;
}

void CLMessageManager::DestroyInstance() {
    std::lock_guard lock(g_instanceLock);
    // Deleting null does nothing, so a second call is harmless; a later GetInstance starts with a
    // new manager without lists.
    delete g_instance;
    g_instance = nullptr;
}

CLMessageManager::~CLMessageManager() {
    std::lock_guard lock(m_lock);
    m_lists.clear();
}

// The caller must hold m_lock. The map stores pointers, so a list keeps its address while others
// are added.
CLErrorList* CLMessageManager::FindOrCreate(const CString& name) {
    auto& list = m_lists[name];
    if (!list)
        list = std::make_unique<CLErrorList>();
    return list.get();
}

CLErrorList* CLMessageManager::GetList(const CString& name) {
    std::lock_guard lock(m_lock);
    return FindOrCreate(name);
}

bool CLMessageManager::HasList(const CString& name) {
    std::lock_guard lock(m_lock);
    // Uses count because the index operator would add an empty entry for the name.
    return m_lists.count(name) != 0;
}

// Fills the message completely before the list receives it. The unique_ptr gives up ownership only
// after AddMessage, so an exception while the message is being filled still frees it. Calls to the
// manager from the same thread may nest here, since the lock is recursive.
template <typename Message>
CLMessageBase* CLMessageManager::AddCoded(const CString& list, DWORD code, const CString& file,
                                          int32_t line) {
    std::lock_guard lock(m_lock);
    auto message = std::make_unique<Message>();
    message->SetCode(code);
    message->SetFile(file);
    message->SetLine(line);
    FindOrCreate(list)->AddMessage(message.get());
    return message.release();
}

// The four coded variants differ only in the message class, which decides the tag in the log and
// the default box style.
CLMessageBase* CLMessageManager::AddErrorGeneralToList(const CString& list, DWORD code, const CString& file,
                                                       int32_t line) {
    return AddCoded<CLErrorGeneral>(list, code, file, line);
}

CLMessageBase* CLMessageManager::AddErrorCriticalToList(const CString& list, DWORD code, const CString& file,
                                                        int32_t line) {
    return AddCoded<CLErrorCritical>(list, code, file, line);
}

CLMessageBase* CLMessageManager::AddWarningToList(const CString& list, DWORD code, const CString& file,
                                                  int32_t line) {
    return AddCoded<CLMessageWarning>(list, code, file, line);
}

CLMessageBase* CLMessageManager::AddNotifyToList(const CString& list, DWORD code, const CString& file,
                                                 int32_t line) {
    return AddCoded<CLMessageNotify>(list, code, file, line);
}

// Sets no code, so it stays kNoMessageCode and the given text is used as it is. That makes it
// independent of the text table, which LLASSERT relies on.
CLMessageBase* CLMessageManager::AddGenericErrorToList(const CString& list, const CString& text,
                                                       const CString& file, int32_t line) {
    std::lock_guard lock(m_lock);
    auto message = std::make_unique<CLGenericError>();
    message->SetFile(file);
    message->SetLine(line);
    message->SetText(text);
    FindOrCreate(list)->AddMessage(message.get());
    return message.release();
}

CLMessageBase* CLMessageManager::AddErrorGeneral(DWORD code, const CString& file, int32_t line) {
    return AddErrorGeneralToList(kGeneralList, code, file, line);
}

CLMessageBase* CLMessageManager::AddErrorCritical(DWORD code, const CString& file, int32_t line) {
    return AddErrorCriticalToList(kGeneralList, code, file, line);
}

CLMessageBase* CLMessageManager::AddWarning(DWORD code, const CString& file, int32_t line) {
    return AddWarningToList(kGeneralList, code, file, line);
}

CLMessageBase* CLMessageManager::AddNotify(DWORD code, const CString& file, int32_t line) {
    return AddNotifyToList(kGeneralList, code, file, line);
}

CLMessageBase* CLMessageManager::AddGenericError(const CString& text, const CString& file, int32_t line) {
    return AddGenericErrorToList(kGeneralList, text, file, line);
}

bool CLMessageManager::OpenLog(const CString& list, const CString& path, DWORD maxSize) {
    std::lock_guard lock(m_lock);
    // Opening a log for an unknown name creates the list, so a log can be set up before the first
    // message arrives.
    return FindOrCreate(list)->OpenLogFile(path, maxSize);
}

bool CLMessageManager::OpenGeneralLog(const CString& path, DWORD maxSize) {
    return OpenLog(kGeneralList, path, maxSize);
}

void CLMessageManager::CloseLog(const CString& list) {
    std::lock_guard lock(m_lock);
    FindOrCreate(list)->CloseLogFile();
}

void CLMessageManager::FlushLogs() {
    std::lock_guard lock(m_lock);
    // Runs under the manager's lock, so no list can be added to the map during the walk.
    for (auto& [name, list] : m_lists)
        list->WritePending();
}

void CLMessageManager::TrimLogs() {
    std::lock_guard lock(m_lock);
    for (auto& [name, list] : m_lists)
        list->TrimLog();
}

void CLMessageManager::LoadMessageTexts(const CString& path, std::span<const SMessageToken> table) {
    std::lock_guard lock(m_lock);
    platform::TextFile file;
    // Returns before anything is stored, so texts from an earlier load remain.
    if (!file.Open(path.ToUtf8(), platform::TextFile::Mode::Read))
        return;
    std::unordered_map<CString, CString> texts;
    for (std::wstring line; file.ReadLine(line);) {
        CString token, text;
        ParseTextLine(line, token, text);
        // When a token occurs twice, the later line wins.
        texts[token] = text;
    }
    // The table decides what is stored: tokens found only in the file are ignored, and codes
    // outside the table keep the text they had.
    for (const SMessageToken& pair : table) {
        const auto found = texts.find(CString(pair.token));
        CLMessageTable::Set(pair.code, found != texts.end() ? found->second : CString(kTokenNotDefined));
    }
}
