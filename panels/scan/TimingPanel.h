#pragma once
// What the time-series panels share: their number fields, the rows of a duration's four fields with
// their unit texts, their radio buttons and push buttons, and reading and showing what the fields hold.

#include "panels/core/PanelView.h"

#include <array>

class CLAdvancedEditCtrl;
class CLButton;
class QLabel;
class QRadioButton;

class CTimingPanel : public CPanelView {
protected:
    // Hours, minutes, seconds, milliseconds.
    using CDurationFields = std::array<CLAdvancedEditCtrl*, 4>;

    CLAdvancedEditCtrl* MakeEdit(UINT id, const RECT& rect, const CString& helpName);
    CDurationFields MakeDurationRow(const UINT (&ids)[4], LONG top, const CString& helpName);
    // A caption of the help text in the bold caption font.
    QLabel* MakeCaption(const CString& text, const RECT& rect);
    // Left at (35, top); the panel checks it itself.
    QRadioButton* MakeRadio(UINT id, LONG top, const CString& helpName);
    CLButton* MakeButton(UINT id, const RECT& rect, const wchar_t* textKey, const CString& helpName);

    static void ShowDuration(const CDurationFields& fields, const SYSTEMTIME& duration);
    static SYSTEMTIME ReadDuration(const CDurationFields& fields);
    // A signed decimal number; negative or no number reads as 0, shown as "0", a larger one as the
    // maximum.
    static LONG ReadField(CLAdvancedEditCtrl& field, LONG maximum);
};
