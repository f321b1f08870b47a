#pragma once
// The frame that the stand's component devices share (condenser and DIC turrets, tube, tube optics,
// fluorescence module, and the stage joystick): a logical device linked to a stand driver that offers
// the capability interface Capability, with no state of its own. Derived names its source unit kUnit,
// its state base kStateBase and whether its Initialize reports start-up progress (kReportsProgress).
//
// The components' operations forward to the driver, which checks ranges and publishes where it needs
// to; their flag queries count a component that is not initialised as manual and simulated.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DriverChoices.h"

#include <utility>

template <class Derived, class Capability, class Interface>
class CStandComponent : public CLogicalDeviceDispatch<CLogicalDevice, Interface> {
public:
    // The own flag, a resolving link and a driver that reports itself initialised.
    bool IsInitialized() const override { return this->IsInitializedWithDriver(); }
    // Initialises the driver, then the device. A failure sets the error flag, de-initialises and is
    // thrown on: 0x20002008 without a linked driver.
    void Initialize() override {
        this->InitializeWithDriver(Derived::kUnit, Derived::kReportsProgress,
                                   [this](CPhysicalDevice& driver) {
                                       driver.Initialize();
                                       if (!this->CDevice::IsInitialized())
                                           this->CDevice::Initialize();
                                   });
    }
    // De-initialises the driver, then the device; a driver that fails leaves the device initialised.
    void DeInitialize() override { this->DeInitializeWithDriver(); }
    LONG GetState() const override { return this->GetStateIndex(Derived::kStateBase); }
    // The drivers of the tree that offer Capability.
    void GetPhysicalDeviceChoices(VARIANT* choices) override {
        GetDriverChoices<Capability>(this->GetContainer(), choices);
    }
    // Version 0 only.
    void Serialize(CArchive& archive) override { this->SerializeWithoutFields(archive, Derived::kUnit); }

protected:
    // After the initialisation check (0x20002009), the driver's operation with the caller's arguments;
    // its result unchanged.
    template <class Result, class... Params, class... Args>
    Result Forward(Result (Capability::*operation)(Params...), Args&&... args) const {
        Capability* driver = this->template CheckedCapability<Capability>(Derived::kUnit);
        return (driver->*operation)(std::forward<Args>(args)...);
    }
    // True while the device is not initialised; then the driver's flag. Never fails.
    bool Flag(bool (Capability::*flag)()) const {
        Capability* driver = IsInitialized() ? this->template GetDriverCapability<Capability>() : nullptr;
        return !driver || (driver->*flag)();
    }
};
