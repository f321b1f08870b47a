#pragma once
// The cursor of the section panes and the point decorators: a dashed horizontal and vertical line
// through the cursor whose covered pixels are saved, so that moving the cursor restores them instead of
// redrawing the picture. The dashes are four pixels light, four dark: dark pixels under a light dash
// turn white, bright pixels under a dark dash black, so the line shows on any picture.

#include "platform/wintypes.h"

#include <vector>

class CDC;

class CSectioningPaneLine {
public:
    explicit CSectioningPaneLine(bool horizontal) : m_horizontal(horizontal) {}
    virtual ~CSectioningPaneLine() = default;

    // The pane's client area.
    void SetRect(const RECT& rect) { m_rect = rect; }
    // The line at that y (horizontal) or x (vertical), saving what it covers.
    void Draw(CDC& dc, int32_t position);
    // Writes the saved pixels back, unless the line's length changed since it was drawn.
    void Restore(CDC& dc);
    bool IsDrawn() const { return m_drawn; }

private:
    int32_t Length() const;

    bool m_drawn = false;
    RECT m_rect{0, 0, 0, 0};
    bool m_horizontal;
    // Kept between moves; only the first m_length entries are valid.
    std::vector<COLORREF> m_saved;
    int32_t m_length = 0;
    int32_t m_position = 0;
};

class CSectioningPaneCross {
public:
    virtual ~CSectioningPaneCross() = default;

    void SetRect(const RECT& rect);
    void Draw(CDC& dc, int32_t x, int32_t y);
    void Restore(CDC& dc);
    void Move(CDC& dc, int32_t x, int32_t y);
    void Show(bool horizontal, bool vertical) {
        m_showHorizontal = horizontal;
        m_showVertical = vertical;
    }

private:
    bool m_showHorizontal = true;
    bool m_showVertical = true;
    CSectioningPaneLine m_horizontal{true};
    CSectioningPaneLine m_vertical{false};
};
