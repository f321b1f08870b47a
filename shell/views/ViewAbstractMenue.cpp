/*
 * Paints a menu page's framed ground and passes the WM_NOTIFY messages it receives to its parent.
 * Create places the page and fixes the rectangle that paintEvent later draws from.
 */
#include "shell/views/ViewAbstractMenue.h"

#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/ColorFactory.h"

IMPLEMENT_DYNCREATE(CViewAbstractMenue, CObject)

namespace {

// The frame's right and bottom edges fall outside the window, so that pages set side by side share one.
constexpr int kFrameOverhang = 3;

} // namespace

bool CViewAbstractMenue::Create(QWidget* parent, const RECT& rect) {
    if (parent == nullptr)
        return false;
    setParent(parent);
    setGeometry(ToQRect(rect));
    // Moved to the origin: {10, 20, 110, 50} becomes {0, 0, 100, 30}. A later resize does not
    // change it.
    m_client = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    // Qt hides a widget when setParent gives it a new parent, so this must follow.
    show();
    return true;
}

void CViewAbstractMenue::paintEvent(QPaintEvent*) {
    CColorFactory colors;
    colors.Initialize();
    CDC dc(static_cast<QPaintDevice&>(*this));
    const LogPen oldPen = dc.SelectPen(LogPen{PS_SOLID, 1, colors.GetFrameLineColor()});
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, colors.GetButtonFaceColor()});
    dc.Rectangle(
        RECT{m_client.left, m_client.top, m_client.right + kFrameOverhang, m_client.bottom + kFrameOverhang});
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

bool CViewAbstractMenue::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            if (QWidget* parent = parentWidget())
                SendMessage(parent, WM_NOTIFY, message.WParam(), message.LParam());
            // The sender gets 0 whatever the parent answered.
            message.SetResult(0);
            return true;
        }
    }
    return QWidget::event(event);
}
