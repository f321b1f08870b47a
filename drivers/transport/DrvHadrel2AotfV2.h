#pragma once
// The driver of one AOTF on a generation-2 Hadrel2 controller: the visible or UV AOTF, the multiphoton
// modulator or the beam splitter, after its kind. It keeps up to eight laser lines (wavelength and
// channel), sends their intensities in up to eight value sets, switches the output on, off and into
// blanking, polls the beam splitter's crystal temperatures, and drives the controller's X blanking:
// the window of each scan speed and the per-line table of the region-of-interest mask.
//
// The AOTF-mode, delay and scale caches, the ROI mode and the TTL blanking mask are one for all AOTF
// drivers, as the controller has them once.

#include "drivers/transport/DrvHadrel2ControllerDevice.h"
#include "drivers/transport/Hadrel2XBlanking.h"
#include "drivers/transport/ScanHeadAotf.h"

#include <array>
#include <memory>

class CDrvHadrel2AotfV2
    : public TScanHeadAotf<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2AotfV2>> {
    DECLARE_SERIAL(CDrvHadrel2AotfV2)
public:
    static constexpr LONG kStateBase = 99;
    static constexpr LONG kWindowValueCount = 7;
    using WindowValues = std::array<SHORT, kWindowValueCount>;

    CDrvHadrel2AotfV2();
    ~CDrvHadrel2AotfV2() override;

    LONG GetControllerChannel(LONG line) const override;
    LONG GetBlankingIndex() const override;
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
    // Sends the scaling shifts that changed, then the delay again.
    void SetXBlankScale(LONG x, LONG y);

    // IDrvAotfDevice: the rest of the lines and blanking are the shared driver's.
    LONG GetIntensity(LONG line, LONG valueSet) override;
    // The ROI mask's operations; 0x20002009 before the first start.
    void EnableRoiMask(bool on) override;
    bool WriteRoiMaskEntry(LONG line, LONG y, LONG x0, LONG x1, LONG set) override;
    bool PrepareRoiMask(LONG a, LONG b, LONG c) override;
    void SetRoiMode(bool on) override;
    double GetRoiTiming(LONG a, LONG b) override;

    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 4; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    // IDrvHadrel2AotfV2.
    // Renames the device, then a wavelength of 0 or more gives the line its own index as channel.
    HRESULT put_LaserLineOf(LONG line, LONG value) override;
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

protected:
    LONG GetTemperatureNumber(CAOTFCrystal& crystal) const override { return crystal.GetTemperatureSensor(); }

private:
    // 0x20002009 while the X-blanking machinery is not there.
    void CheckXBlanking() const;
    void SetAotfMode(LONG mode);
    void SelectXBlankWindow(LONG number);
    bool ReadXBlankWindow();
    void SendTtlBlankingMask();
    [[noreturn]] void ThrowDivisionByZero(int line, const wchar_t* what) const;
    LONG m_ttlBlankOffset = 0;
    LONG m_ttlBlanking = 0;
    WindowValues m_xBlankWindow{};
    LONG m_xBlankWindowNumber = -1;
    std::unique_ptr<CHadrel2XBlankInterface> m_xBlank;
    LONG m_xGalvoCode = 0;
};
