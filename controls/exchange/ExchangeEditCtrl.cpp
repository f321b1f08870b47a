/*
 * Turns typing in a line edit into committed values. Gaining the focus registers the control with
 * the timer list, each tick compares the text with the last one seen, and a pause in typing or the
 * loss of the focus calls Commit and hands out the change record. The numeric edit overrides
 * Commit and Reformat: GetValueEx reads the text as a value, Commit clips it and writes it back
 * through SetValueEx, and then the listeners are updated.
 */
#include "controls/exchange/ExchangeEditCtrl.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"

#include <QLineEdit>

namespace {

// Tick fires on the tick after the limit, so ten quiet ticks of 100 ms make one second.
constexpr UINT kEditTickLimit = 9;

} // namespace

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeEditCtrl::SEditInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeEditCtrl>(*this);
}

CLExchangeEditCtrl::CLExchangeEditCtrl(const SEditInfo& info)
    : CLExchangeDialogCtrl(info.id), m_changeRecord(OwnRecord()) {
    TimerInfo().SetTickLimit(kEditTickLimit);
}

void CLExchangeEditCtrl::OnCommand(SExchangeResult& result, UINT code) {
    if (code == EN_SETFOCUS) {
        // Reformat comes before the text is saved: it may swap a special text for its number, and
        // that must not count as typing.
        Reformat();
        m_dirty = false;
        TimerInfo().Register();
        m_savedText = GetText().value_or(std::wstring());
    } else if (code == EN_KILLFOCUS) {
        TimerInfo().Unregister();
        // The dirty flag covers typing that a tick has seen but not yet committed; the comparison
        // covers typing since the last tick.
        if (m_dirty || IsTextChanged()) {
            Commit();
            result = m_changeRecord;
        }
        Reformat();
    }
}

bool CLExchangeEditCtrl::OnTimer(SExchangeResult& result) {
    bool committed = false;
    if (IsTextChanged()) {
        m_dirty = true;
        TimerInfo().Restart();
        m_savedText = GetText().value_or(std::wstring());
    } else if (m_dirty && TimerInfo().Tick()) {
        Commit();
        m_dirty = false;
        result = m_changeRecord;
        committed = true;
    }
    if (!ItemHasFocus())
        TimerInfo().Unregister();
    return committed;
}

std::optional<std::wstring> CLExchangeEditCtrl::GetText() const {
    if (auto* edit = ItemAs<QLineEdit>())
        return edit->text().toStdWString();
    return std::nullopt;
}

int CLExchangeEditCtrl::SetText(const std::wstring& text) {
    auto* edit = ItemAs<QLineEdit>();
    if (!edit)
        return 0;
    edit->setText(QString::fromStdWString(text));
    return 1;
}

bool CLExchangeEditCtrl::ReplaceText(const std::wstring& text, bool& replaced) {
    replaced = false;
    auto* edit = ItemAs<QLineEdit>();
    if (!edit)
        return false;
    const QString newText = QString::fromStdWString(text);
    // setText moves the cursor and drops the selection, so equal text is left alone; the flag
    // tells the caller whether a commit may be due.
    if (edit->text() != newText) {
        edit->setText(newText);
        edit->update();
        replaced = true;
    }
    return true;
}

bool CLExchangeEditCtrl::IsTextChanged() {
    const std::optional<std::wstring> text = GetText();
    return text && *text != m_savedText;
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeNumEditCtrl::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeNumEditCtrl>(*this);
}

CLExchangeNumEditCtrl::CLExchangeNumEditCtrl(const SInitInfo& info) : CLExchangeEditCtrl(info), m_info(info) {
    UpdateMapping();
}

void CLExchangeNumEditCtrl::UpdateMapping() {
    const bool differs = m_info.shownMin != m_info.valueMin || m_info.shownMax != m_info.valueMax;
    // A span of zero on either side rules the mapping out, as it could not be inverted.
    m_mapping = differs && m_info.shownMax - m_info.shownMin != 0 && m_info.valueMax - m_info.valueMin != 0;
}

bool CLExchangeNumEditCtrl::GetValueEx(double& value, bool shown) const {
    const std::optional<std::wstring> text = GetText();
    if (!text)
        return false;
    // Special texts are tested before parsing, since they need not be numbers. If both are the
    // same, the text reads as the minimum.
    if (!m_minimumText.empty() && *text == m_minimumText) {
        value = shown ? m_info.shownMin : m_info.valueMin;
        return true;
    }
    if (!m_maximumText.empty() && *text == m_maximumText) {
        value = shown ? m_info.shownMax : m_info.valueMax;
        return true;
    }
    double number = 0;
    if (!StringToDouble(*text, number))
        return false;
    // With 0 to 100 shown for values 0 to 1, a typed 50 gives 0.5; with shown set the result stays
    // 50.
    if (!shown && m_mapping)
        return MapLinear(m_info.shownMin, m_info.shownMax, number, m_info.valueMin, m_info.valueMax, value);
    value = number;
    return true;
}

