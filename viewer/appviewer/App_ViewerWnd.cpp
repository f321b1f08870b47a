/*
 * Turns Qt's events into handlers named after window messages and passes them on to the layouter
 * and to the interactor picked last. Pointers to both are checked for validity before a call goes
 * through them. Drawing goes into m_surface, and paintEvent copies it to the screen, so each
 * drawing ends with an update(). Two pairs of flags keep nested requests from recursing: while
 * m_drawing or m_sizing is set, a further request only sets m_drawAgain or m_sizeAgain, which is
 * served afterwards. A layouter is attached before its interactor is asked for, and detached
 * before the window deletes it.
 */
#include "viewer/appviewer/App_ViewerWnd.h"

#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerLayouter.h"
#include "viewer/appviewer/App_WebBrowserLayouter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr UINT kSizeRestored = 0;
constexpr UINT kHitClient = 1;
constexpr UINT kMouseMoveMessage = 0x0200;
// Tells a drag from a plain move in OnMouseMove.
constexpr UINT kAnyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr COLORREF kEraseColour = RGB(255, 255, 255);
// A drawing that keeps asking for another one is cut off after this many rounds.
constexpr int kMaxDrawRounds = 4;
// Scroll bars that come and go with the client area settle within a few rounds.
constexpr int kMaxSizeRounds = 4;

POINT PointOf(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    return POINT{at.x(), at.y()};
}

// The range includes both ends, as in Windows: with 0 to 99, a page of 100 hides the bar and a
// page of 99 shows it. The subtraction is done in 64 bits, since nMax - nMin can overflow 32.
bool BarShown(const CApp_ViewerWnd::SScrollInfo& info) {
    return info.nMax > info.nMin && int64_t(info.nPage) <= int64_t(info.nMax) - info.nMin;
}

} // namespace

CApp_ViewerWnd::CApp_ViewerWnd(bool deletesItself, bool ownsLayouter, QWidget* parent)
    : QWidget(parent), m_ownsLayouter(ownsLayouter), m_deletesItself(deletesItself) {
    // The picture covers whatever is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and no interactor would be
    // picked under a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The bars are indexed by the flag: 0 is the horizontal one, 1 the vertical one. Both start
    // hidden.
    for (bool vertical : {false, true}) {
        auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, this);
        bar->hide();
        // This signal stands for a user's action on the bar, and comes when the slider position
        // has moved but the value has not followed yet.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, vertical](int action) { OnBarAction(vertical, action); });
        m_bars[vertical] = bar;
    }
}

CApp_ViewerWnd::~CApp_ViewerWnd() {
    // After DestroyWindow the layouter is already detached, and must not be detached a second
    // time.
    if (!m_destroyed)
        OnDestroy();
    if (m_ownsLayouter && CLValidObject<1>::IsValidChecked(m_layouter))
        delete m_layouter;
    m_layouter = nullptr;
}

CApp_ViewerLayouter* CApp_ViewerWnd::ValidLayouter() const {
    return CLValidObject<1>::IsValidChecked(m_layouter) ? m_layouter : nullptr;
}

// The window holds its interactor without owning it, so the pointer is tested each time instead of
// being trusted between events.
CApp_ViewerInteractor* CApp_ViewerWnd::ValidInteractor() const {
    return CLValidObject<0>::IsValid(m_interactor) ? m_interactor : nullptr;
}

void CApp_ViewerWnd::SetViewer(CApp_ViewerLayouter* layouter) {
    if (layouter == m_layouter)
        return;
    // The interactor came from the old layouter and may not outlive it, so it is dropped before
    // that one is detached.
    m_interactor = nullptr;
    if (CApp_ViewerLayouter* old = ValidLayouter()) {
        old->Detach();
        if (m_ownsLayouter)
            delete old;
    }
    // An invalid pointer is stored as null; Relayout then does nothing.
    m_layouter = CLValidObject<1>::IsValidChecked(layouter) ? layouter : nullptr;
    Relayout();
}

