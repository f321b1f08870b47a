#pragma once
// The SCSI transport of the scan-head controllers through the kernel's SCSI pass-through: it finds the
// scanner by its inquiry identity behind the scanner devices or, at target 6, behind the adapters, and
// sends the scan head's command set to it as direct pass-through requests. Every request's SCSI status
// is checked.

#include "drivers/transport/DrvScsiTransport.h"
#include "drivers/transport/ScsiCommandSet.h"
#include "platform/deviceio/DeviceHandle.h"

#include <span>

class CDrvSCSIControllerV2 : public CDrvScsiTransport {
    DECLARE_SERIAL(CDrvSCSIControllerV2)
public:
    static constexpr int kScannerDevices = 4;
    static constexpr int kAdapters = 8;
    static constexpr int kAdapterPasses = 2;
    static constexpr LONG kAdapterTarget = 6;
    static constexpr size_t kInquiryBufferSize = 2048;
    // More records than a bus has targets and units mean a broken chain.
    static constexpr int kMaxChainRecords = 128;

    CDrvSCSIControllerV2();
    ~CDrvSCSIControllerV2() override;

    void Serialize(CArchive& archive) override;

    void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) override;
    void SendCommandTimed(const CString& command, CString& reply, LONG timeout) override;
    void ReadBlock(BYTE* buffer, LONG count, LONG block) override;
    void WaitReadBlock() override {}

protected:
    void OpenMedium() override;
    void ResetMedium() override;

private:
    // One direct pass-through request; a failed request or a bad SCSI status raises 0x20002005.
    void Request(const scsi::Cdb& cdb, bool dataIn, std::span<BYTE> data, LONG timeout);
    // Opens the name and rescans its bus; false (and closed) when either fails.
    bool OpenCandidate(const std::string& path);
    // Whether the open handle leads to the scanner; on a match the scanner's revision is kept and it is
    // woken with TEST UNIT READY and INQUIRY.
    bool Probe();
    void Wake();

    platform::DeviceHandle m_handle;
};
