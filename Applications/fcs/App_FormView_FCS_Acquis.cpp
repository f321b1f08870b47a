/*
 * Builds and refreshes the acquisition form around a set of named parameters. A user's click or
 * edit goes through Write into the form's own subject and runs the change manager, while OnUpdate
 * and UpdateControlStates carry parameter values back into the widgets with signals blocked, so a
 * refresh does not count as input. SetSubjects ties the parameters by id to the application's, and
 * some buttons also send a number through "DoCommand". The widgets come into being on the first
 * UpdateControls; until then a refresh of the controls does nothing here beyond the base class's
 * part.
 */
#include "Applications/fcs/App_FormView_FCS_Acquis.h"

#include "Applications/fcs/App_Validator_FCS.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// 60 days * 86400 s = 5,184,000 s; MaximumFor returns the same span in the other units.
constexpr double kSixtyDaysSeconds = 5.184e6;
// Row n starts n * 26 + 8 pixels down, so row 4 is at 112; with Place's height of 22 this leaves 4
// pixels between rows.
constexpr int kRow = 26;

// The parent owns the new widget and deletes it. The id set here is what GetDlgItem finds later,
// so the casts in UpdateControlStates depend on each id being placed with the matching widget
// type. The text is used for buttons, check boxes and labels only.
template <class Widget>
Widget* Place(QWidget& parent, UINT id, int x, int y, int width, const QString& text = {}) {
    auto* widget = new Widget(&parent);
    if constexpr (std::is_base_of_v<QAbstractButton, Widget> || std::is_same_v<Widget, QLabel>)
        widget->setText(text);
    widget->setGeometry(x, y, width, 22);
    SetDlgCtrlID(*widget, id);
    return widget;
}

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

} // namespace

// The same 60 days in the given unit: 5.184e9 ms, 86400 min or 1440 h. Any other text, "s"
// included, is taken as seconds.
double CApp_FormView_FCS_Acquis::CValidator::MaximumFor(const CString& units) {
    if (units == L"ms")
        return kSixtyDaysSeconds * 1000.0;
    if (units == L"min")
        return 86400.0;
    if (units == L"h")
        return 1440.0;
    return kSixtyDaysSeconds;
}

// Derives ShowMax from Units; UpdateControlStates then hands it to the time box. Without a subject
// or a readable unit ShowMax keeps its value.
void CApp_FormView_FCS_Acquis::CValidator::Check() {
    CString units;
    if (GetSubject() && GetSubject()->GetValue(m_unitsId, units))
        GetSubject()->SetValue(m_showMaxId, MaximumFor(units));
}

// The names added here are the keys that Read, Write and SetSubjects use as plain strings, so a
// renamed parameter must be changed in all of them. The types matter too: Read and Write pass the
// value's own type on to the subject.
CApp_FormView_FCS_Acquis::CApp_FormView_FCS_Acquis(CApp_HelpTipMap* helpTips)
    : CApp_FormView(kTemplateId, helpTips) {
    CLSubject& s = GetOwnSubject();
    s.AddParamTyped(L"Time", 60.0);
    const uint32_t units = s.AddParamTyped(L"Units", CString(L"s"));
    const uint32_t showMax = s.AddParamTyped(L"ShowMax", kSixtyDaysSeconds);
    s.AddParamTyped(L"IsEnabled", true);
    for (const wchar_t* name : {L"FineCalib", L"StartCalib", L"SetCalib", L"ResetCalib", L"SetMultiPoint",
                                L"AddMultiPoint", L"RemoveMultiPoint", L"RemoveAllMultiPoint",
                                L"PositionMultiPoint", L"SaveMultiPoint", L"LoadMultiPoint", L"UpdatePoints"})
        s.AddParamTyped(name, false);
    s.AddParamTyped(L"PointSelection", std::vector<int>());
    s.AddParamTyped(L"PointFrame", FcsPoints::CSBleachPointList());
    s.AddParamTyped(L"TriggMsg", false);
    s.AddParamTyped(L"ROIoffsetX", 0.0);
    s.AddParamTyped(L"ROIoffsetY", 0.0);
    s.AddParamTyped(L"Snapshot", false);
    m_commandId = s.AddParamTyped(L"DoCommand", int32_t(0));
    // Both ids have the same type, so swapping them would compile unnoticed; ShowMax, the target,
    // comes first.
    m_validator = std::make_unique<CValidator>(showMax, units);
    GetOwnChangeManager().SetValidator(m_validator.get());
    GetOwnChangeManager().Update();
    resize(300, 12 * kRow);
}

