#pragma once
// The older SCSI transport of the scan-head controllers, through an ASPI library of the plug-in folder:
// it searches every host adapter target by target, reports what it finds, warns when the scanner shares
// its bus, and starts data reads asynchronously so that a controller can overlap them with its work.
// A request that runs out of time stays with the library: its block and buffers are kept until the
// library is freed.

#include "drivers/transport/DrvScsiTransport.h"
#include "drivers/transport/ScsiCommandSet.h"
#include "platform/PluginLibrary.h"
#include "platform/plugins/AspiInterface.h"
#include "platform/serial/SerialPort.h"

#include <array>
#include <list>
#include <memory>
#include <span>

class CDrvSCSIControllerV1 : public CDrvScsiTransport {
    DECLARE_SERIAL(CDrvSCSIControllerV1)
public:
    static constexpr int kSearchPasses = 2;
    static constexpr int kMaxCommandLength = 127;
    static constexpr size_t kInquiryBufferSize = 396;

    CDrvSCSIControllerV1();
    ~CDrvSCSIControllerV1() override;

    void Serialize(CArchive& archive) override;

    void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) override;
    void SendCommandTimed(const CString& command, CString& reply, LONG timeout) override;
    void ReadBlock(BYTE* buffer, LONG count, LONG block) override;
    void WaitReadBlock() override;

    LONG GetHostAdapter() const { return m_nHostAdapter; }

protected:
    void OpenMedium() override;
    void ResetMedium() override;

private:
    // A SCSI command block with its completion event and, unless the caller's, its data.
    struct SRequest {
        std::array<uint8_t, aspi::kBlockSize> block{};
        std::vector<uint8_t> ownData;
        uint8_t* data = nullptr;
        platform::serial::CEvent event;

        uint8_t Status() { return aspi::LoadStatus(block.data()); }
    };
    using RequestPtr = std::shared_ptr<SRequest>;

    RequestPtr NewCommand(uint8_t flags, std::span<const uint8_t> cdb, uint8_t* data, uint32_t length) const;
    void Submit(SRequest& request) const;
    // Submits and waits up to the limit; the status then (still pending when the time ran out).
    uint8_t Run(const RequestPtr& request, LONG milliseconds);
    // Keeps a request that the library may still complete.
    void Abandon(const RequestPtr& request);
    uint32_t SendSimple(uint8_t code, uint8_t adapter);
    // 0x20002245 with the status and, for status 4, the request's error details.
    CLMessageBase* AspiError(SRequest& request, uint8_t status, int line) const;
    void CheckOutcome(const RequestPtr& request, uint8_t status, int line);

    void LoadLibrary();
    void CountHostAdapters(int& adapters);
    // Whether the scanner was found on the adapter; the other devices are reported.
    bool ScanTargets(uint8_t adapter, uint8_t targets);
    void SetScannerTimeout();
    LONG TransferMilliseconds() const { return GetTransferTimeout() * 1000; }

    std::unique_ptr<platform::PluginLibrary> m_library;
    GetASPI32SupportInfoFunction m_supportInfo = nullptr;
    SendASPI32CommandFunction m_sendCommand = nullptr;
    LONG m_nHostAdapter = -1;
    RequestPtr m_read;
    std::list<RequestPtr> m_abandoned;
};
