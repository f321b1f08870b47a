#include "store/base/VessamoSharedResources.h"

#include "platform/Folders.h"
#include "platform/registry/Registry.h"
#include "varnok/Version.h"

#include <array>
#include <charconv>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <optional>
#include <string_view>

namespace KetraVessamo {
namespace {

VARNOK_EMBED_VERSION(kVersionMark);

constexpr std::wstring_view kKeyName = L"Software\\Varnok\\Vessamo V1";
constexpr std::wstring_view kSocketPortName = L"Socket Port";
constexpr std::wstring_view kTempDirName = L"Data Port";
// Longer registry texts are no folder of this system.
constexpr size_t kLongestFolder = 4096;

bool IsValidPort(int64_t port) {
    return port >= 1 && port <= 65535;
}

using VersionNumbers = std::array<LONG, 4>;

// "a.b.c.d" of 16-bit numbers at the start of the text, not followed by another digit.
std::optional<VersionNumbers> ParseVersion(std::string_view text) {
    VersionNumbers numbers{};
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0 && (position == end || *position++ != '.'))
            return std::nullopt;
        uint32_t number = 0;
        const auto [after, error] = std::from_chars(position, end, number);
        if (error != std::errc() || number > 0xFFFF)
            return std::nullopt;
        numbers[i] = LONG(number);
        position = after;
    }
    if (position != end && *position >= '0' && *position <= '9')
        return std::nullopt;
    return numbers;
}

// Scans at most the first 256 MiB of the file in bounded chunks for the first complete version mark.
std::optional<VersionNumbers> FindVersionMark(std::istream& file) {
    constexpr std::string_view kMark = "VARNOK_VERSION=";
    constexpr size_t kLongestNumbers = 4 * 5 + 3;
    constexpr size_t kUndecidedTail = kMark.size() + kLongestNumbers;
    constexpr size_t kChunk = 64 * 1024;
    constexpr size_t kLongestScan = size_t(256) * 1024 * 1024;
    std::string window;
    std::array<char, kChunk> chunk;
    for (size_t scanned = 0; scanned < kLongestScan; scanned += kChunk) {
        file.read(chunk.data(), chunk.size());
        const size_t got = size_t(file.gcount());
        const bool atEnd = got < chunk.size();
        window.append(chunk.data(), got);
        // A mark that starts in the tail may be cut off: it is decided with the next chunk.
        const size_t decided =
            atEnd ? window.size() : window.size() - std::min(window.size(), kUndecidedTail);
        for (size_t at = window.find(kMark); at < decided; at = window.find(kMark, at + 1)) {
            if (auto numbers =
                    ParseVersion(std::string_view(window).substr(at + kMark.size(), kLongestNumbers + 1)))
                return numbers;
        }
        if (atEnd)
            return std::nullopt;
        window.erase(0, decided);
    }
    return std::nullopt;
}

} // namespace

CVeskString CVessamoSharedResources::GetServiceName() {
    return u"Varnok Vessamo V1";
}

CVeskString CVessamoSharedResources::GetRegistryKeyName() {
    return CVeskString::FromWide(kKeyName);
}

CVeskString CVessamoSharedResources::GetRegistrySocketPortValueName() {
    return CVeskString::FromWide(kSocketPortName);
}

CVeskString CVessamoSharedResources::GetRegistrySocketTempDirPathName() {
    return CVeskString::FromWide(kTempDirName);
}

bool CVessamoSharedResources::SetSocketPort(int port) {
    if (!IsValidPort(port))
        return false;
    platform::RegistryKey key;
    return platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, kKeyName, key) ==
               ERROR_SUCCESS &&
           key.SetDword(kSocketPortName, DWORD(port)) == ERROR_SUCCESS;
}

bool CVessamoSharedResources::GetSocketPort(int& port) {
    port = kDefaultSocketPort;
    platform::RegistryKey key;
    DWORD stored = 0;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kKeyName, key) != ERROR_SUCCESS ||
        key.QueryDword(kSocketPortName, stored) != ERROR_SUCCESS || !IsValidPort(stored))
        return false;
    port = int(stored);
    return true;
}

bool CVessamoSharedResources::GetTempDirPath(CVeskString& folder) {
    platform::RegistryKey key;
    platform::RegistryValue value;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kKeyName, key) != ERROR_SUCCESS ||
        key.QueryValue(kTempDirName, value) != ERROR_SUCCESS || value.type != REG_SZ)
        return false;
    std::u16string text;
    for (size_t i = 0; i + 1 < value.data.size() && text.size() <= kLongestFolder; i += 2) {
        const char16_t unit = char16_t(value.data[i] | (value.data[i + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    if (text.empty() || text.size() > kLongestFolder)
        return false;
    folder = CVeskString(std::u16string_view(text));
    return true;
}

bool CVessamoSharedResources::SetTempDirPath(const CVeskString& folder) {
    if (!CreateOrCheckTempDir(folder))
        return false;
    platform::RegistryKey key;
    // Stored as the text alone, without a terminating zero.
    return platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, kKeyName, key) ==
               ERROR_SUCCESS &&
           key.SetString(kTempDirName, folder.ToWide(), REG_SZ, false) == ERROR_SUCCESS;
}

bool CVessamoSharedResources::CreateOrCheckTempDir(const CVeskString& path) {
    if (path.IsEmpty())
        return false;
    const std::filesystem::path folder(path.ToUtf8());
    std::error_code error;
    return std::filesystem::exists(folder, error) || platform::CreateFolders(folder);
}

bool CVessamoSharedResources::GetFileVersionInfoA(const CVeskString& path, LONG& major, LONG& minor,
                                                  LONG& patch, LONG& tweak) {
    std::ifstream file(std::filesystem::path(path.ToUtf8()), std::ios::binary);
    if (!file)
        return false;
    const std::optional<VersionNumbers> numbers = FindVersionMark(file);
    if (!numbers)
        return false;
    major = (*numbers)[0];
    minor = (*numbers)[1];
    patch = (*numbers)[2];
    tweak = (*numbers)[3];
    return true;
}

CVeskString CVessamoSharedResources::GetModuleFileNameA(const void* addressInModule) {
    Dl_info info{};
    link_map* module = nullptr;
    const bool inLibrary =
        addressInModule &&
        dladdr1(addressInModule, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) && module &&
        module->l_name && module->l_name[0];
    std::error_code error;
    const std::filesystem::path file = inLibrary ? std::filesystem::absolute(module->l_name, error)
                                                 : std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? CVeskString() : CVeskString::FromUtf8(file.string());
}

CVeskString CVessamoSharedResources::GetBaseLibModuleFileName() {
    return GetModuleFileNameA(kVersionMark);
}

bool CVessamoSharedResources::GetBaseLibFileVersionInfo(LONG& major, LONG& minor, LONG& patch, LONG& tweak) {
    return GetFileVersionInfoA(GetBaseLibModuleFileName(), major, minor, patch, tweak);
}

} // namespace KetraVessamo
