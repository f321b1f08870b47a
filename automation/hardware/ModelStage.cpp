/*
 * Drives the XYZ stage for the program and for COM clients through the Stage, Axis and Joystick
 * interfaces, and maintains the list of stage points. Work on the stage starts with Available or
 * AvailableXY, which throw when the stage cannot be used. Positions are handled in device steps
 * and converted to physical units at the interface. The step-based methods, and the XYZ methods
 * built on them, use the virtual stage record while virtual mode is on; edits of the point list
 * likewise go either to that record or to the scan engine's stage configurator.
 */
#include "automation/hardware/ModelStage.h"

#include "automation/core/StagePointListEdits.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "devices/logical/XYZStage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CModelStage, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelStage";
// The axis numbers as LONG, the type in which the conversion methods here take an axis.
constexpr LONG kX = eAxisX;
constexpr LONG kY = eAxisY;
constexpr LONG kZ = eAxisZ;
constexpr LONG kUntagged = -1;

// VARIANT_TRUE is -1, not 1. Outgoing flags use it, while incoming ones are tested with != 0 so
// that both 1 and -1 count as true.
BOOL AsBool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace

CModelStage::CModelStage(CVirtualScannerSettingsStore* store) : m_virtual(store) {}

HRESULT CModelStage::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    // One object answers for several interfaces, and Stage, Axis and Joystick each come with their
    // own automation base. The table names the base to return for an id. IDispatch is given to
    // Stage, so a late-bound caller asking this object for it reaches Stage's members, and Axis or
    // Joystick must be requested by their own ids.
    static constexpr platform::com::ComInterfaceEntry<CModelStage> map[] = {
        ComInterface<CModelStage, CLComAutomationHelper<Stage>>(IID_IDispatch),
        ComInterface<CModelStage, CLComAutomationHelper<Stage>>(IID_Stage),
        ComInterface<CModelStage, CLComAutomationHelper<Axis>>(IID_Axis),
        ComInterface<CModelStage, CLComAutomationHelper<Joystick>>(IID_Joystick),
        ComInterface<CModelStage, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    return QueryFromMap<CModelStage>(this, map, iid, result);
}

CXYZStage& CModelStage::Available() const {
    // The gate for stage access: the returned reference is valid because both tests passed,
    // otherwise an error is thrown. It applies in virtual mode too, so the virtual record stands
    // in for the movement but not for a present, initialised stage.
    if (!m_pStage || !m_pStage->IsInitialized())
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorCritical(E_PHD_STAGESTATUSERROR, kSource, 101));
    return *m_pStage;
}

CXYZStage& CModelStage::AvailableXY() const {
    CXYZStage& stage = Available();
    // Adds the demand for x and y axes. The error code is the same as in Available; the number 108
    // against 101 tells which check failed.
    if (!stage.HasXYAxes())
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorCritical(E_PHD_STAGESTATUSERROR, kSource, 108));
    return stage;
}

bool CModelStage::HasAxisDriver() const {
    return m_pStage && m_pStage->HasAxisDriver();
}

bool CModelStage::HasZAxis() const {
    // Needs a stage to be set; the methods here call it after Available or AvailableXY has passed.
    return m_pStage->GetAxisFlag();
}

template <class Work> bool CModelStage::OnVirtualRecord(Work&& work) const {
    return m_virtual.OnRecord([&](CVirtualScannerSettings& record) {
        // The lock is held until the work has returned, so that x, y and z read in one work belong
        // together.
        std::lock_guard lock(record.GetLock());
        work(record.GetStageSettings());
    });
}

template <class Work> bool CModelStage::EditVirtualRecord(Work&& work) const {
    // The work returns whether it changed the settings, and that answer goes to EditStage. The
    // bool returned here says something else, namely that virtual mode took the call and the
    // device must be left alone.
    return m_virtual.OnRecord([&](CVirtualScannerSettings& record) { record.EditStage(work); });
}

template <class T, class Read> HRESULT CModelStage::Answer(T* out, Read&& read) {
    return AutomationCall([&]() -> HRESULT {
        // Tested before read runs, so a null pointer causes no device access. The caller's
        // variable is assigned after read has returned; if read throws, it keeps its old value.
        if (!out)
            return E_POINTER;
        *out = read();
        return S_OK;
    });
}

