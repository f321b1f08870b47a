/*
 * Moves the stand's focus and reads its position in control units, through the controller's
 * Exchange or the checked Command. Initialize must run first: it brings the controller up, finds
 * out whether the drive is referenced and settles whether it is manual. GetPosition refreshes the
 * last position, the valid flag and the travel limits, and SetPosition, MoveRelative and the
 * status report build on these. A manual drive sends no moves and only remembers the position it
 * is given. The metre limits carry the direction's sign, so SetDirection and the two conversions
 * have to agree.
 */
#include "drivers/stand/DrvTovaroZDrive.h"

#include "Applications/core/IsBetween.h"
#include "devices/logical/FocusKnobTable.h"
#include "devices/logical/ZPositionerInfo.h"
#include "drivers/stand/DrvTovaroMicroscopeController.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

IMPLEMENT_SERIAL(CDrvTovaroZDrive, CDrvTovaroDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvTovaroZDrive";
constexpr DWORD kArchiveVersion = 6;
// One control unit is a tenth of a micrometre, so 72000 units are 7.2 mm.
constexpr double kMetresPerUnit = 1e-7;
constexpr double kUnitsPerMetre = 1e7;
constexpr LONG kOldTravelEnd = 70000;
constexpr LONG kTravelEnd = 72000;
constexpr int kReferenceQueries = 5;
constexpr LONG kMovedMode = 1;
constexpr std::chrono::milliseconds kWaitPause{5};
const wchar_t* const kNoPositionCode = L"50108";

// Takes the bounds in either order, because SetDirection negates both metre limits and so makes
// the minimum the larger one.
bool IsBetweenFloats(double value, double bound1, double bound2) {
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}

} // namespace

CDrvTovaroZDrive::CDrvTovaroZDrive() {
    OnLinkChanged();
}

// The line is the caller's, so that the error points to the place that asked for the check.
void CDrvTovaroZDrive::CheckPosition(LONG position, int line) const {
    if (!IsBetween(position, m_nPositionDevMin, m_nPositionDevMax))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                             ->AddParam(L"Position")
                             ->AddParam(GetName())
                             ->AddParamInt(position)
                             ->AddParamInt(m_nPositionDevMin)
                             ->AddParamInt(m_nPositionDevMax));
}

bool CDrvTovaroZDrive::IsReferenced() {
    if (m_bManual)
        return false;
    CDrvTovaroMicroscopeController* controller = GetController();
    if (!controller)
        throw CLErrorPtr(DeviceError(E_HW_PERFORMACTIONERROR, kUnit, __LINE__));
    CString code, value;
    // Replies under another code are passed over, for five queries at most. If none carries
    // "50013", the check after the loop throws.
    for (int query = 0; query < kReferenceQueries && code.Find(L"50013") < 0; ++query)
        controller->Exchange(L"50013", code, value);
    CDrvTovaroMicroscopeController::CheckReplyCode(L"50013", code);
    // The second character of the value decides: "01" means referenced, while "10" or a value of
    // one character does not.
    return value.GetLength() >= 2 && value[1] != L'0';
}

void CDrvTovaroZDrive::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvTovaroDevice::Initialize();
        if (IsReferenced())
            m_bPositionValid = true;
        else if (!m_bManual)
            Command(L"50019");
        // Also brings the valid flag in line with what the stand reports now, whichever branch was
        // taken above.
        GetPosition();
        bool unresolved = false;
        GetStandKind(unresolved);
        m_bManual = unresolved || IsStandKindOneOf({0, 1, 5, 7, 8, 9, 10});
    });
}

LONG CDrvTovaroZDrive::SetPosition(LONG target, bool wait, bool check) {
    CheckInitialized(false);
    CheckPosition(target, __LINE__);
    if (m_bManual)
        return m_nLastPosition = target;
    // While the stand reports no position, no move is sent and the result is 0, not the target.
    if (!m_bPositionValid)
        return m_nLastPosition = 0;
    m_nLastPosition = target;
    CString command;
    command.Format(L"50001%ld", target);
    // With check the reply code must match the command; without it the reply is read and dropped,
    // though a failing exchange still throws.
    if (check)
        Command(command);
    else if (CDrvTovaroMicroscopeController* controller = GetController()) {
        CString code, value;
        controller->Exchange(command, code, value);
    }
    if (!wait)
        return m_nLastPosition;
    // Polls until the target is read, with a pause after each miss. Running out of reads is no
    // error: GetPosition has updated the last position, so the caller gets the one actually read
    // and can compare it with the target.
    for (int read = 0; read < kWaitReads; ++read) {
        if (GetPosition() == target)
            break;
        std::this_thread::sleep_for(kWaitPause);
    }
    return m_nLastPosition;
}

