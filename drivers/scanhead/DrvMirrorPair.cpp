#include "drivers/scanhead/DrvMirrorPair.h"

#include "drivers/scanhead/MotorStartUp.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CDrvKorvathMirrorDeviceV1, CDrvKorvathControllerV1Device, 0)
IMPLEMENT_SERIAL(CDrvHadrel2MirrorDeviceV2, CDrvHadrel2ControllerV2Device, 0)

namespace scanhead {

LONG MirrorPositionToSteps(double metres, double metresPerStep, LONG lowest, LONG travel) {
    if (metresPerStep == 0.0)
        return 0;
    const double steps = std::trunc(std::copysign(std::fabs(metres / metresPerStep) + 0.5, metres));
    if (metres == 0.0 || steps < double(lowest))
        return lowest;
    return LONG(std::min(steps, double(lowest) + double(travel)));
}

bool WaitForMirrorsAtRest(const std::function<LONG()>& state, LONG timeout, IHadrel2Clock& clock) {
    const LONG step = LONG(kMirrorPollInterval.count());
    LONG waited = 0;
    while (state() != 0) {
        clock.SleepFor(kMirrorPollInterval);
        waited += step;
        if (waited >= timeout)
            break;
    }
    return waited < timeout;
}

CSPCalibrationDataRecord StepRecord(double wavelength, LONG leftSteps, LONG rightSteps,
                                    double metresPerStep) {
    return {wavelength, leftSteps * metresPerStep, rightSteps * metresPerStep};
}

HRESULT AnswerChannelChoices(VARIANT* choices) {
    static const SNamedValue channels[] = {{L"Channel 1", 1}, {L"Channel 2", 2}, {L"Channel 3", 3},
                                           {L"Channel 4", 4}, {L"Channel 5", 5}, {L"Channel 6", 6},
                                           {L"Channel 7", 7}, {L"Channel 8", 8}};
    return AnswerNamedValues(channels, choices);
}

void ThrowMirrorError(DWORD code, const CString& device, const wchar_t* unit, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line)->AddParam(device));
}

} // namespace scanhead

namespace {

// The points a pair holds when the controller keeps none.
CSPCalibrationDataRecord BuiltInPoint(LONG point) {
    switch (point) {
    case 0:
        return {633.0, 0.01715, 0.01669};
    case 1:
        return {568.0, 0.01482, 0.01419};
    case 2:
        return {488.0, 0.00889, 0.00826};
    default:
        return {};
    }
}

// The measurement reports this count when the pair reached its limit.
constexpr LONG kMeasureFailed = 1800;
// Steps taken off the measured travel.
constexpr LONG kTravelMargin = 15;

constexpr SMirrorPairClass kKorvath = {L"DrvKorvathMirrorDeviceV1", L" (Korvath)", 0, 0, 0, false, 2};
constexpr SMirrorPairClass kHadrel2 = {L"DrvHadrel2MirrorDeviceV2", L" (Hadrel2)", 2, 1, 2, true, 7};

} // namespace

template <class B>
template <typename... Values>
CString TMirrorPair<B>::SendLine(const wchar_t* format, Values... values) const {
    CString command;
    command.Format(format, values...);
    return this->SendCommand(command);
}

template <class B> void TMirrorPair<B>::SetDeviceNumber(LONG number) {
    m_deviceNumber = number;
    OnLinkChanged();
}

template <class B> void TMirrorPair<B>::SetMotorNumbers(LONG left, LONG right) {
    m_leftMotor = left;
    m_rightMotor = right;
    OnLinkChanged();
}

template <class B> bool TMirrorPair<B>::GetMotorInitCommand(CString& command) const {
    command.Format(L"minit %ld,3,%ld,%ld", m_deviceNumber, m_leftMotor, m_rightMotor);
    return m_deviceNumber != -1 && m_leftMotor != -1 && m_rightMotor != -1;
}

template <class B> bool TMirrorPair<B>::WaitForStepper() {
    CheckInitialized(false);
    return scanhead::WaitForMirrorsAtRest(
        [this] {
            LONG state = -1;
            platform::Scan(SendLine(L"MSTATe %d", m_deviceNumber).Str(), L"%d", &state);
            return state;
        },
        m_motorTimeOut, *m_pClock);
}

// ---- IDrvMirrorDevice ------------------------------------------------------------------------------

