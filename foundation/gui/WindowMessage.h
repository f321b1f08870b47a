#pragma once
// Window messages between the widgets of a dialog: a control's notification to its parent (WM_COMMAND,
// WM_NOTIFY, the scroll messages), a timer tick, a control's private message. One event type carries
// them all; SendMessage delivers at once and answers the receiver's result, PostMessage queues. A posted
// WM_NOTIFY carries its own copy of the header, since the sender's record is gone when it arrives.

#include "platform/NotifyHeader.h"
#include "platform/wintypes.h"

#include <QEvent>

class QWidget;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return WPARAM(MAKELONG(low, high));
}

class CWindowMessageEvent : public QEvent {
public:
    CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam);

    static QEvent::Type EventType();

    UINT Message() const { return m_message; }
    WPARAM WParam() const { return m_wParam; }
    LPARAM LParam() const { return m_lParam; }
    LRESULT Result() const { return m_result; }
    void SetResult(LRESULT result) { m_result = result; }

    // Keeps a copy of the header; lParam then points at the copy.
    void KeepHeaderCopy(const NMHDR& header);
    // A copy to post again later; a kept header is copied with it.
    CWindowMessageEvent* clone() const override;

private:
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
    LRESULT m_result = 0;
    NMHDR m_header{};
};

// 0 when the window is null or nobody answers.
LRESULT SendMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);
// False when the window is null.
bool PostMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_NOTIFY with the header {sender, id, code}; wParam is the id unless given.
LRESULT SendNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code);
LRESULT SendNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code, WPARAM wParam);
// The same, posted: the event carries its own copy of the header.
bool PostNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code);

template <class T> LPARAM PointerParam(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}
template <class T> T* ParamPointer(LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);
}
