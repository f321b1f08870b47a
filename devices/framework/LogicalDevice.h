#pragma once
// The base of every logical device: what the rest of the program drives. It holds a named link to the
// driver that does its work, checks values against their ranges in device units, and calls the
// driver's capability interface.
//
// The shape of an operation that touches hardware: CheckInitialized(false); CheckRange for each value
// that has a range; the call through GetDriverCapability<I>(); then, when asked, the bus message.

#include "devices/framework/Device.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/core/Range.h"

#include <algorithm>

class CFilterSetting;
class CInstrumentSettingsMask;

class CLogicalDevice : public CDeviceDispatch<CDevice, ILogicalDevice> {
    DECLARE_DYNAMIC(CLogicalDevice)
public:
    // Forgets the cached driver when it is the removed device; the name stays.
    void OnDeviceRemoved(CDevice* device) override;
    // Takes the linked driver's description as the name, or the default name without a driver.
    void OnLinkChanged() override;
    void SetContainer(CDeviceContainer* container) override;
    // CDevice's check with the same flag; then, whatever the flag, 0x20002009 when no driver resolves.
    void CheckInitialized(bool noCheck) const override;

    // Null changes nothing and answers false; otherwise links the driver and runs OnLinkChanged.
    virtual bool SetPhysicalDevice(CPhysicalDevice* driver);
    // Adds the device's records; the base adds none.
    virtual void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask);
    // Applies the device's records; the base answers true.
    virtual bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask);
    // The link's stored name, without resolving it.
    virtual CString GetPhysicalDeviceName() const;
    // Stores the name and forgets the cached driver; the driver of that name is found on next use.
    virtual void SetPhysicalDeviceName(const CString& name);
    // The linked driver's GetName; false when the link does not resolve.
    virtual bool GetPhysicalDeviceDisplayName(CString& name) const;
    // The drivers that may be linked, as a choice list's variant; the base lists none.
    virtual void GetPhysicalDeviceChoices(VARIANT* choices);

    // The linked driver, resolved on first use; null when the link does not resolve.
    CPhysicalDevice* GetPhysicalDevice() const { return m_physicalDevice.GetObject(); }
    // The linked driver's capability interface I; null without a driver or when it lacks I.
    template <class I> I* GetDriverCapability() const { return dynamic_cast<I*>(GetPhysicalDevice()); }

    // Inclusive, bounds in either order; a NaN lies in no range.
    static bool IsInRange(double value, double bound1, double bound2) {
        return ::IsInRange(value, bound1, bound2);
    }
    // The value moved into the range, bounds in either order.
    static double ClampToRange(double value, double bound1, double bound2) {
        return std::clamp(value, std::min(bound1, bound2), std::max(bound1, bound2));
    }
    // Raises 0x20009001 (placeholders: name, property, value, first bound, second bound) unless the
    // value lies between the bounds inclusive, in either order. Integers "%d", reals "%f".
    void CheckRange(LONG value, LONG bound1, LONG bound2, const CString& property) const;
    void CheckRange(double value, double bound1, double bound2, const CString& property) const;
    // The error CheckRange raises, for devices whose range test lies elsewhere (in the driver).
    [[noreturn]] void ThrowOutOfRange(LONG value, LONG bound1, LONG bound2, const CString& property) const;
    [[noreturn]] void ThrowOutOfRange(double value, double bound1, double bound2,
                                      const CString& property) const;

    // Version 1, CDevice's form, the driver link; version 0 held the driver object itself, whose name
    // the link takes. Other versions raise 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override;

    // ILogicalDevice.
    HRESULT get_PhysicalDevice(IDispatch** driver) override;
    HRESULT put_PhysicalDevice(IDispatch* driver) override;
    HRESULT get_PhysicalDevice_Choices(VARIANT* choices) override;

protected:
    // The CDevice flag, a resolving link and a driver that reports itself initialised: the
    // IsInitialized of most logical devices.
    bool IsInitializedWithDriver() const;
    // 0x20002008 (source unit) with the name: Initialize without a linked driver.
    [[noreturn]] void ThrowNoDriver(const wchar_t* unit) const;
    // The frame of a logical device's Initialize: the start-up progress for its name when it reports
    // one; then 0x20002008 without a linked driver, or the steps with that driver. A CLErrorPtr on the
    // way reports the failure, sets the error flag, runs DeInitialize and is thrown on.
    template <class Steps>
    void InitializeWithDriver(const wchar_t* unit, bool reportProgress, Steps&& steps) {
        try {
            if (reportProgress)
                PublishDeviceInitialization(GetName(), kInitStarting);
            CPhysicalDevice* driver = GetPhysicalDevice();
            if (!driver)
                ThrowNoDriver(unit);
            steps(*driver);
            if (reportProgress)
                PublishDeviceInitialization(GetName(), kInitSucceeded);
        } catch (const CLErrorPtr& error) {
            if (reportProgress)
                PublishDeviceInitialization(GetName(), kInitFailed);
            SetError(true);
            DeInitialize();
            throw CLErrorPtr(error);
        }
    }
    // The frame of a logical device's DeInitialize: only while marked initialised; with a resolving link
    // the steps on that driver, then its DeInitialize; then the device's own flag. A CLErrorPtr on the
    // way (already in the error list) skips the remaining steps and ends it quietly.
    template <class Steps> void DeInitializeWithDriver(Steps&& steps) {
        if (!CDevice::IsInitialized())
            return;
        try {
            if (CPhysicalDevice* driver = GetPhysicalDevice()) {
                steps(*driver);
                driver->DeInitialize();
            }
            CLogicalDevice::DeInitialize();
        } catch (const CLErrorPtr&) {
        }
    }
    void DeInitializeWithDriver() {
        DeInitializeWithDriver([](CPhysicalDevice&) {});
    }
    // After CheckInitialized(false), the linked driver's capability I; 0x20002009 (source unit) with the
    // name when the driver does not offer it (the tree file may link such a driver).
    template <class I> I* CheckedCapability(const wchar_t* unit) const {
        CheckInitialized(false);
        return LinkedCapability<I>(unit);
    }
    // The same without the initialisation check.
    template <class I> I* LinkedCapability(const wchar_t* unit) const {
        I* capability = GetDriverCapability<I>();
        if (!capability)
            ThrowNotLinked(unit);
        return capability;
    }
    // 0x20002008 (source unit) with the name unless the driver offers I: the first check of an
    // Initialize that needs the capability.
    template <class I> void RequireCapability(CPhysicalDevice& driver, const wchar_t* unit) const {
        if (!dynamic_cast<I*>(&driver))
            ThrowNoDriver(unit);
    }
    [[noreturn]] void ThrowNotLinked(const wchar_t* unit) const;
    // Version word 0 and the CLogicalDevice part, the whole form of a device without fields of its
    // own; another version raises 0x2000200A (source unit) with the name appended.
    void SerializeWithoutFields(CArchive& archive, const wchar_t* unit);

private:
    // Resolving caches, which a const query may do.
    mutable CDeviceMoniker<CPhysicalDevice> m_physicalDevice;
};

// Gives a class derived from Base (a logical device) the dispatch interface I, which extends
// ILogicalDevice: the inherited members forward to Base.
template <class Base, class I> class CLogicalDeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_PhysicalDevice(IDispatch** driver) override { return Base::get_PhysicalDevice(driver); }
    HRESULT put_PhysicalDevice(IDispatch* driver) override { return Base::put_PhysicalDevice(driver); }
    HRESULT get_PhysicalDevice_Choices(VARIANT* choices) override {
        return Base::get_PhysicalDevice_Choices(choices);
    }
};
