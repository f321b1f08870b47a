#pragma once
// The view of an image window: its model paints the whole client area into an off-screen image when
// the view is new, resized or invalidated, the blocks of a running scan are drawn into that image in
// between, and a paint event only copies the image to the screen.

#include "platform/dc/DC.h"
#include "viewer/core/ViewerOffScreenWindow.h"

#include <QImage>
#include <QWidget>

class QPainter;
class CViewerPaintModel;

class CViewerView : public QWidget, public CViewerOffScreenWindow {
public:
    explicit CViewerView(CViewerPaintModel& model, QWidget* parent = nullptr);

    HWND GetHandle();
    // The next paint draws the whole client area afresh.
    void Invalidate();
    // Draws the whole client area through the model into the off-screen image now.
    void Redraw();
    bool PaintOffScreen(const Painter& painter) override;
    void DrawAfresh(bool now) override;
    const QImage& GetOffScreenImage() const { return m_offScreen; }

protected:
    // For a view whose model is looked up at each paint.
    explicit CViewerView(QWidget* parent);

    // The model to paint, or null.
    virtual CViewerPaintModel* GetPaintModel() { return m_model; }
    // Draws the client area into the off-screen image: through the model, the background without one.
    virtual void OnDraw(CDC& dc, const RECT& client);
    RECT ClientRect() const { return RECT{0, 0, width(), height()}; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // False for an empty client area.
    bool FitOffScreen();
    // Redraws a stale view on the next pass of the event loop, outside any paint event.
    void PostRedraw();
    // True when the painter draws into the window's backing store, not a grab's image.
    bool PaintsToScreen(const QPainter& painter) const;

    CViewerPaintModel* m_model = nullptr;
    QImage m_offScreen;
    bool m_stale = true;
    bool m_redrawPosted = false;
};