// The change manager was given a bare pointer. It is taken back here because m_validator is
// destroyed right after this body.
CApp_FormView_FCS_Acquis::~CApp_FormView_FCS_Acquis() {
    GetOwnChangeManager().SetValidator(nullptr);
}

// Gives 0 for an unknown name; SetSubjects likewise treats 0 on the application's side as no
// parameter.
uint32_t CApp_FormView_FCS_Acquis::GetParamId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

// The by-value fallback doubles as the output buffer, so it is what comes back when the lookup
// does not fill it.
template <typename T> T CApp_FormView_FCS_Acquis::Read(const wchar_t* name, T fallback) {
    GetOwnSubject().GetValueByName(name, fallback);
    return fallback;
}

// Each call runs the change manager at once, so two writes in a row are two separate updates and
// the first is out before the second is made. Callers rely on this order, for example when a flag
// has to be set ahead of its command.
template <typename T> void CApp_FormView_FCS_Acquis::Write(const wchar_t* name, const T& value) {
    GetOwnSubject().SetValueByName(name, value);
    GetOwnChangeManager().Update();
}

// Ids of 0 are skipped, which leaves that parameter local to the form. ShowMax and IsEnabled are
// not in the table and so are not linked by this call.
void CApp_FormView_FCS_Acquis::SetSubjects(const SFcsParamIds& p) {
    const std::pair<uint32_t, const wchar_t*> links[] = {
        {p.time, L"Time"},
        {p.units, L"Units"},
        {p.fineCalib, L"FineCalib"},
        {p.startCalib, L"StartCalib"},
        {p.setCalib, L"SetCalib"},
        {p.resetCalib, L"ResetCalib"},
        {p.setMultiPoint, L"SetMultiPoint"},
        {p.addMultiPoint, L"AddMultiPoint"},
        {p.removeMultiPoint, L"RemoveMultiPoint"},
        {p.removeAllMultiPoint, L"RemoveAllMultiPoint"},
        {p.positionMultiPoint, L"PositionMultiPoint"},
        {p.saveMultiPoint, L"SaveMultiPoint"},
        {p.loadMultiPoint, L"LoadMultiPoint"},
        {p.updatePoints, L"UpdatePoints"},
        {p.pointSelection, L"PointSelection"},
        {p.pointFrame, L"PointFrame"},
        {p.triggMsg, L"TriggMsg"},
        {p.offsetX, L"ROIoffsetX"},
        {p.offsetY, L"ROIoffsetY"},
        {p.snapshot, L"Snapshot"},
        {p.doCommand, L"DoCommand"},
    };
    for (const auto& [parent, name] : links)
        if (parent != 0)
            ConnectSubjectID(parent, GetParamId(name));
}

void CApp_FormView_FCS_Acquis::Fire(ECommand command) {
    // The application sets the command back to 0 before it acts, so a repeated command is a change.
    Write(L"DoCommand", int32_t(command));
}

void CApp_FormView_FCS_Acquis::UpdateControls() {
    CApp_FormView::UpdateControls();
    if (!m_built)
        BuildControls();
    UpdateControlStates();
}

