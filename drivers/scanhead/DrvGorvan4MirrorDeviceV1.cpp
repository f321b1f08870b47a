/*
 * Moves the two sliders of a mirror pair by sending command lines, and remembers the step counts
 * last sent as their positions. Initialization starts the motors, homing both when needed, then
 * sets the step scale, reads the calibration and takes the upper limit for pair moves from the
 * travel found there. The calibration is a single record, built from one flash point per slider or
 * from constants when these do not fit together. Automation calls end in the same methods as the
 * internal interfaces, with a fixed range check in front of the position puts.
 */
#include "drivers/scanhead/DrvGorvan4MirrorDeviceV1.h"

#include "drivers/scanhead/MotorStartUp.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvGorvan4MirrorDeviceV1, CDrvGorvan4ControllerV1Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvGorvan4MirrorDeviceV1";
// Written by Serialize ahead of the base's data; it is separate from the schema number 0 given to
// IMPLEMENT_SERIAL.
constexpr DWORD kArchiveVersion = 1;
// The record and travel of a pair whose flash block holds no calibration.
const CSPCalibrationDataRecord kBuiltInRecord{633.0, 0.014, 0.007};

// GetMirrorPairNumber computes the pair from these even codes, so a change here must be matched
// there. The left slider of a pair has the right one's code plus 1.
constexpr SNamedValue kRightCodes[] = {{L"SP Slider 1 Right", 10},
                                       {L"SP Slider 2 Right", 12},
                                       {L"SP Slider 3 Right", 14},
                                       {L"SP Slider 4 Right", 16},
                                       {L"SP Slider 5 Right", 18}};
constexpr SNamedValue kLeftCodes[] = {{L"SP Slider 1 Left", 11},
                                      {L"SP Slider 2 Left", 13},
                                      {L"SP Slider 3 Left", 15},
                                      {L"SP Slider 4 Left", 17},
                                      {L"SP Slider 5 Left", 19}};
constexpr SNamedValue kFlashIds[] = {{L"SP Slider 1", 8},
                                     {L"SP Slider 2", 9},
                                     {L"SP Slider 3", 10},
                                     {L"SP Slider 4", 11},
                                     {L"SP Slider 5", 12}};

} // namespace

CDrvGorvan4MirrorDeviceV1::CDrvGorvan4MirrorDeviceV1() {
    // Gives the new device a name at once. The right code is still 0 here, so the name carries -1
    // as its pair number.
    OnLinkChanged();
}

void CDrvGorvan4MirrorDeviceV1::SetFunctionCodes(LONG left, LONG right) {
    m_leftCode = left;
    m_rightCode = right;
}

bool CDrvGorvan4MirrorDeviceV1::WaitForStepper() {
    CheckInitialized(false);
    return scanhead::WaitForMirrorsAtRest(
        [this] {
            CString command;
            command.Format(L"MSTATe %d", m_deviceNumber);
            // Stays -1 when the reply holds no number, so a garbled answer is not taken for a
            // state the controller sent.
            LONG state = -1;
            platform::Scan(SendCommand(command).Str(), L"%d", &state);
            return state;
        },
        m_motorTimeOut, *m_pClock);
}

bool CDrvGorvan4MirrorDeviceV1::RunHome() {
    // Both lines are sent one after the other without waiting for either slider to arrive.
    RunHomeRight();
    RunHomeLeft();
    return true;
}

// ---- IDrvMirrorDevice ------------------------------------------------------------------------------

bool CDrvGorvan4MirrorDeviceV1::MoveMirrorPair(LONG left, LONG right, bool) {
    CheckInitialized(false);
    // Out-of-range requests are clamped, not refused: with limits 0 and 64000, a left of -5 is
    // sent as 0 and a right of 70000 as 64000. The limits come from Initialize.
    SetPositionDevPhysLeft(std::min(std::max(left, m_lowest), m_highest));
    SetPositionDevPhysRight(std::max(std::min(right, m_highest), m_lowest));
    return true;
}

LONG CDrvGorvan4MirrorDeviceV1::PositionToSteps(double metres) {
    // The scale and both limits get their values in Initialize, so the conversion needs an
    // initialized pair.
    return scanhead::MirrorPositionToSteps(metres, m_metresPerStep, m_lowest, m_highest);
}

void CDrvGorvan4MirrorDeviceV1::GetStepRange(LONG& left, LONG& right) {
    CheckInitialized(false);
    left = GetPositionDevPhysLeft();
    right = GetPositionDevPhysRight();
}

void CDrvGorvan4MirrorDeviceV1::ReadCalibrationData() {
    m_records.clear();
    // Also sets m_travel, even when the record is then left out for a wavelength of 0. The limit
    // for pair moves is taken over from m_travel in Initialize only.
    const CSPCalibrationDataRecord record = BuildFlashCalibrationRecord();
    if (record.m_dWavelength > 0.0)
        m_records.push_back(record);
}

