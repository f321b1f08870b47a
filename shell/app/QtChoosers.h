#pragma once
// The choosers the dialog hook asks for, as Qt widgets the user answers: file and folder dialogs (Qt's
// own, not the desktop's, so that they behave alike everywhere) and pop-up menus.

#include "platform/DialogHook.h"

platform::DialogAnswer ShowQtFileDialog(const platform::DialogRequest& request);
platform::DialogAnswer ShowQtFolderDialog(const platform::DialogRequest& request);
platform::DialogAnswer ShowQtPopupMenu(const platform::DialogRequest& request);
