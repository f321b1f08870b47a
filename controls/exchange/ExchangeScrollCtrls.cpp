/*
 * Turns the scroll messages and notifications of sliders and up-down controls into values of a
 * coupled numeric edit. A scroll clears the focus, arms the report and then writes the edit; the
 * report names the edit as its source. It leaves at once, or from OnTimer when the countdown that
 * further scrolls restart has run out. Update goes the other way and moves the thumb to the edit's
 * value.
 */
#include "controls/exchange/ExchangeScrollCtrls.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

namespace {

constexpr UINT kNumericScrollTickLimit = 4;

// Takes the focus from whatever has it, as SetFocus (NULL) does: an edit being typed in commits.
void ClearFocus() {
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

// As TBM_SETPOS: the position truncated toward zero, and no scroll message.
void SetThumb(QSlider& trackbar, double position) {
    // Unblocked, setValue would emit valueChanged, which comes back as a scroll message, and
    // OnScroll would overwrite the edit with the value of the truncated position.
    const QSignalBlocker quiet(&trackbar);
    trackbar.setValue(int(std::trunc(position)));
}

} // namespace

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeScrollBar::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeScrollBar>(*this);
}

CLExchangeScrollBar::CLExchangeScrollBar(const SInitInfo& info)
    : CLExchangeDialogCtrl(info.id), m_notifyImmediately(info.notifyImmediately) {}

void CLExchangeScrollBar::OnVScroll(SExchangeResult& result, UINT code, UINT position) {
    OnScroll(result, true, code, position);
}

void CLExchangeScrollBar::OnHScroll(SExchangeResult& result, UINT code, UINT position) {
    OnScroll(result, false, code, position);
}

bool CLExchangeScrollBar::OnTimer(SExchangeResult& result) {
    if (!TimerInfo().Tick())
        return false;
    // Must precede Unregister: the numeric CommitScroll refuses to report once the timer is no
    // longer registered.
    CommitScroll(result);
    TimerInfo().Unregister();
    return true;
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeNumEditScrollBar::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeNumEditScrollBar>(*this);
}

CLExchangeNumEditScrollBar::CLExchangeNumEditScrollBar(const SInitInfo& info)
    : CLExchangeScrollBar(info), m_edit(info.edit) {
    if (m_edit)
        m_edit->AddListener(this);
}

CLExchangeNumEditCtrl* CLExchangeNumEditScrollBar::Edit() const {
    // The edit clears the link when it goes first.
    return GetMaster() ? m_edit : nullptr;
}

void CLExchangeNumEditScrollBar::ReportEditChange(SExchangeResult& result) const {
    if (CLExchangeNumEditCtrl* edit = Edit())
        result = SExchangeResult{true, int32_t(edit->GetId()), edit};
}

bool CLExchangeNumEditScrollBar::CommitScroll(SExchangeResult& result) {
    double value = 0;
    CLExchangeNumEditCtrl* edit = Edit();
    // The comparison is exact: a value moved from 5 to 6 and back to 5 is not reported.
    if (!TimerInfo().IsRegistered() || !edit || !edit->GetValue(value) || value == m_startValue)
        return false;
    ReportEditChange(result);
    return true;
}

// Call it before the edit's new value is written. The start value is read only when the countdown
// registers, and a restart keeps it, so 5, 6, 7 in one burst is judged as 7 against 5.
void CLExchangeNumEditScrollBar::Arm(SExchangeResult& result) {
    if (NotifiesImmediately()) {
        ReportEditChange(result);
    } else if (TimerInfo().IsRegistered()) {
        TimerInfo().Restart();
    } else {
        TimerInfo().Register();
        if (CLExchangeNumEditCtrl* edit = Edit())
            edit->GetValue(m_startValue);
    }
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeNumEditSlider::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeNumEditSlider>(*this);
}

CLExchangeNumEditSlider::CLExchangeNumEditSlider(const CLExchangeNumEditScrollBar::SInitInfo& info)
    : CLExchangeNumEditScrollBar(info) {
    TimerInfo().SetTickLimit(kNumericScrollTickLimit);
}

QSlider* CLExchangeNumEditSlider::Trackbar() const {
    return ItemAs<QSlider>();
}

void CLExchangeNumEditSlider::Update() {
    double value = 0;
    if (CLExchangeNumEditCtrl* edit = Edit(); edit && edit->GetValue(value))
        PositionValue(value, true);
}

