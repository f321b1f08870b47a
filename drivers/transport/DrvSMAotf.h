#pragma once
// An AOTF whose channel amplitudes are the board's AOTF DACs and whose blanking lines are board
// outputs. Up to eight laser lines map onto the DAC channels 0 to 7. Blanking line B is shared by the
// process's two board AOTFs (fewer than four lines, four or more): it goes off only when both are off.

#include "devices/logical/DrvAotfDevice.h"
#include "drivers/transport/AotfLaserLines.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMAotf : public CSMSubDeviceDispatch<IDrvSMAotf>, public IDrvAotfDevice {
    DECLARE_SERIAL(CDrvSMAotf)
public:
    static constexpr LONG kStateBase = 99;
    enum EType : LONG { kVisible = 10, kUV = 20, kMP = 50 };

    // Keeps the default name until a line or the type is set.
    CDrvSMAotf();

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
    // No default choices (S_FALSE, the variant untouched); the board's channels "0" to "7"; the
    // wavelengths the board's AOTFs carry.
    virtual HRESULT GetDefaultChoices(VARIANT* choices);
    virtual void GetPhysicalChannelChoices(VARIANT* choices) const;
    virtual void GetLaserLineChoices(VARIANT* choices) const;
    // Version 2: base, intensity range, the line table, the type. Version 1 lacks the type, version 0
    // also has a dropped word before the table; for both the type follows from the line count.
    void Serialize(CArchive& archive) override;

    // IDrvSMAotf: stored unchecked, nothing sent; lines, channels and the type rename the device.
    HRESULT get_IntensityMin(LONG* value) override { return GetAutomationValue(value, m_lines.intensityMin); }
    HRESULT put_IntensityMin(LONG value) override { return PutAutomationValue(m_lines.intensityMin, value); }
    HRESULT get_IntensityMax(LONG* value) override { return GetAutomationValue(value, m_lines.intensityMax); }
    HRESULT put_IntensityMax(LONG value) override { return PutAutomationValue(m_lines.intensityMax, value); }
    HRESULT get_NumberOfLaserLines(LONG* value) override {
        return GetAutomationValue(value, GetLaserLineCount());
    }
    // E_INVALIDARG for a line outside 0 to 7.
    HRESULT get_LaserLineOf(LONG line, LONG* value) override;
    HRESULT put_LaserLineOf(LONG line, LONG value) override;
    HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) override;
    HRESULT get_PhysicalChannelOf(LONG line, LONG* value) override;
    HRESULT put_PhysicalChannelOf(LONG line, LONG value) override;
    HRESULT get_Type(LONG* value) override { return GetAutomationValue(value, m_type); }
    HRESULT put_Type(LONG value) override { return PutAndRename(m_type, value); }
    // "Visible" 10, "UV" 20, "MP" 50.
    HRESULT get_Type_Choices(VARIANT* choices) override;

protected:
    const wchar_t* Unit() const override { return L"DrvSMAotf"; }

private:
    using SLaserLine = CAotfLaserLines::SLaserLine;

    // A per-line automation member: E_INVALIDARG outside the lines.
    template <class Body> HRESULT LineMember(LONG line, Body&& body) {
        return AutomationCall([&] {
            if (line < 0 || line >= CAotfLaserLines::kLineCount)
                return E_INVALIDARG;
            return body(m_lines[line]);
        });
    }
    bool IsSmall() const { return m_lines.Count(false) < 4; }

    CAotfLaserLines m_lines{L"DrvSMAotf"};
    LONG m_type = kVisible;
};