void CApp_FormView_FCS_Acquis::BuildControls() {
    m_built = true;
    QWidget& w = *ItemWindow();
    CLDialogExchanger& x = Exchanger();
    m_topGroup = x.CreateElementGroup(0);
    m_calibDisplayGroup = x.CreateElementGroup(m_topGroup);
    m_calibButtonGroup = x.CreateElementGroup(m_topGroup);
    m_multiPointGroup = x.CreateElementGroup(m_topGroup);

    auto* time = Place<QDoubleSpinBox>(w, kTimeEdit, 10, 8, 150);
    time->setDecimals(3);
    // This range, in seconds, holds until UpdateControlStates puts in ShowMax for the unit in use.
    time->setRange(0.0, kSixtyDaysSeconds);
    time->setSingleStep(1.0);
    QObject::connect(time, &QDoubleSpinBox::valueChanged, time,
                     [this](double value) { Write(L"Time", value); });
    auto* units = Place<QComboBox>(w, kUnitsCombo, 170, 8, 70);
    // The items go in before the signal is connected: the first item added becomes current, and
    // with the connection in place that would write "ms" into Units.
    for (const char* unit : {"ms", "s", "min", "h"})
        units->addItem(unit);
    QObject::connect(units, &QComboBox::currentTextChanged, units,
                     [this](const QString& text) { Write(L"Units", CString(text.toStdWString().c_str())); });
    x.AddIdsToElementGroup(m_topGroup, {kTimeEdit, kUnitsCombo});

    // The value is written before OnControlCommand runs, because the multi-point case there reads
    // it back. The signal is clicked, which setChecked does not emit, so only the user's own
    // action gets here. The captured param is a string literal and outlives this function.
    const auto check = [&](UINT id, const char* caption, const wchar_t* param, int group, int left, int top) {
        auto* box = Place<QCheckBox>(w, id, left, top, 140, caption);
        QObject::connect(box, &QCheckBox::clicked, box, [this, id, param](bool on) {
            Write(param, on);
            OnControlCommand(id);
        });
        x.AddToElementGroup(group, id);
    };
    // A press only ever writes true; the form does not set the flag back. The application does
    // that for saving and loading once the file dialog has been dealt with, so the next press is a
    // change again.
    const auto button = [&](UINT id, const char* caption, const wchar_t* param, int group, int left,
                            int top) {
        auto* push = Place<QPushButton>(w, id, left, top, 130, caption);
        QObject::connect(push, &QPushButton::clicked, push, [this, id, param] {
            if (param)
                Write(param, true);
            OnControlCommand(id);
        });
        x.AddToElementGroup(group, id);
    };
    check(kFineCalib, "Fine Calibration", L"FineCalib", m_topGroup, 10, 1 * kRow + 8);
    check(kMultiPoint, "Multi Point Meas.", L"SetMultiPoint", m_topGroup, 155, 1 * kRow + 8);

    Place<QLabel>(w, kCalibrationLabel, 10, 2 * kRow + 8, 100, "Calibration");
    Place<QLabel>(w, kOffsetLabel, 10, 3 * kRow + 8, 50, "Offset");
    Place<QLabel>(w, kXLabel, 70, 3 * kRow + 8, 20, "X:");
    Place<QLabel>(w, kOffsetX, 90, 3 * kRow + 8, 60);
    Place<QLabel>(w, kYLabel, 160, 3 * kRow + 8, 20, "Y:");
    Place<QLabel>(w, kOffsetY, 180, 3 * kRow + 8, 60);
    x.AddIdsToElementGroup(m_calibDisplayGroup,
                           {kCalibrationLabel, kOffsetLabel, kXLabel, kOffsetX, kYLabel, kOffsetY});
    button(kSetCalib, "Set Calibration", L"SetCalib", m_calibButtonGroup, 10, 4 * kRow + 8);
    button(kResetCalib, "Reset", L"ResetCalib", m_calibButtonGroup, 155, 4 * kRow + 8);

    Place<QLabel>(w, kPointsLabel, 10, 5 * kRow + 8, 60, "Points");
    m_pointCombo = Place<QComboBox>(w, kPointCombo, 70, 5 * kRow + 8, 215);
    // The activated signal comes from the user's choice only. Clearing, refilling or setting the
    // index in code leaves PointSelection alone.
    QObject::connect(m_pointCombo, &QComboBox::activated, m_pointCombo,
                     [this](int index) { OnSelChangePoints(index); });
    x.AddIdsToElementGroup(m_multiPointGroup, {kPointsLabel, kPointCombo});
    button(kAddPoint, "Add Point", L"AddMultiPoint", m_multiPointGroup, 10, 6 * kRow + 8);
    button(kRemovePoint, "Remove Point", L"RemoveMultiPoint", m_multiPointGroup, 155, 6 * kRow + 8);
    button(kPositionPoint, "Position Point", L"PositionMultiPoint", m_multiPointGroup, 10, 7 * kRow + 8);
    button(kRemoveAll, "Remove All", L"RemoveAllMultiPoint", m_multiPointGroup, 155, 7 * kRow + 8);
    button(kSavePoint, "Save Point", L"SaveMultiPoint", m_multiPointGroup, 10, 8 * kRow + 8);
    button(kLoadPoint, "Load Point", L"LoadMultiPoint", m_multiPointGroup, 155, 8 * kRow + 8);
    button(kSnapshot, "Snapshot", L"Snapshot", m_multiPointGroup, 10, 9 * kRow + 8);

    // The first entry spells out the pair type, from which the braced entries after it take
    // theirs.
    for (const auto& [id, key] : {std::pair{kTimeEdit, L"__FCS_DURATION"},
                                  {kUnitsCombo, L"__FCS_TIME"},
                                  {kFineCalib, L"__FCS_START_CALIB"},
                                  {kMultiPoint, L"__FCS_MULTI_POINT"},
                                  {kSetCalib, L"__FCS_SET_CALIB"},
                                  {kResetCalib, L"__FCS_RESET_CALIB"},
                                  {kAddPoint, L"__FCS_MULTI_ADD_POINT"},
                                  {kRemovePoint, L"__FCS_MULTI_REMOVE_POINT"},
                                  {kPositionPoint, L"__FCS_MULTI_POSITION_POINT"},
                                  {kRemoveAll, L"__FCS_MULTI_REMOVE_ALL_POINT"},
                                  {kSavePoint, L"__FCS_MULTI_SAVE_POINT"},
                                  {kLoadPoint, L"__FCS_MULTI_LOAD_POINT"},
                                  {kSnapshot, L"__FCS_MULTI_SNAPSHOT"},
                                  {kXLabel, L"__FCS_X_OFFSET"},
                                  {kYLabel, L"__FCS_Y_OFFSET"},
                                  {kPointCombo, L"__FCS_MULTI_COMBO"}})
        SetControlValue(id, key);
}

