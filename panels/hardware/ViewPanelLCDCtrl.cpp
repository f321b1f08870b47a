/*
 * Sets two display values of the panel box, each through a mirrored slider and a percent field
 * that share one set of methods indexed by ESetting. OnCreate looks the model up and builds both
 * pairs; when it leaves m_model null there are no controls, so the event paths test that pointer
 * first. Slider moves write to the model directly, while typed text passes through ApplyEdit,
 * where the field's read-only flag tells whether an entry is open. Model errors during these steps
 * are caught by Guarded and shown in the field concerned.
 */
#include "panels/hardware/ViewPanelLCDCtrl.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelPanelbox.h"
#include "controls/ScrollSlider.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "panels/hardware/ViewPanelHWCtrl.h"
#include "platform/dc/DC.h"
#include "workspace/core/ColorFactory.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <cwctype>
#include <limits>
#include <stdexcept>

IMPLEMENT_DYNCREATE(CViewPanelLCDCtrl, CObject)

namespace {

QFont LabelFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

QString PercentText(LONG value) {
    return QString::number(value) + QStringLiteral(" %");
}

// Runs a step that talks to the panel box; false after an error, which the caller shows.
template <class Body> bool Guarded(Body&& body) {
    try {
        body();
        return true;
    } catch (const CLErrorPtr&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int CViewPanelLCDCtrl::OnCreate() {
    CModelApplication* app = CModelApplication::GetInstance();
    CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    m_model = hardware != nullptr ? hardware->GetPanelbox() : nullptr;
    // Without a display there is nothing to set.
    if (m_model != nullptr && !m_model->HasDisplayPanelBox())
        m_model = nullptr;
    // An empty popup is a normal result, and the return value is 0 either way.
    if (m_model == nullptr)
        return 0;
    const QRect area = rect();
    const int left = area.left(), top = area.top(), bottom = area.top() + area.height();
    // Takes right and bottom as exclusive edges, while QRect's two-point constructor includes both
    // corners, hence the - 1. A left of 15 and a right of 65 cover columns 15 to 64, 50 pixels
    // wide.
    auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    CreateSetting(kIntensity, box(left + 15, top + 25, left + 65, bottom - 25),
                  box(left + 10, bottom - 20, left + 70, bottom - 7), kIntensitySliderId, kIntensityEditId);
    CreateSetting(kContrast, box(left + 80, top + 25, left + 130, bottom - 25),
                  box(left + 75, bottom - 20, left + 135, bottom - 7), kContrastSliderId, kContrastEditId);
    m_controls[kIntensity].slider->setFocus();
    return 0;
}

// This and the three accessors after it use m_model unchecked, so callers must have made sure that
// it is set.
LONG CViewPanelLCDCtrl::Minimum(ESetting setting) const {
    return setting == kIntensity ? m_model->GetDisplaySetting1Min() : m_model->GetDisplaySetting2Min();
}

LONG CViewPanelLCDCtrl::Maximum(ESetting setting) const {
    return setting == kIntensity ? m_model->GetDisplaySetting1Max() : m_model->GetDisplaySetting2Max();
}

LONG CViewPanelLCDCtrl::Current(ESetting setting) const {
    return setting == kIntensity ? m_model->GetDisplaySetting1() : m_model->GetDisplaySetting2();
}

void CViewPanelLCDCtrl::SetValue(ESetting setting, LONG value) {
    if (setting == kIntensity)
        m_model->SetDisplaySetting1(value);
    else
        m_model->SetDisplaySetting2(value);
}

void CViewPanelLCDCtrl::CreateSetting(ESetting setting, const QRect& sliderRect, const QRect& editRect,
                                      UINT sliderId, UINT editId) {
    SControls& controls = m_controls[setting];
    const LONG minimum = Minimum(setting), maximum = Maximum(setting);
    controls.slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*controls.slider, sliderId);
    controls.slider->setGeometry(sliderRect);
    controls.slider->setTickPosition(QSlider::TicksBothSides);
    controls.slider->SetTrackbarRange(minimum, maximum, CViewPanelHWCtrl::TickSpacing(minimum, maximum));
    const LONG value = Current(setting);
    // Mirrored within the range: with limits 0 and 100, a value of 80 puts the slider at 20. The
    // scroll handler is installed afterwards, so the starting position is not sent back to the
    // box.
    controls.slider->setValue(maximum - value + minimum);
    controls.slider->SetScrollHandler(
        [this, setting](UINT, int position) { OnSliderMoved(setting, position); });
    controls.slider->show();

    controls.edit = new QLineEdit(this);
    SetDlgCtrlID(*controls.edit, editId);
    controls.edit->setGeometry(editRect);
    controls.edit->setAlignment(Qt::AlignCenter);
    controls.edit->setFont(LabelFont());
    controls.edit->setFrame(false);
    // Read-only also means that no entry is open; ApplyEdit relies on it to ignore text that was
    // only displayed.
    controls.edit->setReadOnly(true);
    controls.edit->setText(PercentText(value));
    controls.edit->installEventFilter(this);
    controls.edit->show();
}

void CViewPanelLCDCtrl::ShowValue(ESetting setting, LONG value) {
    m_controls[setting].edit->setText(PercentText(value));
}

void CViewPanelLCDCtrl::ShowWrongValue(ESetting setting) {
    m_controls[setting].edit->setText(QStringLiteral("Wrong Value !"));
}

void CViewPanelLCDCtrl::OnSliderMoved(ESetting setting, int position) {
    if (m_model == nullptr)
        return;
    const QSlider& slider = *m_controls[setting].slider;
    // Undoes the mirroring with the slider's own limits, without asking the model for them: 100 -
    // 20 + 0 gives 80 again.
    const LONG value = LONG(slider.maximum() - position + slider.minimum());
    const bool done = Guarded([&] {
        // The return leaves only the lambda, so Guarded still reports success and an unchanged
        // value is not sent.
        if (value == Current(setting))
            return;
        SetValue(setting, value);
        ShowValue(setting, value);
        // Paints at once, so the percent text follows while the slider is dragged.
        m_controls[setting].edit->repaint();
    });
    if (!done)
        ShowWrongValue(setting);
}

// Skips white space, takes one optional sign and stops at the first character that is not a digit:
// " 75 %" gives 75, "-5" gives -5 and "abc" gives 0. On failure the value is left untouched.
bool CViewPanelLCDCtrl::LeadingInteger(const QString& text, LONG& value) {
    const std::wstring wide = text.toStdWString();
    size_t at = 0;
    while (at < wide.size() && std::iswspace(wint_t(wide[at])))
        ++at;
    const bool negative = at < wide.size() && wide[at] == L'-';
    if (at < wide.size() && (wide[at] == L'-' || wide[at] == L'+'))
        ++at;
    long long magnitude = 0;
    for (; at < wide.size() && wide[at] >= L'0' && wide[at] <= L'9'; ++at) {
        magnitude = magnitude * 10 + (wide[at] - L'0');
        // Tested after each digit, so a long row of digits cannot overflow the long long. The
        // limit is one above the largest LONG because 2147483648 is still valid with a minus sign.
        if (magnitude > (long long)std::numeric_limits<LONG>::max() + 1)
            return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    // Refuses 2147483648 without a minus sign, which the test in the loop let through.
    if (signedValue > std::numeric_limits<LONG>::max())
        return false;
    value = LONG(signedValue);
    return true;
}

void CViewPanelLCDCtrl::ApplyEdit(ESetting setting) {
    SControls& controls = m_controls[setting];
    // A field that shows the value, or a refusal, holds nothing typed.
    if (m_model == nullptr || controls.edit->isReadOnly())
        return;
    const bool done = Guarded([&] {
        LONG value = 0;
        // Text without leading digits counts as 0, so it is refused only when 0 lies outside the
        // range. A number out of range is refused, not moved to the nearest limit.
        if (!LeadingInteger(controls.edit->text(), value) || value < Minimum(setting) ||
            value > Maximum(setting)) {
            ShowWrongValue(setting);
        } else if (value == Current(setting)) {
            // Nothing is sent, but the percent sign that was dropped for editing comes back.
            ShowValue(setting, value);
        } else {
            SetValue(setting, value);
            ShowValue(setting, value);
            // The model already has the value; blocking the signals lets the slider follow without
            // reporting a move.
            const QSignalBlocker block(controls.slider);
            controls.slider->setValue(controls.slider->maximum() - value + controls.slider->minimum());
        }
    });
    if (!done)
        ShowWrongValue(setting);
    // The order matters: moving the focus sends the field a FocusOut, which calls ApplyEdit again.
    // With the field already read-only that call returns at once, so the value is not applied
    // twice and a "Wrong Value !" text is not read as an entry.
    controls.edit->setReadOnly(true);
    controls.slider->setFocus();
}

void CViewPanelLCDCtrl::ApplyAll() {
    // Both can be called without knowing which field is being edited, since a read-only one
    // returns at once.
    ApplyEdit(kIntensity);
    ApplyEdit(kContrast);
}

int CViewPanelLCDCtrl::SettingOfEdit(const QObject* object) const {
    // The enumerators 0 and 1 are also the indexes into m_controls. The null test keeps a null
    // object from matching a field pointer that has not been set yet.
    for (int setting = kIntensity; setting <= kContrast; ++setting)
        if (object != nullptr && m_controls[size_t(setting)].edit == object)
            return setting;
    return -1;
}

void CViewPanelLCDCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(CColorFactory::kLightBackground));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.setFont(LabelFont());
    const int left = rect().left(), top = rect().top();
    painter.drawText(QRect(QPoint(left + 11, top + 8), QPoint(left + 70, top + 20)),
                     Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Intensity"));
    painter.drawText(QRect(QPoint(left + 76, top + 8), QPoint(left + 135, top + 20)),
                     Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Contrast"));
}

void CViewPanelLCDCtrl::mouseReleaseEvent(QMouseEvent* event) {
    ApplyAll();
    QWidget::mouseReleaseEvent(event);
}

bool CViewPanelLCDCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int found = SettingOfEdit(watched);
    if (found < 0 || m_model == nullptr)
        return QWidget::eventFilter(watched, event);
    const auto setting = ESetting(found);
    QLineEdit& edit = *m_controls[setting].edit;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Reads the value from the model again and shows it without the percent sign. The field
        // becomes writable only if that works; after an error it stays locked, and ApplyEdit then
        // ignores the message in it.
        if (Guarded([&] { edit.setText(QString::number(Current(setting))); }))
            edit.setReadOnly(false);
        else
            ShowWrongValue(setting);
        break;
    case QEvent::FocusOut:
        ApplyEdit(setting);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape applies the entry just as Return does. The key is consumed here and does not
        // reach the line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            ApplyAll();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
