#pragma once
// The stepper motor of a wheel (filter, beam-splitter or lens wheel) on the board's motor interface,
// in whole wheel positions. The board steps, searches the reference and converts positions to steps;
// the motor's timing and geometry reach it at initialisation.

#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMMotor : public CDrvSMSubDevice, public IDrvLinearDevice, public IDrvDeviceInfo {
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

    // Renames the device after the new wheel's description.
    void Configure(const SConfiguration& configuration);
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

protected:
    LONG GetNumberField() const override { return m_config.motorId; }
    void InitializeOnBoard(CDrvStateMachineBase& board) override;

private:
    SConfiguration m_config;
    LONG m_position = kUnset;
};
