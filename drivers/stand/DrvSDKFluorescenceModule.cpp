/*
 * Drives the filter cube changer and the shutter of a fluorescence module through a handle lent by
 * the stand's controller. Initialize fetches that handle, reads the position count, tries out both
 * motors and copies the cube data into the child devices. Afterwards a stand operation checks the
 * handle, takes the library lock, asks HasStandAccess and passes the library's flag to
 * CheckStandError, which throws on a time-out. DeInitialize just forgets the handle, since the
 * stand belongs to the controller.
 */
#include "drivers/stand/DrvSDKFluorescenceModule.h"

#include "devices/framework/DeviceContainer.h"
#include "drivers/stand/DrvFilterCube.h"
#include "drivers/stand/StandLibraryLock.h"
#include "drivers/stand/StandModuleLink.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Pelmora.h"
#include "platform/classlib/Archive.h"

#include <chrono>
#include <thread>

IMPLEMENT_SERIAL(CDrvSDKFluorescenceModule, CDrvSDKDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKFluorescenceModule";
constexpr DWORD kArchiveVersion = 1;
constexpr int32_t kHardware = 2;
constexpr int32_t kTextBuffer = 64;
constexpr int32_t kNameBuffer = 32;
constexpr const char* kEmptyPosition = "--";

void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

CDrvSDKFluorescenceModule::~CDrvSDKFluorescenceModule() {
    DeInitialize();
}

// Tests the module's own handle before the base tests the controller, so noCheck cannot skip the
// handle test. After DeInitialize the stand operations end here with an error and do not reach the
// library with a null handle.
void CDrvSDKFluorescenceModule::CheckInitialized(bool noCheck) const {
    if (!m_hFluo)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, __LINE__)
                             ->AddParam(GetName()));
    CDrvSDKDevice::CheckInitialized(noCheck);
}

LONG CDrvSDKFluorescenceModule::GetShutterPosition() {
    CheckInitialized(false);
    StandLibraryLock lock;
    Pause();
    // Asked once the lock is held, because access may be suspended while this thread waits for the
    // library.
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    const int32_t position = FloGetShutterPos(m_hFluo, &flag);
    CheckStandError(flag);
    return position;
}

LONG CDrvSDKFluorescenceModule::SetShutterPosition(LONG position) {
    CheckInitialized(false);
    if (position != 1 && position != 2)
        return -1;
    StandLibraryLock lock;
    if (!HasStandAccess())
        return -1;
    int32_t flag = 0;
    const int32_t result = FloSetShutterPos(m_hFluo, position, &flag);
    CheckStandError(flag);
    return result;
}

LONG CDrvSDKFluorescenceModule::GetPosition() {
    CheckInitialized(false);
    StandLibraryLock lock;
    Pause();
    if (!HasStandAccess())
        return 0;
    int32_t flag = 0;
    const int32_t position = FloGetPos(m_hFluo, &flag);
    CheckStandError(flag);
    return position;
}

LONG CDrvSDKFluorescenceModule::SetPosition(LONG position) {
    CheckInitialized(false);
    if (position < 1 || position > m_nPositionCount)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                             ->AddParam(GetName())
                             ->AddParam(L"Position")
                             ->AddParamInt(position)
                             ->AddParamInt(1)
                             ->AddParamInt(m_nPositionCount));
    StandLibraryLock lock;
    LONG reached = -1;
    if (HasStandAccess()) {
        int32_t flag = 0;
        reached = FloSetPos(m_hFluo, position, &flag);
        CheckStandError(flag);
    }
    // -1 can mean no access or a failed answer. Without access GetPosition gives 0, which no
    // range-checked position equals, so the result stays -1. With access, a changer that does
    // stand at the target counts as having reached it. GetPosition takes the library lock again
    // while it is held here, so the lock must remain re-entrant.
    if (reached == -1 && GetPosition() == position)
        reached = position;
    return reached;
}

CString CDrvSDKFluorescenceModule::GetPositionName(LONG position) {
    CheckInitialized(false);
    StandLibraryLock lock;
    Pause();
    if (!HasStandAccess())
        return CString();
    char name[kTextBuffer] = {};
    int32_t flag = 0;
    FloGetPosName(m_hFluo, kHardware, position, name, kTextBuffer, &flag);
    CheckStandError(flag);
    return CString::FromUtf8(name);
}

