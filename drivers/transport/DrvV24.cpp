#include "drivers/transport/DrvV24.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/transport/AutomationValues.h"
#include "drivers/transport/DeviceLog.h"
#include "drivers/transport/DrvV24PortMonitor.h"
#include "drivers/transport/TransportText.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

#include <cerrno>
#include <thread>

IMPLEMENT_SERIAL(CDrvV24, CPhysicalDevice, 1)

using namespace platform::serial;

namespace {

constexpr const wchar_t* kUnit = L"DrvV24";
constexpr DWORD kArchiveVersion = 1;
constexpr BYTE STX = 0x02, ETX = 0x03, ACK = 0x06, DLE = 0x10, NAK = 0x15;
constexpr auto kBurstTime = std::chrono::milliseconds(300);
constexpr auto kBurstPause = std::chrono::milliseconds(10);
const wchar_t* const kBusyText =
    L"\n\nAnother process is using the selected port.\nPlease retry after the other process completes or "
    L"restart system.";

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

[[noreturn]] void Throw(CLMessageBase* message) {
    throw CLErrorPtr(message);
}

// An error of that code with the text (the port's name, and what follows it) appended.
[[noreturn]] void ThrowCode(DWORD code, int line, const CString& appended) {
    Throw(Messages().AddErrorGeneral(code, kUnit, line)->AppendText(appended));
}

void SerializeSettings(CArchive& archive, DCB& dcb) {
    if (archive.IsStoring()) {
        archive << dcb.DCBlength << dcb.BaudRate << dcb.Flags << dcb.wReserved << dcb.XonLim << dcb.XoffLim
                << dcb.ByteSize << dcb.Parity << dcb.StopBits << BYTE(dcb.XonChar) << BYTE(dcb.XoffChar)
                << BYTE(dcb.ErrorChar) << BYTE(dcb.EofChar) << BYTE(dcb.EvtChar) << dcb.wReserved1;
        return;
    }
    BYTE chars[5];
    archive >> dcb.DCBlength >> dcb.BaudRate >> dcb.Flags >> dcb.wReserved >> dcb.XonLim >> dcb.XoffLim >>
        dcb.ByteSize >> dcb.Parity >> dcb.StopBits >> chars[0] >> chars[1] >> chars[2] >> chars[3] >>
        chars[4] >> dcb.wReserved1;
    dcb.XonChar = char(chars[0]);
    dcb.XoffChar = char(chars[1]);
    dcb.ErrorChar = char(chars[2]);
    dcb.EofChar = char(chars[3]);
    dcb.EvtChar = char(chars[4]);
}

} // namespace

CDrvV24::CDrvV24() = default;

CDrvV24::~CDrvV24() {
    DeInitialize();
}

// ---- life cycle ----

template <class Open> void CDrvV24::StartUp(Open&& open) {
    if (IsInitialized())
        return;
    try {
        CPhysicalDevice::Initialize();
        if (IsLogging()) {
            OpenLog();
            Log(E_PHD_COM_OPEN, GetName());
        }
        open();
    } catch (const CLErrorPtr&) {
        SetError(true);
        DeInitialize();
        throw;
    }
}

