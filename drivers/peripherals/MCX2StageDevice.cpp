/*
 * Runs the command and query exchanges of the stage controllers over the serial port. SendCommand
 * and SendQuery each hold the command lock from the first write to the error query, so that
 * replies of two exchanges cannot mix. Within it a command may poll the status until the
 * controller is idle, while a query first collects its reply lines. Failures leave as exceptions,
 * which release the lock on the way.
 */
#include "drivers/peripherals/MCX2StageDevice.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <cwchar>

namespace {

constexpr DWORD kChunk = 1024;
constexpr LONG kBusyBit = 1;

} // namespace

// Text made up only of blanks and line ends gives an empty string; blanks between other characters
// stay.
CString CMCX2StageDevice::Strip(const CString& text) {
    const std::wstring& all = text.Str();
    const size_t first = all.find_first_not_of(L"\r\n ");
    if (first == std::wstring::npos)
        return CString();
    return CString(all.substr(first, all.find_last_not_of(L"\r\n ") - first + 1));
}

LONG CMCX2StageDevice::LeadingNumber(const CString& text) {
    return LONG(std::wcstol(text.Str().c_str(), nullptr, 10));
}

void CMCX2StageDevice::ThrowIncompleteReply(int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_V24_COMMUNICATION, Unit(), line)
                         ->AddParam(GetName()));
}

void CMCX2StageDevice::ThrowBusyTooLong(int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_PHD_STAGE_TIMEOUT, Unit(), line)
                         ->AddParam(GetName()));
}

CString CMCX2StageDevice::ReadLine() {
    CString reply;
    ReadWithTimeout(reply, L"\r\n", kChunk, ReadTimeout());
    return reply;
}

// Only the lowest status bit counts: a reply of "3" keeps the wait going, "2" ends it, and so does
// a reply without a number, which reads as 0. The time limit is tested after a poll, so the status
// is asked at least once.
void CMCX2StageDevice::WaitWhileBusy() {
    const CStageClock::TimePoint start = Clock().Now();
    for (;;) {
        Write(L"st ");
        if ((LeadingNumber(ReadLine()) & kBusyBit) == 0)
            return;
        // The lock is held throughout: a controller stuck busy would hold every caller.
        if (Clock().Now() - start >= kBusyLimit)
            ThrowBusyTooLong(__LINE__);
        Pause(m_statusPollTime);
    }
}

// Takes no lock itself; SendCommand and SendQuery call it while holding theirs. The reply is
// compared as text, so an empty one is neither success nor a warning and raises the error.
void CMCX2StageDevice::CheckControllerError(DWORD code) {
    AroundErrorQuery();
    Write(L"ge ");
    AroundErrorQuery();
    const CString reply = Strip(ReadLine());
    if (reply == L"0")
        return;
    if (reply == L"5" || reply == L"6") {
        CLMessageManager::GetInstance()
            ->AddWarning(code, Unit(), __LINE__)
            ->AddParam(GetName())
            ->AddParam(reply);
        return;
    }
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(code, Unit(), __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(reply));
}

void CMCX2StageDevice::SendCommand(const CString& command, bool wait) {
    CheckInitialized(false);
    std::lock_guard lock(m_commandLock);
    BeforeCommand();
    Write(command + L" ");
    // The status wait comes before the error query, and a command that was polled gets that query
    // whatever QueriesErrorAfterEveryCommand says. With neither hook nor wait asking for more, the
    // call returns right after the write.
    const bool poll = wait || PollsEveryCommand();
    if (poll) {
        BeforeStatusPolls();
        WaitWhileBusy();
    }
    if (poll || QueriesErrorAfterEveryCommand())
        CheckControllerError(E_PHD_STAGESTATUSERROR);
}

CString CMCX2StageDevice::SendQuery(const CString& command, int lines) {
    CheckInitialized(false);
    std::lock_guard lock(m_commandLock);
    BeforeCommand();
    Write(command + L" ");
    BeforeQueryRead();
    CString reply;
    // At least one line is read, even for a count of 0. All reply lines must be taken before "ge "
    // goes out, or the error check would read one of them as its answer.
    for (int line = 0; line < std::max(lines, 1); ++line)
        reply += ReadLine();
    CheckControllerError(E_PHD_STAGESTATUSERROR);
    return Strip(reply);
}

LONG CMCX2StageDevice::ReadStatus() {
    return LeadingNumber(SendQuery(L"st", 1));
}
