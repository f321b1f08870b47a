/*
 * Serialises hardware-model calls behind one process-wide mutex, turns model exceptions and error
 * codes into program errors, and counts the event calls that are inside a gate. Closing a gate
 * first bars new entries and then waits for that count to reach zero.
 */
#include "drivers/stand/PrativFamilyLock.h"

#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/gui_queue/WindowMessages.h"

#include <chrono>

// Recursive, so a driver method that holds it can call another that locks again on the same
// thread. The local static is built on first use, under the language's thread-safe initialisation.
std::recursive_mutex& PrativFamilyLock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {

CString ModelErrorText(const CString& device, const solvik::Exception& error) {
    CString text;
    text.Format(L"%s\nClass: %d\nCode: %d\nText: %s", device, error.classId(), error.code(),
                CString::FromUtf8(error.text() ? error.text() : ""));
    return text;
}

} // namespace

CLErrorPtr HardwareModelError(const CString& device, const solvik::Exception& error, const wchar_t* unit,
                              int line) {
    return CLErrorPtr(
        CLMessageManager::GetInstance()->AddGenericError(ModelErrorText(device, error), unit, line));
}

CLErrorPtr HardwareModelError(const CString& device, const solvik::Exception& error, const wchar_t* unit,
                              int line, const CString& hint) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        ModelErrorText(device, error) + L"\n\n" + hint, unit, line));
}

CLErrorPtr PrativDeviceError(DWORD code, const CString& device, const wchar_t* unit, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line)->AddParam(device));
}

void PrativEventGate::Open() {
    std::lock_guard lock(m_lock);
    m_open = true;
}

// Must not be called from inside Pass on the same gate: that call keeps m_inside above zero, so
// the wait would not end.
void PrativEventGate::Close() {
    {
        // The scope ends before the wait because the predicate takes this non-recursive mutex
        // again.
        std::lock_guard lock(m_lock);
        m_open = false;
    }
    const auto left = [this] {
        std::lock_guard lock(m_lock);
        return m_inside == 0;
    };
    while (!platform::DeliverMessagesUntil(left, std::chrono::seconds(1))) {
    }
}

// Test and increment share one lock, so Close cannot see a zero count between them.
bool PrativEventGate::Enter() {
    std::lock_guard lock(m_lock);
    if (!m_open)
        return false;
    ++m_inside;
    return true;
}

void PrativEventGate::Leave() {
    std::lock_guard lock(m_lock);
    --m_inside;
}