template <class Close> void CDrvV24::ShutDown(Close&& close) {
    if (!IsInitialized())
        return;
    try {
        close();
        if (IsLogging()) {
            Log(E_PHD_COM_CLOSE, GetName());
            Messages().CloseLog(GetName());
        }
        CPhysicalDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

void CDrvV24::Initialize() {
    StartUp([&] { OpenPort(); });
}

void CDrvV24::DeInitialize() {
    ShutDown([&] {
        m_monitor.reset();
        m_event.reset();
        ResetPort();
        m_port.Close();
    });
}

void CDrvV24::OpenPort() {
    if (m_port.IsOpen())
        ThrowCode(E_HW_INVALIDHANDLE, __LINE__, GetName());
    if (const int error = m_port.Open(GetName().Str()))
        ThrowCode(DWORD(error), __LINE__, GetName() + kBusyText);
    if (const int error = m_port.SetState(m_settings))
        ThrowCode(DWORD(error), __LINE__, GetName());
    ResetPort();
    m_port.SetTimeouts({kInfinite, 0, 100, 0, 0});
}

void CDrvV24::ResetPort() {
    if (!m_port.IsOpen())
        return;
    m_port.SetMask(0);
    m_port.SetDtr(false);
    m_port.Purge(PURGE_ALL);
    SetPending(CString());
}

// ---- the port's log ----

void CDrvV24::OpenLog() {
    OpenDeviceLog(GetName(), m_logFilePathRelative,
                  m_logFileName.IsEmpty() ? GetName() + L"_.log" : m_logFileName, 0, kUnit);
}

void CDrvV24::Log(DWORD code, const CString& text) {
    if (IsLogging())
        Messages().AddNotifyToList(GetName(), code, kUnit, __LINE__)->AppendText(text);
}

// ---- writing ----

void CDrvV24::WriteBytes(const CString& text, DWORD timeout) {
    try {
        const std::vector<BYTE> bytes = SingleByteText(text);
        if (IsOverlapped())
            WriteOverlapped(bytes, timeout);
        else
            WriteDirect(bytes);
    } catch (const CLErrorPtr&) {
        Throw(Messages().AddGenericError(L"write error in" + GetName(), kUnit, __LINE__));
    }
}

void CDrvV24::Write(const CString& text, DWORD timeout) {
    CheckInitialized(false);
    WriteBytes(text, timeout);
    Log(E_PHD_COM_SEND, text);
}

void CDrvV24::WriteOverlapped(const std::vector<BYTE>& bytes, DWORD timeout) {
    ResetPort();
    m_event = std::make_unique<CEvent>();
    m_bAbort = false;
    int error = m_event->IsValid() ? m_port.SetMask(EV_RXCHAR | EV_RXFLAG) : EMFILE;
    if (!error)
        error = m_port.Write(bytes.data(), bytes.size(), DeadlineAfter(timeout));
    if (error) {
        m_event.reset();
        ThrowCode(DWORD(error), __LINE__, GetName());
    }
}

void CDrvV24::WriteDirect(const std::vector<BYTE>& bytes) {
    if (!IsInitialized() || !m_port.IsOpen())
        ThrowCode(E_HW_NOTINITILIZED, __LINE__, GetName());
    ResetPort();
    if (const int error = m_port.Write(bytes.data(), bytes.size(), std::nullopt))
        ThrowCode(DWORD(error), __LINE__, GetName());
}

// ---- reading ----

CString CDrvV24::ReadChunk(DWORD timeout, DWORD size) {
    std::vector<BYTE> buffer(size, 0);
    const size_t count =
        IsOverlapped() ? ReadOverlapped(buffer.data(), timeout, size) : ReadDirect(buffer.data(), size);
    return TextUpToZero(buffer.data(), count);
}

size_t CDrvV24::ReadOverlapped(BYTE* buffer, DWORD timeout, DWORD size) {
    m_bAbort = false;
    if (!IsInitialized() || !m_port.IsOpen())
        ThrowCode(E_HW_NOTINITILIZED, __LINE__, GetName());
    // The event comes with a write: a read before any write has nothing to wait on.
    if (!m_event)
        ThrowCode(DWORD(EBADF), __LINE__, GetName());
    m_event->Reset();
    DWORD events = 0;
    const int error = m_port.WaitEvent(events, DeadlineAfter(timeout), m_event.get());
    if (error == ETIMEDOUT) {
        m_port.SetDtr(false);
        m_port.Purge(PURGE_ALL);
        ThrowCode(E_HW_TIMEOUT, __LINE__, GetName());
    }
    if (error)
        ThrowCode(DWORD(error), __LINE__, GetName());
    if (!(events & EV_RXCHAR))
        return 0;
    size_t count = 0;
    for (;;) {
        size_t got = 0;
        if (m_port.ReadAvailable(buffer + count, size - count, got) != 0)
            Throw(Messages().AddGenericError(L"Read error in " + GetName(), kUnit, __LINE__));
        count += got;
        if (got == 0 || count >= size)
            return count;
    }
}

size_t CDrvV24::ReadDirect(BYTE* buffer, DWORD size) {
    if (!IsInitialized() || !m_port.IsOpen())
        ThrowCode(E_HW_NOTINITILIZED, __LINE__, GetName());
    size_t count = 0;
    if (const int error = m_port.ReadDirect(buffer, size, count))
        ThrowCode(DWORD(error), __LINE__, GetName());
    return count;
}

CString CDrvV24::TakePending() {
    std::lock_guard lock(m_pendingLock);
    CString pending = m_pending;
    m_pending.Empty();
    return pending;
}

void CDrvV24::SetPending(const CString& text) {
    std::lock_guard lock(m_pendingLock);
    m_pending = text;
}

void CDrvV24::ReadUntil(CString& reply, const CString& terminator, DWORD timeout, DWORD chunkSize) {
    // What this read has collected is searched as a whole, so that a terminator split over two chunks
    // is found.
    // A line that came with an earlier read is answered without waiting for more.
    const CString pending = TakePending();
    if (const int found = pending.Find(terminator); found >= 0) {
        const int end = found + terminator.GetLength();
        reply += pending.Left(end);
        SetPending(pending.Mid(end));
        return;
    }
    SetPending(pending);
    CString collected;
    for (;;) {
        const CString chunk = ReadChunk(timeout, chunkSize);
        const int from = std::max(0, collected.GetLength() - terminator.GetLength() + 1);
        collected += TakePending() + chunk;
        const int found = collected.Find(terminator, from);
        if (found >= 0) {
            const int end = found + terminator.GetLength();
            reply += collected.Left(end);
            SetPending(collected.Mid(end));
            return;
        }
        if (m_bAbort || collected.GetLength() > kMaxTerminatedReply) {
            reply += collected;
            if (m_bAbort)
                return;
            ThrowCode(E_HW_TIMEOUT, __LINE__, GetName());
        }
    }
}

void CDrvV24::Read(CString& reply, const CString& terminator, DWORD timeout, DWORD chunkSize) {
    CheckInitialized(false);
    ReadUntil(reply, terminator, timeout, chunkSize);
    Log(E_PHD_COM_RECEIVE, reply);
}

void CDrvV24::ReadOnce(CString& reply, DWORD timeout, DWORD chunkSize) {
    CheckInitialized(false);
    reply = ReadChunk(timeout, chunkSize);
    if (!reply.IsEmpty())
        Log(E_PHD_COM_RECEIVE, reply);
}

void CDrvV24::WriteWithEcho(const CString& text, CString& echo, DWORD timeout) {
    CheckInitialized(false);
    echo.Empty();
    const Deadline deadline = DeadlineAfter(timeout);
    for (const wchar_t character : text.Str()) {
        WriteBytes(CString(std::wstring(1, character)), timeout);
        const CString expected(std::wstring(1, wchar_t(character & 0xFF)));
        while (ReadChunk(timeout, 1) != expected) {
            // Other characters are dropped, but not for longer than the time-out.
            if (deadline && Clock::now() >= *deadline)
                ThrowCode(E_HW_TIMEOUT, __LINE__, GetName());
        }
        echo += expected;
    }
    Log(E_PHD_COM_SEND, text);
    Log(E_PHD_COM_ECHO, echo);
}

void CDrvV24::CancelRead() {
    CheckInitialized(false);
    m_bAbort = true;
    SetPending(CString());
    if (!IsOverlapped())
        Throw(Messages().AddWarning(E_PHD_COM_CANTBREAK, kUnit, __LINE__)->AppendText(GetName()));
    if (m_event)
        m_event->Set();
    if (IsLogging())
        Messages().AddNotifyToList(GetName(), E_PHD_COM_BREAK, kUnit, __LINE__)->AddParam(GetName());
}

// ---- the tree container's probe ----

void CDrvV24::Query(const CString& text, int timeout) {
    Write(text, DWORD(timeout));
}

void CDrvV24::ClearReceiveBuffer() {
    SetPending(CString());
}

CString CDrvV24::Read(wchar_t terminator, int timeout, int maxLength) {
    CString reply;
    Read(reply, CString(std::wstring(1, terminator)), DWORD(timeout), DWORD(std::max(maxLength, 1)));
    if (!reply.IsEmpty() && reply[reply.GetLength() - 1] == terminator)
        reply = reply.Left(reply.GetLength() - 1);
    return reply.Left(maxLength);
}

// ---- block exchange ----

void CDrvV24::Transmit(BYTE character) {
    if (const int error = m_port.TransmitChar(character))
        ThrowCode(DWORD(error), __LINE__, GetName());
}

void CDrvV24::TransactBlock(const CString& command, CString& reply) {
    if (!IsOverlapped())
        return;
    BYTE area[32] = {};
    const DWORD count = ExchangeBlock(SingleByteText(command), area);
    if (count > 0)
        reply = TextUpToZero(area, count);
}

DWORD CDrvV24::ReceiveBurst(BYTE (&area)[32]) {
    const Deadline deadline = Clock::now() + kBurstTime;
    for (;;) {
        DWORD events = 0;
        const int error = m_port.WaitEvent(events, deadline, nullptr);
        if (error == ETIMEDOUT)
            return 0;
        if (error)
            ThrowCode(DWORD(error), __LINE__, GetName());
        DWORD count = 0;
        // A longer burst is cut at the end of the area.
        for (DWORD queued = 1; queued > 0 && count < sizeof area;) {
            size_t got = 0;
            DWORD errors = 0;
            if (m_port.ReadAvailable(area + count, sizeof area - count, got) != 0)
                Throw(Messages().AddGenericError(L"Read error in " + GetName(), kUnit, __LINE__));
            count += DWORD(got);
            std::this_thread::sleep_for(kBurstPause);
            m_port.GetQueueStatus(queued, errors);
        }
        if (count >= 1)
            return count;
    }
}

DWORD CDrvV24::ExchangeBlock(const std::vector<BYTE>& command, BYTE (&area)[32]) {
    const auto fail = [&](const CString& text) {
        ThrowCode(E_HW_V24_COMMUNICATION, __LINE__, GetName() + text);
    };
    m_event = std::make_unique<CEvent>();
    m_bAbort = false;
    try {
        m_port.Purge(PURGE_ALL);
        const int maskError = m_port.SetMask(EV_RXCHAR);
        m_port.SetTimeouts({kInfinite, 0, 1000, 120, 0});
        DCB current;
        if (m_port.GetState(current) == 0) {
            current.EvtChar = char(ETX);
            m_port.SetState(current);
        }
        if (maskError)
            ThrowCode(DWORD(maskError), __LINE__, GetName());

        DWORD burst = 0;
        bool acknowledged = false;
        for (int sending = 0; sending < 3 && !acknowledged; ++sending) {
            bool ready = false;
            for (int request = 0; request < 10 && !ready; ++request) {
                Transmit(STX);
                ready = ReceiveBurst(area) > 0 && area[0] == DLE;
            }
            if (!ready)
                fail(CString());
            if (const int error = m_port.Write(command.data(), command.size(), DeadlineAfter(1000)))
                ThrowCode(DWORD(error), __LINE__, GetName());
            burst = ReceiveBurst(area);
            acknowledged = burst > 0 && area[0] == ACK;
        }
        if (!acknowledged)
            fail(CString());

        BYTE first = 0;
        if (burst == 1) {
            area[0] = 0;
            first = ReceiveBurst(area) > 0 ? area[0] : 0;
        } else {
            first = area[1];
        }
        DWORD result = 0;
        if (first == STX) {
            m_port.SetMask(EV_RXFLAG);
            Transmit(DLE);
            const DWORD n = ReceiveBurst(area);
            const BYTE last = n >= 1 ? area[n - 1] : 0;
            const BYTE before = n >= 2 ? area[n - 2] : 0;
            if (n < 4 || last != ETX || before != DLE) {
                CString text;
                text.Format(L"read = %d , %02x %02x", int(n), unsigned(last), unsigned(before));
                fail(L" " + text);
            }
            BYTE checksum = 0;
            for (DWORD i = 0; i < n - 4; ++i)
                checksum ^= area[i];
            const BYTE received = BYTE((area[n - 4] << 4) | (area[n - 3] & 0x0F));
            const bool valid = checksum == received;
            Transmit(valid ? ACK : NAK);
            result = valid ? n - 4 : 0;
        }
        m_port.SetMask(EV_RXCHAR);
        m_event.reset();
        return result;
    } catch (const CLErrorPtr&) {
        m_event.reset();
        throw;
    }
}

// ---- monitor mode ----

void CDrvV24::Connect() {
    StartUp([&] {
        m_monitor = std::make_unique<CDrvV24PortMonitor>();
        // A port that does not open fails the connection, as it fails Initialize.
        if (const int error =
                m_monitor->InitPort(*this, GetName(), m_settings, EV_RXCHAR, kMonitorBufferSize))
            ThrowCode(DWORD(error), __LINE__, GetName() + kBusyText);
        if (!m_monitor->StartMonitoring())
            ThrowCode(DWORD(EAGAIN), __LINE__, GetName());
    });
}

void CDrvV24::Disconnect() {
    ShutDown([&] { m_monitor.reset(); });
}

void CDrvV24::SendViaMonitor(const CString& text) {
    CheckInitialized(false);
    if (!m_monitor)
        return;
    const std::vector<BYTE> bytes = SingleByteText(text);
    {
        std::lock_guard lock(m_monitorTextLock);
        m_monitorText.Empty();
    }
    if (!m_monitor->WriteToPort(std::string(bytes.begin(), bytes.end())))
        ThrowCode(E_HW_V24_COMMUNICATION, __LINE__, GetName());
    Log(E_PHD_COM_SEND, text);
}

void CDrvV24::GetMonitorText(CString& text) {
    {
        std::lock_guard lock(m_monitorTextLock);
        text = m_monitorText;
    }
    if (!text.IsEmpty())
        Log(E_PHD_COM_RECEIVE, text);
}

void CDrvV24::AppendMonitorChar(BYTE character) {
    std::lock_guard lock(m_monitorTextLock);
    m_monitorText += wchar_t(character);
}

// ---- archive ----

void CDrvV24::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_nOverlappedMode << m_logFileName << m_logFilePathRelative << m_nLogging;
        SerializeSettings(archive, m_settings);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    if (version == 0) {
        CString dropped;
        archive >> dropped;
    }
    archive >> m_nOverlappedMode >> m_logFileName >> m_logFilePathRelative >> m_nLogging;
    SerializeSettings(archive, m_settings);
}

// ---- automation ----

HRESULT CDrvV24::get_BaudRate(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, LONG(m_settings.BaudRate)); });
}