void CModelStage::MoveSteps(CXYZStage& stage, LONG x, LONG y, LONG z) {
    // On a stage without a z axis the z value is dropped instead of being sent to the device.
    if (HasZAxis())
        stage.SetPositionXYZ(x, y, z, kUntagged);
    else
        stage.SetPositionXY(x, y, kUntagged);
}

void CModelStage::ReadSteps(CXYZStage& stage, LONG& x, LONG& y, LONG& z) const {
    // The xy call does not fill z, so z needs its value beforehand.
    z = 0;
    if (HasZAxis())
        stage.GetPositionXYZ(x, y, z);
    else
        stage.GetPositionXY(x, y);
}

LONG CModelStage::PositionToSteps(double value, LONG axis) const {
    return Available().ToDevice(value, axis);
}

double CModelStage::StepsToPosition(LONG steps, LONG axis) const {
    return Available().ToPhysical(steps, axis);
}

void CModelStage::GetMinPositionSteps(LONG& x, LONG& y, LONG& z) const {
    CXYZStage& stage = Available();
    z = 0;
    if (HasZAxis())
        stage.GetMinPositionXYZ(x, y, z);
    else
        stage.GetMinPositionXY(x, y);
}

void CModelStage::GetMaxPositionSteps(LONG& x, LONG& y, LONG& z) const {
    CXYZStage& stage = Available();
    z = 0;
    if (HasZAxis())
        stage.GetMaxPositionXYZ(x, y, z);
    else
        stage.GetMaxPositionXY(x, y);
}

void CModelStage::SetPositionSteps(LONG x, LONG y, LONG z) {
    CXYZStage& stage = Available();
    // Decides what the record gets as well: z is stored as 0 on a stage without a z axis, matching
    // what ReadSteps reports for the device.
    const bool hasZ = HasZAxis();
    if (EditVirtualRecord([&](SVirtualStageSettings& settings) {
            settings.x = x;
            settings.y = y;
            settings.z = hasZ ? z : 0;
            return true;
        }))
        return;
    MoveSteps(stage, x, y, z);
}

void CModelStage::GetPositionSteps(LONG& x, LONG& y, LONG& z) const {
    CXYZStage& stage = AvailableXY();
    if (OnVirtualRecord([&](SVirtualStageSettings& settings) {
            x = settings.x;
            y = settings.y;
            z = settings.z;
        }))
        return;
    ReadSteps(stage, x, y, z);
}

void CModelStage::SetAxisPositionSteps(LONG axis, LONG steps) {
    CXYZStage& stage = Available();
    if (!EditVirtualRecord([&](SVirtualStageSettings& settings) {
            settings.AxisPosition(axis) = steps;
            return true;
        }))
        stage.SetAxisPosition(axis, steps);
}

void CModelStage::GetAxisPositionSteps(LONG axis, LONG& steps) const {
    CXYZStage& stage = Available();
    if (!OnVirtualRecord([&](SVirtualStageSettings& settings) { steps = settings.AxisPosition(axis); }))
        steps = stage.GetAxisPosition(axis);
}

double CModelStage::GetAxisSpeed(LONG axis) const {
    CXYZStage& stage = Available();
    // Remains the answer if virtual mode takes the call without a record to read from, so the
    // result is defined and above zero.
    double speed = 0.001;
    // The record holds one speed for the whole stage, so in virtual mode the axis makes no
    // difference.
    if (!OnVirtualRecord([&](SVirtualStageSettings& settings) { speed = settings.speed; }))
        speed = stage.GetAxisSpeed(axis);
    return speed;
}

void CModelStage::SetSpeedOfAllAxes(double speed) {
    CXYZStage& stage = Available();
    if (!EditVirtualRecord([&](SVirtualStageSettings& settings) {
            settings.speed = speed;
            return true;
        }))
        stage.SetSpeedAllAxes(speed);
}

void CModelStage::SetJoystickActive(bool on) {
    CXYZStage& stage = Available();
    if (!EditVirtualRecord([&](SVirtualStageSettings& settings) {
            settings.joystickActive = on;
            return true;
        }))
        stage.SetJoystickActive(on);
}

