/*
 * Moves and watches a focus drive through the hardware model, converting between its integer
 * control units and metres. Initialize connects the unit, reads travel limits and step size,
 * registers two polls and starts a worker; DeInitialize stops the threads before it drops the
 * model's interfaces. Steps given to MoveRelative merely update a pending target, which a
 * short-lived mover thread follows with SetPosition. Changes of position and thresholds go out as
 * messages from OnEvent and Poll. The pending target, the thread flags and the cached thresholds
 * are accessed under m_csMove, the last position under m_csPosition.
 */
#include "drivers/stand/DrvPrativZDrive.h"

#include "devices/logical/ZDriveMessages.h"
#include "drivers/stand/ZDriveKnobTable.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <tuple>
#include <utility>

IMPLEMENT_SERIAL(CDrvPrativZDrive, CDrvPrativDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_ZDrive";
constexpr DWORD kArchiveVersion = 1;
// How long the mover stays alive without a new target, so that closely spaced steps reuse one
// thread instead of starting one each.
constexpr double kLingerSeconds = 0.21;
constexpr auto kLingerStep = std::chrono::milliseconds(10);
constexpr auto kWaitStep = std::chrono::milliseconds(5);
// Both ages are seconds since the driver was created or given a new clock, not intervals between
// polls; earlier polls do nothing.
constexpr double kPositionPollAge = 0.25;
constexpr double kThresholdPollAge = 0.15;
constexpr int32_t kToleratedPollFailures = 3;
constexpr LONG kPollPeriodUnit = 100;
// The mode word of the drivers' position messages.
constexpr LONG kPositionMessageMode = 1;
// Tells the two registrations of the same driver apart when Poll is called.
constexpr int32_t kPositionContext = 0;
constexpr int32_t kThresholdContext = 1;

// The places of the state record.
enum RecordIndex : size_t { kMax, kMin, kLower, kUpper, kAbsolute, kRelative };
// Order of the record's flag bytes; GetZWideStatus fills them by position, so the two must stay in
// step.
enum RecordFlag : size_t { kModeFlag, kRelativeValid, kLowerSet, kUpperSet };

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Accepts the bounds in either order, because std::clamp requires the lower one first: Clamp(120,
// 100, 0) gives 100. The 64-bit argument lets callers add or multiply without overflowing first.
LONG Clamp(int64_t value, LONG bound1, LONG bound2) {
    return LONG(std::clamp<int64_t>(value, std::min(bound1, bound2), std::max(bound1, bound2)));
}

// A period in units of 100 ms as milliseconds, within the 32-bit range.
LONG PeriodOf(LONG units) {
    // 3 units give 300 ms; 30000000 units would be 3000000000 ms and are held at 2147483647.
    return Clamp(int64_t(units) * kPollPeriodUnit, std::numeric_limits<LONG>::min(),
                 std::numeric_limits<LONG>::max());
}

} // namespace

CDrvPrativZDrive::CDrvPrativZDrive() : m_clock(SteadySeconds), m_dCreated(SteadySeconds()) {}

CDrvPrativZDrive::~CDrvPrativZDrive() {
    // DeInitialize rethrows a failed unsubscription as CLErrorPtr, and an exception leaving a
    // destructor would end the program.
    try {
        DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

// The caller passes its own line, so an error names the place of the call and not this wrapper.
template <class Body> auto CDrvPrativZDrive::CallModel(int line, Body&& body) const {
    return CallHardwareModel(GetName(), kUnit, line, std::forward<Body>(body));
}

void CDrvPrativZDrive::SetClock(Clock clock) {
    m_clock = std::move(clock);
    // The creation time is taken again from the new clock, since ages computed from two clocks
    // with different origins would mean nothing.
    m_dCreated = m_clock();
}

// ---- life cycle -----------------------------------------------------------------------------------------

void CDrvPrativZDrive::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        solvik::Unit* unit = ConnectUnit(solvik::kZDriveUnit);
        CDrvPrativDevice::Initialize();
        // Without a unit the limits and step size stay as they were, and the knob table below is
        // built from those values.
        if (unit)
            CallModel(__LINE__, [&] { Connect(*unit); });
        // Has to follow Connect, which sets the step size the table is computed from.
        BuildSelectivityArray();
        RegisterPollableDevice(this, kPositionContext, m_nPollPositionPeriod);
        RegisterPollableDevice(this, kThresholdContext, m_nPollThresholdPeriod);
        StartNotifyThread();
    });
}

