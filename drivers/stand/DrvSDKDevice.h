#pragma once
// The base of the drivers of a stand's components reached through the stand library. A component
// driver owns no connection: it is linked by name to the stand's controller, which opens the stand and
// hands out the component's handle. Every failing stand call goes through CheckStandError: only the
// stand's time-out becomes an error (and a published message), other stand errors are only recorded.

#include "automation/core/StandSDKDriverInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"

#include <atomic>
#include <cstdint>

class CDrvSDKMicroscopeController;

// How a driver names its stand component to the controller.
enum SDKComponentKind : LONG {
    kSDKFocus = 1,
    kSDKTurret = 2,
    kSDKTube = 3,
    kSDKTubeoptic = 4,
    kSDKFluomod = 5,
    kSDKLamp1 = 6,
};

class CDrvSDKDevice : public CDeviceDispatch<CPhysicalDevice, IDrvSDKDevice> {
    DECLARE_DYNAMIC(CDrvSDKDevice)
public:
    void SetController(CDrvSDKMicroscopeController* controller);
    CDrvSDKMicroscopeController* GetController() const;
    // The name the link keeps, also while its controller is not in the tree.
    CString GetControllerName() const;

    void SetContainer(CDeviceContainer* container) override;
    void OnDeviceRemoved(CDevice* device) override;
    // Renames the driver to its description followed by " Ctrl".
    void OnLinkChanged() override;
    // Only while the linked controller is initialised too.
    bool IsInitialized() const override;
    // Initialises the linked controller first; 0x20002008 without one.
    void Initialize() override;
    // The framework's de-initialisation, its errors dropped.
    void DeInitialize() override;
    // 0x20002009 without a controller, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    // The linked controller's description; "???" without one.
    CString GetDescription() const override;
    virtual CString GetDeviceType() const { return CString(); }

    // Called by the controller only.
    void SetStandAccessSuspended(bool suspended) { m_bStandAccess = !suspended; }
    void SetSuspendOnStandError(bool suspend) { m_bSuspendOnStandError = suspend; }
    bool HasStandAccess() const { return m_bStandAccess; }

    // Version 0, the driver base and the controller link.
    void Serialize(CArchive& archive) override;

    // IDrvSDKDevice.
    HRESULT get_Microscope(IDispatch** controller) override;
    HRESULT put_Microscope(IDispatch* controller) override;
    HRESULT get_Microscope_Choices(VARIANT* choices) override;
    HRESULT get_DeviceType(BSTR* type) override;

protected:
    // Initialises the linked controller when it is not; 0x20002008 without one. A component's handle
    // exists only once its controller opened the stand.
    void InitializeController();
    // The component's handle through the controller; false without controller, port, open stand or a
    // handle the library gives. The handle is written whenever the library was asked.
    bool GetComponentHandle(SDKComponentKind kind, void*& handle) const;
    bool GetStandEventHandle(void*& handle) const;
    // Evaluates the flag a stand call wrote: the library's error number when it is set (a time-out
    // throws 0x20002005, and while one is pending a driver that suspends on errors stops calling the
    // stand), else 0 after clearing the controller's pending error.
    int32_t CheckStandError(int32_t errorFlag);
    // A 32-bit word of a driver's record.
    static LONG ReadLong(CArchive& archive);
    // Lets the controller publish a pending time-out.
    void PublishStandError() const;
    bool IsStandErrorPending() const;

private:
    mutable CDeviceMoniker<CDrvSDKMicroscopeController> m_Microscope;
    std::atomic<bool> m_bStandAccess = true;
    std::atomic<bool> m_bSuspendOnStandError = false;
};

// Gives a stand driver derived from Base the dispatch interface I (which extends IDrvSDKDevice): the
// members of IBase, IDevice and IDrvSDKDevice forward to Base.
template <class Base, class I> class CSDKDeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Microscope(IDispatch** controller) override { return Base::get_Microscope(controller); }
    HRESULT put_Microscope(IDispatch* controller) override { return Base::put_Microscope(controller); }
    HRESULT get_Microscope_Choices(VARIANT* choices) override {
        return Base::get_Microscope_Choices(choices);
    }
    HRESULT get_DeviceType(BSTR* type) override { return Base::get_DeviceType(type); }
};
