#pragma once
// The base of the device drivers that reach their hardware through a carrier of the tree (a serial port,
// the USB board): the named link to it, a time-out, and the carrier made part of the device's own
// initialisation. The device counts as initialised only while its link resolves and the carrier is
// initialised.

#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

template <class Carrier, class Dispatch> class CDrvCarriedDevice : public CDeviceDispatch<CPhysicalDevice, Dispatch> {
public:
    static constexpr LONG kDefaultTimeout = 5000;

    // The linked carrier, resolved by name on use; null when none of that name is in the tree.
    Carrier* GetCarrier() const { return m_carrier.GetObject(); }
    // Links the carrier (its name and container), or empties the link with null.
    void SetCarrier(Carrier* carrier) { m_carrier.SetObject(carrier); }
    // The linked carrier's name; the link must resolve (0x20002009 otherwise).
    CString GetCarrierName() const {
        const Carrier* carrier = GetCarrier();
        if (!carrier)
            throw CLErrorPtr(CarrierError(E_HW_PERFORMACTIONERROR, __LINE__));
        return carrier->GetName();
    }
    // Links by name; the link resolves again on its next use.
    void SetCarrierName(const CString& name) { m_carrier.SetName(name); }
    LONG GetTimeout() const { return m_nTimeout; }
    void SetTimeout(LONG timeout) { m_nTimeout = timeout; }

    void OnDeviceRemoved(CDevice* device) override {
        if (device && m_carrier.GetObject() == device)
            m_carrier.Forget();
        CPhysicalDevice::OnDeviceRemoved(device);
    }
    bool IsInitialized() const override {
        const Carrier* carrier = GetCarrier();
        return CPhysicalDevice::IsInitialized() && carrier && carrier->IsInitialized();
    }
    // Errors are dropped.
    void DeInitialize() override {
        ShutDown([](Carrier& carrier) { carrier.DeInitialize(); });
    }
    // 0x20002008 without a resolving carrier; initialises the carrier first.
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
        if (!GetCarrier())
            throw CLErrorPtr(CarrierError(E_HW_PERFORMACTIONERROR, __LINE__));
    }

    // Version 1: the physical device, the carrier's name and the time-out; version 0 held the carrier
    // object itself.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << kCarriedArchiveVersion;
            CPhysicalDevice::Serialize(archive);
            m_carrier.Serialize(archive);
            archive << m_nTimeout;
            return;
        }
        const DWORD version = ReadArchiveVersion(archive, kCarriedArchiveVersion, m_unit, this->GetName());
        CPhysicalDevice::Serialize(archive);
        if (version == kCarriedArchiveVersion) {
            m_carrier.Serialize(archive);
        } else {
            // The reader owns the stored object; only its name is kept, so that it is found by name.
            Carrier* carrier = nullptr;
            archive >> carrier;
            m_carrier.SetName(carrier ? carrier->GetName() : CString());
        }
        archive >> m_nTimeout;
    }

protected:
    explicit CDrvCarriedDevice(const wchar_t* unit) : m_unit(unit) {}

    // The carrier's step, then the device's own flag; an error de-initialises and is thrown on.
    template <class Step> void StartUp(Step&& step) {
        try {
            Carrier* carrier = GetCarrier();
            if (!carrier)
                throw CLErrorPtr(CarrierError(E_HW_CONFIGERROR, __LINE__));
            step(*carrier);
            if (!CPhysicalDevice::IsInitialized())
                CPhysicalDevice::Initialize();
        } catch (const CLErrorPtr&) {
            this->SetError(true);
            DeInitialize();
            throw;
        }
    }
    template <class Step> void ShutDown(Step&& step) {
        if (!CPhysicalDevice::IsInitialized())
            return;
        try {
            if (Carrier* carrier = GetCarrier())
                step(*carrier);
            CPhysicalDevice::DeInitialize();
        } catch (const CLErrorPtr&) {
            // Already in the error list.
        }
    }

    mutable CDeviceMoniker<Carrier> m_carrier;
    LONG m_nTimeout = kDefaultTimeout;

private:
    static constexpr DWORD kCarriedArchiveVersion = 1;

    CLMessageBase* CarrierError(DWORD code, int line) const {
        return CLMessageManager::GetInstance()->AddErrorGeneral(code, m_unit, line)->AddParam(this->GetName());
    }

    const wchar_t* m_unit;
};
