/*
 * Works out a grid of equal cells, sets two scroll bars to match and moves the items to the
 * scrolled positions. Resizes and scroll messages both end in Refresh, which computes the grid,
 * reads the bars and calls DrawItems with their values as offsets. Subclasses supply the item
 * count and the drawing. The arithmetic runs on a primary and a secondary axis, and these are
 * turned into x and y only at the edges, by the direction of the lines.
 */
#include "controls/exchange/ThumbnailGrid.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ItemMessages.h"
#include "foundation/gui/ScrollWheel.h"
#include "foundation/gui/WindowMessage.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

namespace {

int SystemBarExtent() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

COLORREF ButtonFace() {
    const QColor face = QApplication::palette().color(QPalette::Button);
    return RGB(BYTE(face.red()), BYTE(face.green()), BYTE(face.blue()));
}

SThumbnailGrid::Axis MakeAxis(int gap, int cell, int available) {
    return SThumbnailGrid::Axis{gap, cell, cell + gap, available, 0};
}

} // namespace

// With cells of 100 by 80, gaps of 10, lines along x, a width of 340 and 7 items, the pitch is 110
// and (340 - 10) / 110 gives 3 per line, using 3 * 110 + 10 = 340. The 7 items take 3 lines, which
// use 3 * 90 + 10 = 280 in height.
SThumbnailGrid SThumbnailGrid::Compute(const SThumbnailLayout& layout) {
    SThumbnailGrid grid;
    const bool x = layout.linesAlongX;
    grid.primary = x ? MakeAxis(layout.gapX, layout.cellWidth, layout.availableWidth)
                     : MakeAxis(layout.gapY, layout.cellHeight, layout.availableHeight);
    grid.secondary = x ? MakeAxis(layout.gapY, layout.cellHeight, layout.availableHeight)
                       : MakeAxis(layout.gapX, layout.cellWidth, layout.availableWidth);
    // A layout not yet set has a pitch of 0, which must not become a divisor.
    const int pitch = std::max(grid.primary.pitch, 1);
    // At least one item stands on a line even when none fits, which also keeps the division below
    // defined.
    grid.itemsPerLine = std::max((grid.primary.available - grid.primary.gap) / pitch, 1);
    grid.primary.used = grid.itemsPerLine * grid.primary.pitch + grid.primary.gap;
    // Rounds up, so a partly filled line counts; no items give no lines.
    grid.lineCount = (layout.itemCount + grid.itemsPerLine - 1) / grid.itemsPerLine;
    grid.secondary.used = grid.lineCount * grid.secondary.pitch + grid.secondary.gap;
    return grid;
}

CScrollView_Thumbnails::CScrollView_Thumbnails(QWidget* parent)
    : QWidget(parent), m_background(ButtonFace()), m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this)) {
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        bar->hide();
        // The bars tell the grid as a window's scroll bars tell their window.
        ConnectItemMessages(*bar, *this);
    }
}

// Only stores the values; the grid and the bars follow at the next Refresh.
void CScrollView_Thumbnails::SetLayout(int cellWidth, int cellHeight, int gapX, int gapY, bool linesAlongX) {
    m_layout.cellWidth = cellWidth;
    m_layout.cellHeight = cellHeight;
    m_layout.gapX = gapX;
    m_layout.gapY = gapY;
    m_layout.linesAlongX = linesAlongX;
}

int CScrollView_Thumbnails::ClientWidth() const {
    // isVisibleTo asks whether the bar would show with the grid, so the answer is right even while
    // the grid itself is hidden.
    return width() - (m_vertical->isVisibleTo(this) ? m_vertical->width() : 0);
}

int CScrollView_Thumbnails::ClientHeight() const {
    return height() - (m_horizontal->isVisibleTo(this) ? m_horizontal->height() : 0);
}

void CScrollView_Thumbnails::ComputeGridAndBars() {
    const bool x = m_layout.linesAlongX;
    m_layout.itemCount = GetItemCount();
    m_layout.availableWidth = width();
    m_layout.availableHeight = height();
    m_grid = SThumbnailGrid::Compute(m_layout);
    // A bar scrolling along one axis takes its room from the other.
    const auto reserveAcross = [this, x](bool alongPrimary) {
        // With lines along x, the bar along the primary axis is the horizontal one and takes
        // height; the other takes width. With lines along y it is the reverse.
        int& available = (alongPrimary == x) ? m_layout.availableHeight : m_layout.availableWidth;
        available = std::max(available - SystemBarExtent(), 0);
        m_grid = SThumbnailGrid::Compute(m_layout);
    };
    // The primary axis can overflow only when the count per line was raised to 1, since a larger
    // count is one that fits.
    if (m_grid.itemsPerLine == 1 && m_grid.primary.used > m_grid.primary.available)
        reserveAcross(true);
    // Tested after the first reservation, which may have cut this axis. Taking room can also
    // reflow the lines: in a height of 280, the 7 items above use exactly 280, so a bar of 16 cuts
    // the width from 340 to 324, which leaves 2 per line and 4 lines using 370.
    if (m_grid.secondary.used >= m_grid.secondary.available)
        reserveAcross(false);

    const SThumbnailGrid::Axis& alongX = x ? m_grid.primary : m_grid.secondary;
    const SThumbnailGrid::Axis& alongY = x ? m_grid.secondary : m_grid.primary;
    const int extent = SystemBarExtent();
    const auto setBar = [](QScrollBar& bar, const SThumbnailGrid::Axis& axis) {
        // A smaller range can pull the bar's value back, and that must not come in as a scroll
        // during the layout. Refresh reads the corrected value afterwards.
        const QSignalBlocker quiet(&bar);
        bar.setRange(0, std::max(axis.used - axis.available, 0));
        bar.setPageStep(axis.available + 1);
        bar.setSingleStep(std::max(axis.pitch, 1));
        bar.setVisible(axis.used > axis.available);
    };
    setBar(*m_horizontal, alongX);
    setBar(*m_vertical, alongY);
    // Placed after both bars have been shown or hidden, because each bar's length depends on
    // whether the other is visible.
    m_horizontal->setGeometry(0, height() - extent, ClientWidth(), extent);
    m_vertical->setGeometry(width() - extent, 0, extent, ClientHeight());
    // The item windows are siblings of the bars and could cover them.
    m_horizontal->raise();
    m_vertical->raise();
}

