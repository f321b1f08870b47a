#pragma once
// Shared pieces of the control tests: a shown, active parent window that records every window message
// its controls send it, and mouse events delivered straight to a widget.

#include "foundation/gui/WindowMessage.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <vector>

class MessageRecorder : public QWidget {
public:
    struct SMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        UINT code; // the header's code of a WM_NOTIFY
    };

    MessageRecorder() {
        resize(600, 400);
        show();
        QApplication::setActiveWindow(this);
    }

    // The notification codes of WM_NOTIFY, the high words of WM_COMMAND, the high words of others.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const SMessage& m : messages)
            codes.push_back(m.message == WM_NOTIFY ? m.code : HIWORD(DWORD(m.wParam)));
        return codes;
    }

    std::vector<SMessage> messages;
    // Called for each WM_NOTIFY while its record still lives.
    std::function<void(const NMHDR&)> onNotify;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto& m = static_cast<CWindowMessageEvent&>(*event);
        UINT code = 0;
        if (m.Message() == WM_NOTIFY && m.LParam() != 0) {
            const auto& header = *ParamPointer<const NMHDR>(m.LParam());
            code = header.code;
            if (onNotify)
                onNotify(header);
        }
        messages.push_back({m.Message(), m.WParam(), m.LParam(), code});
        return true;
    }
};

inline void SendMouse(QWidget& target, QEvent::Type type, QPoint point, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(point), target.mapToGlobal(QPointF(point)), button, buttons, modifiers);
    QApplication::sendEvent(&target, &event);
}

inline void Press(QWidget& target, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(target, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
}
inline void Drag(QWidget& target, QPoint point) {
    SendMouse(target, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}
inline void Hover(QWidget& target, QPoint point) {
    SendMouse(target, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
}
inline void Release(QWidget& target, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(target, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
}