void CDrvPrativZDrive::Connect(solvik::Unit& unit) {
    // The unit's type overrides the archived control mode; a unit that is neither coded nor
    // motorised keeps the mode it had.
    if (solvik::UnitTypeReader* type = unit.type()) {
        if (type->isA(solvik::kCodedUnit))
            m_bManualControl = true;
        else if (type->isA(solvik::kMotorizedUnit))
            m_bManualControl = false;
    }
    if (unit.interfaces()) {
        m_pPositioning = UnitInterface<solvik::Positioning>(unit, solvik::kPositioningInterface);
        if (!m_pPositioning)
            throw PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, __LINE__);
        m_pPositionProperties =
            UnitInterface<solvik::PropertyList>(unit, solvik::kPositionPropertiesInterface);
        m_pThresholds = UnitInterface<solvik::Thresholds>(unit, solvik::kThresholdsInterface);
        m_pEventSource = UnitInterface<solvik::EventSource>(unit, solvik::kEventsInterface);
        // The event source is optional. The gate is opened before subscribing, as an event may
        // arrive as soon as the subscription exists.
        if (m_pEventSource) {
            m_events.Open();
            m_pEventSource->subscribe(this);
        }
    }
    // Positioning and thresholds are both mandatory, so a unit without an interface collection
    // also fails here. Position properties and events may be missing.
    if (!m_pPositioning || !m_pThresholds)
        throw PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, __LINE__);
    // Control units run from 0 to the model's highest position; the limits in metres are derived
    // from these two, replacing archived values.
    m_nPositionDevMin = 0;
    m_nPositionDevMax = m_pPositioning->highest();
    m_dPositionMin = Physical(0);
    m_dPositionMax = Physical(m_nPositionDevMax);
    SetLastPosition(m_pPositioning->current());
    // Taken as a difference so that a constant offset in the converter cancels out. If positions 0
    // and 1 convert to 10.0 and 10.5 micrometres, the step is 0.0000005 m.
    m_dPositionStepSize = Physical(1) - Physical(0);
}

void CDrvPrativZDrive::DeInitialize() {
    // The qualified name asks the base device's own state and bypasses any override.
    if (!CDevice::IsInitialized())
        return;
    // The mover works through the positioning interface, so it must be joined before that pointer
    // is cleared below.
    StopThreads();
    // The model's event thread may be inside OnEvent: it must be out before the objects go.
    m_events.Close();
    // A failed unsubscription is kept until the rest is taken down; throwing at once would leave
    // the polls registered and the interfaces set.
    std::optional<CLErrorPtr> modelError;
    // The member is cleared before the call, so a throwing unsubscribe is not repeated by a later
    // de-initialisation.
    if (solvik::EventSource* source = std::exchange(m_pEventSource, nullptr)) {
        try {
            source->unsubscribe(this);
        } catch (const solvik::Exception& error) {
            modelError = HardwareModelError(GetName(), error, kUnit, __LINE__);
        }
    }
    // Polls read through the interfaces, so they are withdrawn before the pointers are cleared.
    UnregisterPollableDevice(this, kPositionContext);
    UnregisterPollableDevice(this, kThresholdContext);
    m_pPositioning = nullptr;
    m_pPositionProperties = nullptr;
    m_pThresholds = nullptr;
    CDrvPrativDevice::DeInitialize();
    if (modelError) {
        SetError(true);
        throw *modelError;
    }
}

void CDrvPrativZDrive::CheckInitialized(bool noCheck) const {
    // A missing unit throws whatever noCheck says; the argument matters to the base check alone.
    if (!GetUnit())
        throw PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, __LINE__);
    CDrvPrativDevice::CheckInitialized(noCheck);
}

// ---- positions ------------------------------------------------------------------------------------------

