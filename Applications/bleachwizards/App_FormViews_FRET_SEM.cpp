/*
 * Builds the sensitized-emission wizard's forms for choosing the specimen, calibrating, and
 * calculating with correction factors. In the calibration form five rows of A, B and C values are
 * held as parameters, and a validator on the form's own change manager moves them to or from the
 * calculation found through the quantification description. The validator also publishes the
 * current ROI means, which UpdateControlStates shows in the chosen row and an Apply button copies
 * into that row. The calculation form binds the factors and options, hosts the result table, and
 * sends its commands to the wizard through Fire.
 */
#include "Applications/bleachwizards/App_FormViews_FRET_SEM.h"

#include "Applications/bleachwizards/App_WizSubValidator_FRET_SEM.h"

#include "Applications/core/QuantificationManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "viewer/appviewer/App_ViewerLayouter_Table.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "automation/reports/App_QuantTable.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "platform/classlib/CString.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace T = AppFormTemplates;

namespace {

using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

// Used both as the suffix of the parameter names and as the caption of the edits, so changing a
// letter renames parameters too.
constexpr const wchar_t* kColumns[3] = {L"A", L"B", L"C"};
constexpr const wchar_t* kColumnHelp[3] = {L"__FRET_SE_VALUE_A", L"__FRET_SE_VALUE_B", L"__FRET_SE_VALUE_C"};

// The rows' fixed parts: parameter base name, radio, edits, labels, ROI static, value statics, Apply,
// radio caption and help key.
struct SRowLayout {
    // Joined with a column to make the parameter names, such as "DonorSignal_A".
    const wchar_t* name;
    UINT radio;
    std::array<UINT, 3> edits, labels;
    UINT roiText;
    // The statics beside the edits, which show the current means and not the stored values.
    std::array<UINT, 3> currentTexts;
    UINT apply;
    const wchar_t* caption;
    const wchar_t* helpKey;
};
// The row order carries meaning in three places: the value of "CalibScanMode" is the row index,
// the calculation's slot is that index plus 1, and index / 2 picks the group box. Reordering the
// rows changes all three.
constexpr SRowLayout kRowLayouts[CApp_FormView_FRET_SEM_Calib::kRows] = {
    {L"DonorSignal", 2146, {2203, 1291, 1292}, {2212, 2213, 2214}, 2196, {2201, 2228, 2229}, 2202, L"Signal",
     L"__FRET_CalibrateDonor"},
    {L"DonorBackground", 2153, {2205, 1293, 1294}, {2215, 2216, 2217}, 2197, {2230, 2231, 2232}, 2204,
     L"Background", L"__FRET_CalibrateDonorBackground"},
    {L"AcceptorSignal", 2147, {2207, 1295, 1296}, {2218, 2219, 2220}, 2198, {2233, 2234, 2235}, 2206, L"Signal",
     L"__FRET_CalibrateAcceptor"},
    {L"AcceptorBackground", 2155, {2209, 1297, 1298}, {2221, 2222, 2223}, 2199, {2240, 2241, 2242}, 2208,
     L"Background", L"__FRET_CalibrateAcceptorBackground"},
    {L"SampleBackground", 2119, {2211, 1299, 1300}, {2224, 2225, 2226}, 2200, {2243, 2244, 2245}, 2210,
     L"Background", L"__FRET_CalibrateBackground"},
};
// The group boxes above the rows: donor rows 0 and 1, acceptor rows 2 and 3, the sample's row 4.
constexpr const wchar_t* kRowGroups[3] = {L"Donor only", L"Acceptor only", L"FRET Sample"};

// Takes an id, unlike a plain caption, because some of these texts are found again and rewritten
// later.
QLabel* AddText(QWidget& items, UINT id, int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* text) {
    auto* label = T::Add<QLabel>(items, id, x, y, width, height);
    label->setText(QString::fromWCharArray(text));
    return label;
}

void AddGroupBox(QWidget& items, UINT id, int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* title) {
    T::Add<QGroupBox>(items, id, x, y, width, height)->setTitle(QString::fromWCharArray(title));
}

void ResizeToDialogUnits(QWidget& form, int32_t width, int32_t height) {
    const RECT size = T::FromDialogUnits(0, 0, width, height);
    form.resize(size.right - size.left, size.bottom - size.top);
}

// Rounded as the calibration shows its values: half up, then toward zero.
int32_t RoundValue(double value) {
    // 12.4 becomes 12 and 12.5 becomes 13.
    return int32_t(value + 0.5);
}

} // namespace

