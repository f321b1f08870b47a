/*
 * Builds the menu as a flat list in display order, asking the interactor at the moment of the call
 * what is possible. The list is a snapshot, so it must be built anew whenever the selection or the
 * clipboard may have changed. Entries that exclude each other share one place, and a greyed entry
 * holds that place when none of them applies.
 */
#include "roi/interaction/ROIContextMenu.h"

#include "roi/interaction/ROIInteractor.h"

namespace roi_menu {

namespace {

using platform::MenuItem;

MenuItem Item(UINT command, const wchar_t* text, bool enabled) {
    return {command, text, enabled ? 0u : platform::MF_GRAYED};
}

MenuItem Separator() {
    return {0, L"", platform::MF_SEPARATOR};
}

} // namespace

std::vector<MenuItem> BuildROIContextMenu(CROIInteractor& rois, bool pasteAllowsClosed) {
    std::vector<MenuItem> menu;
    menu.push_back(Item(kOpen, L"&Open...", rois.CanOpen()));
    const bool canSave = rois.CanSave();
    // Needs both something to save and a selection that can be copied; otherwise the entry is
    // absent, not greyed.
    if (canSave && rois.CanCopy())
        menu.push_back(Item(kSaveSelected, L"&Save Selected...", true));
    menu.push_back(Item(kSaveAll, L"&Save All...", canSave));
    menu.push_back(Separator());
    menu.push_back(Item(kCopy, L"&Copy", rois.CanCopy()));
    menu.push_back(Item(kPaste, L"&Paste", rois.CanPaste(pasteAllowsClosed)));
    menu.push_back(Separator());
    menu.push_back(Item(kDelete, L"&Delete", rois.CanDelete()));
    menu.push_back(Separator());
    // Grouping takes precedence: when both grouping and ungrouping are possible, only the grouping
    // pair is shown.
    if (rois.CanGroup()) {
        menu.push_back(Item(kGroup, L"&Group", true));
        menu.push_back(Item(kGroupAsBagel, L"&Group as Bagel", rois.CanGroupAsBagel()));
    } else if (rois.CanUngroup()) {
        menu.push_back(Item(kUngroup, L"&Ungroup", true));
    } else {
        menu.push_back(Item(kGroup, L"&Group", false));
        menu.push_back(Item(kGroupAsBagel, L"&Group as Bagel", false));
    }
    menu.push_back(Separator());
    menu.push_back(Item(kInsertGrid, L"&Insert Grid ROI", rois.CanInsertGridROI()));
    menu.push_back(Separator());
    const bool canDisable = rois.CanDisableAutoScaling(), canEnable = rois.CanEnableAutoScaling();
    // Both entries appear when both queries agree. When neither does, a single greyed Disable
    // entry stands in for the two.
    if (canDisable) {
        menu.push_back(Item(kDisableAutoScaling, L"&Disable Auto-Scaling", true));
        if (canEnable)
            menu.push_back(Item(kEnableAutoScaling, L"&Enable Auto-Scaling", true));
    } else if (canEnable) {
        menu.push_back(Item(kEnableAutoScaling, L"&Enable Auto-Scaling", true));
    } else {
        menu.push_back(Item(kDisableAutoScaling, L"&Disable Auto-Scaling", false));
    }
    menu.push_back(Separator());
    menu.push_back(Item(kProperties, L"&Properties", rois.CanShowProperties()));
    return menu;
}

} // namespace roi_menu
