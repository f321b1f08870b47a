/*
 * Shows one knob's parameter as a mirrored slider and a text field, with m_record as the shared
 * copy of the handler's state. Slider moves and typed values both end in ApplyRecordValue, which
 * writes through the handler and reads the record back. Watched hardware messages make the popup
 * read the record again. The handler must be set before OnCreate, because the first record decides
 * whether controls are made at all, and later methods therefore test the control pointers for
 * null.
 */
#include "panels/hardware/ViewPanelHWCtrl.h"

#include "commands/core/MainWindow.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "panels/core/PanelView.h"
#include "panels/hardware/ViewPanelPaneCtrl.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/StatusBars.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>

IMPLEMENT_DYNCREATE(CViewPanelHWCtrl, CObject)

namespace {

// One list serves the subscription, its removal and the filter in OnMessage, so a type added here
// takes effect in all three.
const std::type_info* const kMessages[] = {&typeid(TM_HW_DetectionUnit), &typeid(TM_HW_Phase),
                                           &typeid(TM_HW_Pinhole),       &typeid(TM_HW_ActuatorPosition),
                                           &typeid(TM_HW_StagePosition), &typeid(TM_HW_Rotator)};

const char* ClassOfKind(LONG controlKind) {
    switch (controlKind) {
    case kZoomControl:
        return "CViewPanelZoomCtrl";
    case kZWideControl:
        return "CViewPanelZWideCtrl";
    case kHorizontalPanningControl:
        return "CViewPanelPaneCtrl";
    default:
        return "CViewPanelHWCtrl";
    }
}

QString ToQString(const CString& text) {
    return QString::fromStdWString(text.Str());
}

QFont TitleFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

// The knob popups are what the bar opens for a click on a knob.
const bool kRegistered = [] {
    // Runs during static initialisation, so the bar has its creator without a call from elsewhere.
    // A face that is not also a CEventHandlerBase gets no popup.
    CPanelBoxBar::SetKnobViewCreator([](LONG kind, CKnobHandlerFace& face, QWidget& frame) -> QWidget* {
        auto* handler = dynamic_cast<CEventHandlerBase*>(&face);
        return handler != nullptr ? CViewPanelHWCtrl::CreateForKind(kind, *handler, frame) : nullptr;
    });
    return true;
}();

} // namespace

CViewPanelHWCtrl::CViewPanelHWCtrl() {
    SubscribeDecoupled(*this, kMessages);
}

CViewPanelHWCtrl::~CViewPanelHWCtrl() {
    UnsubscribeAll(*this, kMessages);
}

CViewPanelHWCtrl* CViewPanelHWCtrl::CreateForKind(LONG controlKind, CEventHandlerBase& handler,
                                                  QWidget& frame) {
    // Made by name the panning popup is horizontal.
    std::unique_ptr<CObject> made(controlKind == kVerticalPanningControl
                                      ? new CViewPanelPaneCtrl(CViewPanelPaneCtrl::kVertical)
                                      : CRuntimeClass::CreateObject(ClassOfKind(controlKind)));
    // The unique_ptr keeps the object until the cast has succeeded, so an object of another class
    // is deleted on the early return. After release() the Qt parent owns the view.
    auto* view = dynamic_cast<CViewPanelHWCtrl*>(made.get());
    if (view == nullptr)
        return nullptr;
    made.release();
    view->setParent(&frame);
    view->setGeometry(frame.rect());
    view->SetHandler(&handler);
    // Comes last because it reads the record through the handler and lays the controls out from
    // the geometry.
    view->OnCreate();
    return view;
}

int CViewPanelHWCtrl::TickSpacing(LONG minimum, LONG maximum) {
    // The absolute value lets reversed limits work. A span of 255 gives 25 + 1 = 26, a span of
    // 1000 gives 100, and a span below 5 gives 0.
    const LONG span = std::labs(maximum - minimum);
    return int(span / 10 + (span % 10 >= 5 ? 1 : 0));
}

