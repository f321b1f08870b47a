#include "drivers/optics/DrvWelvarControllerCTI.h"

#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvWelvarControllerCTI, CDrvV24Device, 1)

namespace {

constexpr DWORD kArchiveVersion = 0;
constexpr LONG kHelpWait = 500;
constexpr int kShortestHelpReply = 3;

} // namespace

void CDrvWelvarControllerCTI::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        Connect();
        TestConnection();
        CopyCalibratedFrequencies();
    });
}

CString CDrvWelvarControllerCTI::TakeReply() {
    CString reply;
    GetMonitorText(reply);
    return reply;
}

void CDrvWelvarControllerCTI::TestConnection() {
    Send(L"help");
    Wait(kHelpWait);
    if (Receive().GetLength() < kShortestHelpReply)
        ThrowText(__LINE__, L"%s:\nCannot connect to AOTF Controller!", GetName());
}

void CDrvWelvarControllerCTI::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kArchiveVersion;
    else
        ReadArchiveVersion(archive, kArchiveVersion, ErrorUnit(), GetName());
    CDrvV24Device::Serialize(archive);
    SerializeSerialRecord(archive, false);
}
