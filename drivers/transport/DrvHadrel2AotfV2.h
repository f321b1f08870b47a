#pragma once
// The driver of one AOTF on a generation-2 Hadrel2 controller: the visible or UV AOTF, the multiphoton
// modulator or the beam splitter, after its kind. It keeps up to eight laser lines (wavelength and
// channel), sends their intensities in up to eight value sets, switches the output on, off and into
// blanking, polls the beam splitter's crystal temperatures, and drives the controller's X blanking:
// the window of each scan speed and the per-line table of the region-of-interest mask.
//
// The AOTF-mode, delay and scale caches, the ROI mode and the TTL blanking mask are one for all AOTF
// drivers, as the controller has them once.

#include "devices/framework/PollableDevice.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/DrvAotfDevice.h"
#include "drivers/transport/AotfLaserLines.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"
#include "drivers/transport/Hadrel2XBlanking.h"

#include <array>
#include <memory>

class CDrvHadrel2AotfV2 : public CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2AotfV2>,
                          public IDrvAotfDevice,
                          public CPollableDevice {
    DECLARE_SERIAL(CDrvHadrel2AotfV2)
public:
    static constexpr LONG kStateBase = 99;
    static constexpr LONG kLineCount = kHadrel2AotfLineCount;
    static constexpr LONG kVisible = 10;
    static constexpr LONG kUV = 20;
    static constexpr LONG kModulator = 50;
    static constexpr LONG kBeamSplitter = 60;
    static constexpr int32_t kTemperatureContext = 0;
    static constexpr LONG kWindowValueCount = 7;
    using WindowValues = std::array<SHORT, kWindowValueCount>;

    CDrvHadrel2AotfV2();
    ~CDrvHadrel2AotfV2() override;

    // The controller's channel of a laser line: its physical channel plus the kind's offset.
    LONG GetControllerChannel(LONG line) const;
    // The first argument of "SETBLNK" for the kind; -1 for an unknown kind.
    LONG GetBlankingIndex() const;
    LONG GetPhysicalChannel(LONG line) const;
    void SetLaserLine(LONG line, LONG wavelength, LONG channel);
    LONG GetPollPeriod() const { return m_pollPeriod; }
    const WindowValues& GetXBlankWindowValues() const { return m_xBlankWindow; }
    LONG GetXBlankWindowNumber() const { return m_xBlankWindowNumber; }
    // The process-wide TTL blanking mask of the AOTFs that are initialised.
    static DWORD GetTtlBlankingMask();
    // The process-wide ROI mode.
    static bool GetRoiMode();

    void GetPhysicalChannelChoices(VARIANT* choices) const;
    void GetLaserLineChoices(VARIANT* choices) const;
    // Clock ticks of a line at speed a and width b: the raw window's span for the linear X
    // galvanometer, else from the controller's timing base. 0x2000000F where a divisor comes out 0.
    LONG GetXBlankLineClocks(LONG a, LONG b);

    // The X-blanking calibration dialogs' operations; 0x20002009 before the first start.
    void SetXBlankWindow(LONG number, const WindowValues& values);
    void GetXBlankWindow(LONG number, WindowValues& values);
    void ReadRawXBlank(LONG& a, LONG& b, LONG& c, LONG& d);
    void SetRawXBlank(LONG a, LONG b, LONG c, LONG d);
    // Divided by 2^s while the table is in use; sent only when it differs from the last one sent.
    void SetAotfDelay(SHORT value);
    void SaveToFlash();

    // IDrvAotfDevice. Line and value-set indexes lie in 0 to 7, intensities in the device range
    // (0x20009001 otherwise).
    LONG GetIntensityDevMin() override { return m_lines.intensityMin; }
    LONG GetIntensityDevMax() override { return m_lines.intensityMax; }
    LONG GetIntensityDevRange() override { return m_lines.intensityMax - m_lines.intensityMin; }
    // Checks and sends nothing for a line without a channel.
    void SetIntensity(LONG line, LONG value, LONG valueSet) override;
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
    // Nothing while external control is set.
    void SwitchOn() override;
    void SwitchOff() override;
    bool IsSwitchedOn() override;
    LONG GetKind() override { return m_type; }
    // The configured lines from line 0 up to the first that is not.
    LONG GetLaserLineCount() override;
    // The ROI mask's operations; 0x20002009 before the first start.
    void EnableRoiMask(bool on) override;
    bool WriteRoiMaskEntry(LONG line, LONG y, LONG x0, LONG x1, LONG set) override;
    bool PrepareRoiMask(LONG a, LONG b, LONG c) override;
    void SetRoiMode(bool on) override;
    void SetBlankingMode(bool external, bool alternate) override;
    void PollTemperatures() override { Poll(kTemperatureContext); }
    double GetRoiTiming(LONG a, LONG b) override;

    // CPollableDevice: context 0 reads the crystal temperatures.
    void Poll(int32_t context) override;

    void OnDeviceRemoved(CDevice* device) override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 4; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    // IDrvHadrel2AotfV2.
    HRESULT get_IntensityMin(LONG* value) override;
    HRESULT put_IntensityMin(LONG value) override;
    HRESULT get_IntensityMax(LONG* value) override;
    HRESULT put_IntensityMax(LONG value) override;
    HRESULT get_NumberOfLaserLines(LONG* value) override;
    // Renames the device, then a wavelength of 0 or more gives the line its own index as channel.
    HRESULT put_LaserLineOf(LONG line, LONG value) override;
    HRESULT get_LaserLineOf(LONG line, LONG* value) override;
    HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) override;
    HRESULT get_PhysicalChannelOf(LONG line, LONG* value) override;
    HRESULT put_PhysicalChannelOf(LONG line, LONG value) override;
    HRESULT get_Type(LONG* value) override;
    HRESULT put_Type(LONG value) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;
    HRESULT get_PollTempSensorFreq(LONG* value) override;
    // In steps of 100 ms, for the beam splitter only; takes effect at the next start.
    HRESULT put_PollTempSensorFreq(LONG value) override;
    HRESULT get_PollTempSensorFreq_Unit(BSTR* unit) override;
    HRESULT get_TTLBlankOffset(LONG* value) override;
    HRESULT put_TTLBlankOffset(LONG value) override;
    HRESULT get_TTLBlanking(LONG* value) override;
    HRESULT put_TTLBlanking(LONG value) override;
    HRESULT get_TTLBlanking_Choices(VARIANT* choices) override;

