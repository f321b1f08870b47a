#pragma once
// Messages by number to a window of the GUI thread: a view reaches its frame through this entry
// without including the frame's header.

#include "platform/wintypes.h"

class QWidget;

// A window that answers messages by number.
class CMessageWindow {
public:
    virtual ~CMessageWindow() = default;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The message the custom controls send to the active window before they open a popup.
constexpr UINT kMessageBeforePopup = 1087;
// A button bar's press in its gripper: wParam the descriptor id, lParam the screen point (x low, y high).
constexpr UINT kMessageMoveDocked = 1124;
constexpr UINT kMessageNewToolBar = 1125;

// The window's answer; 0 when the window or none of its parents answers messages by number.
LRESULT SendWindowMessage(QWidget* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// A window's caption is about to change its state; wParam FALSE when the window is deactivated.
constexpr UINT kMessageNcActivate = 0x0086;
