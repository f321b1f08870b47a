/*
 * Runs the evaluation page: it builds the widgets, binds them by name to the form's own
 * parameters, and answers its push buttons with a command or the help box. The six fit parameters
 * live in parallel arrays that share one row order, while the wizard's value ids arrive in another
 * order, which ConnectParameters translates. The constructor adds the parameters whose ids are
 * looked up later, and UpdateControls creates the group without which UpdateControlStates does
 * nothing. Derived pages adapt the page through HelpText and DecimalsOf.
 */
#include "Applications/bleachwizards/App_FormView_FRAP_Result.h"

#include "Applications/core/ResourceManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LParam.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace T = AppFormTemplates;

// A declaration is enough, as the type is only named as a template argument below.
class CApp_QuantTable;

namespace {

// The flags follow the row order, so ComponentExpoFix3 belongs to Pre and ComponentExpoFix6 to C.
const wchar_t* const kFixNames[6] = {L"ComponentExpoFix1", L"ComponentExpoFix2", L"ComponentExpoFix3",
                                     L"ComponentExpoFix4", L"ComponentExpoFix5", L"ComponentExpoFix6"};
// By the order of kValueEdits: A1, tau 1, Pre, A2, tau 2, C.
const wchar_t* const kValueNames[6] = {L"ComponentExpoAmplit1", L"ComponentExpoTau1",
                                       L"ComponentExpoOffset",  L"ComponentExpoAmplit2",
                                       L"ComponentExpoTau2",    L"ComponentExpoImFract"};
// The wizard ids come as A1, A2, tau 1, tau 2, offset, immobile fraction.
constexpr size_t kWizardValueOf[6] = {0, 2, 4, 1, 3, 5};

// Label, position, input range, decimals and help keys of one fit parameter. The constructor lays
// the row out from it and UpdateControls binds the edit with it.
struct SValueRow {
    UINT label;
    const wchar_t* text;
    int32_t top;
    double minimum, maximum;
    int decimals;
    const wchar_t* helpKey;
    const wchar_t* fixHelpKey;
};
// The rows stand in the order of kValueEdits, not from top to bottom: by their tops, 15 apart, Pre
// at 37 comes first on the form, then A1 at 52. The time constants admit values down to -0.0001,
// whereas Pre and C start at 0.
constexpr SValueRow kRows[6] = {
    {2409, L"A1", 52, -100000, 100000, 3, L"__FRAP_RESULT_AMPLITUDEA1", L"__FRAP_RESULT_CHECK_A1_FIX"},
    {2411, L"Tau 1", 67, -0.0001, 100000, 3, L"__FRAP_RESULT_TAU_A1", L"__FRAP_RESULT_CHECK_TAU1_FIX"},
    {2417, L"Pre", 37, 0, 1000000, 2, L"__FRAP_RESULT_TAU_OFFSET", L"__FRAP_RESULT_CHECK_OFFSET_FIX"},
    {2410, L"A2", 82, -100000, 100000, 3, L"__FRAP_RESULT_AMPLITUDEA2", L"__FRAP_RESULT_CHECK_A2_FIX"},
    {2416, L"Tau 2", 97, -0.0001, 100000, 3, L"__FRAP_RESULT_TAU_A2", L"__FRAP_RESULT_CHECK_TAU2_FIX"},
    {2425, L"C", 112, 0, 1000000, 2, L"__FRAP_RESULT_TAU_IMMOBILE_FRACT", L"__FRAP_RESULT_CHECK_CONST_FIX"},
};

} // namespace

