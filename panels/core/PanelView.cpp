/*
 * Gives panels common handling of messages, keys, focus and painting, and hands each on to virtual
 * hooks that a derived panel overrides. Window messages and the panel's own keys arrive in
 * event(), while those of children registered with WatchChild pass through eventFilter() first.
 * The ids stored by SetCloseNotice decide which child notice is turned into the panel's own; other
 * notices travel on to the parent as they came.
 */
#include "panels/core/PanelView.h"

#include "commands/core/Command.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>

void CPanelView::SetCloseNotice(UINT closeButtonId, UINT id, UINT code) {
    m_closeButtonId = closeButtonId;
    m_closeId = id;
    m_closeCode = code;
}

bool CPanelView::IsCloseButtonNotice(const NMHDR* header) const {
    // An id of 0 means no close button has been set, so a control whose own id is 0 cannot match
    // by accident.
    return header != nullptr && m_closeButtonId != 0 && header->idFrom == m_closeButtonId &&
           header->code == CLButton::CLBN_RELEASED;
}

int CPanelView::CreatePanel(const CString& dialogName, UINT closeButtonId, UINT id, UINT code) {
    if (CBaseDlgControl::OnCreate() != 0)
        return -1;
    SetDialogName(dialogName);
    SetHelpTracking(true);
    SetCloseNotice(closeButtonId, id, code);
    return 0;
}

CPanelView::SValueSlider CPanelView::AddValueSlider(UINT id, const CString& helpName) {
    const RECT inner = GetInnerRect();
    auto* slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*slider, id);
    // For an inner rectangle from 0 to 400 the slider runs from 30 to 370, the labels from 10 to
    // 28 and from 372 to 390. Slider (30 to 70) and labels (0 to 100) share the centre line at 50.
    slider->setGeometry(inner.left + 30, inner.top + 30, 40, inner.bottom - inner.top - 60);
    AddHelpWindow(helpName, slider);
    // The range's ends centred over and under the slider, as wide as a value with decimals and its unit
    // ("600.00 µm") needs.
    const auto label = [this, &inner](int top) {
        auto* text = new QLabel(this);
        text->setGeometry(inner.left, top, 100, 18);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setFont(Fonts().GetFontTahoma14Bold()->GetQFont());
        return text;
    };
    return {slider, label(inner.top + 10), label(inner.bottom - 28)};
}

void CPanelView::SetSliderRange(CScrollSlider& slider, LONG minimum, LONG maximum) {
    const LONG span = std::labs(maximum - minimum);
    // A tenth of the span, rounded half up: 1234 gives 123 and 1235 gives 124. A span below 5
    // gives 0.
    slider.SetTrackbarRange(minimum, maximum, int(span / 10 + (span % 10 >= 5 ? 1 : 0)));
}

void CPanelView::ExecuteCommand(CCommand* command) {
    // The command is given away on both paths, so a caller passes one made with new and does not
    // touch it afterwards.
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(command);
    else
        delete command;
}

bool CPanelView::IsCommitKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

void CPanelView::OnDraw(CDC& dc) {
    CDC* buffer = Buffer().GetDC(dc, width(), height(), COLORREF(-1));
    if (buffer == nullptr)
        return;
    DrawBackground(*buffer);
    DrawContent(*buffer);
    Buffer().Flush(dc, ClientRect(), true);
}

void CPanelView::DrawBackground(CDC& dc) {
    DrawPanelBackground(dc);
    DrawHelpPane(dc);
}

BOOL CPanelView::OnNotify(WPARAM wParam, const NMHDR* header) {
    // The test copes with a null header, which then fails the next condition too and is dropped,
    // though the answer is still TRUE.
    if (IsCloseButtonNotice(header))
        SendCloseNotice();
    else if (header != nullptr)
        SendMessage(parentWidget(), WM_NOTIFY, wParam, PointerParam(header));
    return TRUE;
}

void CPanelView::NotifyParent(UINT id, UINT code) {
    SendNotify(parentWidget(), this, id, code);
}

void CPanelView::WatchChild(QWidget& child) {
    // A Qt event filter sees this one widget's events, not those of its children, so nested
    // controls have to be watched one by one.
    child.installEventFilter(this);
}

bool CPanelView::event(QEvent* event) {
    // The cast below relies on this comparison of the registered event type.
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            message.SetResult(OnNotify(message.WParam(), ParamPointer<const NMHDR>(message.LParam())));
            return true;
        }
    }
    // A key the hook consumes does not reach the base class.
    if (event->type() == QEvent::KeyPress && PreTranslateKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return CBaseDlgControl::event(event);
}

bool CPanelView::eventFilter(QObject* watched, QEvent* event) {
    auto* child = qobject_cast<QWidget*>(watched);
    if (child == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Returning true here keeps the key from the child itself, so a commit key is not also
        // handled by the edit.
        return PreTranslateKey(static_cast<QKeyEvent*>(event)->key());
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The focus event is reported and then let through, since the edit still needs it for its
        // caret and selection.
        if (qobject_cast<QLineEdit*>(child) != nullptr)
            OnEditFocus(GetDlgCtrlID(*child), event->type() == QEvent::FocusIn);
        return false;
    default:
        return false;
    }
}

void CPanelView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
    CBaseDlgControl::mousePressEvent(event);
}

void SubscribeDecoupled(CLSubscriber& subscriber, std::span<const std::type_info* const> messages) {
    for (const std::type_info* message : messages)
        subscriber.Subscribe(*message, kSubscribeDecoupled);
}

void UnsubscribeAll(CLSubscriber& subscriber, std::span<const std::type_info* const> messages) {
    // Pass the same list that was given to SubscribeDecoupled, or some subscriptions stay behind.
    for (const std::type_info* message : messages)
        subscriber.Unsubscribe(*message);
}