LONG CDrvTovaroZDrive::GetPosition() {
    CheckInitialized(false);
    if (m_bManual)
        return m_nLastPosition;
    CDrvTovaroMicroscopeController* controller = GetController();
    CString code, value;
    controller->Exchange(L"50008", code, value);
    LONG position = 0;
    // "50108" in place of "50008" means the stand has no position to give; the drive then counts
    // as being at 0 and SetPosition sends nothing until a later read succeeds.
    if (code.Find(kNoPositionCode) >= 0) {
        m_bPositionValid = false;
    } else {
        m_bPositionValid = true;
        CDrvTovaroMicroscopeController::CheckReplyCode(L"50008", code);
        // A reply that is no number must not read as 0: the next relative move would start there.
        if (platform::Scan(value.Str(), L"%ld", &position) != 1)
            throw CLErrorPtr(DeviceError(E_HW_V24_COMMUNICATION, kUnit, __LINE__));
        // The stand's own reading outranks the configured travel: a reading of 72010 lifts a
        // maximum of 72000 to 72010. The widened limits are the ones later checks use and
        // Serialize stores.
        m_nPositionDevMax = std::max(m_nPositionDevMax, position);
        m_nPositionDevMin = std::min(m_nPositionDevMin, position);
    }
    CheckPosition(position, __LINE__);
    return m_nLastPosition = position;
}

LONG CDrvTovaroZDrive::MoveRelative(LONG step) {
    // Stops at the limits instead of failing: from 71990 a step of 50 ends at 72000 if that is the
    // maximum. The inner min and max keep the bounds in the order std::clamp requires.
    const LONG target = std::clamp(GetPosition() + step, std::min(m_nPositionDevMin, m_nPositionDevMax),
                                   std::max(m_nPositionDevMin, m_nPositionDevMax));
    const LONG result = SetPosition(target, false, true);
    auto* message = new TM_HW_ZDrivePosition;
    message->SetPosition(ControlToMicrons(result, true));
    message->SetReachedPosition(result);
    message->SetReached(true);
    message->SetMode(kMovedMode);
    CLPublisher::PublishNew(message);
    return result;
}

// The result is in metres, whatever the name says: 12345 gives 0.0012345, or -0.0012345 when
// inverted. A value outside the travel throws.
double CDrvTovaroZDrive::ControlToMicrons(LONG value, bool /*flag*/) {
    CheckPosition(value, __LINE__);
    const double metres = value * kMetresPerUnit;
    return m_bInverted ? -metres : metres;
}

LONG CDrvTovaroZDrive::MicronsToControl(double metres, bool /*flag*/) {
    // Compared before the sign is turned, because the limits already carry the direction.
    if (!IsBetweenFloats(metres, m_dPositionMin, m_dPositionMax))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                             ->AddParam(L"Position")
                             ->AddParam(GetName())
                             ->AddParamDouble(metres)
                             ->AddParamDouble(m_dPositionMin)
                             ->AddParamDouble(m_dPositionMax));
    const double directed = m_bInverted ? -metres : metres;
    // Adding 0.5 before the cut rounds a positive value to the nearest unit: 0.00123456 m is
    // 12345.6 units and gives 12346.
    return LONG(std::trunc(directed * kUnitsPerMetre + 0.5));
}

// Outside development mode the arguments stay untouched, so callers have to set them beforehand,
// as GetZWideStatus does with 0.
bool CDrvTovaroZDrive::GetThresholds(LONG& lower, LONG& upper) {
    if (!m_bDevelopmentMode)
        return false;
    lower = m_nLowerThreshold;
    upper = m_nUpperThreshold;
    return true;
}

bool CDrvTovaroZDrive::SetThresholds(LONG& lower, LONG& upper) {
    if (!m_bDevelopmentMode)
        return false;
    m_nLowerThreshold = lower;
    m_nUpperThreshold = upper;
    return true;
}