// A call from a layouter that has already been replaced changes nothing. For the current one the
// interactor goes too, as it was obtained from that layouter.
void CApp_ViewerWnd::ForgetViewer(CApp_ViewerLayouter* layouter) {
    if (layouter == m_layouter) {
        m_layouter = nullptr;
        m_interactor = nullptr;
    }
}

void CApp_ViewerWnd::RefreshInteractor() {
    CApp_ViewerLayouter* layouter = ValidLayouter();
    CApp_ViewerInteractor* interactor = layouter ? layouter->GetInteractor() : nullptr;
    m_interactor = CLValidObject<0>::IsValid(interactor) ? interactor : nullptr;
}

// Attaches first, then takes the interactor, then draws, so that both the interactor and the first
// picture come from an attached layouter. Once the window is destroyed, nothing is attached any
// more.
void CApp_ViewerWnd::Relayout() {
    CApp_ViewerLayouter* layouter = ValidLayouter();
    if (!layouter || m_destroyed)
        return;
    layouter->Attach(this, GetClientRect());
    RefreshInteractor();
    RedrawNow();
}

void CApp_ViewerWnd::StartPlayTimer() {
    m_playTimer.start(kPlayTimerPeriod, this);
}

// The rectangle is in the parent's coordinates, while the layouter's starts at the origin: 10, 20,
// 110, 70 becomes 0, 0, 100, 50. A move without a change of size raises no resize event, so the
// layouter is told here.
void CApp_ViewerWnd::MoveTo(const RECT& rect) {
    setGeometry(ToQRect(rect));
    if (CApp_ViewerLayouter* layouter = ValidLayouter())
        layouter->SetRect(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});
    RedrawNow();
}

void CApp_ViewerWnd::DestroyWindow() {
    if (m_destroyed)
        return;
    OnDestroy();
    hide();
    // Deletion waits for the event loop, because the call may come from a handler of this window
    // that still has to return.
    if (m_deletesItself)
        deleteLater();
}

// Tests isHidden rather than isVisible, as the latter is also false while the parent is not shown.
// The bars' size hints are used because their real geometry is computed from this result in
// PlaceScrollBars. A window smaller than its bars gives zero, not a negative size.
RECT CApp_ViewerWnd::GetClientRect() const {
    RECT client{0, 0, width(), height()};
    if (!m_bars[true]->isHidden())
        client.right -= m_bars[true]->sizeHint().width();
    if (!m_bars[false]->isHidden())
        client.bottom -= m_bars[false]->sizeHint().height();
    client.right = std::max(client.right, LONG(0));
    client.bottom = std::max(client.bottom, LONG(0));
    return client;
}

void CApp_ViewerWnd::GetScrollInfo(bool vertical, SScrollInfo& info) const {
    info = m_scrollInfo[vertical];
}

// Stores the caller's values unchanged; the Qt bar clamps only its own copy of the position.
void CApp_ViewerWnd::SetScrollInfo(bool vertical, const SScrollInfo& info) {
    m_scrollInfo[vertical] = info;
    QScrollBar* bar = m_bars[vertical];
    {
        const QSignalBlocker blocker(bar);
        // The last position is the one at which the page ends at nMax: a range of 0 to 99 with a
        // page of 20 scrolls up to 80.
        bar->setRange(info.nMin, std::max(info.nMin, info.nMax - int32_t(info.nPage) + 1));
        bar->setPageStep(int(info.nPage));
        bar->setValue(info.nPos);
    }
    // True only when the bar's visibility is not what it should be, so an unchanged state causes
    // no new layout.
    if (BarShown(info) == bar->isHidden()) {
        bar->setVisible(BarShown(info));
        PlaceScrollBars();
    }
}

// Each bar ends where the client area ends, which leaves the corner between two shown bars free.
void CApp_ViewerWnd::PlaceScrollBars() {
    const RECT client = GetClientRect();
    m_bars[true]->setGeometry(client.right, 0, width() - client.right, client.bottom);
    m_bars[false]->setGeometry(0, client.bottom, client.right, height() - client.bottom);
    // Showing or hiding a bar changes the client area, as a resize does; from within one, once more
    // after it.
    if (m_sizing)
        m_sizeAgain = true;
    else
        OnSize(kSizeRestored, client.right, client.bottom);
}

