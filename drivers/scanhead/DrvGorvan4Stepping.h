#pragma once
// The layer that the Gorvan4 motor, pinhole and stepper put on their sub-device base: the controller
// addresses the motor by its function code, the calibration points lie in the controller's flash
// block named by the flash identifier, and the calibration and automation members that follow from
// those two numbers.

#include "automation/core/ScanHeadMotorInterfaces.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/core/CalibrationDevices.h"

#include <optional>
#include <span>
#include <vector>

struct SNamedValue {
    const wchar_t* text;
    LONG value;
};

// The values as an automation choice list.
HRESULT AnswerNamedValues(std::span<const SNamedValue> values, VARIANT* choices);

// The choices a class offers for the two numbers.
struct SGorvan4Addressing {
    std::span<const SNamedValue> functionCodes;
    std::span<const SNamedValue> flashIds;
};

template <class DispatchBase>
class TGorvan4Stepping : public DispatchBase, public ICalibrationGorvan4MotorDevice {
public:
    void SetFunctionCode(LONG code) { m_functionCode = code; }
    void SetFlashId(LONG id) { m_flashId = id; }
    LONG GetFunctionCode() const { return m_functionCode; }
    LONG GetFlashId() const { return m_flashId; }
    // Waits of the start-up; the steady clock unless a test gives its own.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }

    // The base's motor state of the function code.
    virtual LONG GetMotorState() { return DispatchBase::GetMotorState(m_functionCode); }

    // ICalibrationGorvan4MotorDevice.
    bool IsInitialized() override { return DispatchBase::IsInitialized(); }
    bool IsInitialized() const override { return DispatchBase::IsInitialized(); }
    // From the flash block; both outputs stay as they are without a block or outside it.
    void GetCalibrationPoint(LONG index, LONG& raw, double& value) override;
    // "StepperHome code,-1"; true when the motor is ready afterwards.
    bool RunHome() override;

    HRESULT get_NumberOfCalPoints(LONG* value) override;
    HRESULT get_PositionDevPhys(LONG* value) override;
    HRESULT put_PositionDevPhys(LONG value) override;
    HRESULT RunHomeMethod() override;
    HRESULT get_PositionDevMinPhys(LONG* value) override;
    HRESULT get_PositionDevMaxPhys(LONG* value) override;
    HRESULT get_CurrentState(LONG* value) override;
    HRESULT get_FunctionCode(LONG* value) override { return this->GetAutomationValue(value, m_functionCode); }
    HRESULT put_FunctionCode(LONG value) override { return this->PutAutomationValue(m_functionCode, value); }
    HRESULT get_FunctionCode_Choices(VARIANT* choices) override;
    HRESULT get_FlashID(LONG* value) override { return this->GetAutomationValue(value, m_flashId); }
    HRESULT put_FlashID(LONG value) override { return this->PutAutomationValue(m_flashId, value); }
    HRESULT get_FlashID_Choices(VARIANT* choices) override;

protected:
    explicit TGorvan4Stepping(const SGorvan4Addressing& addressing) : m_addressing(addressing) {}

    // "StepperSPos code,-1,raw".
    void SendRawMove(LONG raw) const;
    // Every point of the device's block, one per slot; nullopt without a block.
    std::optional<std::vector<CCalibrationPoint>> ReadFlashPoints();
    // From version addressFrom on, the function code and the flash identifier; before it the motor
    // number, which nothing uses.
    void SerializeAddress(CArchive& archive, DWORD version, DWORD addressFrom);

    LONG m_functionCode = 0;
    LONG m_flashId = 0;
    LONG m_motorNumber = -1;
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;

private:
    const SGorvan4Addressing& m_addressing;
};
