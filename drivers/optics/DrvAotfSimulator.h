#pragma once
// The AOTF driver of the simulated instrument: visible or UV AOTF, multiphoton modulator, the beam
// splitter or a chaser AOTF, after its kind. It keeps a table of up to ten lines and the intensities
// set on them, and accepts the blanking and timing requests of the real drivers without effect. As
// the beam splitter (kind 60) it also drifts a process-wide crystal temperature by 0.1 degrees every
// 10 s, from 20 up to 40 and round again, and hands it to the beam splitter's crystals.

#include "automation/core/BeamSplitterInterfaces.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/DrvAotfDevice.h"
#include "drivers/transport/DrvStateMachineDevice.h"

#include <array>
#include <vector>

class CPropertyChoices;

class CDrvAotfSimulator : public CDeviceDispatch<CDrvStateMachineDevice, IDrvAotfSimulator>,
                          public IDrvAotfDevice,
                          public CPollableDevice {
    DECLARE_SERIAL(CDrvAotfSimulator)
public:
    static constexpr LONG kStateBase = 99;
    static constexpr LONG kLineCount = kSimulatedAotfLineCount;
    static constexpr LONG kValueSetCount = 4;
    static constexpr LONG kBeamSplitter = 60;
    static constexpr LONG kModulator = 50;
    static constexpr int32_t kTemperaturePeriod = 10000;

    CDrvAotfSimulator();
    ~CDrvAotfSimulator() override;

    // The temperature the crystals were handed last, shared by every instance.
    static double GetSimulatedTemperature();
    // a and b are the ROI timing's two device values; +inf where its integer steps have no divisor.
    static double CalculateTimingFactor(LONG a, LONG b);
    // The board channels "0" to "9" and the laser lines the configuration offers.
    static void GetPhysicalChannelChoices(CPropertyChoices& choices);
    static void GetLaserLineChoices(CPropertyChoices& choices);

    // IDrvAotfDevice. Intensities and blanking need the initialised state (0x20002009); a line index
    // outside 0 to 9, a value set outside 0 to 3 and an intensity outside the range give 0x20009001.
    LONG GetIntensityDevMin() override { return m_intensityMin; }
    LONG GetIntensityDevMax() override { return m_intensityMax; }
    LONG GetIntensityDevRange() override { return m_intensityMax - m_intensityMin; }
    void SetIntensity(LONG line, LONG value, LONG valueSet) override;
    LONG GetIntensity(LONG line, LONG valueSet) override;
    void SetLowIntensity(LONG line, LONG value) override;
    LONG GetLowIntensity(LONG line) override;
    LONG GetLaserLine(LONG line) override;
    // "%" for the modulator, "nm" otherwise.
    CString GetLaserLineUnit() override;
    // The laser drivers among the device's children, joined by "/".
    CString GetLaserNames() override;
    void EnableBlanking() override;
    void DisableBlanking() override;
    bool IsBlankingEnabled() override { return m_blanking; }
    // The second blanking flag.
    void SwitchOn() override;
    void SwitchOff() override;
    bool IsSwitchedOn() override { return m_secondBlanking; }
    LONG GetKind() override { return m_aotfType; }
    // The configured lines from line 0 up to the first that is not.
    LONG GetLaserLineCount() override { return CountLines(); }
    // The ROI mask is recorded, not applied: a preparation for a speed forgets the segments, one for
    // speed 0 only answers that the simulator scans ROIs.
    void EnableRoiMask(bool enable) override { m_roiMaskEnabled = enable; }
    bool WriteRoiMaskEntry(LONG line, LONG y, LONG from, LONG to, LONG on) override;
    bool PrepareRoiMask(LONG speed, LONG width, LONG height) override;
    void SetRoiMode(bool) override {}
    void SetBlankingMode(bool, bool) override {}
    // One temperature step now, whatever the kind.
    void PollTemperatures() override { Poll(0); }
    double GetRoiTiming(LONG a, LONG b) override { return CalculateTimingFactor(a, b); }

    struct SRoiSegment {
        LONG line;
        LONG y;
        LONG from;
        LONG to;
        bool on;
        bool operator==(const SRoiSegment&) const = default;
    };
    // Since the last preparation for a speed, in the order written.
    const std::vector<SRoiSegment>& GetRoiSegments() const { return m_roiSegments; }
    bool IsRoiMaskEnabled() const { return m_roiMaskEnabled; }
    // Speed, pixels per line and lines of the last preparation for a speed.
    std::array<LONG, 3> GetRoiPreparation() const { return m_roiPreparation; }

    // CPollableDevice: context 0 is the temperature step.
    void Poll(int32_t context) override;

    // The description followed by " (Sim)".
    void OnLinkChanged() override;
    bool IsInitialized() const override { return CDevice::IsInitialized(); }
    // Stops the polling it started; errors are dropped.
    void DeInitialize() override;
    // The beam splitter starts its temperature polling.
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void CheckInitialized(bool noCheck) const override { CPhysicalDevice::CheckInitialized(noCheck); }
    // "Visible AOTF-n", "UV AOTF-n", "MP EOM", "Welvar", "Visible Chaser AOTF-n", "UV Chaser AOTF-n",
    // "Unknown AOTF-n", with n lines.
    CString GetDescription() const override;
    // Version 3; versions 0 to 2 are read. The board link is not part of the record.
    void Serialize(CArchive& archive) override;

    // IDrvAotfSimulator.
    HRESULT get_IntensityMin(LONG* value) override;
    HRESULT put_IntensityMin(LONG value) override;
    HRESULT get_IntensityMax(LONG* value) override;
    HRESULT put_IntensityMax(LONG value) override;
    HRESULT get_AotfType(LONG* value) override;
    HRESULT put_AotfType(LONG value) override;
    HRESULT get_AotfType_Choices(VARIANT* choices) override;
    HRESULT get_NumberOfLaserLines(LONG* value) override;
    HRESULT get_LaserLineOf(LONG line, LONG* value) override;
    HRESULT put_LaserLineOf(LONG line, LONG value) override;
    HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) override;
    HRESULT get_PhysicalChannelOf(LONG line, LONG* value) override;
    HRESULT put_PhysicalChannelOf(LONG line, LONG value) override;
    HRESULT get_PhysicalChannelChoicesOf(LONG line, VARIANT* choices) override;

private:
    struct SLine {
        LONG laserLine = -1;
        LONG physicalChannel = -1;
    };

    bool IsConfigured(const SLine& line) const;
    LONG CountLines() const;
    void CheckLine(LONG line) const;
    void CheckValueSet(LONG valueSet) const;
    void CheckIntensity(LONG value) const;
    [[noreturn]] void ThrowOutOfRange(int sourceLine, const wchar_t* what, LONG value, LONG min,
                                      LONG max) const;
    void SerializeLines(CArchive& archive, LONG count);
    // A per-line automation member: E_INVALIDARG outside the table.
    template <class Body> HRESULT LineMember(LONG line, Body&& body);

    LONG m_intensityMin = 0;
    LONG m_intensityMax = 400;
    std::array<SLine, kLineCount> m_lines;
    std::array<std::array<LONG, kValueSetCount>, kLineCount> m_intensities{};
    std::array<LONG, kLineCount> m_lowIntensities{};
    bool m_blanking = false;
    bool m_secondBlanking = false;
    LONG m_aotfType = 10;
    bool m_polling = false;
    bool m_roiMaskEnabled = false;
    std::vector<SRoiSegment> m_roiSegments;
    std::array<LONG, 3> m_roiPreparation{};
};
