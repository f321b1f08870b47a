#pragma once
// How a dialog window runs: its DoModal asks the platform's dialog hook with the template id and the
// dialog's own handle, so that the shell's handler runs this very window; a handler that answers with a
// record in its place (a test's recorder, a scripted run) has the texts put into the items by id and
// the dialog's own OK pressed, whose checks decide how it ends. The items' values by id are read and
// written here as well, for the handlers that fill a dialog made from a request.

#include "platform/DialogHook.h"

#include <optional>
#include <string>

class QDialog;
class QWidget;

// The value of a dialog item as text: an edit's or static's text, "1"/"0" for a check box or radio
// button, a slider's or spin box's number, a combo box's or list's current entry (an editable combo
// box's text, which need not be an entry). Push buttons hold none. Empty when the dialog has no item with the
// id or the item holds no value.
std::optional<std::wstring> GetDialogItemValue(const QWidget& dialog, UINT id);
// False when there is no such item or it takes no value.
bool SetDialogItemValue(QWidget& dialog, UINT id, const std::wstring& value);
// Every item with an id and a value.
platform::DialogRecord ReadDialogItems(const QWidget& dialog);
// The values whose items exist and take one; the others are left out.
void WriteDialogItems(QWidget& dialog, const platform::DialogRecord& record);

// Runs the dialog through the hook and answers its end code. The request carries the values the
// dialog shows, as far as the caller gives them, and the device it works on.
int RunDialog(QDialog& dialog, UINT templateId, platform::DialogRecord shown = {},
              CDevice* subject = nullptr);
// The dialog a request asks to run: its owner, while that dialog's own run waits for the answer; null
// for any other request.
QDialog* DialogToRun(const platform::DialogRequest& request);
// Runs the dialog as the request asks and answers its end code: modal, or shown beside the other windows
// with its caller waiting for the end all the same.
int ExecDialog(QDialog& dialog, const platform::DialogRequest& request);
// Whether the window is a dialog shown beside the other windows whose caller waits for its end in a loop
// of its own, as a modal dialog's does: an ending from outside must close it as it closes a modal one.
bool RunsBesideLiveWindows(const QWidget& window);
// Initialises the dialog without showing it on the screen, puts the record into its items and presses
// its OK; answers the end code, IDCANCEL when the dialog's checks kept it open (it is then closed).
int ConfirmDialogWithRecord(QDialog& dialog, const platform::DialogRecord& record);
