#pragma once
// The bases of the drivers that sit on a Hadrel2 scan-head controller (galvanometers, AOTF, detectors,
// shutters, motors, pinholes): they hold a named link to the controller, make it part of their own
// initialisation and send their ASCII command lines through its command channel. The generation-2
// base takes the channel only from a controller of the generation-2 class, found by its run-time
// class record, so the sub-devices need nothing of the controller's own library.

#include "automation/core/Hadrel2DeviceInterfaces.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/scanhead/core/Hadrel2CtrlV1.h"
#include "foundation/LMessageBase.h"
#include "platform/classlib/Scan.h"

// 0x20009001 from the device of that name: the quantity, the value and its bounds.
[[noreturn]] void ThrowDeviceRangeError(const CString& name, const wchar_t* unit, int line,
                                        const wchar_t* quantity, LONG value, LONG min, LONG max);
[[noreturn]] void ThrowDeviceRangeError(const CString& name, const wchar_t* unit, int line,
                                        const wchar_t* quantity, double value, double min, double max);

class CDrvHadrel2ControllerDevice : public CDeviceDispatch<CPhysicalDevice, IDrvHadrel2ControllerDevice> {
    DECLARE_DYNAMIC(CDrvHadrel2ControllerDevice)
public:
    // The linked controller, resolved by name on use; null when none of that name is in the tree.
    CPhysicalDevice* GetController() const { return m_controller.GetObject(); }
    // Links the controller (its name and container), or empties the link with null.
    void SetController(CPhysicalDevice* controller) { m_controller.SetObject(controller); }
    const CString& GetControllerName() const { return m_controller.GetName(); }
    // The command channel, null until initialised through a generation base.
    IDrvHadrel2CtrlV1* GetCommandChannel() const { return m_pCtrl; }

    // Forgets the cached controller when it is the removed device; the name stays.
    void OnDeviceRemoved(CDevice* device) override;
    // The description followed by the generation's suffix.
    void OnLinkChanged() override;
    // The device's flag, a resolving controller and the controller's own IsInitialized.
    bool IsInitialized() const override;
    // Errors are dropped.
    void DeInitialize() override;
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // The driver check with the same flag, then, whatever the flag, 0x20002009 without a channel.
    void CheckInitialized(bool noThrow) const override;
    // Version 0: the physical device and the controller's name.
    void Serialize(CArchive& archive) override;

    // The controllers that may be linked.
    virtual void CollectControllers(CDeviceList& controllers) const = 0;
    virtual void InitMotorHook() {}

    // IDrvHadrel2ControllerDevice.
    HRESULT get_Controller(IDispatch** controller) override;
    HRESULT put_Controller(IDispatch* controller) override;
    HRESULT get_Controller_Choices(VARIANT* choices) override;

protected:
    virtual CString GetNameSuffix() const { return CString(); }

    // One command line through the channel; 0x20002009 (from this family) while there is none.
    CString SendCommand(const CString& command) const;
    CString SendCommandTimed(const CString& command, LONG timeout) const;
    // The reply read with the format; values it cannot read keep the caller's ones.
    template <typename... Values>
    void Query(const CString& command, const wchar_t* format, Values*... values) const {
        platform::Scan(SendCommand(command).Str(), format, values...);
    }
    CLMessageBase* NotInitializedError(int line) const;
    // 0x20009001 with the device's name, the quantity, the value and its bounds.
    [[noreturn]] void ThrowOutOfRange(const wchar_t* unit, int line, const wchar_t* quantity, LONG value,
                                      LONG min, LONG max) const;
    [[noreturn]] void ThrowOutOfRange(const wchar_t* unit, int line, const wchar_t* quantity, double value,
                                      double min, double max) const;

    IDrvHadrel2CtrlV1* m_pCtrl = nullptr;
    bool m_starting = false;
    // Resolving caches, which a const query may do.
    mutable CDeviceMoniker<CPhysicalDevice> m_controller;
};

// Gives a class derived from a Hadrel2 sub-device the dispatch interface I (which extends
// IDrvHadrel2ControllerDevice): the controller link's members forward to Base.
template <class Base, class I> class CHadrel2DeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Controller(IDispatch** controller) override { return Base::get_Controller(controller); }
    HRESULT put_Controller(IDispatch* controller) override { return Base::put_Controller(controller); }
    HRESULT get_Controller_Choices(VARIANT* choices) override {
        return Base::get_Controller_Choices(choices);
    }
};

class CDrvHadrel2ControllerV2Device
    : public CHadrel2DeviceDispatch<CDrvHadrel2ControllerDevice, IDrvHadrel2ControllerV2Device> {
    DECLARE_SERIAL(CDrvHadrel2ControllerV2Device)
public:
    // The class whose controllers give their command channel to these sub-devices.
    static constexpr const char* kControllerClass = "CDrvHadrel2ControllerV2";

    // Whether the device is a controller of that class or of one derived from it.
    static bool IsGeneration2Controller(const CDevice& device);

    // 0x20002008 without a resolving controller; initialises the controller first and takes its
    // channel when it is of the generation-2 class.
    void Initialize() override;
    // Forgets the channel; errors are dropped.
    void DeInitialize() override;
    // Version 1, then the base's form; version 0 held the base's fields without their version.
    void Serialize(CArchive& archive) override;
    void CollectControllers(CDeviceList& controllers) const override;
    virtual bool InitMotorHookEx(int) { return true; }

    // The motor's state, -100 without a channel or a readable reply; 0 at rest, more while moving.
    LONG GetMotorState(LONG motor) const;

protected:
    CString GetNameSuffix() const override { return L" (Hadrel2)"; }
};
