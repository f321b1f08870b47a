#pragma once
// The objective turret of the Tovaro stand. Holes count from 0 here and from 1 on the wire. Only the
// stand types with a motorised turret turn it; more types can tell its position.

#include "devices/logical/MotorlessTurretSlots.h"
#include "drivers/stand/DrvTovaroDevice.h"

class CDrvTovaroTurret : public CTovaroDeviceDispatch<CDrvTovaroDevice, IDrvTovaroTurret>,
                         public CMotorlessTurretSlots {
    DECLARE_SERIAL(CDrvTovaroTurret)
public:
    static constexpr LONG kStateBase = 57;
    static constexpr LONG kDefaultSlotCount = 7;

    CDrvTovaroTurret();

    // On a type-4 stand in Automatic mode "630120" first; then Manual or Automatic from the stand type.
    void Initialize() override;
    CString GetDescription() const override { return CDrvTovaroDevice::GetDescription() + L" Turret"; }
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Version 2: the module base, the holes and the control mode; older versions hold the first.
    void Serialize(CArchive& archive) override;

    // Stored without a check, as automation puts it.
    void SetSlotCount(LONG count) { m_nSlotCount = count; }

    // IDrvTurretDevice.
    LONG GetHoleCount() override { return m_nSlotCount; }
    // Range-checked ("Turn"); turns only stand types 3 and 4 in Automatic mode, a reply "63302"
    // counting as done.
    void SetPosition(LONG hole) override;
    // -1 on stand types that cannot tell and for a hole outside the turret.
    LONG GetPosition() override;
    bool IsManual() override { return m_bManual; }

    // IDrvTovaroTurret.
    HRESULT get_SlotCount(LONG* count) override { return GetAutomationValue(count, m_nSlotCount); }
    HRESULT put_SlotCount(LONG count) override { return PutAutomationValue(m_nSlotCount, count); }
    // 1 Manual, 0 Automatic.
    HRESULT get_ControlMode(LONG* mode) override { return GetAutomationValue(mode, LONG(m_bManual ? 1 : 0)); }
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;

private:
    LONG m_nSlotCount = kDefaultSlotCount;
    bool m_bManual = true;
};