CApp_FormView_FRET_SEM_Acquisition::CApp_FormView_FRET_SEM_Acquisition(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap), m_specimenId(GetOwnSubject().AddParamTyped(L"SpecimenType", int32_t(0))),
      m_acquireId(GetOwnSubject().AddParamTyped(L"AcquireFRET", true)) {
    // Both parameters have been added in the initializer list by now, so the subject can be locked
    // first thing.
    GetOwnSubject().SetLocked(true);
    QWidget& items = *ItemWindow();
    AddGroupBox(items, 0, 3, 0, 96, 60, L"Specimen");
    T::Add<QRadioButton>(items, kFret, 10, 12, 80, 12, L"FRET");
    T::Add<QRadioButton>(items, kDonorOnly, 10, 27, 80, 12, L"Donor only");
    T::Add<QRadioButton>(items, kAcceptorOnly, 10, 42, 80, 12, L"Acceptor only");
    ResizeToDialogUnits(*this, 101, 64);
}

void CApp_FormView_FRET_SEM_Acquisition::ConnectParameters(uint32_t specimenTypeId, uint32_t acquireFretId) {
    // The lists pair up by position: specimen with specimen, acquire with acquire.
    ConnectSubjectIDLists({specimenTypeId, acquireFretId}, {m_specimenId, m_acquireId});
}

void CApp_FormView_FRET_SEM_Acquisition::UpdateControls() {
    CApp_FormView::UpdateControls();
    // A local is enough, since nothing here switches this group later.
    const int group = Exchanger().CreateElementGroup(-1);
    // The value is the position in this list: 0 is FRET, the initial value, 1 donor only and 2
    // acceptor only.
    GetAutoElementList()->AddRadioButtons(L"SpecimenType", {kFret, kDonorOnly, kAcceptorOnly}, 0, group);
    SetControlValue(kDonorOnly, L"__FRET_SEM_DONOR_ONLY");
    SetControlValue(kAcceptorOnly, L"__FRET_SEM_ACCEPTOR_ONLY");
    SetControlValue(kFret, L"__FRET_SEM_FRET");
    Exchanger().EnableElementGroups();
}

CApp_FormView_FRET_SEM_Calib::CValidator::CValidator(const SIds& ids, const std::array<SRow, kRows>& rows)
    : m_ids(ids), m_rows(rows) {}

// Looked up afresh on each check, so no pointer is kept to a calculation that may be replaced. The
// result can be null, which Check tests.
CApp_QuantiCalculation_FRETSensitizedEmission* CApp_FormView_FRET_SEM_Calib::CValidator::FindCalculation() const {
    return FindFretSemCalculation(*GetSubject(), m_ids.quantificationDescription);
}

// Means of 120.4, 33.5 and 7.9 give the text "ROI: A:120 B:34 C:8" and the values 120, 34 and 8.
void CApp_FormView_FRET_SEM_Calib::CValidator::ShowCurrentMeans(
    const CApp_QuantiCalculation_FRETSensitizedEmission& calculation) {
    double means[3] = {0, 0, 0};
    const bool valid = calculation.GetCurrentMeans(means[0], means[1], means[2]);
    // Without valid means these zeros are written all the same, so numbers from an earlier ROI
    // don't linger where Apply would pick them up.
    int32_t current[3] = {0, 0, 0};
    CString text = L"ROI:";
    if (valid) {
        for (int i = 0; i < 3; ++i)
            current[i] = RoundValue(means[i]);
        text.Format(L"ROI: A:%d B:%d C:%d", current[0], current[1], current[2]);
    }
    CLSubject& subject = *GetSubject();
    subject.SetValue(m_ids.outputText, text);
    for (int i = 0; i < 3; ++i)
        subject.SetValue(m_ids.current[size_t(i)], current[i]);
    // Tells UpdateControlStates whether the zeros are measured or merely the absence of a value.
    subject.SetValue(m_ids.currentValid, valid);
}