// The message's position, carried in 16 bits, is ignored; PositionValue reads the thumb from the
// trackbar itself.
void CLExchangeNumEditSlider::OnScroll(SExchangeResult& result, bool, UINT, UINT) {
    ClearFocus();
    CLExchangeNumEditCtrl* edit = Edit();
    if (!edit)
        return;
    Arm(result);
    double value = 0;
    if (PositionValue(value, false))
        edit->SetValue(value);
}

void CLExchangeNumEditSlider::OnNotify(SExchangeResult& result, const NMHDR* header) {
    if (!header || header->code != NM_RELEASEDCAPTURE || NotifiesImmediately())
        return;
    // The release reports without comparing values; ending the countdown first keeps the timer
    // from reporting the same move again. With immediate notification each scroll has reported
    // already, hence the early return.
    TimerInfo().Unregister();
    SetStartValue(0.0);
    ReportEditChange(result);
}

bool CLExchangeNumEditSlider::PositionValue(double& value, bool toControl) {
    CLExchangeNumEditCtrl* edit = Edit();
    QSlider* trackbar = Trackbar();
    if (!edit || !trackbar)
        return false;
    CLExchangeNumEditCtrl::SNumEditInfo info;
    edit->GetNumEditInfo(info);
    // An empty value range has no position to map, so the thumb and the edit stay as they are.
    if (info.valueMin == info.valueMax)
        return false;
    const double low = trackbar->minimum();
    const double high = trackbar->maximum();
    // With a trackbar of 0 to 100 and an edit of -1 to 1, thumb 75 reads as 0.5. The other way,
    // 0.333 maps to 66.65 and the thumb stands at 66.
    if (!toControl)
        return MapLinear(low, high, trackbar->value(), info.valueMin, info.valueMax, value);
    double position = 0;
    if (!MapLinear(info.valueMin, info.valueMax, value, low, high, position))
        return false;
    SetThumb(*trackbar, position);
    return true;
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeMultiPointSlider::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeMultiPointSlider>(*this);
}

CLExchangeMultiPointSlider::CLExchangeMultiPointSlider(const SInitInfo& info)
    : CLExchangeNumEditSlider(info), m_curve(info.curve) {}

bool CLExchangeMultiPointSlider::PositionValue(double& value, bool toControl) {
    QSlider* trackbar = Trackbar();
    if (!Edit() || !trackbar)
        return false;
    m_curve.SetRange(trackbar->minimum(), trackbar->maximum());
    // Without strict monotonicity a value could belong to several positions, so neither direction
    // is mapped.
    if (!m_curve.IsStrictlyMonotonic())
        return false;
    if (toControl)
        SetThumb(*trackbar, m_curve.PositionOfValue(value));
    else
        value = m_curve.ValueAtPosition(trackbar->value());
    return true;
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeNumEditUpDownCtrl::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeNumEditUpDownCtrl>(*this);
}

CLExchangeNumEditUpDownCtrl::CLExchangeNumEditUpDownCtrl(const SInitInfo& info)
    : CLExchangeNumEditScrollBar(info), m_step(info.step), m_stepShownValue(info.stepShownValue) {
    TimerInfo().SetTickLimit(kNumericScrollTickLimit);
}

void CLExchangeNumEditUpDownCtrl::OnNotify(SExchangeResult& result, const NMHDR* header) {
    if (!header || header->code != UDN_DELTAPOS)
        return;
    const auto* record = reinterpret_cast<const NMUPDOWN*>(header);
    // Only the sign counts: a delta of 1 or 5 goes one step down, one of -1 one step up, so with a
    // step of 0.5 the value 10 becomes 9.5 or 10.5.
    OnScroll(result, true, record->iDelta >= 1 ? SB_LINEDOWN : SB_LINEUP, 0);
}

void CLExchangeNumEditUpDownCtrl::OnScroll(SExchangeResult& result, bool, UINT code, UINT) {
    // Comes before the value is read, so text still being typed is committed and the step starts
    // from it.
    ClearFocus();
    CLExchangeNumEditCtrl* edit = Edit();
    double value = 0;
    if (!edit || !edit->GetValueEx(value, m_stepShownValue))
        return;
    if (code == SB_LINEUP || code == SB_PAGEUP) {
        Arm(result);
        value += m_step;
    } else if (code == SB_LINEDOWN || code == SB_PAGEDOWN) {
        Arm(result);
        value -= m_step;
    } else {
        // Other codes, such as SB_ENDSCROLL, arm no report and leave the edit alone.
        return;
    }
    edit->SetValueEx(value, m_stepShownValue);
}
