/*
 * Offers one detector channel through two interfaces over the same members: the detection-device
 * calls used for operation and the automation properties used for configuration. High voltage and
 * offset share one range type that joins device bounds, physical bounds and the last value sent,
 * so limits, resolution and range tests come from a single place. Setting a voltage or offset goes
 * through the board, whereas writing a property changes only the member behind it.
 */
#pragma once
// One photomultiplier channel whose high voltage and offset are DACs of the board (channels 0 to 3 for
// the detectors 1 to 4, 4 for the transmission detector). The board reads nothing back, so the driver
// keeps the values it sent; it has no pre-amplifier, calibration or external dynamics.

#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMPmt : public CSMSubDeviceDispatch<IDrvSMPmt>, public IDrvDetectionDevice {
    DECLARE_SERIAL(CDrvSMPmt)
public:
    // GetState passes this to GetStateIndex; the galvo, motor and pinhole drivers pass 48, 93 and
    // 27.
    static constexpr LONG kStateBase = 72;
    // Zero-based channel number. GetLogicalChannel also uses it as the upper limit of the ordinary
    // detectors, so changing it shifts that mapping.
    static constexpr LONG kTransmission = 4;
    // Knob numbers understood by GetSelectivityArray; another number gets a null pointer.
    enum EKnob : LONG { kHighVoltageKnob = 0, kOffsetKnob = 1 };

    CDrvSMPmt();

    // IDrvDetectionDevice.
    void Activate() override;
    void Deactivate() override;
    // Answers from the flag without an initialisation check; GetChannelMask is the call that also
    // requires an initialised device.
    bool IsActive() override { return m_active; }
    LONG GetChannelMask() override;
    double GetHighVoltageMin() override { return m_highVoltage.min; }
    double GetHighVoltageMax() override { return m_highVoltage.max; }
    double GetHighVoltageResolution() override { return m_highVoltage.Resolution(); }
    CString GetHighVoltageUnit() override { return L"V"; }
    LONG GetHighVoltageDevMin() override { return m_highVoltage.devMin; }
    LONG GetHighVoltageDevMax() override { return m_highVoltage.devMax; }
    LONG GetHighVoltageDevRange() override { return m_highVoltage.DevRange(); }
    // 0x20009001 outside the device range; the value is kept once the board has taken it.
    void SetHighVoltage(LONG dev) override;
    // The device value last sent, or kUnset before the first successful SetHighVoltage.
    LONG GetHighVoltage() override;
    bool IsHighVoltageInRange(double phys) override { return m_highVoltage.Contains(phys); }
    bool IsHighVoltageDevInRange(LONG dev) override { return m_highVoltage.ContainsDev(dev); }
    double GetVideoOffsetMin() override { return m_offset.min; }
    double GetVideoOffsetMax() override { return m_offset.max; }
    double GetVideoOffsetResolution() override { return m_offset.Resolution(); }
    CString GetVideoOffsetUnit() override { return CString(); }
    LONG GetVideoOffsetDevMin() override { return m_offset.devMin; }
    LONG GetVideoOffsetDevMax() override { return m_offset.devMax; }
    LONG GetVideoOffsetDevRange() override { return m_offset.DevRange(); }
    // Follows the same order as SetHighVoltage: range check, board, then the kept value.
    void SetVideoOffset(LONG dev) override;
    LONG GetVideoOffset() override;
    bool IsVideoOffsetInRange(double phys) override { return m_offset.Contains(phys); }
    bool IsVideoOffsetDevInRange(LONG dev) override { return m_offset.ContainsDev(dev); }
    // 1 to 4 for the detectors, 100 for the transmission detector, 0 otherwise.
    LONG GetLogicalChannel() override;
    // Plain one-based number, so the transmission detector is 5 here but 100 in GetLogicalChannel,
    // and an unset number gives 0.
    LONG GetDetectorNumber() override { return m_number + 1; }
    CString GetSecondName() override { return CString(); }
    bool IsNonDescanned() override { return false; }
    // Remembers the mode without checking or sending it; GetPreampModes offers an empty list.
    void SetPreampMode(LONG mode) override { m_preampMode = mode; }
    LONG GetPreampMode() override { return m_preampMode; }
    void GetPreampModes(CPreampArray& modes) override;
    bool CanAutoCalibrate() override { return false; }
    bool IsCalibrated() override { return false; }
    bool Calibrate() override { return false; }
    bool SupportsExtDyn() override { return false; }
    // The setters of this group discard their argument and the getters return constants, so a
    // value set here cannot be read back.
    void SetExtDynActive(bool) override {}
    bool IsExtDynActive() override { return false; }
    void SetExtDynOffset(LONG) override {}
    LONG GetExtDynOffset() override { return 0; }
    void SetExtDynGain(LONG) override {}
    LONG GetExtDynGain() override { return 0; }
    // The pointer refers to a member of this object: the caller must not delete it or use it after
    // the device is gone.
    CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) override;

    // "Detector <n> (SM)", or "Detector Trans (SM)" for the transmission detector.
    void OnLinkChanged() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 2: base, number, the four device bounds, the four physical bounds; version 1 lacks the
    // physical bounds, version 0 has the base only. Rebuilds the step tables after a load.
    void Serialize(CArchive& archive) override;

    // IDrvSMPmt: stored unchecked; a new number renames the device. The step tables follow the ranges at
    // the next load.
    HRESULT get_DetectorNumber(LONG* value) override { return GetAutomationValue(value, m_number); }
    // The number is also the channel argument of the board calls, so later settings go to the new
    // channel.
    HRESULT put_DetectorNumber(LONG value) override { return PutAndRename(m_number, value); }
    HRESULT get_HighVoltageDevMin(LONG* value) override {
        return GetAutomationValue(value, GetHighVoltageDevMin());
    }
    // Range checks and resolution read the member directly and so follow a new bound at once,
    // unlike the step tables.
    HRESULT put_HighVoltageDevMin(LONG value) override {
        return PutAutomationValue(m_highVoltage.devMin, value);
    }
    HRESULT get_HighVoltageDevMax(LONG* value) override {
        return GetAutomationValue(value, GetHighVoltageDevMax());
    }
    HRESULT put_HighVoltageDevMax(LONG value) override {
        return PutAutomationValue(m_highVoltage.devMax, value);
    }
    HRESULT get_VideoOffsetDevMin(LONG* value) override {
        return GetAutomationValue(value, GetVideoOffsetDevMin());
    }
    HRESULT put_VideoOffsetDevMin(LONG value) override { return PutAutomationValue(m_offset.devMin, value); }
    HRESULT get_VideoOffsetDevMax(LONG* value) override {
        return GetAutomationValue(value, GetVideoOffsetDevMax());
    }
    HRESULT put_VideoOffsetDevMax(LONG value) override { return PutAutomationValue(m_offset.devMax, value); }
    HRESULT get_HighVoltageMin(double* value) override {
        return GetAutomationValue(value, GetHighVoltageMin());
    }
    HRESULT put_HighVoltageMin(double value) override { return PutAutomationValue(m_highVoltage.min, value); }
    HRESULT get_HighVoltageMax(double* value) override {
        return GetAutomationValue(value, GetHighVoltageMax());
    }
    HRESULT put_HighVoltageMax(double value) override { return PutAutomationValue(m_highVoltage.max, value); }
    // Takes the text from the detection-device getter, so both interfaces report the same unit.
    HRESULT get_HighVoltageMin_Unit(BSTR* unit) override {
        return GetAutomationText(unit, GetHighVoltageUnit());
    }
    HRESULT get_HighVoltageMax_Unit(BSTR* unit) override {
        return GetAutomationText(unit, GetHighVoltageUnit());
    }
    HRESULT get_VideoOffsetMin(double* value) override {
        return GetAutomationValue(value, GetVideoOffsetMin());
    }
    HRESULT put_VideoOffsetMin(double value) override { return PutAutomationValue(m_offset.min, value); }
    HRESULT get_VideoOffsetMax(double* value) override {
        return GetAutomationValue(value, GetVideoOffsetMax());
    }
    HRESULT put_VideoOffsetMax(double value) override { return PutAutomationValue(m_offset.max, value); }
    HRESULT get_VideoOffsetMin_Unit(BSTR* unit) override {
        return GetAutomationText(unit, GetVideoOffsetUnit());
    }
    HRESULT get_VideoOffsetMax_Unit(BSTR* unit) override {
        return GetAutomationText(unit, GetVideoOffsetUnit());
    }