void CDrvPrativZDrive::CheckRange(LONG value, LONG bound1, LONG bound2, int line) const {
    // Both ends belong to the range, and the bounds may come in either order.
    if (value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2))
        return;
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                         ->AddParam(GetName())
                         ->AddParam(L"Position")
                         ->AddParamInt(value)
                         ->AddParamInt(bound1)
                         ->AddParamInt(bound2));
}

// Inverting the direction negates the limits, so the first bound can be the larger one: with 0 and
// -0.01, the value -0.004 passes. NaN fails both comparisons and is reported as out of range.
void CDrvPrativZDrive::CheckRange(double value, double bound1, double bound2, int line) const {
    if (value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2))
        return;
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                         ->AddParam(GetName())
                         ->AddParam(L"Position")
                         ->AddParamDouble(value)
                         ->AddParamDouble(bound1)
                         ->AddParamDouble(bound2));
}

void CDrvPrativZDrive::SetLastPosition(LONG position) {
    std::lock_guard lock(m_csPosition);
    m_nLastPosition = position;
}

LONG CDrvPrativZDrive::LastPosition() const {
    std::lock_guard lock(m_csPosition);
    return m_nLastPosition;
}

bool CDrvPrativZDrive::IsMoverRunning() const {
    std::lock_guard lock(m_csMove);
    return m_bMoverRunning;
}

LONG CDrvPrativZDrive::SetPosition(LONG target, bool, bool) {
    CheckInitialized(false);
    CheckRange(target, m_nPositionDevMin, m_nPositionDevMax, __LINE__);
    // A manual drive is not moved: the target is recorded as the last position and returned as if
    // reached.
    if (m_bManualControl) {
        SetLastPosition(target);
        return target;
    }
    const LONG clamped = Clamp(target, m_nPositionDevMin, m_nPositionDevMax);
    return CallModel(__LINE__, [&] {
        m_pPositioning->moveTo(clamped);
        // The position is read back after the move, so the result can differ from the target;
        // RunMover and MoveFocusLowering compare the two.
        const LONG reached = m_pPositioning->current();
        SetLastPosition(reached);
        return reached;
    });
}

LONG CDrvPrativZDrive::GetPosition() {
    CheckInitialized(false);
    // Waits until the mover has ended, including its idle time. The mover thread itself must
    // therefore not call this method, or it would wait for itself.
    while (IsMoverRunning())
        std::this_thread::sleep_for(kWaitStep);
    const LONG position = CallModel(__LINE__, [&] {
        if (!m_pPositioning)
            return LastPosition();
        const LONG current = m_pPositioning->current();
        SetLastPosition(current);
        return current;
    });
    // Checked after the value was stored, so a reading outside the limits raises an error but is
    // still remembered as the last position.
    CheckRange(position, m_nPositionDevMin, m_nPositionDevMax, __LINE__);
    return position;
}

LONG CDrvPrativZDrive::MoveRelative(LONG step) {
    CheckInitialized(false);
    bool running = false;
    LONG pending = 0;
    {
        std::lock_guard lock(m_csMove);
        running = m_bMoverRunning;
        pending = m_nPendingTarget;
    }
    // While the mover runs, steps build on the pending target and not on the position reached so
    // far. From 100, two quick steps of 10 aim at 110 and then 120.
    const LONG base = running ? pending : GetPosition();
    // The sum is formed in 64 bits and held within the travel. At 995 of 1000 a step of 10 aims at
    // 1000, yet the method still returns 10.
    const LONG target = Clamp(int64_t(base) + step, m_nPositionDevMin, m_nPositionDevMax);
    if (m_bManualControl) {
        SetLastPosition(target);
        return step;
    }
    bool start = false;
    {
        // Target and running flag change under one lock, so of several simultaneous callers only
        // the one that found the flag clear starts a mover.
        std::lock_guard lock(m_csMove);
        m_nPendingTarget = target;
        start = !m_bMoverRunning;
        m_bMoverRunning = true;
    }
    m_moverWake.notify_all();
    if (start)
        StartMover();
    return step;
}

