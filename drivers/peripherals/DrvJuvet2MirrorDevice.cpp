/*
 * Turns operations on a mirror pair into text commands for the controller board and parses its
 * replies. Initialize checks both motors, then loads the step range and the calibration records
 * into members. PositionToSteps works from that stored range, while moves, homing and measuring
 * talk to the board. Calibration is edited in m_records, sent by WriteCalibrationData and made
 * permanent by CommitToController, in that order.
 */
#include "drivers/peripherals/DrvJuvet2MirrorDevice.h"

#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrvJuvet2MirrorDevice, CDrvMicroControllerDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvJuvet2MirrorDevice";
constexpr DWORD kArchiveVersion = 1;
constexpr DWORD kChannelVersion = 1;
constexpr LONG kMeasureTimeout = 20000;
constexpr LONG kRangeTimeout = 5000;

CString Text(const std::wstring& text) {
    return CString(text.c_str());
}

} // namespace

CDrvJuvet2MirrorDevice::CDrvJuvet2MirrorDevice() {
    OnLinkChanged();
}

void CDrvJuvet2MirrorDevice::SetDeviceNumber(LONG number) {
    m_deviceNumber = number;
    OnLinkChanged();
}

void CDrvJuvet2MirrorDevice::SetMotorNumbers(LONG left, LONG right) {
    m_leftMotor = left;
    m_rightMotor = right;
    OnLinkChanged();
}

// The name counts from 1: device number 0 gives "SP Mirror 1 (Juvet2)", and an unset number shows
// as -1.
void CDrvJuvet2MirrorDevice::OnLinkChanged() {
    CString name;
    name.Format(L"SP Mirror %d (Juvet2)", int(GetMirrorPairNumber()));
    SetName(name);
}

CString CDrvJuvet2MirrorDevice::GetDescription() const {
    if (m_logicalChannel == 0)
        return L"SP Mirror ?";
    CString description;
    description.Format(L"SP Mirror %ld", long(m_logicalChannel));
    return description;
}

void CDrvJuvet2MirrorDevice::CheckInitialized(bool noThrow) const {
    CDrvMicroControllerDevice::CheckInitialized(noThrow);
    // Only -1 means unset; 0 is a valid device or motor number.
    if (m_deviceNumber == -1 || m_leftMotor == -1 || m_rightMotor == -1)
        throw CLErrorPtr(DeviceError(E_HW_PERFORMACTIONERROR, kUnit, __LINE__));
}

// The format must hold exactly one integer field, which takes the device number.
CString CDrvJuvet2MirrorDevice::PairCommand(const wchar_t* format, LONG timeout) const {
    return SendCommand(CString(platform::Format(format, m_deviceNumber)), true, true, timeout);
}

bool CDrvJuvet2MirrorDevice::ReadRange(CRangeRecord& range, LONG timeout) {
    // Parsed into a local record, so a reply with only some of the four numbers never leaves a
    // half-filled range behind.
    CRangeRecord read;
    const int values = platform::Scan(PairCommand(L"lranged %ld", timeout).Str(), L"%ld %ld %lf %lf",
                                      &read.first, &read.range, &read.physicalFirst, &read.physicalStep);
    range = values == 4 ? read : CRangeRecord();
    return values == 4;
}

void CDrvJuvet2MirrorDevice::Initialize() {
    if (IsInitialized())
        return;
    try {
        CDrvMicroControllerDevice::Initialize();
        const LONG left = GetDeviceStateCode(m_leftMotor);
        const LONG right = GetDeviceStateCode(m_rightMotor);
        if (left != kStateIdle || right != kStateIdle)
            CLMessageManager::GetInstance()
                ->AddWarning(E_PHD_MC_SPJAMMED, kUnit, __LINE__)
                ->AddParamInt(m_deviceNumber);
        if (m_logicalChannel == 0)
            throw CLErrorPtr(DeviceError(E_HW_CONFIGERROR, kUnit, __LINE__));
        // The result is not checked: an unreadable range does not fail the start, but leaves the
        // range empty, and PositionToSteps then answers 0.
        ReadRange(m_range, CDrvV24MicroControllerBase::kNoTimeout);
        ReadCalibrationData();
    } catch (const CLErrorPtr&) {
        // The flag is set before the clean-up, and the caller gets the original error.
        SetError(true);
        DeInitialize();
        throw;
    }
}

