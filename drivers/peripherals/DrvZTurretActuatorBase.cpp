/*
 * Carries out what is common to both box drivers: the locked exchange of a command and its reply,
 * range checks, conversions between device units and metres, relative moves and the archived
 * travel. A derived constructor calls SetUp first, which supplies the scale that the conversions
 * rely on. The protocol itself comes in through the virtual calls SplitReply, ReadPosition and the
 * three-argument SetPosition. Despite their names, the conversions to and from microns work in
 * metres.
 */
#include "drivers/peripherals/DrvZTurretActuatorBase.h"

#include "Applications/core/IsBetween.h"
#include "devices/logical/FocusKnobTable.h"
#include "devices/logical/ZPositionerInfo.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CDrvZTurretActuatorBase, CDrvV24Device)

namespace {

constexpr DWORD kReplyLimit = 1024;
const wchar_t* const kTerminator = L"\r";
// The mode word of a position message that a move of the driver publishes.
constexpr LONG kMovedMode = 1;

// Takes the bounds in either order, which an inverted travel needs. A NaN fails both comparisons
// and so counts as outside.
bool IsBetweenFloats(double value, double bound1, double bound2) {
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}

} // namespace

void CDrvZTurretActuatorBase::SetUp(const wchar_t* unit, const SZTurretActuatorTravel& travel) {
    m_unit = unit;
    // The scale is set only here and is not archived, so loading another step size does not alter
    // the conversions.
    m_dMetresPerUnit = travel.metresPerUnit;
    m_dUnitsPerMetre = travel.unitsPerMetre;
    m_nPosDevMax = travel.posDevMax;
    m_nPosDevMin = travel.posDevMin;
    m_dPosMin = travel.posMin;
    m_dPosMax = travel.posMax;
    m_dStepSize = travel.stepSize;
    OnLinkChanged();
}

void CDrvZTurretActuatorBase::OnLinkChanged() {
    SetName(GetDescription() + L" (Ctrl)");
}

void CDrvZTurretActuatorBase::DeInitialize() {
    DeInitializeDroppingErrors([this] { CDrvV24Device::DeInitialize(); });
}

CDrvZTurretActuatorBase::SReply CDrvZTurretActuatorBase::Exchange(const CString& command) {
    CheckInitialized(false);
    CString reply;
    {
        // The named object keeps the lock until the block ends, so no other thread can write
        // between this command and its reply.
        const auto held = m_lock.Take(GetName(), m_unit);
        Write(command + kTerminator);
        Read(reply, kTerminator, kReplyLimit);
    }
    // Splitting happens after the lock is released, as a driver may show a message box there and
    // would otherwise block other callers meanwhile.
    return SplitReply(reply);
}

CLMessageBase* CDrvZTurretActuatorBase::DeviceError(DWORD code, int line) const {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, m_unit, line)->AddParam(GetName());
}

void CDrvZTurretActuatorBase::CheckPosition(LONG position, int line) const {
    if (!IsBetween(position, m_nPosDevMin, m_nPosDevMax))
        throw CLErrorPtr(DeviceError(E_VAL_OUTOFRANGE, line)
                             ->AddParam(L"Position")
                             ->AddParamInt(position)
                             ->AddParamInt(m_nPosDevMin)
                             ->AddParamInt(m_nPosDevMax));
}

void CDrvZTurretActuatorBase::ThrowNoNumber(int line) const {
    throw CLErrorPtr(DeviceError(E_HW_V24_COMMUNICATION, line));
}

LONG CDrvZTurretActuatorBase::MoveRelative(LONG step) {
    // The sum is cut to the travel instead of being refused: from 249900 with a step of 500 and a
    // maximum of 250000, the target is 250000.
    LONG target = ReadPosition() + step;
    if (target >= m_nPosDevMax)
        target = m_nPosDevMax;
    if (target <= m_nPosDevMin)
        target = m_nPosDevMin;
    // The cast is needed because the one-argument SetPosition for holes, declared in this class,
    // hides the z-drive's overload.
    const LONG result = static_cast<IDrvZDriveDevice*>(this)->SetPosition(target, false, true);
    // Published after the move, so a move that throws announces nothing. The message carries the
    // target; the position is not read again.
    auto* message = new TM_HW_ZDrivePosition;
    message->SetPosition(ControlToMicrons(target, true));
    message->SetReachedPosition(target);
    message->SetReached(true);
    message->SetMode(kMovedMode);
    CLPublisher::PublishNew(message);
    return result;
}

