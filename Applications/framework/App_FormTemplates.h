#pragma once
// The form templates of the framework's small forms, built in code: each template's items with their
// ids, texts and places in dialog units of the application's font.

#include "foundation/gui/ControlId.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>

class QWidget;

namespace AppFormTemplates {

// Template ids and item ids of the form widgets.
constexpr UINT kSourceImage = 972;
constexpr UINT kTrigger = 1088, kTriggerCompact = 1185, kTriggerSave = 1191, kTriggerLoad = 1230;
constexpr UINT kCheckBox = 1110, kCheckBoxNarrow = 1111, kCheckBoxButton = 1119, kCheckBoxButtonNarrow = 1120;
// Each half as wide as the forms' column, one beside the other in a row of the column.
constexpr UINT kCheckBoxHalf = 1113, kTriggerHalf = 1186;
constexpr UINT kComboBox = 1108, kComboBoxNarrow = 1109;
constexpr UINT kPosition = 1226, kPositionShort = 1117, kPositionNarrow = 1118, kPositionSmall = 1116;
constexpr UINT kNameList = 1195;
constexpr UINT kProgress = 1162;
constexpr UINT kSliderEdit = 1100, kSliderEditWithSlider = 1038, kSliderEditNarrow = 1103,
               kSliderEditNarrowWithSlider = 1102;

constexpr UINT kSourceCombo = 1417, kSourceGroup = 1974, kUseSelected = 2018;
constexpr UINT kTriggerButton = 1014;
constexpr UINT kGroup = 1991, kCheck = 2005, kCheckButton = 2007, kCombo = 2004, kFrame = 2006;
constexpr UINT kNameListGroup = 2134, kNameListBox = 1442, kNameListAdd = 1407, kNameListDelete = 1408;
constexpr UINT kEdit = 1993, kUpDown = 1994, kUnit = 1992, kSlider = 1995;
constexpr UINT kProgressBar = 2059, kProgressGroup = 65535, kStop = 1735;

// Pixels of a rectangle in dialog units.
RECT FromDialogUnits(int32_t x, int32_t y, int32_t width, int32_t height);

// Builds the template's items as children of the form and gives the form's size; false, with nothing
// built, for a template that is not one of these.
bool Build(UINT templateId, QWidget& form, SIZE& size);

// The text of a group box, button or static item; nothing for another item or none.
void SetItemText(QWidget& form, UINT id, const CString& text);
CString GetItemText(const QWidget& form, UINT id);

// Moves the border between two items of a row so that the left one shows its whole text where the right
// one still shows its own; the row keeps its extent and its gap.
void ShareRowByTexts(QWidget& form, UINT leftId, UINT rightId);

// A new item of the form with its id, placed in dialog units, with the text when one is given.
template <class Item>
Item* Add(QWidget& form, UINT id, int32_t x, int32_t y, int32_t width, int32_t height,
          const wchar_t* text = nullptr) {
    auto* item = new Item(&form);
    SetDlgCtrlID(*item, id);
    const RECT place = FromDialogUnits(x, y, width, height);
    item->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
    if (text)
        SetItemText(form, id, text);
    return item;
}

} // namespace AppFormTemplates