CString CViewPanelHWCtrl::EditText(KnobValueRecord& record) {
    // Flag selects percent mode. With limits 0 and 200, a Current of 50 becomes 25.0. The result
    // is stored in the record as well as returned, because EditingText later hands out the same
    // ValueText without the unit.
    if (record.Flag) {
        const LONG span = record.HighLimit - record.LowLimit;
        // An empty range has no share to show.
        record.Physical = span != 0 ? double(record.Current) * 100.0 / double(span) : 0.0;
        record.ValueText = CEventHandlerBase::ValueText(record.Physical, 1);
    }
    return record.ValueText + L" " + record.Unit;
}

// Other exception types pass through. Before the value field exists an error shows nothing, since
// ShowWrongValue tests the pointer.
void CViewPanelHWCtrl::GuardedByEdit(const std::function<void()>& body) {
    try {
        body();
    } catch (const CLErrorPtr&) {
        ShowWrongValue();
    } catch (const std::exception&) {
        ShowWrongValue();
    }
}

int CViewPanelHWCtrl::OnCreate() {
    // Stays false without a handler and also when GetValueRecord throws, so both cases end like a
    // record that is not shown.
    bool valid = false;
    GuardedByEdit([&] {
        if (m_handler != nullptr)
            m_handler->GetValueRecord(m_record);
        valid = m_record.Shown;
    });
    if (!valid) {
        // Nothing to set here: the keys go back to the main window.
        if (QWidget* main = GetMainWnd())
            main->setFocus();
        return 0;
    }
    CreateControls();
    CreateValueEdit();
    return 0;
}

void CViewPanelHWCtrl::CreateControls() {
    m_slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*m_slider, kSliderId);
    m_slider->setGeometry(rect().adjusted(30, 25, -30, -25));
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->SetTrackbarRange(m_record.LowLimit, m_record.HighLimit,
                               TickSpacing(m_record.LowLimit, m_record.HighLimit));
    // The position is mirrored within the limits: with 0 and 100, a Current of 30 puts the slider
    // at 70. It is set before the scroll handler is installed, so the starting position cannot
    // reach OnSliderMoved.
    m_slider->setValue(m_record.HighLimit - m_record.Current + m_record.LowLimit);
    m_slider->SetScrollHandler([this](UINT, int position) { OnSliderMoved(position); });
    m_slider->show();
    m_slider->setFocus();
}

void CViewPanelHWCtrl::CreateValueEdit() {
    m_value = new QLineEdit(this);
    SetDlgCtrlID(*m_value, kValueId);
    const QRect area = rect();
    m_value->setGeometry(
        QRect(QPoint(area.left() + 5, area.bottom() - 19), QPoint(area.right() - 5, area.bottom() - 7)));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(TitleFont());
    m_value->setFrame(false);
    m_value->setReadOnly(true);
    // The filter is what switches the field between showing and editing; without it the field
    // would stay read-only.
    m_value->installEventFilter(this);
    m_value->setText(ToQString(EditText(m_record)));
    m_value->show();
}

void CViewPanelHWCtrl::ShowWrongValue() {
    if (m_value != nullptr)
        m_value->setText(QStringLiteral("Wrong Value !"));
}

void CViewPanelHWCtrl::ShowRecord() {
    if (m_value != nullptr)
        m_value->setText(ToQString(EditText(m_record)));
    if (m_slider != nullptr) {
        // The slider only follows the record here, so its signals are held back and the refresh is
        // not taken for a user's move.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_record.HighLimit - m_record.Current + m_record.LowLimit);
    }
}

// Needs m_handler set; OnSliderMoved and ApplyEdit make sure of it before they call. The read-back
// lets the display show what the handler reports rather than what was asked for. The flag is set
// after both calls, so a throw from either one returns false.
bool CViewPanelHWCtrl::ApplyRecordValue(LONG value) {
    bool applied = false;
    GuardedByEdit([&] {
        m_record.Current = value;
        m_handler->SetValueFromRecord(m_record);
        m_handler->GetValueRecord(m_record);
        applied = true;
    });
    return applied;
}

