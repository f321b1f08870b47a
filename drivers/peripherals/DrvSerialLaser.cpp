/*
 * Carries text commands to a laser over a serial line and watches the laser by polling. Query,
 * Send and the number readers all end in Exchange, which keeps one command and its reply together
 * under m_lock. Initialize starts the serial device, then the laser, then registers the poll, and
 * DeInitialize takes them down with the laser's stop first, while the line still works. Poll
 * compares the ready state and power with the last ones and publishes a change. Derived classes
 * supply the commands through the virtual hooks.
 */
#include "drivers/peripherals/DrvSerialLaser.h"

#include "drivers/peripherals/core/LaserStateMessage.h"
#include "drivers/transport/AutomationValues.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"
#include "platform/com/Bstr.h"

#include <cmath>
#include <limits>

namespace {

constexpr DWORD kArchiveVersion = 1;
constexpr DWORD kReplyLimit = 1024;
constexpr LONG kPollFrequencyStep = 100;
// Counts failed polls in a row: the first is passed over, the second brings up the message.
constexpr LONG kFailuresShown = 2;
// Power changes smaller than this share of the last published power are not worth a message.
constexpr double kPowerChangeShare = 0.01;
const wchar_t* const kConnectionLost = L"Break in communication - lost connection to Laser!\n\nPlease "
                                       L"restart Quorvel to continue safe operation!";

} // namespace

template <class D>
CDrvSerialLaser<D>::CDrvSerialLaser(const SSerialLaserProtocol& protocol, LONG wavelengthMin,
                                    LONG wavelengthMax)
    : m_nWavelengthMin(wavelengthMin), m_nWavelengthMax(wavelengthMax), m_protocol(protocol) {
    this->SetName(protocol.deviceName);
}

template <class D> CString CDrvSerialLaser<D>::Exchange(const CString& command, bool readsReply) {
    // Stands outside the try block, so an error from this check does not reach OnExchangeFailed.
    this->CheckInitialized(false);
    CString reply;
    try {
        // Held until the try block is left, over both pauses, the write and the read, so another
        // exchange cannot slip between a command and its reply. It is gone again before the catch
        // block runs.
        const auto held = m_lock.Take(this->GetName(), m_protocol.unit);
        Clock().Pause(m_protocol.pauseBeforeWrite);
        this->Write(command + m_protocol.lineEnd);
        if (readsReply) {
            Clock().Pause(kReplyPause);
            this->Read(reply, m_protocol.lineEnd, kReplyLimit);
        }
    } catch (const CLErrorPtr& error) {
        // The hook may throw an error of its own; if it returns, the original error goes on to the
        // caller.
        OnExchangeFailed(error);
        throw;
    }
    const CString lineEnd = m_protocol.lineEnd;
    // Only a line end at the very end is removed: with CR LF as the line end, 820 CR LF becomes
    // 820. A reply without one stays whole, and after a plain send the text is empty.
    if (reply.Right(lineEnd.GetLength()) == lineEnd)
        reply = reply.Left(reply.GetLength() - lineEnd.GetLength());
    return reply;
}

template <class D> CString CDrvSerialLaser<D>::Query(const CString& command) {
    return Exchange(command, true);
}

template <class D> void CDrvSerialLaser<D>::Send(const CString& command) {
    Exchange(command, false);
}

template <class D> void CDrvSerialLaser<D>::QueryInto(const CString& command, LONG& target) {
    platform::Scan(Query(command).Str(), L"%d", &target);
}

template <class D> LONG CDrvSerialLaser<D>::QueryInt(const CString& command) {
    // Stays 0 if the reply does not start with a number, so a caller cannot tell that case from a
    // real 0.
    LONG value = 0;
    QueryInto(command, value);
    return value;
}

template <class D> double CDrvSerialLaser<D>::QueryDouble(const CString& command) {
    double value = 0.0;
    platform::Scan(Query(command).Str(), L"%lf", &value);
    return value;
}

template <class D> void CDrvSerialLaser<D>::PublishState() const {
    CLPublisher::PublishNew(new TM_HW_LaserStateChanged(m_bReady));
}

template <class D> CLMessageBase* CDrvSerialLaser<D>::NewError(DWORD code, int line) const {
    return CLMessageManager::GetInstance()
        ->AddErrorGeneral(code, m_protocol.unit, line)
        ->AddParam(this->GetName());
}

template <class D> void CDrvSerialLaser<D>::Poll(int32_t /*context*/) {
    // Returning here leaves the failure count and the last power untouched.
    if (!IsPolled())
        return;
    try {
        const bool before = m_bReady;
        m_bReady = ReadReady();
        const double power = GetPower();
        bool powerChanged = false;
        // The share is taken from the last published power: after 1000, a reading of 1005 is
        // passed over and 1011 is published. Small drifts add up, because m_dLastPower moves only
        // with a message. A power at or below the floor neither publishes nor replaces it.
        if (power > m_protocol.powerFloor &&
            std::abs(power - m_dLastPower) > kPowerChangeShare * m_dLastPower) {
            m_dLastPower = power;
            powerChanged = true;
        }
        if (m_bReady != before || powerChanged)
            PublishState();
        // Reached only when both queries succeeded, so failures separated by a good poll do not
        // add up.
        m_nPollFailures = 0;
    } catch (const CLErrorPtr&) {
        // The first failure makes the count 1 and ends quietly; the second makes it 2, shows the
        // message and rethrows.
        if (++m_nPollFailures < kFailuresShown)
            return;
        platform::ShowMessageBox(kConnectionLost, platform::ApplicationName(), MB_OK | MB_ICONERROR);
        throw;
    }
}