bool CModelStage::IsStageAvailable() const {
    // The same two conditions as in Available, for callers that want an answer instead of an
    // exception.
    return m_pStage && m_pStage->IsInitialized();
}

void CModelStage::MoveTo(double x, double y, double z) {
    CXYZStage& stage = AvailableXY();
    const LONG zSteps = HasZAxis() ? stage.ToDevice(z, kZ) : 0;
    SetPositionSteps(stage.ToDevice(x, kX), stage.ToDevice(y, kY), zSteps);
}

void CModelStage::SetMoveTimeout(LONG milliseconds) {
    Available().SetTimeout(milliseconds);
}

void CModelStage::SetZeroPosition() {
    Available().SetZeroAllAxes();
}

HRESULT CModelStage::GetPosXYZ(double* xPos, double* yPos, double* zPos) {
    return AutomationCall([&]() -> HRESULT {
        // The three pointers are checked together before the stage is asked, so a null one leaves
        // the other two unwritten.
        if (!xPos || !yPos || !zPos)
            return E_POINTER;
        CXYZStage& stage = AvailableXY();
        LONG x = 0, y = 0, z = 0;
        GetPositionSteps(x, y, z);
        *xPos = stage.ToPhysical(x, kX);
        *yPos = stage.ToPhysical(y, kY);
        *zPos = HasZAxis() ? stage.ToPhysical(z, kZ) : 0.0;
        return S_OK;
    });
}

HRESULT CModelStage::SetPosXYZ(double xPos, double yPos, double zPos) {
    return AutomationCall([&]() -> HRESULT {
        CXYZStage& stage = AvailableXY();
        const LONG z = HasZAxis() ? stage.ToDevice(zPos, kZ) : 0;
        // In virtual mode the move goes into the virtual record, never to the real stage.
        SetPositionSteps(stage.ToDevice(xPos, kX), stage.ToDevice(yPos, kY), z);
        return S_OK;
    });
}

// Only the offsets are converted: converting the current position back and forth would let it drift.
HRESULT CModelStage::SetPosRelXYZ(double xPosRel, double yPosRel, double zPosRel) {
    return AutomationCall([&]() -> HRESULT {
        CXYZStage& stage = AvailableXY();
        LONG x = 0, y = 0, z = 0;
        GetPositionSteps(x, y, z);
        const bool hasZ = HasZAxis();
        // Sums in steps: at x = 1000 an offset that converts to 50 steps gives 1050, with no
        // rounding of the position itself. In virtual mode the start is the record's position,
        // since GetPositionSteps read it from there.
        SetPositionSteps(x + stage.ToDevice(xPosRel, kX), y + stage.ToDevice(yPosRel, kY),
                         hasZ ? z + stage.ToDevice(zPosRel, kZ) : 0);
        return S_OK;
    });
}

HRESULT CModelStage::GetPosMinXYZ(double* xMinPos, double* yMinPos, double* zMinPos) {
    return AutomationCall([&]() -> HRESULT {
        if (!xMinPos || !yMinPos || !zMinPos)
            return E_POINTER;
        CXYZStage& stage = AvailableXY();
        LONG x = 0, y = 0, z = 0;
        GetMinPositionSteps(x, y, z);
        *xMinPos = stage.ToPhysical(x, kX);
        *yMinPos = stage.ToPhysical(y, kY);
        *zMinPos = HasZAxis() ? stage.ToPhysical(z, kZ) : 0.0;
        return S_OK;
    });
}

HRESULT CModelStage::GetPosMaxXYZ(double* xMaxPos, double* yMaxPos, double* zMaxPos) {
    return AutomationCall([&]() -> HRESULT {
        if (!xMaxPos || !yMaxPos || !zMaxPos)
            return E_POINTER;
        CXYZStage& stage = AvailableXY();
        LONG x = 0, y = 0, z = 0;
        GetMaxPositionSteps(x, y, z);
        *xMaxPos = stage.ToPhysical(x, kX);
        *yMaxPos = stage.ToPhysical(y, kY);
        *zMaxPos = HasZAxis() ? stage.ToPhysical(z, kZ) : 0.0;
        return S_OK;
    });
}

HRESULT CModelStage::get_AutoWait(BOOL* wait) {
    return Answer(wait, [&] { return AsBool(Available().GetAutoWait()); });
}

