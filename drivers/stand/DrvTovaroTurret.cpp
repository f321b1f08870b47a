/*
 * Turns the turret and reads its hole through the controller, converting between holes from 0 and
 * the stand's count from 1. Initialize settles from the stand type code whether the turret is
 * manual, and SetPosition relies on that flag as well as on the code.
 */
#include "drivers/stand/DrvTovaroTurret.h"

#include "Applications/core/IsBetween.h"
#include "drivers/stand/DrvTovaroMicroscopeController.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvTovaroTurret, CDrvTovaroDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvTovaroTurret";
constexpr DWORD kArchiveVersion = 2;
// The stand's code for a turn it counts as done.
const wchar_t* const kTurnDoneCode = L"63302";

} // namespace

CDrvTovaroTurret::CDrvTovaroTurret() {
    OnLinkChanged();
}

void CDrvTovaroTurret::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvTovaroDevice::Initialize();
        CheckInitialized(true);
        // Tests the mode held from the archive or the last bring-up; the mode for this stand is
        // worked out only afterwards.
        if (!m_bManual && IsStandKindOneOf({4}))
            Command(L"630120");
        bool unresolved = false;
        GetStandKind(unresolved);
        m_bManual = unresolved || IsStandKindOneOf({0, 1, 2, 5, 6, 7, 8, 9, 10});
    });
}

void CDrvTovaroTurret::SetPosition(LONG hole) {
    CheckInitialized(true);
    if (!IsBetween(hole, 0, m_nSlotCount - 1))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                             ->AddParam(L"Turn")
                             ->AddParam(GetName())
                             ->AddParamInt(hole)
                             ->AddParamInt(0)
                             ->AddParamInt(m_nSlotCount - 1));
    if (m_bManual || !IsStandKindOneOf({3, 4}))
        return;
    CString command;
    // Hole 2 is sent as "630023", which is code "63002" and hole 3.
    command.Format(L"63002%ld", hole + 1);
    CString code, value;
    // Goes to Exchange directly because Command would reject the reply "63302", which is accepted
    // below.
    GetController()->Exchange(command, code, value);
    if (code.CompareNoCase(kTurnDoneCode) != 0)
        CDrvTovaroMicroscopeController::CheckReplyCode(command, code);
}

LONG CDrvTovaroTurret::GetPosition() {
    if (!IsStandKindOneOf({2, 3, 4, 6}))
        return -1;
    // Stays 0 when the reply holds no number, and 0 gives -1 just as a hole beyond the slot count
    // does; a reply of "3" gives 2.
    LONG hole = 0;
    platform::Scan(Command(L"50010").Str(), L"%ld", &hole);
    return IsBetween(hole, 1, m_nSlotCount) ? hole - 1 : -1;
}

void CDrvTovaroTurret::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvTovaroDevice::Serialize(archive);
        archive << m_nSlotCount << LONG(m_bManual ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvTovaroDevice::Serialize(archive);
    if (version >= 1)
        archive >> m_nSlotCount;
    // A version 1 archive has no control mode, so the present one stays until Initialize.
    if (version >= 2) {
        LONG manual = 0;
        archive >> manual;
        m_bManual = manual == 1;
    }
}

HRESULT CDrvTovaroTurret::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}