template <class B> bool TMirrorPair<B>::MoveMirrorPair(LONG left, LONG right, bool wait) {
    CheckInitialized(false);
    const LONG lowered = std::max(left, m_lowest);
    // The electronics take the right slider as the travel minus the slit width.
    LONG far = std::max(m_travel - right + left, LONG(0));
    if (lowered > far)
        far = m_travel - lowered;
    if (this->HasError())
        return false;
    SendLine(L"MSETSP %ld, %ld, %ld, %ld", m_deviceNumber, lowered, far, m_hysteresis);
    return wait ? WaitForStepper() : true;
}

template <class B> LONG TMirrorPair<B>::PositionToSteps(double metres) {
    return scanhead::MirrorPositionToSteps(metres, m_metresPerStep, m_lowest, m_travel);
}

template <class B> bool TMirrorPair<B>::MeasureMirrorPairSync(std::vector<CString>& log) {
    // An unreadable reply counts as a failed measurement.
    LONG steps = kMeasureFailed;
    platform::Scan(SendLine(L"mmeassp %ld,1800,0", m_deviceNumber).Str(), L"%d", &steps);
    if (steps == kMeasureFailed) {
        log.emplace_back(L"Mirror Pos ERROR");
        return false;
    }
    SendLine(L"MSCPSP %d,7,%d,0,0", m_deviceNumber, steps);
    CString line;
    line.Format(L"MirrorPairSyncSteps = %d", steps);
    log.push_back(line);
    m_travel = steps - kTravelMargin;
    return true;
}

template <class B> void TMirrorPair<B>::GetStepRange(LONG& lowest, LONG& travel) {
    CheckInitialized(false);
    SendLine(L"mgetsp %ld", m_deviceNumber);
    lowest = 0;
    travel = m_travel;
}

template <class B> bool TMirrorPair<B>::HomeMirrors() {
    CheckInitialized(false);
    SendLine(L"mhome %ld", m_deviceNumber);
    return true;
}

template <class B> CSPCalibrationDataRecord TMirrorPair<B>::ReadRecord(LONG point) const {
    LONG left = -1;
    LONG right = -1;
    LONG wavelength = 0;
    platform::Scan(SendLine(L"mgcpsp %d,%d", m_deviceNumber, point).Str(), L"%d %d %d", &left, &right,
                   &wavelength);
    if (!m_class.readsPoints)
        return BuiltInPoint(point);
    if (left != -1 && right != -1)
        return scanhead::StepRecord(wavelength, left, right, m_metresPerStep);
    return point <= 2 ? BuiltInPoint(point) : CSPCalibrationDataRecord(wavelength, 0.0, 0.0);
}

template <class B> void TMirrorPair<B>::ReadCalibrationData() {
    m_records.clear();
    for (LONG point = 0; point <= m_class.lastPoint; ++point) {
        const CSPCalibrationDataRecord record = ReadRecord(point);
        if (record.m_dWavelength <= 0.0)
            break;
        m_records.push_back(record);
    }
}

template <class B> void TMirrorPair<B>::WriteCalibrationData() {
    if (!m_records.empty() && m_metresPerStep == 0.0)
        scanhead::ThrowMirrorError(E_HW_PERFORMACTIONERROR, this->GetName(), m_class.unit, __LINE__);
    for (LONG point = 0; point < kTravelPoint; ++point)
        SendLine(L"MSCPSP %d,%d,%d,%d,0", m_deviceNumber, point, -1, -1);
    const size_t written = std::min(m_records.size(), size_t(kTravelPoint));
    for (size_t k = 0; k < written; ++k) {
        const CSPCalibrationDataRecord& record = m_records[k];
        SendLine(L"mscpsp %ld, %ld,%ld,%ld,%ld", m_deviceNumber, LONG(k),
                 LONG(record.m_dLeftPosition / m_metresPerStep),
                 LONG(record.m_dRightPosition / m_metresPerStep), LONG(record.m_dWavelength));
    }
    // Point 7 holds the measured travel.
    if (m_records.size() > written)
        CLMessageManager::GetInstance()
            ->AddWarning(E_GENERALMESSAGE, m_class.unit, __LINE__)
            ->AppendText(this->GetName() + L": only the first seven calibration points are kept");
}

template <class B>
void TMirrorPair<B>::AddCalibrationRecord(LONG, double wavelength, LONG leftSteps, LONG rightSteps) {
    m_records.push_back(scanhead::StepRecord(wavelength, leftSteps, rightSteps, m_metresPerStep));
}

template <class B> void TMirrorPair<B>::CommitToController() {
    if (this->m_pCtrl)
        scanhead::SaveToFlash(*this->m_pCtrl);
}

