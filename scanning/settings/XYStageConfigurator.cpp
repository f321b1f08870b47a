/*
 * Holds the stage points of a scan and works out from them whether a loop over them runs, on which
 * side of z and t it lies and how long the moves take. BindStage supplies the stage pointer and z
 * flag that later moves rely on; the scan mode and the z devices come through the responder. A new
 * scan mode withdraws placements that no longer fit. CISAMoveStage works apart from that state: it
 * looks up the stage itself, fixes its target in Init and moves there in Execute.
 */
#include "scanning/settings/XYStageConfigurator.h"

#include "automation/core/StagePointListEdits.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "jobs/core/ScanModes.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>

namespace {

constexpr LONG kAxisX = 100;
constexpr LONG kAxisY = 200;

bool HasLambdaOrIsXt(const SScanModes& mode) {
    return mode.ContainsLambda() || mode.IsXT();
}

CXYZStage* CurrentStage() {
    CMicroscopeStand* stand = GetMicroscopeStand();
    return stand ? stand->GetStage() : nullptr;
}

void MoveStage(CXYZStage& stage, bool inZ, LONG x, LONG y, LONG z, LONG tag) {
    if (inZ)
        stage.SetPositionXYZ(x, y, z, tag);
    else
        stage.SetPositionXY(x, y, tag);
}

} // namespace

CXYStageConfigurator::CXYStageConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {
    Subscribe(typeid(TM_HW_CurrentMicroscopeStand), kSubscribeDecoupled);
}

CXYStageConfigurator::~CXYStageConfigurator() {
    Unsubscribe(typeid(TM_HW_CurrentMicroscopeStand));
}

bool CXYStageConfigurator::BindStage() {
    m_stage = CurrentStage();
    if (!m_stage)
        return false;
    m_bound = true;
    m_stageMovesInZ = m_stage->GetAxisFlag();
    return true;
}

// With m_bound cleared, later stand changes leave the list alone until BindStage succeeds again;
// the subscription itself lasts as long as the object.
void CXYStageConfigurator::Reset() {
    m_points.clear();
    m_stageMode = kNoStage;
    m_placement = kNowhere;
    m_stage = nullptr;
    m_bound = false;
    m_cyclePerPosition = m_waitPerPosition = false;
}

// Keeps a placement only while its dimension exists: kBeforeZ falls to kNowhere when a mode
// without z arrives, but kLastDimension survives every change except one to lambda or XT. The
// points stay in the list.
bool CXYStageConfigurator::OnScanModeChanged(const SScanModes& mode) {
    if (HasLambdaOrIsXt(mode)) {
        m_stageMode = kNoStage;
        m_cyclePerPosition = m_waitPerPosition = false;
        m_placement = kNowhere;
    } else if (!mode.ContainsZ() && m_placement == kBeforeZ) {
        m_placement = kNowhere;
    } else if (!mode.ContainsT() && m_placement == kBeforeT) {
        m_placement = kNowhere;
    }
    if (!mode.ContainsT())
        m_cyclePerPosition = m_waitPerPosition = false;
    return true;
}

void CXYStageConfigurator::OnMessage(CLSubscriptive* message) {
    // A new stand has other positions.
    if (dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message) && m_bound)
        m_points.clear();
}

bool CXYStageConfigurator::SetCyclePerPosition(bool on) {
    if (on && m_placement != kLastDimension)
        return false;
    m_cyclePerPosition = on;
    return true;
}

bool CXYStageConfigurator::SetWaitPerPosition(bool on) {
    if (on && m_placement != kLastDimension)
        return false;
    m_waitPerPosition = on;
    return true;
}

bool CXYStageConfigurator::SetStageValue(LONG which, LONG value) {
    switch (which) {
    case kStageModeValue:
        SetStageMode(value);
        return true;
    case kPlacementValue:
        SetPlacement(value);
        return true;
    default:
        return false;
    }
}

