/*
 * Drives the pinhole motor on three controller types through one template, with a constant class
 * record and a drive layer carrying the differences. Initialize starts the motor, then fills in
 * the lowest position, the step count, the size at the lowest position and the size per step from
 * fixed values, two calibration points or defaults. The range getters work from these four values
 * until DeInitialize clears them. MoveTo sends a device position and remembers it, and GetPosition
 * answers from that memory without asking the motor.
 */
#include "drivers/scanhead/DrvScanHeadPinhole.h"

#include "automation/core/InstrumentEnumerations.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvKorvathPinholeV1, CDrvKorvathControllerV1Device, 0)
IMPLEMENT_SERIAL(CDrvHadrel2PinholeV2, CDrvHadrel2ControllerV2Device, 0)
IMPLEMENT_SERIAL(CDrvGorvan4PinholeV1, CDrvGorvan4ControllerV1Device, 0)

namespace {

constexpr LONG kMotorDevice = 15;
constexpr double kStepSize = 3.75e-10;

constexpr SPinholeClass kKorvath = {L"DrvKorvathPinholeV1", 0, 0, scanhead::EMotorStart::Critical, true, 0};
constexpr SPinholeClass kHadrel2 = {L"DrvHadrel2PinholeV2", 1, 1, scanhead::EMotorStart::Critical, false, 0};
// A Gorvan4 block holds position 0 where nothing was calibrated.
constexpr SPinholeClass kGorvan4 = {
    L"DrvGorvan4PinholeV1", 1, 1, scanhead::EMotorStart::AlwaysHome, false, 1};

constexpr SNamedValue kFunctionCodes[] = {{L"Pinhole", eFCPinhole}};
constexpr SNamedValue kFlashIds[] = {{L"Pinhole", eFlashPinhole}};
constexpr SGorvan4Addressing kAddressing = {kFunctionCodes, kFlashIds};

} // namespace

template <class D> void TScanHeadPinhole<D>::MoveTo(LONG position) {
    this->CheckInitialized(false);
    this->SendRawMove(position);
    // Stored after the send, so an exception from SendRawMove leaves the previous position in
    // place.
    m_current = position;
}

template <class D> LONG TScanHeadPinhole<D>::GetPosition() {
    this->CheckInitialized(false);
    return m_current;
}

template <class D> bool TScanHeadPinhole<D>::IsReady(LONG timeout) {
    return scanhead::IsMotorReady(*this, timeout);
}

template <class D> bool TScanHeadPinhole<D>::SaveCalibration() {
    return scanhead::SaveDriverCalibration(*this);
}

template <class D> void TScanHeadPinhole<D>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] {
        D::Initialize();
        // A true result marks the device as in error but does not end the start: the calibration
        // below is still taken.
        if (scanhead::StartDriverMotor(*this, m_class.start, *this->m_pClock, m_class.unit))
            this->SetError(true);
        if (m_class.fixedCalibration) {
            m_lowest = 0;
            m_steps = 3199;
            m_lowestSize = 0.0006;
            m_stepSize = kStepSize;
        } else {
            ReadCalibration();
        }
    });
}

template <class D> void TScanHeadPinhole<D>::SetDefaultCalibration() {
    m_lowestSize = 2e-05;
    m_lowest = 1;
    m_steps = 3199;
    m_stepSize = kStepSize;
}

// Turns two points into a start and a slope. Points (100, 0.00002 m) and (3100, 0.00062 m) give
// 3000 steps of 2e-7 m, and GetDevMax then returns 100 + 3000 = 3100.
template <class D> void TScanHeadPinhole<D>::ReadCalibration() {
    this->GetCalibrationPoint(0, m_lowest, m_lowestSize);
    // For Gorvan4 the limit is 1, so a stored 0 selects the defaults; for Hadrel2 it is 0, so only
    // a negative position does. The defaults also replace the values just read.
    if (m_lowest < m_class.calibratedFrom) {
        SetDefaultCalibration();
        return;
    }
    LONG upper = m_steps;
    double upperSize = m_stepSize;
    this->GetCalibrationPoint(1, upper, upperSize);
    if (upper == m_lowest) {
        // Both ends at one position give no step size.
        CLMessageManager::GetInstance()
            ->AddWarning(E_DIVBYZERO, m_class.unit, __LINE__)
            ->AddParam(this->GetName());
        SetDefaultCalibration();
        return;
    }
    m_steps = upper - m_lowest;
    m_stepSize = (upperSize - m_lowestSize) / m_steps;
}

template <class D> void TScanHeadPinhole<D>::DeInitialize() {
    D::DeInitialize();
    m_lowest = 0;
    m_steps = 0;
    m_lowestSize = 0.0;
    m_stepSize = 0.0;
}

template <class D> void TScanHeadPinhole<D>::Serialize(CArchive& archive) {
    DWORD version = m_class.archiveVersion;
    if (archive.IsStoring())
        archive << version;
    else
        version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    D::Serialize(archive);
    // Version-0 records of Hadrel2 and Gorvan4 hold no address, hence the version read is passed
    // on with the first one that does.
    this->SerializeAddress(archive, version, m_class.addressFrom);
}

CDrvKorvathPinholeV1::CDrvKorvathPinholeV1() : TScanHeadPinhole(kKorvath, kMotorDevice) {}
CDrvHadrel2PinholeV2::CDrvHadrel2PinholeV2() : TScanHeadPinhole(kHadrel2, kMotorDevice) {}
CDrvGorvan4PinholeV1::CDrvGorvan4PinholeV1() : TScanHeadPinhole(kGorvan4, kAddressing) {}

template class TScanHeadPinhole<
    TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathPinholeV1>>>;
template class TScanHeadPinhole<
    TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2PinholeV2>>>;
template class TScanHeadPinhole<
    TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4PinholeV1>>>;
