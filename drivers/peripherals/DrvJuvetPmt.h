#pragma once
// One photomultiplier channel of the scan head: its high voltage is set by a micro-controller board,
// its video offset by the state-machine board, which is the device's second link. The Juvet1 board has
// a fixed high-voltage range; the Juvet2 board reports it, and adds the non-linear (extended dynamics)
// mode and sends the offset to the state-machine board unchecked.

#include "automation/core/MicroControllerDeviceInterfaces.h"
#include "devices/logical/DetectorChannelNames.h"
#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/peripherals/DrvMicroControllerDevice.h"
#include "drivers/transport/DrvStateMachineBase.h"

template <class I>
class TJuvetPmt : public CMicroControllerDeviceDispatch<CDrvMicroControllerDevice, I>,
                  public IDrvDetectionDevice {
public:
    static constexpr LONG kStateBase = 72;
    static constexpr LONG kTransmissionDetector = 5;
    enum EKnob : LONG { kHighVoltageKnob = 0, kOffsetKnob = 1 };
    // The Juvet1 board's range, device values 0 to 255 for 0 V to 1249.5 V; the knob table falls back on
    // it while no live range is known.
    static constexpr CRangeRecord kConfiguredHighVoltage = {0, 255, 0.0, 4.9};

    CDrvStateMachineBase* GetStateMachine() const { return m_stateMachine.GetObject(); }
    void SetStateMachine(CDrvStateMachineBase* board) { m_stateMachine.SetObject(board); }
    // Renames the device after the number.
    void SetDetectorNumber(LONG number);
    void SetLogicalChannel(LONG channel) { m_logicalChannel = channel; }
    // Fills one knob table so that its named selections are decades of the physical value per knob
    // turn; a step that is not finite and above 0 leaves the table as it is.
    void BuildKnobSteps(LONG knob);
    const CRangeRecord& GetHighVoltageRange() const { return m_highVoltageRange; }
    const CRangeRecord& GetNonLinearOffsetRange() const { return m_nonLinearOffsetRange; }

    void OnDeviceRemoved(CDevice* device) override;
    // "Detector <n> (<board>)", "Detector Trans (<board>)" for the transmission detector.
    void OnLinkChanged() override;
    // Also needs the state-machine board up.
    bool IsInitialized() const override;
    // Only while initialised (both boards too); forgets the ranges, also when the base's step fails.
    void DeInitialize() override;
    // 0x20002008 without a state-machine board; brings it up, then the micro-controller board and the
    // device, then the high-voltage range.
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 without detector number, state-machine
    // board or logical channel.
    void CheckInitialized(bool noThrow) const override;
    // "PMT 1" to "PMT 10", "PMT Trans", or "PMT ???" by the logical channel.
    CString GetDescription() const override;

    // IDrvDetectionDevice.
    void Activate() override;
    void Deactivate() override;
    bool IsActive() override { return m_active; }
    LONG GetChannelMask() override;
    // The high-voltage range is -1 (-1.0) while not initialised.
    double GetHighVoltageMin() override;
    double GetHighVoltageMax() override;
    double GetHighVoltageResolution() override;
    CString GetHighVoltageUnit() override { return L"V"; }
    LONG GetHighVoltageDevMin() override;
    LONG GetHighVoltageDevMax() override;
    LONG GetHighVoltageDevRange() override;
    // Sent unchecked: every value passes the range test below.
    void SetHighVoltage(LONG value) override;
    LONG GetHighVoltage() override;
    bool IsHighVoltageInRange(double) override { return true; }
    bool IsHighVoltageDevInRange(LONG) override { return true; }
    double GetVideoOffsetMin() override { return m_offsetMin; }
    double GetVideoOffsetMax() override { return m_offsetMax; }
    // The span over the number of device values.
    double GetVideoOffsetResolution() override;
    CString GetVideoOffsetUnit() override { return CString(); }
    LONG GetVideoOffsetDevMin() override { return m_offsetDevMin; }
    LONG GetVideoOffsetDevMax() override { return m_offsetDevMax; }
    // The number of device values.
    LONG GetVideoOffsetDevRange() override { return m_offsetDevMax - m_offsetDevMin + 1; }
    // 0x20009001 outside the device range; the state-machine board sets the offset.
    void SetVideoOffset(LONG value) override;
    LONG GetVideoOffset() override;
    bool IsVideoOffsetInRange(double value) override;
    bool IsVideoOffsetDevInRange(LONG value) override;
    LONG GetLogicalChannel() override { return m_logicalChannel; }
    LONG GetDetectorNumber() override { return m_detectorNumber; }
    CString GetSecondName() override { return CString(); }
    bool IsNonDescanned() override { return false; }
    // Kept only: the channel has no pre-amplifier modes.
    void SetPreampMode(LONG mode) override { m_preampMode = mode; }
    LONG GetPreampMode() override { return m_preampMode; }
    void GetPreampModes(CPreampArray& modes) override;
    bool CanAutoCalibrate() override { return false; }
    bool IsCalibrated() override { return false; }
    bool Calibrate() override { return false; }
    bool SupportsExtDyn() override { return false; }
    void SetExtDynActive(bool) override {}
    bool IsExtDynActive() override { return false; }
    void SetExtDynOffset(LONG) override {}
    LONG GetExtDynOffset() override { return 0; }
    void SetExtDynGain(LONG) override {}
    LONG GetExtDynGain() override { return 0; }
    CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) override;

    // The automation interface: puts store what they are given, unchecked.
    HRESULT get_DetectorNumber(LONG* value) override {
        return this->GetAutomationValue(value, m_detectorNumber);
    }
    HRESULT put_DetectorNumber(LONG value) override;
    HRESULT get_HighVoltageDevMin(LONG* value) override {
        return this->GetAutomationValue(value, GetHighVoltageDevMin());
    }
    HRESULT get_HighVoltageDevMax(LONG* value) override {
        return this->GetAutomationValue(value, GetHighVoltageDevMax());
    }
    HRESULT get_VideoOffsetDevMin(LONG* value) override {
        return this->GetAutomationValue(value, m_offsetDevMin);
    }
    HRESULT put_VideoOffsetDevMin(LONG value) override {
        return this->PutAutomationValue(m_offsetDevMin, value);
    }
    HRESULT get_VideoOffsetDevMax(LONG* value) override {
        return this->GetAutomationValue(value, m_offsetDevMax);
    }
    HRESULT put_VideoOffsetDevMax(LONG value) override {
        return this->PutAutomationValue(m_offsetDevMax, value);
    }
    HRESULT get_HighVoltageMax(double* value) override {
        return this->GetAutomationValue(value, GetHighVoltageMax());
    }
    HRESULT get_HighVoltageMin(double* value) override {
        return this->GetAutomationValue(value, GetHighVoltageMin());
    }
    HRESULT get_VideoOffsetMax(double* value) override {
        return this->GetAutomationValue(value, m_offsetMax);
    }
    HRESULT put_VideoOffsetMax(double value) override { return this->PutAutomationValue(m_offsetMax, value); }
    HRESULT get_VideoOffsetMin(double* value) override {
        return this->GetAutomationValue(value, m_offsetMin);
    }
    HRESULT put_VideoOffsetMin(double value) override { return this->PutAutomationValue(m_offsetMin, value); }
    HRESULT get_HighVoltageMin_Unit(BSTR* unit) override {
        return this->GetAutomationText(unit, GetHighVoltageUnit());
    }
    HRESULT get_HighVoltageMax_Unit(BSTR* unit) override {
        return this->GetAutomationText(unit, GetHighVoltageUnit());
    }
    HRESULT get_VideoOffsetMin_Unit(BSTR* unit) override {
        return this->GetAutomationText(unit, GetVideoOffsetUnit());
    }
    HRESULT get_VideoOffsetMax_Unit(BSTR* unit) override {
        return this->GetAutomationText(unit, GetVideoOffsetUnit());
    }
    HRESULT get_StateMachine(IDispatch** board) override;
    // Anything but a state-machine board of this tree clears the link.
    HRESULT put_StateMachine(IDispatch* board) override;
    HRESULT get_StateMachine_Choices(VARIANT* choices) override;
    HRESULT get_LogicalChannel(LONG* value) override {
        return this->GetAutomationValue(value, m_logicalChannel);
    }
    HRESULT put_LogicalChannel(LONG value) override {
        return this->PutAutomationValue(m_logicalChannel, value);
    }
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;

