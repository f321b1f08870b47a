#pragma once
// The logical device of one shutter of the light path. The scan engine finds shutters by number,
// opens and closes them around a scan, hands them to the controller's automatic mode and waits for
// their delays. A shutter starts and ends closed and in manual mode; it keeps nothing of its own and
// takes no part in instrument settings.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvStateDevice.h"

class CShutter : public CLogicalDeviceDispatch<CLogicalDevice, IShutter> {
    DECLARE_SERIAL(CShutter)
public:
    static constexpr LONG kStateBase = 63;

    // From the driver's shutter type (0 visible 3, 1 scan 2, 2 UV 1, 3 multi-photon 4, 4 and 5 give 5
    // and 6), asked without an initialisation check; 0 for another type or without a shutter driver.
    LONG GetShutterNumber() const;
    // After the initialisation check (0x20002009); nothing, or 0, when the driver is no shutter.
    void Open();
    void Close();
    void SetAutoOn();
    void SetAutoOff();
    // Close and open delay together, in milliseconds.
    LONG GetTotalDelay() const;

    bool IsInitialized() const override;
    // Initialises the driver, then closes the shutter in manual mode. A failure sets the error flag,
    // de-initialises and is thrown on.
    void Initialize() override;
    // Closes the shutter in manual mode and releases the driver; errors are dropped.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

private:
    // The linked driver's interface after the initialisation check; null when it has none.
    IDrvStateDevice* CheckedDriver() const;
};