// Works in one of two directions for all rows: while a load is pending the calculation fills the
// parameters, afterwards the parameters are written into the calculation.
void CApp_FormView_FRET_SEM_Calib::CValidator::Check() {
    if (!GetSubject())
        return;
    CApp_QuantiCalculation_FRETSensitizedEmission* calculation = FindCalculation();
    // Leaving here keeps a pending load pending, so it is made up for by the first check that does
    // find a calculation.
    if (!calculation)
        return;
    const uint32_t changeCount = GetSubject()->GetParamChangeCount(m_ids.quantificationDescription);
    // The means are fetched only when the description parameter has changed since the last check;
    // edits to the rows alone don't trigger it.
    if (changeCount != m_lastChangeCount) {
        m_lastChangeCount = changeCount;
        ShowCurrentMeans(*calculation);
    }
    // The calculation's slots are numbered from 1 in the rows' order.
    for (size_t row = 0; row < kRows; ++row) {
        const auto mode = EFRETSemQuantificationMode(row + 1);
        const SRow& r = m_rows[row];
        // The load has to come before the first store, or the parameters' initial zeros would
        // overwrite the calibration the calculation already holds.
        if (m_loadPending) {
            double values[3] = {0, 0, 0};
            calculation->GetMeasurement(mode, values[0], values[1], values[2]);
            for (size_t i = 0; i < 3; ++i)
                GetSubject()->SetValue(r.valueIds[i], RoundValue(values[i]));
        } else {
            int32_t values[3] = {0, 0, 0};
            for (size_t i = 0; i < 3; ++i)
                GetSubject()->GetValue(r.valueIds[i], values[i]);
            calculation->SetMeasurement(mode, values[0], values[1], values[2]);
        }
    }
    // Cleared only after the loop, so that all five rows go the same way within one check.
    m_loadPending = false;
}

CApp_FormView_FRET_SEM_Calib::CApp_FormView_FRET_SEM_Calib(CApp_HelpTipMap* helpTipMap)
    : TCApp_FormView_FRET_CommandForm(kTemplateId, helpTipMap),
      m_modeId(GetOwnSubject().AddParamTyped(L"CalibScanMode", int32_t(0))),
      m_quantificationId(GetOwnSubject().AddParamTyped(L"QuantificationDescription", QuantificationDescription{})) {
    CLSubject& subject = GetOwnSubject();
    // m_ids collects the parameters the validator reads and writes. The description is the form's
    // own parameter, through which the wizard's arrives once connected.
    m_ids.quantificationDescription = m_quantificationId;
    m_ids.currentValid = subject.AddParamTyped(L"AreCurrentValuesValid", false);
    for (size_t i = 0; i < 3; ++i)
        m_ids.current[i] = subject.AddParamTyped(CString(L"Current_") + kColumns[i], int32_t(0));
    m_ids.outputText = subject.AddParamTyped(L"CurrentOutputText", CString());
    // Turns the fixed table into the form's rows, adding three parameters to each. UpdateControls
    // builds the same names again to find them.
    for (size_t row = 0; row < kRows; ++row) {
        const SRowLayout& layout = kRowLayouts[row];
        SRow& r = m_rows[row];
        for (size_t i = 0; i < 3; ++i)
            r.valueIds[i] = subject.AddParamTyped(CString(layout.name) + L"_" + kColumns[i], int32_t(0));
        r.edits = layout.edits;
        r.labels = layout.labels;
        r.radio = layout.radio;
        r.roiText = layout.roiText;
        r.currentTexts = layout.currentTexts;
        r.apply = layout.apply;
    }
    subject.SetLocked(true);

    QWidget& items = *ItemWindow();
    // The donor and acceptor boxes are 62 high for two rows each, the sample's is 36 for its
    // single row.
    const int32_t groupTops[3] = {0, 64, 128};
    for (int g = 0; g < 3; ++g)
        AddGroupBox(items, 0, 3, groupTops[g], 180, g < 2 ? 62 : 36, kRowGroups[g]);
    for (size_t row = 0; row < kRows; ++row) {
        const SRowLayout& layout = kRowLayouts[row];
        // Row 3 is the second row of the second box: 64 + 10 + 26 = 100. Row 4 is the first of the
        // third box: 128 + 10 = 138.
        const int32_t top = groupTops[row / 2] + 10 + int32_t(row % 2) * 26;
        T::Add<QRadioButton>(items, layout.radio, 8, top, 58, 10, layout.caption);
        AddText(items, layout.roiText, 68, top, 76, 10, L"ROI:");
        T::Add<QPushButton>(items, layout.apply, 146, top - 1, 32, 12, L"Apply");
        for (size_t i = 0; i < 3; ++i) {
            // The columns start at 8, 64 and 120; each holds the label, the edit 10 further on and
            // the current value at 36.
            const int32_t x = 8 + int32_t(i) * 56;
            AddText(items, layout.labels[i], x, top + 13, 9, 10, (CString(kColumns[i]) + L":").Str().c_str());
            T::Add<QLineEdit>(items, layout.edits[i], x + 10, top + 12, 24, 11);
            AddText(items, layout.currentTexts[i], x + 36, top + 13, 18, 10, L"8888");
        }
    }
    T::Add<QPushButton>(items, kResetAll, 110, 166, 70, 12, L"Reset all Values");
    ResizeToDialogUnits(*this, 187, 178);

    // Created only now, because the ids and rows handed over have to be complete.
    m_validator = std::make_unique<CValidator>(m_ids, m_rows);
    // The manager gets a plain pointer while the form keeps ownership, so the destructor has to
    // withdraw it.
    GetOwnChangeManager().SetValidator(m_validator.get());
    // Gives the validator a first run with the initial parameters.
    GetOwnChangeManager().Update();
}

