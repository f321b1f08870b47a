/*
 * Hosts one view in a top-level window and keeps it as large as the window. Create shows the frame
 * and announces it to the registration, and the destructor signs it off again under the same frame
 * id.
 */
#include "Applications/quantification/gui/App_QuantFrameWnd.h"

#include "Applications/quantification/gui/App_FloatingWndRegistration.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/DocumentArea.h"

CApp_QuantFrameWnd::CApp_QuantFrameWnd(CApp_FloatingWndRegistration* registration, int frameId,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_registration(registration), m_frameId(frameId) {
    // Closing deletes the object, so a frame has to be created with new, as Open does.
    setAttribute(Qt::WA_DeleteOnClose);
}

CApp_QuantFrameWnd::~CApp_QuantFrameWnd() {
    if (CLValidObject<0>::IsValid(m_registration))
        m_registration->UnregisterFloatingWnd(m_frameId);
}

void CApp_QuantFrameWnd::Create(const CString& title, const RECT& rect) {
    setWindowTitle(QString::fromStdWString(title.GetString()));
    // The rectangle is the frame's outer one: its corner is where the window goes.
    move(int(rect.left), int(rect.top));
    resize(int(rect.right - rect.left), int(rect.bottom - rect.top));
    show();
    // The frame is announced only after it is shown, so the receiver gets a window already in
    // place.
    if (CLValidObject<0>::IsValid(m_registration))
        m_registration->RegisterFloatingWnd(this, m_frameId);
    else
        m_registration = nullptr;
}

CApp_QuantFrameWnd* CApp_QuantFrameWnd::Open(CApp_FloatingWndRegistration* registration, int frameId,
                                             const CString& title, SIZE size, CApp_QuantView* view,
                                             CLChangeManager& changes, POINT corner) {
    auto* frame = new CApp_QuantFrameWnd(registration, frameId, nullptr);
    frame->Create(title, InDocumentArea(RECT{corner.x, corner.y, corner.x + size.cx, corner.y + size.cy}));
    // The view joins the change manager before it is created, so its creation can already rely on
    // that manager.
    changes.AddObserver(view);
    view->setGeometry(frame->rect());
    view->Create(frame);
    view->show();
    frame->SetChildWindow(view);
    return frame;
}

// With the area's corner at (100, 80), a rectangle from (0, 0) to (400, 300) becomes (100, 80) to
// (500, 380).
RECT CApp_QuantFrameWnd::InDocumentArea(const RECT& rect) {
    const QPoint corner = DocumentAreaOnScreen().topLeft();
    return RECT{rect.left + corner.x(), rect.top + corner.y(), rect.right + corner.x(),
                rect.bottom + corner.y()};
}

RECT CApp_QuantFrameWnd::GetWindowRect() const {
    return RECT{x(), y(), x() + width(), y() + height()};
}

void CApp_QuantFrameWnd::SetChildWindow(QWidget* child) {
    // The QPointer turns null when the child is destroyed, so later resizing skips it.
    m_child = child;
    if (m_child)
        m_child->setGeometry(rect());
}

void CApp_QuantFrameWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
}
