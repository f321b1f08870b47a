/*
 * Sets the scan zoom from a slider or a typed factor and draws scale marks beside the slider.
 * Geometry turns the record into slider positions proportional to the zoom factor, and
 * OnSliderMoved turns a position back into a factor and a device value. Both input paths hand the
 * value to ApplyRecordValue and show the record's text once it is accepted. A zoom message carries
 * no value into the panel: it makes the panel reread the record from the handler.
 */
#include "panels/hardware/ViewPanelZoomCtrl.h"

#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "foundation/gui/ControlId.h"
#include "scanning/settings/ScanSettingsMessages.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CViewPanelZoomCtrl, CObject)

namespace {

constexpr int kMarkFactors[] = {1, 8, 16, 24, 32};
constexpr int kMarkLength = 4;

// A divisor of 0, as from a missing handler or an empty record, gives 0 instead of an invalid
// division, so the geometry still comes out.
LONG Quotient(LONG dividend, LONG divisor) {
    return divisor != 0 ? dividend / divisor : 0;
}

double Quotient(double dividend, double divisor) {
    return divisor != 0.0 ? dividend / divisor : 0.0;
}

} // namespace

CViewPanelZoomCtrl::CViewPanelZoomCtrl() {
    Subscribe(typeid(TM_SCN_ZoomDev), kSubscribeDecoupled);
}

CViewPanelZoomCtrl::~CViewPanelZoomCtrl() {
    Unsubscribe(typeid(TM_SCN_ZoomDev));
}

CViewPanelZoomCtrl::SGeometry CViewPanelZoomCtrl::Geometry(const KnobValueRecord& record,
                                                           double highestFactor) {
    SGeometry geometry;
    geometry.highest = highestFactor;
    // With a low limit of 4000 and a highest factor of 40.5 the unit is 4000 / 40 = 100, and the
    // marks stand at 100, 800, 1600, 2400 and 3200.
    const LONG unit = Quotient(record.LowLimit, LONG(std::trunc(highestFactor)));
    for (int factor : kMarkFactors)
        geometry.marks.push_back(int(unit * factor));
    // The zoom factor cut to a whole number: a Current of 400 gives 4000 / 400 = 10. With 40.5 as
    // the highest factor, createdAt is 98.765 * 10 cut to 987, while refreshedAt is 98 * 10 = 980.
    const LONG steps = Quotient(record.LowLimit, record.Current);
    geometry.createdAt = int(std::trunc(Quotient(double(record.LowLimit), highestFactor) * double(steps)));
    geometry.refreshedAt = int(std::trunc(Quotient(double(record.LowLimit), highestFactor)) * double(steps));
    return geometry;
}

CViewPanelZoomCtrl::SGeometry CViewPanelZoomCtrl::CurrentGeometry() const {
    return Geometry(m_record, m_handler != nullptr ? m_handler->DeviceToPhysical(m_record.HighLimit) : 0.0);
}

void CViewPanelZoomCtrl::CreateControls() {
    SGeometry geometry;
    GuardedByEdit([&] { geometry = CurrentGeometry(); });
    m_marks = geometry.marks;
    m_slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*m_slider, kSliderId);
    m_slider->setGeometry(rect().adjusted(30, 25, -30, -25));
    // The low zoom limit may be the larger device number, so the two are sorted before they become
    // the range.
    m_slider->setRange(std::min(m_record.LowLimit, m_record.HighLimit),
                       std::max(m_record.LowLimit, m_record.HighLimit));
    m_slider->setValue(geometry.createdAt);
    m_slider->SetScrollHandler([this](UINT, int position) { OnSliderMoved(position); });
    m_slider->show();
    m_slider->setFocus();
}

void CViewPanelZoomCtrl::MoveSliderToRecord() {
    // The slider's signals stay silent, since this move follows the record and is no order from
    // the operator.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(CurrentGeometry().refreshedAt);
}

void CViewPanelZoomCtrl::OnSliderMoved(int position) {
    if (m_handler == nullptr)
        return;
    GuardedByEdit([&] {
        const double highest = m_handler->DeviceToPhysical(m_record.HighLimit);
        const double lowest = m_handler->DeviceToPhysical(m_record.LowLimit);
        // The reverse of Geometry: with a low limit of 4000 and a highest factor of 40, position
        // 1600 gives 1600 * 40 / 4000 = 16. The clamp accepts the two end factors in either order.
        const double factor = std::clamp(Quotient(position * highest, double(m_record.LowLimit)),
                                         std::min(lowest, highest), std::max(lowest, highest));
        const LONG value = m_handler->PhysicalToDevice(factor);
        if (value != m_record.Current && ApplyRecordValue(value) && m_value != nullptr)
            m_value->setText(QString::fromStdWString(EditText(m_record).Str()));
    });
}

void CViewPanelZoomCtrl::ApplyEdit() {
    if (m_value == nullptr || m_handler == nullptr)
        return;
    double typed = 0.0;
    if (!StringToDouble(m_value->text().toStdWString(), typed))
        typed = 0.0;
    GuardedByEdit([&] {
        const LONG value = m_handler->PhysicalToDevice(typed);
        if (value == m_record.Current) {
            m_value->setText(QString::fromStdWString(EditText(m_record).Str()));
            return;
        }
        const LONG low = std::min(m_record.LowLimit, m_record.HighLimit);
        const LONG high = std::max(m_record.LowLimit, m_record.HighLimit);
        if (ApplyRecordValue(std::clamp(value, low, high))) {
            m_value->setText(QString::fromStdWString(EditText(m_record).Str()));
            MoveSliderToRecord();
        }
    });
}

void CViewPanelZoomCtrl::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_SCN_ZoomDev*>(message) == nullptr || m_handler == nullptr || m_value == nullptr)
        return;
    GuardedByEdit([&] {
        m_handler->GetValueRecord(m_record);
        MoveSliderToRecord();
        m_value->setText(QString::fromStdWString(EditText(m_record).Str()));
    });
}

void CViewPanelZoomCtrl::paintEvent(QPaintEvent* event) {
    CViewPanelHWCtrl::paintEvent(event);
    if (m_slider == nullptr || m_slider->maximum() <= m_slider->minimum())
        return;
    // The marks on both sides of the slider, where its handle stands at their positions.
    QPainter painter(this);
    painter.setPen(Qt::black);
    const QRect place = m_slider->geometry();
    const int handle = m_slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, m_slider);
    for (int mark : m_marks) {
        // A mark can lie off the scale: with a low limit of 4000 and a highest factor of 20 the
        // unit is 200, and the mark for 32 would stand at 6400.
        if (mark < m_slider->minimum() || mark > m_slider->maximum())
            continue;
        // The handle's centre travels over the height less one handle length, so a mark at the
        // slider's minimum is drawn half a handle below the top edge.
        const int y = place.top() + handle / 2 +
                      QStyle::sliderPositionFromValue(m_slider->minimum(), m_slider->maximum(), mark,
                                                      place.height() - handle);
        painter.drawLine(place.left() - kMarkLength, y, place.left() - 1, y);
        painter.drawLine(place.right() + 1, y, place.right() + kMarkLength, y);
    }
}
