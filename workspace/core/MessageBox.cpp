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

// The entry of the table whose field holds the value, or the one given for none.
template <typename Kind, size_t N>
const Kind& EntryWith(const Kind (&table)[N], UINT Kind::*field, UINT value, const Kind& none) {
    for (const Kind& kind : table)
        if (kind.*field == value)
            return kind;
    return none;
}

const IconKind& IconOf(UINT icon) {
    return EntryWith(kIcons, &IconKind::bit, icon, kIcons[0]);
}

// The platform's answers to the first, second and third button of each set, the second also being
// the answer of Esc and of the window's close.
struct ButtonKind {
    UINT bit;
    UINT platformButtons;
    int answers[3];
};

constexpr ButtonKind kButtonSets[] = {
    {Style::kButtonsOk, MB_OK, {IDOK, IDOK, IDOK}},
    {Style::kButtonsOkCancel, MB_OKCANCEL, {IDOK, IDCANCEL, IDCANCEL}},
    {Style::kButtonsYesNo, MB_YESNO, {IDYES, IDNO, IDNO}},
    {Style::kButtonsYesNoCancel, MB_YESNOCANCEL, {IDYES, IDCANCEL, IDNO}},
};

const ButtonKind& ButtonsOf(UINT buttons) {
    return EntryWith(kButtonSets, &ButtonKind::bit, buttons, kButtonSets[0]);
}

// The set of the platform's style word; one the program's box has not (Abort, Retry) shows OK alone.
const ButtonKind& PlatformButtonsOf(UINT platformStyle) {
    return EntryWith(kButtonSets, &ButtonKind::platformButtons, platformStyle & MB_TYPEMASK, kButtonSets[0]);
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
    request.style = ButtonsOf(parsed.buttons).platformButtons | IconOf(parsed.icon).platformIcon;
    request.ownStyle = style;
    return ResultOf(platform::ShowMessageBoxRequest(request), parsed.buttons);
}

UINT OwnMessageBoxStyle(UINT platformStyle) {
    // A box without an icon only tells something: it takes the information's.
    const IconKind& icon = EntryWith(kIcons, &IconKind::platformIcon, platformStyle & MB_ICONMASK,
                                     IconOf(Style::kIconInformation));
    // The platform's word has no highlight of its own: its boxes, errors among them, show their kind's
    // coloured area, which the light background of an unhighlighted box would leave unseen on the box's own.
    return PlatformButtonsOf(platformStyle).bit | icon.bit | Style::kHighlight;
}

int PlatformMessageBoxAnswer(int answer, UINT platformStyle) {
    const bool button = answer >= kMessageBoxFirstButton && answer <= kMessageBoxThirdButton;
    return PlatformButtonsOf(platformStyle).answers[button ? answer - kMessageBoxFirstButton : 1];
}