HRESULT CModelStage::put_AutoWait(BOOL wait) {
    return AutomationCall([&] {
        Available().SetAutoWait(wait != 0);
        return S_OK;
    });
}

HRESULT CModelStage::get_Timeout(LONG* timeout) {
    return Answer(timeout, [&] { return Available().GetTimeout(); });
}

HRESULT CModelStage::put_Timeout(LONG timeout) {
    return AutomationCall([&] {
        Available().SetTimeout(timeout);
        return S_OK;
    });
}

HRESULT CModelStage::get_MaxAxes(LONG* count) {
    return Answer(count, [&] { return Available().GetMaxAxes(); });
}

HRESULT CModelStage::GetAxisStateAndType(LONG index, EAxisType* axis, BOOL* active) {
    return AutomationCall([&]() -> HRESULT {
        if (!axis || !active)
            return E_POINTER;
        // Plain locals receive the result, because the interface types differ from those the stage
        // call fills; the caller's variables are written after the call has succeeded.
        LONG type = eUnknownAxis;
        bool on = false;
        Available().GetAxisStateAndType(index, type, on);
        *axis = EAxisType(type);
        *active = AsBool(on);
        return S_OK;
    });
}

HRESULT CModelStage::SetZeroPosAllAxes() {
    return AutomationCall([&] {
        Available().SetZeroAllAxes();
        return S_OK;
    });
}

HRESULT CModelStage::SetSpeedAllAxes(double speed) {
    return AutomationCall([&] {
        Available().SetSpeedAllAxes(speed);
        return S_OK;
    });
}

HRESULT CModelStage::get_Axis(Axis** axis) {
    if (!axis)
        return E_POINTER;
    *axis = nullptr;
    // Hands out this same object under its Axis interface, with a reference the caller has to
    // release. The stage must be present but need not be initialised yet; that is tested by the
    // calls made later.
    return m_pStage ? IdentityQueryInterface(IID_Axis, reinterpret_cast<void**>(axis)) : E_FAIL;
}

HRESULT CModelStage::get_Joystick(Joystick** joystick) {
    if (!joystick)
        return E_POINTER;
    *joystick = nullptr;
    return m_pStage ? IdentityQueryInterface(IID_Joystick, reinterpret_cast<void**>(joystick)) : E_FAIL;
}

HRESULT CModelStage::SetPos(EAxisType axis, double pos) {
    return AutomationCall([&] {
        CXYZStage& stage = Available();
        stage.SetAxisPosition(axis, stage.ToDevice(pos, axis));
        return S_OK;
    });
}

HRESULT CModelStage::SetPosRel(EAxisType axis, double posRel) {
    return AutomationCall([&] {
        CXYZStage& stage = Available();
        // The offset alone is converted and added to the position in steps, for the same reason as
        // in SetPosRelXYZ.
        stage.SetAxisPosition(axis, stage.GetAxisPosition(axis) + stage.ToDevice(posRel, axis));
        return S_OK;
    });
}

HRESULT CModelStage::GetPos(EAxisType axis, double* pos) {
    return Answer(pos, [&] {
        CXYZStage& stage = Available();
        return stage.ToPhysical(stage.GetAxisPosition(axis), axis);
    });
}

HRESULT CModelStage::SetZeroPos(EAxisType axis) {
    return AutomationCall([&] {
        Available().SetAxisZero(axis);
        return S_OK;
    });
}

HRESULT CModelStage::SetSpeed(EAxisType axis, double speed) {
    return AutomationCall([&] {
        Available().SetAxisSpeed(axis, speed);
        return S_OK;
    });
}

HRESULT CModelStage::GetSpeed(EAxisType axis, double* speed) {
    return Answer(speed, [&] { return Available().GetAxisSpeed(axis); });
}

HRESULT CModelStage::GetSpeedMin(EAxisType axis, double* speedMin) {
    return Answer(speedMin, [&] { return Available().GetAxisSpeedMin(axis); });
}

HRESULT CModelStage::GetSpeedMax(EAxisType axis, double* speedMax) {
    return Answer(speedMax, [&] { return Available().GetAxisSpeedMax(axis); });
}

