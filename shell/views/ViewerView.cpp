#include "shell/views/ViewerView.h"

#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "viewer/core/ViewerPaintModel.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

CViewerView::CViewerView(CViewerPaintModel& model, QWidget* parent) : CViewerView(parent) {
    m_model = &model;
}

CViewerView::CViewerView(QWidget* parent) : QWidget(parent) {
    // The off-screen image covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

HWND CViewerView::GetHandle() {
    return platform::HandleOf(this);
}

void CViewerView::Invalidate() {
    m_stale = true;
    PostRedraw();
    update();
}

void CViewerView::PostRedraw() {
    if (m_redrawPosted)
        return;
    m_redrawPosted = true;
    // Queued on the view: dropped with it, and run before the paint that the following update asks for.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_redrawPosted = false;
            if (m_stale)
                Redraw();
        },
        Qt::QueuedConnection);
}

bool CViewerView::PaintsToScreen(const QPainter& painter) const {
    QBackingStore* store = backingStore();
    return store && painter.paintEngine() && painter.paintEngine()->paintDevice() == store->paintDevice();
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
    CViewerPaintModel* model = GetPaintModel();
    if (!FitOffScreen())
        return;
    if (model && model->IsDrawing()) {
        // The paint that runs draws the image; the view draws afresh after it.
        update();
        return;
    }
    m_stale = false;
    {
        CDC dc(m_offScreen);
        OnDraw(dc, ClientRect());
    }
    // The screen may show the stale image: a paint of the window (another widget's repaint, an expose)
    // can come before a posted redraw, and a grab's redraw clears the stale mark for the screen too. What
    // the paint set off (a new layout of the frame) may have made the image stale again; the next paint
    // then posts another redraw.
    update();
}

void CViewerView::OnDraw(CDC& dc, const RECT& client) {
    CViewerPaintModel* model = GetPaintModel();
    if (!model) {
        dc.FillSolidRect(client, RGB(255, 255, 255));
        return;
    }
    model->CommitChannelLUTs();
    model->PaintView(dc, client, GetHandle());
}

bool CViewerView::PaintOffScreen(const Painter& painter) {
    if (!FitOffScreen())
        return false;
    RECT changed;
    {
        CDC dc(m_offScreen);
        changed = painter(dc, ClientRect());
    }
    update(ToQRect(changed) & rect());
    return true;
}

void CViewerView::DrawAfresh(bool now) {
    if (!now) {
        Invalidate();
        return;
    }
    m_stale = true;
    Redraw();
    repaint();
}

void CViewerView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (FitOffScreen() && m_stale) {
        // Drawing may create the native windows of 3-D panes, which replaces the window's backing store
        // under the painter: on screen the view draws afresh on the next pass. A grab draws at once.
        if (PaintsToScreen(painter))
            PostRedraw();
        else
            Redraw();
    }
    painter.drawImage(event->rect(), m_offScreen, event->rect());
}

void CViewerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_stale = true;
    PostRedraw();
}
