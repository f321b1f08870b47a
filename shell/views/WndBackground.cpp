/*
 * Hosts one window, scrolls it when its extent exceeds the area, and paints a decorated backdrop
 * while nothing is hosted. Changes of window, extent, scroll position or size all lead to
 * RecalcLayout, which has LayOutHostedWindow work out the geometry and then applies it to the bars
 * and the window. The hosted pointer turns null when its window is destroyed, while m_hosting
 * still tells that there was one, so the next layout can remove the bars. Changes of the hosted
 * window are reported later, from the event loop.
 */
#include "shell/views/WndBackground.h"

#include "foundation/gui/ScrollWheel.h"
#include "shell/views/WidgetTreeUpdate.h"
#include "workspace/core/ColorFactory.h"

#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMargin = 30;
constexpr int kNotchWidth = 160;
constexpr int kNotchHeight = 80;
constexpr int kMinimumWidth = 220;
constexpr int kMinimumHeight = 140;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPanel = CColorFactory::kLightBackground;
constexpr int kVerticalLine = 30;
constexpr int kVerticalPage = 130;
constexpr int kHorizontalStep = 30;

// The height of the notch's quarter ellipse above the panel's bottom at the step i (-80 .. -22).
int NotchHeight(int i) {
    // The step -80 gives 0 and -22 gives 76, cut from 76.9; the callers add the end of the curve
    // themselves.
    return int(std::sqrt(double(kNotchHeight * kNotchHeight - i * i)));
}

// The logo: a stylised objective over a specimen ring, drawn in the rectangle.
void DrawLogo(CDC& dc, const RECT& box) {
    const LONG w = box.right - box.left;
    const LONG h = box.bottom - box.top;
    const LogBrush body{false, RGB(70, 90, 130)};
    const LogBrush lens{false, RGB(120, 190, 230)};
    const LogPen outline{PS_SOLID, 1, RGB(40, 50, 80)};
    const LogPen oldPen = dc.SelectPen(outline);
    const LogBrush oldBrush = dc.SelectBrush(body);
    // Integer fractions of the box: at 88 x 54 the barrel spans x 33 to 55, the cone narrows to 38
    // to 49 and ends at y 37, and the ring starts at y 40.
    dc.Rectangle({box.left + w * 3 / 8, box.top, box.left + w * 5 / 8, box.top + h / 2});
    const POINT cone[] = {{box.left + w * 3 / 8, box.top + h / 2},
                          {box.left + w * 5 / 8, box.top + h / 2},
                          {box.left + w * 9 / 16, box.top + h * 11 / 16},
                          {box.left + w * 7 / 16, box.top + h * 11 / 16}};
    dc.Polygon(cone, 4);
    dc.SelectBrush(lens);
    dc.Ellipse({box.left + w / 8, box.top + h * 3 / 4, box.right - w / 8, box.bottom});
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

} // namespace

SHostedLayout LayOutHostedWindow(SIZE client, bool hadVertical, bool hadHorizontal, SIZE extent,
                                 POINT position, SIZE bars) {
    SHostedLayout layout;
    // The client size excludes bars that are showing. Their room is given back first, so the need
    // for bars is decided afresh and a bar can disappear again.
    layout.available = {client.cx + (hadVertical ? bars.cx : 0), client.cy + (hadHorizontal ? bars.cy : 0)};
    // Each bar takes room from the other direction, so one may bring the other.
    for (bool changed = true; changed;) {
        // With 500 x 400 available, an extent of 600 x 390 and bars of 17, the first pass adds the
        // horizontal bar and leaves 383 of height, so the second pass adds the vertical one. Each
        // bar is added at most once, which ends the loop.
        changed = false;
        if (!layout.vertical && layout.available.cy < extent.cy) {
            layout.vertical = changed = true;
            layout.available.cx = std::max<LONG>(0, layout.available.cx - bars.cx);
        }
        if (!layout.horizontal && layout.available.cx < extent.cx) {
            layout.horizontal = changed = true;
            layout.available.cy = std::max<LONG>(0, layout.available.cy - bars.cy);
        }
    }
    // Never smaller than the available room, so a window scrolled in one direction still fills the
    // other.
    layout.range = {std::max(extent.cx, layout.available.cx), std::max(extent.cy, layout.available.cy)};
    if (layout.horizontal) {
        // A scroll position of 100 in a range of 600 puts the window at -100 to 500. Without a bar
        // the position is ignored.
        layout.hosted.left = -position.x;
        layout.hosted.right = layout.range.cx - position.x;
    } else {
        layout.hosted.right = layout.available.cx;
    }
    if (layout.vertical) {
        layout.hosted.top = -position.y;
        layout.hosted.bottom = layout.range.cy - position.y;
    } else {
        layout.hosted.bottom = layout.available.cy;
    }
    return layout;
}

