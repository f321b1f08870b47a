/*
 * Registration and lookup share the CRegisteredFace slot of this class, separate from the one for
 * other face types.
 */
#include "scanning/core/InterScanSettingsFace.h"

#include "scanning/core/RegisteredFace.h"

CInterScanSettingsFace* CInterScanSettingsFace::GetInstance() {
    return CRegisteredFace<CInterScanSettingsFace>::Get();
}

void CInterScanSettingsFace::Register(CInterScanSettingsFace* settings) {
    CRegisteredFace<CInterScanSettingsFace>::Set(settings);
}
