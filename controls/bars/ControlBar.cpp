/*
 * Keeps a dockable panel's geometry in step with the side it is docked on. Changes of place lead
 * to OnPositionChanged, which works out the side first, because the caption buttons, the sizing
 * strip, the size hints and the drag arithmetic all read it. A drag begins in the strip, moves
 * only an overlay and alters a remembered size at its end, which ApplyRememberedSize then passes
 * to the main window. The caption buttons poll the cursor with a timer and share one hover flag.
 * The strip, the overlay and the buttons exist only after Create has run.
 */
#include "controls/bars/ControlBar.h"

#include "controls/bars/BarDrawing.h"
#include "controls/bars/GrabWatch.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

constexpr COLORREF kAccent = RGB(108, 9, 9);
constexpr COLORREF kHoverFill = RGB(211, 180, 180);
constexpr COLORREF kPressedFill = RGB(184, 131, 131);
constexpr COLORREF kGripper = RGB(188, 182, 169);
constexpr DWORD kBarStyleMask = 0x0040FFFF;
// A first height above this is cut to kFirstHeight for docking at the top or bottom: 300 becomes
// 150, while 184 stays. The other two remembered sizes keep the 300.
constexpr int32_t kLargestFirstHeight = 184;
constexpr int32_t kFirstHeight = 150;
constexpr int32_t kCaptionThickness = 18;
constexpr int32_t kButtonSize = 12;
constexpr int32_t kIconSize = 13;
constexpr int kHoverTickMs = 10;

// Shared by all caption buttons, so that one at a time shows the hover look.
bool s_anyHover = false;

POINT Centre(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

RECT Offset(RECT rect, int32_t dx, int32_t dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

} // namespace

CLControlBarButton::CLControlBarButton(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events come only while a mouse button is down, and the hover would
    // never start.
    setMouseTracking(true);
}

bool CLControlBarButton::AnyHover() {
    return s_anyHover;
}

void CLControlBarButton::SetIcon(const QImage& icon, int32_t width, int32_t height) {
    m_icon = icon;
    m_iconWidth = width;
    m_iconHeight = height;
    update();
}

// Asks for the real cursor position, since a timer tick and a paint bring no mouse position with
// them.
bool CLControlBarButton::CursorInside() const {
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

void CLControlBarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    update();
}

void CLControlBarButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A click needs both press and release inside the button; dragging out before releasing
    // cancels it.
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    // The handler comes last, after the button has settled its own state, because it can hide or
    // float the whole bar.
    if (click && m_onClick)
        m_onClick();
}

void CLControlBarButton::mouseMoveEvent(QMouseEvent* event) {
    // Each move restarts the timer, so the first tick comes about 10 ms after the last move and
    // then repeats while the cursor rests on the button.
    m_hoverTimer.start(kHoverTickMs, this);
    QWidget::mouseMoveEvent(event);
}

void CLControlBarButton::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hoverTimer.timerId())
        OnHoverTick();
}

// Notices both the start and the end of a hover by polling. A pressed button counts as left: its
// timer stops, and the next mouse move starts it again.
void CLControlBarButton::OnHoverTick() {
    if (!m_pressed && CursorInside()) {
        // The look is drawn when the hover starts, not on every tick.
        if (m_flat && !s_anyHover) {
            m_hoverShown = true;
            s_anyHover = true;
            ++m_hoverDraws;
            repaint();
        }
        return;
    }
    m_hoverTimer.stop();
    // Tested before the flags are cleared below, so a button that showed no hover, with none shown
    // elsewhere, is not painted again for nothing.
    if (s_anyHover || m_hoverShown)
        update();
    m_hoverShown = false;
    s_anyHover = false;
}

void CLControlBarButton::DrawFace(CDC& dc, bool selected) {
    const RECT client{0, 0, width(), height()};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(client, face);
    if (m_hoverShown && !selected) {
        FramedFill(dc, client, kHoverFill, kAccent);
    } else if (m_flat) {
        FramedFill(dc, client, selected ? kPressedFill : face, selected ? kAccent : kGripper);
    } else {
        DrawBevel(dc, client, selected ? -1 : 1, false);
        DrawBevel(dc, RECT{1, 1, client.right - 1, client.bottom - 1}, selected ? -1 : 1, false,
                  selected ? face : CLR_NONE, GetSysColor(COLOR_BTNSHADOW));
    }
}