protected:
    // The board's name in the device name, and the source of the errors of Initialize and of the
    // archive.
    TJuvetPmt(const wchar_t* board, const wchar_t* unit) : m_boardName(board), m_unit(unit) {}

    // The Juvet1 record: version 2 holds everything below; 1 lacks the logical channel; 0 holds the base
    // and the detector number only and links the state-machine board "State Machine V1".
    void SerializeJuvet1(CArchive& archive);
    void SerializeFields(CArchive& archive, DWORD version);
    // What the device does once the base's initialisation is done: the high-voltage range.
    virtual void StartRanges(CRangeRecord& highVoltage, CRangeRecord& nonLinearOffset);
    virtual const wchar_t* HighVoltageCommand() const { return L"shv"; }
    // "<command> <detector number> <value>" with the reply check and the echo in the reply.
    void SendDetectorCommand(const wchar_t* command, LONG value) const;
    CDrvStateMachineBase& StateMachine() const;
    void StoreVideoOffset(LONG value);
    const wchar_t* Unit() const { return m_unit; }

private:
    const wchar_t* m_boardName;
    const wchar_t* m_unit;
    LONG m_detectorNumber = -1;
    LONG m_logicalChannel = 0;
    LONG m_highVoltage = -1;
    LONG m_videoOffset = -1;
    bool m_active = false;
    CRangeRecord m_highVoltageRange;
    CRangeRecord m_nonLinearOffsetRange;
    LONG m_offsetDevMin = 0;
    LONG m_offsetDevMax = 255;
    double m_offsetMin = -100.0;
    double m_offsetMax = 100.0;
    LONG m_preampMode = -1;
    mutable CDeviceMoniker<CDrvStateMachineBase> m_stateMachine;
    CPanelBoxSelectivityArray m_highVoltageKnob;
    CPanelBoxSelectivityArray m_offsetKnob;
};

