#pragma once
// What the tunable lasers on a serial line share: one command per line, each exchange under the
// device's lock, replies read as numbers from their start, the poll that watches the ready state and
// the output power, and the members of their dispatch interfaces. Pauses pass through a clock that
// tests replace.

#include "automation/core/LaserDriverInterfaces.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/DrvLaserDevice.h"
#include "drivers/peripherals/StageClock.h"
#include "drivers/transport/DrvV24Device.h"
#include "drivers/transport/TimedCommandLock.h"

#include <atomic>
#include <memory>

// How one laser speaks: its line end, the pause before each write, and the least power that counts.
struct SSerialLaserProtocol {
    const wchar_t* unit;
    const wchar_t* deviceName;
    const wchar_t* lineEnd;
    std::chrono::milliseconds pauseBeforeWrite;
    double powerFloor;
};

template <class Dispatch>
class CDrvSerialLaser : public CV24DeviceDispatch<CDrvV24Device, Dispatch>,
                        public IDrvLaserDevice,
                        public CPollableDevice {
public:
    static constexpr LONG kStateBase = 18;
    static constexpr int32_t kPollContext = 1;
    static constexpr std::chrono::milliseconds kReplyPause{50};

    void SetClock(std::shared_ptr<CStageClock> clock) { m_clock = std::move(clock); }
    void SetLockTimeout(std::chrono::milliseconds timeout) { m_lock.SetTimeout(timeout); }
    LONG GetPollPeriod() const { return m_nPollPeriod; }
    bool GetAutoWait() const { return m_bAutoWait; }
    void SetAutoWait(bool wait) { m_bAutoWait = wait; }

    CString GetLaserName() override { return m_laserName; }
    LONG GetWavelengthMin() override { return m_nWavelengthMin; }
    LONG GetWavelengthMax() override { return m_nWavelengthMax; }
    bool GetLaserFlag() override { return m_bReady; }

    // Ready state, then power; a change of either publishes. The first failure in a row is dropped,
    // the second shows that the connection is lost and goes to the poller, which stops polling.
    void Poll(int32_t context) override;

    void OnLinkChanged() override;
    CString GetDescription() const override { return L"MP Laser Control"; }
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // The serial device's start, the laser's own, then the poller's registration; a failure leaves the
    // device down with its error flag set.
    void Initialize() override;
    // The laser's own stop while it is up, then the registration and the serial device go in any case.
    void DeInitialize() override;
    // Version 1: the serial device's part, then the laser's fields; version 0 ends after that part.
    void Serialize(CArchive& archive) override;

    // The tunable-laser members of the dispatch interface.
    HRESULT get_LaserName(BSTR* name) override;
    HRESULT put_LaserName(BSTR name) override;
    HRESULT get_WavelengthMin(LONG* value) override;
    HRESULT put_WavelengthMin(LONG value) override;
    HRESULT get_WavelengthMax(LONG* value) override;
    HRESULT put_WavelengthMax(LONG value) override;
    HRESULT get_PollFrequency(LONG* value) override;
    HRESULT put_PollFrequency(LONG value) override;
    HRESULT get_PollFrequency_Unit(BSTR* unit) override;
    HRESULT get_AutoWait(LONG* value) override;
    HRESULT put_AutoWait(LONG value) override;
    HRESULT get_AutoWait_Choices(VARIANT* choices) override;

protected:
    CDrvSerialLaser(const SSerialLaserProtocol& protocol, LONG wavelengthMin, LONG wavelengthMax);

    // The reply line without its line end.
    CString Query(const CString& command);
    void Send(const CString& command);
    // The number the reply starts with into the target, which keeps its value when there is none.
    void QueryInto(const CString& command, LONG& target);
    // The same into a fresh value of 0.
    LONG QueryInt(const CString& command);
    double QueryDouble(const CString& command);

    void PublishState() const;
    CStageClock& Clock() const { return *m_clock; }
    CLMessageBase* NewError(DWORD code, int line) const;

    // What a failed exchange runs before its error goes on; it may throw an error of its own instead.
    virtual void OnExchangeFailed(const CLErrorPtr& /*error*/) {}
    // Whether a poll asks the laser anything yet.
    virtual bool IsPolled() const { return true; }
    virtual bool ReadReady() = 0;
    virtual void StartLaser() = 0;
    virtual void StopLaser() = 0;
    // The fields of archive version 1 after the serial device's part.
    virtual void SerializeFields(CArchive& archive) = 0;

    CString m_laserName = L"MP";
    LONG m_nWavelengthMin;
    LONG m_nWavelengthMax;
    LONG m_nPollPeriod = 100;

private:
    CString Exchange(const CString& command, bool readsReply);

    const SSerialLaserProtocol m_protocol;
    CTimedCommandLock m_lock;
    std::shared_ptr<CStageClock> m_clock = std::make_shared<CStageClock>();
    bool m_bAutoWait = true;
    std::atomic<bool> m_bReady = false;
    double m_dLastPower = 0.0;
    std::atomic<LONG> m_nPollFailures = 0;
};