HRESULT CDrvV24::put_BaudRate(LONG value) {
    return AutomationCall([&] {
        m_settings.BaudRate = DWORD(value);
        return S_OK;
    });
}

HRESULT CDrvV24::get_BaudRate_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetAutomationText(unit, L"bits/s"); });
}

HRESULT CDrvV24::get_BaudRate_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        static constexpr LONG kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        for (const LONG rate : kRates)
            list.AddChoice(platform::Format(L"%d", rate), rate);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvV24::get_DataBits(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, LONG(m_settings.ByteSize)); });
}

HRESULT CDrvV24::put_DataBits(LONG value) {
    return AutomationCall([&] {
        m_settings.ByteSize = BYTE(value & 0xFF);
        return S_OK;
    });
}

HRESULT CDrvV24::get_DataBits_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetAutomationText(unit, L"bits"); });
}

HRESULT CDrvV24::get_DataBits_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return GetAutomationChoices(choices, {{L"4", -1}, {L"5", -1}, {L"6", -1}, {L"7", -1}, {L"8", -1}});
    });
}

HRESULT CDrvV24::get_Parity(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, LONG(m_settings.Parity)); });
}

HRESULT CDrvV24::put_Parity(LONG value) {
    return AutomationCall([&] {
        m_settings.Parity = BYTE(value & 0xFF);
        return S_OK;
    });
}

