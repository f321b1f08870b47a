/*
 * Publishes the regions of a set through the ROI manager and keeps the named sets of an owner.
 * PublishROIs gives each region position a manager id, points the id at the region now there and
 * describes it in a subject; the change stamp and the lookup by id both go through it, so they
 * reflect the regions of that moment. CApp_ROISets owns its sets by raw pointer, yet a set may be
 * deleted elsewhere, so validity is checked before a pointer is used or deleted.
 */
#include "automation/reports/App_ROISet.h"

#include "Applications/core/App_ROISets.h"
#include "Applications/core/ROIManager.h"
#include "foundation/LPublisher.h"
#include "roi/core/ROIContainer.h"

#include <algorithm>
#include <typeinfo>

CApp_ROISet::CApp_ROISet(const CString& name, int32_t number)
    : m_container(std::make_unique<CROIContainer>()), m_name(name), m_number(number) {}

CApp_ROISet::~CApp_ROISet() {
    m_container.reset();
    TCApp_ResourceManager<CROI>& manager = GetROIManager();
    for (const int32_t id : m_resourceIds) {
        manager.SetObject(id, nullptr);
        manager.Unregister(id);
    }
}

bool CApp_ROISet::PublishROIs(CLSubject& subject) {
    TCApp_ResourceManager<CROI>& manager = GetROIManager();
    const CROIs& rois = *m_container->GetROIs();
    subject.RemoveAll();
    size_t position = 0;
    for (CROI* roi : rois) {
        // Ids belong to positions, not regions. If the first of three regions goes, the other two
        // move up to the first two ids, and their checksums reveal the change.
        while (m_resourceIds.size() <= position)
            m_resourceIds.push_back(manager.RegisterName(CString(typeid(CApp_ROISet*).name())));
        const int32_t id = m_resourceIds[position];
        manager.SetObject(id, roi);
        CString name;
        name.Format(L"ROI_%d", int(position + 1));
        subject.AddParamTyped(name, SROIDescription{id, roi->GetChecksum()});
        ++position;
    }
    // Ids beyond the last region stay registered but point to nothing, ready for reuse when the
    // set grows again.
    for (; position < m_resourceIds.size(); ++position)
        manager.SetObject(m_resourceIds[position], nullptr);
    m_subject = subject;
    return true;
}

uint32_t CApp_ROISet::GetChangeStamp() {
    CLSubject published;
    // The stamp would otherwise date from the last publication. The local subject is thrown away;
    // what counts is that PublishROIs updates m_subject.
    PublishROIs(published);
    return m_subject.GetValueChangeCount();
}

CApp_ROISets::~CApp_ROISets() {
    for (auto& [name, set] : m_sets)
        if (CApp_ROISet::IsValid(set))
            delete set;
    m_sets.clear();
    m_names.clear();
}

CApp_ROISet* CApp_ROISets::AddROISet(const CString& name, int32_t number) {
    const CString unique = MakeUniqueName(name);
    auto* set = new CApp_ROISet(unique, number);
    m_sets[unique] = set;
    m_names.push_back(unique);
    CLPublisher::PublishNew(new TM_ROISetsChanged);
    return set;
}

CApp_ROISet* CApp_ROISets::GetROISet(const CString& name) {
    const auto found = m_sets.find(name);
    if (found == m_sets.end())
        return nullptr;
    if (CApp_ROISet::IsValid(found->second))
        return found->second;
    // The set is already gone, so the pointer is cleared first and RemoveROISet only drops the
    // name and announces the change.
    found->second = nullptr;
    RemoveROISet(name);
    return nullptr;
}

void CApp_ROISets::RemoveROISet(const CString& name) {
    const auto found = m_sets.find(name);
    if (found == m_sets.end())
        return;
    CApp_ROISet* set = found->second;
    m_sets.erase(found);
    if (CApp_ROISet::IsValid(set))
        delete set;
    const auto listed = std::find(m_names.begin(), m_names.end(), name);
    if (listed != m_names.end())
        m_names.erase(listed);
    CLPublisher::PublishNew(new TM_ROISetsChanged);
}

CString CApp_ROISets::MakeUniqueName(const CString& name) const {
    if (!m_sets.count(name))
        return name;
    for (int counter = 0;; ++counter) {
        CString candidate;
        // With "Liver" taken the tries are "Liver_00", "Liver_01" and so on; after "Liver_99"
        // comes "Liver_100".
        candidate.Format(L"%s_%.2d", name.GetString(), counter);
        if (!m_sets.count(candidate))
            return candidate;
    }
}

CApp_ROISetManager& GetROISetManager() {
    static CApp_ROISetManager manager;
    return manager;
}

bool GetROISetById(int32_t id, CLSubject& subject) {
    CApp_ROISet* set = GetROISetManager().GetObject(id);
    return set && set->PublishROIs(subject);
}
