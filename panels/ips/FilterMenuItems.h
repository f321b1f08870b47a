#pragma once
// The items of the filter pop-up that `CIPSBase::ShowFilterMenu` shows: they reach the view as
// WM_COMMAND 36670 … 36689, one per slot of the wheel the pop-up listed.

#include "platform/wintypes.h"

#include <optional>

class CIPSBase;
class QEvent;

// The item a WM_COMMAND event carries, its result set; nothing for any other event.
std::optional<UINT> TakeFilterItem(QEvent* event);
// Turns the wheel the pop-up listed to the item's slot (wait cursor; errors shown) and forgets the wheel;
// no command when the wheel has gone.
void ApplyFilterItem(CIPSBase& view, UINT item);