// Translates Qt's slider action into a Windows scroll code and sends it through Scroll as coming
// from the window's own bar, which the null scroll bar stands for.
void CApp_ViewerWnd::OnBarAction(bool vertical, int action) {
    QScrollBar* bar = m_bars[vertical];
    UINT code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = kLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = kLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = kPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = kPageDown;
        break;
    case QAbstractSlider::SliderMove:
        code = kThumbTrack;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = kTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = kBottom;
        break;
    default:
        return;
    }
    // Stored before the handlers run, so that they can read the dragged position through
    // GetScrollInfo.
    m_scrollInfo[vertical].nTrackPos = bar->sliderPosition();
    Scroll(vertical, code, UINT(bar->sliderPosition()), nullptr);
    // The bar shows what the handler made of the action.
    bar->setSliderPosition(m_scrollInfo[vertical].nPos);
}

// Gives false for an empty window, for which there is nothing to draw on. A change of size
// replaces the picture by a white one and marks it stale, since the old content is lost.
bool CApp_ViewerWnd::FitSurface() {
    if (width() <= 0 || height() <= 0)
        return false;
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_RGB32);
        m_surface.fill(Qt::white);
        m_surfaceStale = true;
    }
    return true;
}

void CApp_ViewerWnd::DrawLayouter(const RECT& rect, bool erase) {
    if (!FitSurface())
        return;
    // The layouter's drawing can itself ask for a redraw. That request is only noted, so that no
    // second context is opened on the image and the calls do not recurse.
    if (m_drawing) {
        m_drawAgain = true;
        return;
    }
    m_drawing = true;
    RECT area = rect;
    for (int round = 0; round < kMaxDrawRounds; ++round) {
        m_drawAgain = false;
        {
            CDC dc(m_surface);
            dc.IntersectClipRect(area);
            if (erase)
                dc.FillSolidRect(area, kEraseColour);
            if (CApp_ViewerLayouter* layouter = ValidLayouter())
                layouter->Draw(dc);
        }
        if (!m_drawAgain)
            break;
        // The rectangle of the nested request is not kept, so the repeated round covers the whole
        // client area.
        area = GetClientRect();
    }
    m_drawing = false;
    update(ToQRect(area));
}

// The mark is cleared before the drawing, so that one set while it runs survives until the next
// paint.
void CApp_ViewerWnd::RedrawNow() {
    m_surfaceStale = false;
    DrawLayouter(RECT{0, 0, width(), height()}, true);
}

void CApp_ViewerWnd::RedrawSoon() {
    // Asked for by a drawing under way, the drawing runs once more.
    if (m_drawing) {
        m_drawAgain = true;
        return;
    }
    m_surfaceStale = true;
    update();
}

// Leaves the stale mark alone: only a part is drawn, and a full redraw that is already due still
// comes.
void CApp_ViewerWnd::RedrawRectNow(const RECT& rect) {
    DrawLayouter(rect, false);
}

// What is drawn here lasts until the next full redraw, which erases the picture; anything
// permanent has to be drawn by the layouter.
void CApp_ViewerWnd::DrawOnWindow(const std::function<void(CDC&)>& draw) {
    // A drawing under way holds the picture: it runs once more instead, which draws this too.
    if (m_drawing) {
        m_drawAgain = true;
        return;
    }
    if (!FitSurface())
        return;
    m_drawing = true;
    m_drawAgain = false;
    {
        CDC dc(m_surface);
        draw(dc);
    }
    m_drawing = false;
    // A drawing asked for meanwhile comes at the next paint.
    if (m_drawAgain)
        m_surfaceStale = true;
    update();
}

void CApp_ViewerWnd::OnPaint() {
    RedrawNow();
}

// Repeats while handlers show or hide a scroll bar. With a client width of 300 and a bar 17 wide
// appearing in the first round, the second round passes 283. The layouter gets the size before the
// interactor in each round.
void CApp_ViewerWnd::OnSize(UINT type, int cx, int cy) {
    m_sizing = true;
    for (int round = 0; round < kMaxSizeRounds; ++round) {
        m_sizeAgain = false;
        if (CApp_ViewerLayouter* layouter = ValidLayouter())
            layouter->SetRect(RECT{0, 0, cx, cy});
        if (CApp_ViewerInteractor* interactor = ValidInteractor())
            interactor->OnSize(this, type, cx, cy);
        if (!m_sizeAgain)
            break;
        const RECT client = GetClientRect();
        cx = client.right;
        cy = client.bottom;
    }
    m_sizing = false;
}

