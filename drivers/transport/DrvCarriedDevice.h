#pragma once
// The base of the device drivers that reach their hardware through a port of the tree (a serial port,
// the USB board): the link to it, a time-out, and the port made part of the device's own
// initialisation and de-initialisation.

#include "drivers/transport/DrvDeviceOnCarrier.h"

template <class Carrier, class Dispatch>
class CDrvCarriedDevice : public CDrvDeviceOnCarrier<Carrier, Dispatch> {
public:
    static constexpr LONG kDefaultTimeout = 5000;

    // The linked carrier's name; the link must resolve (0x20002009 otherwise).
    CString GetCarrierName() const { return this->Linked().GetName(); }
    LONG GetTimeout() const { return m_nTimeout; }
    void SetTimeout(LONG timeout) { m_nTimeout = timeout; }

    // Takes the carrier down too; errors are dropped.
    void DeInitialize() override {
        this->ShutDown([](Carrier& carrier) { carrier.DeInitialize(); });
    }

    // Version 1: the physical device, the carrier's name and the time-out; version 0 held the carrier
    // object itself.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << kCarriedArchiveVersion;
            CPhysicalDevice::Serialize(archive);
            this->SerializeLink(archive, false);
            archive << m_nTimeout;
            return;
        }
        const DWORD version =
            ReadArchiveVersion(archive, kCarriedArchiveVersion, this->LinkUnit(), this->GetName());
        CPhysicalDevice::Serialize(archive);
        this->SerializeLink(archive, version != kCarriedArchiveVersion);
        archive >> m_nTimeout;
    }

protected:
    explicit CDrvCarriedDevice(const wchar_t* unit) : CDrvDeviceOnCarrier<Carrier, Dispatch>(unit) {}

    LONG m_nTimeout = kDefaultTimeout;

private:
    static constexpr DWORD kCarriedArchiveVersion = 1;
};
