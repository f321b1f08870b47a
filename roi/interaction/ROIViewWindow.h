#pragma once
// The image view as the ROI interactor sees it: a widget that hands its mouse, cursor and key events to
// its interactor with the Windows key flags, shows cursors by their Windows ids, and paints an inverting
// overlay over its content, so that what the tools draw "into a client device context" disappears when drawn
// again.

#include "platform/dc/DC.h"

#include <QImage>
#include <QWidget>
#include <memory>

class CROIInteractor;

// A device context on a view's overlay; the view repaints when it goes.
class CROIClientDC {
public:
    CROIClientDC(QImage& overlay, QWidget& view) : m_dc(overlay), m_view(view) {}
    ~CROIClientDC() { m_view.update(); }
    CROIClientDC(const CROIClientDC&) = delete;
    CROIClientDC& operator=(const CROIClientDC&) = delete;

    CDC& operator*() { return m_dc; }
    CDC* operator->() { return &m_dc; }

private:
    CDC m_dc;
    QWidget& m_view;
};

class CROIViewWindow : public QWidget {
public:
    explicit CROIViewWindow(QWidget* parent = nullptr);
    ~CROIViewWindow() override;

    CROIInteractor& Interactor() { return *m_interactor; }
    HWND Handle();

    // A Windows cursor id (IDC_ARROW, IDC_SIZEALL, ...); an unknown id shows the cross.
    void ShowCursorId(int id);
    void ShowDefaultCursor();
    // The Qt shape that stands for a Windows cursor id.
    static Qt::CursorShape CursorShapeOf(int id);
    // Whether the virtual key (VK_CONTROL, VK_SHIFT) is held.
    static bool IsKeyDown(UINT virtualKey);

    // A device context on the inverting overlay.
    CROIClientDC OpenClientDC();
    const QImage& Overlay() const { return m_overlay; }
    // What the view shows under its ROIs.
    void SetContent(const QImage& image);
    // Paints into the image what the view shows: content, then the overlay inverting it.
    void RenderInto(QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // No exception may leave an event handler: it is reported and the event ends.
    template <typename Work> void Guarded(Work work);
    void UpdateCursor(QPoint at);
    // Content, the container's ROIs, then the overlay inverting what lies under it.
    void Compose(QPaintDevice& device);

    std::unique_ptr<CROIInteractor> m_interactor;
    QImage m_content;
    QImage m_overlay;
};
