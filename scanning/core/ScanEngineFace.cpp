/*
 * Stores and answers the engine's face through one shared atomic pointer that does not own it.
 */
#include "scanning/core/ScanEngineFace.h"

#include "scanning/core/RegisteredFace.h"

CScanEngineFace* CScanEngineFace::GetInstance() {
    return CRegisteredFace<CScanEngineFace>::Get();
}

void CScanEngineFace::Register(CScanEngineFace* engine) {
    CRegisteredFace<CScanEngineFace>::Set(engine);
}
