#include "workspace/core/MessageBox.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"

namespace {

using Style = SMessageBoxStyle;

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
    {Style::kIconWarning, MB_ICONWARNING, L"Quorvel - Warning"},
    {Style::kIconInformation, MB_ICONINFORMATION, L"Quorvel - Information"},
    {Style::kIconQuestion, MB_ICONQUESTION, L"Quorvel - Question"},
    {Style::kIconError, MB_ICONERROR, L"Quorvel - Error"},
};

const IconKind& IconOf(UINT icon) {
    for (const IconKind& kind : kIcons)
        if (kind.bit == icon)
            return kind;
    return kIcons[0];
}

UINT PlatformButtons(UINT buttons) {
    switch (buttons) {
    case Style::kButtonsOkCancel:
        return MB_OKCANCEL;
    case Style::kButtonsYesNo:
        return MB_YESNO;
    case Style::kButtonsYesNoCancel:
        return MB_YESNOCANCEL;
    default:
        return MB_OK;
    }
}

// A handler that shows the program's own box answers with its button ids; one that knows only the
// system's boxes answers with their results.
int ResultOf(int answer, UINT buttons) {
    if (answer >= kMessageBoxFirstButton && answer <= kMessageBoxThirdButton)
        return answer;
    if (answer == IDOK || answer == IDYES)
        return kMessageBoxFirstButton;
    if (answer == IDNO && buttons == Style::kButtonsYesNoCancel)
        return kMessageBoxThirdButton;
    return kMessageBoxSecondButton;
}

void Log(const std::wstring& text, const Style& style) {
    if (!style.log)
        return;
    CLMessageManager* messages = CLMessageManager::GetInstance();
    CLMessageBase* entry = nullptr;
    if (style.icon == Style::kIconWarning)
        entry = messages->AddWarning(E_UI_QUORVELMESSAGEBOX, __FILE__, __LINE__);
    else if (style.icon == Style::kIconError)
        entry = messages->AddErrorGeneral(E_UI_QUORVELMESSAGEBOX, __FILE__, __LINE__);
    if (entry)
        entry->AppendText(text);
}

} // namespace

SMessageBoxStyle::SMessageBoxStyle(UINT style)
    : buttons(LastSetBit(style, kButtonsOk, kButtonsYesNoCancel)),
      icon(LastSetBit(style, kIconWarning, kIconError)), highlight((style & kHighlight) != 0),
      log((style & kNoLog) == 0) {}

std::wstring DefaultMessageBoxCaption(UINT icon) {
    return IconOf(icon).caption;
}

int ShowMessageBox(const std::wstring& text, const wchar_t* caption, UINT style) {
    const Style parsed(style);
    Log(text, parsed);
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption && *caption ? std::wstring(caption) : DefaultMessageBoxCaption(parsed.icon);
    request.style = PlatformButtons(parsed.buttons) | IconOf(parsed.icon).platformIcon;
    request.ownStyle = style;
    return ResultOf(platform::ShowMessageBoxRequest(request), parsed.buttons);
}
