/*
 * Speaks the numeric protocol along one path: Command sends its text through the base's Exchange,
 * which calls back into SplitReply, and then compares the echoed code before the value is used.
 * Targets are checked against the travel before sending, positions after receiving.
 */
#include "drivers/peripherals/DrvZTurretActuator.h"

#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvZTurretActuator, CDrvZTurretActuatorBase, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvZTurretActuator";
constexpr DWORD kArchiveVersion = 1;
constexpr int kCodeLength = 5;
// Device and physical limits agree through the scale: 250000 units * 1e-7 m = 0.025 m.
constexpr SZTurretActuatorTravel kTravel = {250000, -250000, -0.025, 0.025, 1e-7, 1e-7, 1e7};

} // namespace

CDrvZTurretActuator::CDrvZTurretActuator() {
    SetUp(kUnit, kTravel);
}

void CDrvZTurretActuator::CheckReplyCode(const CString& command, const CString& echo) {
    if (command.Left(kCodeLength).CompareNoCase(echo) != 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_TOVARO_COMMANDERROR, kUnit, __LINE__)
                             ->AddParam(command)
                             ->AddParam(echo));
}

CDrvZTurretActuatorBase::SReply CDrvZTurretActuator::SplitReply(const CString& reply) {
    SReply split{reply.Left(kCodeLength), CString()};
    // The reply's last character is left out of the value: 11 characters give the five after the
    // code, 6 or fewer give an empty value.
    if (reply.GetLength() > kCodeLength + 1)
        split.value = reply.Mid(kCodeLength, reply.GetLength() - kCodeLength - 1);
    return split;
}

CDrvZTurretActuatorBase::SReply CDrvZTurretActuator::Command(const CString& command) {
    SReply reply = Exchange(command);
    CheckReplyCode(command, reply.echo);
    return reply;
}

void CDrvZTurretActuator::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvV24Device::Initialize();
        Command(L"50019");
        // The value is dropped; the read makes start-up fail when the answer is no number or lies
        // outside the travel.
        ReadPosition();
    });
}

LONG CDrvZTurretActuator::SetPosition(LONG target, bool /*wait*/, bool /*check*/) {
    CheckInitialized(false);
    CheckPosition(target, __LINE__);
    CString command;
    command.Format(L"50001%ld", target);
    Command(command);
    return target;
}

LONG CDrvZTurretActuator::ReadPosition() {
    CheckInitialized(false);
    const SReply reply = Command(L"50008");
    int32_t position = 0;
    if (platform::Scan(reply.value.Str(), L"%ld", &position) != 1)
        ThrowNoNumber(__LINE__);
    CheckPosition(position, __LINE__);
    return position;
}

void CDrvZTurretActuator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        SerializeTravel(archive, true);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    // A version 0 archive leaves the number of holes as it was, 6 in a new driver.
    SerializeTravel(archive, version >= 1);
    // The table depends on the step size just loaded.
    RebuildKnobTable();
}
