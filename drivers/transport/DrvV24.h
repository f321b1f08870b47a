#pragma once
// The driver of one serial ("V24") port of the computer: a node of the hardware tree named after the
// port ("COM1"). It keeps the port's settings record, opens the port as it is initialised, and gives
// the serial device drivers their operations: timed writes, reads up to a terminator, single chunks,
// writes with character echo, the cancelling of a read, the handshaked block exchange and the monitor
// mode, in which a thread of its own keeps the port open and collects what arrives. Each port may keep
// a log of what it writes and reads, in the log folder.

#include "automation/core/SerialDeviceInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/core/SerialPort.h"
#include "platform/serial/SerialPort.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CDrvV24PortMonitor;

class CDrvV24 : public CDeviceDispatch<CPhysicalDevice, IDrvV24>, public IDrvSerialPort {
    DECLARE_SERIAL(CDrvV24)
public:
    // The longest reply that a terminated read collects without finding its terminator.
    static constexpr int kMaxTerminatedReply = 64 * 1024;
    static constexpr int kMonitorBufferSize = 512;

    CDrvV24();
    ~CDrvV24() override;

    void Serialize(CArchive& archive) override;
    void OnLinkChanged() override {}
    void DeInitialize() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(90); }

    // Monitor mode: the port is served by the monitor thread instead of direct reads and writes.
    void Connect();
    void Disconnect();

    void Write(const CString& text, DWORD timeout);
    // Appends what arrives up to and including the terminator; what follows stays for the next read.
    void Read(CString& reply, const CString& terminator, DWORD timeout, DWORD chunkSize);
    void ReadOnce(CString& reply, DWORD timeout, DWORD chunkSize);
    void WriteWithEcho(const CString& text, CString& echo, DWORD timeout);
    // Ends a terminated read that waits in another thread.
    void CancelRead();
    // Sends a command block and receives the reply's data under the handshaked block protocol.
    void TransactBlock(const CString& command, CString& reply);
    void SendViaMonitor(const CString& text);
    void GetMonitorText(CString& text);
    // Called on the monitor thread for each byte received.
    void AppendMonitorChar(BYTE character);

    const platform::serial::DCB& GetSettings() const { return m_settings; }
    platform::serial::DCB& Settings() { return m_settings; }

    // IDrvSerialPort, through which the tree container probes micro-controllers.
    void Query(const CString& text, int timeout) override;
    void ClearReceiveBuffer() override;
    CString Read(wchar_t terminator, int timeout, int maxLength) override;

    // IDrvV24.
    HRESULT get_BaudRate(LONG* value) override;
    HRESULT put_BaudRate(LONG value) override;
    HRESULT get_BaudRate_Unit(BSTR* unit) override;
    HRESULT get_BaudRate_Choices(VARIANT* choices) override;
    HRESULT get_DataBits(LONG* value) override;
    HRESULT put_DataBits(LONG value) override;
    HRESULT get_DataBits_Unit(BSTR* unit) override;
    HRESULT get_DataBits_Choices(VARIANT* choices) override;
    HRESULT get_Parity(LONG* value) override;
    HRESULT put_Parity(LONG value) override;
    HRESULT get_Parity_Choices(VARIANT* choices) override;
    HRESULT get_StopBits(LONG* value) override;
    HRESULT put_StopBits(LONG value) override;
    HRESULT get_StopBits_Choices(VARIANT* choices) override;
    HRESULT get_FlowControl(LONG* value) override;
    HRESULT put_FlowControl(LONG value) override;
    HRESULT get_FlowControl_Choices(VARIANT* choices) override;
    HRESULT get_OverlappedMode(LONG* value) override;
    HRESULT put_OverlappedMode(LONG value) override;
    HRESULT get_OverlappedMode_Choices(VARIANT* choices) override;
    HRESULT get_LogFilePathRelative(BSTR* path) override;
    HRESULT put_LogFilePathRelative(BSTR path) override;
    HRESULT get_LogFileName(BSTR* name) override;
    HRESULT put_LogFileName(BSTR name) override;
    HRESULT get_Logging(LONG* value) override;
    HRESULT put_Logging(LONG value) override;
    HRESULT get_Logging_Choices(VARIANT* choices) override;
    HRESULT Init() override;
    HRESULT DeInit() override;

private:
    bool IsOverlapped() const { return m_nOverlappedMode == 1; }
    bool IsLogging() const { return m_nLogging == 1; }
    // Initialize and Connect: the device's flag and the log, then the opening; an error de-initialises.
    template <class Open> void StartUp(Open&& open);
    // DeInitialize and Disconnect: the closing, the log and the flag; errors are dropped.
    template <class Close> void ShutDown(Close&& close);
    void OpenLog();
    void Log(DWORD code, const CString& text);
    void OpenPort();
    void ResetPort();
    void WriteOverlapped(const std::vector<BYTE>& bytes, DWORD timeout);
    void WriteDirect(const std::vector<BYTE>& bytes);
    // The write of Write and WriteWithEcho, without the log entry.
    void WriteBytes(const CString& text, DWORD timeout);
    CString ReadChunk(DWORD timeout, DWORD size);
    size_t ReadOverlapped(BYTE* buffer, DWORD timeout, DWORD size);
    size_t ReadDirect(BYTE* buffer, DWORD size);
    void ReadUntil(CString& reply, const CString& terminator, DWORD timeout, DWORD chunkSize);
    DWORD ExchangeBlock(const std::vector<BYTE>& command, BYTE (&area)[32]);
    DWORD ReceiveBurst(BYTE (&area)[32]);
    void Transmit(BYTE character);
    CString TakePending();
    void SetPending(const CString& text);

    platform::serial::DCB m_settings;
    LONG m_nOverlappedMode = 1;
    CString m_logFileName;
    CString m_logFilePathRelative = L"Log\\";
    LONG m_nLogging = 0;
    platform::serial::CSerialPort m_port;
    // The event of the last write; a cancelled read sets it.
    std::unique_ptr<platform::serial::CEvent> m_event;
    std::atomic<bool> m_bAbort = false;
    // CancelRead empties it from another thread.
    std::mutex m_pendingLock;
    CString m_pending;
    std::unique_ptr<CDrvV24PortMonitor> m_monitor;
    std::mutex m_monitorTextLock;
    CString m_monitorText;
};