// Returns the value in force, which lets a caller see a refusal: with 6 positions and cube 2
// chosen, 7 changes nothing and returns 2.
LONG CDrvSDKFluorescenceModule::SetScanCube(LONG position) {
    if (position >= 1 && position <= m_nPositionCount)
        m_nScanCube = position;
    return m_nScanCube;
}

// ---- initialisation ------------------------------------------------------------------------------------

void CDrvSDKFluorescenceModule::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // The old handle is dropped first because GetComponentHandle leaves its argument untouched
        // when it refuses early. The controller must have opened the stand before the handle is
        // asked for. The answer is ignored, since the null handle is what the next step tests.
        m_hFluo = nullptr;
        InitializeController();
        GetComponentHandle(kSDKFluomod, m_hFluo);
        // Without the module's handle the framework's initialisation throws 0x20002009.
        CDrvSDKDevice::Initialize();
        {
            StandLibraryLock lock;
            Pause();
            int32_t flag = 0;
            char text[kTextBuffer] = {};
            FloGetDescription(m_hFluo, text, kTextBuffer, &flag);
            if (flag == 0)
                m_strDeviceType = CString::FromUtf8(text);
            m_strDeviceType += L"FluorescenceModule";
            m_nPositionCount = FloGetMaxFiltercubes(m_hFluo, &flag);
            char version[kTextBuffer] = {};
            FloGetVersion(m_hFluo, version, kTextBuffer, &flag);
            CLMessageManager::GetInstance()
                ->AddNotify(E_HW_INITIALIZE, kUnit, __LINE__)
                ->AppendText(CString::FromUtf8(version));
            // Position 40 of the stand's filter-name table is the module's own.
            FloSetVarnokFilterNameAndType(m_hFluo, 40, "RLD", 0, &flag);
            m_bSimulated = FloGetHardwareMode(m_hFluo, &flag) != 1;
            // Has to come before the tests and FillFilterCubes: with 6 positions the changer then
            // starts at 6, TestChanger tries 5, and FillFilterCubes meets the empty name at 6 and
            // blanks that cube.
            if (m_bSimulated) {
                // The last position is named as empty and selected.
                FloSetPosName(m_hFluo, kHardware, m_nPositionCount, kEmptyPosition, &flag);
                FloSetPos(m_hFluo, m_nPositionCount, &flag);
            }
            TestChanger();
            TestShutter();
            FillFilterCubes();
        }
        // The block above has released its lock by now: publishing can wait for another thread
        // that itself waits for the library.
        PublishStandError();
    });
}

// Decides by reading the position back; the flags are not evaluated. The target is the last
// position, or its neighbour when the changer already stands there: with 6 positions, start 2
// gives 6 and start 6 gives 5. The mode stays manual unless the changer is seen at the target. The
// caller holds the library lock.
void CDrvSDKFluorescenceModule::TestChanger() {
    int32_t flag = 0;
    m_bManualControlMode = true;
    const int32_t start = FloGetPos(m_hFluo, &flag);
    const int32_t target = start == m_nPositionCount ? start - 1 : m_nPositionCount;
    FloSetPos(m_hFluo, target, &flag);
    if (FloGetPos(m_hFluo, &flag) == target)
        m_bManualControlMode = false;
    FloSetPos(m_hFluo, start, &flag);
}

// Start 2 tries 1, any other start tries 2. Unlike the changer, the shutter also needs a flag of 0
// after the move to count as motorised; a set flag skips the read-back. The start position is
// requested again whatever came out.
void CDrvSDKFluorescenceModule::TestShutter() {
    int32_t flag = 0;
    const int32_t start = FloGetShutterPos(m_hFluo, &flag);
    const int32_t target = start == 2 ? 1 : 2;
    FloSetShutterPos(m_hFluo, target, &flag);
    m_bShutterManualControlMode = !(flag == 0 && FloGetShutterPos(m_hFluo, &flag) == target);
    FloSetShutterPos(m_hFluo, start, &flag);
}

// GetChild counts from 0, so position 1 goes to child 0. A position whose child is absent or of
// another class is skipped and the loop goes on.
void CDrvSDKFluorescenceModule::FillFilterCubes() {
    CDeviceContainer* container = GetContainer();
    for (LONG position = 1; position <= m_nPositionCount; ++position) {
        char name[kNameBuffer] = {};
        int32_t flag = 0;
        FloGetPosName(m_hFluo, kHardware, position, name, kNameBuffer, &flag);
        auto* cube =
            container ? dynamic_cast<CDrvFilterCube*>(container->GetChild(this, position - 1)) : nullptr;
        if (!cube)
            continue;
        cube->SetVarnokName(CString::FromUtf8(name));
        cube->OnLinkChanged();
        FillFilterCube(*cube, name);
    }
}

