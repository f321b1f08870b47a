#pragma once
// The scan data source drivers of the Hadrel2 controllers. The second generation rounds its running
// mean, offers the free-ratio burst and programs the controller's sequential line multiplexing, whose
// padding channel each block carries behind the real ones. The first generation, of the Lurvin
// scanner, offers no settings and moves a frame in bursts of sixteen 32-line blocks.

#include "drivers/scanhead/DrvLineHeadScanDataSource.h"

class CDrvHadrel2ScanDataSourceV2
    : public TScanHeadDataSource<
          CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2ScanDataSourceV2>> {
    DECLARE_SERIAL(CDrvHadrel2ScanDataSourceV2)
public:
    static constexpr LONG kMultiPhotonAotf = 50;

    CDrvHadrel2ScanDataSourceV2();

    void GetBurstModes(CBurstModeList& modes) override;
    // A value that is no power of two is sent and kept as the largest power of two below it, then
    // refused with 0x20009002.
    void SetLineAccumulation(LONG lines) override;
    // Each sequence's detectors get output channels; sequences with fewer are padded to the fullest
    // onto one more output, and the AOTFs' intensities are put into the sequence's value set.
    void SetChannelSelection(const CLineMuxRunArray* runs) override;

private:
    void ApplyAotfs(const CLineMuxRun& run, LONG sequence);
};

class CDrvHadrel2ScanDataSource
    : public TScanHeadDataSource<
          CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2ScanDataSource>> {
    DECLARE_SERIAL(CDrvHadrel2ScanDataSource)
public:
    // The burst moves this many blocks of that many lines, whatever the buffer.
    static constexpr LONG kBurstBlocks = 16;
    static constexpr LONG kBurstBlockLines = 32;

    CDrvHadrel2ScanDataSource();

    // No Burst: blocks of the lines per block, however long; Frame and Complete Burst: the burst,
    // reported as the whole frame, also after a stop. A buffer of fewer lines than the burst moves is
    // refused with 0x20009001.
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;
    LONG GetStorageSize() override { return 0; }
    // 12 bits only.
    bool GetPixelFormats(std::vector<LONG>& formats) override;
    void SetPixelFormat(LONG) override {}
    void GetBurstModes(CBurstModeList& modes) override;
    void SetChannelSelection(const CLineMuxRunArray*) override {}
    void SetLineAccumulation(LONG) override {}
    LONG GetLineAccumulation() override { return -1; }
    void GetLineAccumulationChoices(std::vector<LONG>&) override {}
    bool SupportsLineAccumulation() override { return false; }
    bool SupportsFrameAccumulation() override { return false; }

    // The base's start only.
    void Initialize() override;
    void OnLinkChanged() override { SetName(L"Lurvin ScanDataSource V1"); }
};
