/*
 * Replaces the scan hardware with three in-memory devices that a test prepares and inspects
 * through public members. Stored settings come back through the paired getters, while capabilities
 * are mostly constants. The data source forwards registration, block size, burst settings and
 * acquisition times to a single delivery object, and a sink has to be registered before Acquire,
 * whose callback reads the line geometry from that buffer. The controller derives channel limits
 * and trigger inputs from what SetFormat, SetSpeed and ArmTrigger stored. Several calls ignore
 * their arguments, so their return shows no effect.
 */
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
    // Leaves m_active alone; only Deactivate makes IsActive return false.
    void SwitchOff() override { m_calls.push_back("SwitchOff"); }
    double GetGainMin() override { return m_ranges.GainMin; }
    double GetGainMax() override { return m_ranges.GainMax; }
    LONG GetGainDevMin() override { return m_ranges.GainDevMin; }
    LONG GetGainDevMax() override { return m_ranges.GainDevMax; }
    // Counts both ends, hence the + 1: a range of 100 to 4000 spans 3901 values. The offset span
    // is formed the same way.
    LONG GetGainDevSpan() override { return m_ranges.GainDevMax - m_ranges.GainDevMin + 1; }
    void SetGain(LONG gain) override;
    // Without a gain set, the lower end of the current ranges is returned, so the answer moves
    // with SetRanges until the first SetGain.
    LONG GetGain() override { return m_gain.value_or(m_ranges.GainDevMin); }
    // Accepts every value and neither throws nor clamps. SetGain does not check either, so a gain
    // outside the ranges is stored as it is.
    void CheckGain(LONG /*gain*/) override {}
    void GetGainChoices(std::vector<double>& zooms) override { zooms = {1, 2, 4, 8, 16, 32}; }
    // One gain step stands for 1e-6 of field size, so gain 100 gives 100e-6. It is a simple
    // straight line that ignores the gain ranges.
    double GetScanFieldSize(LONG gain) override { return gain * 1e-6; }
    // Inverse of GetScanFieldSize, except that the cast drops fractions: 100.9e-6 gives 100.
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
    // Hands out the address of a member. The driver keeps ownership, and the pointer is valid only
    // as long as the driver lives.
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() override { return &m_selectivity; }
    void UpdatePanelBoxSelectivity(double /*magnification*/) override {}
    bool GetModeFlag() override { return false; }
    double GetZStep(double /*value*/) override { return 0.0041; }
    LONG GetPositionExtension() override {
        // The default is the room between the highest offset and the highest position: with 3500
        // and 4000 it is 500. A test can override it through m_extension.
        return m_extension.value_or(m_ranges.PositionDevMax - m_ranges.OffsetDevMax);
    }
    void SetModeFlag(bool /*flag*/) override {}

    // The values are assigned by position, in the declaration order of SScanActuatorRanges, so a
    // change to that order changes what the getters return.
    SScanActuatorRanges m_ranges{100, 4000, 0.5, 16.0, 600, 3500, -0.004, 0.004, 10, 4000};
    // Empty means never set, which keeps that state apart from a gain of 0. m_offset works the
    // same way.
    std::optional<LONG> m_gain;
    std::optional<LONG> m_offset;
    std::optional<LONG> m_extension;
    // The galvo starts out active, so IsActive is true before any Activate call. A test of
    // activation has to clear this flag or call Deactivate first.
    bool m_active = true;
    LONG m_axis = 0;
    CPanelBoxSelectivityArray m_selectivity;
};

