/*
 * Turns the scan field rotator to positions in motor steps, checked against limits that are kept
 * in degrees. The stepper template adds a zero offset, read from the controller's calibration at
 * initialisation, to each position before sending it; constant tables select start-up, calibration
 * and archive behaviour per controller. CDrvHadrel2Stepper has no offset: it sends its own move
 * command and polls until the stepper has stopped. Both remember the commanded position relative
 * to zero, and initialisation ends with a move to zero, in the template only if a zero point was
 * read.
 */
#include "drivers/scanhead/DrvScanHeadStepper.h"

#include "Applications/core/IsBetween.h"
#include "automation/core/InstrumentEnumerations.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <cmath>
#include <limits>

// The schema number 1 is separate from the version word that each Serialize writes; the thresholds
// for added fields compare against that word.
IMPLEMENT_SERIAL(CDrvKorvathStepperV1, CDrvKorvathControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvHadrel2StepperV2, CDrvHadrel2ControllerV2Device, 1)
IMPLEMENT_SERIAL(CDrvGorvan4StepperV1, CDrvGorvan4ControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvHadrel2Stepper, CDrvHadrel2ControllerV1Device, 1)

namespace {

constexpr LONG kMotorDevice = 21;
// Steps per degree: about 22.96 here and about 53.78 for the coarse drives.
constexpr double kFineSteps = 8611.0 / 375.0;
constexpr double kCoarseSteps = 484.0 / 9.0;
// As a first-version threshold this lies above the archive versions in use, so the fields it
// guards are neither written nor read.
constexpr DWORD kNever = std::numeric_limits<DWORD>::max();

constexpr SRotatorClass kKorvathRotator = {L"DrvKorvathStepperV1",
                                           L"Scan Field Rotator Korvath",
                                           L"Rotation Stepper (Korvath V1)",
                                           kFineSteps,
                                           -5.0,
                                           95.0};
constexpr SRotatorClass kHadrel2V2Rotator = {L"DrvHadrel2StepperV2",
                                             L"Scan Field Rotator Hadrel2",
                                             L"Rotation Stepper (Hadrel2)",
                                             kFineSteps,
                                             -5.0,
                                             95.0};
constexpr SRotatorClass kGorvan4Rotator = {L"DrvGorvan4StepperV1",
                                           L"Scan Field Rotator Gorvan4",
                                           L"Rotation Stepper (Gorvan4 V1)",
                                           kCoarseSteps,
                                           -5.0,
                                           95.0};
constexpr SRotatorClass kLurvinRotator = {
    L"DrvHadrel2Stepper", L"Scan Field Rotator", L"Rotation Stepper (Lurvin)", kCoarseSteps, -2.0, 90.0};

constexpr SStepperClass kKorvath = {kKorvathRotator, 0,    0, 0, kNever, scanhead::EMotorStart::Warning,
                                    false,           false};
constexpr SStepperClass kHadrel2V2 = {
    kHadrel2V2Rotator, 2, 0, 1, 2, scanhead::EMotorStart::Critical, true, true};
constexpr SStepperClass kGorvan4 = {kGorvan4Rotator, 1,    1, 0, kNever, scanhead::EMotorStart::Warning,
                                    false,           false};
constexpr DWORD kLurvinArchiveVersion = 1;

constexpr SNamedValue kFunctionCodes[] = {{L"Scan Field Rotator", eFCScanFieldRotator}};
constexpr SNamedValue kFlashIds[] = {{L"Scan Field Rotator", eFlashScanfieldRotator}};
constexpr SGorvan4Addressing kAddressing = {kFunctionCodes, kFlashIds};

// Truncation towards zero keeps a limit inside its angle on both sides of zero. With kFineSteps,
// 95 degrees is 2181.45 and gives 2181, while -5 degrees is -114.8 and gives -114; rounding down
// would give -115, just beyond the limit.
LONG ToSteps(double angle, double stepsPerDegree) {
    return LONG(std::trunc(angle * stepsPerDegree));
}

} // namespace

// ---- the rotator -----------------------------------------------------------------------------------

