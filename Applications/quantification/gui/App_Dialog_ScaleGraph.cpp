#include "Applications/quantification/gui/App_Dialog_ScaleGraph.h"

#include "Applications/core/App_GraphParams.h"
#include "platform/DialogHook.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_GraphRecords.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::wstring NumberText(double value) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%g", value);
    return text;
}

bool ReadNumber(const std::wstring& text, double& value) {
    return std::swscanf(text.c_str(), L"%lf", &value) == 1;
}

// The face the graph layouter runs: it puts the dialog under the change manager it is registered with.
class CApp_ScaleGraphFace : public CApp_GraphScalingDialog {
public:
    void SetParameterIds(uint32_t showOptionId, uint32_t scaleId, uint32_t graphInfoId) override {
        m_dialog.Bind(showOptionId, scaleId, 0, graphInfoId);
    }
    int DoModal() override { return m_dialog.DoModal(); }
    void OnUpdate(const std::vector<uint32_t>&) override {}

protected:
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
    GetOwnChangeManager().SetValidator(&m_validator);
}

CApp_Dialog_ScaleGraph::~CApp_Dialog_ScaleGraph() {
    GetOwnChangeManager().SetValidator(nullptr);
}

template <typename T> T CApp_Dialog_ScaleGraph::Own(uint32_t id) {
    T value{};
    GetOwnSubject().GetValue(id, value);
    return value;
}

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
    if (scale == before)
        return;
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

bool CApp_Dialog_ScaleGraph::IsUnitListEnabled() {
    return AreLimitsEnabled() && Own<int32_t>(m_axisId) == 1;
}

int CApp_Dialog_ScaleGraph::DoModal() {
    SynchronizeConnectors({});
    const double factor = Own<double>(m_factorId);
    const double shown = factor > 0 ? factor : 1.0;
    platform::DialogRecord record{
        {kAutoId, Own<bool>(m_autoId) ? L"1" : L"0"},
        {kMinimumId, NumberText(Own<double>(m_minimumId) / shown)},
        {kMaximumId, NumberText(Own<double>(m_maximumId) / shown)},
        {kUnitListId, std::to_wstring(Own<int32_t>(m_unitIndexId))},
    };
    const int result = platform::DoModalDialog(kTemplateId, record);
    if (result != IDOK)
        return result;
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_autoId, record[kAutoId] == L"1");
    double value = 0;
    if (ReadNumber(record[kMinimumId], value))
        access->SetValue(m_minimumId, value * shown);
    if (ReadNumber(record[kMaximumId], value))
        access->SetValue(m_maximumId, value * shown);
    if (ReadNumber(record[kUnitListId], value))
        access->SetValue(m_unitIndexId, int32_t(value));
    return result;
}

namespace {

// The graph layouters' scaling dialog, from start-up on.
const bool g_scalingDialogRegistered = [] {
    CApp_GraphScalingDialog::SetCreator([] { return std::make_unique<CApp_ScaleGraphFace>(); });
    return true;
}();

} // namespace
