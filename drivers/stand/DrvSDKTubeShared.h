#pragma once
// What the tube and tube-optic drivers share: their record (version 1: the driver base, the control
// mode, one value of their own; version 0 without that value) and their errors.

#include "drivers/stand/DrvSDKDevice.h"
#include "foundation/LErrorPtr.h"

namespace sdktube {

// Stores or loads the record; another version throws 0x2000200A (source unit) with the name appended.
void SerializeRecord(CArchive& archive, CDrvSDKDevice& driver, const wchar_t* unit, bool& manual,
                     LONG& value);

// 0x20002009 (source unit) naming the driver.
[[noreturn]] void ThrowNotInitialized(const wchar_t* unit, const CString& name, int line);

// The stand call's answer after a pause of 1 ms under the held lock, which paces the stand's queries.
void PauseBeforeQuery();

} // namespace sdktube