// Whichever ids changed, the whole form is refreshed from the parameters.
void CApp_FormView_FCS_Acquis::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_FormView::OnUpdate(changedIds);
    if (m_built)
        UpdateControlStates();
}

void CApp_FormView_FCS_Acquis::UpdateControlStates() {
    CApp_FormView::UpdateControlStates();
    if (!m_built)
        return;
    QWidget& w = *ItemWindow();
    CLDialogExchanger& x = Exchanger();
    const bool enabled = Read(L"IsEnabled", true);
    const bool fineCalib = Read(L"FineCalib", false);
    const bool startCalib = Read(L"StartCalib", false);
    const bool multiPoint = Read(L"SetMultiPoint", false);
    const bool triggered = Read(L"TriggMsg", false);
    // The active flags feed both passes below, enabling and showing. Display and calibration
    // buttons appear with fine calibration, the point controls with multi-point measurement; if
    // both were set, neither button group would be active.
    x.SetElementGroupActive(m_topGroup, enabled);
    x.SetElementGroupActive(m_calibDisplayGroup, fineCalib);
    x.SetElementGroupActive(m_calibButtonGroup, fineCalib && !multiPoint);
    x.SetElementGroupActive(m_multiPointGroup, multiPoint && !fineCalib);
    x.EnableElementGroups();
    x.ShowElementGroups();
    if (fineCalib) {
        CString text;
        // Three decimals, padded to six characters: 1.5 is shown as " 1.500".
        text.Format(L"%6.3f", Read(L"ROIoffsetX", 0.0));
        static_cast<QLabel*>(GetDlgItem(w, kOffsetX))->setText(Text(text));
        text.Format(L"%6.3f", Read(L"ROIoffsetY", 0.0));
        static_cast<QLabel*>(GetDlgItem(w, kOffsetY))->setText(Text(text));
        // The buttons stay visible, usable only once the calibration bleach was triggered.
        x.SetElementGroupActive(m_calibButtonGroup, startCalib && triggered);
        x.EnableElementGroups();
    }
    // These single settings come after the group passes because they override them: Reset works
    // throughout fine calibration, even before the trigger. The two mode boxes lock each other
    // out, so one has to be cleared before the other can be ticked.
    GetDlgItem(w, kMultiPoint)->setEnabled(!fineCalib);
    GetDlgItem(w, kResetCalib)->setEnabled(fineCalib);
    GetDlgItem(w, kFineCalib)->setEnabled(!multiPoint);

    const auto setChecked = [&](UINT id, bool on) {
        auto* box = static_cast<QCheckBox*>(GetDlgItem(w, id));
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    };
    setChecked(kFineCalib, fineCalib);
    setChecked(kMultiPoint, multiPoint);
    auto* time = static_cast<QDoubleSpinBox*>(GetDlgItem(w, kTimeEdit));
    {
        // The maximum has to go in before the value, since the spin box clamps to its range. Going
        // from "h" to "s" with a time of 7200, the old maximum of 1440 would otherwise cut the
        // value down.
        const QSignalBlocker blocker(time);
        time->setMaximum(Read(L"ShowMax", kSixtyDaysSeconds));
        time->setValue(Read(L"Time", 60.0));
    }
    auto* units = static_cast<QComboBox*>(GetDlgItem(w, kUnitsCombo));
    {
        const QSignalBlocker blocker(units);
        // The box is not editable, so a unit that is not among its four items leaves the selection
        // as it was.
        units->setCurrentText(Text(Read(L"Units", CString(L"s"))));
    }
    m_points = Read(L"PointFrame", FcsPoints::CSBleachPointList());
    // The list is rebuilt from PointFrame on each refresh and ends on its last entry: with three
    // points, index 2 is current. The blocker lasts to the end of the function and so covers the
    // whole refill.
    const QSignalBlocker blocker(m_pointCombo);
    m_pointCombo->clear();
    for (const FcsPoints::SBleachPoint& point : m_points) {
        m_pointCombo->addItem(Text(FcsPoints::PointText(point)));
        m_pointCombo->setCurrentIndex(m_pointCombo->count() - 1);
    }
}