template <class B> void TScanFieldRotator<B>::SetAngleRange(double lowest, double highest) {
    m_lowestAngle = lowest;
    m_highestAngle = highest;
}

// Computed from the angle on each call, so a changed angle range applies to the next move without
// further updating.
template <class B> LONG TScanFieldRotator<B>::GetDevMin() {
    return ToSteps(m_lowestAngle, m_rotator.stepsPerDegree);
}

template <class B> LONG TScanFieldRotator<B>::GetDevMax() {
    return ToSteps(m_highestAngle, m_rotator.stepsPerDegree);
}

// Throws instead of clamping, so callers run it before they send anything or change the stored
// position.
template <class B> void TScanFieldRotator<B>::CheckInRange(LONG value, LONG bound1, LONG bound2) const {
    if (!IsBetween(value, bound1, bound2))
        ThrowDeviceRangeError(this->GetName(), m_rotator.unit, __LINE__, L"Position", value, bound1, bound2);
}

// Carries no version of its own; the caller decides whether the archive holds the two angles.
template <class B> void TScanFieldRotator<B>::SerializeAngles(CArchive& archive) {
    if (archive.IsStoring())
        archive << m_lowestAngle << m_highestAngle;
    else
        archive >> m_lowestAngle >> m_highestAngle;
}

// ---- the steppers with a zero offset ---------------------------------------------------------------

template <class D> void TScanHeadStepper<D>::MoveTo(LONG position) {
    this->CheckInitialized(false);
    // The limits apply to the position relative to zero, not to the raw one. With an offset of
    // 300, position 100 is checked as 100, sent as raw 400 and remembered as 100.
    this->CheckInRange(position, this->GetDevMin(), this->GetDevMax());
    this->SendRawMove(m_zeroOffset + position);
    this->m_current = position;
}

template <class D> bool TScanHeadStepper<D>::IsReady(LONG timeout) {
    return scanhead::IsMotorReady(*this, timeout);
}

template <class D> void TScanHeadStepper<D>::SetMotorPosition(LONG raw) {
    // Without raw calibration moves the argument is an ordinary position: it gets the zero offset
    // added and obeys the angle limits.
    if (!m_class.rawCalibrationMoves) {
        MoveTo(raw);
        return;
    }
    this->CheckInitialized(false);
    // The raw limits replace the angle limits here, because a calibration move is independent of
    // the present zero.
    this->CheckInRange(raw, m_rawLower, m_rawUpper);
    this->SendRawMove(raw);
    // Stored relative to zero so that GetMotorPosition can add the offset back: with offset 300,
    // raw 250 is kept as -50 and reported as 250.
    this->m_current = raw - m_zeroOffset;
}

template <class D> LONG TScanHeadStepper<D>::GetMotorPosition() {
    return m_class.rawCalibrationMoves ? m_zeroOffset + this->m_current : this->GetPosition();
}

template <class D> bool TScanHeadStepper<D>::SaveCalibration() {
    if (!m_class.savesCalibration)
        return false;
    return scanhead::SaveDriverCalibration(*this);
}

template <class D> void TScanHeadStepper<D>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] {
        D::Initialize();
        // A motor error only sets the flag; the zero point is still read and the move below still
        // attempted.
        if (scanhead::StartDriverMotor(*this, m_class.start, *this->m_pClock, m_class.rotator.unit))
            this->SetError(true);
        // A point that cannot be read leaves the value unset: the zero stays and nothing moves.
        LONG raw = m_zeroOffset;
        // NaN compares unequal to everything, so the test for 0.0 passes only if the call really
        // wrote a zero. Presetting 0.0 would make a failed read look like a valid point.
        double value = std::numeric_limits<double>::quiet_NaN();
        this->GetCalibrationPoint(0, raw, value);
        if (value == 0.0) {
            // The offset has to be in place before the move, since MoveTo(0) sends exactly this
            // raw position.
            m_zeroOffset = raw;
            MoveTo(0);
        }
    });
}

