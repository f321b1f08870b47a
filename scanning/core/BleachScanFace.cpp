/*
 * Both functions go through the same CRegisteredFace instantiation, so no pointer is kept here.
 */
#include "scanning/core/BleachScanFace.h"

#include "scanning/core/RegisteredFace.h"

CBleachScanFace* CBleachScanFace::GetInstance() {
    return CRegisteredFace<CBleachScanFace>::Get();
}

void CBleachScanFace::Register(CBleachScanFace* face) {
    CRegisteredFace<CBleachScanFace>::Set(face);
}
