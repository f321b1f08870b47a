/*
 * Forwards crystal requests to a driver interface that Initialize binds and OnDeviceRemoved drops.
 * The forwarding methods test that pointer and not the initialised state, so they work as soon as
 * it is bound, even while the driver is still starting.
 */
#include "devices/logical/AOTFCrystal.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DriverChoices.h"

IMPLEMENT_SERIAL(CAOTFCrystal, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"AOTFCrystal";

} // namespace

LONG CAOTFCrystal::GetCrystalNumber() const {
    return m_pDriver ? m_pDriver->GetCrystalNumber() : 0;
}

LONG CAOTFCrystal::GetChannelCount() const {
    return m_pDriver ? m_pDriver->GetChannelCount() : 0;
}

bool CAOTFCrystal::SetLine(LONG line, LONG channel, LONG mode) {
    return m_pDriver && m_pDriver->SetLine(line, channel, mode);
}

bool CAOTFCrystal::ClearChannel(LONG channel) {
    return m_pDriver && m_pDriver->ClearChannel(channel);
}

LONG CAOTFCrystal::GetTemperatureSensor() const {
    return m_pDriver ? m_pDriver->GetTemperatureSensor() : 0;
}

LONG CAOTFCrystal::GetSwitchingTime() const {
    return m_pDriver ? m_pDriver->GetSwitchingTime() : 0;
}

void CAOTFCrystal::SetTemperature(double temperature) {
    if (m_pDriver)
        m_pDriver->SetTemperature(temperature);
}

bool CAOTFCrystal::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CAOTFCrystal::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // A driver that lacks this interface gives null, and the forwarding methods then answer 0
        // or false.
        m_pDriver = dynamic_cast<IDrvAotfCrystalDevice*>(&driver);
        driver.Initialize();
        OnLinkChanged();
        // The qualified call asks the base class's own state, bypassing the override above, and
        // keeps the base from being started twice.
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
}

void CAOTFCrystal::DeInitialize() {
    DeInitializeWithDriver();
}

void CAOTFCrystal::OnDeviceRemoved(CDevice* device) {
    // The held interface would outlive its driver.
    if (m_pDriver && dynamic_cast<IDrvAotfCrystalDevice*>(device) == m_pDriver)
        m_pDriver = nullptr;
    CLogicalDevice::OnDeviceRemoved(device);
}

void CAOTFCrystal::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvAotfCrystalDevice>(GetContainer(), choices);
}

void CAOTFCrystal::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}

void CAOTFCrystalArray::CollectChildrenOf(const CDevice& parent) {
    // Cleared first, so a parent without a container yields an empty array and not the crystals of
    // an earlier call.
    clear();
    const CDeviceContainer* container = parent.GetContainer();
    if (!container)
        return;
    // Looks at direct children only; devices of other classes are skipped.
    for (LONG index = 0; index < container->GetChildCount(&parent); ++index)
        if (auto* crystal = dynamic_cast<CAOTFCrystal*>(container->GetChild(&parent, index)))
            push_back(crystal);
}