solvik::Converter* CDrvPrativZDrive::PositionConverter() const {
    solvik::ConverterTable* converters = m_pPositioning ? m_pPositioning->converters() : nullptr;
    // Null without positioning, converter table or entry 1. Physical and MicronsToControl then
    // work with 0, while MicronsToControlUnits and ControlUnitsToMicrons answer -1.
    return converters ? converters->converter(1) : nullptr;
}

// The result is in metres. With a travel of 0 to 1000, an absolute value must lie in that range,
// while a relative one is a distance and may run from -1000 to 1000.
double CDrvPrativZDrive::ControlToMicrons(LONG value, bool absolute) {
    if (absolute)
        CheckRange(value, m_nPositionDevMin, m_nPositionDevMax, __LINE__);
    else
        CheckRange(value, m_nPositionDevMin - m_nPositionDevMax, m_nPositionDevMax - m_nPositionDevMin,
                   __LINE__);
    try {
        return Physical(value);
    } catch (const solvik::Exception& error) {
        throw HardwareModelError(GetName(), error, kUnit, __LINE__);
    }
}

double CDrvPrativZDrive::Physical(LONG value) const {
    solvik::Converter* converter = PositionConverter();
    // The converter's 2500 micrometres become 0.0025 m, negated when the direction is inverted; a
    // missing converter gives 0.
    const double metres = (converter ? converter->toMicrons(value) : 0.0) * 1e-6;
    return m_bInverted ? -metres : metres;
}

// Takes metres and applies the steps of Physical backwards: 0.0025 m is given to the converter as
// 2500, and an inverted direction negates the resulting control value.
LONG CDrvPrativZDrive::MicronsToControl(double metres, bool absolute) {
    if (absolute)
        CheckRange(metres, m_dPositionMin, m_dPositionMax, __LINE__);
    else
        CheckRange(metres, m_dPositionMin - m_dPositionMax, m_dPositionMax - m_dPositionMin, __LINE__);
    try {
        solvik::Converter* converter = PositionConverter();
        const LONG value = converter ? converter->fromMicrons(metres * 1000000.0) : 0;
        return m_bInverted ? -value : value;
    } catch (const solvik::Exception& error) {
        throw HardwareModelError(GetName(), error, kUnit, __LINE__);
    }
}

// Works on the bare converter, without range check or inversion. Failures are answered with -1
// instead of an exception, so a genuine -1 cannot be told from one.
LONG CDrvPrativZDrive::MicronsToControlUnits(LONG microns) {
    try {
        solvik::Converter* converter = PositionConverter();
        return converter ? converter->fromMicrons(microns) : -1;
    } catch (const solvik::Exception&) {
        return -1;
    }
}

LONG CDrvPrativZDrive::ControlUnitsToMicrons(LONG value) {
    try {
        solvik::Converter* converter = PositionConverter();
        // Rounded before the conversion to an integer, so 12.6 micrometres give 13 and not 12.
        return converter ? zdrive::Truncate(std::round(converter->toMicrons(value))) : -1;
    } catch (const solvik::Exception&) {
        return -1;
    }
}

void CDrvPrativZDrive::SetDirection(bool inverted) {
    // Setting the same direction again must do nothing, as a second negation would turn the limits
    // back.
    if (inverted == m_bInverted)
        return;
    m_bInverted = inverted;
    // Limits of 0 and 0.01 m become 0 and -0.01 m, so the minimum may now be the larger number;
    // CheckRange sorts its bounds for that.
    m_dPositionMin *= -1.0;
    m_dPositionMax *= -1.0;
}

LONG CDrvPrativZDrive::MoveFocusLowering(bool lower) {
    if (!lower) {
        // Raising answers 1 when the saved position was reached and 0 otherwise. The saved
        // position then falls back to the lower limit, so raising twice without lowering in
        // between drives to that limit.
        const LONG result = SetPosition(m_nSavedPosition, true, true) == m_nSavedPosition ? 1 : 0;
        m_nSavedPosition = m_nPositionDevMin;
        return result;
    }
    m_nSavedPosition = GetPosition();
    SetPosition(m_nPositionDevMin, true, true);
    // Answers 2 when the drive did not get below where it started, for example because it already
    // stood at the lower limit, and 1 when it did.
    return GetPosition() >= m_nSavedPosition ? 2 : 1;
}