LONG CXYStageConfigurator::GetStageValue(LONG which) const {
    switch (which) {
    case kStageModeValue:
        return m_stageMode;
    case kPlacementValue:
        return m_placement;
    default:
        return 0;
    }
}

bool CXYStageConfigurator::SetStageOption(LONG which, bool on) {
    switch (which) {
    case kKeepCurrentZOption:
        SetKeepCurrentZ(on);
        return true;
    case kCyclePerPositionOption:
        return SetCyclePerPosition(on);
    case kWaitPerPositionOption:
        return SetWaitPerPosition(on);
    default:
        return false;
    }
}

bool CXYStageConfigurator::IsStageOptionSet(LONG which) const {
    switch (which) {
    case kKeepCurrentZOption:
        return m_keepCurrentZ;
    case kCyclePerPositionOption:
        return m_cyclePerPosition;
    case kWaitPerPositionOption:
        return m_waitPerPosition;
    default:
        return false;
    }
}

bool CXYStageConfigurator::RemovePoint(LONG index) {
    return RemoveStagePointAt(m_points, index);
}

bool CXYStageConfigurator::RemoveMatchingPoint(const SStagePoint& point) {
    return RemoveEqualStagePoint(m_points, point);
}

// The list is changed first, and a refused replacement returns before the stage can move. The
// index doubles as the tag of the move.
bool CXYStageConfigurator::ReplacePoint(LONG index, const SStagePoint& point, bool doNotMove) {
    if (!ReplaceStagePointAt(m_points, index, point))
        return false;
    if (!doNotMove && m_stage)
        MoveStage(*m_stage, m_stageMovesInZ, point.PosX, point.PosY, point.PosZ, index);
    return true;
}

// Other methods lean on this range check. It must come before the cast, since a negative LONG
// turned into size_t would be a huge subscript; on failure the caller's point is left untouched.
bool CXYStageConfigurator::GetPoint(LONG index, SStagePoint& point) const {
    if (index < 0 || index >= GetPointCount())
        return false;
    point = m_points[size_t(index)];
    return true;
}

bool CXYStageConfigurator::LoadPoints(const CString& fileName) {
    return m_points.LoadFromFile(fileName);
}

bool CXYStageConfigurator::SavePoints(const CString& fileName) const {
    return !m_points.empty() && m_points.SaveToFile(fileName);
}

// A negative index covers the whole list; index 2 covers first = 2 to last = 3, one point. An
// empty list passes with -1 but fails with 0, which the range test catches.
bool CXYStageConfigurator::ValidatePoints(LONG index) {
    if (index >= GetPointCount())
        return false;
    const LONG first = index < 0 ? 0 : index;
    const LONG last = index < 0 ? GetPointCount() : index + 1;
    bool valid = true;
    for (LONG i = first; i < last; ++i) {
        // CheckStagePoint gets a copy it may correct, stored only when the check fails. The loop
        // goes on after a failure, so one call covers the whole range.
        SStagePoint checked = m_points[size_t(i)];
        if (!m_responder.CheckStagePoint(checked)) {
            m_points[size_t(i)] = checked;
            valid = false;
        }
    }
    return valid;
}

// The count is written even when the answer is false, so callers can read it either way.
bool CXYStageConfigurator::IsStageLoopActive(LONG& count) const {
    count = GetPointCount();
    return m_placement != kNowhere && m_stageMode != kNoStage && m_stage && count >= 1;
}

bool CXYStageConfigurator::IsStageLoopActive() const {
    LONG count = 0;
    return IsStageLoopActive(count);
}

// A placement before z says nothing directly about t, so the order of the two dimensions decides.
// With z found at 2 and t at 3, the stage loop in front of z also lies in front of t and the
// result is 1; with t at 2 and z at 3 it is 0.
LONG CXYStageConfigurator::IsStageLoopInsideT() const {
    const SScanModes& mode = m_responder.GetScanMode();
    if (!IsStageLoopActive() || !mode.ContainsT())
        return -1;
    switch (m_placement) {
    case kBeforeZ: {
        const int32_t z = mode.FindDimension(NDKind::Z, true);
        return z < 0 || z < mode.FindDimension(NDKind::T, true) ? 1 : 0;
    }
    case kBeforeT:
        return 1;
    default:
        return 0;
    }
}

