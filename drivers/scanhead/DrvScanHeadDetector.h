#pragma once
// The photomultiplier drivers of the scan head, one detection channel each: its detector number on the
// controller and its logical channel, the high-voltage and offset ranges in device and physical units,
// the command lines that set high voltage and offset, the offset calibration, the knob step tables and
// the name after the channel. The Hadrel2 generation-2 driver also reads the laser-power photodiode
// and switches the reference correction; the Hadrel2 first generation's driver sets its single
// detector through DAC and ADC channels and the pre-amplifier through a digital port.

#include "automation/core/ScanHeadDetectorInterfaces.h"
#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/DrvPhotoDiode.h"
#include "devices/logical/DrvReferenceDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/scanhead/Hadrel2Clock.h"

// What tells the detector driver classes apart.
struct SDetectorClass {
    // The error source.
    const wchar_t* unit;
    // The family in the device name: "Detector 1 (Korvath V1)".
    const wchar_t* family;
    // The description of the laser-power reference channel.
    const wchar_t* referenceDescription;
    DWORD archiveVersion;
    // The Hadrel2 generation 2: the short name, the reflected-light channels and the reference channel.
    bool hadrel2V2;
};

template <class DispatchBase> class TScanHeadDetector : public DispatchBase, public IDrvDetectionDevice {
public:
    static constexpr LONG kStateBase = 72;
    static constexpr LONG kUnset = -1;
    enum EKnob : LONG { kHighVoltageKnob = 0, kOffsetKnob = 1 };

    void SetDetectorNumber(LONG number);
    void SetLogicalChannel(LONG channel) { m_logicalChannel = channel; }
    LONG GetOffsetBase() const { return m_offsetBase; }
    // Rebuilds the knob's table from the quantity's resolution and physical range.
    void BuildSelectivity(LONG knob);

    // IDrvDetectionDevice.
    void Activate() override;
    void Deactivate() override;
    bool IsActive() override { return m_active; }
    // 1 << (number - 1) while initialised and on; 0 for a number outside 1 to 32.
    LONG GetChannelMask() override;
    double GetHighVoltageMin() override { return m_highVoltageMin; }
    double GetHighVoltageMax() override { return m_highVoltageMax; }
    double GetHighVoltageResolution() override;
    CString GetHighVoltageUnit() override { return L"V"; }
    LONG GetHighVoltageDevMin() override { return m_highVoltageDevMin; }
    LONG GetHighVoltageDevMax() override { return m_highVoltageDevMax; }
    LONG GetHighVoltageDevRange() override { return m_highVoltageDevMax - m_highVoltageDevMin; }
    // Unchecked: the caller checks the range.
    void SetHighVoltage(LONG dev) override;
    LONG GetHighVoltage() override;
    bool IsHighVoltageInRange(double phys) override;
    bool IsHighVoltageDevInRange(LONG dev) override;
    double GetVideoOffsetMin() override { return m_offsetMin; }
    double GetVideoOffsetMax() override { return m_offsetMax; }
    double GetVideoOffsetResolution() override;
    CString GetVideoOffsetUnit() override { return L"%"; }
    // The command's own bounds, whatever the stored ones say.
    LONG GetVideoOffsetDevMin() override { return kOffsetCommandMin; }
    LONG GetVideoOffsetDevMax() override { return kOffsetCommandMax; }
    // The stored bounds' count of values (max - min + 1).
    LONG GetVideoOffsetDevRange() override { return m_offsetDevMax - m_offsetDevMin + 1; }
    // 0x20009001 outside the device bounds, unsent; the base is added to the value sent.
    void SetVideoOffset(LONG dev) override;
    LONG GetVideoOffset() override { return m_offset; }
    bool IsVideoOffsetInRange(double phys) override;
    bool IsVideoOffsetDevInRange(LONG dev) override;
    LONG GetLogicalChannel() override { return m_logicalChannel; }
    LONG GetDetectorNumber() override { return m_detectorNumber; }
    CString GetSecondName() override { return m_secondName; }
    // The Hadrel2 generation 2's reflected-light channels 1000 and 1001.
    bool IsNonDescanned() override;
    void SetPreampMode(LONG mode) override { m_preampMode = mode; }
    LONG GetPreampMode() override { return m_preampMode; }
    // This family has no pre-amplifier modes.
    void GetPreampModes(CPreampArray& modes) override;
    bool CanAutoCalibrate() override { return false; }
    bool IsCalibrated() override { return m_offsetCalibrated; }
    // With the channel switched on in the controller and the high voltage at 0 (where it stays);
    // success re-reads the offset base. The channel's own state is restored.
    bool Calibrate() override;
    bool SupportsExtDyn() override { return false; }
    void SetExtDynActive(bool) override {}
    bool IsExtDynActive() override { return false; }
    void SetExtDynOffset(LONG) override {}
    LONG GetExtDynOffset() override { return 0; }
    void SetExtDynGain(LONG) override {}
    LONG GetExtDynGain() override { return 0; }
    CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) override;

    void OnLinkChanged() override;
    // Reads the offset base at the first start; every start counts as calibrated.
    void Initialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while number or channel is unset.
    void CheckInitialized(bool noThrow) const override;
    CString GetDescription() const override;
    void Serialize(CArchive& archive) override;

    // The automation members: none sends a command or rebuilds a table.
    HRESULT get_DetectorNumber(LONG* value) override {
        return this->GetAutomationValue(value, m_detectorNumber);
    }
    // Renames the device.
    HRESULT put_DetectorNumber(LONG value) override;
    HRESULT get_HighVoltageDevMin(LONG* value) override;
    HRESULT put_HighVoltageDevMin(LONG value) override {
        return this->PutAutomationValue(m_highVoltageDevMin, value);
    }
    HRESULT get_HighVoltageDevMax(LONG* value) override;
    HRESULT put_HighVoltageDevMax(LONG value) override {
        return this->PutAutomationValue(m_highVoltageDevMax, value);
    }
    HRESULT get_VideoOffsetDevMin(LONG* value) override;
    HRESULT put_VideoOffsetDevMin(LONG value) override {
        return this->PutAutomationValue(m_offsetDevMin, value);
    }
    HRESULT get_VideoOffsetDevMax(LONG* value) override;
    HRESULT put_VideoOffsetDevMax(LONG value) override {
        return this->PutAutomationValue(m_offsetDevMax, value);
    }
    HRESULT get_HighVoltageMin(double* value) override {
        return this->GetAutomationValue(value, m_highVoltageMin);
    }
    HRESULT put_HighVoltageMin(double value) override {
        return this->PutAutomationValue(m_highVoltageMin, value);
    }
    HRESULT get_HighVoltageMin_Unit(BSTR* unit) override;
    HRESULT get_HighVoltageMax(double* value) override {
        return this->GetAutomationValue(value, m_highVoltageMax);
    }
    HRESULT put_HighVoltageMax(double value) override {
        return this->PutAutomationValue(m_highVoltageMax, value);
    }
    HRESULT get_HighVoltageMax_Unit(BSTR* unit) override;
    HRESULT get_VideoOffsetMin(double* value) override {
        return this->GetAutomationValue(value, m_offsetMin);
    }
    HRESULT put_VideoOffsetMin(double value) override { return this->PutAutomationValue(m_offsetMin, value); }
    HRESULT get_VideoOffsetMin_Unit(BSTR* unit) override;
    HRESULT get_VideoOffsetMax(double* value) override {
        return this->GetAutomationValue(value, m_offsetMax);
    }
    HRESULT put_VideoOffsetMax(double value) override { return this->PutAutomationValue(m_offsetMax, value); }
    HRESULT get_VideoOffsetMax_Unit(BSTR* unit) override;
    HRESULT get_LogicalChannel(LONG* value) override {
        return this->GetAutomationValue(value, m_logicalChannel);
    }
    // Does not rename.
    HRESULT put_LogicalChannel(LONG value) override {
        return this->PutAutomationValue(m_logicalChannel, value);
    }
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;

