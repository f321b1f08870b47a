#pragma once
// Puts a control in the place of a dialog's placeholder child: same parent, geometry and id; the
// placeholder goes.

#include "platform/wintypes.h"

class QWidget;

// False when the parent has no child with the id.
bool ReplaceDlgItem(QWidget& control, QWidget* parent, UINT id);
