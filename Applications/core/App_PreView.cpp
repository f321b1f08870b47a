#include "Applications/core/App_PreView.h"

CApp_PreView::CApp_PreView() : CLObserverWithSubject(true) {
    CLSubject& own = GetOwnSubject();
    m_enabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_dataStatusId = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
    m_sliceDimensionsId = own.AddParamTyped<CLSubject>(L"SliceDimensions", CLSubject());
    m_otherDimensionsId = own.AddParamTyped<CLSubject>(L"OtherDimensions", CLSubject());
}

void CApp_PreView::GetPositionAxes(CApp_StatusBarWnd::SPositionalData& axes, double, double, const CLSubject&,
                                   const CLSubject&, bool) {
    axes = {};
}

CLSubject CApp_PreView::ReadList(uint32_t id) const {
    CLSubject list;
    // Reading leaves the subject as it is; only its owner's accessor is not const.
    const_cast<CApp_PreView*>(this)->GetOwnSubject().GetValue(id, list);
    return list;
}

bool CApp_PreView::GetDimension(uint32_t degreeOfFreedom, CNDDimensionSingle& dimension) const {
    const auto found = m_dimensionsByKind.find(degreeOfFreedom);
    if (found == m_dimensionsByKind.end())
        return false;
    dimension = found->second;
    return true;
}

bool CApp_PreView::FormatPosition(uint32_t degreeOfFreedom, uint32_t index, CString& text) const {
    CNDDimensionSingle dimension;
    if (!GetDimension(degreeOfFreedom, dimension))
        return false;
    const CQuantity length = dimension.GetLength();
    const uint32_t count = dimension.GetSize();
    const CQuantity step = count > 1 ? length.Divide(double(count - 1)) : length;
    const CQuantity origin = dimension.GetOrigin();
    const CQuantity value(origin.GetValue() + double(index) * step.GetValue(), length.GetUnit());
    text = value.Format(0, 0, 5, 2);
    return true;
}

void CApp_PreView::PublishDimensions(const std::vector<CNDDimensionSingle>& dimensions) {
    CLSubject slice;
    CLSubject other;
    m_dimensionsByKind.clear();
    for (size_t i = 0; i < dimensions.size(); ++i) {
        const CNDDimensionSingle& dimension = dimensions[i];
        AddDimensionEntry(i < 2 ? slice : other, dimension.GetDegreeOfFreedom(), dimension.GetSize());
        m_dimensionsByKind[dimension.GetDegreeOfFreedom().GetKind()] = dimension;
    }
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_sliceDimensionsId, slice);
    access->SetValue(m_otherDimensionsId, other);
    uint32_t status = 0;
    access->GetValue(m_dataStatusId, status);
    access->SetValue(m_dataStatusId, status + 1);
}

bool AddDimensionEntry(CLSubject& list, const CNDDegreeOfFreedom& degreeOfFreedom, uint32_t count) {
    return list.AddParamTyped<uint32_t>(degreeOfFreedom.GetCode(), count) != 0;
}

bool GetDimensionEntry(const CLSubject& list, int index, CNDDegreeOfFreedom& degreeOfFreedom,
                       uint32_t& count) {
    const CString name = list.GetNameAt(index);
    const uint32_t kind = CNDDegreeOfFreedom::FromCode(name);
    if (kind == NDKind::Undefined)
        return false;
    degreeOfFreedom.SetKind(kind);
    return list.GetValueByName(name, count);
}