// ---- thresholds and the state record --------------------------------------------------------------------

bool CDrvPrativZDrive::GetThresholds(LONG& lower, LONG& upper) {
    CheckInitialized(false);
    // The arguments stay untouched here and for a threshold the model does not find, although the
    // answer is true. Callers must therefore pass in meaningful starting values.
    if (m_bManualControl || !m_pThresholds)
        return true;
    CallModel(__LINE__, [&] {
        for (auto [id, value, cached] : {std::tuple(solvik::kLowerThreshold, &lower, &m_nLowerThreshold),
                                         std::tuple(solvik::kUpperThreshold, &upper, &m_nUpperThreshold)})
            if (solvik::Threshold* threshold = m_pThresholds->find(id)) {
                *value = threshold->value();
                // Locked only for the copy and not during the model call; the event path reads
                // both cached values under the same lock.
                std::lock_guard lock(m_csMove);
                *cached = *value;
            }
    });
    return true;
}

bool CDrvPrativZDrive::SetThresholds(LONG& lower, LONG& upper) {
    CheckInitialized(false);
    if (m_bManualControl || !m_pThresholds)
        return true;
    // The cached values are not updated here; the next GetThresholds that reads the model does
    // that. A threshold the model does not find is skipped.
    CallModel(__LINE__, [&] {
        for (auto [id, value] :
             {std::pair(solvik::kLowerThreshold, lower), std::pair(solvik::kUpperThreshold, upper)})
            if (solvik::Threshold* threshold = m_pThresholds->find(id))
                threshold->setValue(value);
    });
    return true;
}

bool CDrvPrativZDrive::IsUpperThresholdSet() {
    CheckInitialized(false);
    // A motorised drive answers true without asking the model. A manual one answers false, after
    // waiting for the mover if the threshold state is 1 and resetting that state to -1.
    if (!m_bManualControl)
        return true;
    if (m_nThresholdState == 1) {
        while (IsMoverRunning())
            std::this_thread::sleep_for(kWaitStep);
        m_nThresholdState = -1;
    }
    return false;
}

void CDrvPrativZDrive::GetZWideStatus(SZPositionerInfo& status, bool cached) {
    LONG lower = 0;
    LONG upper = 0;
    LONG position = 0;
    bool lowerSet = false;
    bool upperSet = false;
    // While the mover runs the cached values are used even if fresh ones are asked for, because
    // GetPosition would block until it has ended.
    if (!cached && !IsMoverRunning()) {
        const bool answered = GetThresholds(lower, upper);
        // A negative threshold means not set: its length is not converted and its flag stays 0.
        if (lower >= 0)
            status.lengths[kLower] = ControlToMicrons(lower, true);
        if (upper >= 0)
            status.lengths[kUpper] = ControlToMicrons(upper, true);
        lowerSet = answered && lower >= 0;
        upperSet = answered && upper >= 0;
        position = GetPosition();
    } else {
        {
            std::lock_guard lock(m_csMove);
            lower = m_nLowerThreshold;
            upper = m_nUpperThreshold;
        }
        lowerSet = lower >= 0;
        upperSet = upper >= 0;
        position = LastPosition();
    }
    // Distance from the lower threshold: position 500 with the threshold at 200 gives 300. Without
    // one it is 0, and the second flag marks it as not valid.
    const LONG relative = lowerSet ? position - lower : 0;
    // The order is that of RecordIndex, which the lengths below are indexed by.
    status.positions = {m_nPositionDevMax, m_nPositionDevMin, lower, upper, position, relative};
    status.flags = {1, BYTE(lowerSet), BYTE(lowerSet), BYTE(upperSet)};
    status.lengths[kMax] = ControlToMicrons(m_nPositionDevMax, true);
    status.lengths[kMin] = ControlToMicrons(m_nPositionDevMin, true);
    status.lengths[kAbsolute] = ControlToMicrons(position, true);
    // Converted as a distance, since it is negative whenever the drive stands below the lower
    // threshold.
    status.lengths[kRelative] = ControlToMicrons(relative, false);
    status.unit = GetUnitName();
    status.kind = 1;
}

