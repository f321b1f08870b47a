#pragma once
// Text that goes into a macro line as a string argument, or into a command's description: its quotes
// doubled and its line ends dropped, so that no name can end the string or start a statement.

#include "platform/classlib/CString.h"

CString QuoteMacroText(const CString& text);
