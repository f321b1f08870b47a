/*
 * Builds the press buttons, the step field and its spin for a knob popup and turns their input
 * into virtual calls that a derived class answers. Button reports arrive as window messages, spin
 * changes by a Qt signal, and typed text when the field loses the focus. A derived class calls
 * ShowStep to bring field and spin into agreement.
 */
#include "panels/hardware/ViewPanelStepCtrl.h"

#include "controls/PressBtnCtrl.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"

#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace {

constexpr int kSpinWidth = 30;

} // namespace

void CViewPanelStepCtrl::CreatePressButton(UINT id, const QRect& place, COLORREF face, UINT repeatInterval) {
    auto* button = new CPressBtnCtrl;
    // The buttons' ids are their arrow modes.
    button->Create(place.left(), place.top(), place.right() + 1, place.bottom() + 1, this, id, int32_t(id));
    button->SetColors(face, face);
    button->SetRepeatInterval(repeatInterval);
    button->show();
}

void CViewPanelStepCtrl::CreateStepControls(const QRect& place, int fontPixels, int lowestSpin,
                                            int highestSpin) {
    m_step = new QLineEdit(this);
    SetDlgCtrlID(*m_step, kStepId);
    m_step->setGeometry(place.adjusted(0, 0, -kSpinWidth, 0));
    m_step->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(fontPixels);
    font.setBold(true);
    m_step->setFont(font);
    m_step->setReadOnly(true);
    m_step->installEventFilter(this);
    m_step->show();
    m_stepSpin = new QScrollBar(Qt::Horizontal, this);
    SetDlgCtrlID(*m_stepSpin, kStepSpinId);
    m_stepSpin->setGeometry(place.right() - kSpinWidth + 1, place.top(), kSpinWidth, place.height());
    m_stepSpin->setRange(lowestSpin, highestSpin);
    // Connected after the range is set: a lowest position above 0 moves the fresh spin, and that
    // move must not reach OnStepSpin as an operator's step.
    connect(m_stepSpin, &QScrollBar::valueChanged, this, [this](int position) { OnStepSpin(position); });
    m_stepSpin->show();
}

void CViewPanelStepCtrl::ShowStep(const QString& text, int spinPosition) {
    m_step->setText(text);
    // Without the block the new value would come back through OnStepSpin, and on a spin of tenths
    // a typed 0.25 would be replaced by its rounded position 3, that is 0.3.
    const QSignalBlocker block(m_stepSpin);
    m_stepSpin->setValue(spinPosition);
}

bool CViewPanelStepCtrl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND) {
            OnCommand(LOWORD(message.WParam()), HIWORD(message.WParam()));
            return true;
        }
    }
    return CViewPanelHWCtrl::event(event);
}

bool CViewPanelStepCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_step && m_step != nullptr) {
        // Editing starts on the text from StepEditingText. The event is not consumed here, so the
        // field can still handle its own focus change.
        if (event->type() == QEvent::FocusIn) {
            m_step->setReadOnly(false);
            m_step->setText(StepEditingText());
        } else if (event->type() == QEvent::FocusOut) {
            OnStepEdited(m_step->text());
            m_step->setReadOnly(true);
        }
    }
    return CViewPanelHWCtrl::eventFilter(watched, event);
}
