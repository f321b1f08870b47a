#include "store/base/VeskDebugSystem.h"

#include "platform/Folders.h"
#include "store/base/VeskStringHelper.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <string_view>

namespace KetraVessamo {
namespace {

// The library's log lives from its loading to its unloading.
struct LibraryLifetime {
    LibraryLifetime() { CVeskDebugSystem::Init(); }
    ~LibraryLifetime() { CVeskDebugSystem::Exit(); }
} g_libraryLifetime;

bool DebugOutputEnabled() {
    const char* setting = std::getenv("VARNOK_DEBUG_OUTPUT");
    return setting && std::string_view(setting) == "1";
}

CVeskString ResolvedPath(const CVeskString& path) {
    const std::filesystem::path file(path.ToUtf8());
    if (file.is_absolute())
        return path;
    return CVeskString::FromUtf8((platform::DataDir() / "logs" / file).string());
}

} // namespace

CVeskDebugSystem* CVeskDebugSystem::m_pTheSystem = nullptr;

CVeskDebugSystem::CVeskDebugSystem()
    : m_mirrorToStandardError(DebugOutputEnabled()), m_path(u"VeskLogFile.log"),
      m_ownLogFile(std::make_unique<CVeskLogFile_Vessamo>()) {
    m_logFile = m_ownLogFile.get();
}

CVeskDebugSystem::~CVeskDebugSystem() = default;

bool CVeskDebugSystem::Init() {
    if (!m_pTheSystem)
        m_pTheSystem = new CVeskDebugSystem();
    return true;
}

void CVeskDebugSystem::Exit() {
    delete m_pTheSystem;
    m_pTheSystem = nullptr;
}

void CVeskDebugSystem::Write(const CVeskString& text) {
    if (m_mirrorToStandardError)
        std::fputs(text.ToUtf8().c_str(), stderr);
    if (!m_logFile)
        return;
    // Threads that meet here first may each create the file: creating an open file does nothing.
    if (!m_opened) {
        m_logFile->Create(ResolvedPath(m_path));
        m_opened = true;
    }
    m_logFile->AddString(text);
}

void CVeskDebugSystem::Out(const CVeskString& text) {
    if (m_pTheSystem)
        m_pTheSystem->Write(text);
}

void CVeskDebugSystem::OutNumber(int32_t value) {
    Out(CVeskStringHelper::IntString(value));
}

void CVeskDebugSystem::OutNumber(uint32_t value) {
    Out(CVeskStringHelper::IntString(value));
}

void CVeskDebugSystem::OutCurrentDateTime() {
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    Out(CVeskString::FromUtf8(fmt::format("{}/{}/{}  {}:{}:{}:{}", int(date.year()), unsigned(date.month()),
                                          unsigned(date.day()), time.hours().count(), time.minutes().count(),
                                          time.seconds().count(), time.subseconds().count())));
}

void CVeskDebugSystem::OutLineHead() {
    Out(u"\r\n------- ");
    OutCurrentDateTime();
    Out(u" -------\r\n");
}

void CVeskDebugSystem::OutLastError(DWORD code) {
    Out(CVeskString::FromUtf8(fmt::format("LastError: ({}) ", code)) + CVeskStringHelper::DecodeError(code));
}

void CVeskDebugSystem::OutLastError() {
    OutLastError(DWORD(errno));
}

void CVeskDebugSystem::OutDump(const void* address, LONG count) {
    std::string dump = fmt::format("MemDump:{:x}, {} Bytes\r\n", reinterpret_cast<uintptr_t>(address), count);
    if (!address && count > 0) {
        dump += "Error on dump\r\n";
    } else {
        const auto* bytes = static_cast<const BYTE*>(address);
        for (LONG i = 0; i < count; ++i) {
            if (i % 20 == 0)
                dump += "\r\n";
            dump += fmt::format("{:x} ", bytes[i]);
        }
        dump += "\r\n";
    }
    Out(CVeskString::FromUtf8(dump));
}

void CVeskDebugSystem::SetLogFilePathAndName(const CVeskString& path) {
    if (m_pTheSystem && m_pTheSystem->m_path != path) {
        m_pTheSystem->m_path = path;
        m_pTheSystem->m_opened = false;
    }
}

void CVeskDebugSystem::TakeOverLogFileObj(std::unique_ptr<CVeskLogFile> logFile) {
    if (!m_pTheSystem)
        return;
    m_pTheSystem->m_takenOverLogFile = std::move(logFile);
    m_pTheSystem->m_logFile = m_pTheSystem->m_takenOverLogFile.get();
    m_pTheSystem->m_opened = false;
}

} // namespace KetraVessamo