CApp_FormView_FRAP_Result::CApp_FormView_FRAP_Result(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_FRAP_Command(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"Statistic", TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription{});
    own.AddParamTyped(L"ShowChartView", false);
    own.AddParamTyped(L"ShowFittedGraphView", false);
    // The value counts from 0, as UpdateControlStates treats it: 0 means one component, and the
    // start value 1 means two.
    own.AddParamTyped(L"ComponentExpoIndex", int32_t(1));
    for (const wchar_t* name : kFixNames)
        own.AddParamTyped(name, false);
    // The order here differs from kValueNames without harm, because the ids are looked up by name.
    for (const wchar_t* name : {L"ComponentExpoAmplit1", L"ComponentExpoAmplit2", L"ComponentExpoTau1",
                                L"ComponentExpoTau2", L"ComponentExpoOffset", L"ComponentExpoImFract"})
        own.AddParamTyped(name, 0.0);
    own.AddParamTyped(L"ComponentExpoApplyFit", false);
    own.SetLocked(true);

    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, 2122, 15, 128, 180, 85, L"Results");
    T::Add<QPushButton>(items, kHelpButton, 195, 4, 10, 11, L"?");
    T::Add<QLabel>(items, 2408, 31, 4, 82, 9, L"Fitting Exp. Components:")->setAlignment(Qt::AlignRight);
    T::Add<QComboBox>(items, kComponents, 117, 3, 39, 12);
    T::Add<QLabel>(items, 0, 5, 24, 60, 8)->setText(QStringLiteral("Fit-Parameter:"));
    T::Add<QLabel>(items, 0, 103, 24, 10, 8)->setText(QStringLiteral("Fix"));
    for (size_t row = 0; row < 6; ++row) {
        const SValueRow& r = kRows[row];
        T::Add<QLabel>(items, r.label, 5, r.top, row == 5 ? 47 : 38, 8, r.text);
        T::Add<QLineEdit>(items, kValueEdits[row], row == 5 ? 55 : 56, r.top, 39, 12)
            ->setAlignment(Qt::AlignRight);
        T::Add<QCheckBox>(items, kFixBoxes[row], 103, r.top, 16, 10);
    }
    // The button is checkable because UpdateControls binds it as a check box to a bool parameter;
    // "Chart View" and "Fitted Graph" are made checkable for the same reason.
    auto* apply = T::Add<QPushButton>(items, kApplyFit, 129, 37, 60, 17, L"Apply Parameter");
    apply->setCheckable(true);
    // This widget stays hidden and marks the area; its id is handed to the result table in
    // UpdateControls.
    T::Add<QWidget>(items, kResultArea, 18, 137, 173, 70)->hide();
    T::Add<QPushButton>(items, kChartView, 4, 217, 48, 15, L"Chart View")->setCheckable(true);
    T::Add<QPushButton>(items, kReport, 55, 217, 48, 15, L"Report");
    T::Add<QPushButton>(items, kFittedGraph, 106, 217, 48, 15, L"Fitted Graph")->setCheckable(true);
    T::Add<QPushButton>(items, kSaveConfig, 159, 217, 48, 15, L"Save Config.");
    const RECT size = T::FromDialogUnits(0, 0, 210, 240);
    resize(size.right - size.left, size.bottom - size.top);
}

CApp_FormView_FRAP_Result::~CApp_FormView_FRAP_Result() = default;

// Returns 0 for a name that was never added, so a misspelt name shows up as a parameter without a
// connection and not as a crash here.
uint32_t CApp_FormView_FRAP_Result::OwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

void CApp_FormView_FRAP_Result::ConnectParameters(const SWizardIds& ids) {
    // The command goes through the base class, which keeps its parameter id private.
    ObserveCommand(ids.doCommand);
    ConnectSubjectID(ids.statistic, OwnId(L"Statistic"));
    ConnectSubjectID(ids.showChartView, OwnId(L"ShowChartView"));
    if (ids.showFittedGraph != 0)
        ConnectSubjectID(ids.showFittedGraph, OwnId(L"ShowFittedGraphView"));
    ConnectSubjectID(ids.componentIndex, OwnId(L"ComponentExpoIndex"));
    for (size_t fix = 0; fix < 6; ++fix)
        ConnectSubjectID(ids.fix[fix], OwnId(kFixNames[fix]));
    // Row 1, tau 1, takes values[2], and row 3, A2, takes values[1]. Using the row itself as index
    // would tie the tau 1 edit to the wizard's A2.
    for (size_t row = 0; row < 6; ++row)
        ConnectSubjectID(ids.values[kWizardValueOf[row]], OwnId(kValueNames[row]));
    ConnectSubjectID(ids.applyFit, OwnId(L"ComponentExpoApplyFit"));
}

