#pragma once
// The scan data source drivers of the scan-head controllers: they read each frame block by block over
// the controller's transport into the scan engine's buffer, combine repeated frames, report the stored
// lines by burst mode and send the electronics' acquisition settings. One template serves every
// generation; this file holds the Korvath and Gorvan4 classes, DrvHadrel2ScanDataSource.h the Hadrel2
// ones.

#include "automation/core/ScanHeadDataSourceInterfaces.h"
#include "devices/logical/DrvScanDataSourceDevice.h"
#include "devices/logical/ScanDataDelivery.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"

#include <vector>

// What tells the classes apart.
struct SScanDataSourceClass {
    const wchar_t* unit;
    // The most bytes of one block, unless the block is down to two lines.
    size_t blockBytes;
    LONG linesPerBlock;
    LONG burstMode;
    ECombineMean mean;
    // Whether the free-ratio burst is offered and reported.
    bool freeRatio;
    // The archive version written and the first that holds the lines per block.
    DWORD archiveVersion;
    DWORD linesFrom;
    // The stop and busy marks all objects of the class share: stopping one stops them all.
    CTransferMarks* marks;
};

template <class DispatchBase>
class TScanHeadDataSource : public DispatchBase, public IDrvScanDataSourceDevice {
public:
    static constexpr LONG kStateBase = 36;

    // IDrvScanDataSourceDevice.
    // The free-ratio frame counter back to 0.
    void Reset() override;
    void Finish() override { this->CheckInitialized(false); }
    void RegisterSink(CScanDataSourceBuffer* buffer) override;
    void UnregisterSink() override { m_delivery.Unregister(); }
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;
    // Returns once the block reads of every object of the class have ended.
    void StopAndWait() override { m_delivery.StopAndWait(); }
    // Whether a stop of the class holds until the next buffer is registered.
    bool IsStopRequested() const { return m_delivery.IsStopRequested(); }
    void Start() override {}
    // Asked once the electronics answer with a number, then kept.
    LONG GetStorageSize() override;
    // 8 and 12 bits.
    bool GetPixelFormats(std::vector<LONG>& formats) override;
    // Sent on change only.
    void SetPixelFormat(LONG bits) override;
    void SetLinesPerBlock(LONG lines) override { m_delivery.SetLinesPerBlock(lines); }
    LONG GetLinesPerBlock() override { return m_delivery.GetLinesPerBlock(); }
    void SetBurstMode(LONG mode) override { m_delivery.SetBurstMode(mode); }
    LONG GetBurstMode() override { return m_delivery.GetBurstMode(); }
    void GetBurstModes(CBurstModeList& modes) override;
    void SetBurstParameter(LONG ratio) override { m_delivery.SetBurstParameter(ratio); }
    LONG GetBurstParameter() override { return m_delivery.GetBurstParameter(); }
    // The Korvath and Gorvan4 controllers multiplex no lines: a selection changes nothing, clearing it
    // switches the controller's line multiplexing off.
    void SetChannelSelection(const CLineMuxRunArray* runs) override;
    void SetLineAccumulation(LONG lines) override;
    LONG GetLineAccumulation() override { return m_lineAccumulation; }
    void GetLineAccumulationChoices(std::vector<LONG>& choices) override { choices = {1, 2, 4, 8, 16}; }
    bool SupportsLineAccumulation() override { return true; }
    bool SupportsFrameAccumulation() override { return true; }
    void ClearAcquisitionTimes() override { m_delivery.ClearAcquisitionTimes(); }
    void QueueAcquisitionTime(SYSTEMTIME time) override { m_delivery.QueueAcquisitionTime(time); }
    void SetAcquisitionTimesActive(bool active) override { m_delivery.SetAcquisitionTimesActive(active); }

    // The base's start, then line accumulation 1 and 8 bits per pixel.
    void Initialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Scan Data Source"; }
    // The version word, the base's record and, from the class's version on, the lines per block.
    void Serialize(CArchive& archive) override;

    HRESULT get_UpdateLineThreshold(LONG* value) override;
    HRESULT put_UpdateLineThreshold(LONG value) override;

protected:
    explicit TScanHeadDataSource(const SScanDataSourceClass& sourceClass);

    // Block reads of one frame as planned, each a read of the controller's data channel.
    void TransferFrame(WORD frame, bool accumulate, CUpCommunication* target,
                       const CScanDataDelivery::SFramePlan& plan);
    // The check, then the buffer stamped; null without a buffer.
    CScanDataSourceBuffer* BeginFrame();
    CScanDataDelivery& Delivery() { return m_delivery; }
    const SScanDataSourceClass& Class() const { return m_class; }
    void StoreLineAccumulation(LONG lines) { m_lineAccumulation = lines; }
    // Data of further channels that each block carries behind the buffer's; read and dropped.
    void SetExtraChannels(size_t count) { m_extraChannels = count; }

private:
    const SScanDataSourceClass& m_class;
    CScanDataDelivery m_delivery;
    LONG m_pixelFormat = 0;
    LONG m_lineAccumulation = 1;
    LONG m_storageSize = 0;
    size_t m_extraChannels = 0;
};

class CDrvKorvathScanDataSourceV1
    : public TScanHeadDataSource<
          CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathScanDataSourceV1>> {
    DECLARE_SERIAL(CDrvKorvathScanDataSourceV1)
public:
    CDrvKorvathScanDataSourceV1();
};

class CDrvGorvan4ScanDataSourceV1
    : public TScanHeadDataSource<
          CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4ScanDataSourceV1>> {
    DECLARE_SERIAL(CDrvGorvan4ScanDataSourceV1)
public:
    CDrvGorvan4ScanDataSourceV1();
};
