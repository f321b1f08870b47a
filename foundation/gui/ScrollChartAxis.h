#pragma once
// A horizontal scroll bar that pans a chart's view window across the full data range.

#include "platform/wintypes.h"

#include <QScrollBar>

// Scroll codes as Windows numbers them.
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;

class CScrollChartAxis : public QScrollBar {
public:
    explicit CScrollChartAxis(QWidget* parent = nullptr);

    // Computes the virtual width and the position from the ranges and the plot width.
    void Setup();
    // Moves the position and computes the new view range.
    void OnScroll(int code, int thumbPosition);
    bool IsAtMinimum() const;
    bool IsAtMaximum() const;
    int GetPosition() const { return m_position; }
    int GetPage() const { return m_page; }

    double m_fullMin = 0;
    double m_fullMax = 1;
    double m_viewMin = 0;
    double m_viewMax = 1;
    RECT m_plotRect{0, 0, 0, 0};
    double m_newViewMin = 0;
    double m_newViewMax = 1;
    double m_virtualWidth = 0;
    bool m_initialised = false;

private:
    static constexpr int kRange = 100;

    int m_position = 0;
    int m_page = 0;
};