// ---- the knob table -------------------------------------------------------------------------------------

void CDrvPrativZDrive::BuildSelectivityArray() {
    // The table needs whole steps per metre: a step that is not finite and above 0, or one so small that
    // a metre holds more steps than 32 bits count, leaves the table as it is.
    const double stepsPerMetre = 1.0 / m_dPositionStepSize;
    // A step of 0.0000001 m gives 10000000 steps per metre and passes; 0.0000000001 m gives
    // 10000000000, beyond the 32-bit limit of 2147483647. The negated comparison also catches NaN.
    if (!std::isfinite(m_dPositionStepSize) || m_dPositionStepSize <= 0.0 ||
        !(stepsPerMetre <= double(std::numeric_limits<LONG>::max())))
        return;
    zdrive::FillKnobTable(m_Selectivity, m_dPositionStepSize);
}

void CDrvPrativZDrive::SetAutomaticMode(LONG speed) {
    // Without an automatic entry in the table the speed has no effect.
    if (const std::optional<LONG> automatic = zdrive::AutomaticEntry(m_Selectivity))
        m_Selectivity.SetAt(*automatic, zdrive::AutomaticSelectivity(m_dPositionStepSize, speed));
}

// ---- events and polls -----------------------------------------------------------------------------------

void CDrvPrativZDrive::OnEvent(solvik::EventSender* sender, solvik::EventRecord* record) {
    // Events pass through the gate that DeInitialize closes before it drops the interfaces.
    m_events.Pass([&] {
        try {
            if (sender)
                sender->senderId();
            if (!record || record->kind() != solvik::kValueChangedEvent)
                return;
            if (record->interfaceId() == solvik::kPositioningInterface) {
                const LONG position = record->value();
                // Converted before it is stored, because the conversion checks the range: a
                // position outside the limits throws and leaves the last position as it was, and
                // no message goes out.
                const double metres = ControlToMicrons(position, true);
                SetLastPosition(position);
                auto* message = new TM_HW_ZDrivePosition;
                message->SetPosition(metres);
                message->SetReachedPosition(position);
                message->SetReached(true);
                message->SetMode(kPositionMessageMode);
                PublishNew(message);
            } else if (record->interfaceId() == solvik::kThresholdsInterface) {
                SZPositionerInfo info;
                // Uses the cache, so the model's event thread neither waits for the mover nor
                // reads the thresholds anew. The record holds the values of the last GetThresholds
                // that read them.
                GetZWideStatus(info, true);
                auto* message = new TM_HW_MicThresholdChanged;
                message->info = info;
                PublishNew(message);
            }
        } catch (...) {
            // Nothing may reach the model's event thread; the next event or poll reports again.
        }
    });
}

void CDrvPrativZDrive::PublishPositionRecord() {
    SZPositionerInfo info;
    GetZWideStatus(info, false);
    auto* message = new TM_HW_MicZPosChanged;
    message->info = info;
    PublishNew(message);
}

void CDrvPrativZDrive::PublishThresholdRecord() {
    SZPositionerInfo info;
    GetZWideStatus(info, false);
    auto* message = new TM_HW_MicThresholdChanged;
    message->info = info;
    PublishNew(message);
}

void CDrvPrativZDrive::Poll(int32_t context) {
    try {
        const double age = m_clock() - m_dCreated;
        if (context == kPositionContext && age > kPositionPollAge) {
            const LONG position = GetPosition();
            // Compared with the last polled value and not with the last known position, which
            // GetPosition has just overwritten.
            if (position != m_nPolledPosition) {
                m_nPolledPosition = position;
                PublishPositionRecord();
            }
        } else if (context == kThresholdContext && age >= kThresholdPollAge) {
            // Starting from the last polled values makes a threshold that is not answered count as
            // unchanged.
            LONG lower = m_nPolledLower;
            LONG upper = m_nPolledUpper;
            if (GetThresholds(lower, upper) && (lower != m_nPolledLower || upper != m_nPolledUpper)) {
                m_nPolledLower = lower;
                m_nPolledUpper = upper;
                PublishThresholdRecord();
            }
        }
        // Both contexts share this counter, and a poll that came too early to do anything clears
        // it as well.
        m_nPollFailures = 0;
    } catch (...) {
        // Three failures in a row are swallowed and the fourth is passed on; the count goes on
        // rising until a poll succeeds.
        if (++m_nPollFailures > kToleratedPollFailures)
            throw;
    }
}

