#pragma once
// A grid of equal cells that scrolls: cells stand along the primary axis (x with lines along x, y
// otherwise) as many as fit, lines follow along the other axis, and scroll bars appear where the grid
// does not fit. The window grid moves one child window into each cell; the image previews and the
// scroll container of form views use it.

#include "platform/wintypes.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QWheelEvent;
class QScrollBar;

struct SThumbnailLayout {
    int cellWidth = 0;
    int cellHeight = 0;
    int gapX = 0;
    int gapY = 0;
    bool linesAlongX = true;
    int availableWidth = 0;
    int availableHeight = 0;
    int itemCount = 0;
};

struct SThumbnailGrid {
    struct Axis {
        int gap = 0;
        int cell = 0;
        int pitch = 0;
        int available = 0;
        int used = 0;
    };
    Axis primary;
    Axis secondary;
    int itemsPerLine = 1;
    int lineCount = 0;

    static SThumbnailGrid Compute(const SThumbnailLayout& layout);
};

class CScrollView_Thumbnails : public QWidget {
public:
    explicit CScrollView_Thumbnails(QWidget* parent = nullptr);

    void SetLayout(int cellWidth, int cellHeight, int gapX, int gapY, bool linesAlongX);
    const SThumbnailGrid& GetGrid() const { return m_grid; }
    QScrollBar& HorizontalBar() const { return *m_horizontal; }
    QScrollBar& VerticalBar() const { return *m_vertical; }
    void SetBackgroundColor(COLORREF color) { m_background = color; }

    virtual int GetItemCount() const { return 0; }
    virtual void DrawItems(int primaryOffset, int secondaryOffset);
    virtual void FillBackground(QPainter& painter, int x, int y, int width, int height);

    // Lays the grid out anew and draws it.
    void Refresh();
    // Called after each layout of the grid: a resize, a new set of items, a scroll.
    void SetLaidOutHandler(std::function<void()> handler) { m_onLaidOut = std::move(handler); }
    // The least height at which a grid whose lines run along x shows all of them at its width, no bar
    // taking room; 0 without items.
    int HeightShowingEveryLine() const;
    // SB_ codes: a line or a page is one pitch of the axis; the thumb's track position is taken as is.
    void OnScroll(bool vertical, UINT code, int trackPosition);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Over the grid, a thumbnail or the room between them, the wheel scrolls the grid.
    void wheelEvent(QWheelEvent* event) override;
    // The items moved under a pointer that stayed where it was, which tells no item of the move: a grid
    // that marks the item under the pointer marks it anew.
    virtual void OnItemsScrolled() {}

    // The origin of cell (column, line) in the client area, at the offsets.
    QPoint CellOrigin(int column, int line, int primaryOffset, int secondaryOffset) const;
    QSize CellSize() const;
    int ClientWidth() const;
    int ClientHeight() const;

private:
    void ComputeGridAndBars();

    SThumbnailLayout m_layout;
    SThumbnailGrid m_grid;
    COLORREF m_background;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    std::function<void()> m_onLaidOut;
};

class CScrollView_ThumbnailWnds : public CScrollView_Thumbnails {
public:
    using CScrollView_Thumbnails::CScrollView_Thumbnails;

    int GetItemCount() const override { return int(m_windows.size()); }
    void DrawItems(int primaryOffset, int secondaryOffset) override;

protected:
    // Not owned.
    std::vector<QWidget*>& Windows() { return m_windows; }
    const std::vector<QWidget*>& Windows() const { return m_windows; }

private:
    std::vector<QWidget*> m_windows;
};
