/*
 * Drives the laser with text commands and queries over the serial base class. WaitWarmedUp is the
 * shared gate: switching on fails without it, while starting and changing the wavelength go on
 * after its time has run out. GetWavelength also sets the flag that IsPolled returns, so the
 * status byte is watched only after a first wavelength reply.
 */
#include "drivers/peripherals/DrvLaserMaiTai.h"

#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"

IMPLEMENT_SERIAL(CDrvLaserMaiTai, CDrvV24Device, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvLaserMaiTai";
const SSerialLaserProtocol kProtocol = {kUnit, L"Mai Tai Laser", L"\n", std::chrono::milliseconds(0), 0.005};
constexpr LONG kWarmedUp = 100;
constexpr LONG kReadyBits = 0x3;

CLErrorPtr GenericError(const wchar_t* text, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kUnit, line));
}

} // namespace

CDrvLaserMaiTai::CDrvLaserMaiTai() : CDrvSerialLaser(kProtocol, 700, 900) {}

void CDrvLaserMaiTai::SetShutter(LONG state) {
    Send(platform::Format(L"SHUTTER %d", state ? 1 : 0));
}

bool CDrvLaserMaiTai::GetShutter() {
    return QueryInt(L"SHUTTER?") != 0;
}

LONG CDrvLaserMaiTai::GetLaserStatus() {
    const LONG percent = QueryInt(L"READ:PCTW?");
    // At 100 % with a power of 0.004 the result is 0, because the power must exceed 0.005; at 60 %
    // it is 0 without asking for the power.
    if (percent == kWarmedUp && GetPower() > kProtocol.powerFloor)
        return 1;
    return percent == 0 ? 2 : 0;
}

void CDrvLaserMaiTai::SetLaserOn(LONG state) {
    if (state == 1) {
        if (!WaitWarmedUp())
            throw GenericError(L"Laser system not warmed up, cannot turn on Laser!", __LINE__);
        Send(L"ON");
    } else if (state == 0) {
        // The shutter closes before the laser is switched off.
        SetShutter(0);
        Send(L"OFF");
    }
}

double CDrvLaserMaiTai::GetPower() {
    return QueryDouble(L"READ:POWER?");
}

LONG CDrvLaserMaiTai::GetWavelength() {
    const LONG wavelength = QueryInt(L"READ:WAVELENGTH?");
    // Set after the query, so that a failed exchange does not start the polling.
    m_bWavelengthSeen = true;
    return wavelength;
}

void CDrvLaserMaiTai::SetWavelength(LONG nanometres) {
    Send(platform::Format(L"WAVELENGTH %d", nanometres));
    // The result is dropped on purpose of the check below: the wavelength read back decides
    // whether the call succeeds.
    WaitWarmedUp();
    LONG wavelength = GetWavelength();
    // The first reading comes before the loop; up to 100 more follow, each after 500 ms, so the
    // error comes after some 50 seconds.
    for (int reRead = 0; wavelength != nanometres && reRead < kWavelengthReReads; ++reRead) {
        Clock().Pause(kWavelengthPause);
        PublishState();
        wavelength = GetWavelength();
    }
    if (wavelength != nanometres)
        throw GenericError(L"Laser could not set wavelength.\nPlease check tuning status.", __LINE__);
    PublishState();
}

bool CDrvLaserMaiTai::WaitWarmedUp() {
    // A reply without a number leaves the percentage of the query before.
    LONG percent = 0;
    for (int query = 0; query < kWarmUpQueries; ++query) {
        // Up to 100 queries with 100 ms after each make this block for about 10 seconds at most,
        // besides the exchanges.
        QueryInto(L"READ:PCTW?", percent);
        if (percent == kWarmedUp)
            return true;
        Clock().Pause(kWarmUpPause);
    }
    return false;
}

bool CDrvLaserMaiTai::ReadReady() {
    // A status byte of 0x7 is ready, 0x2 is not: both low bits count, higher ones are ignored.
    return (QueryInt(L"*STB?") & kReadyBits) == kReadyBits;
}

void CDrvLaserMaiTai::StartLaser() {
    CLMessageManager::GetInstance()->AddNotify(E_NOERROR, kUnit, __LINE__)->AppendText(Query(L"*IDN?"));
    // A cold laser only brings up a box; the start goes on with the range, the watchdog and the
    // shutter.
    if (!WaitWarmedUp())
        platform::ShowMessageBox(L"Laser system not warmed up, laser diode not turned on!",
                                 platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    QueryInto(L"WAV:MIN?", m_nWavelengthMin);
    QueryInto(L"WAV:MAX?", m_nWavelengthMax);
    Send(L"TIMER:WATCHDOG 0");
    SetShutter(0);
}

void CDrvLaserMaiTai::StopLaser() {
    SetShutter(0);
    SetLaserOn(0);
}

void CDrvLaserMaiTai::SerializeFields(CArchive& archive) {
    // The tuning range is not stored, since each start asks the laser for it.
    if (archive.IsStoring())
        archive << m_nPollPeriod;
    else
        archive >> m_nPollPeriod;
}
