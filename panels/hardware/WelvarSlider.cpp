/*
 * Puts one group of controls into the state of a laser line or of no line, and converts between
 * slider positions and device intensities. SetControls must run first, since the other functions
 * use the control pointers unchecked.
 */
#include "panels/hardware/WelvarSlider.h"

#include "automation/hardware/ModelWelvar.h"
#include "controls/ScrollSlider.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

void CWelvarSlider::SetControls(CScrollSlider* slider, QLabel* label, QPushButton* reflection,
                                QCheckBox* box) {
    m_slider = slider;
    m_label = label;
    m_reflection = reflection;
    m_box = box;
}

void CWelvarSlider::Assign(LONG identifier, LONG laserLine, const CModelWelvar& model) {
    m_identifier = identifier;
    m_laserLine = laserLine;
    {
        // A new range can shift the slider's value, which must not look like a user's movement.
        const QSignalBlocker block(m_slider);
        const LONG minimum = model.GetIntensityDevMin(), maximum = model.GetIntensityDevMax();
        m_slider->SetTrackbarRange(minimum, maximum, (maximum - minimum) / 10);
    }
    // Must follow the new range, because the inversion uses its minimum and maximum.
    ShowIntensity(model.GetValue(laserLine));
    m_slider->setEnabled(true);
    m_label->setText(QString::number(laserLine) + u' ' +
                     QString::fromStdWString(model.GetIntensityUnit().Str()));
    SetDlgCtrlID(*m_reflection, identifier);
    m_reflection->setEnabled(true);
    SetDlgCtrlID(*m_box, UINT(laserLine));
    const bool doubleSuppression = model.IsDoubleMode(laserLine);
    m_box->setChecked(doubleSuppression);
    m_box->setEnabled(doubleSuppression || model.HasFreeChannel());
}

void CWelvarSlider::SetUnused(LONG identifier) {
    m_identifier = identifier;
    m_laserLine = kUnused;
    const QSignalBlocker block(m_slider);
    m_slider->SetTrackbarRange(0, 100, 10);
    // The maximum is the lowest intensity: 100 - 100 + 0 = 0.
    m_slider->setValue(m_slider->maximum());
    m_slider->setEnabled(false);
    m_label->setText(QStringLiteral("-"));
    SetDlgCtrlID(*m_reflection, identifier);
    m_reflection->setEnabled(false);
    SetDlgCtrlID(*m_box, 0);
    m_box->setChecked(false);
    m_box->setEnabled(false);
}

void CWelvarSlider::ShowIntensity(LONG intensity) {
    const QSignalBlocker block(m_slider);
    m_slider->setValue(IntensityAt(intensity));
}

// With a range of 10 to 110, position 30 gives 110 - 30 + 10 = 90, and 90 gives 30 again.
LONG CWelvarSlider::IntensityAt(int position) const {
    // The inversion is its own inverse: it maps positions to intensities and back.
    return m_slider->maximum() - position + m_slider->minimum();
}