protected:
    LONG GetNumberField() const override { return m_number; }
    const wchar_t* Unit() const override { return L"DrvSMPmt"; }

private:
    // Links a DAC range to the physical range it covers. High voltage and offset both start from
    // these defaults until properties or a loaded archive replace them.
    struct SRange {
        LONG devMin = 0;
        LONG devMax = 255;
        double min = 100.0;
        double max = 1000.0;
        // In device units, not physical ones. Serialize does not store it, so it starts as kUnset
        // in a new object.
        LONG value = kUnset;

        // Counts the steps between the bounds, not the values: 0 .. 255 gives 255, although there
        // are 256 settings. The galvo's spans add 1 and do count values.
        LONG DevRange() const { return devMax - devMin; }
        // Physical change per device step: the defaults give (1000 - 100) / 255, about 3.53. The
        // double numerator keeps the fraction, and physical bounds in reverse order give a
        // negative result.
        double Resolution() const { return (max - min) / DevRange(); }
        bool Contains(double phys) const;
        // Tests device units; Contains tests physical ones, so a value must go to the one that
        // matches its unit.
        bool ContainsDev(LONG dev) const;
    };
    // Recomputes both knob tables from the current ranges. Serialize calls it after loading, not
    // after storing.
    void BuildStepTables();

    // Zero-based, and sent to the board as it is; the visible names add 1.
    LONG m_number = kUnset;
    SRange m_highVoltage;
    SRange m_offset;
    // Not serialized, so a newly loaded device is inactive until Activate is called.
    bool m_active = false;
    LONG m_preampMode = kUnset;
    CPanelBoxSelectivityArray m_highVoltageKnob;
    CPanelBoxSelectivityArray m_offsetKnob;
};
