/*
 * Turns each dialog, file box, pop-up menu or chooser the program asks for into a request and
 * hands it to one installed handler. Each of these calls fills in a request and goes through Ask,
 * which copies the handler under the lock and runs it on the GUI thread. The caller's variables
 * are mostly updated on OK alone, and a request that gets no answer is logged and counts as
 * cancelled. The remaining functions translate file filters from the Windows form to Qt's.
 */
#include "platform/DialogHook.h"

#include "platform/Utf.h"

#include <cstdio>
#include <exception>
#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
DialogHandler g_handler;

const char* KindName(DialogRequest::Kind kind) {
    switch (kind) {
    case DialogRequest::Kind::Dialog:
        return "dialog";
    case DialogRequest::Kind::PropertySheet:
        return "property sheet";
    case DialogRequest::Kind::OpenFile:
        return "open-file dialog";
    case DialogRequest::Kind::SaveFile:
        return "save-file dialog";
    case DialogRequest::Kind::Folder:
        return "folder dialog";
    case DialogRequest::Kind::PopupMenu:
        return "pop-up menu";
    case DialogRequest::Kind::Modeless:
        return "modeless dialog";
    case DialogRequest::Kind::Colour:
        return "colour dialog";
    case DialogRequest::Kind::Font:
        return "font dialog";
    }
    // Reached only by a value outside the enumeration; leaving out a default label lets compilers
    // warn when a new kind has no case.
    return "dialog";
}

void LogUnanswered(const DialogRequest& request, const char* why) {
    std::fprintf(stderr, "[%s] %s %u not shown: %s\n", WideToUtf8(ApplicationName()).c_str(),
                 KindName(request.kind), request.id, why);
}

// The handler's answer, given on the GUI thread; the cancel answer when there is no handler, the GUI
// thread cannot run it or the handler fails.
DialogAnswer Ask(const DialogRequest& request) {
    // Copied so that the lock is not held during the call: a handler may open another dialog or
    // replace the handler, and either would lock the same non-recursive mutex again.
    DialogHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_handler;
    }
    if (!handler) {
        LogUnanswered(request, "no dialog handler");
        return {};
    }
    DialogAnswer answer;
    try {
        // The lambda writes to a local by reference, so this depends on RunOnGuiThread finishing
        // the work before it returns.
        if (!RunOnGuiThread([&] { answer = handler(request); })) {
            LogUnanswered(request, "the GUI thread's queue is closed");
            return {};
        }
    } catch (const std::exception& error) {
        LogUnanswered(request, error.what());
        return {};
    } catch (...) {
        LogUnanswered(request, "the handler failed");
        return {};
    }
    return answer;
}

// The request carries a copy of the record as the dialog's starting values. On OK the answer's
// record replaces the caller's whole; otherwise the caller's stays as it was.
int AskForRecord(DialogRequest request, DialogRecord& record) {
    request.record = record;
    DialogAnswer answer = Ask(request);
    if (answer.result == IDOK)
        record = std::move(answer.record);
    return answer.result;
}

int AskForPath(const DialogRequest& request, std::wstring& path, int* filterIndex = nullptr) {
    DialogAnswer answer = Ask(request);
    if (answer.result == IDOK)
        path = std::move(answer.path);
    // Set even when the dialog was cancelled. An answer without a positive index falls back to the
    // one asked for.
    if (filterIndex)
        *filterIndex = answer.filterIndex > 0 ? answer.filterIndex : request.filterIndex;
    return answer.result;
}

// Gives one part more than there are separators, empty ones included: "a||b" split at '|' gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::wstring::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

// Returns the previous handler, so a caller can put it back afterwards.
DialogHandler SetDialogHandler(DialogHandler handler) {
    std::lock_guard lock(g_lock);
    std::swap(handler, g_handler);
    return handler;
}

int DoModalDialog(UINT id, DialogRecord& record, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Dialog;
    request.owner = owner;
    request.id = id;
    return AskForRecord(std::move(request), record);
}

int DoModalDialogKeepingValues(UINT id, DialogRecord& record, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Dialog;
    request.owner = owner;
    request.id = id;
    request.record = record;
    DialogAnswer answer = Ask(request);
    // Merges item by item whatever the result, cancel included, where AskForRecord replaces the
    // whole record on OK. With items 1 and 2 held and only 2 answered, 1 keeps its value.
    for (auto& [item, value] : answer.record)
        record[item] = std::move(value);
    return answer.result;
}

int DoModalDialogFor(UINT id, CDevice* subject, DialogRecord& record, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Dialog;
    request.owner = owner;
    request.id = id;
    request.subject = subject;
    return AskForRecord(std::move(request), record);
}

