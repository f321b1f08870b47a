#pragma once
// The exchanges of the postfix text protocol of the MCX2 stage controllers, which both of their drivers
// share: a command is its text and a blank, a reply a line up to CR LF; a waiting command polls "st "
// until the busy bit clears, and every exchange ends with the error query "ge ". The drivers' own
// pauses and read time-outs come in through the hooks.

#include "drivers/peripherals/StageClock.h"
#include "drivers/transport/DrvV24Device.h"

#include <memory>
#include <mutex>

class CMCX2StageDevice : public CDrvV24Device {
public:
    void SetClock(std::shared_ptr<CStageClock> clock) { m_clock = std::move(clock); }

protected:
    // How long a controller may stay busy before a wait gives up.
    static constexpr auto kBusyLimit = std::chrono::seconds(120);

    void SendCommand(const CString& command, bool wait);
    // The reply lines joined, stripped of blanks and line ends at both ends.
    CString SendQuery(const CString& command, int lines);
    // The reply of "st " read as a number, 0 when it holds none.
    LONG ReadStatus();
    // Written as it stands, outside the exchanges.
    void WriteDirect(const CString& text) { Write(text); }

    // Reads the reply to the error query: "0" is success, "5" and "6" are logged as warnings with
    // code, anything else raises code with the device's name and the reply.
    void CheckControllerError(DWORD code);
    // Polls "st " until its busy bit clears.
    void WaitWhileBusy();
    CString ReadLine();
    void Pause(std::chrono::milliseconds duration) { m_clock->Pause(duration); }
    void Pause(LONG milliseconds) { Pause(std::chrono::milliseconds(milliseconds)); }
    CStageClock& Clock() const { return *m_clock; }
    // A reply without all its numbers: 0x20002012 naming the device.
    [[noreturn]] void ThrowIncompleteReply(int line) const;
    [[noreturn]] void ThrowBusyTooLong(int line) const;
    std::recursive_mutex& CommandLock() { return m_commandLock; }

    static CString Strip(const CString& text);
    // A decimal number with leading blanks and a sign, up to the first other character; 0 for none.
    static LONG LeadingNumber(const CString& text);

    virtual const wchar_t* Unit() const = 0;
    virtual DWORD ReadTimeout() { return DWORD(GetTimeout()); }
    virtual void BeforeCommand() {}
    // Whether a command sent without wait still gets the status wait, and the error query.
    virtual bool PollsEveryCommand() const { return false; }
    virtual bool QueriesErrorAfterEveryCommand() const { return true; }
    virtual void BeforeStatusPolls() {}
    // Before "ge " is written and before its reply is read.
    virtual void AroundErrorQuery() {}
    virtual void BeforeQueryRead() { Pause(std::chrono::milliseconds(50)); }

    LONG m_statusPollTime = 200;

private:
    std::recursive_mutex m_commandLock;
    std::shared_ptr<CStageClock> m_clock = std::make_shared<CStageClock>();
};
