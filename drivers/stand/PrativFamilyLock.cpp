#include "drivers/stand/PrativFamilyLock.h"

#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"

std::recursive_mutex& PrativFamilyLock() {
    static std::recursive_mutex lock;
    return lock;
}

CLErrorPtr HardwareModelError(const CString& device, const solvik::Exception& error, const wchar_t* unit,
                              int line) {
    CString text;
    text.Format(L"%s\nClass: %d\nCode: %d\nText: %s", device, error.classId(), error.code(),
                CString::FromUtf8(error.text() ? error.text() : ""));
    return CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, unit, line));
}
