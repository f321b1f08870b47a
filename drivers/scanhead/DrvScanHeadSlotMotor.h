#pragma once
// The changers that the Korvath and Hadrel2 V2 controllers turn to slots (filter wheels, beam
// splitter and lens wheels, the beam expander, wave plates), on either generation's sub-device base:
// the controller keeps one raw calibration position per slot, the device type chooses what the
// changer is and loads its ranges.

#include "automation/core/ScanHeadMotorInterfaces.h"
#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

#include <span>
#include <vector>

struct SSpectrumTravel {
    double min;
    double max;
    double physicalRange;
};

// One device type of a changer and the defaults it loads.
struct SMotorType {
    LONG number;
    const wchar_t* description;
    LONG wheelKind;
    LONG positionMax;
    LONG calPosDevMin;
    LONG calPosDevMax;
    LONG motorNumber;
    const SSpectrumTravel* spectrum; // null: the travel stays as it is
};

inline constexpr SSpectrumTravel kHalfWavePlateTravel{0.0, 360.0, 360.0};
inline constexpr SSpectrumTravel kPolarizationTravel{-90.0, 90.0, 215.3};

// Every changer type of the Hadrel2 V2 controller, in the order of its automation choices; the other
// generations offer some of them.
inline constexpr SMotorType kChangerTypes[] = {
    {0, L"Excitation Beam Splitter FW", 40, 7, 0, 3199, 0, nullptr},
    {1, L"UV Lens FW", 30, 4, 0, 7678, 14, nullptr},
    {2, L"External Detection FW", 140, 2, -130, 720, 2, nullptr},
    {3, L"Half Wave Plate FW", 150, 1, -10000, 10000, 3, &kHalfWavePlateTravel},
    {11, L"Excitation FW UV", 10, 7, 0, 15999, 2, nullptr},
    {12, L"Excitation FW MP", 25, 7, 0, 15999, 3, nullptr},
    {22, L"Beam Expander", 120, 2, 0, 15999, 13, nullptr},
    {23, L"Polarization FW", 130, 5, 0, 7999, 15, &kPolarizationTravel},
};
// The types the Korvath and Gorvan4 controllers share with it.
inline constexpr LONG kLineHeadChangerTypes[] = {0, 1, 11, 12, 22};

// The row of that number, or the unknown one.
const SMotorType& FindMotorType(std::span<const SMotorType> types, LONG number, const SMotorType& unknown);
// The rows of those numbers, followed by the extra ones.
std::vector<SMotorType> SelectMotorTypes(std::span<const LONG> numbers,
                                         std::span<const SMotorType> extra = {});
// The detection channel (1 to 3) a changer of that type serves, -1 for none.
LONG DetectionChannelOf(LONG type);

// What tells the slot motor classes apart.
struct SSlotMotorClass {
    const wchar_t* unit;
    // In the order of the automation choices.
    std::span<const SMotorType> types;
    const SMotorType& unknown;
    DWORD archiveVersion;
    // The first archive versions holding the motor number, the highest and the lowest raw position.
    DWORD motorNumberFrom;
    DWORD calPosDevMaxFrom;
    DWORD calPosDevMinFrom;
};