void CDrvGorvan4MirrorDeviceV1::AddCalibrationRecord(LONG, double wavelength, LONG leftSteps,
                                                     LONG rightSteps) {
    // Appends without looking for a record of the same wavelength; ReadCalibrationData later drops
    // what was added here.
    m_records.push_back(scanhead::StepRecord(wavelength, leftSteps, rightSteps, m_metresPerStep));
}

LONG CDrvGorvan4MirrorDeviceV1::GetMirrorPairNumber() {
    // The right sliders' codes are 10, 12, ... 18 for pairs 1 to 5.
    if (m_rightCode < 10 || m_rightCode > 18 || m_rightCode % 2 != 0)
        return -1;
    // Code 14 gives (14 - 8) / 2 = 3. An odd code such as 11, which belongs to a left slider, and
    // the 0 of an unset code were answered with -1 above.
    return (m_rightCode - 8) / 2;
}

CSPCalibrationDataRecord CDrvGorvan4MirrorDeviceV1::BuildFlashCalibrationRecord() {
    // GetCalibrationPoint leaves its outputs alone when there is no such point, so -1 still
    // standing after the calls means a missing point.
    LONG leftSteps = -1;
    LONG rightSteps = -1;
    double leftValue = 0.0;
    double rightValue = 0.0;
    GetCalibrationPoint(0, &leftSteps, &leftValue);
    GetCalibrationPoint(1, &rightSteps, &rightValue);
    // One record has one wavelength for both sliders, so the two points must carry exactly the
    // same value. Points with 633 and 488, or a single missing one, lead to the built-in record.
    if (leftSteps == -1 || rightSteps == -1 || leftValue != rightValue) {
        // The travel is the sum of both positions in steps: (0.014 + 0.007) / 3.2552e-07 is about
        // 64512.
        m_travel = LONG((kBuiltInRecord.m_dLeftPosition + kBuiltInRecord.m_dRightPosition) / m_metresPerStep);
        return kBuiltInRecord;
    }
    const CSPCalibrationDataRecord record =
        scanhead::StepRecord(leftValue, leftSteps, rightSteps, m_metresPerStep);
    // Formed from the positions in metres, as the unit converts them back.
    m_travel = LONG((record.m_dLeftPosition + record.m_dRightPosition) / m_metresPerStep);
    return record;
}

// ---- ICalibrationGorvan4MirrorDevice ---------------------------------------------------------------

void CDrvGorvan4MirrorDeviceV1::GetCalibrationPoint(LONG index, LONG* steps, double* value) {
    CheckInitialized(false);
    // Reads the flash points anew on each call. With no points, or an index outside them, the
    // outputs keep the caller's values, which BuildFlashCalibrationRecord relies on.
    const auto points = scanhead::ReadFlashPoints(*m_pCtrl, m_flashId, GetNumberOfCalPoints());
    if (!points || index < 0 || size_t(index) >= points->size())
        return;
    *steps = (*points)[size_t(index)].m_lPosition;
    *value = (*points)[size_t(index)].m_dValue;
}

void CDrvGorvan4MirrorDeviceV1::SetPositionDevPhysRight(LONG steps) {
    // The position is stored after the line was sent, so a send that throws leaves the earlier one
    // in place.
    SendCommand(scanhead::StepperMoveLine(m_rightCode, steps));
    m_rightPosition = steps;
}

void CDrvGorvan4MirrorDeviceV1::SetPositionDevPhysLeft(LONG steps) {
    SendCommand(scanhead::StepperMoveLine(m_leftCode, steps));
    m_leftPosition = steps;
}

bool CDrvGorvan4MirrorDeviceV1::RunHomeLeft() {
    SendCommand(scanhead::StepperHomeLine(m_leftCode));
    return true;
}

bool CDrvGorvan4MirrorDeviceV1::RunHomeRight() {
    SendCommand(scanhead::StepperHomeLine(m_rightCode));
    return true;
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDrvGorvan4MirrorDeviceV1::get_LogicalChannel_Choices(VARIANT* choices) {
    return AutomationCall([&] { return scanhead::AnswerChannelChoices(choices); });
}
HRESULT CDrvGorvan4MirrorDeviceV1::get_FunctionCodeRightMotor_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerNamedValues(kRightCodes, choices); });
}
HRESULT CDrvGorvan4MirrorDeviceV1::get_FunctionCodeLeftMotor_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerNamedValues(kLeftCodes, choices); });
}
HRESULT CDrvGorvan4MirrorDeviceV1::get_FlashID_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerNamedValues(kFlashIds, choices); });
}

