#pragma once
// The spectral detector's mirror-slider pairs: two sliders that form the edges of one detection
// channel's slit. The Korvath and Hadrel2 V2 pairs are one device of the electronics, moved with one
// line and calibrated in the controller's points; the Gorvan4 pair (DrvGorvan4MirrorDeviceV1.h) shares
// the step geometry and the wait below.

#include "devices/logical/DrvMirrorDevice.h"
#include "drivers/scanhead/DrvGorvan4Stepping.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

#include <chrono>
#include <functional>

namespace scanhead {

constexpr std::chrono::milliseconds kMirrorPollInterval{100};
constexpr LONG kMirrorStateBase = 96;

// Metres to steps, rounded half away from zero and kept within lowest .. lowest + travel; 0 while the
// step length is unknown.
LONG MirrorPositionToSteps(double metres, double metresPerStep, LONG lowest, LONG travel);
// Asks the state until it answers 0, sleeping the interval between; false once the waits have reached
// the time-out, so a time-out of 0 always answers false.
bool WaitForMirrorsAtRest(const std::function<LONG()>& state, LONG timeout, IHadrel2Clock& clock);
// A record of the positions in steps.
CSPCalibrationDataRecord StepRecord(double wavelength, LONG leftSteps, LONG rightSteps, double metresPerStep);
// "Channel 1" = 1 ... "Channel 8" = 8.
HRESULT AnswerChannelChoices(VARIANT* choices);
// 0x20002009 of that device and source.
[[noreturn]] void ThrowMirrorError(DWORD code, const CString& device, const wchar_t* unit, int line);

} // namespace scanhead

// What tells the Korvath and Hadrel2 V2 pairs apart.
struct SMirrorPairClass {
    const wchar_t* unit;
    const wchar_t* suffix;
    DWORD archiveVersion;
    // The first archive versions holding the motor time-out and the hysteresis switch.
    DWORD timeOutFrom;
    DWORD hysteresisFrom;
    // The calibration comes from the controller's replies, points 0 to lastPoint.
    bool readsPoints;
    LONG lastPoint;
};

