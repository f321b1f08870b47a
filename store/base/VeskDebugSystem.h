#pragma once
// The process-wide diagnostic log of the store. The library creates it when it is loaded and ends it
// when it is unloaded; every output goes to the log-file object in use, which is opened on the first
// output after the object or the path was set. A relative path is taken inside the log folder
// (<data folder>/logs). With VARNOK_DEBUG_OUTPUT=1 every output is copied to the standard error.

#include "platform/wintypes.h"
#include "store/base/VeskLogFile.h"
#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

#include <atomic>
#include <memory>

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskDebugSystem {
public:
    // True when the instance exists (made now or before).
    static bool Init();
    static void Exit();

    // The text as it stands: callers add their own "\r\n".
    static void Out(const CVeskString& text);
    static void OutNumber(int32_t value);
    static void OutNumber(uint32_t value);
    // UTC as "year/month/day  hour:minute:second:millisecond".
    static void OutCurrentDateTime();
    // "\r\n------- ", the date and time, " -------\r\n": the head of every entry of the store.
    static void OutLineHead();
    // "LastError: (code) " and the system's text of the code; without a code, errno.
    static void OutLastError(DWORD code);
    static void OutLastError();
    // "MemDump:<address>, <n> Bytes", then the bytes in hexadecimal, 20 to a line.
    static void OutDump(const void* address, LONG count);

    static void SetLogFilePathAndName(const CVeskString& path);
    // The object is used (and owned) from now on; it is opened with the current path on the next output.
    static void TakeOverLogFileObj(std::unique_ptr<CVeskLogFile> logFile);

    // The instance, null outside Init and Exit.
    static CVeskDebugSystem* m_pTheSystem;

private:
    CVeskDebugSystem();
    ~CVeskDebugSystem();
    CVeskDebugSystem(const CVeskDebugSystem&) = delete;
    CVeskDebugSystem& operator=(const CVeskDebugSystem&) = delete;

    void Write(const CVeskString& text);

    const bool m_mirrorToStandardError;
    std::atomic<bool> m_opened{false};
    CVeskString m_path;
    CVeskLogFile* m_logFile = nullptr;
    std::unique_ptr<CVeskLogFile> m_ownLogFile;
    std::unique_ptr<CVeskLogFile> m_takenOverLogFile;
};

} // namespace KetraVessamo
