#pragma once
// The logical device of one acousto-optical crystal of a multi-crystal AOTF or beam-splitter
// controller. It hangs below its AOTF, which initialises it, and routes line, channel and temperature
// requests of the scan engine and the AOTF drivers to the crystal's driver. It keeps nothing but the
// driver's interface, and answers 0 or false while it has none.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvAotfCrystalDevice.h"

#include <vector>

class CAOTFCrystal : public CLogicalDeviceDispatch<CLogicalDevice, IAOTFCrystal> {
    DECLARE_SERIAL(CAOTFCrystal)
public:
    static constexpr LONG kStateBase = 141;

    // No initialisation check: the AOTF drivers ask before and after the crystal's own start.
    LONG GetCrystalNumber() const;
    LONG GetChannelCount() const;
    bool SetLine(LONG line, LONG channel, LONG mode);
    bool ClearChannel(LONG channel);
    LONG GetTemperatureSensor() const;
    LONG GetSwitchingTime() const;
    void SetTemperature(double temperature);

    bool IsInitialized() const override;
    // Takes the driver's interface, initialises the driver and takes its description as the name. A
    // failure sets the error flag, de-initialises and is thrown on.
    void Initialize() override;
    // The driver's interface stays held.
    void DeInitialize() override;
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

private:
    IDrvAotfCrystalDevice* m_pDriver = nullptr;
};

// The crystals directly below one device of the tree, in tree order.
class CAOTFCrystalArray : public std::vector<CAOTFCrystal*> {
public:
    void CollectChildrenOf(const CDevice& parent);
};
