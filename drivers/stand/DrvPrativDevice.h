#pragma once
// The base of the drivers of a stand's modules reached through the hardware-model core. A module owns
// no connection: it is linked by name to the stand's controller, initialises it first and takes its own
// unit from the controller's unit tree. The unit belongs to the model; it is used only while the tree
// it was found in is open, and the controller de-initialises its modules before it closes the tree.

#include "automation/core/PrativDriverInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/stand/DrvPrativController.h"

class CDrvPrativDevice : public CDeviceDispatch<CPhysicalDevice, IDrvPrativDevice> {
    DECLARE_DYNAMIC(CDrvPrativDevice)
public:
    CDrvPrativDevice() = default;
    // Leaves the list of modules of the controller it initialised with.
    ~CDrvPrativDevice() override;

    void SetController(CDrvPrativController* controller);
    CDrvPrativController* GetController() const { return m_Microscope.GetObject(); }

    void SetContainer(CDeviceContainer* container) override;
    void OnDeviceRemoved(CDevice* device) override;
    // Names the device: its description followed by " Ctrl".
    void OnLinkChanged() override;
    // Only while the linked controller is initialised too.
    bool IsInitialized() const override;
    // Initialises the linked controller first and joins its list of modules; 0x20002008 without one.
    void Initialize() override;
    // On the module's own flag, whatever the controller's state: forgets the unit, leaves the
    // controller's list and runs the device base's de-initialisation, its errors dropped.
    void DeInitialize() override;
    // 0x20002009 without a controller, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    // The linked controller's description; "???" without one.
    CString GetDescription() const override;
    // The module's kind as the automation shows it; empty here.
    virtual CString GetDeviceType() const { return CString(); }

    // Version 0, the driver base and the controller link.
    void Serialize(CArchive& archive) override;

    // The name the model gives a unit type id, or its decimal value.
    static CString GetUnitTypeName(int32_t unitType);
    // The property of the position in a unit's property list: the list's own property, else the one of
    // the position's entry in the list's first position table (searched depth first through groups).
    // Null when there is none.
    static solvik::Property* GetPositionProperty(solvik::PropertyList* list, int32_t propertyId,
                                                 int32_t position);

    // IDrvPrativDevice.
    HRESULT get_Microscope(IDispatch** controller) override;
    HRESULT put_Microscope(IDispatch* controller) override;
    HRESULT get_Microscope_Choices(VARIANT* choices) override;
    HRESULT get_DeviceType(BSTR* type) override;

protected:
    // The first unit of the type in the controller's tree, which also becomes the unit that GetUnit
    // gives; null without a controller, "Cannot find Microscope Unit: <type> !" when the tree has none.
    solvik::Unit* FindUnit(int32_t unitType);
    // Initialises the linked controller when it is not and finds the unit (FindUnit).
    solvik::Unit* ConnectUnit(int32_t unitType);
    // The unit, while the tree it was found in is open.
    solvik::Unit* GetUnit() const;
    const CString& GetUnitName() const { return m_strUnitName; }

private:
    CString m_strUnitName;
    mutable CDeviceMoniker<CDrvPrativController> m_Microscope;
    // The controller whose list of modules holds this one. The link may have changed or the controller
    // been deleted since; a controller de-initialises (and so drops) its modules before it goes.
    CDrvPrativController* m_pListingController = nullptr;
    solvik::Unit* m_pUnit = nullptr;
    uint64_t m_unitGeneration = 0;
};
