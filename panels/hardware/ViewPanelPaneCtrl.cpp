/*
 * Replaces the general popup's slider with two press buttons and a step entry, arranged by
 * orientation. A button's command arrives in OnCommand and reaches the handler as a knob turn of
 * m_step, negative for up and left. SetStep is the one place here that changes the step, and it
 * passes the step to the handler as its scale.
 */
#include "panels/hardware/ViewPanelPaneCtrl.h"

#include "controls/PressBtnCtrl.h"
#include "workspace/core/ColorFactory.h"

IMPLEMENT_DYNCREATE(CViewPanelPaneCtrl, CObject)

namespace {

constexpr COLORREF kHorizontalButtonFace = RGB(240, 240, 240);

} // namespace

void CViewPanelPaneCtrl::CreateControls() {
    const QRect area = rect();
    const int middle = area.center().y();
    if (m_orientation == kVertical) {
        CreatePressButton(kUpId, QRect(QPoint(35, 30), QPoint(area.right() - 35, 70)),
                          CColorFactory::kLightBackground, kRepeatInterval);
        CreatePressButton(
            kDownId, QRect(QPoint(35, area.bottom() - 70), QPoint(area.right() - 35, area.bottom() - 30)),
            CColorFactory::kLightBackground, kRepeatInterval);
        CreateStepControls(QRect(QPoint(10, middle - 10), QPoint(area.right() - 10, middle + 10)), 12,
                           kLowestStep, kHighestStep);
    } else {
        CreatePressButton(kLeftId, QRect(QPoint(10, 30), QPoint(50, area.bottom() - 26)),
                          kHorizontalButtonFace, kRepeatInterval);
        CreatePressButton(kRightId,
                          QRect(QPoint(area.right() - 50, 30), QPoint(area.right() - 10, area.bottom() - 26)),
                          kHorizontalButtonFace, kRepeatInterval);
        CreateStepControls(QRect(QPoint(60, middle - 8), QPoint(area.right() - 60, middle + 10)), 12,
                           kLowestStep, kHighestStep);
    }
    // Has to follow the layout, because SetStep writes the step into the controls just made. It
    // also gives the handler the scale that the popup shows.
    SetStep(m_step);
}

void CViewPanelPaneCtrl::SetStep(int step) {
    if (step >= kLowestStep && step <= kHighestStep) {
        m_step = step;
        if (m_handler != nullptr)
            GuardedByEdit([&] { m_handler->SetScale(m_step); });
    }
    // Runs for a refused step as well, so an entry out of range is replaced by the step still in
    // force.
    ShowStep(QString::number(m_step), m_step);
}

void CViewPanelPaneCtrl::OnStepEdited(const QString& text) {
    bool number = false;
    const int step = text.trimmed().toInt(&number);
    // Text that is not a whole number becomes 0 and meets the same range check: " 5 " gives 5,
    // "5x" gives 0.
    SetStep(number ? step : 0);
}

void CViewPanelPaneCtrl::OnCommand(UINT id, WORD code) {
    if (code != CPressBtnCtrl::kCommandCode || m_handler == nullptr)
        return;
    const bool backwards = id == kUpId || id == kLeftId;
    if (!backwards && id != kDownId && id != kRightId)
        return;
    // With a step of 3, up and left send -3, down and right send 3.
    GuardedByEdit([&] { m_handler->OnKnobTurned(backwards ? -m_step : m_step, 1, 0); });
}