std::optional<std::wstring> CLExchangeNumEditCtrl::NumberText(double value, bool shown) const {
    double number = value;
    if (!shown && m_mapping &&
        !MapLinear(m_info.valueMin, m_info.valueMax, value, m_info.shownMin, m_info.shownMax, number))
        return std::nullopt;
    return FormatDouble(number, m_info.decimals, m_info.exponential);
}

bool CLExchangeNumEditCtrl::SetValueEx(double value, bool shown) {
    const std::optional<std::wstring> current = GetText();
    if (!current)
        return false;
    const bool focused = ItemHasFocus();
    if (focused) {
        // The user may be typing: a text that already reads as the value stays as typed.
        const bool special =
            *current == m_maximumText || (*current == m_minimumText && m_maximumText.empty());
        double shownNow = 0;
        if (!special && GetValueEx(shownNow, shown) && shownNow == value)
            return true;
    }
    const bool atMinimum = value == (shown ? m_info.shownMin : m_info.valueMin);
    const bool atMaximum = value == (shown ? m_info.shownMax : m_info.valueMax);
    std::optional<std::wstring> text = NumberText(value, shown);
    if (!text)
        return false;
    bool special = false;
    // While the edit has the focus the number itself is written, so that the user can edit it.
    if (!focused) {
        if (atMinimum && !m_minimumText.empty()) {
            text = m_minimumText;
            special = true;
        }
        if (atMaximum && !m_maximumText.empty()) {
            text = m_maximumText;
            special = true;
        }
    }
    bool replaced = false;
    if (!ReplaceText(*text, replaced))
        return false;
    if (replaced && !special)
        Commit();
    return true;
}

void CLExchangeNumEditCtrl::Commit() {
    double value = 0;
    bool changed = false;
    // Text that does not read as a number falls back to the minimum. Without a valid item SetValue
    // fails as well, and the listeners are not updated.
    if (!GetValue(value)) {
        value = m_info.valueMin;
        changed = true;
    }
    if (m_info.clip && value > m_info.valueMax) {
        value = m_info.valueMax;
        changed = true;
    } else if (m_info.clip && value < m_info.valueMin) {
        value = m_info.valueMin;
        changed = true;
    }
    // SetValue calls Commit again when it replaces the text with a number. The flag keeps that
    // inner call from correcting a second time, for instance when rounding to the shown decimals
    // lands outside the range.
    if (changed && !m_inCommit) {
        m_inCommit = true;
        const bool written = SetValue(value);
        m_inCommit = false;
        if (!written)
            return;
    }
    for (CLExchangeDialogCtrl* listener : GetListeners())
        listener->Update();
}

void CLExchangeNumEditCtrl::Reformat() {
    double value = 0;
    if (GetValue(value))
        SetValue(value);
}

void CLExchangeNumEditCtrl::SetRange(double minimum, double maximum, bool shownOnly) {
    SNumEditInfo info = m_info;
    info.shownMin = minimum;
    info.shownMax = maximum;
    if (!shownOnly) {
        info.valueMin = minimum;
        info.valueMax = maximum;
    }
    SetNumEditInfo(info);
}

bool CLExchangeNumEditCtrl::SetNumEditInfo(const SNumEditInfo& info) {
    // The current value is read under the old ranges before they are replaced. If 50 on a scale of
    // 0 to 100 stands for 0.5, SetRange(0, 10, true) keeps 0.5 and shows 5.
    double value = info.valueMin;
    if (double current = 0; GetValue(current))
        value = current;
    m_info = info;
    UpdateMapping();
    SetValue(value);
    // SetValue commits only when it replaces the text with a number; this call clips and updates
    // the listeners in the other cases too.
    Commit();
    return true;
}

void CLExchangeNumEditCtrl::SetSpecialTexts(const std::wstring& minimumText,
                                            const std::wstring& maximumText) {
    m_minimumText = minimumText;
    m_maximumText = maximumText;
    // A value at an end of the range takes its special text at once, if one is set and the edit
    // lacks the focus.
    Reformat();
}