void CScrollView_Thumbnails::Refresh() {
    if (GetItemCount() > 0) {
        // Has to run before the bars are read, as it may change their values.
        ComputeGridAndBars();
        const bool x = m_layout.linesAlongX;
        const int primary = x ? m_horizontal->value() : m_vertical->value();
        const int secondary = x ? m_vertical->value() : m_horizontal->value();
        DrawItems(primary, secondary);
    } else {
        m_horizontal->hide();
        m_vertical->hide();
    }
    update();
    // Runs for an empty grid too. A handler that called Refresh directly would come back here
    // without end.
    if (m_onLaidOut)
        m_onLaidOut();
}

int CScrollView_Thumbnails::HeightShowingEveryLine() const {
    SThumbnailLayout layout = m_layout;
    layout.itemCount = GetItemCount();
    if (layout.itemCount == 0)
        return 0;
    // Uses a copy, so the stored layout stays as it is. Lines that use 280 give 281, the least
    // height at which the test for a vertical bar fails.
    layout.availableWidth = width();
    // A grid exactly as high as its lines takes room for a bar all the same.
    return SThumbnailGrid::Compute(layout).secondary.used + 1;
}

QPoint CScrollView_Thumbnails::CellOrigin(int column, int line, int primaryOffset,
                                          int secondaryOffset) const {
    const int p = m_grid.primary.gap - primaryOffset + column * m_grid.primary.pitch;
    const int s = m_grid.secondary.gap - secondaryOffset + line * m_grid.secondary.pitch;
    return m_layout.linesAlongX ? QPoint(p, s) : QPoint(s, p);
}

QSize CScrollView_Thumbnails::CellSize() const {
    return QSize(m_layout.cellWidth, m_layout.cellHeight);
}

void CScrollView_Thumbnails::DrawItems(int, int) {}

void CScrollView_Thumbnails::FillBackground(QPainter& painter, int x, int y, int width, int height) {
    painter.fillRect(x, y, width, height,
                     QColor(GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
}

void CScrollView_Thumbnails::OnScroll(bool vertical, UINT code, int trackPosition) {
    QScrollBar& bar = vertical ? *m_vertical : *m_horizontal;
    // With lines along x the vertical bar moves over the lines, the secondary axis; with lines
    // along y it moves along the primary one.
    const bool alongPrimary = vertical != m_layout.linesAlongX;
    const int pitch = alongPrimary ? m_grid.primary.pitch : m_grid.secondary.pitch;
    int position = bar.value();
    if (code == SB_LINEUP || code == SB_PAGEUP)
        position -= pitch;
    else if (code == SB_LINEDOWN || code == SB_PAGEDOWN)
        position += pitch;
    else if (code == SB_THUMBTRACK)
        position = trackPosition;
    {
        // setValue holds the position in the bar's range. It is quiet because this method does the
        // redraw itself.
        const QSignalBlocker quiet(&bar);
        bar.setValue(position);
    }
    Refresh();
    // Comes after Refresh, when the items already stand in their new places.
    OnItemsScrolled();
}

bool CScrollView_Thumbnails::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_VSCROLL || message.Message() == WM_HSCROLL)
        OnScroll(message.Message() == WM_VSCROLL, LOWORD(DWORD(message.WParam())),
                 HIWORD(DWORD(message.WParam())));
    // Other window messages are taken as handled too and do not reach QWidget.
    return true;
}

void CScrollView_Thumbnails::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refresh();
}

void CScrollView_Thumbnails::paintEvent(QPaintEvent*) {
    // The item windows cover their cells; everything else shows the background.
    QPainter painter(this);
    FillBackground(painter, 0, 0, width(), height());
}

void CScrollView_Thumbnails::wheelEvent(QWheelEvent* event) {
    PassWheelToScrollBar(*this, *event, *m_vertical, *m_horizontal);
}

void CScrollView_ThumbnailWnds::DrawItems(int primaryOffset, int secondaryOffset) {
    const SThumbnailGrid& grid = GetGrid();
    for (int line = 0; line < grid.lineCount; ++line) {
        for (int column = 0; column < grid.itemsPerLine; ++column) {
            const size_t index = size_t(grid.itemsPerLine * line + column);
            if (index >= Windows().size())
                return;
            QWidget* window = Windows()[index];
            window->setGeometry(QRect(CellOrigin(column, line, primaryOffset, secondaryOffset), CellSize()));
            window->show();
        }
    }
}
