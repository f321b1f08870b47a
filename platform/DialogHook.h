#pragma once
// Every modal dialog other than a message box: dialogs and property sheets by their id, file and folder
// dialogs and pop-up menus. The GUI shell's handler answers them on the GUI thread (a call from another
// thread waits there); without a handler each answers its cancel result and is logged, never blocks.

#include "platform/UiHooks.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CDevice;

namespace platform {

// The values of a dialog's controls by their item ids: handed in, and handed back when the user
// confirms.
using DialogRecord = std::map<UINT, std::wstring>;

// Menu item flags, with the values the Windows interfaces give them.
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_SEPARATOR = 0x800;

struct MenuItem {
    UINT command = 0; // 0 for a separator or a sub-menu
    std::wstring text{};
    UINT flags = 0;
    std::vector<MenuItem> subMenu{};
};

// One pattern list of a file dialog's filter: "Images (*.png)" with {"*.png"}.
struct FileFilter {
    std::wstring description{};
    std::vector<std::wstring> patterns{};
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct DialogRequest {
    // Modeless: a dialog or sheet by its id that the handler makes and shows, and whose window the
    // answer names; Colour and Font: the system's choosers.
    enum class Kind { Dialog, PropertySheet, OpenFile, SaveFile, Folder, PopupMenu, Modeless, Colour, Font };
    Kind kind = Kind::Dialog;
    HWND owner{};
    UINT id = 0;                // dialog or sheet template id
    CDevice* subject = nullptr; // dialog, sheet, modeless: the device it works on, if any
    UINT startPage = 0;         // sheet
    // Dialog, sheet: shown without blocking the other windows while its run still waits for its end;
    // the caller keeps those windows from the input they must not take meanwhile.
    bool leavesOtherWindowsLive = false;
    DialogRecord record{};             // dialog, sheet
    std::wstring title{};              // file, folder
    std::vector<FileFilter> filters{}; // file
    std::wstring path{};               // file and folder: the proposed name or folder
    std::wstring defaultExtension{};   // file
    std::wstring folder{};             // file: the folder the dialog opens in, empty for its own choice
    int filterIndex = 1;               // file: the one-based filter shown first
    bool overwritePrompt = false;      // save file: ask before an existing file is chosen
    bool pathMustExist = false;        // file: only an existing folder may be chosen
    std::vector<MenuItem> menu{};      // pop-up menu
    POINT point{0, 0};                 // pop-up menu, in screen coordinates
    COLORREF colour = 0;               // colour, font: the preset colour
    LOGFONTW font{};                   // font: the preset font
};

struct DialogAnswer {
    int result = IDCANCEL;
    DialogRecord record{}; // dialog, sheet: the changed values
    std::wstring path{};   // file, folder: the chosen one
    UINT command = 0;      // pop-up menu: the chosen command, 0 for none
    int filterIndex = 0;   // file: the one-based filter chosen, 0 for the one shown first
    COLORREF colour = 0;   // colour, font: the chosen colour
    LOGFONTW font{};       // font: the chosen font
    HWND window{};         // modeless: the window made, null when none was
};

using DialogHandler = std::function<DialogAnswer(const DialogRequest&)>;
// Installs the handler and returns the previous one.
DialogHandler SetDialogHandler(DialogHandler handler);

// Shows the dialog or sheet and returns IDOK, IDCANCEL or what the dialog ends with; the record takes
// the answer's values only when the result is IDOK.
int DoModalDialog(UINT id, DialogRecord& record, HWND owner = {});
int DoPropertySheet(UINT id, DialogRecord& record, UINT startPage = 0, HWND owner = {});
// As DoPropertySheet, the other windows left taking input while the sheet is open.
int DoPropertySheetLeavingOtherWindowsLive(UINT id, DialogRecord& record, UINT startPage = 0,
                                           HWND owner = {});
// For dialogs whose values count however they end: the values the answer carries are taken whatever
// the result, the others stay.
int DoModalDialogKeepingValues(UINT id, DialogRecord& record, HWND owner = {});
// A dialog or sheet that works on a device; the subject reaches the dialog's maker.
int DoModalDialogFor(UINT id, CDevice* subject, DialogRecord& record, HWND owner = {});
// Makes and shows a modeless dialog or sheet by its id and returns its window, or null when none was
// made. The caller keeps the handle and closes the window through it.
HWND CreateModelessDialog(UINT id, CDevice* subject = nullptr, HWND owner = {});

// The system's colour chooser: true with the chosen colour, false with the colour left as it was.
bool ChooseColour(COLORREF& colour, HWND owner = {});
// The system's font chooser, with the font's colour: true with both chosen, false with both kept.
bool ChooseFont(LOGFONTW& font, COLORREF& colour, HWND owner = {});

struct FileDialogOptions {
    bool open = true; // open or save
    std::wstring title{};
    std::wstring filter{}; // "Text (*.txt)|*.txt|All files (*.*)|*.*||"
    std::wstring path{};   // the proposed file name
    std::wstring defaultExtension{};
    HWND owner{};
    std::wstring folder{}; // the folder the dialog opens in
    int filterIndex = 1;   // one-based
    bool overwritePrompt = false;
    bool pathMustExist = false;
};
// IDOK with the chosen path, or IDCANCEL with the path left as it was. The chosen one-based filter goes
// to filterIndex when given (the one shown first when the answer names none).
int DoFileDialog(const FileDialogOptions& options, std::wstring& path, int* filterIndex = nullptr);
int DoFolderDialog(const std::wstring& title, std::wstring& folder, HWND owner = {});
// The chosen command, or 0 when the menu was dismissed.
UINT TrackPopupMenu(const std::vector<MenuItem>& menu, POINT point, HWND owner = {});

// A filter in the Windows form (descriptions and pattern lists separated by "|", patterns by ";",
// ending in "||"); pairs without a pattern are dropped.
std::vector<FileFilter> ParseFileFilter(const std::wstring& filter);
// The filters as Qt names them: "Text (*.txt);;All files (*.*)", each description's own pattern list
// in parentheses replaced by the patterns that apply.
std::wstring ToQtNameFilters(const std::vector<FileFilter>& filters);

} // namespace platform
