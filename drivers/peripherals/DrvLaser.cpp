/*
 * Simulates a laser in memory. The poller calls Poll, which turns the parity of a drawn number
 * into the ready state and publishes a message when that state flips. The laser name is the one
 * persisted value, and setting or loading it also rebuilds the device name that is made from it.
 */
#include "drivers/peripherals/DrvLaser.h"

#include "drivers/peripherals/core/LaserStateMessage.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/com/Bstr.h"

#include <ctime>
#include <random>

IMPLEMENT_SERIAL(CDrvLaser, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvLaser";
constexpr DWORD kArchiveVersion = 1;

} // namespace

uint32_t CDrvLaser::DrawSeededWithTime() {
    std::minstd_rand generator(std::minstd_rand::result_type(std::time(nullptr)));
    return uint32_t(generator());
}

CDrvLaser::CDrvLaser() {
    OnLinkChanged();
}

void CDrvLaser::SetLaserName(const CString& name) {
    m_laserName = name;
    OnLinkChanged();
}

void CDrvLaser::Poll(int32_t /*context*/) {
    // A draw of 7 means ready, 8 means not ready; a draw that repeats the current state publishes
    // nothing.
    const bool ready = m_random() % 2 == 1;
    if (ready == m_bReady)
        return;
    m_bReady = ready;
    PublishNew(new TM_HW_LaserStateChanged(ready));
}

void CDrvLaser::OnLinkChanged() {
    SetName(GetDescription());
}

CString CDrvLaser::GetDescription() const {
    return platform::Format(L"%s Laser", m_laserName.Str());
}

void CDrvLaser::Initialize() {
    if (IsInitialized())
        return;
    CPhysicalDevice::Initialize();
    // Registered only after the base class is up: if that throws, the poller never gets to know
    // this device.
    RegisterPollableDevice(this, kPollContext, kPollPeriod);
}

void CDrvLaser::DeInitialize() {
    if (!IsInitialized())
        return;
    CPhysicalDevice::DeInitialize();
    UnregisterPollableDevice(this, kPollContext);
}

void CDrvLaser::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion << m_laserName;
        return;
    }
    if (ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName()) == kArchiveVersion) {
        archive >> m_laserName;
        // A version 0 archive skips this block and keeps the name the object already had.
        OnLinkChanged();
    }
}

HRESULT CDrvLaser::get_LaserName(BSTR* name) {
    return GetAutomationText(name, m_laserName);
}

HRESULT CDrvLaser::put_LaserName(BSTR name) {
    return AutomationCall([&] {
        SetLaserName(CString(platform::BstrToWide(name)));
        return S_OK;
    });
}
