#pragma once
// A device whose initialisation always fails, as a device that cannot reach its controller.

#include "devices/framework/Device.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

class UnreachableDevice : public CDevice {
public:
    void Initialize() override {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"no answer", L"Test", __LINE__));
    }
};
