/*
 * Paints a horizontal scale with tick marks for a range of whole numbers. Ticks and labels come
 * from the same walk over the range and the same conversion to x, so they line up. The label texts
 * are not painted here but handed to the caller.
 */
#include "viewer/sectioning/SpectrumAxis.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"

CSpectrumAxis::CSpectrumAxis() : m_background(GetSysColor(COLOR_BTNFACE)) {
    // Painting covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CSpectrumAxis::Create(QWidget* parent, const RECT& rect, UINT id) {
    if (parent == nullptr)
        return false;
    setParent(parent);
    setGeometry(ToQRect(rect));
    SetDlgCtrlID(*this, id);
    show();
    return true;
}

void CSpectrumAxis::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void CSpectrumAxis::SetBackgroundColor(COLORREF colour) {
    m_background = colour;
    update();
}

int CSpectrumAxis::ValueToX(int value) const {
    // An empty range has no scale: everything sits at the left edge.
    if (m_maximum == m_minimum)
        return 0;
    // Computed in double and then truncated: at a width of 200 and a range of 400 to 700, the
    // value 500 lands at 66.
    return int(double(width()) / double(m_maximum - m_minimum) * double(value - m_minimum));
}

template <class Visit> void CSpectrumAxis::ForEachStep(Visit&& visit) const {
    if (m_maximum == m_minimum)
        return;
    // Steps count from the minimum itself, not from the next multiple of ten.
    for (int value = m_minimum; value <= m_maximum; value += 10)
        visit(value);
}

void CSpectrumAxis::GetLabels(std::vector<HundredPoint>& labels) const {
    ForEachStep([&](int value) {
        // Labels are appended; entries already in the vector stay.
        if (value % 100 == 0)
            labels.push_back({ValueToX(value), 0, std::to_wstring(value)});
    });
}

void CSpectrumAxis::DrawItem(CDC& dc) const {
    const int bottom = height();
    const int saved = dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, m_background});
    dc.SelectBrush(LogBrush{false, m_background});
    dc.Rectangle(RECT{0, 0, width(), bottom});
    dc.SelectPen(LogPen{PS_SOLID, 0, RGB(0, 0, 0)});
    dc.MoveTo(0, bottom - 1);
    dc.LineTo(width(), bottom - 1);
    ForEachStep([&](int value) {
        int top = bottom;
        // The coarsest step is tested first, since a multiple of 100 is also one of 50 and 10. At
        // a height of 30 the ticks start at 0, 10 and 15.
        if (value % 100 == 0)
            top = 0;
        else if (value % 50 == 0)
            top = bottom / 3;
        else if (value % 10 == 0)
            top = bottom / 2;
        const int x = ValueToX(value);
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom - 1);
    });
    dc.RestoreDC(saved);
}

void CSpectrumAxis::paintEvent(QPaintEvent*) {
    CDC target(*this);
    CDC* dc = m_buffer.GetDC(target, width(), height(), CLR_NONE);
    if (dc == nullptr)
        return;
    DrawItem(*dc);
    m_buffer.Flush(target, RECT{0, 0, width(), height()}, true);
}