// A scroll bar passed in is a separate control, so the layouter, which handles the window's own
// bars, is left out. The interactor is fetched after the layouter has run, so one that vanished
// meanwhile is not called.
void CApp_ViewerWnd::Scroll(bool vertical, UINT code, UINT position, QWidget* scrollBar) {
    if (!scrollBar)
        if (CApp_ViewerLayouter* layouter = ValidLayouter())
            layouter->Scroll(vertical, code);
    if (CApp_ViewerInteractor* interactor = ValidInteractor()) {
        if (vertical)
            interactor->OnVScroll(this, code, position, scrollBar);
        else
            interactor->OnHScroll(this, code, position, scrollBar);
    }
}

void CApp_ViewerWnd::OnVScroll(UINT code, UINT position, QWidget* scrollBar) {
    Scroll(true, code, position, scrollBar);
}

void CApp_ViewerWnd::OnHScroll(UINT code, UINT position, QWidget* scrollBar) {
    Scroll(false, code, position, scrollBar);
}

void CApp_ViewerWnd::OnTimer(UINT id) {
    if (id != kPlayTimerId)
        return;
    if (CApp_ViewerLayouter* layouter = ValidLayouter())
        layouter->DrawPending();
}

void CApp_ViewerWnd::OnDestroy() {
    // Set first, so that nothing called from here can attach the layouter again through Relayout.
    m_destroyed = true;
    m_playTimer.stop();
    if (CApp_ViewerLayouter* layouter = ValidLayouter())
        layouter->Detach();
    m_interactor = nullptr;
}

// With no layouter, or no interactor at the point, the held one becomes null and the input that
// follows is dropped until another is picked.
void CApp_ViewerWnd::PickInteractorAt(POINT point) {
    // While a shape being drawn holds the mouse, the pointer beside the window stays with the shape's
    // interactor: a press there ends the shape.
    if (QWidget::mouseGrabber() == this && !rect().contains(point.x, point.y))
        return;
    CApp_ViewerLayouter* layouter = ValidLayouter();
    CApp_ViewerInteractor* interactor = layouter ? layouter->GetInteractorAt(point) : nullptr;
    m_interactor = CLValidObject<0>::IsValid(interactor) ? interactor : nullptr;
}

void CApp_ViewerWnd::OnLButtonDown(UINT flags, POINT point) {
    setFocus(Qt::MouseFocusReason);
    // Picked before anything is passed on, because the press decides which interactor gets the
    // drag and the release.
    PickInteractorAt(point);
    if (CApp_ViewerLayouter* layouter = ValidLayouter())
        layouter->OnMouse(1, flags, point.x, point.y);
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnLButtonDown(this, GetClientRect(), flags, point);
}

// Does not pick anew: the release belongs to the interactor that got the press, even if the
// pointer is now over another one.
void CApp_ViewerWnd::OnLButtonUp(UINT flags, POINT point) {
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnLButtonUp(this, GetClientRect(), flags, point);
}

void CApp_ViewerWnd::OnLButtonDblClk(UINT flags, POINT point) {
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnLButtonDblClk(this, GetClientRect(), flags, point);
}

void CApp_ViewerWnd::OnRButtonDown(UINT flags, POINT point) {
    PickInteractorAt(point);
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnRButtonDown(this, GetClientRect(), flags, point);
}

void CApp_ViewerWnd::OnRButtonUp(UINT flags, POINT point) {
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnRButtonUp(this, GetClientRect(), flags, point);
}

void CApp_ViewerWnd::OnMouseMove(UINT flags, POINT point) {
    // A drag stays with the interactor it started on.
    if (!(flags & kAnyButton))
        PickInteractorAt(point);
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnMouseMove(this, GetClientRect(), flags, point);
}

