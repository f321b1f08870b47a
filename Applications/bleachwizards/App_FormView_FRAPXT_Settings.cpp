/*
 * Builds a form with one column per phase, an upper row of edits for line counts, a lower row for
 * times and a total edit below. The constructor creates the form's own parameters and the widgets,
 * ConnectParameters ties those parameters to the wizard's ids, and UpdateControls binds the edits
 * to them by name. Names, edit ids and help keys are parallel arrays indexed by phase, so a change
 * of order in one must be made in all of them.
 */
#include "Applications/bleachwizards/App_FormView_FRAPXT_Settings.h"

#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LParam.h"
#include "foundation/gui/ControlId.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace T = AppFormTemplates;

namespace {

// The time limit is in seconds, like the "t  [s]" label: 60 * 24 * 3600 = 5184000.
constexpr double kLinesMinimum = 1, kLinesMaximum = 2000, kTimeMaximum = 5184000; // 60 days
constexpr std::array<const wchar_t*, 3> kLineHelp{L"__FRAPXT_PREBLEACH_FRAMES", L"__FRAPXT_BLEACH_FRAMES",
                                                  L"__FRAPXT_POSTBLEACH_FRAMES"};
constexpr std::array<const wchar_t*, 3> kTimeHelp{L"__FRAPXT_PREBLEACH_TFRAMES", L"__FRAPXT_BLEACH_TFRAMES",
                                                  L"__FRAPXT_POSTBLEACH_TFRAMES"};
constexpr std::array<int32_t, 3> kColumnX{51, 97, 143};

void AddLabel(QWidget& items, UINT id, int32_t x, int32_t y, int32_t width, int32_t height,
              const wchar_t* text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = T::Add<QLabel>(items, id, x, y, width, height);
    label->setText(QString::fromWCharArray(text));
    label->setAlignment(alignment | Qt::AlignVCenter);
}

} // namespace

CApp_FormView_FRAPXT_Settings::CApp_FormView_FRAPXT_Settings(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    // Start values by phase; the times start at 1.0, and so does the total, because the second
    // loop runs over all four time names.
    constexpr std::array<int32_t, 3> kLines{32, 16, 160};
    for (size_t phase = 0; phase < kLineNames.size(); ++phase)
        own.AddParamTyped(kLineNames[phase], kLines[phase]);
    for (const wchar_t* name : kTimeNames)
        own.AddParamTyped(name, 1.0);
    own.SetLocked(true);

    QWidget& items = *ItemWindow();
    // The boxes overlap on purpose to draw a grid: those starting at x 45, 93 and 139 all end at
    // 186, as do the two row boxes starting at 1.
    T::Add<QGroupBox>(items, 0, 45, 7, 141, 88);
    T::Add<QGroupBox>(items, 0, 45, 7, 141, 43);
    T::Add<QGroupBox>(items, 0, 93, 7, 93, 64);
    T::Add<QGroupBox>(items, 0, 139, 7, 47, 64);
    AddLabel(items, 0, 54, 16, 37, 10, L"Prebleach");
    AddLabel(items, 0, 105, 16, 30, 10, L"Bleach");
    AddLabel(items, 0, 142, 16, 41, 10, L"Postbleach", Qt::AlignHCenter);
    T::Add<QGroupBox>(items, 0, 1, 24, 185, 26);
    AddLabel(items, 0, 16, 33, 23, 10, L"Lines");
    T::Add<QGroupBox>(items, 0, 1, 45, 185, 26);
    AddLabel(items, 0, 16, 55, 23, 10, L"t  [s]");
    for (size_t phase = 0; phase < kLineEdits.size(); ++phase) {
        T::Add<QLineEdit>(items, kLineEdits[phase], kColumnX[phase], 32, 37, 13);
        T::Add<QLineEdit>(items, kTimeEdits[phase], kColumnX[phase], 53, 37, 13);
    }
    AddLabel(items, kTotalLabel, 61, 77, 61, 11, L"Complete Time [s]");
    T::Add<QLineEdit>(items, kTotalEdit, 127, 76, 37, 13);
    const RECT size = T::FromDialogUnits(0, 0, 223, 98);
    resize(size.right - size.left, size.bottom - size.top);
}

void CApp_FormView_FRAPXT_Settings::ConnectParameters(const std::array<uint32_t, 3>& lines,
                                                      const std::array<uint32_t, 4>& times) {
    // An unknown name yields id 0 instead of a null dereference.
    const auto own = [this](const wchar_t* name) {
        const CLParam* param = GetOwnSubject().FindParamByName(name);
        return param ? param->GetId() : 0;
    };
    for (size_t phase = 0; phase < lines.size(); ++phase)
        ConnectSubjectID(lines[phase], own(kLineNames[phase]));
    // There are four times against three line counts, since index 3 is the complete time.
    for (size_t index = 0; index < times.size(); ++index)
        ConnectSubjectID(times[index], own(kTimeNames[index]));
}

void CApp_FormView_FRAPXT_Settings::UpdateControls() {
    CApp_FormView::UpdateControls();
    // The group must exist before the edits are added, because each is registered with its index.
    m_group = Exchanger().CreateElementGroup(-1);
    CITDlgEx_AutoElement_List& elements = *GetAutoElementList();
    for (size_t phase = 0; phase < kLineEdits.size(); ++phase) {
        elements.AddControledEditRange(kLineNames[phase], kLineEdits[phase], 0, 0, false, kLinesMinimum,
                                       kLinesMaximum, 1, 0, m_group);
        // Phase times are bound with 4 decimals, the total further down with 3.
        elements.AddControledEditRange(kTimeNames[phase], kTimeEdits[phase], 0, 0, true, 0, kTimeMaximum, 1,
                                       4, m_group);
        SetControlValue(kLineEdits[phase], kLineHelp[phase]);
        SetControlValue(kTimeEdits[phase], kTimeHelp[phase]);
    }
    elements.AddControledEditRange(kTimeNames[3], kTotalEdit, 0, 0, true, 0, kTimeMaximum, 1, 3, m_group);
    SetControlValue(kTotalEdit, L"__FRAPXT_POSTBLEACH_TOTAL_TIME");
    UpdateControlStates();
}

void CApp_FormView_FRAPXT_Settings::UpdateControlStates() {
    // The group index stays -1 until UpdateControls has run, so earlier calls have nothing to
    // switch.
    if (m_group < 0)
        return;
    CLDialogExchanger& exchanger = Exchanger();
    // The group calls come first because the total edit belongs to the group too. Disabling it
    // afterwards keeps it read-only; in the reverse order the group could enable it again.
    exchanger.SetElementGroupActive(m_group, true);
    exchanger.EnableElementGroups();
    exchanger.ShowElementGroups();
    if (QWidget* total = GetDlgItem(*ItemWindow(), kTotalEdit)) {
        total->setVisible(true);
        total->setEnabled(false);
    }
}
