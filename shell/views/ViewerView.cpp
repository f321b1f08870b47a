#include "shell/views/ViewerView.h"

#include "platform/dc/WindowHandles.h"
#include "viewer/core/ViewerPaintModel.h"

#include <QPaintEvent>
#include <QPainter>

CViewerView::CViewerView(CViewerPaintModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    // The off-screen image covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

HWND CViewerView::GetHandle() {
    return platform::HandleOf(this);
}

void CViewerView::Invalidate() {
    m_stale = true;
    update();
}

bool CViewerView::FitOffScreen() {
    if (width() <= 0 || height() <= 0)
        return false;
    if (m_offScreen.size() != size()) {
        m_offScreen = QImage(size(), QImage::Format_RGB32);
        m_offScreen.fill(Qt::white);
        m_stale = true;
    }
    return true;
}

void CViewerView::Redraw() {
    // A paint the model runs already draws the image; the view does not start another meanwhile.
    if (!FitOffScreen() || m_model.IsDrawing())
        return;
    m_model.CommitChannelLUTs();
    {
        CDC dc(m_offScreen);
        m_model.PaintView(dc, ClientRect(), GetHandle());
    }
    m_stale = false;
}

bool CViewerView::PaintOffScreen(const Painter& painter) {
    if (!FitOffScreen())
        return false;
    {
        CDC dc(m_offScreen);
        painter(dc, ClientRect());
    }
    update();
    return true;
}

void CViewerView::paintEvent(QPaintEvent* event) {
    if (m_stale)
        Redraw();
    QPainter painter(this);
    painter.drawImage(event->rect(), m_offScreen, event->rect());
}

void CViewerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_stale = true;
}
