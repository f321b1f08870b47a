#include "panels/ips/AOTFSlider.h"

#include "automation/hardware/ModelAotf.h"
#include "controls/ScrollSlider.h"

#include <QLabel>

CAOTFSlider::~CAOTFSlider() {
    delete m_trackbar.data();
    delete m_valueLabel.data();
    delete m_lineLabel.data();
}

int CAOTFSlider::PositionOf(const CModelAotf& model, LONG value) {
    return int(model.GetIntensityDevMax() - value + model.GetIntensityDevMin());
}

LONG CAOTFSlider::ValueAt(const CModelAotf& model, int position) {
    return model.GetIntensityDevMax() + model.GetIntensityDevMin() - position;
}

CString CAOTFSlider::PercentText(CModelAotf& model, LONG value) {
    CString text;
    text.Format(L"%.0f%%", model.DevToPhysicalIntensity(value));
    return text;
}

void CAOTFSlider::ShowValue(CModelAotf& model, LONG value) {
    if (m_valueLabel)
        m_valueLabel->setText(QString::fromStdWString(PercentText(model, value).Str()));
    if (m_trackbar)
        m_trackbar->setValue(PositionOf(model, value));
}