void CLControlBarButton::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    // The pressed look needs the cursor inside, which matches the rule for a click on release.
    const bool selected = m_pressed && CursorInside();
    DrawFace(dc, selected);
    if (m_icon.isNull())
        return;
    // The image is scaled to the button, whatever its own size; while pressed it moves one pixel
    // right and down.
    const RECT icon = selected ? RECT{1, 1, width() + 1, height() + 1} : RECT{0, 0, width(), height()};
    dc.Painter().drawImage(ToQRect(icon), m_icon);
}

// The caption strip: the gripper and the caption buttons.
class CLControlBar::Caption : public QWidget {
public:
    // Presses are not handled in this class, so Qt passes them on to the dock widget, which drags
    // the bar by them.
    explicit Caption(CLControlBar& bar) : QWidget(&bar), m_bar(bar) {}

    QSize sizeHint() const override {
        // Only the thickness matters; the 0 leaves the length to the dock layout. The choice must
        // agree with the title bar direction that OnPositionChanged sets.
        return m_bar.IsHorzDocked() ? QSize(kCaptionThickness, 0) : QSize(0, kCaptionThickness);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_bar.drawGripper || m_bar.IsFloating())
            return;
        CDC dc(*this);
        dc.SaveDC();
        // Keeps the gripper clear of the buttons. Docked at the top or bottom, the second button
        // ends at y = 29 and the lines start at 3 + 30 = 33; otherwise the lines end at width -
        // 34, left of the button at width - 31.
        const int32_t buttonRoom = m_bar.captionButtons ? 30 : 1;
        const bool horz = m_bar.IsHorzDocked();
        RECT gripper{};
        if (horz) {
            gripper = RECT{3 + 1, 3 + buttonRoom, 3 + 1 + 2, height() - 3 - 1};
        } else {
            gripper = RECT{4, 4 + 2, width() - 4 - (m_bar.captionButtons ? 30 : 2), 4 + 2 + 2};
        }
        FramedFill(dc, gripper, kGripper, kGripper);
        FramedFill(dc, horz ? Offset(gripper, 4, 0) : Offset(gripper, 0, 4), kGripper, kGripper);
        dc.RestoreDC(-1);
    }

    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (m_bar.captionButtons && !m_bar.IsFloating())
            m_bar.OnCaptionCommand(kToggleButtonId);
    }

private:
    CLControlBar& m_bar;
};

// The sizing strip along the inner edge.
class CLControlBar::EdgeStrip : public QWidget {
public:
    explicit EdgeStrip(CLControlBar& bar) : QWidget(&bar), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        CDC dc(*this);
        const RECT rect{0, 0, width(), height()};
        DrawBevel(dc, rect, 1, false, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_bar.StartTracking();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_bar.IsTracking())
            return;
        // The strip gets positions in its own coordinates, but the tracker is kept in those of the
        // bar.
        const QPoint point = mapTo(&m_bar, event->position().toPoint());
        m_bar.TrackTo(POINT{point.x(), point.y()});
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_bar.IsTracking())
            m_bar.EndTracking(true);
    }

private:
    CLControlBar& m_bar;
};