HRESULT CDrvV24::get_Parity_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return GetAutomationChoices(choices,
                                    {{L"Even", 2}, {L"Odd", 1}, {L"None", 0}, {L"Mark", 3}, {L"Space", 4}});
    });
}

HRESULT CDrvV24::get_StopBits(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, LONG(m_settings.StopBits)); });
}

HRESULT CDrvV24::put_StopBits(LONG value) {
    return AutomationCall([&] {
        m_settings.StopBits = BYTE(value & 0xFF);
        return S_OK;
    });
}

HRESULT CDrvV24::get_StopBits_Choices(VARIANT* choices) {
    return AutomationCall([&] { return GetAutomationChoices(choices, {{L"1", 0}, {L"1.5", 1}, {L"2", 2}}); });
}

HRESULT CDrvV24::get_FlowControl(LONG* value) {
    return AutomationCall([&] {
        const DWORD flags = m_settings.Flags;
        const bool cts = flags & kFlagCtsOutFlow;
        const bool xon = flags & kFlagXonXoffOut, xoff = flags & kFlagXonXoffIn;
        const DWORD rts = (flags & kRtsControlMask) >> kRtsControlShift;
        LONG mode = 0;
        if (!cts && xon && xoff && rts == 0)
            mode = 1;
        else if (cts && !xon && !xoff && rts == 2)
            mode = 2;
        return GetAutomationValue(value, mode);
    });
}

