/*
 * Steps a z drive up and down from two held buttons, takes a typed target position and shows where
 * the drive stands. The paths share m_record: Current is the device position last ordered or
 * reported, Physical the value from which the next step starts. Moves go out as differences
 * through the handler, and the drive's position message brings both values up to date again.
 */
#include "panels/hardware/ViewPanelZWideCtrl.h"

#include "controls/PressBtnCtrl.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "workspace/core/ColorFactory.h"

#include <QLineEdit>
#include <cmath>

IMPLEMENT_DYNCREATE(CViewPanelZWideCtrl, CObject)

namespace {

// The step's limits, with room for the rounding of a typed tenth.
constexpr double kLowestStep = 0.1 - 1e-9, kHighestStep = 100.0 + 1e-9;

} // namespace

CViewPanelZWideCtrl::CViewPanelZWideCtrl() {
    Subscribe(typeid(TM_HW_ZDrivePosition), kSubscribeDecoupled);
}

CViewPanelZWideCtrl::~CViewPanelZWideCtrl() {
    Unsubscribe(typeid(TM_HW_ZDrivePosition));
}

bool CViewPanelZWideCtrl::IsValidStep(double step) {
    return step >= kLowestStep && step <= kHighestStep;
}

void CViewPanelZWideCtrl::CreateControls() {
    const QRect area = rect();
    CreatePressButton(kUpId, QRect(QPoint(35, 30), QPoint(area.right() - 35, 70)),
                      CColorFactory::kLightBackground, kRepeatInterval);
    CreatePressButton(kDownId,
                      QRect(QPoint(35, area.bottom() - 70), QPoint(area.right() - 35, area.bottom() - 30)),
                      CColorFactory::kLightBackground, kRepeatInterval);
    const int middle = area.center().y();
    // The spin counts tenths from 0 to 1001, one position beyond the valid 1 to 1000 at each end;
    // there SetStep refuses the value and sets the spin back.
    CreateStepControls(QRect(QPoint(10, middle - 10), QPoint(area.right() - 10, middle + 10)), 12, 0, 1001);
    // Comes after the controls exist, because SetStep ends in ShowStep, which writes to the field
    // and the spin.
    SetStep(m_step);
}

void CViewPanelZWideCtrl::SetStep(double step) {
    if (IsValidStep(step)) {
        m_step = step;
        if (m_handler != nullptr)
            GuardedByEdit([&] { m_handler->SetScale(m_step); });
    }
    ShowStep(QString::asprintf("%.1f µm", m_step), int(std::lround(m_step * 10.0)));
}

void CViewPanelZWideCtrl::OnStepSpin(int position) {
    SetStep(position * 0.1);
}

void CViewPanelZWideCtrl::OnStepEdited(const QString& text) {
    double step = 0.0;
    // Text that is no number becomes 0, which lies outside the limits, so SetStep restores the old
    // step.
    SetStep(StringToDouble(text.toStdWString(), step) ? step : 0.0);
}

QString CViewPanelZWideCtrl::StepEditingText() const {
    return QString::asprintf("%.1f", m_step);
}

CString CViewPanelZWideCtrl::EditingText() const {
    return CString(QString::asprintf("%.2f", m_record.Physical).toStdWString());
}

void CViewPanelZWideCtrl::ShowPosition(double physical) {
    if (m_value != nullptr)
        m_value->setText(QString::asprintf("%.2f ", physical) + QString::fromStdWString(m_record.Unit.Str()));
}

void CViewPanelZWideCtrl::OnCommand(UINT id, WORD code) {
    if (code != CPressBtnCtrl::kCommandCode || m_handler == nullptr || (id != kUpId && id != kDownId))
        return;
    setFocus();
    GuardedByEdit([&] {
        const bool up = id == kUpId;
        // With Physical at 10.00 and a step of 1.0 the first report aims at 11.00. A repeat before
        // the drive has answered aims at 11.00 again, finds it equal to Current and does nothing.
        const LONG target = m_handler->PhysicalToDevice(m_record.Physical + (up ? m_step : -m_step));
        // Only the limit ahead is checked: a step across it is dropped whole, not shortened, and a
        // position beyond the opposite limit does not block the way back.
        if (target == m_record.Current || (up ? target > m_record.HighLimit : target < m_record.LowLimit))
            return;
        const LONG difference = target - m_record.Current;
        // The physical value stays until the drive reports where it went: a held button moves again
        // only after that.
        m_record.Current = target;
        m_handler->MoveBy(difference);
    });
}

void CViewPanelZWideCtrl::ApplyEdit() {
    double typed = 0.0;
    if (!ReadTypedValue(typed))
        return;
    GuardedByEdit([&] {
        const LONG device = m_handler->PhysicalToDevice(typed);
        // The entry is the position already ordered: no move is sent, and the text is rewritten in
        // its display form with the unit.
        if (device == m_record.Current) {
            ShowPosition(m_record.Physical);
            return;
        }
        const LONG clamped = CEventHandlerBase::ClampToLimits(device, m_record.LowLimit, m_record.HighLimit);
        const LONG difference = clamped - m_record.Current;
        m_record.Current = clamped;
        // A clamped entry stands where the drive goes, not where it was typed.
        m_record.Physical = clamped == device ? typed : m_handler->DeviceToPhysical(clamped);
        m_handler->MoveBy(difference);
        ShowPosition(m_record.Physical);
    });
}

void CViewPanelZWideCtrl::OnMessage(CLSubscriptive* message) {
    const auto* position = dynamic_cast<TM_HW_ZDrivePosition*>(message);
    if (position == nullptr || m_handler == nullptr || m_value == nullptr)
        return;
    GuardedByEdit([&] {
        m_record.Current = position->GetReachedPosition();
        m_record.Physical = m_handler->DeviceToPhysical(m_record.Current);
        ShowPosition(m_record.Physical);
    });
}
