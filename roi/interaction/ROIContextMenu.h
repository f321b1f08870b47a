#pragma once
// The context menu of a region set as the viewers offer it: open, save, clipboard, delete, grouping,
// grid, auto-scaling and properties, each present and enabled by the interactor's queries. The
// window that shows the menu carries out the commands.

#include "platform/DialogHook.h"

#include <vector>

class CROIInteractor;

namespace roi_menu {

enum ECommand : UINT {
    kCopy = 37012,
    kPaste = 37013,
    kOpen = 37014,
    kSaveSelected = 37015,
    kGroup = 37016,
    kUngroup = 37017,
    kGroupAsBagel = 37018,
    kDelete = 37020,
    kSendToBack = 37021,
    kProperties = 37022,
    kInsertGrid = 37023,
    kSaveAll = 37024,
    kDisableAutoScaling = 37025,
    kEnableAutoScaling = 37026,
};

// A greyed item is present but disabled; "Save Selected..." is left out unless it can run. A paste
// that allows closed shapes skips the check that only open ones may be pasted.
std::vector<platform::MenuItem> BuildROIContextMenu(CROIInteractor& rois, bool pasteAllowsClosed = true);

} // namespace roi_menu
