/*
 * Edits the automatic flag and the two limits of one graph axis on a private copy of the owner's
 * scale. SynchronizeConnectors fills that copy for the axis named by m_dialogAxis, and ShowValues
 * puts it into the items, divided by the current factor. The Take functions write what the
 * operator entered into the copy, where the validator judges it, and OnOwnSubjectChanged carries
 * the result back to the owner. Bind has to supply the owner's ids before DoModal runs. A small
 * adapter class, registered during static initialisation, lets the graph layouter create the
 * dialog.
 */
#include "Applications/quantification/gui/App_Dialog_ScaleGraph.h"

#include "Applications/core/App_GraphParams.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/gui/DialogRun.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_GraphRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Six significant digits at most: 0.123456789 becomes "0.123457". The text can therefore differ
// from the stored value, which TakeLimits has to allow for.
std::wstring NumberText(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%g", value);
    return text;
}

// Reads a leading number and ignores what follows it, so "12abc" gives 12. Text without a leading
// number returns false and leaves the value as it was.
bool ReadNumber(const std::wstring& text, double& value) {
    return std::swscanf(text.c_str(), L"%lf", &value) == 1;
}

// The face the graph layouter runs: it puts the dialog under the change manager it is registered with.
class CApp_ScaleGraphFace : public CApp_GraphScalingDialog {
public:
    // The 0 stands in the place of the enabled id, so m_enabledId is not connected to the owner
    // and starts from its initial value, true.
    void SetParameterIds(uint32_t showOptionId, uint32_t scaleId, uint32_t graphInfoId) override {
        m_dialog.Bind(showOptionId, scaleId, 0, graphInfoId);
    }
    int DoModal() override { return m_dialog.DoModal(); }
    void OnUpdate(const std::vector<uint32_t>&) override {}

protected:
    // The dialog itself is registered as the observer, since it is the dialog and not this face
    // that reads and writes the graph's parameters.
    void OnAttached() override {
        if (CLChangeManager* manager = GetChangeManager())
            manager->AddObserver(&m_dialog);
    }

private:
    CApp_Dialog_ScaleGraph m_dialog;
};

} // namespace

CApp_Dialog_ScaleGraph::CApp_Dialog_ScaleGraph() : CApp_Dialog(kTemplateId) {
    setWindowTitle(QStringLiteral("Scaling"));
    CLSubject& own = GetOwnSubject();
    m_autoId = own.AddParamTyped(L"bDoAutoScaleID", true);
    m_zoomId = own.AddParamTyped(L"SetZoomScaling", false);
    m_unitIndexId = own.AddParamTyped<int32_t>(L"CurrentUnitIndex", 0);
    m_minimumId = own.AddParamTyped(L"Minimum", 0.0);
    m_maximumId = own.AddParamTyped(L"Maximum", 0.0);
    m_factorId = own.AddParamTyped(L"Factor", 0.0);
    m_enabledId = own.AddParamTyped(L"IsEnabled", true);
    m_axisId = own.AddParamTyped<int32_t>(L"AxisType", 0);
    m_showOptionId = own.AddParamTyped(L"GraphShowOption", App_Quantification::EGraphShowOption{});
    // The change manager is given the address of a member, so the destructor has to take it back.
    GetOwnChangeManager().SetValidator(&m_validator);
    BuildItems();
}

void CApp_Dialog_ScaleGraph::BuildItems() {
    using AppFormTemplates::Add;
    const RECT size = AppFormTemplates::FromDialogUnits(0, 0, 189, 116);
    setFixedSize(size.right, size.bottom);
    Add<QGroupBox>(*this, 1991, 5, 5, 179, 80)->setTitle(QStringLiteral("Graph Scaling"));
    auto* automatic = Add<QCheckBox>(*this, kAutoId, 159, 21, 12, 10);
    Add<QLabel>(*this, 2136, 137, 21, 20, 8, L"Auto");
    Add<QLabel>(*this, 2081, 11, 23, 18, 8, L"Min");
    auto* minimum = Add<QLineEdit>(*this, kMinimumId, 30, 19, 40, 15);
    Add<QLabel>(*this, 2082, 10, 52, 18, 8, L"Max");
    auto* maximum = Add<QLineEdit>(*this, kMaximumId, 30, 48, 40, 15);
    Add<QLabel>(*this, 0, 109, 50, 18, 8)->setText(QStringLiteral("Unit"));
    auto* units = Add<QComboBox>(*this, kUnitListId, 128, 49, 42, 14);
    auto* ok = Add<QPushButton>(*this, IDOK, 17, 95, 50, 14, L"OK");
    auto* cancel = Add<QPushButton>(*this, IDCANCEL, 121, 95, 50, 14, L"Cancel");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // A toggled signal also follows a change made by code, which is why ShowValues blocks it. The
    // unit list's activated signal comes only from the operator.
    QObject::connect(automatic, &QCheckBox::toggled, this, [this] { TakeAuto(); });
    QObject::connect(units, &QComboBox::activated, this, [this] { TakeUnit(); });
    // The signal comes on Enter or when the edit loses the focus, not at each key, so a half-typed
    // number is not taken.
    for (QLineEdit* limit : {minimum, maximum})
        QObject::connect(limit, &QLineEdit::editingFinished, this, [this] { TakeLimits(); });
}

