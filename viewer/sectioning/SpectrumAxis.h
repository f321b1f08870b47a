#pragma once
// The wavelength scale under the spectral band displays: a baseline along the bottom row with a tick
// every 10 units (full height at the hundreds, two thirds at the fifties, half otherwise) over a settable
// range. It draws no text: its owners place the labels of the hundreds where it tells them.

#include "foundation/gui/DisplayBuffer.h"

#include <QWidget>
#include <string>
#include <vector>

class CDC;

// A labelled tick of the scale, in the axis' client coordinates.
struct HundredPoint {
    int x = 0;
    int y = 0;
    std::wstring label;
};

class CSpectrumAxis : public QWidget {
public:
    CSpectrumAxis();

    // A visible child of the parent in the rectangle; false without a parent.
    bool Create(QWidget* parent, const RECT& rect, UINT id);
    void SetRange(int minimum, int maximum);
    void SetBackgroundColor(COLORREF colour);

    // The value's column; 0 for every value of an empty range.
    int ValueToX(int value) const;
    // The hundreds of the scale, in ascending order.
    void GetLabels(std::vector<HundredPoint>& labels) const;
    // The scale over the client area.
    void DrawItem(CDC& dc) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Every value of the scale, from the minimum in steps of 10.
    template <class Visit> void ForEachStep(Visit&& visit) const;

    CDisplayBuffer m_buffer;
    int m_minimum = 300;
    int m_maximum = 900;
    COLORREF m_background;
};
