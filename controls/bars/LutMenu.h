#pragma once
// The LUT menu of a channel's colour bar: the catalogue's plain single-table LUTs with their pictures
// (inverted forms and palettes stay out), the shown LUT selected, added last when the catalogue does
// not list it, then "More ...".

#include "controls/bars/MenueControl.h"
#include "platform/classlib/CString.h"

#include <functional>

class CDBLookUpTables;
class CNDLUTDescription;
class QImage;

struct SLutMenuIds {
    UINT firstLutItem = 0; // the catalogue's LUT i is item firstLutItem + i
    UINT moreItem = 0;
    UINT closeCode = 0;
    UINT notifyId = 0;
};

bool IsListedInLutMenu(const CNDLUTDescription& lut);

// Fills the menu and opens it at the owner's point. The pictures stay the caller's; `shownPicture` is
// asked only when the shown LUT must be added.
void OpenLutMenu(CLLutMenuCtrl& menu, const CDBLookUpTables& catalogue, const CString& shownName,
                 const std::function<const QImage*(const CNDLUTDescription&)>& pictureOf,
                 const std::function<const QImage*()>& shownPicture, const SLutMenuIds& ids, QWidget* owner,
                 POINT point);