// Without wait it returns once the command is sent, while the mirrors may still be moving.
bool CDrvJuvet2MirrorDevice::MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait) {
    CheckInitialized(false);
    SendCommand(CString(platform::Format(L"lpad %ld %ld %ld", m_deviceNumber, leftSteps, rightSteps)), true,
                true);
    if (wait)
        Board().WaitWhileBusy();
    return true;
}

LONG CDrvJuvet2MirrorDevice::PositionToSteps(double position) {
    double steps = 0.0;
    // With a step length of 2.0, position 5.0 gives 2.5, plus 0.5 is 3.0, so step 3; -5.0 gives
    // -3. A step length of 0 skips the division and leaves steps at 0.
    if (m_range.physicalStep != 0.0)
        steps = std::copysign(std::trunc(std::fabs(position / m_range.physicalStep) + 0.5), position);
    // Clamped as a double, so that no position overflows the step count; the first step wins over an
    // empty range and a position that is not a number.
    const double last = double(m_range.first) + double(m_range.range) - 1.0;
    // With first 0 and range 1000 the last step is 999, so 2000 becomes 999. An empty range has
    // its last step at -1, and the test below lifts that to first.
    if (steps > last)
        steps = last;
    return steps >= double(m_range.first) ? LONG(steps) : m_range.first;
}

bool CDrvJuvet2MirrorDevice::MeasureMirrorPairSync(std::vector<CString>& report) {
    CheckInitialized(false);
    const CString measured = PairCommand(L"measdist %d", kMeasureTimeout);
    LONG inDist0 = 0;
    LONG inDist1 = 0;
    LONG outDist0 = 0;
    LONG outDist1 = 0;
    if (platform::Scan(measured.Str(), L"%ld %ld %ld %ld", &inDist0, &inDist1, &outDist0, &outDist1) != 4) {
        report.push_back(L"Mirror distances could not be read. Please check steppers and try again.");
        return false;
    }
    report.push_back(Text(platform::Format(L"InDist0 = %d InDist1 = %d OutDist0 = %d OutDist1 = %d", inDist0,
                                           inDist1, outDist0, outDist1)));
    // Homing comes before the travel check, so the mirrors are sent home even when the measurement
    // is rejected.
    HomeMirrors();
    // Each mirror is judged by the difference of its two distances: 100 in and 140 out is a travel
    // of 40, below the limit of 50, and ends the measurement.
    if (std::abs(outDist0 - inDist0) < kLeastMeasuredTravel ||
        std::abs(outDist1 - inDist1) < kLeastMeasuredTravel) {
        report.push_back(L"Mirros didn't move as expected. Please check steppers and try again.");
        return false;
    }
    const LONG syncPos0 = 0;
    // Both outer distances count by size alone: 300 and 400 give 10 - 400 - 300 = -690.
    const LONG syncPos1 = 10 - std::abs(outDist1) - std::abs(outDist0);
    report.push_back(Text(platform::Format(L"SyncPos0 = %d SyncPos1 = %d", syncPos0, syncPos1)));

    CRangeRecord range;
    // Read before the old calibration points are cleared, so a failed reply leaves those on the
    // board untouched.
    if (!ReadRange(range, kRangeTimeout)) {
        report.push_back(L"Mirror range could not be read. Please check steppers and try again.");
        return false;
    }
    // The board keeps the step length in single precision.
    const float metresPerStep = float(range.physicalStep);
    for (const LONG motor : {m_leftMotor, m_rightMotor})
        SendCommand(CString(platform::Format(L"clrallcalpt %d", motor)), true, true);
    // The left motor carries the whole offset and the right one stays at zero. At 5.20833e-06
    // metres per step, -690 steps are sent as about -0.0036 metres.
    SendCommand(CString(platform::Format(L"setcalpt %d 0 %ld %f", m_leftMotor, syncPos1,
                                         double(float(syncPos1) * metresPerStep))),
                false, true);
    SendCommand(CString(platform::Format(L"setcalpt %d 0 %ld %f", m_rightMotor, LONG(0), 0.0)), false, true);
    return true;
}

// Asks the board on each call instead of answering from m_range.
void CDrvJuvet2MirrorDevice::GetStepRange(LONG& first, LONG& count) {
    CheckInitialized(false);
    platform::Scan(PairCommand(L"lranged %ld").Str(), L"%ld %ld", &first, &count);
}

