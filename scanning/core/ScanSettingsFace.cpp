/*
 * Registers and looks up the scan settings' face through one atomic pointer that owns nothing.
 */
#include "scanning/core/ScanSettingsFace.h"

#include "scanning/core/RegisteredFace.h"

CScanSettingsFace* CScanSettingsFace::GetInstance() {
    return CRegisteredFace<CScanSettingsFace>::Get();
}

void CScanSettingsFace::Register(CScanSettingsFace* face) {
    CRegisteredFace<CScanSettingsFace>::Set(face);
}