void PaintBackground(CDC& dc, const RECT& clip, const LogFont& titleFont, const std::wstring& title) {
    const LogBrush white{false, kWhite};
    const LogPen whitePen{PS_SOLID, 1, kWhite};
    const LONG l = clip.left, t = clip.top, r = clip.right, b = clip.bottom;
    LogPen oldPen = dc.SelectPen(whitePen);
    LogBrush oldBrush = dc.SelectBrush(white);
    // Too small for margins, notch and logo: the whole area becomes plain white.
    if (b - t < kMinimumHeight || r - l < kMinimumWidth) {
        dc.Rectangle(clip);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        return;
    }
    const LONG cx = r - kMargin;
    const LONG cy = b - kMargin;
    for (const RECT& margin : {RECT{l, t, l + kMargin, b}, RECT{l, t, r, t + kMargin},
                               RECT{r - kMargin, t, r, b}, RECT{l, b - kMargin, r, b}})
        dc.Rectangle(margin);
    // The white notch at the lower right: x runs in steps of two from cx - 160 to cx - 44 along
    // the curve, then the polygon closes through the corner.
    std::vector<POINT> corner;
    for (int i = -kNotchHeight; i <= -22; ++i)
        corner.push_back({cx + 2 * i, cy - NotchHeight(i)});
    corner.push_back({cx, cy - kNotchHeight});
    corner.push_back({cx, cy});
    dc.Polygon(corner.data(), int(corner.size()));
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);

    oldBrush = dc.SelectBrush(LogBrush{false, kPanel});
    std::vector<POINT> panel{{l + kMargin, t + kMargin}, {l + kMargin, cy}, {cx - kNotchWidth, cy}};
    // The same curve moved 3 pixels to the right, so the panel overlaps the edge of the notch and
    // no gap opens between the two polygons.
    for (int i = -kNotchHeight; i <= -22; ++i)
        panel.push_back({cx + 2 * i + 3, cy - NotchHeight(i)});
    panel.push_back({cx, cy - kNotchHeight + 1});
    panel.push_back({cx, t + kMargin});
    dc.Polygon(panel.data(), int(panel.size()));
    dc.SelectBrush(oldBrush);

    DrawLogo(dc, {cx - 98, cy - 54, cx - 10, cy});

    const LogFont previous = dc.SelectFont(titleFont);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(kWhite);
    const LONG innerWidth = cx - (l + kMargin);
    const LONG innerHeight = cy - (t + kMargin);
    // The title band ends 200 below the panel's top. An inner height above 300 keeps it clear of
    // the notch, which takes the lowest 80.
    if (dc.GetTextExtent(title).cx < innerWidth && innerHeight > 300)
        dc.DrawText(title, {l + kMargin, t + 180, cx, t + 230}, DT_CENTER);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(previous);
}

CWndBackground::CWndBackground(QWidget* parent)
    : QWidget(parent), m_vertical(new QScrollBar(Qt::Vertical, this)),
      m_horizontal(new QScrollBar(Qt::Horizontal, this)) {
    m_vertical->setSingleStep(kVerticalLine);
    m_vertical->setPageStep(kVerticalPage);
    m_horizontal->setSingleStep(kHorizontalStep);
    m_horizontal->setPageStep(kHorizontalStep);
    for (QScrollBar* bar : {m_vertical, m_horizontal})
        connect(bar, &QScrollBar::valueChanged, this, [this] { RecalcLayout(); });
    ResetScrollBars();
}

// A hosted child is deleted by the QWidget base destructor, when the members here are already
// gone. Its destroyed signal must not reach the lambda by then.
CWndBackground::~CWndBackground() {
    disconnect(m_hostedGone);
}

// Signals are blocked because a changed value would otherwise start RecalcLayout from the middle
// of the reset.
void CWndBackground::ResetScrollBars() {
    SetExtent({0, 0});
    for (QScrollBar* bar : {m_vertical, m_horizontal}) {
        const QSignalBlocker block(bar);
        bar->setRange(0, 0);
        bar->setValue(0);
        bar->hide();
    }
}

// The old extent is dropped too, so a new window fills the area until SetHostedExtent gives it a
// size.
void CWndBackground::SetHostedWindow(QWidget* window) {
    const bool hadWindow = !m_hosted.isNull();
    ResetScrollBars();
    Host(window);
    RecalcLayout();
    if (hadWindow && !window)
        Repaint();
    TellHostedChanged();
}

// Only lets go of the window; it is neither deleted, hidden nor given another parent here.
void CWndBackground::ReleaseHostedWindow(bool repaint) {
    Host(nullptr);
    ResetScrollBars();
    if (repaint)
        Repaint();
    TellHostedChanged();
}

void CWndBackground::Host(QWidget* window) {
    // Without this, the later destruction of a window already released would be reported as a
    // change.
    disconnect(m_hostedGone);
    m_hosted = window;
    m_hosting = window != nullptr;
    // An application that closes takes its window away without a release.
    if (window != nullptr)
        m_hostedGone = connect(window, &QObject::destroyed, this, [this] { TellHostedChanged(); });
}

void CWndBackground::TellHostedChanged() {
    // Deferred because the destroyed signal comes while the window is being torn down. The
    // callback is tested again since it may have been cleared meanwhile, and the context object
    // drops the call if this widget dies first.
    if (m_onHosted)
        QTimer::singleShot(0, this, [this] {
            if (m_onHosted)
                m_onHosted();
        });
}

