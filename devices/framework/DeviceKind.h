#pragma once
// Run-time kind tests for driver classes that a layer knows only by name, so that it links no driver.

#include "devices/framework/Device.h"

#include <string_view>

// Of the class of that name or one derived from it.
inline bool IsKindOfClassNamed(const CDevice& device, std::string_view name) {
    for (const CRuntimeClass* type = device.GetRuntimeClass(); type; type = type->m_pBaseClass)
        if (name == type->m_lpszClassName)
            return true;
    return false;
}
