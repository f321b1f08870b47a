#pragma once
// The galvanometer drivers of the Korvath, Gorvan4 and first-generation Hadrel2 controllers. Each drives
// one scanner (X, Y, Z or, on Gorvan4, the resonant X scanner): it sets the gain (the zoom) and the
// offset (the position) in device units, switches the scanner on and off, converts between gain and
// scan-field size, passes the calibration commands on and builds the position knob's steps. The Hadrel2
// scanner knows no activation or calibration: it takes the zoom as a step of its own list.

#include "automation/core/ScanHeadGalvoInterfaces.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"

#include <type_traits>
#include <utility>

struct SGalvoChoice {
    const wchar_t* text;
    LONG value;
};

enum class EGalvoGeneration { kKorvath, kGorvan4, kHadrel2 };

// What tells the classes apart.
struct SGalvoClass {
    const wchar_t* unit;
    // Default names and descriptions by type; the last of each is for any other type.
    std::span<const wchar_t* const> names;
    std::span<const wchar_t* const> descriptions;
    std::span<const SGalvoChoice> typeChoices;
    // The offered zoom factors.
    std::span<const double> zooms;
    // Gorvan4 adds the resonant X scanner, the controller's X scanner kind and field scale; Hadrel2
    // drops the activation lines and sends the zoom step.
    EGalvoGeneration generation;
    DWORD archiveVersion;
    // By archive version, how many of the saved fields it holds, in their order: the type, the ten
    // ranges, the damping delay.
    std::span<const size_t> fieldsByVersion;
};

