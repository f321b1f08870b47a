#include "automation/windows/ModelROISets.h"

#include "roi/core/ROIContainer.h"

IMPLEMENT_DYNAMIC(CModelROI, CModel)
IMPLEMENT_DYNAMIC(CModelROIs, CModel)
IMPLEMENT_DYNAMIC(CModelROISet, CModel)
IMPLEMENT_DYNAMIC(CModelROISets, CModel)

void CModelROIs::AddROI(CROI* region) {
    if (!m_set || !region)
        return;
    m_set->GetContainer()->AddROI(region);
    (new CModelROI(region))->SetParent(this);
}

template <class Test> void CModelROIs::DropModels(Test&& test) {
    for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
        CModel* child = GetChild(i);
        auto* model = dynamic_cast<CModelROI*>(child);
        if (model && test(model->GetROI()) && RemoveChild(child))
            child->Release();
    }
}

void CModelROIs::Synchronize() {
    CROIs* regions = m_set ? m_set->GetContainer()->GetROIs() : nullptr;
    DropModels([regions](const CROI* region) { return !regions || !regions->Contains(region); });
}

void CModelROIs::Clear() {
    if (m_set)
        m_set->GetContainer()->DeleteAllROIs();
    DropModels([](const CROI*) { return true; });
}

CModelROISet::CModelROISet() : m_rois(new CModelROIs) {
    m_rois->SetParent(this);
}

void CModelROISet::SetROISet(CMIVROISet* set) {
    m_set = set;
    m_rois->SetROISet(set);
}

void CModelROISets::SetROISets(CMIVROISets& sets) {
    for (int32_t i = 0; i < sets.GetCount(); ++i) {
        auto* model = new CModelROISet;
        model->SetROISet(sets.GetSet(i));
        model->SetParent(this);
    }
}

CModelROISet* CModelROISets::GetItemByID(int32_t id) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (auto* model = dynamic_cast<CModelROISet*>(GetChild(i)); model && model->GetID() == id)
            return model;
    return nullptr;
}