// Splits its state in two: m_delivery holds what governs the delivery of blocks, and the members
// below hold the frame and the settings that are merely stored. Of the calls, only Start and
// Finish go into m_calls; an acquisition is observed through m_onBlock or the target.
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
    // The same 16 MiB that the controller's limits use, but written as a separate literal, so
    // changing one leaves the other as it is.
    LONG GetStorageSize() override { return 16777216; }
    bool GetPixelFormats(std::vector<LONG>& formats) override;
    // Affects only the result of GetPixelFormats. The sample width used to find a block in m_frame
    // comes from the registered buffer, so the two have to be set to match.
    void SetPixelFormat(LONG bits) override { m_bits = bits; }
    void SetLinesPerBlock(LONG lines) override { m_delivery.SetLinesPerBlock(lines); }
    LONG GetLinesPerBlock() override { return m_delivery.GetLinesPerBlock(); }
    void SetBurstMode(LONG mode) override { m_delivery.SetBurstMode(mode); }
    LONG GetBurstMode() override { return m_delivery.GetBurstMode(); }
    void GetBurstModes(CBurstModeList& modes) override;
    void SetBurstParameter(LONG parameter) override { m_delivery.SetBurstParameter(parameter); }
    LONG GetBurstParameter() override { return m_delivery.GetBurstParameter(); }
    void SetChannelSelection(const CLineMuxRunArray* runs) override;
    // Stored without a check against the offered choices. Acquire does not pass it on, so the
    // frame is read the same way with any value.
    void SetLineAccumulation(LONG lines) override { m_lineAccumulation = lines; }
    LONG GetLineAccumulation() override { return m_lineAccumulation; }
    void GetLineAccumulationChoices(std::vector<LONG>& choices) override { choices = {1, 2, 4, 8, 16}; }
    bool SupportsLineAccumulation() override { return true; }
    bool SupportsFrameAccumulation() override { return true; }
    void ClearAcquisitionTimes() override { m_delivery.ClearAcquisitionTimes(); }
    void QueueAcquisitionTime(SYSTEMTIME time) override { m_delivery.QueueAcquisitionTime(time); }
    void SetAcquisitionTimesActive(bool active) override { m_delivery.SetAcquisitionTimesActive(active); }

    // Acquire gives this object a callback that uses m_frame and m_onBlock. Both are declared
    // later and thus destroyed earlier, so an acquisition has to be over before the driver goes
    // away.
    CScanDataDelivery m_delivery;
    // The raw frame, lines x pixels per line samples of the buffer's width.
    std::vector<BYTE> m_frame;
    LONG m_bits = 8;
    LONG m_lineAccumulation = 1;
    // Is 0 both after a null selection and after an empty one.
    size_t m_selectedRuns = 0;
    // Called before each block is read, with its first line.
    std::function<void(LONG)> m_onBlock;
};