// ---- threads --------------------------------------------------------------------------------------------

void CDrvPrativZDrive::StartNotifyThread() {
    {
        std::lock_guard lock(m_csMove);
        // StopThreads leaves the flag set, and without this reset the worker of a second
        // initialisation would end at once.
        m_bNotifyStop = false;
    }
    m_notifyWorker = zdrive::StartWorker("ZWideNotify", [this] { RunNotify(); });
}

void CDrvPrativZDrive::RunNotify() {
    std::unique_lock lock(m_csMove);
    // The predicate keeps spurious wake-ups from ending the thread and catches a stop requested
    // before the wait began.
    m_NotifyEvent.wait(lock, [&] { return m_bNotifyStop; });
}

void CDrvPrativZDrive::StartMover() {
    // The previous mover cleared the running flag as its last step.
    if (m_mover.thread.joinable())
        m_mover.thread.join();
    m_mover = zdrive::StartWorker("ZWideMovesPanelBox", [this] { RunMover(); });
}

void CDrvPrativZDrive::RunMover() {
    LONG handled = 0;
    {
        std::lock_guard lock(m_csMove);
        // Made to differ from the pending target, so that the first pass sees work to do: for a
        // target of 100 this starts at 142.
        handled = m_nPendingTarget + 42;
    }
    bool idle = false;
    double idleSince = 0.0;
    try {
        for (;;) {
            LONG target = 0;
            {
                std::lock_guard lock(m_csMove);
                // Looked at between moves only, so a move already under way is completed before
                // the thread ends.
                if (m_bStopMover)
                    break;
                target = m_nPendingTarget;
            }
            if (target != handled) {
                if (m_bManualControl)
                    break;
                // Runs without m_csMove, so further steps can change the target meanwhile.
                // Intermediate targets are skipped: if 110, 120 and 130 arrive during one move,
                // the next goes straight to 130.
                if (SetPosition(target, false, false) == target)
                    SetLastPosition(target);
                handled = target;
                idle = false;
                continue;
            }
            if (!idle) {
                idle = true;
                idleSince = SteadySeconds();
            }
            if (SteadySeconds() - idleSince >= kLingerSeconds)
                break;
            std::unique_lock lock(m_csMove);
            // A new target or a stop request ends the wait early; otherwise the loop comes round
            // every 10 ms to check the idle time.
            m_moverWake.wait_for(lock, kLingerStep,
                                 [&] { return m_bStopMover || m_nPendingTarget != handled; });
        }
    } catch (...) {
        // A failed move ends the knob's movement; the next step starts a new one.
    }
    // Cleared on every way out, including after an exception; otherwise GetPosition would wait
    // forever and no new mover would start.
    std::lock_guard lock(m_csMove);
    m_bMoverRunning = false;
}

void CDrvPrativZDrive::StopThreads() {
    {
        std::lock_guard lock(m_csMove);
        m_bNotifyStop = true;
        m_bStopMover = true;
    }
    m_NotifyEvent.notify_all();
    m_moverWake.notify_all();
    // Joined without holding m_csMove, which both workers need in order to see the stop flags and
    // finish.
    zdrive::JoinWorker(m_notifyWorker);
    zdrive::JoinWorker(m_mover);
    std::lock_guard lock(m_csMove);
    // Reset once both threads are gone, so that a mover started after a new initialisation does
    // not stop at once.
    m_bStopMover = false;
    m_bMoverRunning = false;
}

// ---- archive and automation -----------------------------------------------------------------------------

