#pragma once
// What the two drivers of the serial focus-drive box share. The one box is linked both as the z-drive
// and as the objective turret: the z side moves the drive through the box's protocol, which each
// driver speaks in its own way; the turret side has no motor and only checks a requested hole against
// the number of holes. Every exchange holds the driver's command lock from before the write until
// after the reply, so that the panel box's knob thread, the job thread and the GUI never interleave.

#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/MotorlessTurretSlots.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/transport/DrvV24Device.h"
#include "drivers/transport/TimedCommandLock.h"

// A driver's travel and scale when it is new.
struct SZTurretActuatorTravel {
    LONG posDevMax;
    LONG posDevMin;
    double posMin;
    double posMax;
    double stepSize;
    // The scale of the conversions, whatever the step size: metres per device unit and its inverse.
    double metresPerUnit;
    double unitsPerMetre;
};

// The automation members that both boxes' dispatch interfaces have, for a driver derived from Base.
template <class Base, class I> class CZTurretActuatorDispatch : public CV24DeviceDispatch<Base, I> {
public:
    HRESULT get_SlotCount(LONG* count) override {
        return this->AutomationCall([&] { return this->AnswerValue(count, this->GetHoleCount()); });
    }
    HRESULT put_SlotCount(LONG count) override {
        this->SetSlotCount(count);
        return S_OK;
    }
};

// The two interfaces both have GetPosition (): each side answers its own.
class CZTurretZSide : public IDrvZDriveDevice {
public:
    LONG GetPosition() final { return ReadPosition(); }

protected:
    virtual LONG ReadPosition() = 0;
};
class CZTurretTurretSide : public CMotorlessTurretSlots {
public:
    // The box cannot tell which hole is in the light path.
    LONG GetPosition() final { return -1; }
};

class CDrvZTurretActuatorBase : public CDrvV24Device, public CZTurretZSide, public CZTurretTurretSide {
    DECLARE_DYNAMIC(CDrvZTurretActuatorBase)
public:
    static constexpr LONG kStateBase = 51;
    static constexpr LONG kDefaultSlotCount = 6;

    // "PFN 1000 (Ctrl)".
    void OnLinkChanged() override;
    CString GetDescription() const override { return L"PFN 1000"; }
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Releases the port; errors are dropped.
    void DeInitialize() override;

    void SetLockTimeout(std::chrono::milliseconds timeout) { m_lock.SetTimeout(timeout); }
    LONG GetSlotCount() const { return m_nSlotCount; }
    // Stored without a check, as automation puts it.
    void SetSlotCount(LONG count) { m_nSlotCount = count; }
    void SetPosDevMax(LONG value) { m_nPosDevMax = value; }
    void SetPosDevMin(LONG value) { m_nPosDevMin = value; }
    void SetPosMin(double value) { m_dPosMin = value; }
    void SetPosMax(double value) { m_dPosMax = value; }
    // Takes effect on the knob table at the next archive load.
    void SetStepSize(double value) { m_dStepSize = value; }
    CPanelBoxSelectivityArray* GetSelectivityArray() { return &m_knobTable; }

    // IDrvZDriveDevice: device units and metres.
    LONG GetMinPosition() override { return m_nPosDevMin; }
    LONG GetMaxPosition() override { return m_nPosDevMax; }
    // From the position read, clamped to the travel; publishes the target (TM_HW_ZDrivePosition).
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override { return m_dPosMin; }
    double GetMaxMicrons() override { return m_dPosMax; }
    double GetStepMicrons() override { return m_dStepSize; }
    CString GetUnitName() override { return L"m"; }
    // Range-checked against the device travel; negated while inverted.
    double ControlToMicrons(LONG value, bool flag) override;
    // Range-checked against the physical travel; rounded half up, then truncated toward zero.
    LONG MicronsToControl(double metres, bool flag) override;
    bool GetThresholds(LONG&, LONG&) override { return false; }
    bool SetThresholds(LONG&, LONG&) override { return false; }
    bool IsUpperThresholdSet() override { return false; }
    bool IsZWideMode() override { return true; }
    // Absolute position read from the box; no thresholds, no relative position.
    void GetZWideStatus(SZPositionerInfo& status, bool flag) override;
    LONG MoveFocusLowering(bool) override { return 0; }
    const std::vector<CString>* GetPositionModes() override { return nullptr; }
    void SetAutomaticMode(LONG stage) override;
    LONG MicronsToControlUnits(LONG) override { return -1; }
    LONG ControlUnitsToMicrons(LONG) override { return -1; }
    void SetDirection(bool) override {}
    bool PublishesPositions() override { return false; }
    double GetSettleTime(double) override { return 0.2; }

    // IDrvTurretDevice: no motor, no position to read.
    LONG GetHoleCount() override { return m_nSlotCount; }
    // Checks the hole against the holes (0x20009001 "Turn"); nothing is sent.
    void SetPosition(LONG hole) override;
    bool IsManual() override { return true; }

protected:
    struct SReply {
        CString echo;
        CString value;
    };

    // The derived driver's constructor sets the unit that raises its errors and its travel.
    CDrvZTurretActuatorBase() = default;
    void SetUp(const wchar_t* unit, const SZTurretActuatorTravel& travel);

    // Writes the command and "\r" and reads the reply up to "\r" under the command lock.
    SReply Exchange(const CString& command);
    // The echo and value of a reply as the box's protocol lays them out.
    virtual SReply SplitReply(const CString& reply) = 0;
    CLMessageBase* DeviceError(DWORD code, int line) const;
    // 0x20009001 "Position" with the device travel unless the position lies within it.
    void CheckPosition(LONG position, int line) const;
    // 0x20002012 naming the device: a position reply that is no number must not read as 0, or the next
    // relative move would start from there.
    [[noreturn]] void ThrowNoNumber(int line) const;
    // The travel, the step size and, when asked, the number of holes in archive order.
    void SerializeTravel(CArchive& archive, bool withSlotCount);
    void RebuildKnobTable();

    const wchar_t* m_unit = L"DrvZTurretActuator";
    double m_dMetresPerUnit = 1.0;
    double m_dUnitsPerMetre = 1.0;
    LONG m_nPosDevMax = 0;
    LONG m_nPosDevMin = 0;
    double m_dPosMin = 0.0;
    double m_dPosMax = 0.0;
    double m_dStepSize = 0.0;
    LONG m_nSlotCount = kDefaultSlotCount;
    bool m_bInverted = false;

private:
    CTimedCommandLock m_lock;
    CPanelBoxSelectivityArray m_knobTable;
};
