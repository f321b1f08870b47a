#pragma once
// The knob handlers that move the focus or the specimen. The z position moves whichever z positioner
// the scan settings use (the z galvanometer or the z-wide drive) and takes a copy of that positioner's
// step table; the step chosen in each z-use mode is kept apart and comes back with the mode. The z-wide
// handler moves the stand's z-wide drive on the drive's own table; the stage handlers move one axis of
// the stand's stage by the span-scaled rule.

#include "devices/logical/EventHandlerBase.h"

class CModelScannerFace;
class CXYZStage;
class CZDriveActuator;

class CEvtH_ZPosition : public CEventHandlerBase {
public:
    CEvtH_ZPosition();

    // Reads the positioner again (the dispatcher attaches after every change of scan mode, z-use mode
    // or objective); true in every case, inert while no z positioning is available.
    bool Attach() override;
    CPanelBoxSelectivityArray* GetStepTable() override { return m_bActive ? &m_table : nullptr; }
    bool SelectStep(LONG index, LONG steps) override;
    // Setting 1 is the choice of z-use mode 1, setting 2 that of mode 2.
    LONG GetStepSettingCount() const override { return 2; }
    bool GetStepSetting(LONG setting, LONG& index, LONG& steps) const override;
    bool SetStepSetting(LONG setting, LONG index, LONG steps) override;
    // In mode 1 the move is clamped to the positioner's limits and beeps there; in mode 2 the drive
    // keeps its own limits.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    // Micrometres.
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;
    void SetScale(double scale) override { m_dScale = scale; }
    double GetScale() const override { return m_dScale; }
    void MoveBy(LONG value) override;

    LONG GetZUseMode() const { return m_nZUseMode; }

    static inline double s_carry = 0.0;

private:
    CModelScannerFace* Scanner() const;
    // Selects the entry and takes its steps, an "others" entry the caller's within the bounds, shown in
    // its text when they differ from its own.
    void TakeEntry(LONG index, LONG steps);
    void CopyTable(const CPanelBoxSelectivityArray& source);

    LONG m_nZLow = 0;
    LONG m_nZHigh = 0;
    LONG m_nZSpan = 0;
    LONG m_nLastTarget = 0;
    LONG m_nStepMode2 = -1;
    LONG m_nStepMode1 = -1;
    LONG m_nIndexMode2 = -1;
    LONG m_nIndexMode1 = -1;
    LONG m_nZUseMode = 0;
    double m_dScale = 1.0;
    CPanelBoxSelectivityArray m_table;
};

class CEvtH_ZDrive : public CEventHandlerBase {
public:
    CEvtH_ZDrive();

    // The z-wide drive of the current, initialised stand; an "Automatic" entry after the first is
    // selected.
    bool Attach() override;
    // The drive's table, null while inactive; while Automatic the step follows the entry, which the
    // drive fits to the objective.
    CPanelBoxSelectivityArray* GetStepTable() override;
    bool SelectStep(LONG index, LONG steps) override;
    // The drive keeps its own limits: no clamping, no beep.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    // Micrometres.
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;
    void SetScale(double scale) override { m_dScale = scale; }
    double GetScale() const override { return m_dScale; }
    void MoveBy(LONG value) override;

    bool IsAutomatic() const { return m_bAutomatic; }

    static inline double s_carry = 0.0;

private:
    bool m_bAutomatic = false;
    double m_dScale = 1.0;
};

class CEvtH_Stage : public CSpanScaledHandler {
public:
    // The stage of the current, initialised stand.
    bool Attach() override;
    // The move keeps the other axes and publishes.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    // In the stage model's unit when there is one, else in mm.
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;

protected:
    // axis: 100 x, 200 y.
    CEvtH_Stage(const wchar_t* className, const wchar_t* name, LONG axis, LONG& carry);

private:
    // The axis's component of a triple.
    LONG& Component(LONG& x, LONG& y) const;
    void MoveAxisTo(CXYZStage& stage, LONG value) const;

    const LONG m_nAxis;
    double m_dUnitFactor = 1000.0;
};

class CEvtH_StageX : public CEvtH_Stage {
public:
    CEvtH_StageX();
    static inline LONG s_carry = 0;
};

class CEvtH_StageY : public CEvtH_Stage {
public:
    CEvtH_StageY();
    static inline LONG s_carry = 0;
};
