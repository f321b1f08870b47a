/*
 * Brings a stand component up and down, stores its settings and answers automation queries about
 * it. InitializeComponent fetches the handle that CheckInitialized later insists on and
 * DeInitialize clears, then hands over to the derived driver's own step. Serialize reads in the
 * order in which it writes, and the derived class supplies one value of its own through
 * RecordValue.
 */
#include "drivers/stand/DrvSDKTubeShared.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <chrono>
#include <thread>

namespace {

constexpr DWORD kArchiveVersion = 1;
constexpr int32_t kDescriptionSize = 64;

} // namespace

void CDrvSDKTubePart::InitializeComponent(SDKComponentKind kind, DescriptionCall describe,
                                          const wchar_t* typeSuffix, const std::function<void()>& rest) {
    if (IsInitialized())
        return;
    InitializeOrFail([&] {
        m_hComponent = nullptr;
        InitializeController();
        GetComponentHandle(kind, m_hComponent);
        CDrvSDKDevice::Initialize();
        StandLibraryLock lock;
        int32_t flag = 0;
        // Zeroed, so the buffer holds a valid empty text when the call writes nothing into it.
        char text[kDescriptionSize] = {};
        describe(m_hComponent, text, kDescriptionSize, &flag);
        if (CheckStandError(flag) == 0)
            m_strDeviceType = CString::FromUtf8(text);
        m_strDeviceType += typeSuffix;
        // The derived driver's step still runs under the lock and inside the failure handling,
        // with the handle and the device type already set.
        rest();
    });
}

void CDrvSDKTubePart::DeInitialize() {
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        m_hComponent = nullptr;
        CDrvSDKDevice::DeInitialize();
    });
}

void CDrvSDKTubePart::CheckInitialized(bool noCheck) const {
    if (!m_hComponent)
        ThrowNotInitialized(__LINE__);
    CDrvSDKDevice::CheckInitialized(noCheck);
}

void CDrvSDKTubePart::ThrowNotInitialized(int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, Unit(), line)
                         ->AddParam(GetName()));
}

void CDrvSDKTubePart::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvSDKDevice::Serialize(archive);
        archive << LONG(m_bManual ? 1 : 0) << RecordValue();
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, Unit(), GetName());
    CDrvSDKDevice::Serialize(archive);
    m_bManual = ReadLong(archive) == 1;
    // A version 0 record ends after the control mode, so RecordValue keeps what it had. A version
    // 1 record ending in the words 1 and 5 gives manual mode and the value 5.
    if (version >= 1)
        RecordValue() = ReadLong(archive);
}

HRESULT CDrvSDKTubePart::AnswerControlMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bManual ? 1 : 0));
}

HRESULT CDrvSDKTubePart::AnswerControlModeChoices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvSDKTubePart::AnswerSimulated(LONG* simulated) {
    return GetAutomationValue(simulated, LONG(m_bSimulated ? 1 : 0));
}

HRESULT CDrvSDKTubePart::AnswerSimulatedChoices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"false", 0}, {L"true", 1}}); });
}

void CDrvSDKTubePart::PauseBeforeQuery() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