// Members are destroyed before the base class parts. The inherited change manager would otherwise
// be left for a moment with a pointer to a validator that is gone.
CApp_Dialog_ScaleGraph::~CApp_Dialog_ScaleGraph() {
    GetOwnChangeManager().SetValidator(nullptr);
}

// The value starts as zero or false, so that is the result if the read sets nothing.
template <typename T> T CApp_Dialog_ScaleGraph::Own(uint32_t id) {
    T value{};
    GetOwnSubject().GetValue(id, value);
    return value;
}

// Each call is a step of its own. Values that must be judged together need one shared access, as
// in TakeLimits.
template <typename T> void CApp_Dialog_ScaleGraph::Write(uint32_t id, const T& value) {
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(id, value);
}

// The scale and the graph information are only observed, because their fields have to be picked by
// axis. The enabled flag and the show option match one own parameter each and are connected
// directly.
void CApp_Dialog_ScaleGraph::Bind(uint32_t showOptionId, uint32_t scaleId, uint32_t enabledId,
                                  uint32_t graphInfoId) {
    m_ownerScaleId = scaleId;
    m_ownerInfoId = graphInfoId;
    for (const uint32_t id : {scaleId, graphInfoId})
        if (id != 0)
            AddObservedID(id);
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
    if (showOptionId != 0)
        ConnectSubjectID(showOptionId, m_showOptionId);
}

// Axis 0 takes the Y fields and axis 1 the X fields. With another axis number the flag, limits,
// factor and unit text keep their former values.
void CApp_Dialog_ScaleGraph::SynchronizeConnectors(const std::vector<uint32_t>& changedParentIds) {
    CApp_Dialog::SynchronizeConnectors(changedParentIds);
    CLSubject* owner = GetParentSubject();
    if (!owner)
        return;
    SApp_ScaleParams scale;
    SApp_SSIInfo info;
    owner->GetValue(m_ownerScaleId, scale);
    owner->GetValue(m_ownerInfoId, info);
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_axisId, scale.m_dialogAxis);
    if (scale.m_dialogAxis == 0) {
        // The decade is a power of ten: a decade of 3 gives a factor of 1000, and a stored limit
        // of 5000 is then shown as 5.
        access->SetValue(m_factorId, std::pow(10.0, info.m_yDecade));
        access->SetValue(m_autoId, scale.m_autoY);
        access->SetValue(m_minimumId, scale.m_yLow);
        access->SetValue(m_maximumId, scale.m_yHigh);
        m_unitText = info.m_yUnitText;
    } else if (scale.m_dialogAxis == 1) {
        access->SetValue(m_factorId, std::pow(10.0, info.m_xDecade));
        access->SetValue(m_autoId, scale.m_autoX);
        access->SetValue(m_minimumId, scale.m_xLow);
        access->SetValue(m_maximumId, scale.m_xHigh);
        m_unitText = info.m_xUnitText;
    }
    m_validator.SetUnitText(m_unitText);
}

// The owner's scale is read whole and only the fields of the edited axis are replaced, so the
// other axis keeps its settings.
void CApp_Dialog_ScaleGraph::OnOwnSubjectChanged() {
    CApp_Dialog::OnOwnSubjectChanged();
    CLSubject* owner = GetParentSubject();
    if (!owner || m_ownerScaleId == 0)
        return;
    SApp_ScaleParams scale;
    owner->GetValue(m_ownerScaleId, scale);
    const SApp_ScaleParams before = scale;
    if (scale.m_dialogAxis == 0) {
        scale.m_autoY = Own<bool>(m_autoId);
        scale.m_yLow = Own<double>(m_minimumId);
        scale.m_yHigh = Own<double>(m_maximumId);
    } else if (scale.m_dialogAxis == 1) {
        scale.m_autoX = Own<bool>(m_autoId);
        scale.m_xLow = Own<double>(m_minimumId);
        scale.m_xHigh = Own<double>(m_maximumId);
        scale.m_blockScroll = Own<bool>(m_zoomId);
    }
    // Without this comparison, values that have just come from the owner would be written back to
    // it and reported as a new change.
    if (scale == before)
        return;
    // Two accesses are in use here: the one from CLObserver reaches the owner's parameters, the
    // one from CLSubjectOwner the dialog's own.
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    access->SetValue(m_ownerScaleId, scale);
}

std::vector<CString> CApp_Dialog_ScaleGraph::UnitEntries(const CString& unitText) {
    if (unitText.IsEmpty())
        return {L" 0", L"-3", L"-6", L"-9", L"-12"};
    std::vector<CString> entries{unitText};
    for (const wchar_t* prefix : {L"m", L"\u00b5", L"n", L"p"})
        entries.push_back(CString(prefix) + unitText);
    return entries;
}

