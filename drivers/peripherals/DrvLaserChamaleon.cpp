/*
 * Drives the laser with text commands and queries over the serial base class. StartLaser prepares
 * the line, reports a pending fault, reads the tuning range and closes the shutter; after that,
 * setters send one command and getters ask the laser instead of returning stored values. A failed
 * exchange leads to OnExchangeFailed, which talks to the laser itself and therefore holds an
 * atomic flag against entering itself again.
 */
#include "drivers/peripherals/DrvLaserChamaleon.h"

#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvLaserChamaleon, CDrvV24Device, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvLaserChamaleon";
const SSerialLaserProtocol kProtocol = {kUnit, L"Chameleon Laser", L"\r\n", std::chrono::milliseconds(20),
                                        5.0};
const wchar_t* const kShutterFailed = L"Closing laser shutter failed!\nPlease close shutter manually!";

// The fault code a fault-history line starts with; 0 (none) without a number.
LONG FaultCode(const CString& line) {
    LONG code = 0;
    platform::Scan(line.Str(), L"%d", &code);
    return code;
}

} // namespace

CDrvLaserChamaleon::CDrvLaserChamaleon() : CDrvSerialLaser(kProtocol, 720, 930) {}

void CDrvLaserChamaleon::SetShutter(LONG state) {
    try {
        // Any non-zero state opens the shutter; the laser is sent nothing but 0 or 1.
        Send(platform::Format(L"SHUTTER=%d", state ? 1 : 0));
    } catch (const CLErrorPtr& error) {
        // The box asks the operator to act; the log keeps why.
        CLMessageManager::GetInstance()
            ->AddWarning(E_GENERALMESSAGE, kUnit, __LINE__)
            ->AppendText(GetName() + L": " + kShutterFailed + L" " + error->GetText());
        platform::ShowMessageBox(kShutterFailed, platform::ApplicationName(), MB_OK | MB_ICONERROR);
    }
}

bool CDrvLaserChamaleon::GetShutter() {
    return QueryInt(L"PRINT SHUTTER") != 0;
}

LONG CDrvLaserChamaleon::GetLaserStatus() {
    // Both queries are sent even if the key switch is off, so a failure of either one reaches the
    // caller.
    const bool keySwitchOn = QueryInt(L"?K") != 0;
    const bool emitting = QueryInt(L"PRINT LASER") != 0;
    return keySwitchOn && emitting ? 1 : 0;
}

void CDrvLaserChamaleon::SetLaserOn(LONG state) {
    if (state == 1) {
        // The key switch is asked first, so that without it the call throws before LASER=1 goes
        // out.
        if (QueryInt(L"?K") != 1)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"Please turn keyswitch to position -ON-", kUnit, __LINE__));
        Send(L"LASER=1");
    } else if (state == 0) {
        Send(L"LASER=0");
    }
}

double CDrvLaserChamaleon::GetPower() {
    return QueryDouble(L"PRINT UF POWER");
}

LONG CDrvLaserChamaleon::GetWavelength() {
    return QueryInt(L"PRINT WAVELENGTH");
}

void CDrvLaserChamaleon::SetWavelength(LONG nanometres) {
    Send(platform::Format(L"WAVELENGTH=%d", nanometres));
    if (GetAutoWait()) {
        int query = 0;
        for (; query < kTuningQueries; ++query) {
            // Each reply other than 0 costs one 500 ms pause, so 50 queries give the laser about
            // 25 seconds plus the time of the exchanges.
            if (QueryInt(L"PRINT TUNING STATUS") == 0)
                break;
            PublishState();
            Clock().Pause(kTuningPause);
        }
        // The counter gets to 50 only if no reply was 0; a break leaves it lower, even on the last
        // query.
        if (query == kTuningQueries)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"Laser could not set wavelength.\nPlease check tuning status.", kUnit, __LINE__));
    }
    PublishState();
}

void CDrvLaserChamaleon::OnExchangeFailed(const CLErrorPtr& error) {
    // exchange returns the old value: if a query below fails and leads back here, the inner call
    // sees true and returns, which ends the recursion after one level.
    if (m_bCheckingFaults.exchange(true))
        return;
    struct Guard {
        // The destructor clears the flag on every way out, also when one of the queries throws;
        // otherwise no later failure would be looked into.
        std::atomic<bool>& flag;
        ~Guard() { flag = false; }
    } guard{m_bCheckingFaults};
    const CString faults = Query(L"?FH");
    if (FaultCode(faults) != 0)
        error->SetText(faults);
    if (GetLaserStatus() == 1)
        SetLaserOn(1);
}

bool CDrvLaserChamaleon::ReadReady() {
    // Both values are read before they are combined; tuning status 0 means at rest, as in
    // SetWavelength.
    const bool modeLocked = QueryInt(L"PRINT MODELOCKED") == 1;
    const bool tuned = QueryInt(L"PRINT TUNING STATUS") == 0;
    return modeLocked && tuned;
}

void CDrvLaserChamaleon::StartLaser() {
    // Echo and prompt go off before the first query, so that reply lines hold the answer alone.
    Send(L"ECHO=0");
    Send(L"PROMPT=0");
    const CString faults = Query(L"?FH");
    if (!faults.IsEmpty() && FaultCode(faults) != 0)
        platform::ShowMessageBox((GetName() + L" reports error code: " + faults).Str(),
                                 platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    // A reply without a number leaves the limit that was there before.
    QueryInto(L"?TMIN", m_nWavelengthMin);
    QueryInto(L"?TMAX", m_nWavelengthMax);
    SetShutter(0);
}

void CDrvLaserChamaleon::StopLaser() {
    SetShutter(0);
}

void CDrvLaserChamaleon::SerializeFields(CArchive& archive) {
    // The order of the fields is the archive format; both branches must list them alike.
    if (archive.IsStoring())
        archive << m_nWavelengthMin << m_nWavelengthMax << m_nPollPeriod;
    else
        archive >> m_nWavelengthMin >> m_nWavelengthMax >> m_nPollPeriod;
}
