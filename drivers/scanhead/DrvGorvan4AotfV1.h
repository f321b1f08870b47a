#pragma once
// The driver of one modulator on a Gorvan4 scan-head controller: the visible or UV AOTF, the
// multiphoton modulator, the beam splitter or a chaser AOTF, after its kind. It keeps up to eight
// laser lines (wavelength and physical channel), sends their intensities in eight value sets,
// switches the beam blanking, marks the region-of-interest blanking table, and polls the beam
// splitter's crystal temperatures on the hardware poller.
//
// The electronics hold one X-blanking mode, one timing value, one pair of scales and one blanking mask
// for all modulators: every driver of the process shares them, under a lock, since the poller's thread
// and the callers' threads both run the drivers.

#include "automation/core/ScanHeadAotfInterfaces.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/DrvAotfDevice.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/transport/AotfLaserLines.h"
#include "drivers/transport/Hadrel2XBlanking.h"

#include <memory>

class CDrvGorvan4AotfV1 : public CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4AotfV1>,
                          public IDrvAotfDevice,
                          public CPollableDevice {
    DECLARE_SERIAL(CDrvGorvan4AotfV1)
public:
    static constexpr LONG kStateBase = 99;
    static constexpr LONG kLineCount = kScanHeadAotfLineCount;
    static constexpr LONG kVisible = 10;
    static constexpr LONG kUV = 20;
    static constexpr LONG kModulator = 50;
    static constexpr LONG kBeamSplitter = 60;
    static constexpr LONG kVisibleChaser = 70;
    static constexpr LONG kUVChaser = 80;
    static constexpr int32_t kTemperatureContext = 0;

    CDrvGorvan4AotfV1();
    ~CDrvGorvan4AotfV1() override;

    void SetLaserLine(LONG line, LONG wavelength, LONG channel);
    LONG GetPhysicalChannel(LONG line) const;
    // The physical channel plus the kind's channel offset.
    LONG GetControllerChannel(LONG line) const;
    // The first argument of "SETBLNK" for the kind; -1 for an unknown kind.
    LONG GetBlankingIndex() const;
    void SetPollPeriod(LONG milliseconds) { m_pollPeriod = milliseconds; }
    LONG GetPollPeriod() const { return m_pollPeriod; }
    // 1 gives the modulator its bit in the shared blanking mask while it is started.
    void SetBlankingMaskBit(LONG bit) { m_blankingMaskBit = bit; }
    LONG GetBlankingMaskBit() const { return m_blankingMaskBit; }
    void SetRegionXOffset(LONG offset) { m_regionXOffset = offset; }
    // The shared blanking mask of the started modulators.
    static DWORD GetBlankingMask();

    // IDrvAotfDevice. Line and value-set indexes lie in 0 to 7, intensities in the device range
    // (0x20009001 otherwise, unsent).
    LONG GetIntensityDevMin() override { return m_lines.intensityMin; }
    LONG GetIntensityDevMax() override { return m_lines.intensityMax; }
    LONG GetIntensityDevRange() override { return m_lines.intensityMax - m_lines.intensityMin; }
    // Nothing for a line without a channel; the modulator's set 0 also sets the low intensity.
    void SetIntensity(LONG line, LONG value, LONG valueSet) override;
    // The stored value; an index outside the table is recorded as an error and answers 0.
    LONG GetIntensity(LONG line, LONG valueSet) override;
    void SetLowIntensity(LONG line, LONG value) override;
    LONG GetLowIntensity(LONG line) override;
    LONG GetLaserLine(LONG line) override;
    // "nm"; empty for the modulator.
    CString GetLaserLineUnit() override;
    CString GetLaserNames() override;
    void EnableBlanking() override;
    void DisableBlanking() override;
    bool IsBlankingEnabled() override;
    void SwitchOn() override;
    void SwitchOff() override;
    bool IsSwitchedOn() override;
    LONG GetKind() override { return m_type; }
    // The lines from line 0 up to the first without a channel (or, but for the beam splitter, without
    // a wavelength).
    LONG GetLaserLineCount() override;
    // Sends the X-blanking mode 0 while the shared switch is off.
    void EnableRoiMask(bool) override;
    // Marks or clears the line's channel bit between the two x positions of image line y: 0x20002009
    // before the start, false for a line without channel.
    bool WriteRoiMaskEntry(LONG line, LONG y, LONG xStart, LONG xEnd, LONG on) override;
    // True for a non-zero a, else the shared switch.
    bool PrepareRoiMask(LONG a, LONG, LONG) override;
    // Sets the shared switch and sends the X-blanking mode 1 or 0.
    void SetRoiMode(bool on) override;
    void SetBlankingMode(bool first, bool second) override;
    void PollTemperatures() override { Poll(kTemperatureContext); }
    // b over the blanking table's ticks per pixel at line frequency a: 0x2000000F where a divisor is 0.
    double GetRoiTiming(LONG a, LONG b) override;

    // CPollableDevice: context 0 hands each crystal below the beam splitter its temperature.
    void Poll(int32_t context) override;

    void OnDeviceRemoved(CDevice* device) override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 1; version 0 lacks the blanking mask bit.
    void Serialize(CArchive& archive) override;

    // IDrvGorvan4AotfV1.
    HRESULT get_IntensityMin(LONG* value) override { return GetAutomationValue(value, m_lines.intensityMin); }
    HRESULT put_IntensityMin(LONG value) override { return PutAutomationValue(m_lines.intensityMin, value); }
    HRESULT get_IntensityMax(LONG* value) override { return GetAutomationValue(value, m_lines.intensityMax); }
    HRESULT put_IntensityMax(LONG value) override { return PutAutomationValue(m_lines.intensityMax, value); }
    HRESULT get_NumberOfLaserLines(LONG* value) override;
    // Renames the device; a wavelength of 0 or more gives the line its own index as channel.
    HRESULT put_LaserLineOf(LONG line, LONG value) override;
    HRESULT get_LaserLineOf(LONG line, LONG* value) override;
    HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) override;
    HRESULT get_PhysicalChannelOf(LONG line, LONG* value) override;
    // Renames the device.
    HRESULT put_PhysicalChannelOf(LONG line, LONG value) override;
    HRESULT get_Type(LONG* value) override { return GetAutomationValue(value, m_type); }
    // Renames the device.
    HRESULT put_Type(LONG value) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;

private:
    using SLaserLine = CAotfLaserLines::SLaserLine;

    LONG CountLines() const;
    void CheckIndex(LONG index) const;
    void CheckIntensity(LONG value) const;
    void SendBlanking(LONG mode);
    void SendMode(LONG mode);
    void SendTimingValue(SHORT value);
    void SendScales(LONG x, LONG y);
    void Unregister();
    // A per-line automation member: E_INVALIDARG outside the lines.
    template <class Body> HRESULT LineMember(LONG line, Body&& body);

    CAotfBlanking m_blanking;
    CAotfLaserLines m_lines;
    LONG m_type = kVisible;
    LONG m_regionXOffset = 0;
    LONG m_blankingMaskBit = 0;
    SAotfTimingBlock m_timing;
    LONG m_pollPeriod = 0;
    CAOTFCrystalArray m_crystals;
    LONG m_crystalCount = -1;
    std::unique_ptr<CHadrel2XBlankInterface> m_xBlank;
    LONG m_xGalvoType = 0;
    bool m_polled = false;
};
