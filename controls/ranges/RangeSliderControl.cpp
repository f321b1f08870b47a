#include "controls/ranges/RangeSliderControl.h"

#include "controls/ranges/DlgItemReplacement.h"
#include "foundation/gui/ControlId.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

POINT PointOf(const QMouseEvent& event) {
    const QPoint point = event.position().toPoint();
    return POINT{point.x(), point.y()};
}

bool IsDrag(int32_t mode) {
    return mode >= CLRangeControl::ModeBar && mode <= CLRangeControl::ModeUpperHandle;
}

bool IsStep(int32_t mode) {
    return mode >= CLRangeControl::ModeLineUp && mode <= CLRangeControl::ModePageDown;
}

} // namespace

CLRangeControl::CLRangeControl() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    QObject::connect(&m_timer, &QTimer::timeout, this,
                     [this] { SendMessage(this, WM_TIMER, WPARAM(m_timerId), 0); });
    Normalise();
}

CLRangeControl::~CLRangeControl() = default;

void CLRangeControl::MakeWindow(QWidget* parent, const QRect& geometry, UINT id) {
    m_ownerWindow = parent;
    m_id = id;
    setParent(parent);
    SetDlgCtrlID(*this, id);
    setGeometry(geometry);
    CreateDrawStrategy();
    show();
}

void CLRangeControl::Create(QWidget* parent, const RECT& rect, UINT id) {
    MakeWindow(parent, QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), id);
}

void CLRangeControl::CreateOnDlgItem(QWidget* parent, UINT placeholderId, UINT id) {
    const QWidget* placeholder = parent ? GetDlgItem(*parent, placeholderId) : nullptr;
    if (!placeholder)
        return;
    MakeWindow(parent, placeholder->geometry(), id);
}

bool CLRangeControl::SubclassOnDlgItem(QWidget* parent, UINT id) {
    if (!ReplaceDlgItem(*this, parent, id))
        return false;
    m_ownerWindow = parent;
    m_id = id;
    CreateDrawStrategy();
    return true;
}

bool CLRangeControl::SetMinimum(double value) {
    m_minimum = value;
    Normalise();
    return true;
}

bool CLRangeControl::SetMaximum(double value) {
    m_maximum = value;
    Normalise();
    return true;
}

bool CLRangeControl::SetLower(double value) {
    m_lower = value;
    Normalise();
    return true;
}

bool CLRangeControl::SetUpper(double value) {
    m_upper = value;
    Normalise();
    return true;
}

bool CLRangeControl::SetSmallStep(double value) {
    m_smallStep = value;
    Normalise();
    return true;
}

bool CLRangeControl::SetLargeStep(double value) {
    m_largeStep = value;
    Normalise();
    return true;
}

void CLRangeControl::SetArrowSize(double size) {
    if (m_painter)
        m_painter->SetArrowSize(int32_t(size));
}

void CLRangeControl::Normalise() {
    const double span = std::fabs(m_maximum - m_minimum);
    m_minimum = std::min(m_minimum, m_maximum);
    m_maximum = m_minimum + span;
    const double width = std::fabs(m_upper - m_lower);
    m_lower = std::max(std::min(m_lower, m_maximum - width), m_minimum);
    m_upper = std::min(m_lower + width, m_maximum);
}

void CLRangeControl::PageUp() {
    m_lower += m_largeStep;
    m_upper += m_largeStep;
    m_largeUpPressed = true;
    UpdateControl();
    StartRepeat();
}

void CLRangeControl::PageDown() {
    m_lower -= m_largeStep;
    m_upper -= m_largeStep;
    m_largeDownPressed = true;
    UpdateControl();
    StartRepeat();
}

void CLRangeControl::LineUp() {
    m_lower += m_smallStep;
    m_upper += m_smallStep;
    m_smallUpPressed = true;
    UpdateControl();
    StartRepeat();
}

void CLRangeControl::LineDown() {
    m_lower -= m_smallStep;
    m_upper -= m_smallStep;
    m_smallDownPressed = true;
    UpdateControl();
    StartRepeat();
}

void CLRangeControl::CreateDrawStrategy() {
    m_painter.reset();
    if (width() < height())
        m_painter = std::make_unique<CLSliderDrawStrategyY>(this);
    else
        m_painter = std::make_unique<CLSliderDrawStrategyX>(this);
    m_painter->SetClientRect(ClientRect());
}

void CLRangeControl::SetPainter(std::unique_ptr<CLSliderDrawStrategy> painter) {
    m_painter = std::move(painter);
    if (m_painter)
        m_painter->SetClientRect(ClientRect());
}

void CLRangeControl::UpdateControl() {
    Normalise();
    if (m_painter)
        m_painter->SetClientRect(ClientRect());
    // Asked for, not painted at once: an owner may set the values while it paints itself, and a painting
    // nested in its pass would end the pass under the owner's active painter.
    update();
}

int32_t CLRangeControl::HitTest(POINT point) const {
    if (m_mode != ModeNone || !m_painter)
        return ModeNone;
    if (m_painter->HitUpperHandle(point))
        return ModeUpperHandle;
    if (m_painter->HitLowerHandle(point))
        return ModeLowerHandle;
    if (m_painter->HitBar(point))
        return ModeBar;
    if (m_painter->HitHighArrow(point))
        return ModeLineUp;
    if (m_painter->HitLowArrow(point))
        return ModeLineDown;
    if (m_painter->HitLowPage(point))
        return ModePageDown;
    if (m_painter->HitHighPage(point))
        return ModePageUp;
    return ModeNone;
}