template <class Base> class TMirrorPair : public Base, public IDrvMirrorDevice {
public:
    static constexpr double kMetresPerStep = 6e-06;
    static constexpr LONG kDefaultTravel = 2001;
    // Point of the controller holding the measured travel; the spectral points lie below it.
    static constexpr LONG kTravelPoint = 7;

    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }
    // The numbers rename the pair.
    void SetDeviceNumber(LONG number);
    void SetMotorNumbers(LONG left, LONG right);
    void SetLogicalChannel(LONG channel) { m_logicalChannel = channel; }
    void SetMotorTimeOut(LONG milliseconds) { m_motorTimeOut = milliseconds; }
    void SetHysteresisSwitch(LONG on) { m_hysteresis = on; }
    LONG GetDeviceNumber() const { return m_deviceNumber; }
    LONG GetMotorTimeOut() const { return m_motorTimeOut; }
    LONG GetHysteresisSwitch() const { return m_hysteresis; }
    LONG GetTravel() const { return m_travel; }
    // "minit device,3,left,right"; false while one of them is unset.
    bool GetMotorInitCommand(CString& command) const;
    // Polls "MSTATe" for up to the motor time-out.
    bool WaitForStepper();

    // IDrvMirrorDevice. The move answers false while the error flag is set: nothing was sent.
    bool MoveMirrorPair(LONG left, LONG right, bool wait) override;
    CSPCalibrationDataRecordArray& GetCalibrationData() override { return m_records; }
    LONG PositionToSteps(double metres) override;
    bool MeasureMirrorPairSync(std::vector<CString>& log) override;
    void GetStepRange(LONG& lowest, LONG& travel) override;
    bool HomeMirrors() override;
    void ReadCalibrationData() override;
    // Points 0 to 6; 0x20002009 while the step length is unknown and there are records to write.
    void WriteCalibrationData() override;
    void ClearCalibrationData() override { m_records.clear(); }
    void AddCalibrationRecord(LONG, double wavelength, LONG leftSteps, LONG rightSteps) override;
    LONG GetMirrorPairNumber() override { return m_deviceNumber == -1 ? -1 : m_deviceNumber - 23; }
    void CommitToController() override;
    LONG GetChannelNumber() override { return m_logicalChannel; }
    // The motor time-out holds, not the caller's.
    bool WaitUntilReady(LONG) override { return WaitForStepper(); }
    bool UsesSecondOpticalLayout() override { return false; }

    void OnLinkChanged() override;
    // Brings the pair to rest, references it, sets the step geometry and reads the calibration; a pair
    // still in error leaves the driver initialised with its error flag and no records.
    void Initialize() override;
    LONG GetState() const override { return this->GetStateIndex(scanhead::kMirrorStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while a number is unset.
    void CheckInitialized(bool noThrow) const override;
    CString GetDescription() const override;
    void Serialize(CArchive& archive) override;

    HRESULT get_DeviceNumber(LONG* value) override { return this->GetAutomationValue(value, m_deviceNumber); }
    HRESULT put_DeviceNumber(LONG value) override;
    HRESULT get_Position(LONG* value) override {
        return this->GetAutomationValue(value, GetMirrorPairNumber());
    }
    HRESULT get_LeftMotorNumber(LONG* value) override { return this->GetAutomationValue(value, m_leftMotor); }
    HRESULT put_LeftMotorNumber(LONG value) override;
    HRESULT get_RightMotorNumber(LONG* value) override {
        return this->GetAutomationValue(value, m_rightMotor);
    }
    HRESULT put_RightMotorNumber(LONG value) override;
    HRESULT get_DeviceStateLeft(BSTR* state) override { return this->GetAutomationText(state, CString()); }
    HRESULT get_DeviceStateRight(BSTR* state) override { return this->GetAutomationText(state, CString()); }
    HRESULT get_LogicalChannel(LONG* value) override {
        return this->GetAutomationValue(value, m_logicalChannel);
    }
    HRESULT put_LogicalChannel(LONG value) override {
        return this->PutAutomationValue(m_logicalChannel, value);
    }
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;
    HRESULT get_MotorTimeOut(LONG* value) override { return this->GetAutomationValue(value, m_motorTimeOut); }
    HRESULT put_MotorTimeOut(LONG value) override { return this->PutAutomationValue(m_motorTimeOut, value); }
    HRESULT get_MotorTimeOut_Unit(BSTR* unit) override { return this->GetAutomationText(unit, L"ms"); }
    HRESULT get_HysteresisSwitch(LONG* value) override {
        return this->GetAutomationValue(value, m_hysteresis);
    }
    HRESULT put_HysteresisSwitch(LONG value) override {
        return this->PutAutomationValue(m_hysteresis, value);
    }
    HRESULT get_HysteresisSwitch_Choices(VARIANT* choices) override;

protected:
    explicit TMirrorPair(const SMirrorPairClass& pairClass) : m_class(pairClass) { OnLinkChanged(); }

private:
    template <typename... Values> CString SendLine(const wchar_t* format, Values... values) const;
    CSPCalibrationDataRecord ReadRecord(LONG point) const;

    const SMirrorPairClass& m_class;
    LONG m_leftMotor = -1;
    LONG m_rightMotor = -1;
    LONG m_deviceNumber = -1;
    LONG m_logicalChannel = 0;
    LONG m_motorTimeOut = 4000;
    LONG m_hysteresis = 1;
    LONG m_lowest = 0;
    LONG m_travel = 0;
    double m_metresPerStep = 0.0;
    CSPCalibrationDataRecordArray m_records;
    bool m_starting = false;
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
};

class CDrvKorvathMirrorDeviceV1
    : public TMirrorPair<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathMirrorDeviceV1>> {
    DECLARE_SERIAL(CDrvKorvathMirrorDeviceV1)
public:
    CDrvKorvathMirrorDeviceV1();
};

class CDrvHadrel2MirrorDeviceV2
    : public TMirrorPair<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2MirrorDeviceV2>> {
    DECLARE_SERIAL(CDrvHadrel2MirrorDeviceV2)
public:
    CDrvHadrel2MirrorDeviceV2();
};
