#pragma once
// The bases of the drivers that sit on a Korvath or Gorvan4 scan-head controller (galvanometers,
// detectors, shutters, motors, pinholes, steppers, mirrors, the AOTF, the scan data source), built once
// for both generations: a named link to the controller, which their initialisation brings up first, the
// command channel of that controller, their name, state and archive, and the automation member
// Controller. The first-generation layer takes the channel only from a controller of its generation's
// first-generation class; the same layer is put on the Hadrel2 sub-device base for the first Hadrel2
// generation.

#include "automation/core/LineHeadControllerInterfaces.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/scanhead/core/KorvathCtrlV1.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

// What tells the two generations' sub-device bases apart.
struct SControllerDeviceGeneration {
    const wchar_t* baseUnit;
    const wchar_t* v1Unit;
    const wchar_t* controllerClass;
    const wchar_t* suffix;
};

template <class Automation, class Ctrl>
class TLineHeadControllerDevice : public CDeviceDispatch<CPhysicalDevice, Automation> {
public:
    // The linked controller, resolved by name on use; null when none of that name is in the tree.
    CPhysicalDevice* GetController() const { return m_controller.GetObject(); }
    void SetController(CPhysicalDevice* controller) { m_controller.SetObject(controller); }
    const CString& GetControllerName() const { return m_controller.GetName(); }
    // Null until initialised through the first-generation layer.
    Ctrl* GetCommandChannel() const { return m_pCtrl; }

    // Forgets the cached controller when it is the removed device; the name stays.
    void OnDeviceRemoved(CDevice* device) override;
    // The description followed by the generation's suffix.
    void OnLinkChanged() override { this->SetName(this->GetDescription() + GetNameSuffix()); }
    // The device's flag, a resolving controller and the controller's own IsInitialized.
    bool IsInitialized() const override;
    // Errors are dropped; the controller stays initialised.
    void DeInitialize() override;
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // The driver check with the same flag, then, whatever the flag, 0x20002009 without a channel.
    void CheckInitialized(bool noThrow) const override;
    // Version 0: the physical device and the controller's name.
    void Serialize(CArchive& archive) override;
    // These controllers report no motor states: every motor counts as ready.
    LONG GetMotorState(LONG /*motor*/) const { return 0; }

    // The controllers that may be linked, appended without duplicates.
    virtual void GetControllerCandidates(CDeviceList& controllers) const = 0;

    HRESULT get_Controller(IDispatch** controller) override;
    HRESULT put_Controller(IDispatch* controller) override;
    HRESULT get_Controller_Choices(VARIANT* choices) override;

protected:
    explicit TLineHeadControllerDevice(const SControllerDeviceGeneration& generation)
        : m_deviceGeneration(generation) {}

    virtual CString GetNameSuffix() const { return CString(); }
    // One command line through the channel; 0x20002009 while there is none.
    CString SendCommand(const CString& command) const;

    const SControllerDeviceGeneration& m_deviceGeneration;
    Ctrl* m_pCtrl = nullptr;
    mutable CDeviceMoniker<CPhysicalDevice> m_controller;
};

// Gives a class derived from a sub-device base the dispatch interface I (which extends the base's
// interface): the controller link's members forward to Base.
template <class Base, class I> class CLineHeadDeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Controller(IDispatch** controller) override { return Base::get_Controller(controller); }
    HRESULT put_Controller(IDispatch* controller) override { return Base::put_Controller(controller); }
    HRESULT get_Controller_Choices(VARIANT* choices) override {
        return Base::get_Controller_Choices(choices);
    }
};

// The first-generation layer on a sub-device base: Base holds the link and the channel of type Ctrl,
// which only a controller of class Controller gives.
template <class Base, class I, class Controller, class Ctrl>
class TControllerV1Device : public CLineHeadDeviceDispatch<Base, I> {
public:
    // 0x20002008 without a resolving controller; initialises the controller first and takes its
    // channel when it is of the generation's class, else the device's own check fails with 0x20002009.
    void Initialize() override;
    // Forgets the channel; errors are dropped.
    void DeInitialize() override;
    void GetControllerCandidates(CDeviceList& controllers) const;

protected:
    explicit TControllerV1Device(const SControllerDeviceGeneration& generation)
        : m_v1Generation(generation) {}

    CString GetNameSuffix() const override { return m_v1Generation.suffix; }
    // Version 0, then the base's record.
    void SerializeV1(CArchive& archive);

    const SControllerDeviceGeneration& m_v1Generation;
};

class CDrvKorvathControllerDevice
    : public TLineHeadControllerDevice<IDrvKorvathControllerDevice, IDrvKorvathCtrlV1> {
    DECLARE_DYNAMIC(CDrvKorvathControllerDevice)
protected:
    CDrvKorvathControllerDevice();
};

class CDrvGorvan4ControllerDevice
    : public TLineHeadControllerDevice<IDrvGorvan4ControllerDevice, IDrvGorvan4CtrlV1> {
    DECLARE_DYNAMIC(CDrvGorvan4ControllerDevice)
protected:
    CDrvGorvan4ControllerDevice();
};

class CDrvKorvathControllerV1;
class CDrvGorvan4ControllerV1;
class CDrvHadrel2ControllerV1;

class CDrvKorvathControllerV1Device
    : public TControllerV1Device<CDrvKorvathControllerDevice, IDrvKorvathControllerV1Device,
                                 CDrvKorvathControllerV1, IDrvKorvathCtrlV1> {
    DECLARE_SERIAL(CDrvKorvathControllerV1Device)
public:
    CDrvKorvathControllerV1Device();
    void Serialize(CArchive& archive) override { SerializeV1(archive); }
};

class CDrvGorvan4ControllerV1Device
    : public TControllerV1Device<CDrvGorvan4ControllerDevice, IDrvGorvan4ControllerV1Device,
                                 CDrvGorvan4ControllerV1, IDrvGorvan4CtrlV1> {
    DECLARE_SERIAL(CDrvGorvan4ControllerV1Device)
public:
    CDrvGorvan4ControllerV1Device();
    void Serialize(CArchive& archive) override { SerializeV1(archive); }
};

class CDrvHadrel2ControllerV1Device
    : public TControllerV1Device<CDrvHadrel2ControllerDevice, IDrvHadrel2ControllerV1Device,
                                 CDrvHadrel2ControllerV1, IDrvHadrel2CtrlV1> {
    DECLARE_SERIAL(CDrvHadrel2ControllerV1Device)
public:
    CDrvHadrel2ControllerV1Device();
    // Version 1, then the Hadrel2 sub-device record; version 0 held the physical device and the link
    // without the base's own version.
    void Serialize(CArchive& archive) override;
    void CollectControllers(CDeviceList& controllers) const override { GetControllerCandidates(controllers); }
};
