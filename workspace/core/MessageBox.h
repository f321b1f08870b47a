#pragma once
// The application's own message box: the one way a question, warning, information or error reaches the
// operator. The style word chooses buttons, icon, highlighting and logging; warnings and errors are
// written to the general error list as they are shown. The box goes through the platform's message-box
// hook, whose request carries the style word, so that the shell shows the program's own dialog.

#include "platform/wintypes.h"

#include <string>

// The answers: the first button ("OK", "Yes"), the second (or Cancel, Esc, any other end) and "No" of
// the three-button box.
constexpr int kMessageBoxFirstButton = 20;
constexpr int kMessageBoxSecondButton = 21;
constexpr int kMessageBoxThirdButton = 22;

// The style word read bit by bit; within the button group and the icon group the highest bit set wins.
struct SMessageBoxStyle {
    static constexpr UINT kButtonsOk = 0x1, kButtonsOkCancel = 0x2, kButtonsYesNo = 0x4,
                          kButtonsYesNoCancel = 0x8;
    static constexpr UINT kIconWarning = 0x20, kIconInformation = 0x40, kIconQuestion = 0x80,
                          kIconError = 0x100;
    static constexpr UINT kNoLog = 0x200;
    static constexpr UINT kHighlight = 0x800;
    // A failure's and a warning's box as the program shows them: OK alone, the kind's icon, highlighted.
    // The platform's MB_ICON values are no icons in this word: MB_ICONERROR (0x10) has no bit here.
    static constexpr UINT kErrorBox = kButtonsOk | kIconError | kHighlight;
    static constexpr UINT kWarningBox = kButtonsOk | kIconWarning | kHighlight;

    explicit SMessageBoxStyle(UINT style);

    UINT buttons;
    UINT icon;
    bool highlight;
    bool log;
};

// The caption may be null or empty: the box then takes the default caption of its icon.
int ShowMessageBox(const std::wstring& text, const wchar_t* caption, UINT style);
// "Quorvel - Warning" and the others.
std::wstring DefaultMessageBoxCaption(UINT icon);

// A box asked for in the platform's MB_ style word shows as the program's own: the style word of its
// buttons and icon (information for none), highlighted, and the platform's answer (IDOK, IDCANCEL, IDYES,
// IDNO) to the button id that box answers with.
UINT OwnMessageBoxStyle(UINT platformStyle);
int PlatformMessageBoxAnswer(int answer, UINT platformStyle);