// A scan-head controller with the simulator's answers where they matter to the callers: speed codes
// 100 to 1400 over three discrete speeds, channel limits over the controller's 16 MiB, trigger
// inputs 2 and 3 and outputs 4 to 7.
class CTestScanCtrlDriver : public CTestDriverBase, public IDrvScanCtrlDevice {
    DECLARE_SERIAL(CTestScanCtrlDriver)
public:
    // StartScan, StopScan and TriggerScan are the only controller calls recorded in m_calls, and
    // they change no state. The others store a value, count, answer or do nothing.
    void StartScan() override { m_calls.push_back("StartScan"); }
    void StopScan() override { m_calls.push_back("StopScan"); }
    void TriggerScan() override { m_calls.push_back("TriggerScan"); }
    void SetScanCount(LONG /*count*/) override {}
    double GetTimerPeriod() override { return 0.001; }
    void StartTimer(LONG /*a*/, LONG /*b*/) override {}
    void StopTimer() override {}
    void CheckImageDataLost() override {}
    bool SupportsTimerScan() override { return true; }
    void SetChannels(LONG channelMask) override { m_channelMask = channelMask; }
    // Takes any format, including one that is not a multiple of GetFormatStep. GetMaxChannelsNow
    // and GetYLength work with it from then on.
    void SetFormat(LONG pixelsPerLine, LONG lines) override { m_format = {pixelsPerLine, lines}; }
    LONG GetFormat(LONG& pixelsPerLine, LONG& lines) override;
    void GetPossibleFormats(CScanFormatList& /*list*/, LONG /*speedCode*/, LONG /*channels*/, LONG /*bits*/,
                            LONG /*direction*/) override {}
    LONG GetStandardFormats(CScanFormatList& list) override;
    LONG LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample, LONG channels) override;
    LONG GetLineFactor() override { return 1; }
    // Always 16 above the stored line count: the initial 512 lines give 528.
    LONG GetYLength() override { return m_format.second + 16; }
    bool HasFormatList() override { return true; }
    bool IsLineCountEditable() override { return true; }
    bool IsPixelCountEditable() override { return true; }
    LONG GetFormatStep() override { return 8; }
    bool HasSpeedList() override { return true; }
    // Stores the direction without consulting IsBidirectionalPossible, so a combination which that
    // method refuses can still be set.
    void SetScanDirection(LONG direction) override { m_direction = direction; }
    LONG GetScanDirection() override { return m_direction; }
    bool IsBidirectionalPossible(LONG bitsPerSample, LONG channels, LONG pixelsPerLine,
                                 LONG speedCode) override;
    bool IsFormatPossible(LONG /*pixelsPerLine*/, LONG /*channels*/) override { return true; }
    void PresetScanDirection(LONG /*direction*/) override {}
    void SetScanDirectionY(LONG direction) override { m_directionY = direction; }
    LONG GetScanDirectionY() override { return m_directionY; }
    // None of the discrete speeds, 200 to 600, reaches this limit. A test has to call SetSpeed
    // with a code of 800 or more to get true.
    bool UsesPhaseY() override { return m_speed >= 800; }
    double GetSpeedValueMin() override { return 100.0; }
    double GetSpeedValueMax() override { return 1400.0; }
    CString GetSpeedUnit() override { return L"Hz"; }
    // Speed indices start at 1, and the methods taking an index calculate from that: index 0 would
    // give id 0 and a code below eSpeed1.
    LONG GetFirstSpeedIndex() override { return 1; }
    LONG GetLastSpeedIndex() override { return 3; }
    LONG GetSpeedCodeMin() override { return 100; }
    LONG GetSpeedCodeMax() override { return 1400; }
    LONG GetSpeed() override { return m_speed; }
    // The limits of 100 and 1400 are reported but not enforced here.
    void SetSpeed(LONG speedCode) override { m_speed = speedCode; }
    CString GetSpeedName(LONG index) override;
    LONG GetSpeedScanSpeedCode(LONG index) override { return eSpeed1 + index - 1; }
    // Gives 200, 400 and 600 for the three indices. GetSpeedValueAt repeats the formula and
    // GetSpeedName builds on the id, so the formulas have to change together. Index 2 already
    // reaches 400, where bidirectional scanning becomes possible and the channel limit drops to 3.
    LONG GetSpeedId(LONG index) override { return 200 * index; }
    double GetSpeedValueAt(LONG index) override { return 200.0 * index; }
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& /*speeds*/, LONG /*pixels*/, LONG /*lines*/,
                                   LONG /*channels*/, LONG /*bits*/, LONG /*direction*/) override {}
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override;
    void SetPhase(LONG phase) override { m_phase = phase; }
    LONG GetPhase() override { return m_phase; }
    void SetPhaseY(LONG phase) override { m_phaseY = phase; }
    LONG GetPhaseY() override { return m_phaseY; }
    LONG GetPhaseDevMin() override { return m_phaseRange.first; }
    LONG GetPhaseDevMax() override { return m_phaseRange.second; }
    LONG GetPhaseYDevMin() override { return 0; }
    LONG GetPhaseYDevMax() override { return 4095; }
    // Only this phase range can be changed; the Y range stays at 0 to 4095 because
    // SetPhaseYDevRange ignores its arguments. A stored phase is not moved into the new range.
    void SetPhaseDevRange(LONG min, LONG max) override { m_phaseRange = {min, max}; }
    void SetPhaseYDevRange(LONG /*min*/, LONG /*max*/) override {}
    void GetAxisFormatLimits(LONG /*speedCode*/, LONG& /*a*/, LONG& /*b*/) override {}
    bool IsAxisFormatLimited() override { return false; }
    // Reports failure and leaves the table untouched, so callers take their path for a table that
    // could not be loaded.
    bool LoadPhaseTable(CPhaseArray* /*table*/) override { return false; }
    void SetPhaseTable(CPhaseArray* /*table*/) override {}
    void SetPhaseCorrectionMode(bool /*on*/) override {}
    bool SaveControllerFlash() override { return false; }
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speedCode) override;
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speedCode, LONG bitsPerSample,
                        LONG direction) override;
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) override;
    LONG GetStatusCode() override { return -15; }
    double GetInternalMagnification() override { return m_internalMagnification; }
    bool HasLineTrigger() override { return true; }
    // Sets the one flag behind both IsTriggerArmed and GetTriggerInput; the second argument has no
    // effect.
    void ArmTrigger(bool arm, LONG /*value*/) override { m_armed = arm; }
    bool IsTriggerArmed() override { return m_armed; }
    LONG GetTriggerInput(LONG qualifier) override;
    void GetInputTriggerQualifiers(CTriggerQualifierList& list) override {
        list = {eInTrigger3, eInTrigger4};
    }
    LONG SetOutputTrigger(LONG qualifier, bool on) override;
    void GetOutputTriggerQualifiers(CTriggerQualifierList& list) override;
    void SetAotfTriggerOut(LONG /*qualifier*/, bool /*on*/, bool /*send*/) override {}
    void SetAotfTriggerMask(LONG /*mask*/) override {}
    bool HasTriggerFirst() override { return true; }
    void SetTriggerFirst(LONG /*a*/, LONG /*b*/) override {}
    LONG ReadFcsTrigger() override { return 0; }
    bool HasRealtimePeriod() override { return true; }
    LONG GetRealtimePeriodMin() override { return 1; }
    LONG GetRealtimePeriodLow() override { return 5000; }
    LONG GetMaxRealtimePeriod() override { return 65000; }
    void SetRealtimePeriod(LONG period) override { m_period = period; }
    LONG GetRealtimePeriod() override { return m_period; }
    // Clears the stored period, so GetRealtimePeriod returns 0 afterwards. That makes the sending
    // visible to a test, which has to read the period before this call.
    void SendRealtimePeriod() override { m_period = 0; }
    // One unit is 0.1 ms: 5000 units are 0.5 s and the maximum of 65000 is 6.5 s.
    double RealtimePeriodToSeconds(LONG period) override { return period * 0.0001; }
    // The cast drops fractions of a unit, so 0.00025 s becomes 2.
    LONG SecondsToRealtimePeriod(double seconds) override { return LONG(seconds * 10000); }
    // Counted instead of recorded, as is EnableBeamParking, so a test compares m_standModes or
    // m_beamParkings and not m_calls.
    void SetStandMode() override { ++m_standModes; }
    LONG GetSystemType() override { return eSIMULATOR; }
    void SetAutoMode(LONG /*mode*/) override {}
    bool HasAutoMode() override { return false; }
    bool IsInterlockActive() override { return false; }
    void SetCalibrationMode(bool /*on*/) override {}
    void EnableBeamParking() override { ++m_beamParkings; }
    double GetChaserLeadPercent() override { return 0.0; }

    int m_beamParkings = 0;
    int m_standModes = 0;
    double m_internalMagnification = 1.5;

    // Has no getter in this class; a test reads the mask sent by SetChannels here.
    LONG m_channelMask = 0;
    CScanFormat m_format{512, 512};
    LONG m_direction = eUnidirectional;
    LONG m_directionY = eUnidirectional;
    // The initial speed is already at the limit of 400, so by default bidirectional scanning is
    // possible and at most 3 channels are allowed.
    LONG m_speed = 400;
    LONG m_phase = 0;
    LONG m_phaseY = 0;
    std::pair<LONG, LONG> m_phaseRange{0, 4095};
    bool m_armed = false;
    // One bit per output, with bit 0 for eOutTrigger1. With bits 0 and 2 on the value is 5, and
    // switching one output leaves the others as they are.
    LONG m_outputs = 0;
    LONG m_period = 0;
};
