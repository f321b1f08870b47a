#pragma once
// System-style message boxes with a text of the program's string table: the application's name as
// caption, owned by the given window or else the main window (none without either).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class QWidget;

// The texts of the boxes.
constexpr UINT kStringDestroyHardwareTree = 30000;
constexpr UINT kStringHardwareTreeSaved = 30001;
constexpr UINT kStringDestroyDeviceSubTree = 30002;

// The string table's text of the id; empty for an id it does not hold.
CString LoadTableString(UINT id);

// OK and Cancel with the exclamation icon: IDOK or IDCANCEL.
int ShowWarningOkCancel(UINT textId, QWidget* owner = nullptr);
// OK with the information icon: IDOK.
int ShowInformation(UINT textId, QWidget* owner = nullptr);