// Runs after the button's own parameter has been written. Fine calibration, Set Calibration and
// Reset have no case here; their parameters alone carry the request.
void CApp_FormView_FCS_Acquis::OnControlCommand(UINT id) {
    switch (id) {
    case kLoadPoint:
        Fire(kCommandLoad);
        break;
    case kSavePoint:
        Fire(kCommandSave);
        break;
    case kAddPoint:
        Fire(kCommandAdd);
        break;
    case kRemovePoint:
        // The removal itself is asked for by RemoveMultiPoint, already written by the button; the
        // command sent here is the one for showing all points.
        Fire(kCommandShowAll);
        break;
    case kRemoveAll:
        if (m_pointCombo)
            m_pointCombo->clear();
        // The selection is emptied before the command goes out, so that whoever acts on it finds
        // no index into the removed points.
        Write(L"PointSelection", std::vector<int>());
        Fire(kCommandShowAll);
        break;
    case kMultiPoint:
        Fire(Read(L"SetMultiPoint", false) ? kCommandShowAll : kCommandSingle);
        break;
    case kSnapshot:
        Fire(kCommandSnapshot);
        break;
    case kPositionPoint: {
        // Brings the combo box back to the chosen point, since a refresh leaves it on the last
        // one. No command is sent; an empty or negative selection changes nothing.
        const std::vector<int> selection = Read(L"PointSelection", std::vector<int>());
        if (!selection.empty() && selection.front() >= 0 && m_pointCombo)
            m_pointCombo->setCurrentIndex(selection.front());
        break;
    }
    default:
        break;
    }
}

// The index counts entries in the order of PointFrame, as the combo box is filled from it. It
// replaces any earlier selection; -1, meaning no entry, is ignored.
void CApp_FormView_FCS_Acquis::OnSelChangePoints(int index) {
    if (index >= 0)
        Write(L"PointSelection", std::vector<int>{index});
}