protected:
    static constexpr LONG kOffsetCommandMin = -1000;
    static constexpr LONG kOffsetCommandMax = 1000;

    explicit TScanHeadDetector(const SDetectorClass& detectorClass);

    // A line formatted with the detector's command index (number - 1) first.
    CString ChannelCommand(const wchar_t* format) const;
    CString ChannelCommand(const wchar_t* format, LONG value) const;
    // The first decimal integer of the reply; the value unchanged when there is none.
    void QueryInteger(const CString& command, const wchar_t* format, LONG& value) const;
    [[noreturn]] void ThrowOffsetOutOfRange(LONG dev, LONG min, LONG max, int line) const;
    // Asks the tree's scan control unit to send the controller every channel's mask.
    static void UpdateControllerChannels();
    // Version and base record, then the fields every detector stores; the version read.
    DWORD SerializeFields(CArchive& archive);

    const SDetectorClass& m_class;
    CString m_secondName;
    LONG m_detectorNumber = kUnset;
    LONG m_logicalChannel = 0;
    LONG m_highVoltageDevMin = 0;
    LONG m_highVoltageDevMax = 4095;
    LONG m_offsetDevMin = -1000;
    LONG m_offsetDevMax = 1000;
    LONG m_offsetBase = 2048;
    double m_highVoltageMin = 100.0;
    double m_highVoltageMax = 1250.0;
    double m_offsetMin = -100.0;
    double m_offsetMax = 100.0;
    LONG m_highVoltage = kUnset;
    LONG m_offset = kUnset;
    bool m_active = false;
    bool m_offsetCalibrated = false;
    LONG m_preampMode = kUnset;
    CPanelBoxSelectivityArray m_highVoltageKnob;
    CPanelBoxSelectivityArray m_offsetKnob;
};