CApp_FormView_FRET_SEM_Calib::~CApp_FormView_FRET_SEM_Calib() {
    // The validator is a member and is destroyed before the base class part, so the change manager
    // must forget it first.
    GetOwnChangeManager().SetValidator(nullptr);
}

void CApp_FormView_FRET_SEM_Calib::ConnectParameters(uint32_t calibScanModeId, uint32_t doCommandId,
                                                     uint32_t quantificationDescriptionId) {
    // Connecting the description also supplies the validator, which reads it under the form's own
    // id.
    ConnectSubjectIDLists({calibScanModeId, quantificationDescriptionId}, {m_modeId, m_quantificationId});
    ObserveCommand(doCommandId);
}

void CApp_FormView_FRET_SEM_Calib::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    CITDlgEx_AutoElement_List& auto_ = *GetAutoElementList();
    m_pageGroup = exchanger.CreateElementGroup(-1);
    std::vector<UINT> radios;
    // Collected in row order, so that the chosen radio button's value is the row index
    // UpdateControlStates compares with.
    for (const SRow& row : m_rows)
        radios.push_back(row.radio);
    auto_.AddRadioButtons(L"CalibScanMode", radios, 0, m_pageGroup);
    for (size_t row = 0; row < kRows; ++row) {
        SRow& r = m_rows[row];
        SetControlValue(r.radio, kRowLayouts[row].helpKey);
        // Each row has its own group below the page's, so that one row can be active while the
        // others are greyed.
        r.group = exchanger.CreateElementGroup(m_pageGroup);
        for (size_t i = 0; i < 3; ++i) {
            // Used without a null test: the constructor added a parameter for each of these names
            // from the same two tables. A name changed in only one of the two places would break
            // this.
            const CLParam* param = GetOwnSubject().FindParamByName(CString(kRowLayouts[row].name) + L"_" + kColumns[i]);
            // 0 to 4095 is the range of a 12-bit value, the kind the formulas' help text asks for.
            // The spin id is 0 because these edits have no spin control.
            auto_.AddControledEditRange(param->GetName(), r.edits[i], 0, 0, true, 0, 4095, 1, 0, r.group);
            exchanger.AddIdsToElementGroup(r.group, {r.labels[i]});
            SetControlValue(r.edits[i], kColumnHelp[i]);
            SetControlValue(r.labels[i], kColumnHelp[i]);
        }
        // Apply is in its row's group, so only the chosen row's button can be pressed.
        exchanger.AddButton(r.apply, r.group);
    }
    exchanger.AddButton(kResetAll, m_pageGroup);
    UpdateControlStates();
}

