#pragma once
// The text line protocol of the serial micro-controller boards: one locked command and reply exchange
// with echo and status checks, the busy wait, the version and motor-status queries, and the greeting
// "ayt" at initialisation. Commands end with CR, replies with SUB; a checked reply holds the command's
// echo, the command in upper case and the data line.

#include "drivers/transport/DrvV24Device.h"
#include "drivers/transport/TimedCommandLock.h"
#include "drivers/transport/core/MicroControllerWait.h"

#include <mutex>

class CDrvV24MicroControllerBase : public CV24DeviceDispatch<CDrvV24Device, IDrvV24MicroControllerBase>,
                                   public IMicroControllerWait {
    DECLARE_SERIAL(CDrvV24MicroControllerBase)
public:
    static constexpr LONG kNoTimeout = -1;

    void Serialize(CArchive& archive) override;
    void DeInitialize() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(33); }
    // Deletes the motor definitions of the board; nothing in the base.
    virtual void DeleteAllMotors() {}

    // Writes the command with CR and reads the reply up to SUB, under the board's lock. With check the
    // reply becomes the data line, after the echo and the status line have been checked; without, it is
    // the raw reply. Plain writes without waiting for the echo of each character.
    void Transact(const CString& command, CString& reply, LONG timeout, bool check, bool plain);
    void Query(const CString& command, CString& reply, bool check, bool plain) {
        Transact(command, reply, kNoTimeout, check, plain);
    }
    // Polls "stat" until the board is no longer "BUSY".
    void WaitWhileBusy() override;
    // Asked once per initialisation; "???" while not initialised.
    CString GetVersion();
    CString GetMotorStatus();

    LONG GetBusyWaitTime() const { return m_nBusyWaitTime; }
    void SetBusyWaitTime(LONG milliseconds) { m_nBusyWaitTime = milliseconds; }

    // IDrvV24MicroControllerBase.
    HRESULT get_Version(BSTR* version) override;
    HRESULT get_BusyWaitTime(LONG* value) override;
    HRESULT put_BusyWaitTime(LONG value) override;
    HRESULT get_BusyWaitTime_Unit(BSTR* unit) override;

private:
    // Splits the raw reply into its lines: echo (when asked for), status and data.
    void ParseReply(const CString& raw, CString& reply, CString& status, CString* echo) const;

    LONG m_nBusyWaitTime = 500;
    CTimedCommandLock m_commandLock;
    CString m_version;
};

// Gives a class derived from a micro-controller board the dispatch interface I (which extends
// IDrvV24MicroControllerBase): the inherited members forward to Base.
template <class Base, class I> class CMicroControllerDispatch : public CV24DeviceDispatch<Base, I> {
public:
    HRESULT get_Version(BSTR* version) override { return Base::get_Version(version); }
    HRESULT get_BusyWaitTime(LONG* value) override { return Base::get_BusyWaitTime(value); }
    HRESULT put_BusyWaitTime(LONG value) override { return Base::put_BusyWaitTime(value); }
    HRESULT get_BusyWaitTime_Unit(BSTR* unit) override { return Base::get_BusyWaitTime_Unit(unit); }
};
