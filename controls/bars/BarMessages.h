#pragma once
// The input messages that the bar and list controls pass on to their parents, numbered as Windows does.

#include "foundation/gui/WindowMessage.h"

// A press over a window that may activate it; wParam the top-level window, lParam the hit-test code
// (low word) and the mouse message (high word). The answer tells what becomes of the press.
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT HTCLIENT = 1;
constexpr LRESULT MA_ACTIVATE = 1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
