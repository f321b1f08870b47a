#pragma once
// The program's own cursors, looked up by their resource ids and drawn here; an id without a picture
// gives the arrow.

#include "platform/wintypes.h"

#include <QCursor>

// The hand with the raised finger, over what a click or a typed value changes.
constexpr WORD IDC_POINTING_HAND = 267;

QCursor LoadCursorResource(WORD id);