// ---- device ----------------------------------------------------------------------------------------

template <class B> void TMirrorPair<B>::OnLinkChanged() {
    CString name;
    name.Format(L"SP Mirror %d", GetMirrorPairNumber());
    this->SetName(name + m_class.suffix);
}

template <class B> void TMirrorPair<B>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] {
        // The device base checks the device as it starts; unset numbers fail the checked operations only.
        m_starting = true;
        try {
            B::Initialize();
        } catch (...) {
            m_starting = false;
            throw;
        }
        m_starting = false;
        if (m_logicalChannel == 0)
            scanhead::ThrowMirrorError(E_HW_CONFIGERROR, this->GetName(), m_class.unit, __LINE__);
        if (scanhead::StartMotor(
                scanhead::EMotorStart::Critical, [this] { return this->GetMotorState(m_deviceNumber); },
                [this] { SendLine(L"mhome %d", m_deviceNumber); }, *m_pClock, this->GetName(), m_class.unit,
                scanhead::kMirrorPollInterval)) {
            this->SetError(true);
            return;
        }
        LONG measured = -1;
        LONG right = -1;
        LONG wavelength = -1;
        platform::Scan(SendLine(L"mgcpsp %d,%d", m_deviceNumber, kTravelPoint).Str(), L"%d %d %d", &measured,
                       &right, &wavelength);
        m_lowest = 0;
        m_metresPerStep = kMetresPerStep;
        m_travel = m_class.readsPoints && measured != -1 ? measured - kTravelMargin : kDefaultTravel;
        ReadCalibrationData();
    });
}

template <class B> void TMirrorPair<B>::CheckInitialized(bool noThrow) const {
    B::CheckInitialized(noThrow);
    if (!m_starting && (m_deviceNumber == -1 || m_leftMotor == -1 || m_rightMotor == -1))
        scanhead::ThrowMirrorError(E_HW_PERFORMACTIONERROR, this->GetName(), m_class.unit, __LINE__);
}

template <class B> CString TMirrorPair<B>::GetDescription() const {
    if (m_logicalChannel == 0)
        return L"SP Mirror ?";
    CString description;
    description.Format(L"SP Mirror %ld", m_logicalChannel);
    return description;
}

template <class B> void TMirrorPair<B>::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_class.archiveVersion;
        B::Serialize(archive);
        archive << m_leftMotor << m_rightMotor << m_deviceNumber << m_logicalChannel << m_motorTimeOut
                << m_hysteresis;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    B::Serialize(archive);
    archive >> m_leftMotor >> m_rightMotor >> m_deviceNumber >> m_logicalChannel;
    if (version >= m_class.timeOutFrom)
        archive >> m_motorTimeOut;
    if (version >= m_class.hysteresisFrom)
        archive >> m_hysteresis;
    OnLinkChanged();
}

// ---- automation ------------------------------------------------------------------------------------

template <class B> HRESULT TMirrorPair<B>::put_DeviceNumber(LONG value) {
    return this->AutomationCall([&] {
        SetDeviceNumber(value);
        return S_OK;
    });
}

template <class B> HRESULT TMirrorPair<B>::put_LeftMotorNumber(LONG value) {
    return this->AutomationCall([&] {
        SetMotorNumbers(value, m_rightMotor);
        return S_OK;
    });
}

template <class B> HRESULT TMirrorPair<B>::put_RightMotorNumber(LONG value) {
    return this->AutomationCall([&] {
        SetMotorNumbers(m_leftMotor, value);
        return S_OK;
    });
}

template <class B> HRESULT TMirrorPair<B>::get_LogicalChannel_Choices(VARIANT* choices) {
    return this->AutomationCall([&] { return scanhead::AnswerChannelChoices(choices); });
}

template <class B> HRESULT TMirrorPair<B>::get_HysteresisSwitch_Choices(VARIANT* choices) {
    static const SNamedValue values[] = {{L"True", 1}, {L"False", 0}};
    return this->AutomationCall([&] { return AnswerNamedValues(values, choices); });
}

CDrvKorvathMirrorDeviceV1::CDrvKorvathMirrorDeviceV1() : TMirrorPair(kKorvath) {}
CDrvHadrel2MirrorDeviceV2::CDrvHadrel2MirrorDeviceV2() : TMirrorPair(kHadrel2) {}

template class TMirrorPair<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathMirrorDeviceV1>>;
template class TMirrorPair<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2MirrorDeviceV2>>;
