#pragma once
// A chart mark of one x position: a vertical band across the plot with a small label box at its top,
// drawn over the curves (the currently shown frame of a time course, for example).

#include "foundation/gui/GrObject.h"
#include "platform/classlib/CString.h"

class CLGrXAxisMark : public CLGrObject {
public:
    explicit CLGrXAxisMark(const CString& label) : m_label(label) {}

    // Nothing outside the transform's x range.
    void Paint(CDC& dc) override;
    int GetDrawOrder() const override { return kDrawOrderMark; }

    COLORREF m_fillColor = RGB(210, 210, 210);
    COLORREF m_lineColor = RGB(0, 0, 0);
    LogFont m_labelFont{L"Arial", -10, 400, 0};
    // In the chart's x unit.
    double m_x = 0;

private:
    CString m_label;
};
