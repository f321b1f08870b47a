/*
 * Implements drivers that stand in for hardware: they note each command as text, keep the value
 * sent and answer from public members a test can change beforehand. Initialize and DeInitialize
 * are shared by all of them and can be made to fail. The panel box also works across threads, with
 * one blocked in a read until another cancels it.
 */
#include "devices/logical/tests/TestDetectors.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

// The drivers name CPhysicalDevice as their base because CTestDriverBase declares no runtime class
// of its own.
IMPLEMENT_SERIAL(CTestDetectorDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestPhotoDiodeDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestPlainDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestPanelBoxDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestPanelBoxDisplayDriver, CTestPanelBoxDriver, 0)

namespace {

// Both ends count as inside, and the bounds may come in either order: 5 lies between 10 and 0.
bool Between(double value, double a, double b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// Records what was sent and keeps it as the driver's value.
void Send(std::vector<std::string>& calls, const char* what, LONG value, LONG& field) {
    calls.push_back(std::string(what) + " " + std::to_string(value));
    field = value;
}

// Registers the error with the message manager and throws the pointer to it, with the driver's
// name as parameter.
[[noreturn]] void ThrowFailure(const CDevice& driver) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, L"TestDriver", __LINE__)
                         ->AddParam(driver.GetName()));
}

} // namespace

void CTestDriverBase::Initialize() {
    // Recorded before the failure check, so a test also sees the attempts that fail.
    m_calls.push_back("Initialize");
    if (s_lifecycle)
        s_lifecycle->push_back(GetName().ToUtf8() + " Initialize");
    if (m_failInitialize)
        ThrowFailure(*this);
    CPhysicalDevice::Initialize();
}

void CTestDriverBase::DeInitialize() {
    m_calls.push_back("DeInitialize");
    if (s_lifecycle)
        s_lifecycle->push_back(GetName().ToUtf8() + " DeInitialize");
    // Throws before the base class is reached, so the driver itself is not de-initialized and a
    // later attempt can still succeed.
    if (m_failDeInitialize)
        ThrowFailure(*this);
    CPhysicalDevice::DeInitialize();
}

CTestDetectorDriver::CTestDetectorDriver() {
    m_highVoltageSteps.FillStandard();
    m_offsetSteps.FillSingleStep();
}

void CTestDetectorDriver::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(0);
        CPhysicalDevice::Serialize(archive);
        archive << m_channel;
        return;
    }
    DWORD version = 0;
    // The version word comes first in the record and has to be consumed before the base part, or
    // everything after it would be read four bytes off.
    archive >> version;
    CPhysicalDevice::Serialize(archive);
    archive >> m_channel;
}

void CTestDetectorDriver::Activate() {
    m_calls.push_back("Activate");
    m_active = true;
}

void CTestDetectorDriver::Deactivate() {
    m_calls.push_back("Deactivate");
    m_active = false;
}

LONG CTestDetectorDriver::GetChannelMask() {
    // Detector number 2 gives 1 << 1 = 2. The mask is 0 until the driver is both initialized and
    // active.
    return IsInitialized() && m_active ? 1 << (GetDetectorNumber() - 1) : 0;
}

double CTestDetectorDriver::GetHighVoltageResolution() {
    // Physical units per device step: with the default limits (1000 - 100) / 255, about 3.53 V.
    // The limits are doubles, so nothing is cut off.
    return (m_hvMax - m_hvMin) / GetHighVoltageDevRange();
}

double CTestDetectorDriver::GetVideoOffsetResolution() {
    return (m_offsetMax - m_offsetMin) / GetVideoOffsetDevRange();
}

void CTestDetectorDriver::SetHighVoltage(LONG dev) {
    // SetHighVoltage(128) records "HighVoltage 128", and GetHighVoltage then answers 128. The
    // value is taken as it comes, with no range check.
    Send(m_calls, "HighVoltage", dev, m_highVoltage);
}

void CTestDetectorDriver::SetVideoOffset(LONG dev) {
    Send(m_calls, "VideoOffset", dev, m_offset);
}

bool CTestDetectorDriver::IsHighVoltageInRange(double phys) {
    return Between(phys, m_hvMin, m_hvMax);
}

bool CTestDetectorDriver::IsHighVoltageDevInRange(LONG dev) {
    // A LONG converts to double exactly, so the same helper serves device values.
    return Between(dev, m_hvDevMin, m_hvDevMax);
}

bool CTestDetectorDriver::IsVideoOffsetInRange(double phys) {
    return Between(phys, m_offsetMin, m_offsetMax);
}

bool CTestDetectorDriver::IsVideoOffsetDevInRange(LONG dev) {
    return Between(dev, m_offsetDevMin, m_offsetDevMax);
}

void CTestDetectorDriver::SetPreampMode(LONG mode) {
    Send(m_calls, "PreampMode", mode, m_preampMode);
}

void CTestDetectorDriver::GetPreampModes(CPreampArray& modes) {
    modes.RemoveAll();
    // The mode numbers 1 and 4 differ from the list positions 0 and 1, so mixing up the two shows
    // in a test.
    modes.Add({1, L"Standard"});
    modes.Add({4, L"Photon counting"});
}

bool CTestDetectorDriver::Calibrate() {
    m_calls.push_back("Calibrate");
    return m_calibrationSucceeds;
}

void CTestDetectorDriver::SetExtDynActive(bool on) {
    m_calls.push_back(on ? "ExtDyn on" : "ExtDyn off");
    m_extDynActive = on;
}

void CTestDetectorDriver::SetExtDynOffset(LONG value) {
    Send(m_calls, "ExtDynOffset", value, m_extDynOffset);
}

void CTestDetectorDriver::SetExtDynGain(LONG value) {
    Send(m_calls, "ExtDynGain", value, m_extDynGain);
}

CPanelBoxSelectivityArray* CTestDetectorDriver::GetSelectivityArray(LONG knob) {
    // Knob 0 has the high voltage steps, knob 1 the offset steps, and any other knob gets null.
    // The arrays stay members of the driver, so the pointer is valid only as long as it lives.
    return knob == 0 ? &m_highVoltageSteps : knob == 1 ? &m_offsetSteps : nullptr;
}

void CTestPanelBoxDriver::Initialize() {
    {
        std::lock_guard lock(m_mutex);
        // A cancel from an earlier session leaves the flag set, and without this reset the next
        // reads would return at once. The block ends before the base call so that the mutex is not
        // held during it.
        m_released = false;
    }
    CTestDriverBase::Initialize();
}

void CTestPanelBoxDriver::ReadKnobCounts(CPanelBoxEventArray& counts) {
    // Filled before waiting, so a cancelled read delivers eight zeros, meaning no knob was turned.
    counts.assign(size_t(GetKnobCount()), 0);
    std::unique_lock lock(m_mutex);
    // The condition covers wake-ups without a cause and a cancel that came before the wait began;
    // in that case the read returns immediately.
    m_cancelled.wait(lock, [&] { return m_released; });
}

void CTestPanelBoxDriver::CancelRead() {
    std::lock_guard lock(m_mutex);
    // Stays set until the next Initialize, so reads started after the cancel do not block either.
    m_released = true;
    m_cancelled.notify_all();
}

LONG CTestPanelBoxDisplayDriver::WriteText(LONG field, LONG line, const CString& text) {
    // A second text for the same field and line replaces the first, but the count still rises: two
    // writes to one place leave one entry and answer 2.
    m_lines[{field, line}] = text.ToUtf8();
    ++m_writes;
    return m_writes;
}
