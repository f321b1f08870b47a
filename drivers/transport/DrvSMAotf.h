#pragma once
// An AOTF whose channel amplitudes are the board's AOTF DACs and whose blanking lines are board
// outputs. Up to eight laser lines map onto the DAC channels 0 to 7. Blanking line B is shared by the
// process's two board AOTFs (fewer than four lines, four or more): it goes off only when both are off.

#include "devices/logical/DrvAotfDevice.h"
#include "drivers/transport/AotfLaserLines.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMAotf : public CDrvSMSubDevice, public IDrvAotfDevice {
    DECLARE_SERIAL(CDrvSMAotf)
public:
    static constexpr LONG kStateBase = 99;
    enum EType : LONG { kVisible = 10, kUV = 20, kMP = 50 };

    // Keeps the default name until a line or the type is set.
    CDrvSMAotf();

    // These rename the device: the name follows the line count.
    void SetLine(LONG line, LONG wavelength, LONG physicalChannel);
    void SetType(LONG type);
    void SetIntensityRange(LONG min, LONG max);

    // IDrvAotfDevice.
    LONG GetIntensityDevMin() override { return m_lines.intensityMin; }
    LONG GetIntensityDevMax() override { return m_lines.intensityMax; }
    LONG GetIntensityDevRange() override { return m_lines.intensityMax - m_lines.intensityMin; }
    // The board has one bank. The intensity is kept once the board has taken it; a line without a
    // channel of the board is refused there.
    void SetIntensity(LONG line, LONG value, LONG bank) override;
    LONG GetIntensity(LONG line, LONG bank) override;
    void SetLowIntensity(LONG, LONG) override {}
    LONG GetLowIntensity(LONG) override { return -1; }
    LONG GetLaserLine(LONG line) override;
    CString GetLaserLineUnit() override { return L"nm"; }
    CString GetLaserNames() override;
    // Blanking line A.
    void EnableBlanking() override;
    void DisableBlanking() override;
    bool IsBlankingEnabled() override;
    // Blanking line B, shared as above.
    void SwitchOn() override;
    void SwitchOff() override;
    bool IsSwitchedOn() override;
    // The type when it is a known one, else 0.
    LONG GetKind() override;
    LONG GetLaserLineCount() override { return m_lines.Count(false); }
    void EnableRoiMask(bool) override {}
    bool WriteRoiMaskEntry(LONG, LONG, LONG, LONG, LONG) override { return false; }
    bool PrepareRoiMask(LONG, LONG, LONG) override { return false; }
    void SetRoiMode(bool) override {}
    void SetBlankingMode(bool, bool) override {}
    void PollTemperatures() override {}
    double GetRoiTiming(LONG, LONG) override { return 0.0; }

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // "AOTF-<line count>".
    CString GetDescription() const override;
    // Version 2: base, intensity range, the line table, the type. Version 1 lacks the type, version 0
    // also has a dropped word before the table; for both the type follows from the line count.
    void Serialize(CArchive& archive) override;

private:
    bool IsSmall() const { return m_lines.Count(false) < 4; }

    CAotfLaserLines m_lines{L"DrvSMAotf"};
    LONG m_type = kVisible;
};
