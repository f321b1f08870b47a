#include "drivers/peripherals/DrvJuvetMotor.h"

#include "Applications/core/IsBetween.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/LaserNames.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvJuvet1Motor, CDrvMicroControllerDevice, 0)
IMPLEMENT_SERIAL(CDrvJuvet2Motor, CDrvMicroControllerDevice, 0)

namespace {

constexpr const wchar_t* kJuvet1Unit = L"DrvJuvet1Motor";
constexpr const wchar_t* kJuvet2Unit = L"DrvJuvet2Motor";
constexpr DWORD kJuvet1Version = 1;
constexpr DWORD kJuvet2Version = 0;
constexpr DWORD kLensOffsetsVersion = 1;

struct SBoardMotor {
    const wchar_t* description;
    LONG positionMax;
    LONG kind;
    LONG channel;
};

constexpr SBoardMotor kBoardMotors[] = {
    {L"Excitation Beam Splitter FW", 4, 40, -1},
    {L"UV Lens FW", 2, 30, -1},
    {L"Barrier FW #1", 7, 80, 1},
    {L"reserved", 0, 0, -1},
    {L"Barrier FW #2", 7, 90, 2},
    {L"Detection Beam Splitter FW #1", 5, 50, 1},
    {L"reserved", 0, 0, -1},
    {L"Excitation FW Visible", 7, 20, -1},
    {L"Barrier FW #3", 7, 100, 3},
    {L"Detection Beam Splitter FW #2", 5, 60, 2},
    {L"reserved", 0, 0, -1},
    {L"Excitation FW UV", 7, 10, -1},
    {L"reserved", 0, 70, -1},
    {L"reserved", 0, 110, -1},
    {L"reserved", 0, 0, -1},
    {L"reserved", 0, 0, -1},
};
constexpr SBoardMotor kUnknownMotor = {L"unknown motor number", 0, 0, -1};

const SBoardMotor& BoardMotor(LONG number) {
    return number >= 0 && number < LONG(std::size(kBoardMotors)) ? kBoardMotors[number] : kUnknownMotor;
}

} // namespace

template <class I> void TJuvetMotor<I>::SetDeviceType(LONG number) {
    m_deviceNumber = number;
    OnLinkChanged();
}

template <class I> void TJuvetMotor<I>::OnLinkChanged() {
    CString name = GetDescription();
    name.AppendFormat(L" (%ls)", m_boardName);
    this->SetName(name);
}

template <class I> CString TJuvetMotor<I>::GetDescription() const {
    const SBoardMotor& motor = BoardMotor(m_deviceNumber);
    m_positionMin = 0;
    m_positionMax = motor.positionMax;
    return motor.description;
}

template <class I> void TJuvetMotor<I>::Initialize() {
    if (this->IsInitialized())
        return;
    try {
        CDrvMicroControllerDevice::Initialize();
        if (GetDeviceState() == CDrvMicroControllerDevice::kStateInitializationError) {
            this->SetError(true);
            CLMessageManager::GetInstance()
                ->AddErrorCritical(E_PHD_MC_MOTORINITERROR, kJuvet1Unit, __LINE__)
                ->AddParam(this->GetName())
                ->Show(L"Critical Quorvel Error");
            return;
        }
        MoveTo(0);
    } catch (const CLErrorPtr&) {
        this->SetError(true);
        this->DeInitialize();
        throw;
    }
}

template <class I> void TJuvetMotor<I>::CheckInitialized(bool noThrow) const {
    CDrvMicroControllerDevice::CheckInitialized(noThrow);
    if (m_deviceNumber == -1 || m_positionMin == -1 || m_positionMax == -1)
        throw CLErrorPtr(this->DeviceError(E_HW_PERFORMACTIONERROR, kJuvet1Unit, __LINE__));
}

template <class I> void TJuvetMotor<I>::MoveToSteps(LONG steps) {
    CheckInitialized(false);
    this->Board().WaitWhileBusy();
    this->SendCommand(CString(platform::Format(L"pa %ld %ld", m_deviceNumber, steps)), true, false);
}