void CDrvPrativZDrive::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvPrativDevice::Serialize(archive);
        // The reading branch expects this order; the two poll periods come last because version 0
        // ends before them.
        archive << m_nPositionDevMax << m_nPositionDevMin << m_dPositionMin << m_dPositionMax
                << m_dPositionStepSize << LONG(m_bManualControl ? 1 : 0) << m_nPollPositionPeriod
                << m_nPollThresholdPeriod;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvPrativDevice::Serialize(archive);
    LONG controlMode = 0;
    archive >> m_nPositionDevMax >> m_nPositionDevMin >> m_dPositionMin >> m_dPositionMax >>
        m_dPositionStepSize >> controlMode;
    // Only 1 means manual; any other number reads as automatic.
    m_bManualControl = controlMode == 1;
    // A version 0 archive leaves the poll periods at their present values.
    if (version >= 1)
        archive >> m_nPollPositionPeriod >> m_nPollThresholdPeriod;
}

HRESULT CDrvPrativZDrive::get_PositionDevMax(LONG* value) {
    return GetAutomationValue(value, m_nPositionDevMax);
}
// Replaced by the model's own limit at the next Connect, as are the minimum, the limits in metres
// and the step size.
HRESULT CDrvPrativZDrive::put_PositionDevMax(LONG value) {
    return PutAutomationValue(m_nPositionDevMax, value);
}
HRESULT CDrvPrativZDrive::get_PositionDevMin(LONG* value) {
    return GetAutomationValue(value, m_nPositionDevMin);
}
HRESULT CDrvPrativZDrive::put_PositionDevMin(LONG value) {
    return PutAutomationValue(m_nPositionDevMin, value);
}
HRESULT CDrvPrativZDrive::get_PositionMax(double* value) {
    return GetAutomationValue(value, m_dPositionMax);
}
HRESULT CDrvPrativZDrive::put_PositionMax(double value) {
    return PutAutomationValue(m_dPositionMax, value);
}
HRESULT CDrvPrativZDrive::get_PositionMax_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"m"); });
}
HRESULT CDrvPrativZDrive::get_PositionMin(double* value) {
    return GetAutomationValue(value, m_dPositionMin);
}
HRESULT CDrvPrativZDrive::put_PositionMin(double value) {
    return PutAutomationValue(m_dPositionMin, value);
}
HRESULT CDrvPrativZDrive::get_PositionMin_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"m"); });
}
HRESULT CDrvPrativZDrive::get_PositionStepSize(double* value) {
    return GetAutomationValue(value, m_dPositionStepSize);
}
HRESULT CDrvPrativZDrive::put_PositionStepSize(double value) {
    return PutAutomationValue(m_dPositionStepSize, value);
}
HRESULT CDrvPrativZDrive::get_PositionStepSize_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"m"); });
}
HRESULT CDrvPrativZDrive::get_ControlMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bManualControl ? 1 : 0));
}
HRESULT CDrvPrativZDrive::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
HRESULT CDrvPrativZDrive::get_PollPositionFreq(LONG* value) {
    // Despite the name this is a period, kept in milliseconds and answered in whole units of 100
    // ms: 250 ms reads as 2.
    return GetAutomationValue(value, LONG(m_nPollPositionPeriod / kPollPeriodUnit));
}
HRESULT CDrvPrativZDrive::put_PollPositionFreq(LONG value) {
    // A value of 5 is stored as 500 ms; products beyond 32 bits are held at the limit by PeriodOf.
    return PutAutomationValue(m_nPollPositionPeriod, PeriodOf(value));
}
HRESULT CDrvPrativZDrive::get_PollPositionFreq_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"100ms"); });
}
HRESULT CDrvPrativZDrive::get_PollThresholdFreq(LONG* value) {
    return GetAutomationValue(value, LONG(m_nPollThresholdPeriod / kPollPeriodUnit));
}
HRESULT CDrvPrativZDrive::put_PollThresholdFreq(LONG value) {
    return PutAutomationValue(m_nPollThresholdPeriod, PeriodOf(value));
}
HRESULT CDrvPrativZDrive::get_PollThresholdFreq_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"100ms"); });
}
