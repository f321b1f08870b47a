#pragma once
// One photomultiplier detector channel of the simulated instrument: high voltage, offset,
// pre-amplifier mode and external-dynamics values are range-checked and kept in the object, and the
// knob tables of high voltage and offset are built from the physical ranges when the device is loaded.

#include "automation/core/ScanDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"

#include <algorithm>

class CDrvPmtSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvPmtSimulator>,
                         public IDrvDetectionDevice {
    DECLARE_SERIAL(CDrvPmtSimulator)
public:
    static constexpr LONG kStateBase = 72;
    enum EKnob : LONG { kHighVoltageKnob = 0, kOffsetKnob = 1 };

    CDrvPmtSimulator();

    // Rebuilds the knob table of the kind from the physical range; a range that gives no finite step
    // above 0 leaves the table as it is.
    void SetupSelectivity(LONG kind);
    // The second name of the non-descanned channels 1000 to 1003: "RLD 1", "RLD 2", "TLD 1", "TLD 2".
    void SetDefaultSecondName();

    // IDrvDetectionDevice.
    void Activate() override;
    void Deactivate() override;
    bool IsActive() override { return m_active; }
    LONG GetChannelMask() override;
    double GetHighVoltageMin() override { return m_highVoltage.min; }
    double GetHighVoltageMax() override { return m_highVoltage.max; }
    double GetHighVoltageResolution() override { return m_highVoltage.Step(); }
    CString GetHighVoltageUnit() override { return L"V"; }
    LONG GetHighVoltageDevMin() override { return m_highVoltage.devMin; }
    LONG GetHighVoltageDevMax() override { return m_highVoltage.devMax; }
    LONG GetHighVoltageDevRange() override { return m_highVoltage.DevRange(); }
    // 0x20009001 outside the device range.
    void SetHighVoltage(LONG dev) override;
    LONG GetHighVoltage() override;
    bool IsHighVoltageInRange(double phys) override { return m_highVoltage.Contains(phys); }
    bool IsHighVoltageDevInRange(LONG dev) override { return m_highVoltage.ContainsDev(dev); }
    double GetVideoOffsetMin() override { return m_offset.min; }
    double GetVideoOffsetMax() override { return m_offset.max; }
    double GetVideoOffsetResolution() override { return m_offset.Step(); }
    CString GetVideoOffsetUnit() override { return CString(); }
    LONG GetVideoOffsetDevMin() override { return m_offset.devMin; }
    LONG GetVideoOffsetDevMax() override { return m_offset.devMax; }
    LONG GetVideoOffsetDevRange() override { return m_offset.DevRange(); }
    void SetVideoOffset(LONG dev) override;
    LONG GetVideoOffset() override;
    bool IsVideoOffsetInRange(double phys) override { return m_offset.Contains(phys); }
    bool IsVideoOffsetDevInRange(LONG dev) override { return m_offset.ContainsDev(dev); }
    LONG GetLogicalChannel() override { return m_logicalChannel; }
    LONG GetDetectorNumber() override { return m_detectorNumber; }
    CString GetSecondName() override { return m_secondName; }
    // True for the channels 1000 and 1001.
    bool IsNonDescanned() override;
    void SetPreampMode(LONG mode) override { m_preampMode = mode; }
    LONG GetPreampMode() override { return m_preampMode; }
    void GetPreampModes(CPreampArray& modes) override;
    bool CanAutoCalibrate() override { return false; }
    bool IsCalibrated() override { return false; }
    bool Calibrate() override { return true; }
    bool SupportsExtDyn() override { return true; }
    void SetExtDynActive(bool on) override { m_extDynEnabled = on; }
    bool IsExtDynActive() override { return m_extDynEnabled; }
    void SetExtDynOffset(LONG value) override { m_extDynOffset = value; }
    LONG GetExtDynOffset() override { return m_extDynOffset; }
    void SetExtDynGain(LONG value) override { m_extDynGain = value; }
    LONG GetExtDynGain() override { return m_extDynGain; }
    CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) override;

    // "Detector %d (Sim)" with the detector number, or a name after the logical channel.
    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Also in its non-throwing form, 0x20002009 while the detector number is -1.
    void CheckInitialized(bool noCheck) const override;
    // "PMT ?", "PMT Trans", "PMT NDD%d" or "PMT %d" after the logical channel.
    CString GetDescription() const override;
    // Version 4; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    // IDrvPmtSimulator.
    HRESULT get_DetectorNumber(LONG* value) override;
    HRESULT put_DetectorNumber(LONG value) override;
    HRESULT get_HighVoltageDevMin(LONG* value) override;
    HRESULT put_HighVoltageDevMin(LONG value) override;
    HRESULT get_HighVoltageDevMax(LONG* value) override;
    HRESULT put_HighVoltageDevMax(LONG value) override;
    HRESULT get_VideoOffsetDevMin(LONG* value) override;
    HRESULT put_VideoOffsetDevMin(LONG value) override;
    HRESULT get_VideoOffsetDevMax(LONG* value) override;
    HRESULT put_VideoOffsetDevMax(LONG value) override;
    HRESULT get_HighVoltageMin(double* value) override;
    HRESULT put_HighVoltageMin(double value) override;
    HRESULT get_HighVoltageMax(double* value) override;
    HRESULT put_HighVoltageMax(double value) override;
    HRESULT get_HighVoltageMin_Unit(BSTR* unit) override;
    HRESULT get_HighVoltageMax_Unit(BSTR* unit) override;
    HRESULT get_VideoOffsetMin(double* value) override;
    HRESULT put_VideoOffsetMin(double value) override;
    HRESULT get_VideoOffsetMax(double* value) override;
    HRESULT put_VideoOffsetMax(double value) override;
    HRESULT get_VideoOffsetMin_Unit(BSTR* unit) override;
    HRESULT get_VideoOffsetMax_Unit(BSTR* unit) override;
    HRESULT get_LogicalChannel(LONG* value) override;
    HRESULT put_LogicalChannel(LONG value) override;
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;
    HRESULT get_SecondName(BSTR* name) override;
    HRESULT put_SecondName(BSTR name) override;

private:
    // A device range and the physical range it spans, and the value set last.
    struct SRange {
        LONG devMin = 0;
        LONG devMax = 255;
        double min = 100.0;
        double max = 1000.0;
        LONG value = -1;

        LONG DevRange() const { return devMax - devMin; }
        double Step() const { return (max - min) / DevRange(); }
        bool Contains(double phys) const { return phys >= std::min(min, max) && phys <= std::max(min, max); }
        bool ContainsDev(LONG dev) const { return dev >= devMin && dev <= devMax; }
    };
    void SetChecked(SRange& range, LONG dev, int line, const wchar_t* what);

    CString m_secondName;
    LONG m_detectorNumber = -1;
    SRange m_highVoltage;
    SRange m_offset;
    LONG m_extDynGain = 0;
    LONG m_extDynOffset = 0;
    bool m_active = false;
    LONG m_logicalChannel = 0;
    LONG m_preampMode = -1;
    bool m_extDynEnabled = false;
    CPanelBoxSelectivityArray m_highVoltageKnob;
    CPanelBoxSelectivityArray m_offsetKnob;
};
