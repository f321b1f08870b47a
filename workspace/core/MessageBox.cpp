#include "workspace/core/MessageBox.h"

#include "platform/UiHooks.h"

namespace {

// The groups of the style word; within a group the highest bit that is set wins.
constexpr UINT kButtonsOk = 0x1;
constexpr UINT kButtonsOkCancel = 0x2;
constexpr UINT kButtonsYesNo = 0x4;
constexpr UINT kButtonsYesNoCancel = 0x8;
constexpr UINT kIconWarning = 0x20;
constexpr UINT kIconInformation = 0x40;
constexpr UINT kIconQuestion = 0x80;
constexpr UINT kIconError = 0x100;

UINT LastSetBit(UINT style, UINT lowest, UINT highest) {
    UINT chosen = lowest;
    for (UINT bit = lowest; bit <= highest; bit <<= 1)
        if (style & bit)
            chosen = bit;
    return chosen;
}

struct IconKind {
    UINT bit;
    UINT platformIcon;
    const wchar_t* caption;
};

constexpr IconKind kIcons[] = {
    {kIconWarning, MB_ICONWARNING, L"Quorvel - Warning"},
    {kIconInformation, MB_ICONINFORMATION, L"Quorvel - Information"},
    {kIconQuestion, MB_ICONQUESTION, L"Quorvel - Question"},
    {kIconError, MB_ICONERROR, L"Quorvel - Error"},
};

UINT PlatformButtons(UINT buttons) {
    switch (buttons) {
    case kButtonsOkCancel:
        return MB_OKCANCEL;
    case kButtonsYesNo:
        return MB_YESNO;
    case kButtonsYesNoCancel:
        return MB_YESNOCANCEL;
    default:
        return MB_OK;
    }
}

int ResultOf(int answer, UINT buttons) {
    if (answer == IDOK || answer == IDYES)
        return kMessageBoxFirstButton;
    if (answer == IDNO && buttons == kButtonsYesNoCancel)
        return kMessageBoxThirdButton;
    return kMessageBoxSecondButton;
}

} // namespace

int ShowMessageBox(const std::wstring& text, const wchar_t* caption, UINT style) {
    const UINT buttons = LastSetBit(style, kButtonsOk, kButtonsYesNoCancel);
    const UINT iconBit = LastSetBit(style, kIconWarning, kIconError);
    const IconKind* icon = &kIcons[0];
    for (const IconKind& kind : kIcons)
        if (kind.bit == iconBit)
            icon = &kind;
    const std::wstring title = caption && *caption ? std::wstring(caption) : std::wstring(icon->caption);
    return ResultOf(platform::ShowMessageBox(text, title, PlatformButtons(buttons) | icon->platformIcon),
                    buttons);
}