void CDrvGorvan4MirrorDeviceV1::CheckPosition(LONG steps, int line) const {
    // Both ends are allowed: 0 and 75000 pass, -1 and 75001 throw. The line number is handed in so
    // that the error names the put that was called.
    if (steps < 0 || steps > kPositionMax)
        ThrowDeviceRangeError(GetName(), kUnit, line, L"Position", steps, LONG(0), kPositionMax);
}

HRESULT CDrvGorvan4MirrorDeviceV1::put_PositionDevPhysRight(LONG value) {
    return Run([&] {
        CheckPosition(value, __LINE__);
        SetPositionDevPhysRight(value);
    });
}
HRESULT CDrvGorvan4MirrorDeviceV1::put_PositionDevPhysLeft(LONG value) {
    return Run([&] {
        CheckPosition(value, __LINE__);
        SetPositionDevPhysLeft(value);
    });
}
HRESULT CDrvGorvan4MirrorDeviceV1::RunHomeLeftMethod() {
    return Run([&] { RunHomeLeft(); });
}
HRESULT CDrvGorvan4MirrorDeviceV1::RunHomeRightMethod() {
    return Run([&] { RunHomeRight(); });
}
HRESULT CDrvGorvan4MirrorDeviceV1::RunHomeMethod() {
    return Run([&] { RunHome(); });
}

// ---- device ----------------------------------------------------------------------------------------

void CDrvGorvan4MirrorDeviceV1::OnLinkChanged() {
    CString name;
    // Only the right code decides the number, through GetMirrorPairNumber.
    name.Format(L"SP Mirror Position %d (Gorvan4)", GetMirrorPairNumber());
    SetName(name);
}

// Folds two motor states into the one that the start-up works with. A positive state wins, the
// left one first, so left 0 and right 3 give 3. Next comes -1 from either side, and only then the
// lower of the two.
LONG CDrvGorvan4MirrorDeviceV1::GetPairMotorState() const {
    const LONG left = GetMotorState(m_leftCode);
    if (left > 0)
        return left;
    const LONG right = GetMotorState(m_rightCode);
    if (right > 0)
        return right;
    // A slider without a reference homes the pair.
    if (left == -1 || right == -1)
        return -1;
    // Neither state is positive or -1 here, so 0 and 0 give 0, while -2 and 0 give -2.
    return std::min(left, right);
}

void CDrvGorvan4MirrorDeviceV1::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // Must come first: the calibration read below goes through CheckInitialized, which needs
        // the base to be initialized.
        CDrvGorvan4ControllerV1Device::Initialize();
        if (m_logicalChannel == 0)
            scanhead::ThrowMirrorError(E_HW_CONFIGERROR, GetName(), kUnit, __LINE__);
        // A true result means the start-up failed. The device is then marked as in error, and the
        // scale, calibration and limits below are not set.
        if (scanhead::StartMotor(
                scanhead::EMotorStart::Critical, [this] { return GetPairMotorState(); },
                [this] { RunHome(); }, *m_pClock, GetName(), kUnit, scanhead::kMirrorPollInterval)) {
            SetError(true);
            return;
        }
        m_lowest = 0;
        // The order matters: the calibration divides by the scale, and the upper limit is the
        // travel that the calibration has just set.
        m_metresPerStep = GetMetresPerStep();
        ReadCalibrationData();
        m_highest = m_travel;
    });
}

void CDrvGorvan4MirrorDeviceV1::CheckInitialized(bool noThrow) const {
    CDrvGorvan4ControllerV1Device::CheckInitialized(noThrow);
    // Both sliders are addressed by function code alone, so a pair with one code at 0 cannot be
    // driven.
    if (m_leftCode == 0 || m_rightCode == 0)
        scanhead::ThrowMirrorError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, __LINE__);
}

CString CDrvGorvan4MirrorDeviceV1::GetDescription() const {
    if (m_logicalChannel == 0)
        return L"SP Mirror Channel ?";
    CString description;
    description.Format(L"SP Mirror Channel %ld", m_logicalChannel);
    return description;
}

void CDrvGorvan4MirrorDeviceV1::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version goes first because loading has to know it before it can choose the fields
        // that follow the base's data.
        archive << kArchiveVersion;
        CDrvGorvan4ControllerV1Device::Serialize(archive);
        archive << m_leftCode << m_rightCode << m_flashId << m_logicalChannel;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvGorvan4ControllerV1Device::Serialize(archive);
    // An older record has no function codes or flash id, so these members keep their values. The
    // field order in both branches is the stored format and must not change.
    if (version == kArchiveVersion)
        archive >> m_leftCode >> m_rightCode >> m_flashId >> m_logicalChannel;
    else
        archive >> m_leftMotor >> m_rightMotor >> m_deviceNumber >> m_logicalChannel >> m_motorTimeOut >>
            m_hysteresis;
    // The name depends on the right code, which may just have been loaded.
    OnLinkChanged();
}
