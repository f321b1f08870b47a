#pragma once
// The key-state flags of Windows mouse messages and the virtual keys that ported handlers test, with the
// translation of Qt's buttons and modifiers into those flags.

#include "platform/wintypes.h"

class QMouseEvent;

constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_DELETE = 0x2E;

// The key-state flags of a mouse event.
UINT MouseKeyFlags(const QMouseEvent& event);
// The virtual key of a Qt key for the keys above, the letters and the digits; 0 for any other.
UINT VirtualKeyOf(int qtKey);