double CDrvZTurretActuatorBase::ControlToMicrons(LONG value, bool /*flag*/) {
    CheckPosition(value, __LINE__);
    // With 1e-7 m per unit, 10000 units are 0.001 m, or -0.001 m while inverted.
    const double metres = value * m_dMetresPerUnit;
    return m_bInverted ? -metres : metres;
}

LONG CDrvZTurretActuatorBase::MicronsToControl(double metres, bool /*flag*/) {
    // The check uses the caller's sign, before the direction is applied, because inverting also
    // negates these limits. A travel of 0 to 0.001 m becomes 0 to -0.001 m; then -0.0005 m passes
    // and, at 1e9 units per metre, gives 500000 units.
    if (!IsBetweenFloats(metres, m_dPosMin, m_dPosMax))
        throw CLErrorPtr(DeviceError(E_VAL_OUTOFRANGE, __LINE__)
                             ->AddParam(L"Position")
                             ->AddParamDouble(metres)
                             ->AddParamDouble(m_dPosMin)
                             ->AddParamDouble(m_dPosMax));
    const double directed = m_bInverted ? -metres : metres;
    return LONG(std::trunc(directed * m_dUnitsPerMetre + 0.5));
}

void CDrvZTurretActuatorBase::GetZWideStatus(SZPositionerInfo& status, bool /*flag*/) {
    // One read serves both the device value and the length below, so the two agree; if it throws,
    // the status is still untouched.
    const LONG position = ReadPosition();
    status.positions = {m_nPosDevMax, m_nPosDevMin, -1, -1, position, 0};
    status.flags = {1, 0, 0, 0};
    // The same order as the positions above, in metres and with the direction applied; -1 fills
    // the places of the absent thresholds.
    status.lengths = {ControlToMicrons(m_nPosDevMax, true),
                      ControlToMicrons(m_nPosDevMin, true),
                      -1.0,
                      -1.0,
                      ControlToMicrons(position, true),
                      0.0};
    status.unit = GetUnitName();
    status.kind = 1;
}

void CDrvZTurretActuatorBase::SetAutomaticMode(LONG stage) {
    CFocusKnobTable::SetSpeedStage(m_knobTable, m_dStepSize, stage);
}

// Both drivers call this as the last step of loading, once the step size is final.
void CDrvZTurretActuatorBase::RebuildKnobTable() {
    CFocusKnobTable::Fill(m_knobTable, m_dStepSize);
}

void CDrvZTurretActuatorBase::SetPosition(LONG hole) {
    CheckInitialized(true);
    // Holes count from 0, so the default of 6 allows 0 to 5. The hole is not remembered.
    if (!IsBetween(hole, 0, m_nSlotCount - 1))
        throw CLErrorPtr(DeviceError(E_VAL_OUTOFRANGE, __LINE__)
                             ->AddParam(L"Turn")
                             ->AddParamInt(hole)
                             ->AddParamInt(0)
                             ->AddParamInt(m_nSlotCount - 1));
}

void CDrvZTurretActuatorBase::SerializeTravel(CArchive& archive, bool withSlotCount) {
    if (archive.IsStoring()) {
        archive << m_nPosDevMax << m_nPosDevMin << m_dPosMin << m_dPosMax << m_dStepSize;
        if (withSlotCount)
            archive << m_nSlotCount;
        return;
    }
    // The order must match the writing branch exactly, as the archive holds bare values without
    // names. Without the hole count, the current number stays.
    archive >> m_nPosDevMax >> m_nPosDevMin >> m_dPosMin >> m_dPosMax >> m_dStepSize;
    if (withSlotCount)
        archive >> m_nSlotCount;
}
