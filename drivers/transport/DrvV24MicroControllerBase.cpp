/*
 * Runs a line-based command protocol over the port that CDrvV24Device provides. The greeting, the
 * busy poll and the version and motor queries all go through Transact, which writes a command and
 * reads its reply under one lock. For a checked exchange it then lets ParseReply split the text
 * and compares echo and status with the command. Initialize brings up the port before it greets
 * the board, because Transact begins by checking that the device is initialised.
 */
#include "drivers/transport/DrvV24MicroControllerBase.h"

#include "drivers/transport/AutomationValues.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

#include <thread>
#include <vector>

IMPLEMENT_SERIAL(CDrvV24MicroControllerBase, CDrvV24Device, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvV24MicrocontrollerBase";
constexpr DWORD kArchiveVersion = 1;
constexpr DWORD kReplyChunk = 1024;
const CString kCommandEnd = L"\r";
const CString kReplyEnd = L"\x1a";

CLMessageBase* NewError(DWORD code, int line, const CString& name) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name);
}

} // namespace

void CDrvV24MicroControllerBase::Transact(const CString& command, CString& reply, LONG timeout, bool check,
                                          bool plain) {
    CheckInitialized(false);
    const CString line = command + kCommandEnd;
    CString raw;
    CString echo;
    {
        // The lock spans both the write and the read, so that another thread's command cannot slip
        // in between and take this reply. Parsing needs only local text and runs after the
        // release.
        const auto lock = m_commandLock.Take(GetName(), kUnit);
        // The echo wait is bounded by the device's time-out also where no reply time-out is given, so
        // that a board that has gone silent cannot hold its caller for ever.
        if (plain)
            Write(line);
        else
            WriteWithEcho(line, echo);
        if (timeout == kNoTimeout)
            Read(raw, kReplyEnd, kReplyChunk);
        else
            ReadWithTimeout(raw, kReplyEnd, kReplyChunk, DWORD(timeout));
    }
    if (!check) {
        reply = raw;
        return;
    }
    CString status;
    CString echoLine;
    ParseReply(raw, reply, status, plain ? &echoLine : nullptr);
    // The two echoes differ in form. A plain write finds the echo as the first reply line, where
    // ParseReply has already removed the CR, so it is compared with the bare command. The other
    // write collects the echo while sending, CR included, so it is compared with the whole line.
    const bool echoed = plain ? echoLine == command : echo == line;
    if (!echoed)
        throw CLErrorPtr(NewError(E_PHD_MC_COMMANDECHO, __LINE__, GetName())
                             ->AddParam(command)
                             ->AddParam(plain ? echoLine : echo));
    // The board confirms in upper case: "stat" must come back as "STAT". A reply without a status
    // line leaves the status empty and fails here too.
    CString upper = command;
    upper.MakeUpper();
    if (status != upper)
        throw CLErrorPtr(
            NewError(E_PHD_MC_COMMANDCONFIRMATION, __LINE__, GetName())->AddParam(command)->AddParam(status));
}

void CDrvV24MicroControllerBase::ParseReply(const CString& raw, CString& reply, CString& status,
                                            CString* echo) const {
    reply.Empty();
    status.Empty();
    if (echo)
        echo->Empty();
    CString text = raw;
    text.Remove(L'\r');
    text.Remove(L'\x1a');
    std::vector<CString> lines;
    // Only text closed by a line feed counts as a line, and a remainder after the last one is
    // dropped. "stat\nSTAT\nBUSY\n" gives three lines, the last being the data; without the final
    // feed there would be two, and the reply would stay empty.
    for (int start = 0;;) {
        const int end = text.Find(L'\n', start);
        if (end < 0)
            break;
        lines.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    // More than three lines is an error, while fewer leave the later outputs empty, so a command
    // may answer without data.
    if (lines.size() > 3)
        throw CLErrorPtr(NewError(E_PHD_MC_COMMANDPARSE, __LINE__, GetName())->AddParam(raw));
    if (echo && !lines.empty())
        *echo = lines[0];
    if (lines.size() > 1)
        status = lines[1];
    if (lines.size() > 2)
        reply = lines[2];
}

// Each poll is a complete Transact, so the lock is free during the pause and other commands can
// run between polls. A wait time of zero or less polls without a pause.
void CDrvV24MicroControllerBase::WaitWhileBusy() {
    for (;;) {
        CString reply;
        Transact(L"stat", reply, kNoTimeout, true, false);
        if (reply != L"BUSY")
            return;
        if (m_nBusyWaitTime > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_nBusyWaitTime));
    }
}

void CDrvV24MicroControllerBase::Initialize() {
    if (IsInitialized())
        return;
    try {
        CDrvV24Device::Initialize();
        CString reply;
        // The greeting is unchecked: any reply that ends with the terminator shows that the board
        // is there, and its text is discarded.
        Transact(L"ayt", reply, kNoTimeout, false, true);
    } catch (const CLErrorPtr&) {
        SetError(true);
        DeInitialize();
        throw;
    }
}

void CDrvV24MicroControllerBase::DeInitialize() {
    m_version.Empty();
    CDrvV24Device::DeInitialize();
}

CString CDrvV24MicroControllerBase::GetVersion() {
    if (!m_version.IsEmpty())
        return m_version;
    if (!IsInitialized())
        return L"???";
    Transact(L"version", m_version, kNoTimeout, true, true);
    return m_version;
}

CString CDrvV24MicroControllerBase::GetMotorStatus() {
    if (!IsInitialized())
        return CString();
    CheckInitialized(false);
    CString reply;
    Transact(L"motstat", reply, kNoTimeout, true, false);
    const int found = reply.Find(L"MOTSTAT");
    // The 7 is the length of "MOTSTAT"; "MOTSTAT 1 0" becomes "1 0" once the leading blank is
    // trimmed.
    if (found >= 0)
        reply.Delete(found, 7);
    reply.TrimLeft();
    return reply;
}

void CDrvV24MicroControllerBase::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        archive << m_nBusyWaitTime;
        return;
    }
    // Reading follows the order of storing: version, base class data, then the wait time.
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    if (version == kArchiveVersion)
        archive >> m_nBusyWaitTime;
}

HRESULT CDrvV24MicroControllerBase::get_Version(BSTR* version) {
    return AutomationCall([&] { return GetAutomationText(version, GetVersion()); });
}

HRESULT CDrvV24MicroControllerBase::get_BusyWaitTime(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, m_nBusyWaitTime); });
}

HRESULT CDrvV24MicroControllerBase::put_BusyWaitTime(LONG value) {
    return AutomationCall([&] {
        m_nBusyWaitTime = value;
        return S_OK;
    });
}

HRESULT CDrvV24MicroControllerBase::get_BusyWaitTime_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetAutomationText(unit, L"ms"); });
}
