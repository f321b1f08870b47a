#pragma once
// The automation object of the motorised stage and the program's facade over it: one object offers
// "Stage", "Axis" and "Joystick". It converts between the stage's unit and driver steps per axis,
// moves X and Y alone when the stage has no z axis, and in virtual mode keeps positions in the current
// record of virtual scanner settings instead of moving the stage.

#include "automation/core/Model.h"
#include "automation/core/StageFace.h"
#include "automation/hardware/StageInterfaces.h"
#include "automation/hardware/VirtualMode.h"

struct SStagePoint;
// How long a series runs with the stage loop.
struct SStageSeriesDuration {
    LONG hours = 0;
    LONG minutes = 0;
    LONG seconds = 0;
    LONG milliseconds = 0;
    bool operator==(const SStageSeriesDuration&) const = default;
};
struct SVirtualStageSettings;
class CStagePointList;
class CXYStageConfigurator;
class CXYZStage;

class CModelStage : public CModel,
                    public CLComAutomationHelper<Stage>,
                    public CLComAutomationHelper<Axis>,
                    public CLComAutomationHelper<Joystick>,
                    public CStageFace {
    DECLARE_DYNAMIC(CModelStage)
public:
    explicit CModelStage(CVirtualScannerSettingsStore* store);

    // Not owned; null detaches.
    void AttachStage(CXYZStage* stage) { m_pStage = stage; }
    CXYZStage* GetStageDevice() const { return m_pStage; }
    bool HasAxisDriver() const;
    void SetVirtualMode(bool on) { m_virtual.SetVirtualMode(on); }
    bool IsVirtualMode() const { return m_virtual.IsVirtual(); }

    // CStageFace: the unit the operator chose for stage positions; until he chooses, the drivers' own
    // unit, the metre, with the factor 1.
    CString GetUnitText() const override { return m_displayUnitText; }
    double GetUnitFactor() const override { return m_dDisplayUnitFactor; }
    // The unit's text and its units per metre.
    void SetDisplayUnit(const CString& text, double unitsPerMetre) {
        m_displayUnitText = text;
        m_dDisplayUnitFactor = unitsPerMetre;
    }

    // Each of these raises 0x20002280 ("ModelStage") while the stage is missing or not initialised.
    LONG PositionToSteps(double value, LONG axis) const;
    double StepsToPosition(LONG steps, LONG axis) const;
    void GetMinPositionSteps(LONG& x, LONG& y, LONG& z) const;
    void GetMaxPositionSteps(LONG& x, LONG& y, LONG& z) const;
    // In virtual mode these read and write the current record (nothing without one).
    void SetPositionSteps(LONG x, LONG y, LONG z);
    void GetPositionSteps(LONG& x, LONG& y, LONG& z) const;
    void SetAxisPositionSteps(LONG axis, LONG steps);
    void GetAxisPositionSteps(LONG axis, LONG& steps) const;
    double GetAxisSpeed(LONG axis) const;
    // The internal form of SetSpeedAllAxes, whose automation name it cannot share.
    void SetSpeedOfAllAxes(double speed);
    void SetJoystickActive(bool on);

    // Whether the stage is attached and initialised; raises nothing.
    bool IsStageAvailable() const;
    // X and Y, and Z where the stage has a z axis, in the drivers' unit (metres); raises as the step
    // operations do, also for a stage without X and Y axes.
    void MoveTo(double x, double y, double z);
    // Milliseconds.
    void SetMoveTimeout(LONG milliseconds);
    // The stage's current position becomes the origin of every axis.
    void SetZeroPosition();

    // Stage points: in virtual mode the list of the current record (nothing, or false, without one), else
    // the scan settings' point store.
    // The current position with the scan settings' z stack or z position; the new point's index.
    LONG AddCurrentPositionAsStagePoint();
    // The first equal point.
    bool RemoveStagePoint(const SStagePoint& point);
    bool RemoveStagePointAt(LONG index);
    void RemoveAllStagePoints();
    // The stage moves to the new point; not in virtual mode.
    bool ReplaceStagePoint(LONG index, const SStagePoint& point);
    void GetStagePointList(CStagePointList& points) const;
    bool GetStagePoint(LONG index, SStagePoint& point) const;
    // The rest always works on the point store: going to a point moves the real stage in virtual mode too.
    // The mode is the point store's choice of what to apply besides the stage position.
    void GoToStagePoint(LONG index, LONG mode);
    // -1 checks every point; true when none needed a correction.
    bool UpdateStagePointStacks(LONG index);
    // A value of the z positioner of that point, in micrometres.
    double ZToMicrons(LONG value, LONG index) const;
    LONG MicronsToZ(double microns, LONG index) const;
    CString GetZUnitText(LONG index) const;
    bool LoadStagePoints(const CString& path);
    // False for an empty list.
    bool SaveStagePoints(const CString& path) const;
    // Raises nothing: false, with count 0, while the stage is not available.
    bool IsStagePointListUsable(LONG& count) const;
    // The series duration with the stage loop at that period and count of time points (at least 1);
    // zeros while the list is not usable.
    void GetStagePointRecord(SStageSeriesDuration& record, LONG periodMilliseconds, LONG count) const;
    // Switch A: every point runs its own cycle; switch B: every point waits its own time. Switching on
    // needs the stage loop to run last (false otherwise); in virtual mode nothing changes and all four
    // answer false.
    bool SetStagePointSwitchA(bool on);
    bool SetStagePointSwitchB(bool on);
    bool GetStagePointSwitchA() const;
    bool GetStagePointSwitchB() const;

    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Stage
    HRESULT Move(double xPos, double yPos, double zPos) override { return SetPosXYZ(xPos, yPos, zPos); }
    HRESULT GetPosXYZ(double* xPos, double* yPos, double* zPos) override;
    HRESULT GetMaxPosXYZ(double* x, double* y, double* z) override { return GetPosMaxXYZ(x, y, z); }
    HRESULT GetMinPosXYZ(double* x, double* y, double* z) override { return GetPosMinXYZ(x, y, z); }
    HRESULT SetPosXYZ(double xPos, double yPos, double zPos) override;
    HRESULT SetPosRelXYZ(double xPosRel, double yPosRel, double zPosRel) override;
    HRESULT GetPosMinXYZ(double* xMinPos, double* yMinPos, double* zMinPos) override;
    HRESULT GetPosMaxXYZ(double* xMaxPos, double* yMaxPos, double* zMaxPos) override;
    HRESULT get_AutoWait(BOOL* wait) override;
    HRESULT put_AutoWait(BOOL wait) override;
    HRESULT get_Timeout(LONG* timeout) override;
    HRESULT put_Timeout(LONG timeout) override;
    HRESULT get_MaxAxes(LONG* count) override;
    HRESULT GetAxisStateAndType(LONG index, EAxisType* axis, BOOL* active) override;
    HRESULT SetZeroPosAllAxes() override;
    HRESULT SetSpeedAllAxes(double speed) override;
    HRESULT get_Axis(Axis** axis) override;
    HRESULT get_Joystick(Joystick** joystick) override;

    // Axis
    HRESULT SetPos(EAxisType axis, double pos) override;
    HRESULT SetPosRel(EAxisType axis, double posRel) override;
    HRESULT GetPos(EAxisType axis, double* pos) override;
    HRESULT SetZeroPos(EAxisType axis) override;
    HRESULT SetSpeed(EAxisType axis, double speed) override;
    HRESULT GetSpeed(EAxisType axis, double* speed) override;
    HRESULT GetSpeedMin(EAxisType axis, double* speedMin) override;
    HRESULT GetSpeedMax(EAxisType axis, double* speedMax) override;
    HRESULT GetStepSize(EAxisType axis, double* stepSize) override;
    HRESULT SetPosAccuracy(EAxisType axis, double accuracy) override;
    HRESULT GetPosAccuracy(EAxisType axis, double* accuracy) override;
    HRESULT GetPosMin(EAxisType axis, double* minPos) override;
    HRESULT GetPosMax(EAxisType axis, double* maxPos) override;
    // The caller's step size is never applied: the driver is handed -1.
    HRESULT SetProperties(EAxisType axis, AxisProperties* properties) override;
    HRESULT GetProperties(EAxisType axis, AxisProperties* properties) override;

    // Joystick
    HRESULT get_Active(BOOL* active) override;
    HRESULT put_Active(BOOL active) override;
    HRESULT get_Speed(double* speed) override;
    HRESULT put_Speed(double speed) override;
    HRESULT get_SpeedMin(double* speed) override;
    HRESULT get_SpeedMax(double* speed) override;

private:
    // The stage when it is attached and initialised, else 0x20002280.
    CXYZStage& Available() const;
    // As Available, and the stage must have X and Y axes.
    CXYZStage& AvailableXY() const;
    bool HasZAxis() const;
    void MoveSteps(CXYZStage& stage, LONG x, LONG y, LONG z);
    void ReadSteps(CXYZStage& stage, LONG& x, LONG& y, LONG& z) const;
    // Runs the work on the current record's stage part, under the record's lock, in virtual mode and
    // answers true; false when the hardware is to be used. Without a current record it does nothing.
    template <class Work> bool OnVirtualRecord(Work&& work) const;
    // As OnVirtualRecord for work that edits the stage part; work answering true raises the record's
    // stage flag, so that applying the record's changes moves the stage.
    template <class Work> bool EditVirtualRecord(Work&& work) const;
    // The scan settings' stage point store, after the availability test.
    CXYStageConfigurator& PointStore() const;
    SStagePoint PointAtCurrentPosition() const;
    // A per-point switch of the point store; false in virtual mode.
    bool SwitchOfPointStore(bool (CXYStageConfigurator::*set)(bool), bool on);
    bool SwitchOfPointStore(bool (CXYStageConfigurator::*get)() const) const;
    // An automation member reading one value: E_POINTER for a null out pointer.
    template <class T, class Read> HRESULT Answer(T* out, Read&& read);

    CXYZStage* m_pStage = nullptr;
    CString m_displayUnitText = L"m";
    double m_dDisplayUnitFactor = 1.0;
    CVirtualMode m_virtual;
};
