/*
 * Adds one group per image axis to the point-profile form and shows the axis's offset converted to
 * its display unit. The table kAxes ties the control ids of an axis to its parameter names. The
 * constructor walks it to add parameters and create widgets, and UpdateControlStates walks it
 * again to read those parameters and fill the same widgets.
 */
#include "Applications/analysers/App_FormView_FindXYOffset.h"

#include "Applications/analysers/App_Validator_FindXYOffset.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/gui/ControlId.h"

#include <QGroupBox>
#include <QLabel>

namespace T = AppFormTemplates;

namespace {

// The axis groups span 232 to 232 + 34 = 266, so 272 leaves six units below them.
constexpr int32_t kButtonsTop = 272;

// One row per axis: three control ids, then the names of the four parameters. Both loops depend on
// the row being complete.
struct SAxisItems {
    UINT group, value, unit;
    const wchar_t *offset, *factor, *unitName, *code;
};
constexpr SAxisItems kAxes[] = {
    {CApp_FormView_FindXYOffset::kXGroup, CApp_FormView_FindXYOffset::kXValue,
     CApp_FormView_FindXYOffset::kXUnit, L"XOffset", L"OffsetFactorX", L"OffsetUnitX", L"XDimString"},
    {CApp_FormView_FindXYOffset::kYGroup, CApp_FormView_FindXYOffset::kYValue,
     CApp_FormView_FindXYOffset::kYUnit, L"YOffset", L"OffsetFactorY", L"OffsetUnitY", L"YDimString"}};

} // namespace

CApp_FormView_FindXYOffset::CApp_FormView_FindXYOffset(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_PointProfile(kTemplateId, kButtonsTop, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    for (const SAxisItems& axis : kAxes) {
        own.AddParamTyped(axis.offset, 0.0);
        // A factor of 1 leaves the offset unscaled until a unit's factor is set.
        own.AddParamTyped(axis.factor, 1.0);
        own.AddParamTyped(axis.unitName, CString());
        own.AddParamTyped(axis.code, CString());
    }
    own.SetLocked(true);
    QWidget& items = *ItemWindow();
    int32_t left = 7;
    // Each group is 66 wide and the step is 71, so the groups lie at 7 to 73 and 78 to 144 with a
    // gap of five.
    for (const SAxisItems& axis : kAxes) {
        T::Add<QGroupBox>(items, axis.group, left, 232, 66, 34);
        T::Add<QLabel>(items, axis.value, left + 5, 246, 40, 10);
        T::Add<QLabel>(items, axis.unit, left + 47, 246, 16, 10);
        left += 71;
    }
}

// The base form refreshes its own controls first. Every control is looked up by id and cast, so
// one that is absent or of another widget class is skipped.
void CApp_FormView_FindXYOffset::UpdateControlStates() {
    CApp_FormView_PointProfile::UpdateControlStates();
    QWidget& items = *ItemWindow();
    for (const SAxisItems& axis : kAxes) {
        double offset = 0.0;
        CApp_Validator_FindXYOffset::SAxisDisplay display;
        CString code;
        GetOwnSubject().GetValueByName(axis.offset, offset);
        GetOwnSubject().GetValueByName(axis.factor, display.factor);
        GetOwnSubject().GetValueByName(axis.unitName, display.unit);
        GetOwnSubject().GetValueByName(axis.code, code);
        // A zero factor would make the division below invalid; 1 shows the raw offset instead.
        if (display.factor == 0)
            display.factor = 1.0;
        // A dimension code of X gives the title "X - Offset".
        if (auto* group = qobject_cast<QGroupBox*>(GetDlgItem(items, axis.group)))
            group->setTitle(QString::fromWCharArray((code + L" - Offset").GetString()));
        CString value;
        // The offset is divided by the factor: 0.0000025 with a factor of 0.000001 is shown as
        // 2.50000.
        value.Format(L"%0.5lf", offset / display.factor);
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(items, axis.value)))
            label->setText(QString::fromWCharArray(value.GetString()));
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(items, axis.unit)))
            label->setText(QString::fromWCharArray(display.unit.GetString()));
    }
}