class CDrvKorvathDetectorV1
    : public TScanHeadDetector<
          CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathDetectorV1>> {
    DECLARE_SERIAL(CDrvKorvathDetectorV1)
public:
    CDrvKorvathDetectorV1();
};

class CDrvGorvan4DetectorV1
    : public TScanHeadDetector<
          CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4DetectorV1>> {
    DECLARE_SERIAL(CDrvGorvan4DetectorV1)
public:
    CDrvGorvan4DetectorV1();
};

class CDrvHadrel2DetectorV2
    : public TScanHeadDetector<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2DetectorV2>>,
      public IDrvReferenceDevice,
      public IDrvPhotoDiode {
    DECLARE_SERIAL(CDrvHadrel2DetectorV2)
public:
    static constexpr LONG kPowerDevMax = 4095;

    CDrvHadrel2DetectorV2();

    // IDrvReferenceDevice: "SREFCHAN", "SREFMASK 255", "SREFENAB 1" on; "SREFENAB 0", "SREFMASK 0" off.
    void EnableReferenceCorrection() override;
    void DisableReferenceCorrection() override;
    bool IsReferenceCorrectionEnabled() override { return m_referenceEnabled; }
    bool IsReferenceCorrectionSupported() override { return true; }
    LONG GetReferenceChannel() override { return m_logicalChannel; }

    // IDrvPhotoDiode: the raw "GPOWER" reading and its percentage of 4095.
    LONG GetMinRaw() override { return 0; }
    LONG GetMaxRaw() override { return kPowerDevMax; }
    // The previous reading when the reply holds none.
    LONG ReadRaw() override;
    void Update() override {}
    // Of the last reading, whatever the argument.
    double ToValue(LONG raw) override;

    HRESULT get_SecondName(BSTR* name) override { return GetAutomationText(name, m_secondName); }
    HRESULT put_SecondName(BSTR name) override;

private:
    LONG m_lastPower = 0;
    bool m_referenceEnabled = false;
};

// The first Hadrel2 generation's single detector: high voltage on DAC 0 channel 2 behind a look at its
// monitor ADC, offset on DAC 0 channel 4 within the stored bounds, four pre-amplifier modes on two bits
// of digital port 0, and a calibration the user starts, which the controller runs on its own.
class CDrvHadrel2Detector
    : public TScanHeadDetector<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Detector>> {
    DECLARE_SERIAL(CDrvHadrel2Detector)
public:
    static constexpr DWORD kSaturatedMonitor = 0xFFF;
    static constexpr int kCalibrationPolls = 20;

    CDrvHadrel2Detector();

    // The calibration's waits between polls; the steady clock unless a test sets its own.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }

    CString GetHighVoltageUnit() override { return L"%"; }
    // A saturated monitor (FFF) beeps a warning; the value is sent all the same.
    void SetHighVoltage(LONG dev) override;
    LONG GetVideoOffsetDevMin() override { return m_offsetDevMin; }
    LONG GetVideoOffsetDevMax() override { return m_offsetDevMax; }
    // Within the stored bounds.
    void SetVideoOffset(LONG dev) override;
    // Bit 0 of the mode drives port bit 0x20, bit 1 drives port bit 0x02 inverted.
    void SetPreampMode(LONG mode) override;
    LONG GetPreampMode() override;
    // "Low", "Medium", "Standard", "Extended".
    void GetPreampModes(CPreampArray& modes) override;
    bool CanAutoCalibrate() override { return true; }
    bool IsCalibrated() override { return false; }
    // "DCALIBRATE", then "GSTATUS" once a second, at most 20 times, until it reads 0; success when the
    // last status read is 1. A controller that never answers a status has not calibrated.
    bool Calibrate() override;

    void OnLinkChanged() override;
    // The base's start, then the offset base from "GDAC 0,4".
    void Initialize() override;
    CString GetDescription() const override;
    // Version 1; a version-0 record's offset bounds are replaced by -1000 to 1000.
    void Serialize(CArchive& archive) override;

    HRESULT get_VideoOffsetDevMin(LONG* value) override { return GetAutomationValue(value, m_offsetDevMin); }
    HRESULT get_VideoOffsetDevMax(LONG* value) override { return GetAutomationValue(value, m_offsetDevMax); }
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;

private:
    // The port bits of "GETDIGOUT 0" (hexadecimal); 0 when the reply holds none.
    LONG ReadPort() const;

    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
};
