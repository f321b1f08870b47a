#pragma once
// The base of every driver (the CDrv classes): a device that talks to one piece of hardware and
// offers capability interfaces (IDrv...Device) as further bases, which logical devices find by a
// run-time cast of their linked driver.

#include "devices/framework/AutomationValues.h"
#include "devices/framework/Device.h"

class CPhysicalDevice : public CDeviceDispatch<CDevice, IPhysicalDevice> {
    DECLARE_DYNAMIC(CPhysicalDevice)
public:
    // The text a linked logical device takes as its name; empty here.
    virtual CString GetDescription() const { return CString(); }

    // Version 0, then CDevice's form; another version raises 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override;

protected:
    // Automation members that only hand out or store a value, without range checks.
    template <class T> HRESULT GetAutomationValue(T* out, const T& value) {
        return AutomationCall([&] { return ReturnValue(out, value); });
    }
    HRESULT GetAutomationText(BSTR* out, const CString& text) {
        return AutomationCall([&] { return ReturnText(out, text); });
    }
    template <class T> HRESULT PutAutomationValue(T& field, const T& value) {
        return AutomationCall([&] {
            field = value;
            return S_OK;
        });
    }

    // Runs a driver's initialisation: an error it raises de-initialises the driver, leaves its error
    // flag set (after the de-initialisation, which clears the flag) and is thrown on.
    template <class Body> void InitializeOrFail(Body&& body) {
        try {
            body();
        } catch (const CLErrorPtr&) {
            DeInitialize();
            SetError(true);
            throw;
        }
    }
    // Runs a driver's de-initialisation, dropping the errors it raises: they are already in the
    // error list.
    template <class Body> void DeInitializeDroppingErrors(Body&& body) {
        try {
            body();
        } catch (const CLErrorPtr&) {
        }
    }
};
