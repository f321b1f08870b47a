/*
 * Fills a LUT menu from the catalogue, marks the shown LUT and opens the menu at a point of the
 * owner. Item ids follow the catalogue index and the selection follows the menu row, so a skipped
 * LUT leaves a gap in the ids but none in the rows.
 */
#include "controls/bars/LutMenu.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLUTDescription.h"

bool IsListedInLutMenu(const CNDLUTDescription& lut) {
    const CString name = lut.GetFullName();
    return lut.GetDimensionCount() == 1 && name.Find(L"Inv") < 0 && name.Find(L"P.") < 0;
}

void OpenLutMenu(CLLutMenuCtrl& menu, const CDBLookUpTables& catalogue, const CString& shownName,
                 const std::function<const QImage*(const CNDLUTDescription&)>& pictureOf,
                 const std::function<const QImage*()>& shownPicture, const SLutMenuIds& ids, QWidget* owner,
                 POINT point) {
    for (int32_t index = 0; index < catalogue.GetLUTCount(); ++index) {
        const CNDLUTDescription lut = catalogue.GetLUTDescription(index);
        if (!IsListedInLutMenu(lut))
            continue;
        // The count before the add is this LUT's row: if entries 0 and 2 are listed, entry 2 gets
        // row 1.
        if (lut.GetFullName() == shownName)
            menu.SetCurSel(int32_t(menu.GetItemCount()));
        menu.AddItem(pictureOf(lut), lut.GetFullName().Str(), ids.firstLutItem + UINT(index));
    }
    // Relies on the menu arriving without a selection; the added LUT takes the first id past the
    // catalogue's.
    if (menu.GetCurSel() < 0) {
        menu.SetCurSel(int32_t(menu.GetItemCount()));
        menu.AddItem(shownPicture(), shownName.Str(), ids.firstLutItem + UINT(catalogue.GetLUTCount()));
    }
    menu.AddItem(nullptr, L"More ...", ids.moreItem);
    menu.SetNotifyCode(ids.closeCode);
    menu.SetRestoreActiveWindow(true);
    CLMenuCtrlColors colours;
    colours.hotFill = RGB(255, 255, 255);
    colours.text = RGB(0, 0, 0);
    colours.hotText = RGB(255, 255, 255);
    menu.SetColors(colours);
    const QPoint screen = owner->mapToGlobal(QPoint(point.x, point.y));
    menu.OpenPopup(owner, RECT{screen.x(), screen.y(), screen.x() + 20, screen.y() + 20}, ids.notifyId);
}
