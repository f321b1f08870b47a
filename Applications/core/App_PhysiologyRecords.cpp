/*
 * Makes and removes records of the virtual scanner settings store for the physiology jobs and
 * keeps their ids in m_jobs in order of creation. An id enters the list through NewJob alone;
 * DeleteJob and RemoveAllJobs take it out of both the list and the store. The constructor ends in
 * ResetJobs, so a new record holds one job unless the store makes none.
 */
#include "Applications/core/App_PhysiologyRecords.h"

#include "automation/core/VirtualScannerSettingsStore.h"
#include "foundation/LErrorPtr.h"

#include <algorithm>

namespace {

// The record leaves the store; a store whose current record it is gives that up first.
void RemoveFromStore(DWORD id) {
    CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    if (!store)
        return;
    if (store->GetCurrentId() == id)
        store->SetCurrent(0);
    store->Remove(id);
}

} // namespace

CApp_PersistentInformation_Physiology::CApp_PersistentInformation_Physiology(const CString& name)
    : CApp_PersistentInformation(name) {
    ResetJobs();
}

CApp_PersistentInformation_Physiology::~CApp_PersistentInformation_Physiology() {
    RemoveAllJobs();
}

DWORD CApp_PersistentInformation_Physiology::NewJob() {
    CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    DWORD id = 0;
    try {
        id = store ? store->Create() : 0;
    } catch (const CLErrorPtr&) {
        // The instrument could not be read: no job; the device layer logged why.
    }
    // Id 0 stands for no job and stays out of the list, which can therefore be empty after
    // ResetJobs.
    if (id != 0)
        m_jobs.push_back(id);
    return id;
}

bool CApp_PersistentInformation_Physiology::DeleteJob(DWORD id) {
    const auto found = std::find(m_jobs.begin(), m_jobs.end(), id);
    // With jobs 5 and 7, deleting 5 leaves 7, and deleting 7 is then refused.
    if (id == 0 || found == m_jobs.end() || m_jobs.size() == 1)
        return false;
    m_jobs.erase(found);
    RemoveFromStore(id);
    return true;
}

void CApp_PersistentInformation_Physiology::RemoveAllJobs() {
    for (const DWORD id : m_jobs)
        RemoveFromStore(id);
    m_jobs.clear();
}

DWORD CApp_PersistentInformation_Physiology::ResetJobs() {
    RemoveAllJobs();
    m_lastCreatedJob = NewJob();
    return m_lastCreatedJob;
}