bool CApp_ViewerWnd::OnSetCursor(QWidget* over, UINT hitTest, UINT message) {
    const QPoint at = mapFromGlobal(QCursor::pos());
    return SetCursorAt(over, hitTest, message, POINT{at.x(), at.y()});
}

// Falls back to the arrow when no interactor sets a cursor; otherwise the shape set by the
// previous one would stay.
bool CApp_ViewerWnd::SetCursorAt(QWidget* over, UINT hitTest, UINT message, POINT point) {
    if (over != this)
        return false;
    CApp_ViewerInteractor* interactor = ValidInteractor();
    if (interactor && interactor->OnSetCursor(this, GetClientRect(), hitTest, message, point))
        return true;
    setCursor(Qt::ArrowCursor);
    return false;
}

void CApp_ViewerWnd::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnKeyDown(this, GetClientRect(), key, repeatCount, flags);
}

bool CApp_ViewerWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    CApp_ViewerInteractor* interactor = ValidInteractor();
    return interactor && interactor->OnCommand(this, GetClientRect(), wParam, lParam);
}

void CApp_ViewerWnd::OnCommandStateChange(int32_t command, bool enabled) {
    // The cast gives null both for another kind of layouter and for none at all.
    auto* browser = dynamic_cast<CApp_WebBrowserLayouter*>(ValidLayouter());
    if (!browser)
        return;
    if (command == CApp_WebBrowserLayouter::kCommandForward)
        browser->SetForwardPossible(enabled);
    else if (command == CApp_WebBrowserLayouter::kCommandBack)
        browser->SetBackPossible(enabled);
}

void CApp_ViewerWnd::paintEvent(QPaintEvent* event) {
    if (m_surfaceStale || m_surface.size() != size())
        RedrawNow();
    // Copies only the exposed part; the picture and the widget share the same coordinates.
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface, event->rect());
}

void CApp_ViewerWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_surfaceStale = true;
    // Set around PlaceScrollBars so that it only notes its size request. The single OnSize below
    // then reports the final client area, instead of one call from there and another from here.
    m_sizing = true;
    PlaceScrollBars();
    m_sizing = false;
    m_sizeAgain = false;
    const RECT client = GetClientRect();
    OnSize(kSizeRestored, client.right, client.bottom);
}

void CApp_ViewerWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_playTimer.timerId())
        OnTimer(kPlayTimerId);
    else
        QWidget::timerEvent(event);
}

void CApp_ViewerWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseKeyFlags(*event), PointOf(*event));
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(MouseKeyFlags(*event), PointOf(*event));
    // QWidget's own handler leaves the event unaccepted, so Qt offers it to the parent widget as
    // well.
    QWidget::mousePressEvent(event);
}

void CApp_ViewerWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseKeyFlags(*event), PointOf(*event));
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(MouseKeyFlags(*event), PointOf(*event));
    QWidget::mouseReleaseEvent(event);
}

void CApp_ViewerWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double-click stands for the second press, as a Windows double-click does; the base would
    // hand it on as one more press.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseKeyFlags(*event), PointOf(*event));
    else
        QWidget::mouseDoubleClickEvent(event);
}

void CApp_ViewerWnd::mouseMoveEvent(QMouseEvent* event) {
    // Windows asks for the cursor before it reports the move.
    SetCursorAt(this, kHitClient, kMouseMoveMessage, PointOf(*event));
    OnMouseMove(MouseKeyFlags(*event), PointOf(*event));
    QWidget::mouseMoveEvent(event);
}

// The interactor is told but kept, so input that arrives without a new pick still reaches it.
void CApp_ViewerWnd::leaveEvent(QEvent* event) {
    if (CApp_ViewerInteractor* interactor = ValidInteractor())
        interactor->OnMouseLeave();
    QWidget::leaveEvent(event);
}

void CApp_ViewerWnd::keyPressEvent(QKeyEvent* event) {
    // Qt sends an event of its own for every automatic repeat, so the count is 1 each time.
    OnKeyDown(VirtualKeyOf(event->key()), 1, 0);
    QWidget::keyPressEvent(event);
}
