/*
 * Turns the board's operations into text commands and parses numbers out of the text replies. Most
 * public operations go through Command, which waits until the board is no longer busy, sends the
 * line, returns the reply and waits again when the caller asks for it. Start-up, motor deletion
 * and the photo-diode reading call Query directly and place their own waits. Numbers are scanned
 * into variables that start at zero, so a value the reply does not supply reads as 0.
 */
#include "drivers/transport/DrvMicroControllerV2.h"

#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvMicroControllerV2, CDrvV24MicroControllerBase, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvMicroControllerV2";
constexpr DWORD kArchiveVersion = 0;
const wchar_t* const kName = L"Micro Controller V2";

} // namespace

CDrvMicroControllerV2::CDrvMicroControllerV2() {
    SetName(kName);
}

void CDrvMicroControllerV2::OnLinkChanged() {
    SetName(kName);
}

// Goes straight to the physical device's check, passing over the micro-controller base in between.
void CDrvMicroControllerV2::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
}

void CDrvMicroControllerV2::Initialize() {
    if (IsInitialized())
        return;
    // The error state is set before the board is de-initialised, and the error then goes on to the
    // caller.
    try {
        CDrvV24MicroControllerBase::Initialize();
        CString reply;
        for (const wchar_t* command : {L"ihv", L"iadc", L"ias"})
            Query(command, reply, false, true);
        WaitWhileBusy();
    } catch (const CLErrorPtr&) {
        SetError(true);
        DeInitialize();
        throw;
    }
}

void CDrvMicroControllerV2::DeInitialize() {
    CDrvV24MicroControllerBase::DeInitialize();
}

void CDrvMicroControllerV2::DeleteAllMotors() {
    try {
        // Only the base's initialisation runs here, so the start-up commands ihv, iadc and ias are
        // not sent before the motors are deleted.
        if (!IsInitialized())
            CDrvV24MicroControllerBase::Initialize();
        CString reply;
        // Motors 0 to 17 are deleted one at a time, each waited for. The first error leaves the
        // loop, so the motors after it are not deleted.
        for (LONG motor = 0; motor < kMotorCount; ++motor) {
            Query(platform::Format(L"delmot %d", motor), reply, false, true);
            WaitWhileBusy();
        }
    } catch (const CLErrorPtr& error) {
        error->Show();
    }
}

CString CDrvMicroControllerV2::Command(const CString& command, bool check, bool waitAfter) {
    WaitWhileBusy();
    CString reply;
    Query(command, reply, check, false);
    if (waitAfter)
        WaitWhileBusy();
    return reply;
}

std::array<LONG, 3> CDrvMicroControllerV2::GetFirmwareVersion() {
    std::array<LONG, 3> version{};
    platform::Scan(Command(L"version", true, false).Str(), L"%ld %ld %ld", &version[0], &version[1],
                   &version[2]);
    return version;
}

LONG CDrvMicroControllerV2::GetNumCalPoints(LONG device) {
    LONG count = 0;
    platform::Scan(Command(platform::Format(L"getnumcalpt %d", device), true, false).Str(), L"%ld", &count);
    return count;
}

std::pair<LONG, double> CDrvMicroControllerV2::GetCalPoint(LONG device, LONG index) {
    std::pair<LONG, double> point{};
    platform::Scan(Command(platform::Format(L"getcalpt %d %d", device, index), true, false).Str(), L"%ld %lf",
                   &point.first, &point.second);
    return point;
}

CString CDrvMicroControllerV2::ListDevParams(LONG device) {
    CString text = Command(platform::Format(L"listdevparam %d", device), false, false);
    // The reply is cut in three steps: what precedes the LISTDEVPARAM echo goes first, then the
    // character 0x1A with the one after it, and last the echo's own line, so that the result
    // starts at the CR LF behind it.
    text = text.Mid(text.Find(L"LISTDEVPARAM"));
    const int end = text.Find(L'\x1a');
    if (end >= 0)
        text.Delete(end, 2);
    return text.Mid(text.Find(L"\r\n"));
}

void CDrvMicroControllerV2::ClearAllCalPoints(LONG device) {
    Command(platform::Format(L"clrallcalpt %d", device), true, true);
}

void CDrvMicroControllerV2::SetCalPoint(LONG device, LONG index, LONG position, double value) {
    Command(platform::Format(L"setcalpt %d %d %d %f", device, index, position, value), false, true);
}

void CDrvMicroControllerV2::SetDevParam(LONG device, const CString& name, const CString& value) {
    Command(platform::Format(L"setdevparam %d %s %s", device, name.Str(), value.Str()), true, true);
}

void CDrvMicroControllerV2::SetMirrorPairCal(LONG pair, LONG entry, double a, double b, double c) {
    Command(platform::Format(L"setlpcal %d %d %f %f %f", pair, entry, a, b, c), true, true);
}

void CDrvMicroControllerV2::SaveParameters() {
    Command(L"saveparam", true, true);
}

void CDrvMicroControllerV2::SendIas() {
    CString reply;
    Query(L"ias", reply, false, true);
    WaitWhileBusy();
}

LONG CDrvMicroControllerV2::ReadRaw() {
    CheckInitialized(false);
    CString reply;
    // The rad query fetches the readings that sad 5 asked for, so the two must stay in this order.
    Query(L"sad 5", reply, true, true);
    Query(L"rad", reply, false, true);
    CString text = reply.Mid(reply.Find(L"RAD"));
    // TrimLeft takes a set of characters, so each leading R, A, D, CR or LF goes, up to the first
    // character that is none of these.
    text.TrimLeft(L"RAD\r\n");
    LONG sum = 0;
    // Each pass reads the number at the start of the text and then drops that line. A missing line
    // adds 0 but still counts as one of the five. Readings of 10, 11, 12, 13 and 15 sum to 61 and
    // give 12.
    for (int reading = 0; reading < 5; ++reading) {
        LONG value = 0;
        platform::Scan(text.Str(), L"%ld", &value);
        sum += value;
        const int next = text.Find(L"\r\n");
        text = next >= 0 ? text.Mid(next + 2) : CString();
    }
    return sum / 5;
}

void CDrvMicroControllerV2::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version goes ahead of the base's data, and loading must read the two in the same
        // order.
        archive << kArchiveVersion;
        CDrvV24MicroControllerBase::Serialize(archive);
        return;
    }
    ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24MicroControllerBase::Serialize(archive);
}