bool CApp_Dialog_ScaleGraph::AreLimitsEnabled() {
    return Own<bool>(m_enabledId) && !Own<bool>(m_autoId);
}

// Only axis 1, the X axis, offers a choice of unit; for Y the list stays disabled even when the
// limits can be edited.
bool CApp_Dialog_ScaleGraph::IsUnitListEnabled() {
    return AreLimitsEnabled() && Own<int32_t>(m_axisId) == 1;
}

// The result is used as a divisor. The factor starts at 0, so anything not above zero is replaced
// by 1.
double CApp_Dialog_ScaleGraph::ShownFactor() {
    const double factor = Own<double>(m_factorId);
    return factor > 0 ? factor : 1.0;
}

void CApp_Dialog_ScaleGraph::ShowValues() {
    auto* automatic = static_cast<QCheckBox*>(GetDlgItem(*this, kAutoId));
    auto* units = static_cast<QComboBox*>(GetDlgItem(*this, kUnitListId));
    // Ticking the box from here would otherwise run TakeAuto and write to the parameters while
    // they are being shown.
    const QSignalBlocker quietBox(automatic);
    const QSignalBlocker quietList(units);
    automatic->setChecked(Own<bool>(m_autoId));
    units->clear();
    for (const CString& entry : UnitEntries(m_unitText))
        units->addItem(QString::fromStdWString(entry.GetString()));
    units->setCurrentIndex(Own<int32_t>(m_unitIndexId));
    SetDialogItemValue(*this, kMinimumId, NumberText(Own<double>(m_minimumId) / ShownFactor()));
    SetDialogItemValue(*this, kMaximumId, NumberText(Own<double>(m_maximumId) / ShownFactor()));
}

void CApp_Dialog_ScaleGraph::UpdateControlStates() {
    for (const UINT id : {kMinimumId, kMaximumId})
        GetDlgItem(*this, id)->setEnabled(AreLimitsEnabled());
    GetDlgItem(*this, kUnitListId)->setEnabled(IsUnitListEnabled());
    GetDlgItem(*this, kAutoId)->setEnabled(Own<bool>(m_enabledId));
}

void CApp_Dialog_ScaleGraph::TakeAuto() {
    Write(m_autoId, static_cast<QCheckBox*>(GetDlgItem(*this, kAutoId))->isChecked());
    UpdateControlStates();
}

// An index of -1 means that nothing is chosen. An unchanged index ends here too, so accept can
// call this again without effect.
void CApp_Dialog_ScaleGraph::TakeUnit() {
    const int index = static_cast<QComboBox*>(GetDlgItem(*this, kUnitListId))->currentIndex();
    if (index < 0 || index == Own<int32_t>(m_unitIndexId))
        return;
    // The validator gives the unit its factor: the limits stay and are shown in the new unit.
    Write(m_unitIndexId, int32_t(index));
    ShowValues();
}

void CApp_Dialog_ScaleGraph::TakeLimits() {
    {
        // Both in one step, so that the validator judges the new pair, not half of it.
        CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
        // Typing 2.5 at a factor of 1000 stores 2500. A stored 1234567 is shown as "1.23457e+06"
        // at factor 1, and leaving that edit untouched must not round it to 1234570.
        for (const auto& [itemId, paramId] :
             {std::pair{kMinimumId, m_minimumId}, std::pair{kMaximumId, m_maximumId}}) {
            const std::wstring text = GetDialogItemValue(*this, itemId).value_or(L"");
            double value = 0;
            // An edit that still shows its value keeps it exactly.
            if (text != NumberText(Own<double>(paramId) / ShownFactor()) && ReadNumber(text, value))
                access->SetValue(paramId, value * ShownFactor());
        }
    }
    // The validator may have reverted a pair whose minimum lies above its maximum.
    ShowValues();
}

// The copy is refreshed before the items are filled, because ShowValues and UpdateControlStates
// read only the dialog's own parameters.
int CApp_Dialog_ScaleGraph::DoModal() {
    SynchronizeConnectors({});
    ShowValues();
    UpdateControlStates();
    return RunDialog(*this, kTemplateId, ReadDialogItems(*this));
}

// OK takes every item once more. Limits whose text still matches the stored value are not written
// again.
void CApp_Dialog_ScaleGraph::accept() {
    TakeAuto();
    TakeUnit();
    TakeLimits();
    CApp_Dialog::accept();
}

namespace {

// The graph layouters' scaling dialog, from start-up on.
const bool g_scalingDialogRegistered = [] {
    // The constant exists only so that its initialiser runs. Each request for a scaling dialog
    // gets a new face with a dialog of its own.
    CApp_GraphScalingDialog::SetCreator([] { return std::make_unique<CApp_ScaleGraphFace>(); });
    return true;
}();

} // namespace
