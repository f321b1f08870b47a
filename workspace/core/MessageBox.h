#pragma once
// The application's own message box: the one way a question, warning, information or error reaches the
// operator. The style word chooses buttons, icon and highlighting; the box is shown through the
// platform's message-box hook.

#include "platform/wintypes.h"

#include <string>

// The answers: the first button ("OK", "Yes"), the second (or Cancel, Esc, any other end) and "No" of
// the three-button box.
constexpr int kMessageBoxFirstButton = 20;
constexpr int kMessageBoxSecondButton = 21;
constexpr int kMessageBoxThirdButton = 22;

// The caption may be null or empty: the box then takes the default caption of its icon.
int ShowMessageBox(const std::wstring& text, const wchar_t* caption, UINT style);
