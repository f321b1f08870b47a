#pragma once
// Shared pieces of the control tests: the application object, a parent window that records the
// notifications and commands of its children, mouse events sent straight to a widget, and pixel probes.

#include "foundation/gui/WindowMessage.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using ControlsTest = platform::testing::WidgetsTest;

// Records the messages that reach it, with the WM_NOTIFY codes, WM_COMMAND words and hit-test points.
class RecordingParent : public QWidget {
public:
    RecordingParent() {
        setGeometry(100, 100, 300, 300);
        show();
    }

    std::vector<UINT> codes;
    std::vector<WPARAM> commands;
    std::vector<LPARAM> hitTests;
    std::vector<UINT> messages;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        messages.push_back(message.Message());
        if (message.Message() == WM_NOTIFY)
            codes.push_back(ParamPointer<const NMHDR>(message.LParam())->code);
        if (message.Message() == WM_COMMAND)
            commands.push_back(message.WParam());
        if (message.Message() == 0x0084)
            hitTests.push_back(message.LParam());
        return true;
    }
};

// Sends a mouse event of the kind to the widget at the local point, with the buttons held after it.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}
inline void Press(QWidget& widget, QPoint local) {
    SendMouse(widget, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
}
inline void Release(QWidget& widget, QPoint local) {
    SendMouse(widget, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
}
inline void Move(QWidget& widget, QPoint local, Qt::MouseButtons held = Qt::NoButton) {
    SendMouse(widget, QEvent::MouseMove, local, Qt::NoButton, held);
}

inline void SendApplicationState(Qt::ApplicationState state) {
    QApplicationStateChangeEvent event(state);
    QCoreApplication::sendEvent(qApp, &event);
}

inline bool IsReddish(COLORREF c) {
    return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90;
}