// The name is also the key under which the library looks up the cube's data. An empty position has
// nothing to look up, so its fields are cleared and no data of an earlier cube remain.
void CDrvSDKFluorescenceModule::FillFilterCube(CDrvFilterCube& cube, const std::string& name) {
    if (name == kEmptyPosition) {
        cube.SetGroupName(CDrvFilterCube::kNoCube);
        for (auto setter : {&CDrvFilterCube::SetOrderNumber, &CDrvFilterCube::SetDazzleProtection,
                            &CDrvFilterCube::SetRangeOfExcitation, &CDrvFilterCube::SetExcitationFilters,
                            &CDrvFilterCube::SetDichromaticMirror, &CDrvFilterCube::SetSuppressionFilter})
            (cube.*setter)(CString());
        return;
    }
    // A field the stand cannot give stays empty.
    const auto read = [&](const char* key, int32_t& flag) {
        char text[kTextBuffer] = {};
        FloGetData(m_hFluo, name.c_str(), key, text, kTextBuffer, &flag);
        return flag == 0 ? CString::FromUtf8(text) : CString();
    };
    int32_t flag = 0;
    cube.SetOrderNumber(read("OrderName", flag));
    // The search starts at the second character, so a leading SC does not count: "FSC1" gives
    // kUserDefined, "SC1" gives kPredefined. Without an order number the cube keeps the group it
    // had.
    if (flag == 0)
        cube.SetGroupName(name.find("SC", 1) != std::string::npos ? CDrvFilterCube::kUserDefined
                                                                  : CDrvFilterCube::kPredefined);
    const struct {
        const char* key;
        void (CDrvFilterCube::*set)(const CString&);
    } fields[] = {{"DazzleProtection", &CDrvFilterCube::SetDazzleProtection},
                  {"ExcitationRange", &CDrvFilterCube::SetRangeOfExcitation},
                  {"ExcitationFilters", &CDrvFilterCube::SetExcitationFilters},
                  {"DichromaticMirror", &CDrvFilterCube::SetDichromaticMirror},
                  {"SuppressionFilter", &CDrvFilterCube::SetSuppressionFilter}};
    for (const auto& field : fields)
        (cube.*field.set)(read(field.key, flag));
}

// Asks the framework's own state and not the override, which also depends on the controller. The
// controller de-initialises itself before its children, so the override would already be false
// here and the stale handle would stay.
void CDrvSDKFluorescenceModule::DeInitialize() {
    if (!CDevice::IsInitialized())
        return;
    m_hFluo = nullptr;
    CDrvSDKDevice::DeInitialize();
}

// ---- archive ------------------------------------------------------------------------------------------

void CDrvSDKFluorescenceModule::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvSDKDevice::Serialize(archive);
        archive << LONG(m_bManualControlMode ? 1 : 0) << m_nScanCube;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvSDKDevice::Serialize(archive);
    m_bManualControlMode = ReadLong(archive) == 1;
    // A version 0 record ends before this word, so the scan cube keeps its value; reading on would
    // take data that belongs to whatever follows.
    if (version >= 1)
        m_nScanCube = ReadLong(archive);
}

// ---- automation ---------------------------------------------------------------------------------------

HRESULT CDrvSDKFluorescenceModule::get_ControlMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bManualControlMode ? 1 : 0));
}
HRESULT CDrvSDKFluorescenceModule::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
HRESULT CDrvSDKFluorescenceModule::get_ScanCube_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return standlink::AnswerScanCubeChoices(
            m_nPositionCount, [&](LONG position) { return GetPositionName(position); }, choices);
    });
}
HRESULT CDrvSDKFluorescenceModule::get_ShutterControlMode(LONG* mode) {
    return GetAutomationValue(mode, LONG(m_bShutterManualControlMode ? 1 : 0));
}
HRESULT CDrvSDKFluorescenceModule::get_ShutterControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
HRESULT CDrvSDKFluorescenceModule::get_IsSimulated(LONG* simulated) {
    return GetAutomationValue(simulated, LONG(m_bSimulated ? 1 : 0));
}
HRESULT CDrvSDKFluorescenceModule::get_IsSimulated_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"false", 0}, {L"true", 1}}); });
}
