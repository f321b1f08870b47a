#include "foundation/SystemUtilities.h"

#include "foundation/StopWatch.h"
#include "platform/ThreadName.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <locale>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A generator of its own: reseeding the C library's shared one from the clock on every identifier
// would disturb its other users and repeat the digits of all identifiers made within one second.
int RandomDigit() {
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard guard(lock);
    const int r = std::uniform_int_distribution<int>(0, 32767)(generator);
    return int(r * 9.0 / 32767 + 0.5);
}

// A field of /proc/meminfo in bytes.
double MemoryFigure(const std::string& field) {
    std::ifstream info("/proc/meminfo");
    for (std::string line; std::getline(info, line);) {
        if (line.compare(0, field.size() + 1, field + ":") != 0)
            continue;
        std::istringstream value(line.substr(field.size() + 1));
        value.imbue(std::locale::classic());
        double kilobytes = 0;
        value >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

} // namespace

bool CreateUniqueID(CString& id) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream time;
    time.imbue(std::locale::classic());
    time << std::put_time(&local, "%b%d:%Y:%H:%M:%S:");
    const uint64_t counter = uint64_t(CStopWatch::GetCounter());
    id = CString::FromUtf8(time.str());
    id.AppendFormat(L"%X:%X:", DWORD(counter), DWORD(counter >> 32));
    for (int i = 0; i < 10; ++i)
        id.AppendFormat(L"%d", RandomDigit());
    return true;
}

DWORD GetCallingThreadId() {
    return DWORD(gettid());
}

bool SetThreadName(DWORD threadId, const CString& name) {
    if (threadId != kCallingThread && threadId != GetCallingThreadId())
        return false;
    platform::SetThreadName(name.ToUtf8());
    return true;
}

CString AnsiToString(const char* text) {
    return text ? CString::FromUtf8(text) : CString();
}

bool CopyToAnsi(const CString& text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return false;
    const std::string ansi = text.ToUtf8();
    size_t length = std::min(ansi.size(), size - 1);
    // Never end inside a multi-byte character.
    while (length > 0 && length < ansi.size() && (static_cast<unsigned char>(ansi[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, ansi.data(), length);
    buffer[length] = '\0';
    return length == ansi.size();
}

double GetAvailablePhysicalMemory() {
    return MemoryFigure("MemAvailable");
}

double GetTotalPhysicalMemory() {
    return MemoryFigure("MemTotal");
}

double GetFreePhysicalMemoryPercent() {
    const double total = GetTotalPhysicalMemory();
    return total > 0 ? GetAvailablePhysicalMemory() * 100 / total : 0;
}
