/*
 * Supplies the single shared region manager and the validity test for its entries.
 */
#include "Applications/core/ROIManager.h"

#include "roi/core/ROI.h"

bool CApp_ROIManager::IsValidResource(const CROI* roi) const {
    return CROI::IsValid(roi);
}

CApp_ROIManager& GetROIManager() {
    static CApp_ROIManager manager;
    return manager;
}

bool CreateROIManager() {
    GetROIManager();
    return true;
}

void DestroyROIManager() {
    // Constructs the manager first if nothing has asked for it yet.
    GetROIManager().Clear();
}
