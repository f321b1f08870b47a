#pragma once
// The logical device of the stand's motorised objective turret: which objective sits in which hole,
// turning to a hole, the hole in the working position (announced with TM_HW_Objective), and the
// per-hole focus data and lamp management that it forwards to the driver.
//
// The hole assignment is kept as named links in two lists, one for turrets of identity 2 and one for
// all others, so that each kind of turret keeps its own when the turret is exchanged.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DrvTurretDevice.h"

#include <vector>

class CTurret : public CLogicalDeviceDispatch<CLogicalDevice, ITurret> {
    DECLARE_SERIAL(CTurret)
public:
    static constexpr LONG kStateBase = 57;
    // The turret identity whose holes list 1 assigns.
    static constexpr LONG kSecondListIdentity = 2;

    // The objective of the current hole; null for an empty hole or a hole outside the list.
    CObjective* GetCurrentObjective() const;
    LONG GetCurrentHole() const { return m_nCurrentHole; }
    // A new hole is stored and announced with TM_HW_Objective.
    void SetCurrentHole(LONG hole);
    // The driver's count, read at Initialize; -1 before.
    LONG GetHoleCount() const { return m_nHoleCount; }
    // Takes the driver's position as the current hole. When the driver cannot tell (-1), a current hole
    // outside the turret becomes 0; answers the current hole.
    LONG UpdateCurrentHole();
    // Turns to the hole (the current hole follows only through SetCurrentHole or UpdateCurrentHole) and
    // wakes the stand's focus refresh.
    void SetPosition(LONG hole);
    LONG GetPosition() const;
    // True while the turret is not initialised.
    bool IsManual() const;
    // The objective of every hole in order, null for empty ones.
    void GetHoleObjectives(CObjectiveArray& objectives) const;
    // Into the list of the identity; a hole outside the lists throws std::invalid_argument.
    void SetHoleObjective(LONG hole, CObjective* objective, LONG identity);
    // The first hole whose objective has the name: its index when the order number matches too, else
    // -1; -1 without such a hole.
    LONG FindObjectiveHole(const CString& name, LONG orderNumber) const;
    // The identity whose list the turret in use takes its assignment from.
    LONG GetActiveIdentity() const { return m_nActiveList == 1 ? kSecondListIdentity : 0; }
    // The driver's holes count from 1 here.
    void SetParfocality(LONG value, LONG hole);
    void SetFocusLowering(LONG value, LONG hole);
    bool HasHomePosition() const;
    void SetLampManagement(bool on);
    bool GetLampManagement() const;
    bool HasLampManagement() const;
    void SetLampAdjustOnMove(bool on);
    bool HasDipIn() const;
    bool SetDipIn(LONG hole, LONG value);
    LONG GetDipIn(LONG hole) const;

    // The own flag, a resolving link and a driver that reports itself initialised.
    bool IsInitialized() const override;
    // Sizes the assignment to the driver's holes, converts objective slots of older trees, hands every
    // hole's objective to the driver and reads the current hole. A failure (0x20002008 without a
    // driver) reports itself, sets the error flag, de-initialises and is thrown on.
    void Initialize() override;
    void DeInitialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // Forgets an objective that leaves the tree; its link keeps the name.
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The objective in the working position, by name and order number.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Turns to the setting's objective: 0x20002273 when the turret does not hold it; false when it is
    // in place already or the setting names none.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 1: the logical device, the current hole and both lists; version 0 held the logical device
    // only.
    void Serialize(CArchive& archive) override;

    // The list of assignments for the identity, for inspection.
    const std::vector<CDeviceMoniker<CLogicalDevice>>& GetAssignments(LONG identity) const {
        return m_assignments[ListOf(identity)];
    }

private:
    using Assignments = std::vector<CDeviceMoniker<CLogicalDevice>>;

    static size_t ListOf(LONG identity) { return identity == kSecondListIdentity ? 1 : 0; }
    IDrvTurretDevice* Driver() const { return CheckedCapability<IDrvTurretDevice>(L"Turret"); }
    void FitAssignments();
    // Older trees kept one objective slot per hole below the turret.
    void ConvertObjectiveSlots();
    void SerializeAssignments(CArchive& archive, Assignments& assignments);

    LONG m_nCurrentHole = -1;
    CObjectiveArray m_objectives;
    Assignments m_assignments[2];
    size_t m_nActiveList = 1;
    LONG m_nHoleCount = -1;
};
