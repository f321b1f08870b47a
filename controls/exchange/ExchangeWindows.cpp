/*
 * Runs the life of a dialog, a form view and a property page around their data exchange. The
 * window is created once, and WM_CREATE goes out before the first exchange. The dialog initialises
 * when shown and destroys its window when done, the view exchanges in Create, and the page does so
 * at each showing.
 */
#include "controls/exchange/ExchangeWindows.h"

#include "foundation/gui/ControlId.h"

#include <QCoreApplication>

namespace {

// The form of a view: forwards its items' messages to the view.
class FormWidget : public QWidget {
public:
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType() && m_view)
            return QCoreApplication::sendEvent(m_view, event);
        return QWidget::event(event);
    }
    void SetView(QWidget* view) { m_view = view; }

private:
    QWidget* m_view = nullptr;
};

} // namespace

CLDialogEx::CLDialogEx(UINT templateId, QWidget* parent)
    : TCLExchangeWindow(parent), m_templateId(templateId) {}

bool CLDialogEx::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CLDialogEx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing a dialog that was merely hidden finds its window in place and skips the
    // initialisation.
    if (CreateWindowOnce())
        OnInitDialog();
}

void CLDialogEx::done(int result) {
    // Runs first, so slots of the finished signal still find the controls that DestroyWindow ends.
    QDialog::done(result);
    DestroyWindow();
}

CLFormViewEx::CLFormViewEx(UINT templateId)
    : TCLExchangeWindow(nullptr, new FormWidget), m_templateId(templateId) {
    // The cast holds because the constructor passes a FormWidget as the item window; setWidget
    // then takes ownership of it.
    auto* form = static_cast<FormWidget*>(ItemWindow());
    form->SetView(this);
    setWidget(form);
    setFrameShape(QFrame::NoFrame);
    SetScrollSizes(SIZE{0, 0});
}

bool CLFormViewEx::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
    if (IsWindowCreated())
        return false;
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetDlgCtrlID(*this, id);
    CreateWindowOnce();
    setVisible((style & WS_VISIBLE) != 0);
    UpdateData(false);
    return true;
}

bool CLFormViewEx::Create(const RECT& rect, QWidget* parent, UINT id) {
    return Create(WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CLFormViewEx::SetScrollSizes(SIZE total) {
    m_total = total;
    const bool scrolls = total.cx > 0 || total.cy > 0;
    // A resizable form follows the viewport; otherwise it keeps the size set below. One positive
    // extent is enough to scroll.
    setWidgetResizable(!scrolls);
    const Qt::ScrollBarPolicy policy = scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    if (scrolls)
        ItemWindow()->resize(total.cx, total.cy);
}

CLPropertyPageEx::CLPropertyPageEx(UINT templateId, QWidget* parent)
    : TCLExchangeWindow(parent), m_templateId(templateId) {}

bool CLPropertyPageEx::OnSetActive() {
    CreateWindowOnce();
    UpdateData(false);
    return true;
}

void CLPropertyPageEx::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    OnSetActive();
}

bool GetFormSize(const CLFormViewEx& view, SIZE& size) {
    if (!view.IsWindowCreated())
        return false;
    // The window less its client area, its own scroll bars not counted: the frame.
    const int frame = 2 * view.frameWidth();
    // A total of 300 x 200 with a frame width of 1 gives 302 x 202.
    size = SIZE{view.GetTotalSize().cx + frame, view.GetTotalSize().cy + frame};
    return true;
}
