/*
 * Works on a copy, so the caller's text stays as it was.
 */
#include "commands/core/MacroText.h"

CString QuoteMacroText(const CString& text) {
    CString quoted = text;
    quoted.Remove(L'\r');
    quoted.Remove(L'\n');
    quoted.Replace(L"\"", L"\"\"");
    return quoted;
}
