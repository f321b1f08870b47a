#include "libs/standutil/StandSettings.h"

#include "libs/standutil/StandText.h"
#include "platform/Utf.h"
#include "platform/registry/Registry.h"
#include "varnok/Version.h"

VARNOK_EMBED_VERSION(kVersionMark);

namespace zundel {
namespace {

constexpr std::wstring_view kSdkKey = L"SOFTWARE\\Varnok\\Varnok Tovaro SDK";
// Overrides are bounded like the fixed buffers that held them.
constexpr size_t kPathLimit = 259;
constexpr size_t kLanguageLimit = 19;

std::optional<std::string> ReadString(const platform::RegistryKey& key, std::wstring_view name) {
    std::wstring text;
    if (key.QueryString(name, text) != ERROR_SUCCESS)
        return std::nullopt;
    return platform::WideToUtf8(text);
}

std::optional<std::string> CurrentVersion() {
    platform::RegistryKey sdk;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kSdkKey, sdk) != ERROR_SUCCESS)
        return std::nullopt;
    return ReadString(sdk, L"CurrentVersion");
}

// The "Ini" key below the current version, where the settings are.
std::optional<platform::RegistryKey> SettingsKey() {
    const auto version = CurrentVersion();
    if (!version)
        return std::nullopt;
    platform::RegistryKey key;
    const std::wstring path = std::wstring(kSdkKey) + L"\\" + platform::Utf8ToWide(*version) + L"\\Ini";
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, path, key) != ERROR_SUCCESS)
        return std::nullopt;
    return key;
}

std::string RegistrySetting(std::wstring_view name) {
    const auto key = SettingsKey();
    return key ? ReadString(*key, name).value_or("None") : "None";
}

bool WriteSetting(std::wstring_view name, std::string_view text) {
    auto key = SettingsKey();
    return key && key->SetString(name, platform::Utf8ToWide(text)) == ERROR_SUCCESS;
}

std::string ZeroWhenNone(std::string text) {
    return IsNoneOrEmpty(text) ? "0" : text;
}

} // namespace

StandSettings& StandSettings::Process() {
    static StandSettings settings;
    return settings;
}

std::string StandSettings::Setting(const Override& override, std::string_view name) const {
    {
        const std::lock_guard lock(m_lock);
        if (override.set)
            return override.text;
    }
    return RegistrySetting(platform::Utf8ToWide(name));
}

std::string StandSettings::RootDir() const {
    return ZeroWhenNone(Setting(m_root, "VarnokRoot"));
}

std::string StandSettings::Language() const {
    return ZeroWhenNone(Setting(m_language, "Lang"));
}

std::string StandSettings::LogConfFile() const {
    return Setting(m_logConfFile, "LogConfFile");
}

std::string StandSettings::PhyConfFile() const {
    return Setting(m_phyConfFile, "PhyConfFile");
}

std::string StandSettings::FirstSetup() const {
    const std::string text = RegistrySetting(L"FirstSetup");
    return IsNoneOrEmpty(text) ? "FALSE" : text;
}

std::optional<std::string> StandSettings::SdkVersion() const {
    return CurrentVersion();
}

bool StandSettings::WriteFirstSetup(std::string_view text) const {
    return WriteSetting(L"FirstSetup", text);
}

bool StandSettings::WriteLanguage(std::string_view text) const {
    return WriteSetting(L"Lang", text);
}

bool StandSettings::SetOverride(Override& override, std::string_view text, size_t limit) {
    if (text.size() > limit)
        return false;
    const std::lock_guard lock(m_lock);
    override.set = true;
    override.text = std::string(text);
    return true;
}

bool StandSettings::ChangeRoot(std::string_view text) {
    return SetOverride(m_root, text, kPathLimit);
}

bool StandSettings::ChangeLogConfFile(std::string_view text) {
    return SetOverride(m_logConfFile, text, kPathLimit);
}

bool StandSettings::ChangePhyConfFile(std::string_view text) {
    return SetOverride(m_phyConfFile, text, kPathLimit);
}

bool StandSettings::ChangeLanguage(std::string_view text) {
    return (text == "ENG" || text == "GER") && SetOverride(m_language, text, kLanguageLimit);
}

std::string StandSettings::LogicalConfigPath() const {
    const std::string root = Setting(m_root, "VarnokRoot");
    const std::string file = LogConfFile();
    if (IsNoneOrEmpty(root) || IsNoneOrEmpty(file))
        return std::string(kNoFile);
    return root + "/" + file;
}

std::string StandSettings::PhysicalConfigPath() const {
    return BelowRoot(PhyConfFile());
}

std::string StandSettings::BelowRoot(std::string_view file) const {
    return RootDir() + "/" + std::string(file);
}

} // namespace zundel