void CApp_FormView_FRAP_Result::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    m_group = exchanger.CreateElementGroup(-1);
    // The result table over the results box, made once for the form.
    m_table.Create(*this, kResultArea, OwnId(L"Statistic"));

    exchanger.AddButton(kReport, m_group);
    exchanger.AddButton(kSaveConfig, m_group);
    // The help button is registered with -1 instead of m_group, which keeps it apart from that
    // group's switching.
    exchanger.AddButton(kHelpButton, -1);
    SetControlValue(kReport, L"__FRAP_Report");
    SetControlValue(kSaveConfig, L"__FRAP_SaveConfig");
    CITDlgEx_AutoElement_List& elements = *GetAutoElementList();
    elements.AddCheckBox(L"ShowChartView", kChartView, m_group);
    elements.AddCheckBox(L"ShowFittedGraphView", kFittedGraph, m_group);
    elements.AddComboBox(L"ComponentExpoIndex", kComponents, m_group, {CString(L"1"), CString(L"2")}, false);
    for (size_t row = 0; row < 6; ++row) {
        const SValueRow& r = kRows[row];
        elements.AddCheckBox(kFixNames[row], kFixBoxes[row], m_group);
        // DecimalsOf is virtual and is asked here, not in the constructor, where a derived class's
        // override would not take effect yet.
        elements.AddControledEditRange(kValueNames[row], kValueEdits[row], 0, 0, true, r.minimum, r.maximum,
                                       1, DecimalsOf(row), m_group);
        SetControlValue(kValueEdits[row], r.helpKey);
        SetControlValue(r.label, r.helpKey);
        SetControlValue(kFixBoxes[row], r.fixHelpKey);
    }
    elements.AddCheckBox(L"ComponentExpoApplyFit", kApplyFit, m_group);
    SetControlValue(kChartView, L"__FRAP_ShowChartView");
    SetControlValue(kFittedGraph, L"__FRAP_ShowFittedGraphView");
    SetControlValue(kComponents, L"__FRAP_RESULT_SELECT_COMPONENTS");
    SetControlValue(kApplyFit, L"__FRAP_RESULT_APPLY_FIT");
    UpdateControlStates();
}

// Switches the whole group on and then sets the value edits one by one from the fix flags and the
// component count.
void CApp_FormView_FRAP_Result::UpdateControlStates() {
    if (m_group < 0)
        return;
    CLSubject& own = GetOwnSubject();
    int32_t components = 1;
    own.GetValueByName(L"ComponentExpoIndex", components);
    bool fixed[6] = {};
    for (size_t fix = 0; fix < 6; ++fix)
        own.GetValueByName(kFixNames[fix], fixed[fix]);
    CLDialogExchanger& exchanger = Exchanger();
    // The group calls treat all members alike, so they have to precede the single edits, whose
    // states they could otherwise overwrite.
    exchanger.SetElementGroupActive(m_group, true);
    exchanger.EnableElementGroups();
    exchanger.ShowElementGroups();
    // With an index other than 0 or 1 the controls stay as the group calls left them.
    if (components != 0 && components != 1)
        return;
    QWidget& items = *ItemWindow();
    const auto enable = [&items](UINT id, bool on) {
        if (QWidget* item = GetDlgItem(items, id)) {
            item->show();
            item->setEnabled(on);
        }
    };
    // Rows 3 and 4 are the second component's.
    for (size_t row = 0; row < 6; ++row) {
        const bool second = row == 3 || row == 4;
        // With A2 fixed, its edit is enabled at index 1 but disabled at index 0, where its fix box
        // is disabled as well. The first component's edits, Pre and C follow their fix flags
        // alone.
        enable(kValueEdits[row], fixed[row] && !(second && components == 0));
        if (second && components == 0)
            enable(kFixBoxes[row], false);
    }
}

