#pragma once
// The logical device of the scan-field rotation: a motor axis that turns the scanned field. It converts
// between the linear driver's device units and angles in the driver's unit, checks ranges, moves the
// axis and announces each move with TM_HW_Rotator; settings keep the angle.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/transport/core/MotorState.h"
#include "foundation/LSubscriptive.h"

// The scan field was rotated.
class TM_HW_Rotator : public CLSubscriptive {};

class CRotator : public CLogicalDeviceDispatch<CLogicalDevice, IRotator>, public CMotorState {
    DECLARE_SERIAL(CRotator)
public:
    static constexpr LONG kStateBase = 123;

    // The driver's limits while initialised; -1, -1.0 and the empty text otherwise.
    LONG GetDevMin() const;
    LONG GetDevMax() const;
    LONG GetDevRange() const { return GetDevMax() - GetDevMin(); }
    double GetAngleMin() const;
    double GetAngleMax() const;
    double GetAngleRange() const { return GetAngleMax() - GetAngleMin(); }
    CString GetAngleUnit() const;
    // An empty device range raises 0x2000000F.
    double GetAnglePerDevUnit() const;
    LONG GetDirectionSign() const;
    // -1 on the system type that mounts the rotator turned over.
    LONG GetRotationDirection() const { return m_nRotationDirection; }

    // Inclusive, limits in either order.
    bool IsDevInRange(LONG dev) const;
    bool IsAngleInRange(double angle) const;
    // Map the low end of one range onto the low end of the other, whichever way the driver counts:
    // out of range 0x20009001, an empty range 0x2000000F. Device positions round half up; the position
    // of angle 0 reads 0.
    double DevToPhysicalAngle(LONG dev) const;
    LONG PhysicalToDevAngle(double angle) const;

    // After the initialisation check (0x20002009).
    LONG GetDevPosition() const;
    // Also checks the range (0x20009001).
    void SetDevPosition(LONG dev, bool publish);
    void PublishRotatorChanged(bool publish);

    // The driver's IsReady(0); true before initialisation.
    bool IsMotorReady(int timeout) override;

    bool IsInitialized() const override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // "Scan Rotation" (the angle) and "Rotation Direction"; 0x20002009 when not initialised.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Turns to the recorded angle, clamped into the range, under group 19000.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only; the direction is not stored.
    void Serialize(CArchive& archive) override;

private:
    [[noreturn]] void ThrowEmptyRange() const;

    LONG m_nRotationDirection = 1;
    // The linked driver while initialised; not owned.
    IDrvLinearDevice* m_pDriver = nullptr;
};