void CViewPanelHWCtrl::OnSliderMoved(int position) {
    // Undoes the mirroring of CreateControls: with limits 0 and 100, position 70 gives 30 again. A
    // position that matches the record ends here without a call to the handler.
    const LONG value = m_record.LowLimit - position + m_record.HighLimit;
    if (m_handler == nullptr || value == m_record.Current)
        return;
    if (ApplyRecordValue(value) && m_value != nullptr) {
        m_value->setText(ToQString(EditText(m_record)));
        // Paints at once instead of waiting for the event loop, so the number keeps up with a
        // drag.
        m_value->repaint();
    }
}

bool CViewPanelHWCtrl::ReadTypedValue(double& typed) {
    if (m_value == nullptr || m_handler == nullptr)
        return false;
    if (!StringToDouble(m_value->text().toStdWString(), typed)) {
        ShowWrongValue();
        return false;
    }
    return true;
}

void CViewPanelHWCtrl::ApplyEdit() {
    double typed = 0.0;
    if (!ReadTypedValue(typed))
        return;
    GuardedByEdit([&] {
        // In percent mode this reverses EditText and cuts toward zero: with limits 0 and 200, a
        // typed 12.7 gives 25.4, so 25 is sent, which is 12.5 percent. Otherwise the handler
        // converts the physical value to device units.
        const LONG value =
            m_record.Flag ? LONG(std::trunc(double(m_record.HighLimit - m_record.LowLimit) * typed * 0.01))
                          : m_handler->PhysicalToDevice(typed);
        // Nothing is sent for an unchanged value; the text is only rewritten, which brings back
        // the unit that editing took away.
        if (value == m_record.Current) {
            m_value->setText(ToQString(EditText(m_record)));
            return;
        }
        // std::clamp needs its lower bound first, and the record's limits may be reversed. A typed
        // value beyond the range is moved to the nearest limit, not refused: 250 with limits 0 and
        // 200 becomes 200.
        const LONG low = std::min(m_record.LowLimit, m_record.HighLimit);
        const LONG high = std::max(m_record.LowLimit, m_record.HighLimit);
        if (ApplyRecordValue(std::clamp(value, low, high)))
            ShowRecord();
    });
}

void CViewPanelHWCtrl::OnMessage(CLSubscriptive* message) {
    // typeid compares the exact dynamic type, so a class derived from a listed message does not
    // match.
    const bool watched = message != nullptr && std::any_of(std::begin(kMessages), std::end(kMessages),
                                                           [message](const std::type_info* type) {
                                                               return typeid(*message) == *type;
                                                           });
    if (!watched || m_handler == nullptr || m_value == nullptr)
        return;
    // The message serves only as a trigger; the values come from a fresh record.
    GuardedByEdit([&] {
        m_handler->GetValueRecord(m_record);
        ShowRecord();
    });
}

void CViewPanelHWCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(CColorFactory::kLightBackground));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.setFont(TitleFont());
    painter.drawText(QRect(QPoint(2, 8), QPoint(width() - 3, 20)), Qt::AlignCenter | Qt::TextSingleLine,
                     ToQString(m_record.HandlerName));
}

void CViewPanelHWCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // Goes through the virtual EndEdit, so a derived popup can end an entry in its own way.
    EndEdit();
    QWidget::mouseReleaseEvent(event);
}

bool CViewPanelHWCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_value)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_value->setReadOnly(false);
        // Replaces the text with the value alone, so that the unit is not part of what is read
        // back as a number.
        m_value->setText(ToQString(EditingText()));
        break;
    case QEvent::FocusOut:
        // Losing the focus applies the entry as the keys do, but calls ApplyEdit directly and then
        // locks the field again.
        ApplyEdit();
        m_value->setReadOnly(true);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape applies the entry too; it does not bring the old value back. Returning true keeps
        // the key from the line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            EndEdit();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