CLControlBar::CLControlBar() {
    // Moving to another dock area and switching between docked and floating are told by different
    // signals, so both are needed.
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { OnPositionChanged(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { OnPositionChanged(); });
}

CLControlBar::~CLControlBar() {
    // The watch refers to the strip and calls back into this bar, so it must go before either of
    // them does.
    m_grabWatch.reset();
    m_images = nullptr;
}

// Makes the frame the parent but chooses no dock area; once the bar gets one, the dock signal
// brings the placement up to date. The only failure is a null parent, which leaves the bar
// unchanged.
bool CLControlBar::Create(QMainWindow* parent, UINT id, const std::wstring& title, int32_t width,
                          int32_t height, DWORD style) {
    if (!parent)
        return false;
    m_barStyle = style & kBarStyleMask;
    m_horzSize = m_vertSize = m_floatSize = SIZE{width, height};
    if (!IsHorzDocked() && m_horzSize.cy > kLargestFirstHeight)
        m_horzSize.cy = kFirstHeight;
    setParent(parent);
    setWindowTitle(QString::fromStdWString(title));
    SetDlgCtrlID(*this, id);
    m_caption = new Caption(*this);
    setTitleBarWidget(m_caption);
    if (captionButtons) {
        m_hideButton = new CLControlBarButton(m_caption);
        m_toggleButton = new CLControlBarButton(m_caption);
        SetDlgCtrlID(*m_hideButton, kHideButtonId);
        SetDlgCtrlID(*m_toggleButton, kToggleButtonId);
        m_hideButton->setToolTip(QStringLiteral("Hide Docked Window"));
        m_toggleButton->setToolTip(QStringLiteral("Minimize Docked Window"));
        m_hideButton->SetClickHandler([this] { OnCaptionCommand(kHideButtonId); });
        m_toggleButton->SetClickHandler([this] { OnCaptionCommand(kToggleButtonId); });
        if (m_images && !m_images->empty())
            m_hideButton->SetIcon(m_images->at(0), kIconSize, kIconSize);
        // They stay hidden until PlaceCaptionButtons finds an image list and a docked position.
        m_hideButton->hide();
        m_toggleButton->hide();
    }
    m_edge = new EdgeStrip(*this);
    m_overlay = new CTrackerOverlay(*parent, [](CDC& dc, const RECT& tracker) {
        dc.SelectBrush(CreateDitherBrush());
        dc.PatBlt(tracker.left, tracker.top, tracker.right - tracker.left, tracker.bottom - tracker.top,
                  PATINVERT);
    });
    OnPositionChanged();
    return true;
}

QMainWindow* CLControlBar::Frame() const {
    return qobject_cast<QMainWindow*>(parentWidget());
}

// Goes by the dock side and not by Qt's isFloating(), so a bar that has no dock area yet counts as
// floating too.
bool CLControlBar::IsFloating() const {
    return m_dockBarId != kDockBarTop && m_dockBarId != kDockBarLeft && m_dockBarId != kDockBarRight &&
           m_dockBarId != kDockBarBottom;
}

bool CLControlBar::IsHorzDocked() const {
    return m_dockBarId == kDockBarTop || m_dockBarId == kDockBarBottom;
}

bool CLControlBar::IsVertDocked() const {
    return m_dockBarId == kDockBarLeft || m_dockBarId == kDockBarRight;
}

// Only the pointer is kept, so the list must outlive its use here. Null hides both buttons.
const CLImageList* CLControlBar::SetImageList(const CLImageList* images) {
    const CLImageList* previous = m_images;
    m_images = images;
    PlaceCaptionButtons();
    return previous;
}

void CLControlBar::SetFixedSize(bool fixed) {
    m_fixedSize = fixed;
    PlaceEdge();
}

void CLControlBar::HideBar() {
    hide();
}

void CLControlBar::ShowBar(bool bringForward) {
    show();
    if (bringForward)
        raise();
}

// Sets the height for floating and for docking at the top or bottom. Docked left or right, the new
// height is only remembered and the present width is applied again.
void CLControlBar::SetDockedHeight(int32_t height) {
    m_horzSize.cy = height;
    m_floatSize.cy = height;
    if (IsFloating())
        resize(width(), height);
    else
        ApplyRememberedSize();
    update();
}

void CLControlBar::OnPositionChanged() {
    QMainWindow* frame = Frame();
    if (isFloating() || !frame) {
        m_dockBarId = 0;
    } else {
        switch (frame->dockWidgetArea(this)) {
        case Qt::TopDockWidgetArea:
            m_dockBarId = kDockBarTop;
            break;
        case Qt::LeftDockWidgetArea:
            m_dockBarId = kDockBarLeft;
            break;
        case Qt::RightDockWidgetArea:
            m_dockBarId = kDockBarRight;
            break;
        case Qt::BottomDockWidgetArea:
            m_dockBarId = kDockBarBottom;
            break;
        default:
            m_dockBarId = 0;
            break;
        }
    }
    // Docked at the top or bottom the caption runs down the left side.
    setFeatures(IsHorzDocked() ? features() | DockWidgetVerticalTitleBar
                               : features() & ~DockWidgetVerticalTitleBar);
    PlaceCaptionButtons();
    PlaceEdge();
    ApplyRememberedSize();
}

void CLControlBar::PlaceCaptionButtons() {
    if (!m_hideButton || !m_toggleButton)
        return;
    if (!m_images || IsFloating()) {
        m_hideButton->hide();
        m_toggleButton->hide();
        return;
    }
    const auto icon = [this](size_t index) {
        // A list that is too short gives an empty image, and the button then shows its face alone.
        return index < m_images->size() ? m_images->at(index) : QImage();
    };
    if (IsHorzDocked()) {
        m_hideButton->setGeometry(2, 3, kButtonSize, kButtonSize);
        m_toggleButton->setGeometry(2, 17, kButtonSize, kButtonSize);
        m_toggleButton->SetIcon(icon(2), kIconSize, kIconSize);
    } else {
        // Before the first layout the caption may have no width, so the bar's stands in. At a
        // width of 200 the buttons start at 169 and 183, and the second ends at 195.
        const int32_t w = m_caption->width() > 0 ? m_caption->width() : width();
        m_toggleButton->setGeometry(w - 31, 3, kButtonSize, kButtonSize);
        m_hideButton->setGeometry(w - 17, 3, kButtonSize, kButtonSize);
        m_toggleButton->SetIcon(icon(1), kIconSize, kIconSize);
    }
    m_hideButton->SetIcon(icon(0), kIconSize, kIconSize);
    m_hideButton->show();
    m_toggleButton->show();
    update();
}

// The strip lies on the side facing the middle of the frame, one pixel in from the border. For a
// bar of 200 by 100 with edgeWidth 4, docked at the top, it is {1, 95, 199, 99}; docked left,
// {195, 1, 199, 99}.
RECT CLControlBar::GetEdgeRect() const {
    const int32_t w = width();
    const int32_t h = height();
    const int32_t e = edgeWidth;
    switch (m_dockBarId) {
    case kDockBarTop:
        return RECT{1, h - 1 - e, w - 1, h - 1};
    case kDockBarLeft:
        return RECT{w - 1 - e, 1, w - 1, h - 1};
    case kDockBarRight:
        return RECT{1, 1, 1 + e, h - 1};
    case kDockBarBottom:
        return RECT{1, 1, w - 1, 1 + e};
    default:
        return RECT{0, 0, 0, 0};
    }
}

QWidget* CLControlBar::Edge() const {
    return m_edge;
}

void CLControlBar::PlaceEdge() {
    if (!m_edge)
        return;
    const RECT edge = GetEdgeRect();
    if (IsRectEmpty(edge)) {
        m_edge->hide();
        return;
    }
    m_edge->setGeometry(ToQRect(edge));
    // A fixed bar still shows the strip, but without the sizing cursor, and StartTracking refuses
    // the drag.
    if (m_fixedSize)
        m_edge->unsetCursor();
    else
        m_edge->setCursor(IsHorzDocked() ? Qt::SplitVCursor : Qt::SplitHCursor);
    // The strip overlaps the bar's other child widgets and would be covered by them, out of the
    // mouse's reach.
    m_edge->raise();
    m_edge->show();
}

void CLControlBar::ApplyRememberedSize() {
    QMainWindow* frame = Frame();
    if (!frame)
        return;
    // Docked, only the size across the dock side is requested; the frame's layout decides the
    // other. A bar neither docked nor floating in Qt's sense is left alone.
    if (IsHorzDocked())
        frame->resizeDocks({this}, {m_horzSize.cy}, Qt::Vertical);
    else if (IsVertDocked())
        frame->resizeDocks({this}, {m_vertSize.cx}, Qt::Horizontal);
    else if (isFloating())
        resize(m_floatSize.cx, m_floatSize.cy);
}

QSize CLControlBar::sizeHint() const {
    if (IsHorzDocked())
        return QSize(m_horzSize.cx, m_horzSize.cy);
    if (IsVertDocked())
        return QSize(std::max(m_minWidth, m_vertSize.cx), m_vertSize.cy);
    return QSize(std::max(m_minWidth, m_floatSize.cx), m_floatSize.cy);
}

QSize CLControlBar::minimumSizeHint() const {
    // Docked left or right, the bar sets no least height, so several bars can share a column.
    return QSize(m_minWidth, IsVertDocked() ? 0 : m_minHeight);
}

void CLControlBar::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    PlaceCaptionButtons();
    PlaceEdge();
}