HRESULT CDrvV24::put_FlowControl(LONG value) {
    return AutomationCall([&] {
        DWORD& flags = m_settings.Flags;
        const DWORD xonXoff = kFlagXonXoffOut | kFlagXonXoffIn;
        if (value == 0)
            flags &= ~(kFlagCtsOutFlow | xonXoff | kRtsControlMask);
        else if (value == 1)
            flags = (flags & ~(kFlagCtsOutFlow | kRtsControlMask)) | xonXoff;
        else if (value == 2)
            flags =
                (flags & ~(xonXoff | (1u << kRtsControlShift))) | kFlagCtsOutFlow | (2u << kRtsControlShift);
        return S_OK;
    });
}

HRESULT CDrvV24::get_FlowControl_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return GetAutomationChoices(choices, {{L"None", 0}, {L"Xon / Xoff", 1}, {L"Hardware", 2}});
    });
}

HRESULT CDrvV24::get_OverlappedMode(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, m_nOverlappedMode); });
}

HRESULT CDrvV24::put_OverlappedMode(LONG value) {
    return AutomationCall([&] {
        m_nOverlappedMode = value;
        return S_OK;
    });
}

HRESULT CDrvV24::get_OverlappedMode_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return GetAutomationChoices(choices, {{L"Non-Overlapped Mode", 0}, {L"Overlapped Mode", 1}});
    });
}

