#include "drivers/stand/DrvSDKTubeOptic.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/stand/DrvSDKTubeShared.h"
#include "drivers/stand/StandLibraryLock.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"

IMPLEMENT_SERIAL(CDrvSDKTubeOptic, CDrvSDKDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKTubeOptic";
constexpr int32_t kDescriptionSize = 64;

const wchar_t* PositionTypeText(LONG type) {
    switch (type) {
    case 1:
        return L"";
    case 2:
        return L"(Bertrand lens)";
    case 3:
        return L"(UV)";
    default:
        return L"unknown";
    }
}

} // namespace

CDrvSDKTubeOptic::~CDrvSDKTubeOptic() {
    DeInitialize();
}

void CDrvSDKTubeOptic::CheckInitialized(bool noCheck) const {
    if (!m_hTubeOptic)
        sdktube::ThrowNotInitialized(kUnit, GetName(), __LINE__);
    CDrvSDKDevice::CheckInitialized(noCheck);
}

void CDrvSDKTubeOptic::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        m_hTubeOptic = nullptr;
        InitializeController();
        GetComponentHandle(kSDKTubeoptic, m_hTubeOptic);
        // Without the component's handle the framework's initialisation throws 0x20002009.
        CDrvSDKDevice::Initialize();
        StandLibraryLock lock;
        int32_t flag = 0;
        char text[kDescriptionSize] = {};
        TopGetDescription(m_hTubeOptic, text, kDescriptionSize, &flag);
        if (CheckStandError(flag) == 0)
            m_strOpticDescription = CString::FromUtf8(text);
        m_strOpticDescription += L"TubeOptic";
        m_nPositions = TopGetNoOfPositions(m_hTubeOptic, &flag);
        CheckStandError(flag);
        m_bSimulated = TopGetHardwareMode(m_hTubeOptic, &flag) != 1;
        CheckStandError(flag);
        TestChanger();
    });
}

void CDrvSDKTubeOptic::TestChanger() {
    m_bManual = true;
    int32_t flag = 0;
    const int32_t current = TopGetCurrentPos(m_hTubeOptic, &flag);
    if (CheckStandError(flag) != 0)
        return;
    const int32_t test = current == 1 ? 2 : 1;
    if (test > m_nPositions)
        return;
    TopSetCurrentPos(m_hTubeOptic, test, &flag);
    if (CheckStandError(flag) == 0) {
        const int32_t reached = TopGetCurrentPos(m_hTubeOptic, &flag);
        if (CheckStandError(flag) == 0 && reached == test)
            m_bManual = false;
    }
    TopSetCurrentPos(m_hTubeOptic, current, &flag);
    CheckStandError(flag);
}

void CDrvSDKTubeOptic::DeInitialize() {
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        m_hTubeOptic = nullptr;
        CDrvSDKDevice::DeInitialize();
    });
}

LONG CDrvSDKTubeOptic::GetPosition() {
    CheckInitialized(false);
    StandLibraryLock lock;
    sdktube::PauseBeforeQuery();
    if (!HasStandAccess())
        return 0;
    int32_t flag = 0;
    const int32_t position = TopGetCurrentPos(m_hTubeOptic, &flag);
    CheckStandError(flag);
    return position;
}

LONG CDrvSDKTubeOptic::SetPosition(LONG position) {
    CheckInitialized(false);
    if (position < 1 || position > m_nPositions)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(L"Position")
                             ->AddParamInt(position)
                             ->AddParamInt(1)
                             ->AddParamInt(m_nPositions));
    StandLibraryLock lock;
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    TopSetCurrentPos(m_hTubeOptic, position, &flag);
    CheckStandError(flag);
    return GetPosition() == position ? position : -1;
}

double CDrvSDKTubeOptic::GetMagnification(LONG position) {
    if (!IsInitialized())
        return 0.0;
    StandLibraryLock lock;
    sdktube::PauseBeforeQuery();
    if (!HasStandAccess())
        return 0.0;
    int32_t flag = 0;
    const double magnification = TopGetMag(m_hTubeOptic, position, &flag);
    return CheckStandError(flag) == 0 ? magnification : 0.0;
}

LONG CDrvSDKTubeOptic::GetPositionType(LONG position) {
    if (!IsInitialized())
        return 1;
    StandLibraryLock lock;
    sdktube::PauseBeforeQuery();
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    const int32_t type = TopGetPositionType(m_hTubeOptic, position, &flag);
    return CheckStandError(flag) == 0 ? type : -1;
}

CString CDrvSDKTubeOptic::GetPositionName(LONG position) {
    CString text;
    if (position < 1 || position > m_nPositions) {
        text.Format(L"pos %d don\u00b4t exist", position);
        return text;
    }
    text.Format(L"Pos %d: %.1fx ", position, GetMagnification(position));
    return text + PositionTypeText(GetPositionType(position));
}

void CDrvSDKTubeOptic::Serialize(CArchive& archive) {
    sdktube::SerializeRecord(archive, *this, kUnit, m_bManual, m_nScanMag);
}

HRESULT CDrvSDKTubeOptic::get_ControlMode(LONG* mode) {
    return AutomationCall([&] { return AnswerValue(mode, LONG(m_bManual ? 1 : 0)); });
}

HRESULT CDrvSDKTubeOptic::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvSDKTubeOptic::get_VariousMagnificationCount(LONG* count) {
    return GetAutomationValue(count, m_nPositions);
}

HRESULT CDrvSDKTubeOptic::put_VariousMagnificationCount(LONG count) {
    return PutAutomationValue(m_nPositions, count);
}

HRESULT CDrvSDKTubeOptic::get_ScanMag(LONG* position) {
    return GetAutomationValue(position, m_nScanMag);
}

HRESULT CDrvSDKTubeOptic::put_ScanMag(LONG position) {
    return PutAutomationValue(m_nScanMag, position);
}

HRESULT CDrvSDKTubeOptic::get_ScanMag_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        list.AddChoice(L" automatic", 0);
        if (IsInitialized())
            for (LONG position = 1; position <= m_nPositions; ++position)
                list.AddChoice(GetPositionName(position), position);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvSDKTubeOptic::get_IsSimulated(LONG* simulated) {
    return GetAutomationValue(simulated, LONG(m_bSimulated ? 1 : 0));
}

HRESULT CDrvSDKTubeOptic::get_IsSimulated_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"false", 0}, {L"true", 1}}); });
}