int32_t CLControlBar::Thickness() const {
    return IsHorzDocked() ? m_horzSize.cy : m_vertSize.cx;
}

void CLControlBar::StartTracking() {
    if (m_tracking || m_fixedSize || IsFloating() || !m_edge)
        return;
    m_edge->grabMouse();
    const RECT edge = GetEdgeRect();
    m_trackStart = Centre(edge);
    m_trackerRect = edge;
    // Shortens the upright tracker at its lower end. Its centre stays the same horizontally, the
    // only direction that counts there, so the start point remains valid.
    if (!IsHorzDocked())
        m_trackerRect.bottom -= 4;
    m_tracking = true;
    // Set up after m_tracking, because EndTracking does nothing while that is false. The callback
    // drops the drag without changing the size.
    m_grabWatch = std::make_unique<CGrabWatch>(*m_edge, [this] { EndTracking(false); });
    DrawTracker();
}

void CLControlBar::DrawTracker() {
    QMainWindow* frame = Frame();
    if (!frame || !m_overlay)
        return;
    const QPoint topLeft = mapTo(frame, QPoint(m_trackerRect.left, m_trackerRect.top));
    const int32_t w = m_trackerRect.right - m_trackerRect.left;
    const int32_t h = m_trackerRect.bottom - m_trackerRect.top;
    // One pixel is taken off each side, so a strip 4 pixels thick gives a tracker of 2.
    m_overlay->Show(RECT{topLeft.x() + 1, topLeft.y() + 1, topLeft.x() + w - 1, topLeft.y() + h - 1});
}

