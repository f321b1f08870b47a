/*
 * Routes each paint through a buffer that the subclass fills in Draw, and supplies two drawing
 * helpers that leave the context's pen and brush as they found them.
 */
#include "controls/pictures/BufferedPicture.h"

#include "foundation/gui/ControlId.h"

CLBufferedPicture::CLBufferedPicture(QWidget* parent) : QWidget(parent) {
    // Qt skips the background erase with this attribute, so Draw has to cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLBufferedPicture::Place(const RECT& rect, QWidget* parent, UINT id) {
    setParent(parent);
    SetDlgCtrlID(*this, id);
    setGeometry(ToQRect(NormalizedRect(rect)));
    show();
}

void CLBufferedPicture::paintEvent(QPaintEvent*) {
    CDC target(*this);
    if (CDC* dc = m_buffer.GetDC(target, width(), height(), COLORREF(-1))) {
        Draw(*dc);
        m_buffer.Flush(target, ClientRect(), true);
    }
}

void FillAndFrame(CDC& dc, const RECT& rect, COLORREF colour) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, colour});
    // Pen and brush share the colour, so no border shows.
    dc.SelectBrush(LogBrush{false, colour});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

void DrawLine(CDC& dc, COLORREF colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, colour});
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.RestoreDC(-1);
}
