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
#include <optional>
#include <vector>

// A galvo of the common implementation: the ranges last handed over (the driver's own ranges are
// narrower, 100 to 4000 and 0.5 to 16), every call recorded.
class CTestGalvoDriver : public CTestDriverBase, public IDrvScanActuatorDevice {
    DECLARE_SERIAL(CTestGalvoDriver)
public:
    void Refresh() override { m_calls.push_back("Refresh"); }
    void Activate() override;
    void Deactivate() override;
    bool IsActive() override { return m_active; }
    bool SupportsTimeLineScan() override { return true; }
    void SwitchOff() override { m_calls.push_back("SwitchOff"); }
    double GetGainMin() override { return m_ranges.GainMin; }
    double GetGainMax() override { return m_ranges.GainMax; }
    LONG GetGainDevMin() override { return m_ranges.GainDevMin; }
    LONG GetGainDevMax() override { return m_ranges.GainDevMax; }
    LONG GetGainDevSpan() override { return m_ranges.GainDevMax - m_ranges.GainDevMin + 1; }
    void SetGain(LONG gain) override;
    LONG GetGain() override { return m_gain.value_or(m_ranges.GainDevMin); }
    void CheckGain(LONG /*gain*/) override {}
    void GetGainChoices(std::vector<double>& zooms) override { zooms = {1, 2, 4, 8, 16, 32}; }
    double GetScanFieldSize(LONG gain) override { return gain * 1e-6; }
    LONG GetGainForScanFieldSize(double size) override { return LONG(size * 1e6); }
    double GetOffsetMin() override { return m_ranges.OffsetMin; }
    double GetOffsetMax() override { return m_ranges.OffsetMax; }
    LONG GetOffsetDevMin() override { return m_ranges.OffsetDevMin; }
    LONG GetOffsetDevMax() override { return m_ranges.OffsetDevMax; }
    LONG GetOffsetDevSpan() override { return m_ranges.OffsetDevMax - m_ranges.OffsetDevMin + 1; }
    void SetOffset(LONG offset) override;
    LONG GetOffset() override { return m_offset.value_or(m_ranges.OffsetDevMin); }
    void CheckOffset(LONG /*offset*/) override {}
    bool IsOffsetAdjustable() override { return true; }
    LONG GetPositionDevMin() override { return m_ranges.PositionDevMin; }
    LONG GetPositionDevMax() override { return m_ranges.PositionDevMax; }
    LONG GetAxis() override { return m_axis; }
    bool IsResonant() override { return false; }
    LONG GetSettlingTime() override { return 3; }
    void SetRanges(const SScanActuatorRanges& ranges) override;
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() override { return &m_selectivity; }
    void UpdatePanelBoxSelectivity(double /*magnification*/) override {}
    bool GetModeFlag() override { return false; }
    double GetZStep(double /*value*/) override { return 0.0041; }
    LONG GetPositionExtension() override {
        return m_extension.value_or(m_ranges.PositionDevMax - m_ranges.OffsetDevMax);
    }
    void SetModeFlag(bool /*flag*/) override {}

    SScanActuatorRanges m_ranges{100, 4000, 0.5, 16.0, 600, 3500, -0.004, 0.004, 10, 4000};
    std::optional<LONG> m_gain;
    std::optional<LONG> m_offset;
    std::optional<LONG> m_extension;
    bool m_active = true;
    LONG m_axis = 0;
    CPanelBoxSelectivityArray m_selectivity;
};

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
