/*
 * Brings a serial board up once per initialisation: the base's own start first, then two commands
 * in a fixed order, then a wait while the board is busy. All steps run inside InitializeOrFail, so
 * an exception from any of them takes its failure path.
 */
#include "drivers/peripherals/DrvMicroControllerV1.h"

#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvMicroControllerV1, CDrvV24MicroControllerBase, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvMicroControllerV1";
constexpr DWORD kArchiveVersion = 0;
const wchar_t* const kName = L"Micro Controller V1";

} // namespace

CDrvMicroControllerV1::CDrvMicroControllerV1() {
    SetName(kName);
}

void CDrvMicroControllerV1::OnLinkChanged() {
    SetName(kName);
}

void CDrvMicroControllerV1::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
}

void CDrvMicroControllerV1::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([&] {
        CDrvV24MicroControllerBase::Initialize();
        CString reply;
        // Both replies land in the same string and are not looked at here.
        for (const wchar_t* command : {L"ihv", L"ias"})
            Query(command, reply, false, true);
        WaitWhileBusy();
    });
}

void CDrvMicroControllerV1::DeleteAllMotors() {
    platform::ShowMessageBox(L"Delete Juvet1", platform::ApplicationName(), MB_OK);
}

void CDrvMicroControllerV1::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24MicroControllerBase::Serialize(archive);
        return;
    }
    // The version precedes the base's data in the archive, so it must be read first.
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24MicroControllerBase::Serialize(archive);
}