RECT CLControlBar::GetShownTracker() const {
    return m_overlay && m_overlay->isVisible() ? m_overlay->Rect() : RECT{0, 0, 0, 0};
}

void CLControlBar::TrackTo(POINT point) {
    if (!m_tracking || IsFloating())
        return;
    point.x += 2;
    point.y += 2;
    if (m_dockBarId == kDockBarBottom)
        point.y += edgeWidth;
    if (m_dockBarId == kDockBarRight)
        point.x += edgeWidth;
    // Moves the tracker's centre to the adjusted point, in one direction only. Docked at the top
    // with the centre at y = 97, a mouse at 118 gives 120 and a shift of 23. Movement along the
    // strip redraws nothing.
    const POINT centre = Centre(m_trackerRect);
    if (IsHorzDocked() && point.y != centre.y)
        m_trackerRect = Offset(m_trackerRect, 0, point.y - centre.y);
    else if (IsVertDocked() && point.x != centre.x)
        m_trackerRect = Offset(m_trackerRect, point.x - centre.x, 0);
    else
        return;
    DrawTracker();
}

void CLControlBar::EndTracking(bool accept) {
    if (!m_tracking)
        return;
    // Cleared first, so that a second call during the clean-up, such as one from the watch,
    // returns at once.
    m_tracking = false;
    if (m_overlay)
        m_overlay->hide();
    if (m_edge && QWidget::mouseGrabber() == m_edge)
        m_edge->releaseMouse();
    CGrabWatch::Stop(m_grabWatch);
    QMainWindow* frame = Frame();
    // A cancelled drag ends here, with the tracker gone and the remembered sizes untouched.
    if (!accept || !frame)
        return;
    const bool horz = IsHorzDocked();
    const QRect client = frame->rect();
    int32_t size = Thickness();
    const int32_t upper = horz ? client.height() + size : client.width() - m_minWidth + size;
    const int32_t lower = horz ? m_minHeight : m_minWidth;
    const POINT centre = Centre(m_trackerRect);
    const int32_t dx = centre.x - m_trackStart.x;
    const int32_t dy = centre.y - m_trackStart.y;
    // The strip of a right or bottom bar lies on its left or upper side, so the bar grows as the
    // coordinate falls: at the right, 200 with dx = -30 becomes 230.
    switch (m_dockBarId) {
    case kDockBarTop:
        size += dy;
        break;
    case kDockBarLeft:
        size += dx;
        break;
    case kDockBarRight:
        size -= dx;
        break;
    case kDockBarBottom:
        size -= dy;
        break;
    default:
        break;
    }
    // The lower limit is applied last and wins if the two cross. A bar 200 wide docked left and
    // dragged by -180 would be 20 and is held at 50.
    size = std::max(std::min(size, upper), lower);
    if (horz)
        m_horzSize.cy = size;
    else
        m_vertSize.cx = size;
    ApplyRememberedSize();
}

void CLControlBar::OnCaptionCommand(UINT id) {
    if (id == kHideButtonId) {
        // The notice goes to the bar itself and ahead of the change, so its handler still finds
        // the bar shown, or in its old place.
        SendNotify(this, this, kHideButtonId, kHideCode);
        HideBar();
    } else if (id == kToggleButtonId) {
        SendNotify(this, this, kToggleButtonId, kToggleCode);
        // Qt answers with topLevelChanged, which leads to OnPositionChanged and so to the size
        // remembered for the new situation.
        setFloating(!isFloating());
    }
}

bool CLControlBar::event(QEvent* event) {
    // Window messages end here as handled, with nothing done. A derived bar that wants them must
    // look at them before calling this method.
    if (event->type() == CWindowMessageEvent::EventType())
        return true;
    return QDockWidget::event(event);
}

void CLControlBar::contextMenuEvent(QContextMenuEvent* event) {
    if (contextMenuId == 0)
        return QDockWidget::contextMenuEvent(event);
    QPoint at = event->globalPos();
    // A menu opened by key has no useful mouse position, so it appears near the bar's upper left
    // corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        at = mapToGlobal(QPoint(5, 5));
    const UINT command = platform::TrackPopupMenu(ContextMenuItems(contextMenuId), POINT{at.x(), at.y()});
    // 0 means that no entry was chosen.
    if (command != 0)
        SendMessage(window(), WM_COMMAND, command, 0);
}