HRESULT CModelStage::GetStepSize(EAxisType axis, double* stepSize) {
    return Answer(stepSize, [&] { return Available().GetAxisStepSize(axis); });
}

HRESULT CModelStage::SetPosAccuracy(EAxisType axis, double accuracy) {
    return AutomationCall([&] {
        Available().SetAxisAccuracy(axis, accuracy);
        return S_OK;
    });
}

HRESULT CModelStage::GetPosAccuracy(EAxisType axis, double* accuracy) {
    return Answer(accuracy, [&] { return Available().GetAxisAccuracy(axis); });
}

HRESULT CModelStage::GetPosMin(EAxisType axis, double* minPos) {
    return Answer(minPos, [&] {
        CXYZStage& stage = Available();
        return stage.ToPhysical(stage.GetAxisPositionMin(axis), axis);
    });
}

HRESULT CModelStage::GetPosMax(EAxisType axis, double* maxPos) {
    return Answer(maxPos, [&] {
        CXYZStage& stage = Available();
        return stage.ToPhysical(stage.GetAxisPositionMax(axis), axis);
    });
}

HRESULT CModelStage::SetProperties(EAxisType axis, AxisProperties* properties) {
    return AutomationCall([&]() -> HRESULT {
        if (!properties)
            return E_POINTER;
        CXYZStage& stage = Available();
        SAxisSettings settings;
        settings.Type = axis;
        settings.Active = properties->Active != 0;
        // Position limits are converted to device steps; speeds, accuracy and thread pitch are
        // passed on as given.
        settings.PosDevMin = stage.ToDevice(properties->PositionMin, axis);
        settings.PosDevMax = stage.ToDevice(properties->PositionMax, axis);
        settings.SpeedMin = properties->SpeedMin;
        settings.SpeedMax = properties->SpeedMax;
        settings.PositionAccuracy = properties->PositionAccuracy;
        settings.ThreadPitch = properties->ThreadPitch;
        // The caller's StepSize is not handed on; -1.0 goes to the stage in its place, while
        // GetProperties does return a step size.
        settings.StepSize = -1.0;
        stage.SetAxisProperties(axis, settings);
        return S_OK;
    });
}

HRESULT CModelStage::GetProperties(EAxisType axis, AxisProperties* properties) {
    return AutomationCall([&]() -> HRESULT {
        if (!properties)
            return E_POINTER;
        CXYZStage& stage = Available();
        SAxisSettings settings;
        stage.GetAxisProperties(axis, settings);
        properties->Active = AsBool(settings.Active);
        properties->PositionMin = stage.ToPhysical(settings.PosDevMin, axis);
        properties->PositionMax = stage.ToPhysical(settings.PosDevMax, axis);
        properties->SpeedMin = settings.SpeedMin;
        properties->SpeedMax = settings.SpeedMax;
        properties->PositionAccuracy = settings.PositionAccuracy;
        properties->ThreadPitch = settings.ThreadPitch;
        properties->StepSize = settings.StepSize;
        return S_OK;
    });
}

// From here to get_SpeedMax the methods belong to the joystick, not to an axis; the similarly
// named SetSpeed and GetSpeed take an axis and set or read that axis's speed.
HRESULT CModelStage::get_Active(BOOL* active) {
    return Answer(active, [&] { return AsBool(Available().IsJoystickActive()); });
}

HRESULT CModelStage::put_Active(BOOL active) {
    return AutomationCall([&] {
        Available().SetJoystickActive(active != 0);
        return S_OK;
    });
}

HRESULT CModelStage::get_Speed(double* speed) {
    return Answer(speed, [&] { return Available().GetJoystickSpeed(); });
}

HRESULT CModelStage::put_Speed(double speed) {
    return AutomationCall([&] {
        Available().SetJoystickSpeed(speed);
        return S_OK;
    });
}

HRESULT CModelStage::get_SpeedMin(double* speed) {
    return Answer(speed, [&] { return Available().GetJoystickSpeedMin(); });
}

HRESULT CModelStage::get_SpeedMax(double* speed) {
    return Answer(speed, [&] { return Available().GetJoystickSpeedMax(); });
}

