#pragma once
// Base of the owner-drawn pictures: the whole client area is painted into an off-screen buffer of the
// client size and copied to the window in one block, with no background erase.

#include "foundation/gui/DisplayBuffer.h"

#include <QWidget>

class CLBufferedPicture : public QWidget {
public:
    explicit CLBufferedPicture(QWidget* parent = nullptr);

    // Paints the whole client rectangle.
    virtual void Draw(CDC& dc) = 0;
    RECT ClientRect() const { return RECT{0, 0, width(), height()}; }
    // Places the window as a child of the parent with the control id, shown.
    void Place(const RECT& rect, QWidget* parent, UINT id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDisplayBuffer m_buffer;
};

// Fills the rectangle and frames it in the same colour.
void FillAndFrame(CDC& dc, const RECT& rect, COLORREF colour);
// A one-pixel solid line without its end pixel.
void DrawLine(CDC& dc, COLORREF colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