void CApp_FormView_FRET_SEM_Calib::UpdateControlStates() {
    if (m_pageGroup < 0)
        return;
    CLSubject& subject = GetOwnSubject();
    // Starts at -1, so a failed read is caught by the range check below and the items stay as they
    // are.
    int32_t chosen = -1;
    subject.GetValue(m_modeId, chosen);
    if (chosen < 0 || chosen >= int32_t(kRows))
        return;
    CString text;
    bool valid = false;
    int32_t current[3] = {0, 0, 0};
    // These are the values the validator published; nothing is calculated here.
    subject.GetValue(m_ids.outputText, text);
    subject.GetValue(m_ids.currentValid, valid);
    for (size_t i = 0; i < 3; ++i)
        subject.GetValue(m_ids.current[i], current[i]);
    QWidget& items = *ItemWindow();
    for (size_t row = 0; row < kRows; ++row) {
        const SRow& r = m_rows[row];
        const bool isChosen = int32_t(row) == chosen;
        // The cast gives null for a missing item as well as for one of another type, so one test
        // covers both.
        if (auto* roi = qobject_cast<QLabel*>(GetDlgItem(items, r.roiText))) {
            roi->setText(QString::fromWCharArray(text.Str().c_str()));
            roi->setVisible(isChosen);
        }
        for (size_t i = 0; i < 3; ++i) {
            if (auto* value = qobject_cast<QLabel*>(GetDlgItem(items, r.currentTexts[i]))) {
                value->setText(QString::number(current[i]));
                // The chosen row shows its numbers only while the means are valid; without them
                // just the "ROI:" text remains.
                value->setVisible(isChosen && valid);
            }
        }
        // With mode 2 chosen, the edits and the Apply button of the acceptor signal are active and
        // the other four rows are greyed.
        Exchanger().SetElementGroupActive(r.group, isChosen);
    }
    Exchanger().EnableElementGroups();
}

// Handles "Reset all Values" and the five Apply buttons. Other items match no branch, as their
// values go through the parameters bound to them.
void CApp_FormView_FRET_SEM_Calib::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    CLSubject& subject = GetOwnSubject();
    if (id == int32_t(kResetAll)) {
        // The rows are zeroed before Fire, because the update in Fire runs the validator, which
        // can then pass the zeros on to the calculation together with the command.
        for (const SRow& row : m_rows)
            for (const uint32_t value : row.valueIds)
                subject.SetValue(value, int32_t(0));
        Fire(eFRET_SEM_ClearROIs);
        return;
    }
    for (const SRow& row : m_rows) {
        // Each Apply id belongs to one row, so at most one row is changed.
        if (id != int32_t(row.apply))
            continue;
        // Copies the current means, which are already rounded, into the row's stored values.
        for (size_t i = 0; i < 3; ++i) {
            int32_t current = 0;
            subject.GetValue(m_ids.current[i], current);
            subject.SetValue(row.valueIds[i], current);
        }
        // The update lets the validator hand the new values to the calculation.
        GetOwnChangeManager().Update();
    }
}

// The text is joined once, at the first call, and the reference stays valid until the program
// ends.
const std::wstring& CApp_FormView_FRET_SEM_Calc::HelpText() {
    static const std::wstring text = [] {
        // The term a*b undoes a double subtraction: A itself holds a*C of acceptor signal, so b*A
        // already removes a*b*C from B. With A = 100, B = 200, C = 300, a = 0.1, b = 0.5 and c =
        // 0.2, FRET is 200 - 50 - 0.15 * 300 = 105 and FRETeff is 105 / 300 = 0.35. Adjacent
        // literals without a comma join into one entry, so a comma lost between two entries merges
        // their lines.
        const wchar_t* const lines[] = {
            L"FRET Sensitized Emission Formulas:",
            L"",
            L"FRET = B - b*A - (c - a*b)*C",
            L"FRETeff = FRET / C",
            L"",
            L"A = channel 1 = Donor emission ( by excitation for the donor)",
            L"B = channel 2 = FRET emission ( by excitation for the donor)",
            L"C = channel 3 = Acceptor emission (by excitation for the acceptor )",
            L"",
            L"A, B and C are background corrected 12 Bit values!",
            L"",
            L"a = Correction Factor of Acceptor only measurement = Donor emission (by excitation for the donor) "
            L"divided by Acceptor emission (by excitation for the acceptor)",
            L"b = Correction Factor of Donor only measurement = Acceptor emission (by excitation for the donor) "
            L"divided by Donor emission (by excitation for the donor)",
            L"c = Correction Factor of Acceptor only measurement = Acceptor emission (by excitation for the "
            L"donor) divided by Acceptor emission (by excitation for the acceptor)",
        };
        std::wstring joined;
        for (size_t i = 0; i < std::size(lines); ++i) {
            joined += lines[i];
            joined += L"\t\t\t\t\t\t";
            // The break goes between lines only, so the 14 entries get 13 breaks and the text
            // doesn't end in an empty line.
            if (i + 1 < std::size(lines))
                joined += L"\r\n";
        }
        return joined;
    }();
    return text;
}