HWND CreateModelessDialog(UINT id, CDevice* subject, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Modeless;
    request.owner = owner;
    request.id = id;
    request.subject = subject;
    const DialogAnswer answer = Ask(request);
    // Any result but OK gives a null window, even if the answer holds one.
    return answer.result == IDOK ? answer.window : HWND{};
}

bool ChooseColour(COLORREF& colour, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Colour;
    request.owner = owner;
    request.colour = colour;
    const DialogAnswer answer = Ask(request);
    if (answer.result != IDOK)
        return false;
    colour = answer.colour;
    return true;
}

bool ChooseFont(LOGFONTW& font, COLORREF& colour, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Font;
    request.owner = owner;
    request.font = font;
    request.colour = colour;
    const DialogAnswer answer = Ask(request);
    if (answer.result != IDOK)
        return false;
    font = answer.font;
    colour = answer.colour;
    return true;
}

namespace {

DialogRequest PropertySheetRequest(UINT id, UINT startPage, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::PropertySheet;
    request.owner = owner;
    request.id = id;
    request.startPage = startPage;
    return request;
}

} // namespace

int DoPropertySheet(UINT id, DialogRecord& record, UINT startPage, HWND owner) {
    return AskForRecord(PropertySheetRequest(id, startPage, owner), record);
}

int DoPropertySheetLeavingOtherWindowsLive(UINT id, DialogRecord& record, UINT startPage, HWND owner) {
    DialogRequest request = PropertySheetRequest(id, startPage, owner);
    // The flag is the only difference from DoPropertySheet; acting on it is up to the handler.
    request.leavesOtherWindowsLive = true;
    return AskForRecord(std::move(request), record);
}

int DoFileDialog(const FileDialogOptions& options, std::wstring& path, int* filterIndex) {
    DialogRequest request;
    request.kind = options.open ? DialogRequest::Kind::OpenFile : DialogRequest::Kind::SaveFile;
    request.owner = options.owner;
    request.title = options.title;
    request.filters = ParseFileFilter(options.filter);
    request.path = options.path;
    request.defaultExtension = options.defaultExtension;
    request.folder = options.folder;
    request.filterIndex = options.filterIndex;
    request.overwritePrompt = options.overwritePrompt;
    request.pathMustExist = options.pathMustExist;
    return AskForPath(request, path, filterIndex);
}

int DoFolderDialog(const std::wstring& title, std::wstring& folder, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::Folder;
    request.owner = owner;
    request.title = title;
    // The folder passed in is both the starting path and, on OK, the place of the result.
    request.path = folder;
    return AskForPath(request, folder);
}

UINT TrackPopupMenu(const std::vector<MenuItem>& menu, POINT point, HWND owner) {
    DialogRequest request;
    request.kind = DialogRequest::Kind::PopupMenu;
    request.owner = owner;
    request.menu = menu;
    request.point = point;
    // The result code is not consulted here; the command alone tells what was picked.
    return Ask(request).command;
}

std::vector<FileFilter> ParseFileFilter(const std::wstring& filter) {
    std::vector<std::wstring> parts = Split(filter, L'|');
    std::vector<FileFilter> filters;
    // Descriptions and pattern lists alternate. "Images|*.tif;*.tiff||" splits into four parts:
    // the first pair gives one filter with two patterns, and the closing empty pair is dropped for
    // having none. A last part without a partner is ignored.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry{parts[i], {}};
        for (std::wstring& pattern : Split(parts[i + 1], L';'))
            if (!pattern.empty())
                entry.patterns.push_back(std::move(pattern));
        if (!entry.patterns.empty())
            filters.push_back(std::move(entry));
    }
    return filters;
}

// "Images (*.tif)" with the patterns *.tif and *.tiff becomes "Images (*.tif *.tiff)"; without a
// description only the bracketed list is written. Entries are joined by two semicolons, Qt's
// separator.
std::wstring ToQtNameFilters(const std::vector<FileFilter>& filters) {
    std::wstring names;
    for (const FileFilter& filter : filters) {
        std::wstring description = filter.description;
        // Qt takes the patterns from the last parentheses: the description's own list gives way.
        if (!description.empty() && description.back() == L')') {
            const size_t open = description.rfind(L'(');
            if (open != std::wstring::npos)
                description.erase(open);
        }
        // Removes the space left before the dropped list, since one is added again below.
        while (!description.empty() && description.back() == L' ')
            description.pop_back();
        std::wstring patterns;
        for (const std::wstring& pattern : filter.patterns)
            patterns += (patterns.empty() ? L"" : L" ") + pattern;
        if (!names.empty())
            names += L";;";
        names += (description.empty() ? L"" : description + L" ") + L"(" + patterns + L")";
    }
    return names;
}

} // namespace platform
