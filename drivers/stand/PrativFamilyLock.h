#pragma once
// What the drivers of a stand reached through the hardware-model core share: one process-wide,
// re-entrant lock held around every call into the model, and the form in which a model exception
// reaches the program.

#include "foundation/LErrorPtr.h"
#include "libs/hwmodelcore/Solvik.h"
#include "platform/classlib/CString.h"

#include <mutex>

std::recursive_mutex& PrativFamilyLock();

// The generic error "<device>\nClass: <class>\nCode: <code>\nText: <text>".
CLErrorPtr HardwareModelError(const CString& device, const solvik::Exception& error, const wchar_t* unit,
                              int line);

// Runs calls into the model under the lock; a model exception becomes HardwareModelError.
template <class Body>
auto CallHardwareModel(const CString& device, const wchar_t* unit, int line, Body&& body) {
    std::lock_guard lock(PrativFamilyLock());
    try {
        return body();
    } catch (const solvik::Exception& error) {
        throw HardwareModelError(device, error, unit, line);
    }
}
