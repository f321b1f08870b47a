#pragma once
// The base of the drivers of the Tovaro stand's modules (z-drive, turret). A module owns no line: it
// is linked by name to the stand's controller, brings it up first and sends every command through
// it; the controller's stand type code decides what a module may drive.

#include "automation/core/TovaroDriverInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"

#include <initializer_list>

class CDrvTovaroMicroscopeController;

class CDrvTovaroDevice : public CDeviceDispatch<CPhysicalDevice, IDrvTovaroDevice> {
    DECLARE_SERIAL(CDrvTovaroDevice)
public:
    void SetController(CDrvTovaroMicroscopeController* controller);
    CDrvTovaroMicroscopeController* GetController() const;
    CString GetControllerName() const { return m_Microscope.GetName(); }

    void SetContainer(CDeviceContainer* container) override;
    // The removed controller's pointer goes; its name stays, so that it resolves again later.
    void OnDeviceRemoved(CDevice* device) override;
    // The description followed by " Ctrl".
    void OnLinkChanged() override;
    // Only while the controller is up too.
    bool IsInitialized() const override;
    // The controller first; 0x20002008 without one. A failure leaves the module down with its error
    // flag set.
    void Initialize() override;
    void DeInitialize() override;
    // 0x20002009 without a controller, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    // The controller's description; "???" without one.
    CString GetDescription() const override;
    // Version 2: the driver base and the controller link; version 1 also held an integer, which goes.
    void Serialize(CArchive& archive) override;

    // The controller's stand type code; 0, with unresolved set, without a controller.
    LONG GetStandKind(bool& unresolved) const;
    bool IsStandKindOneOf(std::initializer_list<LONG> codes) const;

    // IDrvTovaroDevice. A put of anything but a Tovaro controller clears the link.
    HRESULT get_Microscope(IDispatch** controller) override;
    HRESULT put_Microscope(IDispatch* controller) override;
    HRESULT get_Microscope_Choices(VARIANT* choices) override;

protected:
    // One command through the controller, its reply code checked.
    CString Command(const CString& command);
    CLMessageBase* DeviceError(DWORD code, const wchar_t* unit, int line) const;

private:
    mutable CDeviceMoniker<CDrvTovaroMicroscopeController> m_Microscope;
};

// Gives a module driver derived from Base the dispatch interface I (which extends IDrvTovaroDevice):
// the members of IBase, IDevice and IDrvTovaroDevice forward to Base.
template <class Base, class I> class CTovaroDeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Microscope(IDispatch** controller) override { return Base::get_Microscope(controller); }
    HRESULT put_Microscope(IDispatch* controller) override { return Base::put_Microscope(controller); }
    HRESULT get_Microscope_Choices(VARIANT* choices) override {
        return Base::get_Microscope_Choices(choices);
    }
};