LONG CXYStageConfigurator::IsStageLoopInsideZ() const {
    const SScanModes& mode = m_responder.GetScanMode();
    if (!IsStageLoopActive() || !mode.ContainsZ())
        return -1;
    switch (m_placement) {
    case kBeforeZ:
        return 1;
    case kBeforeT: {
        const int32_t t = mode.FindDimension(NDKind::T, true);
        return t < 0 || t < mode.FindDimension(NDKind::Z, true) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// A choice's place in the list is not its placement number, since choices that do not apply are
// left out: with t but no z, "before t-dimension" stands at index 1 while kBeforeT is 2.
void CXYStageConfigurator::GetPlacementChoices(std::vector<CString>& choices) const {
    choices.clear();
    choices.push_back(L"None");
    const SScanModes& mode = m_responder.GetScanMode();
    if (HasLambdaOrIsXt(mode) || mode.IsXZ())
        return;
    if (mode.ContainsZ() && m_stageMode != kPositionsWithStacks)
        choices.push_back(L"before z-dimension");
    if (mode.ContainsT())
        choices.push_back(L"before t-dimension");
    choices.push_back(L"last dimension");
}

double CXYStageConfigurator::GetPointZMicrons(LONG value, LONG index) const {
    SStagePoint point;
    return GetPoint(index, point) ? ZNonStageToMicrons(value, point) : 0.0;
}

// Goes by the z mode stored in the point, not the one now in force. A result of 0.0 can mean a
// real position as well as a missing device or another z mode.
double CXYStageConfigurator::ZNonStageToMicrons(LONG value, const SStagePoint& point) const {
    if (point.ZMode == CScanSettingsResponder::kZUseGalvo) {
        CScanActuator* galvo = m_responder.GetZGalvo();
        return galvo ? galvo->DevToPhysicalPosition(value) : 0.0;
    }
    if (point.ZMode == CScanSettingsResponder::kZUseWide) {
        CZDriveActuator* drive = m_responder.GetZWide();
        return drive ? drive->ControlToMicrons(value, false) : 0.0;
    }
    return 0.0;
}

LONG CXYStageConfigurator::MicronsToPointZ(double microns, LONG index) const {
    SStagePoint point;
    if (!GetPoint(index, point))
        return 0;
    if (point.ZMode == CScanSettingsResponder::kZUseGalvo) {
        CScanActuator* galvo = m_responder.GetZGalvo();
        return galvo ? galvo->PhysicalToDevPosition(microns) : 0;
    }
    if (point.ZMode == CScanSettingsResponder::kZUseWide) {
        CZDriveActuator* drive = m_responder.GetZWide();
        return drive ? drive->MicronsToControl(microns) : 0;
    }
    return 0;
}

CString CXYStageConfigurator::GetPointZUnit(LONG index) const {
    SStagePoint point;
    if (!GetPoint(index, point))
        return CString();
    if (point.ZMode == CScanSettingsResponder::kZUseGalvo) {
        CScanActuator* galvo = m_responder.GetZGalvo();
        return galvo ? galvo->GetPositionUnit() : CString();
    }
    if (point.ZMode == CScanSettingsResponder::kZUseWide) {
        CZDriveActuator* drive = m_responder.GetZWide();
        return drive ? drive->GetUnitName() : CString();
    }
    return CString();
}

// Taking the larger time treats both axes as moving at once: 0.8 s in x and 0.3 s in y give 0.8 s,
// not 1.1 s. Z does not enter.
double CXYStageConfigurator::GetTravelTime(const SStagePoint& from, const SStagePoint& to) const {
    if (!m_stage)
        return 0.0;
    return std::max(m_stage->GetTravelTime(from.PosX, to.PosX, kAxisX),
                    m_stage->GetTravelTime(from.PosY, to.PosY, kAxisY));
}

double CXYStageConfigurator::GetTravelTime(LONG i, LONG j) const {
    SStagePoint from;
    SStagePoint to;
    return GetPoint(i, from) && GetPoint(j, to) ? GetTravelTime(from, to) : 0.0;
}

// Three points with legs of 1 s and 2 s give 3 s; closed adds the leg between the first and last
// point, so 2.5 s there makes 5.5 s.
double CXYStageConfigurator::GetPathTravelTime(bool closed) const {
    const LONG count = GetPointCount();
    if (count < 2)
        return 0.0;
    double seconds = 0.0;
    for (LONG i = 0; i + 1 < count; ++i)
        seconds += GetTravelTime(i, i + 1);
    if (closed)
        seconds += GetTravelTime(0, count - 1);
    return seconds;
}

CLTime CXYStageConfigurator::GetSeriesDuration(SYSTEMTIME& period, LONG count) const {
    if (!IsStageLoopActive())
        return CLTime();
    return m_responder.GetSeriesDuration(period, std::max<LONG>(count, 1));
}

void CXYStageConfigurator::WritePointToFilterSetting(LONG index, CFilterSetting& setting) const {
    SStagePoint point;
    if (!m_stage || !GetPoint(index, point))
        return;
    const CXYZStage::SPosition position{point.PosX, point.PosY, point.PosZ};
    m_stage->AddPositionRecords(setting, &position);
}

// The steps run in a fixed order: stage, then z, then the stack marks. kPointZUnlessKept sets z
// only while keep current z is off, kZ and kZAndStack set it regardless, and kStageOnly ends after
// the move.
void CXYStageConfigurator::MoveToPoint(LONG index, LONG what) {
    SStagePoint point;
    if (!GetPoint(index, point) || !m_stage)
        return;
    try {
        MoveStage(*m_stage, m_stageMovesInZ, point.PosX, point.PosY, point.PosZ, index);
        const bool z = (what == kPointZUnlessKept && !m_keepCurrentZ) || what == kZ || what == kZAndStack;
        const bool stack = what == kZAndStack || what == kStack;
        // The stored z, begin and end belong to the device of the point's z mode. Under another
        // mode they are not applied, though the stage has already moved.
        if (point.ZMode != m_responder.GetZUseMode())
            return;
        if (z)
            m_responder.SetPosition(point.PosZNonStage, true, true);
        if (stack) {
            m_responder.SetBegin(point.Begin, true);
            m_responder.SetEnd(point.End, true);
        }
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
    }
}

bool CISAMoveStage::Init(LONG x, LONG y, LONG z, LONG tag) {
    m_stage = CurrentStage();
    if (!m_stage)
        return false;
    m_movesInZ = m_stage->GetAxisFlag();
    m_tag = tag;
    LONG minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
    m_stage->GetMinPositionXYZ(minX, minY, minZ);
    m_stage->GetMaxPositionXYZ(maxX, maxY, maxZ);
    // std::clamp needs its lower bound first, and the result is undefined otherwise, so the limits
    // are sorted before use. Limits of 5000 and -5000 with x = 7000 give 5000. The same holds for
    // y and z.
    m_x = std::clamp(x, std::min(minX, maxX), std::max(minX, maxX));
    m_y = std::clamp(y, std::min(minY, maxY), std::max(minY, maxY));
    m_z = m_movesInZ ? std::clamp(z, std::min(minZ, maxZ), std::max(minZ, maxZ)) : 0;
    return true;
}

// The copy points to the same stage and keeps the target already limited by Init, so it can run
// without another Init.
std::unique_ptr<CNDInterScanActionBase> CISAMoveStage::Clone() const {
    return std::make_unique<CISAMoveStage>(*this);
}

// Reports success also without a stage. Errors from the move are not caught here, unlike in
// MoveToPoint, and reach the caller.
bool CISAMoveStage::Execute(void* /*context*/) {
    if (m_stage)
        MoveStage(*m_stage, m_movesInZ, m_x, m_y, m_z, m_tag);
    return true;
}