CXYStageConfigurator& CModelStage::PointStore() const {
    // Called for its check alone: it throws without a usable stage, so callers of PointStore need
    // no test of their own.
    Available();
    return CScanND::GetInstance()->GetResponder().GetXYStageConfigurator();
}

SStagePoint CModelStage::PointAtCurrentPosition() const {
    SStagePoint point;
    // Goes through the virtual record when virtual mode is on, so a point can be taken at a
    // virtual position.
    GetPositionSteps(point.PosX, point.PosY, point.PosZ);
    CScanSettingsResponder& settings = CScanND::GetInstance()->GetResponder();
    // Before the scan settings are up, and in a spectral or xz scan, the point has no z part.
    if (!settings.IsInitialized())
        return point;
    const SScanModes& mode = settings.GetScanMode();
    if (mode.ContainsLambda() || mode.IsXZ())
        return point;
    // A z stack needs both ends; if one is missing, the point is stored as a single section at the
    // z positioner's current value.
    if (settings.IsBeginValid() && settings.IsEndValid()) {
        point.Begin = settings.GetBegin();
        point.End = settings.GetEnd();
        point.ValidStack = true;
        point.StepSize = settings.GetStepSize().GetValue();
        point.Sections = settings.GetSections();
        // The middle of the stack: with Begin 100 and End 40 this is 100 - 60 / 2 = 70. It holds
        // in either direction; Begin 40 and End 100 give 40 + 30 = 70.
        point.PosZNonStage = point.Begin - (point.Begin - point.End) / 2;
    } else {
        point.Sections = 1;
        point.PosZNonStage = settings.QueryZPositioner();
    }
    point.ZMode = settings.GetZUseMode();
    return point;
}

LONG CModelStage::AddCurrentPositionAsStagePoint() {
    // Built before the edit starts, because it reads the position from the same virtual record,
    // under that record's lock.
    const SStagePoint point = PointAtCurrentPosition();
    // Stays -1 when virtual mode took the call but no record was there to hold the point.
    LONG index = -1;
    if (EditVirtualRecord([&](SVirtualStageSettings& settings) {
            settings.points.push_back(point);
            index = LONG(settings.points.size()) - 1;
            return true;
        }))
        return index;
    CXYStageConfigurator& store = PointStore();
    store.AddPoint(point);
    return store.GetPointCount() - 1;
}

bool CModelStage::RemoveStagePoint(const SStagePoint& point) {
    Available();
    // Carries the outcome out of the edit, since the result of EditVirtualRecord says only whether
    // virtual mode took the call. A point that matches nothing in the record therefore returns
    // false without falling through to the real list.
    bool removed = false;
    if (EditVirtualRecord([&](SVirtualStageSettings& settings) {
            removed = RemoveEqualStagePoint(settings.points, point);
            return removed;
        }))
        return removed;
    return PointStore().RemoveMatchingPoint(point);
}

bool CModelStage::RemoveStagePointAt(LONG index) {
    Available();
    bool removed = false;
    if (EditVirtualRecord([&](SVirtualStageSettings& settings) {
            // The :: is needed: the method of the same name hides the free function that edits a
            // list.
            removed = ::RemoveStagePointAt(settings.points, index);
            return removed;
        }))
        return removed;
    return PointStore().RemovePoint(index);
}

void CModelStage::RemoveAllStagePoints() {
    Available();
    if (EditVirtualRecord([](SVirtualStageSettings& settings) {
            settings.points.clear();
            return true;
        }))
        return;
    PointStore().RemoveAllPoints();
}

bool CModelStage::ReplaceStagePoint(LONG index, const SStagePoint& point) {
    Available();
    bool replaced = false;
    if (EditVirtualRecord([&](SVirtualStageSettings& settings) {
            replaced = ReplaceStagePointAt(settings.points, index, point);
            return replaced;
        }))
        return replaced;
    return PointStore().ReplacePoint(index, point, false);
}

void CModelStage::GetStagePointList(CStagePointList& points) const {
    Available();
    // Cleared first so the caller does not keep old points when virtual mode has no record to copy
    // from.
    points.clear();
    if (OnVirtualRecord([&](SVirtualStageSettings& settings) { points = settings.points; }))
        return;
    PointStore().GetPoints(points);
}