void CDrvTovaroZDrive::GetZWideStatus(SZPositionerInfo& status, bool /*flag*/) {
    LONG lower = 0, upper = 0;
    const bool thresholds = GetThresholds(lower, upper);
    // -1 marks a threshold that is not set.
    const bool lowerSet = thresholds && lower != -1;
    const bool upperSet = thresholds && upper != -1;
    LONG absolute = 0, relative = 0;
    bool relativeSet = true;
    // In development mode the relative position counts from the lower threshold: absolute 5000
    // with lower 1200 gives 3800. Otherwise the relative field carries the position itself and the
    // absolute one stays 0.
    if (m_bDevelopmentMode) {
        absolute = GetPosition();
        relativeSet = lowerSet;
        relative = lowerSet ? absolute - lower : 0;
    } else {
        relative = GetPosition();
    }
    // Filled after GetPosition, which may have widened the limits. The lengths below use the same
    // order of entries.
    status.positions = {m_nPositionDevMax, m_nPositionDevMin, upper, lower, absolute, relative};
    status.flags = {BYTE(m_bDevelopmentMode), BYTE(relativeSet), BYTE(upperSet), BYTE(lowerSet)};
    status.lengths[0] = ControlToMicrons(m_nPositionDevMax, true);
    status.lengths[1] = ControlToMicrons(m_nPositionDevMin, true);
    // An unset threshold of -1 is not converted, so its length entry keeps what the caller had in
    // it.
    if (upper >= 0)
        status.lengths[2] = ControlToMicrons(upper, true);
    if (lower >= 0)
        status.lengths[3] = ControlToMicrons(lower, true);
    status.lengths[4] = ControlToMicrons(absolute, true);
    status.lengths[5] = ControlToMicrons(relative, false);
    status.unit = GetUnitName();
    status.kind = 1;
}

// Lowering saves the position and drives to the lower limit; raising returns to the saved one and
// answers 1 only if it was reached exactly.
LONG CDrvTovaroZDrive::MoveFocusLowering(bool lower) {
    if (!lower) {
        const LONG result = SetPosition(m_nSavedPosition, true, true) == m_nSavedPosition ? 1 : 0;
        m_nSavedPosition = m_nPositionDevMin;
        return result;
    }
    m_nSavedPosition = GetPosition();
    const LONG reached = SetPosition(m_nPositionDevMin, true, true);
    if (m_bManual)
        return 0;
    // 2 means the drive did not get below where it started, as when it already stood at the limit;
    // 1 means it did.
    return reached >= m_nSavedPosition ? 2 : 1;
}

void CDrvTovaroZDrive::SetAutomaticMode(LONG stage) {
    CFocusKnobTable::SetSpeedStage(m_knobTable, m_dPositionStepSize, stage);
}

void CDrvTovaroZDrive::SetDirection(bool inverted) {
    // Needed because the limits are negated, not set: a second pass of the same direction would
    // turn them back. The controller does repeat it on each Initialize.
    if (inverted == m_bInverted)
        return;
    m_bInverted = inverted;
    m_dPositionMin = -m_dPositionMin;
    m_dPositionMax = -m_dPositionMax;
}

void CDrvTovaroZDrive::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvTovaroDevice::Serialize(archive);
        archive << m_nPositionDevMax << m_nPositionDevMin << m_dPositionMin << m_dPositionMax
                << m_dPositionStepSize << LONG(m_bManual ? 1 : 0) << LONG(m_bDevelopmentMode ? 1 : 0)
                << LONG(m_bInverted ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvTovaroDevice::Serialize(archive);
    if (version >= 1)
        archive >> m_nPositionDevMax >> m_nPositionDevMin >> m_dPositionMin >> m_dPositionMax;
    if (version >= 2)
        archive >> m_dPositionStepSize;
    // Only version 2 archives have their old travel ends moved, from 70000 to 72000 on either
    // side; other values stay. Version 3 added no field.
    if (version == 2) {
        if (m_nPositionDevMax == kOldTravelEnd)
            m_nPositionDevMax = kTravelEnd;
        if (m_nPositionDevMin == -kOldTravelEnd)
            m_nPositionDevMin = -kTravelEnd;
    }
    LONG flag = 0;
    if (version >= 4) {
        archive >> flag;
        m_bManual = flag == 1;
    }
    if (version >= 5) {
        archive >> flag;
        m_bDevelopmentMode = flag == 1;
    }
    if (version >= 6) {
        archive >> flag;
        m_bInverted = flag != 0;
    }
    // The knob table is not stored but built from the step size, so this has to follow the reading
    // of it.
    CFocusKnobTable::Fill(m_knobTable, m_dPositionStepSize);
}

HRESULT CDrvTovaroZDrive::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvTovaroZDrive::get_DevelopmentMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bDevelopmentMode ? 1 : 0));
}

HRESULT CDrvTovaroZDrive::put_DevelopmentMode(LONG mode) {
    // Only 1 switches the mode on; any other number switches it off.
    m_bDevelopmentMode = mode == 1;
    return S_OK;
}

HRESULT CDrvTovaroZDrive::get_DevelopmentMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"off", 0}, {L"on", 1}}); });
}
