/*
 * Keeps one record per channel in an array behind a mutex, so the thread that brings temperatures
 * and the one that sets lines can work on it together. Initialize sizes the array from the channel
 * count; SetLine and ClearChannel then write single records through Entry. SetTemperature reads
 * each record back and passes the active ones to SetLine again. The crystal number feeds the
 * device name and the description and is stored with the channel count in the archive, while the
 * recorded lines are not.
 */
#include "drivers/optics/DrvAotfCrystalSimulator.h"

#include "platform/classlib/Archive.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

IMPLEMENT_SERIAL(CDrvAotfCrystalSimulator, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvAotfCrystalSimulator";
constexpr DWORD kArchiveVersion = 0;

} // namespace

CDrvAotfCrystalSimulator::CDrvAotfCrystalSimulator() {
    OnLinkChanged();
}

ACTIVELINES CDrvAotfCrystalSimulator::GetActiveLine(LONG channel) const {
    std::lock_guard lock(m_lock);
    return channel >= 0 && size_t(channel) < m_activeLines.size() ? m_activeLines[size_t(channel)]
                                                                  : ACTIVELINES{};
}

// Hands out a reference into the array, so the caller must hold m_lock until it has finished with
// it.
ACTIVELINES& CDrvAotfCrystalSimulator::Entry(LONG channel) {
    if (channel < 0 || size_t(channel) >= m_activeLines.size())
        throw std::invalid_argument("no simulated RF channel of that number");
    return m_activeLines[size_t(channel)];
}

bool CDrvAotfCrystalSimulator::SetLine(LONG line, LONG channel, LONG valueSet) {
    {
        std::lock_guard lock(m_lock);
        Entry(channel) = {line, valueSet};
    }
    // The wait comes after the lock is released, so GetActiveLine and ClearChannel are not held up
    // for the 100 ms.
    std::this_thread::sleep_for(kLineSetTime);
    return valueSet == 1 || valueSet == 2;
}

bool CDrvAotfCrystalSimulator::ClearChannel(LONG channel) {
    std::lock_guard lock(m_lock);
    Entry(channel) = {};
    return true;
}

void CDrvAotfCrystalSimulator::SetTemperature(double) {
    for (LONG channel = 0; channel < m_channelMax; ++channel) {
        ACTIVELINES active;
        {
            // The record is copied and the lock dropped before SetLine is called: SetLine takes
            // the same non-recursive mutex and would deadlock otherwise. With eight active
            // channels the whole pass takes about 0.8 s.
            std::lock_guard lock(m_lock);
            active = Entry(channel);
        }
        if (active.IsActive())
            SetLine(active.laserLine, channel, active.valueSet);
    }
}

void CDrvAotfCrystalSimulator::OnLinkChanged() {
    CString name;
    name.Format(L"Welvar Crystal %d (Sim)", m_crystalId);
    SetName(name);
}

CString CDrvAotfCrystalSimulator::GetDescription() const {
    CString description;
    description.Format(L"Welvar Controller %d (Sim)", m_crystalId);
    return description;
}

void CDrvAotfCrystalSimulator::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CPhysicalDevice::Initialize();
        std::lock_guard lock(m_lock);
        // A negative channel count gives an empty array; cast to size_t unclamped, -1 would ask
        // for an enormous one.
        m_activeLines.assign(size_t(std::max<LONG>(m_channelMax, 0)), ACTIVELINES{});
    });
}

void CDrvAotfCrystalSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvAotfCrystalSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion << m_crystalId << m_channelMax;
    } else {
        ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
        archive >> m_crystalId >> m_channelMax;
    }
    CPhysicalDevice::Serialize(archive);
}

HRESULT CDrvAotfCrystalSimulator::get_CrystalID(LONG* value) {
    return GetAutomationValue(value, m_crystalId);
}
HRESULT CDrvAotfCrystalSimulator::put_CrystalID(LONG value) {
    return AutomationCall([&] {
        m_crystalId = value;
        // The name contains the crystal number and has to be built again.
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvAotfCrystalSimulator::get_ChannelMax(LONG* value) {
    return GetAutomationValue(value, m_channelMax);
}
HRESULT CDrvAotfCrystalSimulator::put_ChannelMax(LONG value) {
    return PutAutomationValue(m_channelMax, value);
}