CApp_FormView_FRET_SEM_Calc::CApp_FormView_FRET_SEM_Calc(CApp_HelpTipMap* helpTipMap)
    : TCApp_FormView_FRET_CommandForm(kTemplateId, helpTipMap) {
    CLSubject& subject = GetOwnSubject();
    subject.AddParamTyped(L"ScanAndCalc", true);
    subject.AddParamTyped(L"FactorA", 0.0);
    subject.AddParamTyped(L"FactorB", 0.0);
    subject.AddParamTyped(L"FactorC", 0.0);
    subject.AddParamTyped(L"ManualCorrection", false);
    // The only id kept, because the result area needs it again; ConnectParameters finds the others
    // by name.
    m_tableId = subject.AddParamTyped(L"GraphsAndStatistic", TableDescription{});
    subject.AddParamTyped(L"FRETImageDialogOn", false);
    subject.AddParamTyped(L"ShowChartView", false);
    subject.AddParamTyped(L"IsOfflineMode", false);
    subject.SetLocked(true);

    QWidget& items = *ItemWindow();
    AddGroupBox(items, 0, 3, 0, 180, 58, L"Calibration coefficients");
    T::Add<QCheckBox>(items, kManualCorrection, 9, 10, 88, 10, L"Manual Correction");
    T::Add<QPushButton>(items, kLoad, 100, 9, 36, 12, L"Load");
    T::Add<QPushButton>(items, kSave, 140, 9, 36, 12, L"Save");
    const wchar_t* const labels[3] = {L"a:", L"b:", L"c:"};
    for (size_t i = 0; i < 3; ++i) {
        // The three factors start at 9, 67 and 125; the last spin ends at 177, inside the box,
        // which reaches to 183.
        const int32_t x = 9 + int32_t(i) * 58;
        AddText(items, 0, x, 32, 10, 10, labels[i]);
        T::Add<QLineEdit>(items, kFactorEdits[i], x + 10, 30, 32, 12);
        T::Add<CLUpDownCtrl>(items, kFactorSpins[i], x + 42, 31, 10, 10);
    }
    AddGroupBox(items, kResultsGroup, 3, 60, 180, 86, L"Calibrated Results");
    T::Add<QFrame>(items, kFormulaFrame, 9, 70, 146, 16)->setFrameShape(QFrame::Box);
    T::Add<QPushButton>(items, kHelp, 160, 71, 16, 14, L"?");
    // A hidden marker whose geometry gives the viewer window its place.
    T::Add<QLabel>(items, kTableArea, 9, 90, 168, 52)->hide();
    T::Add<QCheckBox>(items, kChartView, 6, 152, 54, 10, L"Chart View");
    T::Add<QPushButton>(items, kReport, 62, 150, 44, 14, L"Report");
    T::Add<QCheckBox>(items, kImageOptions, 110, 152, 74, 10, L"Image Options");
    ResizeToDialogUnits(*this, 187, 169);
}