template <class DispatchBase>
class TScanHeadSlotMotor : public DispatchBase,
                           public IDrvLinearDevice,
                           public IDrvDeviceInfo,
                           public ICalibrationMotorDevice {
public:
    static constexpr LONG kStateBase = 93;

    // The start-up's waits for the motor; the steady clock unless a test gives its own.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }

    // Stores the type and loads its defaults, then renames the driver.
    void SetDeviceType(LONG type);
    LONG GetDeviceNumber() const { return m_deviceNumber; }
    LONG GetDetectionChannel() const { return DetectionChannelOf(m_deviceNumber); }
    // "MINIT device,1,motor"; false while either number is unset.
    bool GetMotorInitCommand(CString& command) const;

    // IDrvLinearDevice: slots.
    LONG GetDevMin() override { return m_positionMin; }
    LONG GetDevMax() override { return m_positionMax; }
    void MoveTo(LONG slot) override;
    // -1 while no slot was moved to, after checking the device.
    LONG GetPosition() override;
    double GetPhysicalMin() override { return 0.0; }
    double GetPhysicalMax() override { return 0.0; }
    CString GetUnit() override { return L"Position"; }
    CString GetLaserNames() override;
    // With a time-out: waits through the controller until no motor moves.
    bool IsReady(LONG timeout) override;

    // IDrvDeviceInfo.
    LONG GetDeviceKind() override;

    // ICalibrationMotorDevice.
    LONG GetCalPosDevMin() override { return m_calPosDevMin; }
    LONG GetCalPosDevMax() override { return m_calPosDevMax; }
    void SetMotorPosition(LONG raw) override;
    // -1 when the reply holds no number.
    LONG GetMotorPosition() override;
    bool IsInitialized() override { return DispatchBase::IsInitialized(); }
    LONG GetNumberOfSlots() override { return m_positionMax + 1; }
    LONG GetCalibrationKind() override { return 1; }
    // The value is the slot itself: only the raw position is sent.
    void SetCalibrationPoint(LONG slot, LONG raw, double value) override;
    void GetCalibrationPoint(LONG slot, LONG& raw, double& value) override;
    bool SaveCalibration() override;
    bool RunHome() override;
    LONG GetMotorState() override { return DispatchBase::GetMotorState(m_deviceNumber); }

    bool IsInitialized() const override { return DispatchBase::IsInitialized(); }
    // Waits for the motor to stop and references it; a motor still in error is reported in a box and
    // leaves the driver initialised with its error flag set.
    void Initialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while the type or the slots are unset.
    void CheckInitialized(bool noThrow) const override;
    CString GetDescription() const override;
    void Serialize(CArchive& archive) override { SerializeMotor(archive); }

    HRESULT get_DeviceType(LONG* value) override { return this->GetAutomationValue(value, m_deviceNumber); }
    HRESULT put_DeviceType(LONG value) override;
    HRESULT get_DeviceType_Choices(VARIANT* choices) override;
    HRESULT get_DeviceNumber(LONG* value) override { return this->GetAutomationValue(value, m_deviceNumber); }
    HRESULT get_PositionMin(LONG* value) override { return this->GetAutomationValue(value, m_positionMin); }
    HRESULT put_PositionMin(LONG value) override { return this->PutAutomationValue(m_positionMin, value); }
    HRESULT get_PositionMax(LONG* value) override { return this->GetAutomationValue(value, m_positionMax); }
    HRESULT put_PositionMax(LONG value) override { return this->PutAutomationValue(m_positionMax, value); }
    // Leaves the output as the caller passed it.
    HRESULT get_MotorState(BSTR*) override { return S_OK; }
    HRESULT get_MotorNumber(LONG* value) override { return this->GetAutomationValue(value, m_motorNumber); }
    HRESULT put_MotorNumber(LONG value) override { return this->PutAutomationValue(m_motorNumber, value); }
    HRESULT get_CalPosDevMin(LONG* value) override { return this->GetAutomationValue(value, m_calPosDevMin); }
    HRESULT put_CalPosDevMin(LONG value) override { return this->PutAutomationValue(m_calPosDevMin, value); }
    HRESULT get_CalPosDevMax(LONG* value) override { return this->GetAutomationValue(value, m_calPosDevMax); }
    HRESULT put_CalPosDevMax(LONG value) override { return this->PutAutomationValue(m_calPosDevMax, value); }

protected:
    explicit TScanHeadSlotMotor(const SSlotMotorClass& motorClass) : m_class(motorClass) {}

    // Loads what else a type sets, before the driver is renamed.
    virtual void LoadTypeDefaults(const SMotorType&) {}
    // The version word, the base and the motor's own fields; the version read or written.
    DWORD SerializeMotor(CArchive& archive);
    // The command with the device number in front of the values.
    template <typename... Values> void SendDeviceCommand(const wchar_t* format, Values... values) const;
    // The reply read with the format; values it cannot read keep the caller's ones.
    template <typename... Values>
    void QueryDevice(const CString& command, const wchar_t* format, Values*... values) const;

    const SSlotMotorClass& m_class;
    LONG m_motorNumber = -1;
    LONG m_deviceNumber = -1;
    LONG m_positionMin = -1;
    LONG m_positionMax = -1;
    LONG m_currentSlot = -1;
    LONG m_calPosDevMin = -1;
    LONG m_calPosDevMax = -1;
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
};

using CHadrel2SlotMotorBase =
    TScanHeadSlotMotor<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2MotorV2>>;
using CKorvathSlotMotorBase =
    TScanHeadSlotMotor<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathMotorV1>>;
