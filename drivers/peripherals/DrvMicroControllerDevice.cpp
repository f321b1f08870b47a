#include "drivers/peripherals/DrvMicroControllerDevice.h"

#include "Applications/core/IsBetween.h"
#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

#include <array>

IMPLEMENT_SERIAL(CDrvMicroControllerDevice, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvMicroControllerDevice";
constexpr DWORD kArchiveVersion = 1;
constexpr DWORD kObjectArchiveVersion = 0;

const std::array<CString, 3> kBoardClasses = {L"CDrvV24MicroControllerBase", L"CDrvMicroControllerV1",
                                              L"CDrvMicroControllerV2"};

} // namespace

CDrvMicroControllerDevice::CDrvMicroControllerDevice() : CDrvDeviceOnCarrier(kUnit) {}

CLMessageBase* CDrvMicroControllerDevice::DeviceError(DWORD code, int line) const {
    return CarrierError(code, line);
}

CLMessageBase* CDrvMicroControllerDevice::DeviceError(DWORD code, const wchar_t* unit, int line) const {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line)->AddParam(GetName());
}

void CDrvMicroControllerDevice::CheckRange(LONG value, LONG bound1, LONG bound2, const wchar_t* quantity,
                                           const wchar_t* unit, int line) const {
    if (!IsBetween(value, bound1, bound2))
        ThrowOutOfRange(value, bound1, bound2, quantity, unit, line);
}

void CDrvMicroControllerDevice::ThrowOutOfRange(LONG value, LONG bound1, LONG bound2, const wchar_t* quantity,
                                                const wchar_t* unit, int line) const {
    throw CLErrorPtr(DeviceError(E_VAL_OUTOFRANGE, unit, line)
                         ->AddParam(quantity)
                         ->AddParamInt(value)
                         ->AddParamInt(bound1)
                         ->AddParamInt(bound2));
}

CString CDrvMicroControllerDevice::SendCommand(const CString& command, bool check, bool echoInReply,
                                               LONG timeout) const {
    CString reply;
    Board().Transact(command, reply, timeout, check, echoInReply);
    return reply;
}

void CDrvMicroControllerDevice::OnLinkChanged() {
    SetName(GetDescription() + L" (Juvet2)");
}

void CDrvMicroControllerDevice::SaveParameters() {
    Board().WaitWhileBusy();
    SendCommand(L"saveparam", true, false);
}

int CDrvMicroControllerDevice::QueryRange(const CString& command, CRangeRecord& record) {
    return platform::Scan(SendCommand(command, true, true).Str(), L"%ld %ld %lf %lf", &record.first,
                          &record.range, &record.physicalFirst, &record.physicalStep);
}

LONG CDrvMicroControllerDevice::GetDeviceStateCode(LONG index) const {
    CDrvV24MicroControllerBase* board = GetBoard();
    if (!board || index < 0)
        return kStateUnknown;
    const CString states = board->GetMotorStatus();
    if (index >= states.GetLength())
        return kStateUnknown;
    switch (states[index]) {
    case L'u':
        return kStateUninitialized;
    case L'n':
        return kStateUnavailable;
    case L'1':
        return kStateIdle;
    case L'e':
        return kStateInitializationError;
    case L'b':
        return kStateBusy;
    case L'i':
        return kStateInitializing;
    default:
        return kStateUnknown;
    }
}

CString CDrvMicroControllerDevice::StateText(LONG code) {
    switch (code) {
    case kStateUninitialized:
        return L"uninitialized";
    case kStateUnavailable:
        return L"unavailable";
    case kStateIdle:
        return L"idle";
    case kStateInitializationError:
        return L"initialization error";
    case kStateBusy:
        return L"busy";
    case kStateInitializing:
        return L"initialization in progress";
    default:
        return L"unknown device state";
    }
}

CString CDrvMicroControllerDevice::GetDeviceStateText(LONG index) const {
    return StateText(GetDeviceStateCode(index));
}

void CDrvMicroControllerDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        SerializeLink(archive, false);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    SerializeLink(archive, version == kObjectArchiveVersion);
}

HRESULT CDrvMicroControllerDevice::get_MicroController_Choices(VARIANT* choices) {
    return GetLinkChoices(kBoardClasses, choices);
}

bool CDrvMicroControllerDevice::ReadPhysicalRange(LONG index, LONG& first, LONG& range, float& physicalFirst,
                                                  float& physicalLast) {
    if (!IsInitialized())
        return true;
    CheckInitialized(false);
    double low = physicalFirst;
    double high = physicalLast;
    platform::Scan(SendCommand(CString(platform::Format(L"physranged %ld", index)), true, false).Str(),
                   L"%ld %ld %f %f", &first, &range, &low, &high);
    physicalFirst = float(low);
    physicalLast = float(high);
    range = range - first - 1;
    return true;
}

LONG CDrvMicroControllerDevice::ReadCalibrationPoints(LONG index, CCalibrationPointArray& points,
                                                      bool singlePrecision) {
    if (!IsInitialized())
        return -1;
    CheckInitialized(false);
    LONG count = -1;
    LONG answer = -1;
    const CString reply = SendCommand(CString(platform::Format(L"getnumcalpt %ld", index)), true, false);
    if (platform::Scan(reply.Str(), L"%ld %ld", &count, &answer) < 1 || count < 0 ||
        count > kMaxCalibrationPoints)
        return -1;
    for (LONG point = 0; point < count; ++point) {
        CheckInitialized(false);
        CCalibrationPoint read;
        platform::Scan(
            SendCommand(CString(platform::Format(L"getcalpt %ld %ld", index, point)), true, false).Str(),
            L"%ld %lf", &read.m_lPosition, &read.m_dValue);
        if (singlePrecision)
            read.m_dValue = double(float(read.m_dValue));
        points.InsertAt(point, read);
    }
    return answer;
}

void CDrvMicroControllerDevice::WriteCalibrationPoint(LONG index, LONG point,
                                                      const CCalibrationPoint& value) {
    if (!IsInitialized())
        return;
    CheckInitialized(false);
    SendCommand(CString(platform::Format(L"setcalpt %ld %ld %ld %f", index, point, value.m_lPosition,
                                         value.m_dValue)),
                false, false);
}

void CDrvMicroControllerDevice::EraseCalibrationPoint(LONG index, LONG point) {
    if (!IsInitialized())
        return;
    CheckInitialized(false);
    SendCommand(CString(platform::Format(L"clrcalpt %ld %ld", index, point)), true, false);
}

void CDrvMicroControllerDevice::InsertBoardMotor(LONG index) {
    Board().WaitWhileBusy();
    SendCommand(CString(platform::Format(L"insmot %ld", index)), false, false);
}