void CApp_FormView_FRET_SEM_Calc::ConnectParameters(const SWizardIds& ids) {
    // Finds an own parameter by the name used in the constructor; an unknown name gives 0.
    const auto own = [this](const wchar_t* name) {
        const CLParam* param = GetOwnSubject().FindParamByName(name);
        return param ? param->GetId() : 0u;
    };
    // Nine ids on each side, matched by position. Swapping two on one side would connect the wrong
    // parameters without an error if their types agree, as with the three factors.
    ConnectSubjectIDLists({ids.scanAndCalc, ids.graphsAndStatistic, ids.factorA, ids.factorB, ids.factorC,
                           ids.manualCorrection, ids.isOfflineMode, ids.imageDialogOn, ids.showChartView},
                          {own(L"ScanAndCalc"), m_tableId, own(L"FactorA"), own(L"FactorB"), own(L"FactorC"),
                           own(L"ManualCorrection"), own(L"IsOfflineMode"), own(L"FRETImageDialogOn"),
                           own(L"ShowChartView")});
    ObserveCommand(ids.doCommand);
}

void CApp_FormView_FRET_SEM_Calc::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    CITDlgEx_AutoElement_List& auto_ = *GetAutoElementList();
    m_pageGroup = exchanger.CreateElementGroup(-1);
    // Separate from the page group, so that the "Manual Correction" check box stays usable while
    // the factors it controls are greyed.
    m_factorGroup = exchanger.CreateElementGroup(-1);
    // Added without a group, so the manual switch doesn't touch these four buttons.
    for (const UINT button : {kReport, kHelp, kLoad, kSave})
        exchanger.AddButton(button);
    SetControlValue(kReport, L"__FRET_SE_ReportBtn");
    SetControlValue(kHelp, L"__FRET_SE_EquationHelpBtn");
    SetControlValue(kLoad, L"__FRET_SE_LoadCalibrationBtn");
    SetControlValue(kSave, L"__FRET_SE_SaveCalibrationBtn");
    const wchar_t* const factors[3] = {L"FactorA", L"FactorB", L"FactorC"};
    const wchar_t* const factorHelp[3] = {L"__FRET_CalibrateFactorA", L"__FRET_CalibrateFactorB",
                                          L"__FRET_CalibrateFactorC"};
    for (size_t i = 0; i < 3; ++i) {
        // All three factors share the range 0 to 1000.
        auto_.AddControledEditRange(factors[i], kFactorEdits[i], kFactorSpins[i], 0, true, 0, 1000, 0.1, 3,
                                    m_factorGroup);
        SetControlValue(kFactorEdits[i], factorHelp[i]);
    }
    auto_.AddCheckBox(L"ManualCorrection", kManualCorrection, m_pageGroup);
    auto_.AddCheckBox(L"FRETImageDialogOn", kImageOptions, m_pageGroup);
    auto_.AddCheckBox(L"ShowChartView", kChartView, m_pageGroup);
    SetControlValue(kManualCorrection, L"__FRET_ManualCorrection");
    SetControlValue(kImageOptions, L"__FRET_SEM_ImagesON");
    SetControlValue(kChartView, L"__FRET_SEM_ShowChartView");
    // The same result area as in the acceptor-bleach form; only the function that makes the
    // formula window differs.
    m_results.Create(*ItemWindow(), kFormulaFrame, &CApp_Formula_WindowFRETsens::Make, kTableArea, m_tableId,
                     GetOwnChangeManager());
    UpdateControlStates();
}

void CApp_FormView_FRET_SEM_Calc::UpdateControlStates() {
    if (m_factorGroup < 0)
        return;
    // The factors can be edited only with manual correction on; an unreadable flag counts as off.
    Exchanger().SetElementGroupActive(m_factorGroup, ReadBool(L"ManualCorrection", false));
    Exchanger().EnableElementGroups();
}

// Three of the buttons send a command to the wizard.
void CApp_FormView_FRET_SEM_Calc::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    switch (id) {
    case int32_t(kReport):
        Fire(eFRET_SEM_Report);
        break;
    case int32_t(kHelp):
        // The help is shown right here and needs no command.
        platform::ShowMessageBox(HelpText(), platform::ApplicationName(), MB_OK);
        break;
    case int32_t(kLoad):
        Fire(eFRET_SEM_LoadCalibration);
        break;
    case int32_t(kSave):
        Fire(eFRET_SEM_SaveCalibration);
        break;
    // The check boxes and factor edits end up here, since their parameters are already bound to
    // them.
    default:
        break;
    }
}
