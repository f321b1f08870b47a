#pragma once
// Test drivers of the scan path: a data source that delivers through CScanDataDelivery from frames
// the test sets, a galvo with the usual ranges that records what it was sent, and a scan-head
// controller with simulator-like answers.

#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "devices/logical/DrvScanDataSourceDevice.h"
#include "devices/logical/ScanDataDelivery.h"
#include "devices/logical/tests/TestDetectors.h"

#include <functional>
#include <vector>

class CTestDataSourceDriver : public CTestDriverBase, public IDrvScanDataSourceDevice {
    DECLARE_SERIAL(CTestDataSourceDriver)
public:
    void Reset() override { m_delivery.Reset(); }
    void Finish() override { m_calls.push_back("Finish"); }
    void RegisterSink(CScanDataSourceBuffer* buffer) override { m_delivery.Register(buffer); }
    void UnregisterSink() override { m_delivery.Unregister(); }
    // Delivers m_frame, the same raw lines for every channel.
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;
    void StopAndWait() override { m_delivery.StopAndWait(); }
    void Start() override { m_calls.push_back("Start"); }
    LONG GetStorageSize() override { return 16777216; }
    bool GetPixelFormats(std::vector<LONG>& formats) override;
    void SetPixelFormat(LONG bits) override { m_bits = bits; }
    void SetLinesPerBlock(LONG lines) override { m_delivery.SetLinesPerBlock(lines); }
    LONG GetLinesPerBlock() override { return m_delivery.GetLinesPerBlock(); }
    void SetBurstMode(LONG mode) override { m_delivery.SetBurstMode(mode); }
    LONG GetBurstMode() override { return m_delivery.GetBurstMode(); }
    void GetBurstModes(CBurstModeList& modes) override;
    void SetBurstParameter(LONG parameter) override { m_delivery.SetBurstParameter(parameter); }
    LONG GetBurstParameter() override { return m_delivery.GetBurstParameter(); }
    void SetChannelSelection(const CLineMuxRunArray* runs) override;
    void SetLineAccumulation(LONG lines) override { m_lineAccumulation = lines; }
    LONG GetLineAccumulation() override { return m_lineAccumulation; }
    void GetLineAccumulationChoices(std::vector<LONG>& choices) override { choices = {1, 2, 4, 8, 16}; }
    bool SupportsLineAccumulation() override { return true; }
    bool SupportsFrameAccumulation() override { return true; }
    void ClearAcquisitionTimes() override { m_delivery.ClearAcquisitionTimes(); }
    void QueueAcquisitionTime(SYSTEMTIME time) override { m_delivery.QueueAcquisitionTime(time); }
    void SetAcquisitionTimesActive(bool active) override { m_delivery.SetAcquisitionTimesActive(active); }

    CScanDataDelivery m_delivery;
    // The raw frame, lines x pixels per line samples of the buffer's width.
    std::vector<BYTE> m_frame;
    LONG m_bits = 8;
    LONG m_lineAccumulation = 1;
    size_t m_selectedRuns = 0;
    // Called before each block is read, with its first line.
    std::function<void(LONG)> m_onBlock;
};
