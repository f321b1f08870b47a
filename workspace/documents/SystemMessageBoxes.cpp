/*
 * Looks up a text by its id in a small constant table and shows it in a message box. The two
 * public functions differ in buttons and icon and share ShowTableBox for the rest.
 */
#include "workspace/documents/SystemMessageBoxes.h"

#include "commands/core/MainWindow.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"

#include <QWidget>

namespace {

struct SStringEntry {
    UINT id;
    const wchar_t* text;
};
// A new text needs an id constant in the header and a row here; the first row with a matching id
// is used.
constexpr SStringEntry kStrings[] = {
    {kStringDestroyHardwareTree, L"Warning: The hardware tree will be completely destroyed!"},
    {kStringHardwareTreeSaved, L"The hardware tree is now saved!"},
    {kStringDestroyDeviceSubTree,
     L"Warning: All devices of the selected sub tree will be completely destroyed!"},
};

int ShowTableBox(UINT textId, QWidget* owner, UINT style) {
    platform::MessageBoxRequest request;
    request.text = LoadTableString(textId).Str();
    request.caption = platform::ApplicationName();
    request.style = style;
    // The given widget goes before the main window as owner.
    request.owner = platform::HandleOf(owner ? owner : GetMainWnd());
    return platform::ShowMessageBoxRequest(request);
}

} // namespace

CString LoadTableString(UINT id) {
    for (const SStringEntry& entry : kStrings)
        if (entry.id == id)
            return CString(entry.text);
    // An unknown id is no error: the box would appear with an empty text.
    return CString();
}

int ShowWarningOkCancel(UINT textId, QWidget* owner) {
    return ShowTableBox(textId, owner, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

int ShowInformation(UINT textId, QWidget* owner) {
    return ShowTableBox(textId, owner, MB_OK | MB_ICONINFORMATION);
}
