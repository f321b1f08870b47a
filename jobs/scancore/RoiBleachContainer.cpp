/*
 * Numbers incoming bleach ROIs, hands them to the base container and finds them again by
 * identifier or position.
 */
#include "jobs/scancore/RoiBleachContainer.h"

#include "scanning/core/ScanMessages.h"

#include <atomic>
#include <iterator>

namespace {

// Shared by every bleach container and only ever counted up, so that no identifier comes back.
std::atomic<ULONG> g_nextBleachId{0};

} // namespace

CRoiBleachContainer::~CRoiBleachContainer() {
    m_owner = nullptr;
}

void CRoiBleachContainer::AddROI(CROI* roi) {
    auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi);
    if (!bleachRoi) {
        delete roi;
        return;
    }
    // The record is a copy, so it must be written back. Any identifier the ROI arrived with is
    // overwritten, and the new one is in place before the base class takes the ROI.
    SBleachRecord record = bleachRoi->GetBleachRecord();
    record.ID = g_nextBleachId++;
    bleachRoi->SetBleachRecord(record);
    CROIContainer::AddROI(bleachRoi);
    if (m_owner)
        m_owner->OnROIAdded();
}

void CRoiBleachContainer::IncrementChangeCount() {
    PublishNew(new TM_SCN_RoiBleachModified(0));
    CROIContainer::IncrementChangeCount();
}

CRoiBleach* CRoiBleachContainer::FindByBleachId(ULONG id) {
    for (CROI* roi : *GetROIs())
        if (auto* bleachRoi = dynamic_cast<CRoiBleach*>(roi);
            bleachRoi && bleachRoi->GetBleachRecord().ID == id)
            return bleachRoi;
    return nullptr;
}

CRoiBleach* CRoiBleachContainer::GetBleachROI(int index) {
    CROIs& rois = *GetROIs();
    if (index < 0 || index >= rois.GetCount())
        return nullptr;
    // std::next does not check its range; the test of the index above keeps it inside the list.
    return dynamic_cast<CRoiBleach*>(*std::next(rois.begin(), index));
}
