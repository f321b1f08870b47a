#pragma once
// The input messages that the bar and list controls pass on to their parents, numbered as Windows does.

#include "foundation/gui/WindowMessage.h"

constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;

// Sends WM_NOTIFY with the header {sender, id, code} and the id as wParam; the receiver's answer.
LRESULT SendNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code);
// The same, posted: the event carries its own copy of the header.
bool PostNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code);
