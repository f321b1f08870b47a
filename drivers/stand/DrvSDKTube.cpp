#include "drivers/stand/DrvSDKTube.h"

#include "drivers/stand/DrvSDKTubeShared.h"
#include "drivers/stand/StandLibraryLock.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"

#include <cstdint>
#include <iterator>

IMPLEMENT_SERIAL(CDrvSDKTube, CDrvSDKDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKTube";
constexpr int32_t kTextBuffer = 128;
constexpr int32_t kDescriptionSize = 64;
constexpr LONG kHighestPort = 4;
constexpr LONG kNoPort = 100;
constexpr LONG kPeriodUnit = 100;

struct PortName {
    const wchar_t* name;
    const wchar_t* kolmiName;
    LONG code;
};
constexpr PortName kPortNames[] = {
    {L"Rear Port", L"Side Port", 1},
    {L"Top Port", L"Bottom Port", 3},
    {L"Visual Port", L"Visual Port", 2},
};

} // namespace

CDrvSDKTube::~CDrvSDKTube() {
    DeInitialize();
}

void CDrvSDKTube::CheckInitialized(bool noCheck) const {
    if (!m_hTube)
        sdktube::ThrowNotInitialized(kUnit, GetName(), __LINE__);
    CDrvSDKDevice::CheckInitialized(noCheck);
}

void CDrvSDKTube::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        m_hTube = nullptr;
        InitializeController();
        GetComponentHandle(kSDKTube, m_hTube);
        // Without the component's handle the framework's initialisation throws 0x20002009.
        CDrvSDKDevice::Initialize();
        StandLibraryLock lock;
        int32_t flag = 0;
        char text[kTextBuffer] = {};
        TubGetDescription(m_hTube, text, kDescriptionSize, &flag);
        if (CheckStandError(flag) == 0)
            m_strTubeDescription = CString::FromUtf8(text);
        m_strTubeDescription += L"Tube";
        text[0] = '\0';
        m_nExitCount = TubGetAllExits(m_hTube, text, kTextBuffer, &flag);
        CheckStandError(flag);
        m_strExits = CString::FromUtf8(text);
        m_bSimulated = TubGetHardwareMode(m_hTube, &flag) != 1;
        CheckStandError(flag);
        // The driver is named after its controller: "Tovaro " and the stand's model come first.
        const CString name = GetName();
        const CString family = L"Tovaro ";
        m_bKolmi2Tube = name.Find(family) == 0 && name.Mid(family.GetLength()).Find(L"Kolmi2") == 0;
        TestPrism();
    });
}

void CDrvSDKTube::TestPrism() {
    m_bManual = true;
    int32_t flag = 0;
    const int32_t current = TubGetPrismPos(m_hTube, 1, &flag);
    CheckStandError(flag);
    int32_t test = 0;
    for (int32_t position = 1; position <= kHighestPort && !test; ++position) {
        if (position == current)
            continue;
        const int32_t valid = TubIsValidPortNo(m_hTube, 1, position, &flag);
        CheckStandError(flag);
        if (valid == 1)
            test = position;
    }
    if (!test)
        return;
    TubSetPrismPos(m_hTube, 1, test, &flag);
    const bool moved = flag == 0;
    CheckStandError(flag);
    if (moved) {
        const int32_t reached = TubGetPrismPos(m_hTube, 1, &flag);
        CheckStandError(flag);
        m_bManual = reached != test;
    }
    TubSetPrismPos(m_hTube, 1, current, &flag);
    CheckStandError(flag);
}

void CDrvSDKTube::DeInitialize() {
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        m_hTube = nullptr;
        CDrvSDKDevice::DeInitialize();
    });
}

LONG CDrvSDKTube::GetPosition(LONG prism) {
    CheckInitialized(false);
    StandLibraryLock lock;
    sdktube::PauseBeforeQuery();
    if (!HasStandAccess())
        return 0;
    int32_t flag = 0;
    const int32_t position = TubGetPrismPos(m_hTube, prism, &flag);
    CheckStandError(flag);
    return position;
}

LONG CDrvSDKTube::SetPosition(LONG position, LONG prism) {
    CheckInitialized(false);
    if (!IsValidPort(position, prism))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_INVALIDCHOICE, kUnit, __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(L"Position")
                             ->AddParamInt(position)
                             ->AddParamInt(m_nExitCount));
    StandLibraryLock lock;
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    LONG result = TubSetPrismPos(m_hTube, prism, position, &flag);
    CheckStandError(flag);
    if (result > 0)
        result = GetPosition(prism);
    return result;
}

LONG CDrvSDKTube::GetPositionCount(CString& text) {
    text = m_strExits;
    return m_nExitCount;
}

bool CDrvSDKTube::IsValidPort(LONG port, LONG prism) {
    CheckInitialized(false);
    StandLibraryLock lock;
    sdktube::PauseBeforeQuery();
    if (!HasStandAccess())
        return false;
    int32_t flag = 0;
    const int32_t valid = TubIsValidPortNo(m_hTube, prism, port, &flag);
    CheckStandError(flag);
    return valid == 1;
}

LONG CDrvSDKTube::GetPortName(CString& text, LONG port, LONG prism) {
    CheckInitialized(false);
    text.Empty();
    if (prism != 1 || port < 1 || port > LONG(std::size(kPortNames)))
        return kNoPort;
    const PortName& entry = kPortNames[port - 1];
    text = m_bKolmi2Tube ? entry.kolmiName : entry.name;
    return entry.code;
}

LONG CDrvSDKTube::GetSensorMode() {
    CheckInitialized(false);
    StandLibraryLock lock;
    sdktube::PauseBeforeQuery();
    if (!HasStandAccess())
        return 0;
    int32_t flag = 0;
    const int32_t mode = TubGetSensorMode(m_hTube, &flag);
    CheckStandError(flag);
    return mode;
}

void CDrvSDKTube::Serialize(CArchive& archive) {
    sdktube::SerializeRecord(archive, *this, kUnit, m_bManual, m_nPollSensorPeriod);
}

HRESULT CDrvSDKTube::get_ControlMode(LONG* mode) {
    return AutomationCall([&] { return AnswerValue(mode, LONG(m_bManual ? 1 : 0)); });
}

HRESULT CDrvSDKTube::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvSDKTube::get_ActiveExitCount(LONG* count) {
    return GetAutomationValue(count, m_nExitCount);
}

HRESULT CDrvSDKTube::put_ActiveExitCount(LONG count) {
    return PutAutomationValue(m_nExitCount, count);
}

HRESULT CDrvSDKTube::get_ActiveExits(BSTR* exits) {
    return AutomationCall([&] { return AnswerText(exits, m_strExits); });
}

HRESULT CDrvSDKTube::get_PollSensorFreq(LONG* period) {
    return GetAutomationValue(period, LONG(m_nPollSensorPeriod / kPeriodUnit));
}

HRESULT CDrvSDKTube::put_PollSensorFreq(LONG period) {
    return AutomationCall([&] {
        // A period of milliseconds that no LONG holds is no period.
        if (period > INT32_MAX / kPeriodUnit || period < INT32_MIN / kPeriodUnit)
            return E_INVALIDARG;
        m_nPollSensorPeriod = period * kPeriodUnit;
        return S_OK;
    });
}

HRESULT CDrvSDKTube::get_PollSensorFreq_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"100ms"); });
}

HRESULT CDrvSDKTube::get_IsSimulated(LONG* simulated) {
    return GetAutomationValue(simulated, LONG(m_bSimulated ? 1 : 0));
}

HRESULT CDrvSDKTube::get_IsSimulated_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"false", 0}, {L"true", 1}}); });
}
