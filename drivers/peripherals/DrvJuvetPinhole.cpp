#include "drivers/peripherals/DrvJuvetPinhole.h"

#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"

IMPLEMENT_SERIAL(CDrvJuvet1Pinhole, CDrvMicroControllerDevice, 0)
IMPLEMENT_SERIAL(CDrvJuvet2Pinhole, CDrvMicroControllerDevice, 0)

namespace {

constexpr DWORD kArchiveVersion = 0;

} // namespace

template <class I> void TMicroControllerPinhole<I>::Initialize() {
    if (this->CPhysicalDevice::IsInitialized())
        return;
    this->InitializeOrFail([&] {
        CDrvMicroControllerDevice::Initialize();
        StartPinhole(m_range);
    });
}

template <class I> void TMicroControllerPinhole<I>::DeInitialize() {
    CDrvMicroControllerDevice::DeInitialize();
    m_range = CRangeRecord();
}

template <class I> void TMicroControllerPinhole<I>::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kArchiveVersion;
    else
        ReadArchiveVersion(archive, kArchiveVersion, m_unit, this->GetName());
    CDrvMicroControllerDevice::Serialize(archive);
}

template <class I> LONG TMicroControllerPinhole<I>::GetPosition() {
    this->CheckInitialized(false);
    return m_position;
}

template <class I> void TMicroControllerPinhole<I>::MoveTo(LONG position) {
    this->CheckInitialized(false);
    Command(MoveCommand(position));
    m_position = position;
}

template <class I>
bool TMicroControllerPinhole<I>::GetPhysicalRange(LONG& first, LONG& range, float& physicalFirst,
                                                  float& physicalLast) {
    return this->ReadPhysicalRange(kDeviceIndex, first, range, physicalFirst, physicalLast);
}

template <class I> bool TMicroControllerPinhole<I>::IsReady(LONG timeout) {
    CDrvV24MicroControllerBase* board = this->GetBoard();
    if (!board)
        return false;
    if (timeout == 0)
        return this->GetDeviceState() == CDrvMicroControllerDevice::kStateIdle;
    board->WaitWhileBusy();
    return true;
}

template class TMicroControllerPinhole<IDrvJuvet1Pinhole>;
template class TMicroControllerPinhole<IDrvJuvet2Pinhole>;

CDrvJuvet1Pinhole::CDrvJuvet1Pinhole() : TMicroControllerPinhole(L"DrvJuvet1Pinhole") {
    OnLinkChanged();
}

void CDrvJuvet1Pinhole::StartPinhole(CRangeRecord& range) {
    Command(L"iph");
    range = {0, kHighestStep, 2e-05, (0.0006 - 2e-05) / kHighestStep};
}

CString CDrvJuvet1Pinhole::MoveCommand(LONG position) const {
    return CString(platform::Format(L"sph %ld", kHighestStep - position));
}

CDrvJuvet2Pinhole::CDrvJuvet2Pinhole() : TMicroControllerPinhole(L"DrvJuvetPinhole") {
    OnLinkChanged();
}

void CDrvJuvet2Pinhole::StartPinhole(CRangeRecord& range) {
    Command(CString(platform::Format(L"is %ld", kDeviceIndex)));
    QueryRange(CString(platform::Format(L"ranged %ld", kDeviceIndex)), range);
    Board().WaitWhileBusy();
    if (GetDeviceStateCode(kDeviceIndex) == kStateInitializationError)
        CLMessageManager::GetInstance()
            ->AddWarning(E_PHD_MC_MOTORINITERROR, Unit(), __LINE__)
            ->AddParam(GetName());
}

CString CDrvJuvet2Pinhole::MoveCommand(LONG position) const {
    return CString(platform::Format(L"pa %ld %ld", kDeviceIndex, position));
}

LONG CDrvJuvet2Pinhole::GetCalibrationPoints(CCalibrationPointArray& points) {
    return ReadCalibrationPoints(kDeviceIndex, points, true);
}

void CDrvJuvet2Pinhole::SetCalibrationPoint(LONG index, const CCalibrationPoint& point) {
    WriteCalibrationPoint(kDeviceIndex, index, point);
}

void CDrvJuvet2Pinhole::ClearCalibrationPoint(LONG index) {
    EraseCalibrationPoint(kDeviceIndex, index);
}

void CDrvJuvet2Pinhole::InsertMotor() {
    InsertBoardMotor(kDeviceIndex);
}