// Report and save go to the wizard as commands, while "?" is answered on the spot with HelpText,
// so a derived page shows its own text.
void CApp_FormView_FRAP_Result::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kReport))
        Fire(eFRAP_Report);
    else if (id == int32_t(kSaveConfig))
        Fire(eFRAP_SaveConfiguration);
    else if (id == int32_t(kHelpButton))
        ShowMessageBox(HelpText(), nullptr, 0);
}

// The row indexes the table unchecked and must be from 0 to 5.
int CApp_FormView_FRAP_Result::DecimalsOf(size_t row) const {
    return kRows[row].decimals;
}

std::wstring CApp_FormView_FRAP_Result::FittingEquationText(const wchar_t* title) {
    const std::wstring six = L"\t\t\t\t\t\t";
    // Each line ends in six tabs and a line break; entry puts a tab before the label and another
    // before its text.
    const auto line = [&six](const std::wstring& text) { return text + six + L"\r\n"; };
    const auto entry = [&line](const std::wstring& label, const std::wstring& text) {
        return line(L"\t" + label + L"\t" + text);
    };
    // With A1 = 30, A2 = 10 and C = 10 the equation gives Pre - 50 at t = 0 and approaches Pre -
    // 10. The immobile fraction listed further down is then 10 / 50 = 0.2.
    std::wstring first = line(title) + line(L"") +
                         line(L"Equation: I(t)= Pre - (A1*exp(-t/\u03c4 1) + A2*exp(-t/\u03c4 2) + C)") +
                         line(L"");
    // The four terms are listed twice, once under the equation and once under the result table, so
    // they are kept in one place.
    const std::pair<const wchar_t*, const wchar_t*> terms[] = {
        {L"A1:", L"Amplitude of exponential term 1"},
        {L"\u03c4 1:", L"Time constant of exponential term 1"},
        {L"A2:", L"Amplitude of exponential term 2"},
        {L"\u03c4 2:", L"Time constant of exponential term 2"},
    };
    first += entry(L"Pre:", L"Mean Intensity of prebleach data");
    for (const auto& [label, text] : terms)
        first += entry(label, text);
    first +=
        entry(L"C:", L"Pre - Intensity for t -> infinity") + line(L"") + line(L"Result Table:") + line(L"");
    first += entry(L"Fi:", L"Immobile fraction,\tFi = C/(A1 + A2 + C)");
    for (const auto& [label, text] : terms)
        first += entry(label, text);
    first += entry(L"\u03c4 1/2 1:", L"Halflife of exponential term 1");
    first += entry(L"\u03c4 1/2 2:", L"Halflife of exponential term 2");
    first += entry(L"R1:", L"Rate 1, R1 = 1/\u03c4 1");
    // The last entry gets its tabs but no line break, so a caller that appends text must begin
    // with one, as FittingHelpText does.
    return first + L"\tR2:\tRate 2, R2 = 1/\u03c4 2" + six;
}

std::wstring CApp_FormView_FRAP_Result::FittingHelpText() {
    const std::wstring five = L"\t\t\t\t\t";
    // The leading line break closes the R2 line. These lines carry five trailing tabs, one fewer
    // than those of the shared part.
    const std::wstring second =
        L"\r\n" + (L"\tPost 1:\tFirst postbleach intensity" + five + L"\r\n") +
        (L"\tPost e:\tLast postbleach intensity" + five + L"\r\n") +
        (L"\tFor corrections use the Calculate-function available in the chart viewer." + five + L"\n") +
        L"\t(Curve fitting on calculated graphs not implemented.)";
    return FittingEquationText(L"FRAP Curve Fitting:") + second;
}