template <class DispatchBase> class TLineHeadGalvo : public DispatchBase, public IDrvScanActuatorDevice {
public:
    static constexpr LONG kStateBase = 48;
    static constexpr LONG kResonantX = 3;
    // The time-out of a calibration run, milliseconds.
    static constexpr LONG kCalibrationTimeout = 80000;

    // The Hadrel2 command channel has no X scanner kind or field scale.
    static constexpr bool kLineHeadChannel =
        !std::is_same_v<decltype(std::declval<const DispatchBase&>().GetCommandChannel()),
                        IDrvHadrel2CtrlV1*>;
    // The zoom step of a device gain on the Hadrel2 scanner: the offered zoom nearest to it.
    static LONG ZoomStep(LONG gain);

    void SetType(LONG type);
    LONG GetTypeNumber() const { return m_type; }

    void SetGalvoCalibration(LONG a, LONG b, LONG c) requires kLineHeadChannel;
    void GetGalvoCalibration(LONG& a, LONG& b, LONG& c) requires kLineHeadChannel;
    void SetOffsetCalibration(LONG a, LONG b, LONG c, LONG d) requires kLineHeadChannel;
    void GetOffsetCalibration(LONG& a, LONG& b, LONG& c, LONG& d) requires kLineHeadChannel;
    void Calibrate() requires kLineHeadChannel;

    // IDrvScanActuatorDevice.
    void Refresh() override {}
    // Mode 01, then the last gain again; on Hadrel2 only the flag.
    void Activate() override { SetActivation(true, L"ACTIVATE %d, 01", m_gain); }
    // Mode 03, then the largest gain; on Hadrel2 only the flag.
    void Deactivate() override { SetActivation(false, L"ACTIVATE %d, 03", 4095); }
    bool IsActive() override { return m_active; }
    bool SupportsTimeLineScan() override { return !IsHadrel2(); }
    // The smallest gain, then mode 0; nothing on Hadrel2.
    void SwitchOff() override;
    double GetGainMin() override { return m_ranges.GainMin; }
    double GetGainMax() override { return m_ranges.GainMax; }
    LONG GetGainDevMin() override { return m_ranges.GainDevMin; }
    LONG GetGainDevMax() override { return m_ranges.GainDevMax; }
    LONG GetGainDevSpan() override { return m_ranges.GainDevMax - m_ranges.GainDevMin + 1; }
    void SetGain(LONG gain) override;
    LONG GetGain() override { return m_gain; }
    void CheckGain(LONG gain) override;
    void GetGainChoices(std::vector<double>& zooms) override {
        zooms.assign(m_class.zooms.begin(), m_class.zooms.end());
    }
    double GetScanFieldSize(LONG gain) override;
    LONG GetGainForScanFieldSize(double size) override;
    double GetOffsetMin() override { return m_ranges.OffsetMin; }
    double GetOffsetMax() override { return m_ranges.OffsetMax; }
    LONG GetOffsetDevMin() override { return m_ranges.OffsetDevMin; }
    LONG GetOffsetDevMax() override { return m_ranges.OffsetDevMax; }
    LONG GetOffsetDevSpan() override { return m_ranges.OffsetDevMax - m_ranges.OffsetDevMin + 1; }
    // Not range-checked: the scan actuator checks it first. Hadrel2 only keeps it.
    void SetOffset(LONG offset) override;
    LONG GetOffset() override { return m_offset; }
    void CheckOffset(LONG offset) override;
    bool IsOffsetAdjustable() override { return true; }
    LONG GetPositionDevMin() override { return m_ranges.PositionDevMin; }
    LONG GetPositionDevMax() override { return m_ranges.PositionDevMax; }
    // The resonant X scanner is an X scanner.
    LONG GetAxis() override { return m_type < 0 ? m_type : m_type % 3; }
    bool IsResonant() override { return m_type == kResonantX; }
    LONG GetSettlingTime() override { return m_dampingDelay; }
    void SetRanges(const SScanActuatorRanges& ranges) override { m_ranges = ranges; }
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() override { return &m_stepTable; }
    // Ranges or a magnification that give no finite step size leave the table as it is, with a warning.
    void UpdatePanelBoxSelectivity(double magnification) override;
    bool GetModeFlag() override { return false; }
    double GetZStep(double) override { return 0.0041; }
    LONG GetPositionExtension() override { return m_ranges.PositionDevMax - m_ranges.OffsetDevMax; }
    void SetModeFlag(bool) override {}

    void OnLinkChanged() override { this->SetName(Pick(m_class.names)); }
    // The base's start, then the scanner's mode 01 and its offset query; Hadrel2 the base's alone.
    void Initialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    CString GetDescription() const override { return Pick(m_class.descriptions); }
    // The fields the class's version holds; Hadrel2 rebuilds the knob's steps after a load.
    void Serialize(CArchive& archive) override;

    HRESULT get_Type(LONG* value) override { return this->GetAutomationValue(value, m_type); }
    HRESULT put_Type(LONG value) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;
    HRESULT get_GainDevMin(LONG* value) override {
        return this->GetAutomationValue(value, m_ranges.GainDevMin);
    }
    HRESULT put_GainDevMin(LONG value) override {
        return this->PutAutomationValue(m_ranges.GainDevMin, value);
    }
    HRESULT get_GainDevMax(LONG* value) override {
        return this->GetAutomationValue(value, m_ranges.GainDevMax);
    }
    HRESULT put_GainDevMax(LONG value) override {
        return this->PutAutomationValue(m_ranges.GainDevMax, value);
    }
    HRESULT get_GainMin(double* value) override { return this->GetAutomationValue(value, m_ranges.GainMin); }
    HRESULT put_GainMin(double value) override { return this->PutAutomationValue(m_ranges.GainMin, value); }
    HRESULT get_GainMax(double* value) override { return this->GetAutomationValue(value, m_ranges.GainMax); }
    HRESULT put_GainMax(double value) override { return this->PutAutomationValue(m_ranges.GainMax, value); }
    HRESULT get_OffsetMin(double* value) override {
        return this->GetAutomationValue(value, m_ranges.OffsetMin);
    }
    HRESULT put_OffsetMin(double value) override {
        return this->PutAutomationValue(m_ranges.OffsetMin, value);
    }
    HRESULT get_OffsetMax(double* value) override {
        return this->GetAutomationValue(value, m_ranges.OffsetMax);
    }
    HRESULT put_OffsetMax(double value) override {
        return this->PutAutomationValue(m_ranges.OffsetMax, value);
    }
    HRESULT get_OffsetDevMin(LONG* value) override {
        return this->GetAutomationValue(value, m_ranges.OffsetDevMin);
    }
    HRESULT put_OffsetDevMin(LONG value) override {
        return this->PutAutomationValue(m_ranges.OffsetDevMin, value);
    }
    HRESULT get_OffsetDevMax(LONG* value) override {
        return this->GetAutomationValue(value, m_ranges.OffsetDevMax);
    }
    HRESULT put_OffsetDevMax(LONG value) override {
        return this->PutAutomationValue(m_ranges.OffsetDevMax, value);
    }
    HRESULT get_PositionDevMin(LONG* value) override {
        return this->GetAutomationValue(value, m_ranges.PositionDevMin);
    }
    HRESULT put_PositionDevMin(LONG value) override {
        return this->PutAutomationValue(m_ranges.PositionDevMin, value);
    }
    HRESULT get_PositionDevMax(LONG* value) override {
        return this->GetAutomationValue(value, m_ranges.PositionDevMax);
    }
    HRESULT put_PositionDevMax(LONG value) override {
        return this->PutAutomationValue(m_ranges.PositionDevMax, value);
    }
    HRESULT get_OffsetMin_Unit(BSTR* unit) override { return this->AnswerText(unit, L"m"); }
    HRESULT get_OffsetMax_Unit(BSTR* unit) override { return this->AnswerText(unit, L"m"); }
    HRESULT get_DampingDelay(LONG* value) override { return this->GetAutomationValue(value, m_dampingDelay); }
    HRESULT put_DampingDelay(LONG value) override { return this->PutAutomationValue(m_dampingDelay, value); }
    HRESULT get_DampingDelay_Unit(BSTR* unit) override { return this->AnswerText(unit, L"ms"); }

protected:
    explicit TLineHeadGalvo(const SGalvoClass& galvoClass);

private:
    bool IsHadrel2() const { return m_class.generation == EGalvoGeneration::kHadrel2; }
    // The flag, then the mode line and the gain.
    void SetActivation(bool active, const wchar_t* line, LONG gain);
    const wchar_t* Pick(std::span<const wchar_t* const> texts) const;
    CString Command(const wchar_t* format, auto... values) const;
    // The controller's field scale of this scanner; 1 on Korvath and Hadrel2, 0 without a channel.
    double FieldScale() const;
    [[noreturn]] void ThrowDivisionByZero(int line, const wchar_t* what) const;

    const SGalvoClass& m_class;
    LONG m_type = -1;
    bool m_active = false;
    LONG m_offset = 2048;
    LONG m_gain = 4095;
    SScanActuatorRanges m_ranges{127, 4095, 1.0, 32.0, 512, 3583, -0.005, 0.005, 0, 4095};
    CPanelBoxSelectivityArray m_stepTable;
    LONG m_dampingDelay = 10;
};

class CDrvKorvathGalvoV1
    : public TLineHeadGalvo<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathGalvoV1>> {
    DECLARE_SERIAL(CDrvKorvathGalvoV1)
public:
    CDrvKorvathGalvoV1();
};

class CDrvGorvan4GalvoV1
    : public TLineHeadGalvo<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4GalvoV1>> {
    DECLARE_SERIAL(CDrvGorvan4GalvoV1)
public:
    CDrvGorvan4GalvoV1();
};

class CDrvHadrel2Galvo
    : public TLineHeadGalvo<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Galvo>> {
    DECLARE_SERIAL(CDrvHadrel2Galvo)
public:
    CDrvHadrel2Galvo();
};