bool CModelStage::GetStagePoint(LONG index, SStagePoint& point) const {
    CStagePointList points;
    // Works on a copy of the whole list, from either source, so the index is checked against the
    // same snapshot it is then used on.
    GetStagePointList(points);
    if (index < 0 || size_t(index) >= points.size())
        return false;
    point = points[size_t(index)];
    return true;
}

void CModelStage::GoToStagePoint(LONG index, LONG mode) {
    PointStore().MoveToPoint(index, mode);
}

bool CModelStage::UpdateStagePointStacks(LONG index) {
    return PointStore().ValidatePoints(index);
}

double CModelStage::ZToMicrons(LONG value, LONG index) const {
    // The index goes along because the conversion is asked per point; the text from GetZUnitText
    // fits when it is asked for the same index.
    return PointStore().GetPointZMicrons(value, index);
}

LONG CModelStage::MicronsToZ(double microns, LONG index) const {
    return PointStore().MicronsToPointZ(microns, index);
}

CString CModelStage::GetZUnitText(LONG index) const {
    return PointStore().GetPointZUnit(index);
}

bool CModelStage::LoadStagePoints(const CString& path) {
    return PointStore().LoadPoints(path);
}

bool CModelStage::SaveStagePoints(const CString& path) const {
    return PointStore().SavePoints(path);
}

bool CModelStage::IsStagePointListUsable(LONG& count) const {
    count = 0;
    // Tested here because PointStore would throw, while this query answers false with a count of
    // 0.
    if (!m_pStage || !m_pStage->IsInitialized())
        return false;
    return PointStore().IsStageLoopActive(count);
}

void CModelStage::GetStagePointRecord(SStageSeriesDuration& record, LONG periodMilliseconds,
                                      LONG count) const {
    // Cleared before the early return, so an unusable list yields a duration of zero.
    record = {};
    LONG points = 0;
    if (!IsStagePointListUsable(points))
        return;
    // A negative period counts as 0. Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 s,
    // where integer division would give 1.
    SYSTEMTIME period =
        CScanSettingsResponder::ToDurationRecord(std::max<LONG>(periodMilliseconds, 0) / 1000.0);
    // Rounded to whole milliseconds once and then split by integer arithmetic, so the fields
    // cannot disagree through separate rounding. A duration of 3725.5 s gives 3725500, hence 500
    // ms, 5 s, 2 min and 1 h.
    const auto total = static_cast<long long>(
        std::llround(PointStore().GetSeriesDuration(period, count).GetSeconds() * 1000.0));
    record.milliseconds = LONG(total % 1000);
    record.seconds = LONG(total / 1000 % 60);
    record.minutes = LONG(total / 60000 % 60);
    // Not reduced modulo 24, because no days are filled in here: 25 hours stay 25.
    record.hours = LONG(total / 3600000);
}

bool CModelStage::SwitchOfPointStore(bool (CXYStageConfigurator::*set)(bool), bool on) {
    CXYStageConfigurator& store = PointStore();
    // PointStore ran first, so a missing stage throws even in virtual mode. In virtual mode the
    // setter is not called and false is returned, so false does not prove that the configurator
    // refused the change.
    return !m_virtual.IsVirtual() && (store.*set)(on);
}

bool CModelStage::SwitchOfPointStore(bool (CXYStageConfigurator::*get)() const) const {
    const CXYStageConfigurator& store = PointStore();
    // Virtual mode reads as switched off, in line with the setter having no effect there.
    return !m_virtual.IsVirtual() && (store.*get)();
}

bool CModelStage::SetStagePointSwitchA(bool on) {
    // Switch A is the configurator's cycle-per-position flag, switch B its wait-per-position flag.
    return SwitchOfPointStore(&CXYStageConfigurator::SetCyclePerPosition, on);
}

bool CModelStage::SetStagePointSwitchB(bool on) {
    return SwitchOfPointStore(&CXYStageConfigurator::SetWaitPerPosition, on);
}

bool CModelStage::GetStagePointSwitchA() const {
    return SwitchOfPointStore(&CXYStageConfigurator::GetCyclePerPosition);
}

bool CModelStage::GetStagePointSwitchB() const {
    return SwitchOfPointStore(&CXYStageConfigurator::GetWaitPerPosition);
}