private:
    using SLaserLine = CAotfLaserLines::SLaserLine;

    LONG CountLines() const;
    void CheckIndex(LONG index) const;
    void CheckIntensity(LONG value) const;
    void SendBlanking(LONG mode);
    // 0x20002009 while the X-blanking machinery is not there.
    void CheckXBlanking() const;
    void SetAotfMode(LONG mode);
    void SetXBlankScale(LONG x, LONG y);
    void SelectXBlankWindow(LONG number);
    bool ReadXBlankWindow();
    void SendTtlBlankingMask();
    void Unregister();
    [[noreturn]] void ThrowDivisionByZero(int line, const wchar_t* what) const;
    // A per-line automation member: E_INVALIDARG outside the lines.
    template <class Body> HRESULT LineMember(LONG line, Body&& body);

    CAotfBlanking m_blanking;
    CAotfLaserLines m_lines;
    LONG m_type = kVisible;
    LONG m_ttlBlankOffset = 0;
    LONG m_ttlBlanking = 0;
    WindowValues m_xBlankWindow{};
    LONG m_xBlankWindowNumber = -1;
    LONG m_pollPeriod = 0;
    CAOTFCrystalArray m_crystals;
    LONG m_crystalCount = -1;
    std::unique_ptr<CHadrel2XBlankInterface> m_xBlank;
    LONG m_xGalvoCode = 0;
    bool m_polled = false;
};
