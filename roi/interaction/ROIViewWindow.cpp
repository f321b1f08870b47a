/*
 * Turns Qt events into the Windows-style calls of the interactor and paints the view in three
 * layers: content, ROIs, inverting overlay. Handlers run their work through Guarded, which shows
 * an error instead of letting it reach Qt's event loop. Tools draw feedback into the overlay
 * through OpenClientDC; when that context goes, the view repaints and Compose combines the layers
 * again. The overlay lives until the widget's size changes.
 */
#include "roi/interaction/ROIViewWindow.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/Cursors.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "platform/dc/WindowHandles.h"
#include "roi/interaction/ROIInteractor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <exception>

namespace {

POINT PointOf(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    return POINT{at.x(), at.y()};
}

} // namespace

CROIViewWindow::CROIViewWindow(QWidget* parent)
    : QWidget(parent), m_interactor(std::make_unique<CROIInteractor>()) {
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // follow the pointer over handles.
    setMouseTracking(true);
    // Key events need the focus; this policy gives it on a click as well as by Tab.
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here, where CROIInteractor is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
CROIViewWindow::~CROIViewWindow() = default;

HWND CROIViewWindow::Handle() {
    return platform::HandleOf(this);
}

Qt::CursorShape CROIViewWindow::CursorShapeOf(int id) {
    switch (id) {
    case IDC_ARROW:
        return Qt::ArrowCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::CrossCursor;
    }
}

void CROIViewWindow::ShowCursorId(int id) {
    setCursor(CursorShapeOf(id));
}

void CROIViewWindow::ShowDefaultCursor() {
    unsetCursor();
}

// Qt's modifier state follows the events received so far, not the keyboard at this instant. Keys
// other than these two answer false.
bool CROIViewWindow::IsKeyDown(UINT virtualKey) {
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    switch (virtualKey) {
    case VK_CONTROL:
        return held & Qt::ControlModifier;
    case VK_SHIFT:
        return held & Qt::ShiftModifier;
    default:
        return false;
    }
}

// An overlay of the right size is kept with its drawing, which a tool needs in order to erase by
// drawing again. A new one starts black, because black changes nothing when combined by exclusive
// or.
CROIClientDC CROIViewWindow::OpenClientDC() {
    if (m_overlay.size() != size()) {
        m_overlay = QImage(size(), QImage::Format_RGB32);
        m_overlay.fill(Qt::black);
    }
    return CROIClientDC(m_overlay, *this);
}

void CROIViewWindow::SetContent(const QImage& image) {
    m_content = image;
    update();
}

// Each painter must end before the next one opens on the same device, hence the inner scopes. The
// overlay comes last so that it inverts the ROIs too.
void CROIViewWindow::Compose(QPaintDevice& device) {
    {
        QPainter painter(&device);
        painter.fillRect(QRect(0, 0, device.width(), device.height()), Qt::black);
        painter.drawImage(0, 0, m_content);
    }
    if (CROIContainer* container = m_interactor->GetContainer()) {
        CDC dc(device);
        container->Draw(dc);
    }
    if (!m_overlay.isNull()) {
        QPainter painter(&device);
        // A white overlay pixel turns a content colour of 30 50 A0 (hex) into CF AF 5F; a black
        // one leaves it as it is.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.drawImage(0, 0, m_overlay);
    }
}

// Runs outside Guarded, so an error while drawing reaches the caller.
void CROIViewWindow::RenderInto(QImage& image) {
    Compose(image);
}

void CROIViewWindow::paintEvent(QPaintEvent*) {
    Guarded([&] { Compose(*this); });
}

void CROIViewWindow::resizeEvent(QResizeEvent*) {
    // What was drawn inverted belongs to the old size.
    m_overlay = QImage();
}

// An error pointer without a message ends the event silently; one with a message is shown.
template <typename Work> void CROIViewWindow::Guarded(Work work) {
    try {
        work();
    } catch (const CLErrorPtr& error) {
        if (error.GetMessage())
            error->Show();
    } catch (const std::exception& error) {
        // Logged as the program's own error, then shown.
        const CLErrorPtr reported(CLMessageManager::GetInstance()->AddGenericError(
            CString(error.what()), L"ROIViewWindow", __LINE__));
        reported->Show();
    }
}

void CROIViewWindow::UpdateCursor(QPoint at) {
    const RECT client{0, 0, width(), height()};
    if (!m_interactor->OnSetCursor(Handle(), client, 0, 0, at.x(), at.y()))
        ShowDefaultCursor();
}

void CROIViewWindow::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() == Qt::LeftButton)
            m_interactor->OnLButtonDown(MouseKeyFlags(*event), PointOf(*event));
        else if (event->button() == Qt::RightButton)
            m_interactor->OnRButtonDown(MouseKeyFlags(*event), PointOf(*event));
    });
}

// Qt sends the second press of a double click here instead of to mousePressEvent, and a release
// still follows. The interactor therefore sees down, up, double click, up.
void CROIViewWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() == Qt::LeftButton)
            m_interactor->OnLButtonDblClk(MouseKeyFlags(*event), PointOf(*event));
    });
}

void CROIViewWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A right release ends any drag before the view's menu would open.
    Guarded([&] {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            m_interactor->OnLButtonUp(MouseKeyFlags(*event), PointOf(*event));
    });
}

void CROIViewWindow::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        m_interactor->OnMouseMove(MouseKeyFlags(*event), PointOf(*event));
        // Comes after the move so that the cursor reflects the state the tool has just reached.
        UpdateCursor(event->position().toPoint());
    });
}

void CROIViewWindow::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        UINT flags = 0;
        flags |= event->modifiers() & Qt::ShiftModifier ? MK_SHIFT : 0;
        flags |= event->modifiers() & Qt::ControlModifier ? MK_CONTROL : 0;
        const UINT key = VirtualKeyOf(event->key());
        // A repeat count of 2 marks a key held down, 1 a fresh press. Keys without a virtual key,
        // or not used by the interactor, go to QWidget, which lets the parent have them.
        if (key != 0 && m_interactor->OnKeyDown(key, event->isAutoRepeat() ? 2 : 1, flags))
            update();
        else
            QWidget::keyPressEvent(event);
    });
}
