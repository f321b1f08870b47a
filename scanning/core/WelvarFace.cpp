/*
 * Answers and replaces the configurator's face, kept as an unowned atomic pointer.
 */
#include "scanning/core/WelvarFace.h"

#include "scanning/core/RegisteredFace.h"

CWelvarFace* CWelvarFace::GetInstance() {
    return CRegisteredFace<CWelvarFace>::Get();
}

void CWelvarFace::Register(CWelvarFace* configurator) {
    CRegisteredFace<CWelvarFace>::Set(configurator);
}
