/*
 * Passes calibration lists between callers and the scan engine's calibration object. The
 * constructor fetches that object once, and the pointer does not follow if the engine instance is
 * destroyed and made anew.
 */
#include "automation/support/ModelHighLevelXYZCalibration.h"

#include "scanning/configurators/HighLevelXYZCalibration.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

CModelHighLevelXYZCalibration::CModelHighLevelXYZCalibration()
    : m_pCalibration(&CScanND::GetInstance()->GetResponder().GetHighLevelXYZCalibration()) {}

CHighLevelXYZCalibList CModelHighLevelXYZCalibration::GetCalibList() const {
    return m_pCalibration->GetCalibList();
}

void CModelHighLevelXYZCalibration::SetCalibList(const CHighLevelXYZCalibList& list) {
    m_pCalibration->SetCalibList(list);
}
