#include "drivers/peripherals/DrvJuvetPinhole.h"

#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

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
    if (!this->IsInitialized())
        return true;
    this->CheckInitialized(false);
    double low = physicalFirst;
    double high = physicalLast;
    platform::Scan(
        this->SendCommand(CString(platform::Format(L"physranged %ld", kDeviceIndex)), true, false).Str(),
        L"%ld %ld %f %f", &first, &range, &low, &high);
    physicalFirst = float(low);
    physicalLast = float(high);
    range = range - first - 1;
    return true;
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
    if (!IsInitialized())
        return -1;
    CheckInitialized(false);
    LONG count = -1;
    LONG answer = -1;
    const CString reply =
        SendCommand(CString(platform::Format(L"getnumcalpt %ld", kDeviceIndex)), true, false);
    if (platform::Scan(reply.Str(), L"%ld %ld", &count, &answer) < 1 || count < 0 ||
        count > kMaxCalibrationPoints)
        return -1;
    for (LONG index = 0; index < count; ++index) {
        CheckInitialized(false);
        CCalibrationPoint point;
        double value = 0.0;
        platform::Scan(
            SendCommand(CString(platform::Format(L"getcalpt %ld %ld", kDeviceIndex, index)), true, false)
                .Str(),
            L"%ld %f", &point.m_lPosition, &value);
        // The board keeps single precision.
        point.m_dValue = double(float(value));
        points.InsertAt(index, point);
    }
    return answer;
}

void CDrvJuvet2Pinhole::SetCalibrationPoint(LONG index, const CCalibrationPoint& point) {
    if (!IsInitialized())
        return;
    CheckInitialized(false);
    SendCommand(CString(platform::Format(L"setcalpt %ld %ld %ld %f", kDeviceIndex, index, point.m_lPosition,
                                         point.m_dValue)),
                false, false);
}

void CDrvJuvet2Pinhole::ClearCalibrationPoint(LONG index) {
    if (!IsInitialized())
        return;
    CheckInitialized(false);
    SendCommand(CString(platform::Format(L"clrcalpt %ld %ld", kDeviceIndex, index)), true, false);
}

void CDrvJuvet2Pinhole::InsertMotor() {
    Board().WaitWhileBusy();
    SendCommand(CString(platform::Format(L"insmot %ld", kDeviceIndex)), false, false);
}
