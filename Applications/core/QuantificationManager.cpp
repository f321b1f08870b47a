#include "Applications/core/QuantificationManager.h"

bool CreateQuantificationManager() {
    return CApp_QuantificationManager::CreateInstance() != nullptr;
}

CApp_QuantificationManager* GetQuantificationManager() {
    return CApp_QuantificationManager::GetInstance();
}

void DestroyQuantificationManager() {
    CApp_QuantificationManager::ReleaseInstance();
}
