/*
 * Wraps the base class's start-up, check and archive steps with what the sub-devices add, taking
 * the board step, the number and the error source name from the members' virtual methods.
 */
#include "drivers/transport/DrvSMSubDevice.h"

#include "Applications/core/IsBetween.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_DYNAMIC(CDrvSMSubDevice, CDrvStateMachineDevice)

void CDrvSMSubDevice::Initialize() {
    if (IsInitialized())
        return;
    try {
        CDrvStateMachineDevice::Initialize();
        InitializeOnBoard(*GetBoard());
    } catch (const CLErrorPtr&) {
        SetError(true);
        DeInitialize();
        throw;
    }
}

void CDrvSMSubDevice::CheckInitialized(bool noCheck) const {
    CDrvStateMachineDevice::CheckInitialized(noCheck);
    if (GetNumberField() == kUnset)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, Unit(), __LINE__)
                             ->AddParam(GetName()));
}

DWORD CDrvSMSubDevice::SerializeHead(CArchive& archive, DWORD highest) {
    // Storing returns highest, so the caller's version tests hold and its newest fields are
    // written.
    DWORD version = highest;
    if (archive.IsStoring())
        archive << version;
    else
        version = ReadArchiveVersion(archive, highest, Unit(), GetName());
    // The version comes before the base part, and the caller's own fields must follow this call,
    // in one order for both directions.
    CDrvStateMachineDevice::Serialize(archive);
    return version;
}

void CDrvSMSubDevice::CheckRange(LONG value, LONG bound1, LONG bound2, const wchar_t* what, int line) const {
    // With bounds 10 and 1, a value of 5 passes and 11 throws.
    if (IsBetween(value, bound1, bound2))
        return;
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_VAL_OUTOFRANGE, Unit(), line)
                         ->AddParam(GetName())
                         ->AddParam(what)
                         ->AddParamInt(value)
                         ->AddParamInt(bound1)
                         ->AddParamInt(bound2));
}
