#pragma once
// The choosers the dialog hook asks for, as Qt widgets the user answers: file and folder dialogs (Qt's
// own, not the desktop's, so that they behave alike everywhere) and pop-up menus.

#include "platform/DialogHook.h"

class QWidget;

// The window a dialog or message box opens over: its owner, else the main window while it is shown, so
// that one asked for without an owner does not open in the middle of the screen, away from the window it
// came from. Before the main window shows (the start's questions), none: the box stands in the middle of
// the screen, on the start-up picture.
QWidget* DialogParent(HWND owner);

platform::DialogAnswer ShowQtFileDialog(const platform::DialogRequest& request);
platform::DialogAnswer ShowQtFolderDialog(const platform::DialogRequest& request);
platform::DialogAnswer ShowQtPopupMenu(const platform::DialogRequest& request);