template <class I> LONG TJuvetMotor<I>::GetPosition() {
    if (m_cachedPosition != -1)
        return m_cachedPosition;
    CheckInitialized(false);
    LONG position = -1;
    if (platform::Scan(
            this->SendCommand(CString(platform::Format(L"getfilter %ld", m_deviceNumber)), true, false).Str(),
            L"%ld", &position) < 1)
        return -1;
    return position;
}

template <class I> void TJuvetMotor<I>::StartLensWheel() {
    CheckInitialized(false);
    if (GetDeviceState() != CDrvMicroControllerDevice::kStateUninitialized)
        return;
    CDrvV24MicroControllerBase& board = this->Board();
    board.WaitWhileBusy();
    this->SendCommand(CString(platform::Format(L"is %ld", kUvLensWheel)), false, true);
    board.WaitWhileBusy();
}

template <class I> void TJuvetMotor<I>::MoveTo(LONG position) {
    CheckInitialized(false);
    this->Board().WaitWhileBusy();
    const bool lensWheel = m_deviceNumber == kUvLensWheel;
    // The Juvet2 board takes the lens wheel up before the range is known to hold.
    if (lensWheel && !m_lensBySteps)
        StartLensWheel();
    if (!IsBetween(position, m_positionMin, m_positionMax)) {
        m_cachedPosition = -1;
        this->ThrowOutOfRange(position, m_positionMin, m_positionMax, L"position", kJuvet1Unit, __LINE__);
    }
    if (lensWheel && m_lensBySteps) {
        StartLensWheel();
        if (position >= 0 && position < LONG(m_lensOffsets.size()))
            MoveToSteps(m_lensOffsets[size_t(position)]);
    } else {
        this->SendCommand(CString(platform::Format(L"fa %ld %ld", m_deviceNumber, position)), true, false);
    }
    m_cachedPosition = position;
}

template <class I> CString TJuvetMotor<I>::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

template <class I> bool TJuvetMotor<I>::IsReady(LONG timeout) {
    if (!this->GetBoard())
        return false;
    if (timeout == 0)
        return GetDeviceState() == CDrvMicroControllerDevice::kStateIdle;
    this->Board().WaitWhileBusy();
    return true;
}

template <class I> LONG TJuvetMotor<I>::GetDeviceKind() {
    return BoardMotor(m_deviceNumber).kind;
}

template <class I> LONG TJuvetMotor<I>::GetDeviceIndex() {
    return BoardMotor(m_deviceNumber).channel;
}

template <class I> void TJuvetMotor<I>::SerializeJuvet1(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kJuvet1Version;
        CDrvMicroControllerDevice::Serialize(archive);
        archive << m_deviceNumber << m_positionMin << m_positionMax;
        for (const LONG offset : m_lensOffsets)
            archive << offset;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kJuvet1Version, kJuvet1Unit, this->GetName());
    CDrvMicroControllerDevice::Serialize(archive);
    archive >> m_deviceNumber >> m_positionMin >> m_positionMax;
    m_lensOffsets = {};
    if (version >= kLensOffsetsVersion) {
        for (LONG& offset : m_lensOffsets)
            archive >> offset;
    }
}

template <class I> HRESULT TJuvetMotor<I>::put_DeviceType(LONG value) {
    return this->AutomationCall([&] {
        SetDeviceType(value);
        return S_OK;
    });
}

template <class I> HRESULT TJuvetMotor<I>::get_DeviceType_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        for (LONG number = 0; number < kBoardMotors; ++number)
            list.AddChoice(BoardMotor(number).description, number);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

template class TJuvetMotor<IDrvJuvet1Motor>;
template class TJuvetMotor<IDrvJuvet2Motor>;

CDrvJuvet1Motor::CDrvJuvet1Motor() : TJuvetMotor(L"Juvet1", true) {}

CDrvJuvet2Motor::CDrvJuvet2Motor() : TJuvetMotor(L"Juvet2", false) {}

void CDrvJuvet2Motor::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kJuvet2Version;
    else
        ReadArchiveVersion(archive, kJuvet2Version, kJuvet2Unit, GetName());
    SerializeJuvet1(archive);
}

HRESULT CDrvJuvet2Motor::IdentityQueryInterface(REFIID iid, void** result) {
    return TJuvetMotor::IdentityQueryInterface(iid == IID_IDrvJuvet1Motor ? IID_IDrvJuvet2Motor : iid,
                                               result);
}
