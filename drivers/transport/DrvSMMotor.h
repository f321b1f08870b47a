#pragma once
// The stepper motor of a wheel (filter, beam-splitter or lens wheel) on the board's motor interface,
// in whole wheel positions. The board steps, searches the reference and converts positions to steps;
// the motor's timing and geometry reach it at initialisation.

#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMMotor : public CSMSubDeviceDispatch<IDrvSMMotor>, public IDrvLinearDevice, public IDrvDeviceInfo {
    DECLARE_SERIAL(CDrvSMMotor)
public:
    static constexpr LONG kStateBase = 93;

    struct SConfiguration {
        LONG motorId = kUnset;
        LONG stepsFromHome = kUnset;
        LONG lowStepTime = kUnset;
        LONG fastStepTime = kUnset;
        LONG homeSteps = kUnset;
        LONG positionCount = kUnset;
    };

    CDrvSMMotor();

    const SConfiguration& GetConfiguration() const { return m_config; }

    // 0x20002009 while a field of the configuration is unset, before the board is touched.
    void Initialize() override;

    // IDrvLinearDevice.
    LONG GetDevMin() override { return 0; }
    LONG GetDevMax() override { return m_config.positionCount - 1; }
    // 0x20009001 outside 0 .. PositionCount - 1; returns when the wheel has arrived.
    void MoveTo(LONG position) override;
    // The position last accepted (-1 before the first), not asked of the board.
    LONG GetPosition() override;
    double GetPhysicalMin() override { return 0.0; }
    double GetPhysicalMax() override { return 0.0; }
    CString GetUnit() override { return CString(); }
    CString GetLaserNames() override;
    bool IsReady(LONG) override { return true; }

    // IDrvDeviceInfo: the wheel that MotorID selects.
    LONG GetDeviceKind() override;
    LONG GetDeviceIndex() override;

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 1; version 0 had the fast step time before the low one.
    void Serialize(CArchive& archive) override;

    // IDrvSMMotor: stored unchecked, handed to the board at the next Initialize; a new MotorID renames
    // the device after its wheel.
    HRESULT get_MotorID(LONG* value) override { return GetAutomationValue(value, m_config.motorId); }
    HRESULT put_MotorID(LONG value) override { return PutAndRename(m_config.motorId, value); }
    HRESULT get_LowStepTime(LONG* value) override { return GetAutomationValue(value, m_config.lowStepTime); }
    HRESULT put_LowStepTime(LONG value) override { return PutAutomationValue(m_config.lowStepTime, value); }
    HRESULT get_StepsFromHome(LONG* value) override {
        return GetAutomationValue(value, m_config.stepsFromHome);
    }
    HRESULT put_StepsFromHome(LONG value) override {
        return PutAutomationValue(m_config.stepsFromHome, value);
    }
    HRESULT get_FastStepTime(LONG* value) override {
        return GetAutomationValue(value, m_config.fastStepTime);
    }
    HRESULT put_FastStepTime(LONG value) override { return PutAutomationValue(m_config.fastStepTime, value); }
    HRESULT get_HomeSteps(LONG* value) override { return GetAutomationValue(value, m_config.homeSteps); }
    HRESULT put_HomeSteps(LONG value) override { return PutAutomationValue(m_config.homeSteps, value); }
    HRESULT get_PositionCount(LONG* value) override {
        return GetAutomationValue(value, m_config.positionCount);
    }
    HRESULT put_PositionCount(LONG value) override {
        return PutAutomationValue(m_config.positionCount, value);
    }

protected:
    LONG GetNumberField() const override { return m_config.motorId; }
    const wchar_t* Unit() const override { return L"DrvSMMotor"; }
    void InitializeOnBoard(CDrvStateMachineBase& board) override;

private:
    SConfiguration m_config;
    LONG m_position = kUnset;
};
