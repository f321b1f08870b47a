#include "drivers/stand/DrvSDKTubeShared.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <chrono>
#include <thread>

namespace sdktube {
namespace {

constexpr DWORD kArchiveVersion = 1;

LONG ReadLong(CArchive& archive) {
    LONG value = 0;
    archive >> value;
    return value;
}

} // namespace

void SerializeRecord(CArchive& archive, CDrvSDKDevice& driver, const wchar_t* unit, bool& manual,
                     LONG& value) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        driver.CDrvSDKDevice::Serialize(archive);
        archive << LONG(manual ? 1 : 0) << value;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, unit, driver.GetName());
    driver.CDrvSDKDevice::Serialize(archive);
    manual = ReadLong(archive) == 1;
    if (version >= 1)
        value = ReadLong(archive);
}

void ThrowNotInitialized(const wchar_t* unit, const CString& name, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, unit, line)
                         ->AddParam(name));
}

void PauseBeforeQuery() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace sdktube
