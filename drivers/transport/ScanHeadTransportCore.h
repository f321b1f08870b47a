#pragma once
// What the scan-head transports (socket, USB placeholder, both SCSI controllers) have in common apart
// from their dispatch interface: the lock over every exchange, the time-out and log settings, the log
// of the message list named after the device, and the command and block wrappers that check, log and
// report around the medium's own transfer.

#include "devices/framework/Device.h"
#include "platform/wintypes.h"

#include <functional>
#include <mutex>

class CArchive;

// The constants by which the four transports differ.
struct SScanHeadTransportKind {
    const wchar_t* defaultName;
    // Source name in reports.
    const wchar_t* unit;
    // The default log file is this word + ".log".
    const wchar_t* logKind;
    DWORD openCode, closeCode, sendCode, receiveCode;
    // Starts the warning of a failed command exchange, followed by the command.
    const wchar_t* errorPrefix;
    LONG transferTimeout;
};

class CScanHeadTransportCore {
public:
    static constexpr LONG kDefaultLogFileLimit = 4;

    CScanHeadTransportCore(CDevice& device, const SScanHeadTransportKind& kind);

    const SScanHeadTransportKind& Kind() const { return m_kind; }
    bool IsLogging() const { return logging == 1; }
    CString EffectiveLogFileName() const;

    // Under the lock: the device must be initialised; the exchange gives the reply to a command, which
    // is assigned only when it succeeded; a failure is warned about with the command and thrown on.
    void RunCommand(const CString& command, CString& reply, const std::function<CString()>& exchange);
    // Under the lock: the device must be initialised; the transfer's errors go on unchanged.
    void RunBlock(LONG count, const std::function<void()>& transfer);
    // Serialises a medium's own exchange (a read) with the wrapped ones.
    std::recursive_mutex& Lock() { return m_lock; }

    // Parts of Initialize and DeInitialize while logging.
    void OpenLog();
    void CloseLog();

    // The log settings as the archives keep them: file name, folder, logging, limit.
    void SerializeLogSettings(CArchive& archive);

    LONG transferTimeout;
    CString logFileName;
    CString logFilePathRelative = L"Log\\";
    LONG logging = 0;
    LONG logFileLimit = kDefaultLogFileLimit;

private:
    void Notify(DWORD code, const CString& text);

    CDevice& m_device;
    const SScanHeadTransportKind& m_kind;
    std::recursive_mutex m_lock;
};