template <class D> void TScanHeadStepper<D>::Serialize(CArchive& archive) {
    DWORD version = m_class.archiveVersion;
    if (archive.IsStoring())
        archive << version;
    else
        version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.rotator.unit, this->GetName());
    D::Serialize(archive);
    // Storing uses the class's own version, so the same threshold tests decide what is written and
    // what is read. The zero offset is not archived, as Initialize fetches it from the controller.
    this->SerializeAddress(archive, version, m_class.addressFrom);
    if (version >= m_class.anglesFrom)
        this->SerializeAngles(archive);
    // Leaves early for classes or archives without raw limits, so a field added after this point
    // would be skipped for them.
    if (version < m_class.rawLimitsFrom)
        return;
    if (archive.IsStoring())
        archive << m_rawLower << m_rawUpper;
    else
        archive >> m_rawLower >> m_rawUpper;
}

// Korvath and Hadrel2 V2 address their motor by the fixed device number; Gorvan4 uses the function
// code and flash id tables instead.
CDrvKorvathStepperV1::CDrvKorvathStepperV1() : TScanHeadStepper(kKorvath, kMotorDevice) {}
CDrvHadrel2StepperV2::CDrvHadrel2StepperV2() : TScanHeadStepper(kHadrel2V2, kMotorDevice) {}
CDrvGorvan4StepperV1::CDrvGorvan4StepperV1() : TScanHeadStepper(kGorvan4, kAddressing) {}

// ---- the Lurvin stepper ----------------------------------------------------------------------------

CDrvHadrel2Stepper::CDrvHadrel2Stepper() : TScanFieldRotator(kLurvinRotator) {}

void CDrvHadrel2Stepper::MoveTo(LONG position) {
    CheckInitialized(false);
    CheckInRange(position, GetDevMin(), GetDevMax());
    CString command;
    command.Format(L"SETPOS 1, %d, 1", position);
    SendCommand(command);
    // Blocks until the stepper reports ready. A time-out throws before m_current is updated, so
    // the previous position stays recorded.
    WaitForStepper();
    m_current = position;
}

void CDrvHadrel2Stepper::WaitForStepper() {
    CheckInitialized(false);
    // Lives across the polls: a reply without a number keeps the last value, and if the very first
    // one is unreadable the stepper counts as ready.
    LONG ready = 1;
    const auto moving = [&] {
        platform::Scan(SendCommand(L"GSTEPPER").Str(), L"%d", &ready);
        // The reply is 0 while the stepper moves, whereas the wait expects a non-zero state for
        // moving, hence the inversion.
        return ready == 0 ? LONG(1) : LONG(0);
    };
    // A positive result means the motor was still moving when the wait gave up.
    if (scanhead::WaitWhileMotorMoves(moving, *m_pClock, kPollInterval) > 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_TIMEOUT, m_rotator.unit, __LINE__)
                             ->AddParam(GetName()));
}

void CDrvHadrel2Stepper::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        TScanFieldRotator::Initialize();
        // Unconditional, unlike the template's move: no calibration point is consulted. It needs
        // the base initialised, because MoveTo checks that first.
        MoveTo(0);
    });
}

void CDrvHadrel2Stepper::Serialize(CArchive& archive) {
    DWORD version = kLurvinArchiveVersion;
    if (archive.IsStoring())
        archive << version;
    else
        version = ReadArchiveVersion(archive, kLurvinArchiveVersion, m_rotator.unit, GetName());
    TScanFieldRotator::Serialize(archive);
    // Version 0 archives hold no angles, so the range the object already has stays in force.
    if (version >= 1)
        SerializeAngles(archive);
}

// Instantiating a derived template explicitly does not do the same for its base, so the rotator is
// listed separately for each drive. A new controller on the stepper template needs a line in both
// groups.
template class TScanFieldRotator<
    TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathStepperV1>>>;
template class TScanFieldRotator<
    TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2StepperV2>>>;
template class TScanFieldRotator<
    TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4StepperV1>>>;
template class TScanFieldRotator<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Stepper>>;
template class TScanHeadStepper<
    TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathStepperV1>>>;
template class TScanHeadStepper<
    TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2StepperV2>>>;
template class TScanHeadStepper<
    TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4StepperV1>>>;
