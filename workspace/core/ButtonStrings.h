#pragma once
// The string table of the assignable command buttons: each GUI-action id that has a pool button has a
// caption, a second caption for the face's second line and a tool tip.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <optional>

struct SButtonTexts {
    CString caption;
    // The caption again where the button has no second text of its own.
    CString subCaption;
    CString toolTip;
};

// The texts of the id; none for an id without a pool button.
std::optional<SButtonTexts> LoadButtonTexts(UINT id);

// What makes the greyed button of the id usable, for the buttons a person commonly meets greyed without
// a reason in sight; empty for the others.
CString UsableWhen(UINT id);

// Whether the id's button draws regions on the image.
bool IsRegionTool(UINT id);
