#pragma once
// The base of the drivers whose hardware sits behind a carrier of the tree: a serial port, the USB
// board, the state-machine board or a micro-controller board. It keeps the named link to the carrier,
// resolved on use, so that a removed carrier is forgotten and one of the same name found again; the
// device counts as initialised only while its carrier is; the carrier is brought up with the device;
// and the link goes into the hardware-tree file and to automation clients.

#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/CarrierLink.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

template <class Carrier, class Dispatch>
class CDrvDeviceOnCarrier : public CDeviceDispatch<CPhysicalDevice, Dispatch> {
public:
    // The linked carrier, resolved by name on use; null when none of that name is in the tree.
    Carrier* GetCarrier() const { return m_carrier.GetObject(); }
    // Links the carrier (its name and container), or empties the link with null.
    void SetCarrier(Carrier* carrier) { m_carrier.SetObject(carrier); }
    // Links by name; the link resolves again on its next use.
    void SetCarrierName(const CString& name) { m_carrier.SetName(name); }
    const CString& GetLinkName() const { return m_carrier.GetName(); }

    // Forgets the cached carrier when it is the removed device; the name stays.
    void OnDeviceRemoved(CDevice* device) override {
        if (device && m_carrier.GetObject() == device)
            m_carrier.Forget();
        CPhysicalDevice::OnDeviceRemoved(device);
    }
    // The device's flag, a resolving carrier and the carrier's own IsInitialized.
    bool IsInitialized() const override {
        const Carrier* carrier = GetCarrier();
        return CPhysicalDevice::IsInitialized() && carrier && carrier->IsInitialized();
    }
    // Takes only the device down, never the carrier; errors are dropped.
    void DeInitialize() override {
        ShutDown([](Carrier&) {});
    }
    // 0x20002008 without a resolving carrier; brings the carrier up first.
    void Initialize() override {
        StartUp([](Carrier& carrier) { carrier.Initialize(); });
    }
    void SetContainer(CDeviceContainer* container) override {
        CPhysicalDevice::SetContainer(container);
        m_carrier.SetContainer(container);
    }
    // CPhysicalDevice's check, then, whatever the flag, 0x20002009 without a resolving carrier.
    void CheckInitialized(bool noCheck) const override {
        CPhysicalDevice::CheckInitialized(noCheck);
        Linked();
    }

protected:
    // The unit is the source of the errors the link raises.
    explicit CDrvDeviceOnCarrier(const wchar_t* unit) : m_unit(unit) {}

    // The linked carrier; 0x20002009 without one.
    Carrier& Linked() const {
        Carrier* carrier = GetCarrier();
        if (!carrier)
            throw CLErrorPtr(CarrierError(E_HW_PERFORMACTIONERROR, __LINE__));
        return *carrier;
    }
    // The carrier's step, then the device's own initialisation unless its flag is set already;
    // 0x20002008 without a resolving carrier.
    template <class Step> void BringUp(Step&& step) {
        Carrier* carrier = GetCarrier();
        if (!carrier)
            throw CLErrorPtr(CarrierError(E_HW_CONFIGERROR, __LINE__));
        step(*carrier);
        if (!CPhysicalDevice::IsInitialized())
            CPhysicalDevice::Initialize();
    }
    // BringUp; an error sets the error flag, de-initialises the device and is thrown on.
    template <class Step> void StartUp(Step&& step) {
        try {
            BringUp(step);
        } catch (const CLErrorPtr&) {
            this->SetError(true);
            this->DeInitialize();
            throw;
        }
    }
    // While the device's flag is set: the carrier's step (when it resolves), then the device's own
    // de-initialisation; errors are dropped, they are in the error list already.
    template <class Step> void ShutDown(Step&& step) {
        if (!CPhysicalDevice::IsInitialized())
            return;
        try {
            if (Carrier* carrier = GetCarrier())
                step(*carrier);
            CPhysicalDevice::DeInitialize();
        } catch (const CLErrorPtr&) {
        }
    }
    // Stores the link by name. Loads it by name or, from a record of the old form, from the carrier the
    // record stored as an object: the reader owns that object, the link keeps only its name, so that it
    // resolves in the tree.
    void SerializeLink(CArchive& archive, bool objectForm) {
        if (archive.IsStoring() || !objectForm) {
            m_carrier.Serialize(archive);
            return;
        }
        Carrier* carrier = nullptr;
        archive >> carrier;
        m_carrier.SetName(carrier ? carrier->GetName() : CString());
    }

    // The automation side of the link; anything but a carrier of this tree empties it.
    HRESULT GetLinkDispatch(IDispatch** carrier) {
        return this->AutomationCall([&] { return GetCarrierDispatch(m_carrier, carrier); });
    }
    void LinkDispatch(IDispatch* carrier) { LinkCarrierDispatch(m_carrier, carrier, this->GetContainer()); }
    HRESULT PutLinkDispatch(IDispatch* carrier) {
        return this->AutomationCall([&] {
            LinkDispatch(carrier);
            return S_OK;
        });
    }
    HRESULT GetLinkChoices(std::span<const CString> carrierClasses, VARIANT* choices) {
        return this->AutomationCall(
            [&] { return GetCarrierChoices(this->GetContainer(), carrierClasses, choices); });
    }
    HRESULT GetLinkChoices(const CString& carrierClass, VARIANT* choices) {
        return GetLinkChoices(std::span(&carrierClass, 1), choices);
    }

    CLMessageBase* CarrierError(DWORD code, int line) const {
        return CLMessageManager::GetInstance()
            ->AddErrorGeneral(code, m_unit, line)
            ->AddParam(this->GetName());
    }
    const wchar_t* LinkUnit() const { return m_unit; }

    // Resolving caches, which a const query may do.
    mutable CDeviceMoniker<Carrier> m_carrier;

private:
    const wchar_t* m_unit;
};
