/*
 * Creates the ROI set and registers it with the ROI-set manager for as long as the record lives.
 */
#include "Applications/analysers/App_PersistentInformation_PSF_Analyser.h"

#include "automation/reports/App_ROISet.h"

CApp_PersistentInformation_PSF_Analyser::CApp_PersistentInformation_PSF_Analyser(const CString& name)
    : CApp_PersistentInformation(name), m_roiSet(std::make_unique<CApp_ROISet>(L"NoName", 0)),
      m_roiSetId(GetROISetManager().RegisterName(L"CApp_PersistentInformation_PSF_Analyser")) {
    GetROISetManager().SetObject(m_roiSetId, m_roiSet.get());
}

CApp_PersistentInformation_PSF_Analyser::~CApp_PersistentInformation_PSF_Analyser() {
    // The manager holds a raw pointer, so it is cleared before m_roiSet is freed after this body.
    GetROISetManager().SetObject(m_roiSetId, nullptr);
    GetROISetManager().Unregister(m_roiSetId);
}