bool CLRangeControl::InModeArea(POINT point) const {
    switch (m_mode) {
    case ModeLineUp:
        return m_painter->HitHighArrow(point);
    case ModeLineDown:
        return m_painter->HitLowArrow(point);
    case ModePageUp:
        return m_painter->HitHighPage(point);
    case ModePageDown:
        return m_painter->HitLowPage(point);
    default:
        return false;
    }
}

void CLRangeControl::Apply(POINT point) {
    if (IsDrag(m_mode)) {
        const double delta =
            m_painter ? m_painter->PixelsToValue(point.x - m_anchor.x, point.y - m_anchor.y) : 0.0;
        m_anchor = point;
        if (m_mode == ModeBar) {
            const double width = GetWidth();
            const double lower = m_lower + delta;
            const double upper = m_upper + delta;
            if (lower >= m_minimum && upper <= m_maximum) {
                m_lower = lower;
                m_upper = upper;
            } else if (upper >= m_maximum) {
                m_lower = m_maximum - width;
                m_upper = m_maximum;
            } else {
                m_lower = m_minimum;
                m_upper = m_minimum + width;
            }
        } else if (m_mode == ModeLowerHandle) {
            m_lower = std::clamp(m_lower + delta, m_minimum, m_upper);
        } else {
            m_upper = std::clamp(m_upper + delta, m_lower, m_maximum);
        }
        Notify(kCodeDragging);
        UpdateControl();
        return;
    }
    switch (m_mode) {
    case ModeLineUp:
        LineUp();
        break;
    case ModeLineDown:
        LineDown();
        break;
    case ModePageUp:
        PageUp();
        break;
    case ModePageDown:
        PageDown();
        break;
    default:
        return;
    }
    Notify(kCodeChanged);
}

void CLRangeControl::OnButtonDown(POINT point) {
    m_anchor = point;
    if (!m_enabled)
        return;
    const int32_t hit = HitTest(point);
    const bool changed = hit != m_mode;
    m_mode = hit;
    if (changed && IsStep(m_mode))
        Apply(point);
}

void CLRangeControl::OnMouseMove(POINT point) {
    m_repeatPoint = POINT{0, 0};
    if (!m_enabled) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_painter)
        setCursor(m_painter->GetCursor(point));
    if (IsStep(m_mode)) {
        if (InModeArea(point))
            m_repeatPoint = point;
        else
            EndPress(point);
    } else if (IsDrag(m_mode)) {
        // Every drag position counts from the press point: the values change only at the release.
        const double minimum = m_minimum, maximum = m_maximum, lower = m_lower, upper = m_upper;
        const POINT anchor = m_anchor;
        Apply(point);
        m_minimum = minimum, m_maximum = maximum, m_lower = lower, m_upper = upper;
        m_anchor = anchor;
    }
}

void CLRangeControl::EndPress(POINT point) {
    if (IsDrag(m_mode)) {
        Apply(point);
    } else if (IsStep(m_mode)) {
        StopRepeat();
        m_repeatPoint = POINT{-1, -1};
    }
    m_mode = ModeNone;
    Notify(kCodeChanged);
    UpdateControl();
}

void CLRangeControl::OnButtonUp(POINT point) {
    // A press that a disabled control ignored has nothing to end.
    if (!m_enabled && m_mode == ModeNone)
        return;
    EndPress(point);
    if (m_mode == ModeNone &&
        (m_smallUpPressed || m_smallDownPressed || m_largeUpPressed || m_largeDownPressed)) {
        m_smallUpPressed = m_smallDownPressed = m_largeUpPressed = m_largeDownPressed = false;
        update();
    }
}

void CLRangeControl::OnTimer(UINT id) {
    if (id != 0 && id == m_timerId && m_enabled)
        Apply(m_repeatPoint);
}

void CLRangeControl::StartRepeat() {
    if (m_timerId != 0)
        return;
    m_timerId = kRepeatTimerId;
    m_timer.start(m_repeatPeriod);
}

void CLRangeControl::StopRepeat() {
    m_timer.stop();
    m_timerId = 0;
}

void CLRangeControl::Notify(UINT code) {
    SendNotify(m_ownerWindow, this, m_id, code);
}

bool CLRangeControl::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_TIMER)
        OnTimer(UINT(message.WParam()));
    return true;
}

void CLRangeControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnButtonDown(PointOf(*event));
}

// A double-click is the button's own: it starts no press.
void CLRangeControl::mouseDoubleClickEvent(QMouseEvent*) {}

void CLRangeControl::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(PointOf(*event));
}

void CLRangeControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnButtonUp(PointOf(*event));
}

void CLRangeControl::resizeEvent(QResizeEvent*) {
    if (m_painter)
        m_painter->SetClientRect(ClientRect());
}

void CLRangeControl::paintEvent(QPaintEvent*) {
    if (!m_painter)
        return;
    CDC target(*this);
    m_painter->Paint(target, m_smallUpPressed, m_smallDownPressed, m_largeUpPressed, m_largeDownPressed);
}
