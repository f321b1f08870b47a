#include "panels/scan/TimingPanel.h"

#include "controls/Button.h"
#include "controls/bars/EditCtrls.h"
#include "foundation/gui/ControlId.h"

#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <cwchar>
#include <limits>

namespace {

// The left edges of the four fields of a duration row; each is 40 wide, its unit text 30 beside it.
constexpr LONG kDurationLefts[] = {210, 280, 350, 420};
const wchar_t* const kUnitKeys[] = {L"__StaticText_Hour", L"__StaticText_Min", L"__StaticText_Sec",
                                    L"__StaticText_MSec"};

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

} // namespace

CLAdvancedEditCtrl* CTimingPanel::MakeEdit(UINT id, const RECT& rect, const CString& helpName) {
    auto* edit = new CLAdvancedEditCtrl(this);
    SetDlgCtrlID(*edit, id);
    edit->setGeometry(ToQRect(rect));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WatchChild(*edit);
    AddHelpWindow(helpName, edit);
    return edit;
}

CTimingPanel::CDurationFields CTimingPanel::MakeDurationRow(const UINT (&ids)[4], LONG top,
                                                            const CString& helpName) {
    CDurationFields fields{};
    for (size_t i = 0; i < fields.size(); ++i) {
        const LONG left = kDurationLefts[i];
        fields[i] = MakeEdit(ids[i], {left, top, left + 40, top + 25}, helpName);
        auto* unit = new QLabel(Text(GetHelpText(kUnitKeys[i])), this);
        unit->setGeometry(ToQRect(RECT{left + 40, top + 5, left + 70, top + 25}));
        unit->setAlignment(Qt::AlignCenter);
        unit->setFont(Fonts().GetFontArial12()->GetQFont());
    }
    return fields;
}

QLabel* CTimingPanel::MakeCaption(const CString& text, const RECT& rect) {
    auto* caption = new QLabel(Text(text), this);
    caption->setGeometry(ToQRect(rect));
    caption->setFont(Fonts().GetFontTahoma16Bold()->GetQFont());
    return caption;
}

QRadioButton* CTimingPanel::MakeRadio(UINT id, LONG top, const CString& helpName) {
    auto* radio = new QRadioButton(this);
    SetDlgCtrlID(*radio, id);
    radio->setGeometry(ToQRect(RECT{35, top, 50, top + 20}));
    radio->setAutoExclusive(false);
    AddHelpWindow(helpName, radio);
    return radio;
}

CLButton* CTimingPanel::MakeButton(UINT id, const RECT& rect, const wchar_t* textKey,
                                   const CString& helpName) {
    auto* button = new CLButton();
    button->CreateInRect(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 1, rect, CLButton::TypePush, 0, this, id);
    const CString text = GetHelpText(textKey);
    button->SetText(text.Str());
    button->SetSubText(text.Str());
    button->SetFont(&Fonts().GetFontTahoma14Bold()->GetLogFont(), 1);
    // A push button without a picture reads its label in the middle (format 5), not at the corner where a
    // tool button's label stands beside its picture.
    button->SetTextFormat(5);
    button->show();
    AddHelpWindow(helpName, button);
    return button;
}

void CTimingPanel::ShowDuration(const CDurationFields& fields, const SYSTEMTIME& duration) {
    const int values[] = {int(duration.wDay) * 24 + duration.wHour, duration.wMinute, duration.wSecond,
                          duration.wMilliseconds};
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(QString::number(values[i]));
}

SYSTEMTIME CTimingPanel::ReadDuration(const CDurationFields& fields) {
    // Each field holds at most what its part of the duration record can.
    constexpr LONG kMost = std::numeric_limits<WORD>::max();
    SYSTEMTIME duration{};
    duration.wHour = WORD(ReadField(*fields[0], kMost));
    duration.wMinute = WORD(ReadField(*fields[1], kMost));
    duration.wSecond = WORD(ReadField(*fields[2], kMost));
    duration.wMilliseconds = WORD(ReadField(*fields[3], kMost));
    return duration;
}

LONG CTimingPanel::ReadField(CLAdvancedEditCtrl& field, LONG maximum) {
    const std::wstring text = field.text().toStdWString();
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    const LONG read = end == text.c_str() || value < 0 ? 0 : LONG(std::min<long long>(value, maximum));
    if (read == 0)
        field.setText(QStringLiteral("0"));
    return read;
}
