#pragma once
// A window that shows one chart view and hands its mouse to the chart as the codes 123 (button
// down), 124 (move) and 125 (button up).

#include "foundation/gui/ChartView.h"

#include <QWidget>
#include <functional>

class CLChartWindow : public QWidget {
public:
    using MouseHandler = std::function<void(int32_t x, int32_t y, int event)>;

    explicit CLChartWindow(CLChartView& view, QWidget* parent = nullptr);

    void SetMouseHandler(MouseHandler handler) { m_mouse = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Forward(const QMouseEvent& event, int code);

    CLChartView& m_view;
    MouseHandler m_mouse;
};