void CWndBackground::SetHostedExtent(SIZE extent) {
    SetExtent(extent);
    RecalcLayout();
    Repaint();
}

void CWndBackground::SetExtent(SIZE extent) {
    const bool changed = extent.cx != m_extent.cx || extent.cy != m_extent.cy;
    // Stored before the callback runs, so a callback that reads the extent sees the new one.
    m_extent = extent;
    if (changed && m_onExtent)
        m_onExtent(extent);
}

void CWndBackground::Repaint() {
    repaint();
}

void CWndBackground::wheelEvent(QWheelEvent* event) {
    // A turn over the hosted window that none of its widgets took scrolls it, as a turn over its bar does.
    PassWheelToScrollBar(*this, *event, *m_vertical, *m_horizontal);
}

void CWndBackground::RecalcLayout() {
    if (!m_hosted) {
        // A hosted window destroyed behind our back leaves its scroll bars to be taken away.
        if (m_hosting) {
            // Cleared before the reset, whose extent callback could lead back here and would then
            // find nothing left to do.
            m_hosting = false;
            ResetScrollBars();
        }
        return;
    }
    // Placing the window can lead back here, for instance when its resize sets a new extent; the
    // nested call leaves the geometry to the outer one.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const SIZE bars{m_vertical->sizeHint().width(), m_horizontal->sizeHint().height()};
    // isVisibleTo tells whether a bar is meant to show even while this widget itself is hidden;
    // isVisible would be false then.
    const bool hadVertical = m_vertical->isVisibleTo(this);
    const bool hadHorizontal = m_horizontal->isVisibleTo(this);
    SIZE client{width() - (hadVertical ? bars.cx : 0), height() - (hadHorizontal ? bars.cy : 0)};
    QRect target(0, 0, width(), height());
    // Only a direct child with a positive extent scrolls. Any other hosted window takes the whole
    // area.
    if (m_hosted->parentWidget() == this && m_extent.cx > 0 && m_extent.cy > 0) {
        const SHostedLayout layout = LayOutHostedWindow(client, hadVertical, hadHorizontal, m_extent,
                                                        {m_horizontal->value(), m_vertical->value()}, bars);
        auto place = [](QScrollBar* bar, bool shown, LONG range, LONG available) {
            const QSignalBlocker block(bar);
            // The largest scroll value is the part that does not fit: a range of 600 with 383
            // available gives 217, and a page is the 383 in view.
            bar->setRange(0, shown ? std::max<LONG>(0, range - available) : 0);
            bar->setPageStep(std::max<LONG>(1, available));
            bar->setVisible(shown);
            // Over the hosted window, which came into the area after the bars.
            if (shown)
                bar->raise();
        };
        place(m_vertical, layout.vertical, layout.range.cy, layout.available.cy);
        place(m_horizontal, layout.horizontal, layout.range.cx, layout.available.cx);
        // Each bar is shortened by the other's thickness when both show, so they do not overlap in
        // the corner.
        m_vertical->setGeometry(width() - bars.cx, 0, bars.cx, height() - (layout.horizontal ? bars.cy : 0));
        m_horizontal->setGeometry(0, height() - bars.cy, width() - (layout.vertical ? bars.cx : 0), bars.cy);
        target = ToQRect(layout.hosted);
    }
    // The target is in this widget's coordinates, but the hosted window may have another parent or
    // none, so it goes through global coordinates.
    const QPoint global = mapToGlobal(target.topLeft());
    const QPoint origin = m_hosted->parentWidget() ? m_hosted->parentWidget()->mapFromGlobal(global) : global;
    // Qt moves a window by copying the pixels of its whole rectangle, those of the windows seen through
    // the holes of a shaped one with them: a scroll of a shaped window would leave copies of the document
    // windows beside the page on the screen, so the area is painted afresh.
    const bool shapedMove = !m_hosted->mask().isEmpty() && m_hosted->pos() != origin;
    m_hosted->setGeometry(QRect(origin, target.size()));
    if (shapedMove)
        UpdateTheWindowsBelow();
    m_inLayout = false;
}

// Sibling geometries share the parent's coordinates with this widget's own, so they can be
// compared directly. Direct children are enough, as UpdateWidgetTree goes down into each.
void CWndBackground::UpdateTheWindowsBelow() {
    if (parentWidget() == nullptr)
        return;
    parentWidget()->update(geometry());
    for (QWidget* window : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (window != this && window->isVisible() && window->geometry().intersects(geometry()))
            UpdateWidgetTree(*window, window->rect());
}

void CWndBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
    // The backdrop is laid out from the right and bottom edges, so a new size moves nearly all of
    // it.
    update();
}

void CWndBackground::paintEvent(QPaintEvent*) {
    if (m_hosted)
        return;
    // Laid out on the whole area and clipped to the part to repaint: a decoration laid out on that part
    // alone would leave pieces of a smaller one where a window moved away.
    CDC dc(*this);
    PaintBackground(dc, {0, 0, width(), height()}, m_titleFont, L"Quorvel");
}
