#pragma once
// What the two SCSI transports share: the scanner's identity (vendor, product, the revision found), the
// library setting, the pause flag of the "Lurvin 1000", their automation members and archive, and the
// operations of the SCSI capability interface that only forward.

#include "drivers/transport/DrvScanHeadTransport.h"
#include "drivers/transport/core/ScanHeadTransport.h"
#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"

#include <chrono>
#include <thread>

// The constants of a SCSI transport: both log as "SCSI" with the same codes.
constexpr SScanHeadTransportKind ScsiTransportKind(const wchar_t* defaultName, const wchar_t* unit,
                                                   LONG transferTimeout) {
    return {defaultName,
            unit,
            L"SCSI",
            E_PHD_HADREL2_SCSIOPEN,
            E_PHD_HADREL2_SCSICLOSE,
            E_PHD_HADREL2_SCSISEND,
            E_PHD_HADREL2_SCSIRECEIVE,
            L"SCSI-Error ",
            transferTimeout};
}

class CDrvScsiTransport : public CDrvScanHeadTransport<IDrvSCSIControllerV1>, public IDrvSCSICtrlV1 {
public:
    static constexpr const wchar_t* kUnknownRevision = L"???";
    static constexpr const wchar_t* kPausingProduct = L"Lurvin 1000";

    CDrvScsiTransport(const SScanHeadTransportKind& kind, const CString& library, const CString& product)
        : CDrvScanHeadTransport<IDrvSCSIControllerV1>(kind), m_aspiDllName(library), m_scsiProduct(product) {}

    void WriteBlock(const BYTE* data, LONG count) override {
        WriteBlockTimed(data, count, this->GetTransferTimeout());
    }
    void SendCommand(const CString& command, CString& reply) override {
        SendCommandTimed(command, reply, this->GetTransferTimeout());
    }
    using IDrvSCSICtrlV1::SendCommandTimed;
    using IDrvSCSICtrlV1::WriteBlockTimed;
    void Spare1() override {}
    void Spare2() override {}
    void SetScannerIdentity(const CString& vendor, const CString& product) override {
        m_scsiVendor = vendor;
        m_scsiProduct = product;
        m_bPauses = product == CString(kPausingProduct);
    }

    const CString& GetRevision() const { return m_revision; }
    // Whether command exchanges pause around their halves.
    bool IsPausing() const { return m_bPauses; }
    LONG GetTarget() const { return m_nTarget; }

    HRESULT get_AspiDLLName(BSTR* name) override { return this->GetAutomationText(name, m_aspiDllName); }
    HRESULT put_AspiDLLName(BSTR name) override {
        return this->PutAutomationValue(m_aspiDllName, CString(platform::BstrToWide(name)));
    }
    HRESULT get_SCSIVendor(BSTR* vendor) override { return this->GetAutomationText(vendor, m_scsiVendor); }
    HRESULT put_SCSIVendor(BSTR vendor) override {
        return this->PutAutomationValue(m_scsiVendor, CString(platform::BstrToWide(vendor)));
    }
    HRESULT get_SCSIProduct(BSTR* product) override {
        return this->GetAutomationText(product, m_scsiProduct);
    }
    HRESULT put_SCSIProduct(BSTR product) override {
        return this->PutAutomationValue(m_scsiProduct, CString(platform::BstrToWide(product)));
    }
    HRESULT get_Revision(BSTR* revision) override { return this->GetAutomationText(revision, m_revision); }

protected:
    // The 1 ms pause a "Lurvin 1000" needs around each half of a command exchange.
    void PauseIfNeeded() const {
        if (m_bPauses)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void ForgetScanner() {
        m_revision = kUnknownRevision;
        m_nTarget = -1;
    }

    // The form of both classes: library, vendor, time-out, product, then the log settings. A form
    // holds the fields up to its stage (0 the physical device only, 1 up to the time-out, 2 up to the
    // product, 3 up to logging, 4 everything); fields not read keep their values.
    void SerializeScsiForm(CArchive& archive, DWORD written, DWORD highest, int (*stageOf)(DWORD version)) {
        const DWORD version =
            archive.IsStoring()
                ? written
                : ReadArchiveVersion(archive, highest, this->m_core.Kind().unit, this->GetName());
        if (archive.IsStoring())
            archive << version;
        CPhysicalDevice::Serialize(archive);
        const int stage = stageOf(version);
        CScanHeadTransportCore& core = this->m_core;
        if (archive.IsStoring()) {
            archive << m_aspiDllName << m_scsiVendor << core.transferTimeout << m_scsiProduct
                    << core.logFileName << core.logFilePathRelative << core.logging << core.logFileLimit;
            return;
        }
        if (stage >= 1)
            archive >> m_aspiDllName >> m_scsiVendor >> core.transferTimeout;
        if (stage >= 2)
            archive >> m_scsiProduct;
        if (stage >= 3)
            archive >> core.logFileName >> core.logFilePathRelative >> core.logging;
        if (stage >= 4)
            archive >> core.logFileLimit;
    }

    CString m_aspiDllName;
    CString m_scsiVendor = L"Varnok";
    CString m_scsiProduct;
    CString m_revision = kUnknownRevision;
    LONG m_nTarget = -1;
    bool m_bPauses = false;
};
