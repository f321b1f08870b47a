#pragma once
// The objective turret (nosepiece) of a stand reached through the hardware-model core. The stand knows
// only the order number mounted at each position; the objective database gives the rest. Positions are
// 0-based towards the program and 1-based towards the model.

#include "devices/logical/DrvTurretDevice.h"
#include "drivers/stand/DrvPrativDevice.h"
#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/PrativObjectiveDatabase.h"
#include "drivers/stand/PrativPositionModule.h"

class CDrvPrativTurret : public IDrvTurretDevice,
                         public CSDKDeviceDispatch<CDrvPrativDevice, IDrvPrativTurret> {
    DECLARE_SERIAL(CDrvPrativTurret)
public:
    CDrvPrativTurret();

    // IDrvTurretDevice.
    LONG GetHoleCount() override { return m_module.GetSlotCount(); }
    // Switches the position's immersion mode to its objective's immersion before the move; a manual
    // turret and a position outside 0 to the slot count - 1 send nothing.
    void SetPosition(LONG hole) override;
    // -2 without the model's positioner.
    LONG GetPosition() override;
    bool IsManual() override { return m_bManualControl; }
    LONG GetTurretId() override;
    // Fills the objective with the description of the objective at the position.
    void SetHoleObjective(LONG hole, CObjective* objective) override { GetObjective(hole, objective); }
    LONG GetParfocality(LONG) override { return 0; }
    void SetParfocality(LONG, LONG) override {}
    LONG GetFocusLowering(LONG) override { return 0; }
    void SetFocusLowering(LONG, LONG) override {}
    bool HasHomePosition() override { return false; }
    void SetLampManagement(bool) override {}
    bool GetLampManagement() override { return m_bLampPerObjective; }
    bool HasLampManagement() override { return m_bOptionE; }
    bool SetLampAdjustOnMove(bool on) override;
    bool HasDipIn() override { return m_bDipInAvailable; }
    bool SetDipIn(LONG, LONG) override { return false; }
    LONG GetDipIn(LONG) override { return 0; }

    // The driver's own slots.
    double GetMagnification(LONG) const { return 1.0; }
    // The slot text "Dummy<1-based position>", the defined mark and the database's description of the
    // order number the stand gives for the position. Nothing for a null objective.
    void GetObjective(LONG position, CObjective* objective);
    bool SetSaveLensDataInMicroscope(bool save);
    bool GetSaveLensDataInMicroscope() const { return m_bSaveLensDataInMicroscope; }
    bool SetDipInAfterRotation(bool) { return false; }
    bool IsDipInAfterRotation() const { return m_bDipInAfterRotation; }

    void Initialize() override;
    // Forgets the model's interfaces and the database, then the module base's de-initialisation.
    void DeInitialize() override;
    // 0x20002009 naming the device without the turret's unit, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    CString GetDescription() const override { return CDrvPrativDevice::GetDescription() + L" Turret"; }
    CString GetDeviceType() const override { return m_unitName; }
    LONG GetState() const override { return GetStateIndex(57); }
    // Version 7: the base part, slot count and the flags.
    void Serialize(CArchive& archive) override;

    // IDrvPrativTurret.
    HRESULT get_SlotCount(LONG* value) override;
    HRESULT get_ControlMode(LONG* value) override;
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;

private:
    void Connect(solvik::Unit& unit);
    // Sets the position's immersion mode from the immersion of its objective where the two differ.
    void MatchImmersionMode(int32_t modelPosition);
    CLErrorPtr NotInitializedError(int line) const;
    bool HasPositioner() const { return m_module.HasPositioner() && GetUnit(); }

    CString m_unitName;
    bool m_bManualControl = false;
    bool m_bSaveLensDataInMicroscope = false;
    bool m_bDipInAvailable = false;
    bool m_bReservedOption = false;
    bool m_bDipInAfterRotation = true;
    bool m_bLampPerObjective = true;
    bool m_bOptionE = false;
    bool m_bOptionF = false;
    PrativPositionModule m_module{0};
    PrativObjectiveDatabase m_database;
};
