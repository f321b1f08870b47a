#pragma once
// The base of the drivers of a stand's modules reached through the hardware-model core. A module owns
// no connection: it is linked by name to the stand's controller, initialises it first and takes its own
// unit from the controller's unit tree. The unit belongs to the model; it is used only while the tree
// it was found in is open.

#include "automation/core/PrativDriverInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/stand/DrvPrativController.h"

class CDrvPrativDevice : public CDeviceDispatch<CPhysicalDevice, IDrvPrativDevice> {
    DECLARE_DYNAMIC(CDrvPrativDevice)
public:
    void SetController(CDrvPrativController* controller) { m_controller.SetObject(controller); }
    CDrvPrativController* GetController() const { return m_controller.GetObject(); }

    void SetContainer(CDeviceContainer* container) override;
    void OnDeviceRemoved(CDevice* device) override;
    // Forgets the unit, then the device base's de-initialisation.
    void DeInitialize() override;
    // The linked controller's description; "???" without one.
    CString GetDescription() const override;
    // The module's kind as the automation shows it; empty here.
    virtual CString GetDeviceType() const { return CString(); }

    // Version 0, the driver base and the controller link.
    void Serialize(CArchive& archive) override;

protected:
    // Initialises the linked controller when it is not, and takes the first unit of the type from its
    // tree; null without controller or unit.
    solvik::Unit* ConnectUnit(int32_t unitType);
    // The unit, while the tree it was found in is open.
    solvik::Unit* GetUnit() const;

private:
    mutable CDeviceMoniker<CDrvPrativController> m_controller;
    solvik::Unit* m_unit = nullptr;
    uint64_t m_unitGeneration = 0;
};
