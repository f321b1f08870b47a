#pragma once
// The scan data source drivers of the Korvath and Gorvan4 controllers: they read each frame block by
// block over the controller's transport into the scan engine's buffer, combine repeated frames, report
// the stored lines by burst mode and send the electronics' acquisition settings.

#include "devices/logical/DrvScanDataSourceDevice.h"
#include "devices/logical/ScanDataDelivery.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"

#include <vector>

// What tells the two classes apart.
struct SScanDataSourceClass {
    const wchar_t* unit;
    // The most bytes of one block, unless the block is down to two lines.
    size_t blockBytes;
};

template <class Base> class TLineHeadScanDataSource : public Base, public IDrvScanDataSourceDevice {
public:
    static constexpr LONG kStateBase = 36;

    // IDrvScanDataSourceDevice.
    void Reset() override { this->CheckInitialized(false); }
    void Finish() override { this->CheckInitialized(false); }
    void RegisterSink(CScanDataSourceBuffer* buffer) override;
    void UnregisterSink() override { m_delivery.Unregister(); }
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;
    void StopAndWait() override { m_delivery.StopAndWait(); }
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
    // These controllers multiplex no lines: a selection changes nothing, clearing it switches the
    // controller's line multiplexing off.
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
    // Version 0: the base's record and the lines per block.
    void Serialize(CArchive& archive) override;

protected:
    explicit TLineHeadScanDataSource(const SScanDataSourceClass& sourceClass);

private:
    // Block `first / blockLines` of one channel through the staging buffer.
    const BYTE* ReadBlock(LONG first, LONG count, LONG blockLines);

    const SScanDataSourceClass& m_class;
    CScanDataDelivery m_delivery;
    // Grows to the largest block once, so that no frame allocates and no block overflows it.
    std::vector<BYTE> m_staging;
    LONG m_pixelFormat = 0;
    LONG m_lineAccumulation = 1;
    LONG m_storageSize = 0;
};

class CDrvKorvathScanDataSourceV1 : public TLineHeadScanDataSource<CDrvKorvathControllerV1Device> {
    DECLARE_SERIAL(CDrvKorvathScanDataSourceV1)
public:
    CDrvKorvathScanDataSourceV1();
};

class CDrvGorvan4ScanDataSourceV1 : public TLineHeadScanDataSource<CDrvGorvan4ControllerV1Device> {
    DECLARE_SERIAL(CDrvGorvan4ScanDataSourceV1)
public:
    CDrvGorvan4ScanDataSourceV1();
};