HRESULT CDrvV24::get_LogFilePathRelative(BSTR* path) {
    return AutomationCall([&] { return GetAutomationText(path, m_logFilePathRelative); });
}

HRESULT CDrvV24::put_LogFilePathRelative(BSTR path) {
    return AutomationCall([&] {
        m_logFilePathRelative = WithTrailingBackslash(CString(platform::BstrToWide(path)));
        return S_OK;
    });
}

HRESULT CDrvV24::get_LogFileName(BSTR* name) {
    return AutomationCall([&] { return GetAutomationText(name, m_logFileName); });
}

HRESULT CDrvV24::put_LogFileName(BSTR name) {
    return AutomationCall([&] {
        m_logFileName = CString(platform::BstrToWide(name));
        return S_OK;
    });
}

HRESULT CDrvV24::get_Logging(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, m_nLogging); });
}

HRESULT CDrvV24::put_Logging(LONG value) {
    return AutomationCall([&] {
        m_nLogging = value;
        return S_OK;
    });
}

HRESULT CDrvV24::get_Logging_Choices(VARIANT* choices) {
    return AutomationCall([&] { return GetAutomationChoices(choices, {{L"Off", 0}, {L"On", 1}}); });
}

HRESULT CDrvV24::Init() {
    return AutomationCall([&] {
        Initialize();
        return S_OK;
    });
}

HRESULT CDrvV24::DeInit() {
    return AutomationCall([&] {
        DeInitialize();
        return S_OK;
    });
}