bool CDrvJuvet2MirrorDevice::HomeMirrors() {
    CheckInitialized(false);
    // Both motors are started before the wait, so they can run at the same time.
    for (const LONG motor : {m_leftMotor, m_rightMotor})
        SendCommand(CString(platform::Format(L"is %d", motor)), true, true);
    Board().WaitWhileBusy();
    return true;
}

void CDrvJuvet2MirrorDevice::ReadCalibrationData() {
    // The old list goes first, so the result holds only what the board reports now, possibly
    // nothing.
    m_records.clear();
    for (LONG index = 0; index < kMaxRecords; ++index) {
        CSPCalibrationDataRecord record;
        const CString reply =
            SendCommand(CString(platform::Format(L"getlpcal %ld %ld", m_deviceNumber, index)), true, true);
        // A wavelength of 0 ends the list as an unreadable reply does; records read before it are
        // kept. The negated comparison also stops at a value that is not a number.
        if (platform::Scan(reply.Str(), L"%lf %lf %lf", &record.m_dWavelength, &record.m_dLeftPosition,
                           &record.m_dRightPosition) != 3 ||
            !(record.m_dWavelength > 0.0))
            return;
        m_records.push_back(record);
    }
}

void CDrvJuvet2MirrorDevice::WriteCalibrationData() {
    // The board's list is cleared first: writing 3 records over 5 would otherwise leave the old
    // ones at index 3 and 4. Indexes then run from 0 without gaps, as ReadCalibrationData stops at
    // the first empty one.
    SendCommand(CString(platform::Format(L"clrlpcal %d", m_deviceNumber)), false, true);
    LONG index = 0;
    for (const CSPCalibrationDataRecord& record : m_records)
        SendCommand(
            CString(platform::Format(L"setlpcal %ld %ld %lf %lf %lf", m_deviceNumber, index++,
                                     record.m_dWavelength, record.m_dLeftPosition, record.m_dRightPosition)),
            true, true);
}

// Changes only m_records; the board learns of it with WriteCalibrationData. For example, 100 steps
// are kept as 0.000520833 metres.
void CDrvJuvet2MirrorDevice::AddCalibrationRecord(LONG, double value, LONG leftSteps, LONG rightSteps) {
    m_records.emplace_back(value, leftSteps * kMetresPerStep, rightSteps * kMetresPerStep);
}

void CDrvJuvet2MirrorDevice::CommitToController() {
    SendCommand(L"saveparam", true, true);
}

bool CDrvJuvet2MirrorDevice::WaitUntilReady(LONG) {
    CheckInitialized(false);
    Board().WaitWhileBusy();
    return true;
}

void CDrvJuvet2MirrorDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvMicroControllerDevice::Serialize(archive);
        archive << m_leftMotor << m_rightMotor << m_deviceNumber << m_logicalChannel;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvMicroControllerDevice::Serialize(archive);
    archive >> m_leftMotor >> m_rightMotor >> m_deviceNumber;
    // A version 0 archive thus loads without a channel, and Initialize fails until one is set.
    m_logicalChannel = 0;
    if (version >= kChannelVersion)
        archive >> m_logicalChannel;
    // The numbers were read straight into the members, past the setters that rename the device.
    OnLinkChanged();
}

HRESULT CDrvJuvet2MirrorDevice::put_DeviceNumber(LONG value) {
    return AutomationCall([&] {
        SetDeviceNumber(value);
        return S_OK;
    });
}

// Passes the other motor's current number along, so only the left one changes; the right-hand call
// mirrors this.
HRESULT CDrvJuvet2MirrorDevice::put_LeftMotorNumber(LONG value) {
    return AutomationCall([&] {
        SetMotorNumbers(value, m_rightMotor);
        return S_OK;
    });
}

HRESULT CDrvJuvet2MirrorDevice::put_RightMotorNumber(LONG value) {
    return AutomationCall([&] {
        SetMotorNumbers(m_leftMotor, value);
        return S_OK;
    });
}

// Offers channels 1 to 4 only; 0, which means no channel, is not among the choices.
HRESULT CDrvJuvet2MirrorDevice::get_LogicalChannel_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices,
                             {{L"Channel 1", 1}, {L"Channel 2", 2}, {L"Channel 3", 3}, {L"Channel 4", 4}});
    });
}