class CDrvJuvet1Pmt : public TJuvetPmt<IDrvJuvet1Pmt> {
    DECLARE_SERIAL(CDrvJuvet1Pmt)
public:
    CDrvJuvet1Pmt();

    // Version 2; rebuilds both knob tables after a load.
    void Serialize(CArchive& archive) override { SerializeJuvet1(archive); }
};

class CDrvJuvet2Pmt : public TJuvetPmt<IDrvJuvet2Pmt> {
    DECLARE_SERIAL(CDrvJuvet2Pmt)
public:
    CDrvJuvet2Pmt();

    // Version 3 wraps the Juvet1 record, its version word included; versions 0 to 2 hold the Juvet1
    // fields directly and leave the knob tables to the next Initialize.
    void Serialize(CArchive& archive) override;

    // Passed to the state-machine board unchecked: the detection unit checks the range first.
    void SetVideoOffset(LONG value) override;
    bool SupportsExtDyn() override { return true; }
    void SetExtDynActive(bool on) override;
    bool IsExtDynActive() override { return m_extDynOn; }
    void SetExtDynOffset(LONG value) override;
    LONG GetExtDynOffset() override { return m_extDynOffset; }
    void SetExtDynGain(LONG value) override;
    LONG GetExtDynGain() override { return m_extDynGain; }

protected:
    // Reads both ranges from the board and rebuilds the knob tables from them.
    void StartRanges(CRangeRecord& highVoltage, CRangeRecord& nonLinearOffset) override;
    const wchar_t* HighVoltageCommand() const override { return L"shvd"; }

private:
    bool m_extDynOn = false;
    LONG m_extDynOffset = 0;
    LONG m_extDynGain = 0;
};