template <class D> void CDrvSerialLaser<D>::OnLinkChanged() {
    // The device name comes from the protocol; m_laserName is a separate text and does not enter
    // it.
    this->SetName(m_protocol.deviceName);
}

template <class D> void CDrvSerialLaser<D>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([&] {
        CDrvV24Device::Initialize();
        // Runs after the serial device is up, because the laser's start may need to exchange
        // commands; polling is registered only after it has succeeded.
        StartLaser();
        RegisterPollableDevice(this, kPollContext, m_nPollPeriod);
        // After a lost connection the count stands at 2 or more; without the reset, a single
        // failed poll after a restart would show the message again.
        m_nPollFailures = 0;
    });
}

template <class D> void CDrvSerialLaser<D>::DeInitialize() {
    // The laser is stopped only if it is up, and errors of the stop are dropped, so a laser that
    // no longer answers cannot keep the steps below from running.
    if (this->IsInitialized())
        this->DeInitializeDroppingErrors([&] { StopLaser(); });
    UnregisterPollableDevice(this, kPollContext);
    CDrvV24Device::DeInitialize();
}

template <class D> void CDrvSerialLaser<D>::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        // The same hook serves storing and loading, so an implementation has to ask the archive
        // for the direction and keep one field order.
        SerializeFields(archive);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, m_protocol.unit, this->GetName());
    CDrvV24Device::Serialize(archive);
    // An archive of version 0 has no laser fields; they keep the values they had.
    if (version == kArchiveVersion)
        SerializeFields(archive);
}

template <class D> HRESULT CDrvSerialLaser<D>::get_LaserName(BSTR* name) {
    return this->GetAutomationText(name, m_laserName);
}

template <class D> HRESULT CDrvSerialLaser<D>::put_LaserName(BSTR name) {
    return this->AutomationCall([&] {
        m_laserName = CString(platform::BstrToWide(name));
        OnLinkChanged();
        return S_OK;
    });
}

template <class D> HRESULT CDrvSerialLaser<D>::get_WavelengthMin(LONG* value) {
    return this->GetAutomationValue(value, m_nWavelengthMin);
}

template <class D> HRESULT CDrvSerialLaser<D>::put_WavelengthMin(LONG value) {
    return this->PutAutomationValue(m_nWavelengthMin, value);
}

template <class D> HRESULT CDrvSerialLaser<D>::get_WavelengthMax(LONG* value) {
    return this->GetAutomationValue(value, m_nWavelengthMax);
}

template <class D> HRESULT CDrvSerialLaser<D>::put_WavelengthMax(LONG value) {
    return this->PutAutomationValue(m_nWavelengthMax, value);
}

template <class D> HRESULT CDrvSerialLaser<D>::get_PollFrequency(LONG* value) {
    // The period is held in milliseconds and shown in steps of 100, so 250 reads as 2.
    return this->GetAutomationValue(value, LONG(m_nPollPeriod / kPollFrequencyStep));
}

template <class D> HRESULT CDrvSerialLaser<D>::put_PollFrequency(LONG value) {
    return this->AutomationCall([&] {
        // A period that does not fit the stored 32 bits would wrap to a wrong one.
        const int64_t period = int64_t(value) * kPollFrequencyStep;
        // The largest value accepted is 21474836, giving 2147483600; 21474837 would give
        // 2147483700 and is refused, with the old period kept.
        if (period > std::numeric_limits<LONG>::max() || period < std::numeric_limits<LONG>::min())
            return E_INVALIDARG;
        m_nPollPeriod = LONG(period);
        return S_OK;
    });
}

template <class D> HRESULT CDrvSerialLaser<D>::get_PollFrequency_Unit(BSTR* unit) {
    return this->GetAutomationText(unit, L"100ms");
}

template <class D> HRESULT CDrvSerialLaser<D>::get_AutoWait(LONG* value) {
    return this->GetAutomationValue(value, LONG(m_bAutoWait ? 1 : 0));
}

template <class D> HRESULT CDrvSerialLaser<D>::put_AutoWait(LONG value) {
    return this->PutAutomationValue(m_bAutoWait, value != 0);
}

template <class D> HRESULT CDrvSerialLaser<D>::get_AutoWait_Choices(VARIANT* choices) {
    return this->AutomationCall([&] { return GetAutomationChoices(choices, {{L"True", 1}, {L"False", 0}}); });
}

// The member definitions are in this source file, so other files can link only against the
// instantiations listed here; a laser with another dispatch interface needs its own line.
template class CDrvSerialLaser<IDrvLaserChamaleon>;
template class CDrvSerialLaser<IDrvLaserMaiTai>;
