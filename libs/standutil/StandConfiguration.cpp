#include "libs/standutil/StandConfiguration.h"

#include "libs/standutil/ExportGuard.h"
#include "libs/standutil/NamedValues.h"
#include "libs/standutil/StandText.h"
#include "libs/standutil/Zundel.h"
#include "platform/profile/Profile.h"

namespace zundel {
namespace {

// Values of the configuration are read through a buffer of this size.
constexpr size_t kEntryBuffer = 261;

} // namespace

std::vector<std::string> BlankWords(std::string_view text) {
    std::vector<std::string> words;
    for (const std::string_view word : SplitWords(text, " "))
        words.emplace_back(word);
    return words;
}

std::string StandConfiguration::LogicalValue(std::string_view section, std::string_view key) const {
    const std::string path = m_settings.LogicalConfigPath();
    return path == kNoFile ? "None" : ProfileString(section, key, "None", path, kEntryBuffer);
}

std::string StandConfiguration::PhysicalValue(std::string_view section, std::string_view key) const {
    return ProfileString(section, key, "None", m_settings.PhysicalConfigPath(), kEntryBuffer);
}

std::vector<std::string> StandConfiguration::LogicalKeys(std::string_view section) const {
    std::vector<std::string> keys;
    const std::string path = m_settings.LogicalConfigPath();
    if (path == kNoFile)
        return keys;
    for (const CString& key :
         platform::GetPrivateProfileKeyNames(CString::FromUtf8(section), std::filesystem::path(path)))
        keys.push_back(key.ToUtf8());
    return keys;
}

std::vector<std::string> StandConfiguration::ConfigurationWords(std::string_view name) const {
    return BlankWords(LogicalValue("Configuration", name));
}

std::optional<std::string> StandConfiguration::ServerKey(std::string_view name) const {
    const auto words = ConfigurationWords(name);
    if (words.empty() || IsNoneOrEmpty(words.front()))
        return std::nullopt;
    return words.front();
}

std::optional<std::vector<std::string>> StandConfiguration::PhysicalWords(std::string_view name) const {
    const auto key = ServerKey(name);
    if (!key)
        return std::nullopt;
    return BlankWords(PhysicalValue(name, *key));
}

std::optional<std::string> StandConfiguration::ServerSection(std::string_view name) const {
    const auto words = PhysicalWords(name);
    if (!words || words->size() < 4 || (*words)[3] == "NO")
        return std::nullopt;
    return (*words)[3];
}

std::string StandConfiguration::FileBelowRoot(const std::string& value) const {
    return IsNoneOrEmpty(value) ? "None" : m_settings.BelowRoot(value);
}

} // namespace zundel

namespace {

using zundel::BlankWords;
using zundel::CopyOut;
using zundel::Guarded;
using zundel::IsNoneOrEmpty;
using zundel::StandConfiguration;
using zundel::StandSettings;

StandConfiguration Configuration() {
    return StandConfiguration(StandSettings::Process());
}

// The longest image-path entry passed on.
constexpr size_t kOpticalPathLength = 78;

// A text export: the text into the buffer, result 1; 0 when there is nowhere to put it.
template <typename Text> int32_t TextResult(char* buffer, int32_t size, Text&& text) {
    if (!buffer || size <= 0)
        return 0;
    return Guarded(0, [&] { return CopyOut(text(), buffer, size) ? 1 : 0; });
}

// The word at the index, "None" when the entry is shorter.
std::string WordOrNone(const std::vector<std::string>& words, size_t index) {
    return index < words.size() ? words[index] : "None";
}

// A key of the component's server section; file names placed below the root.
int32_t ServerSectionValue(const char* name, const char* key, bool file, char* buffer, int32_t size) {
    return TextResult(buffer, size, [&] {
        if (!name)
            return std::string("None");
        const StandConfiguration configuration = Configuration();
        const auto section = configuration.ServerSection(name);
        if (!section)
            return std::string("None");
        const std::string value = configuration.PhysicalValue(*section, key);
        return file ? configuration.FileBelowRoot(value) : value;
    });
}

// A word of the component's physical entry.
int32_t PhysicalWord(const char* name, size_t index, char* buffer, int32_t size) {
    return TextResult(buffer, size, [&] {
        const auto words = name ? Configuration().PhysicalWords(name) : std::nullopt;
        return words ? WordOrNone(*words, index) : std::string("None");
    });
}

// A key of a next layer's section.
int32_t NextLayerValue(const char* layer, const char* key, bool file, char* buffer, int32_t size) {
    return TextResult(buffer, size, [&] {
        if (!layer)
            return std::string("None");
        const StandConfiguration configuration = Configuration();
        const std::string value = configuration.PhysicalValue(layer, key);
        return file ? configuration.FileBelowRoot(value) : value;
    });
}

// The first word of a key of the component's own section in the logical file, below the root.
int32_t ComponentFile(const char* name, const char* key, char* buffer, int32_t size) {
    return TextResult(buffer, size, [&] {
        if (!name)
            return std::string("None");
        const StandConfiguration configuration = Configuration();
        const auto words = BlankWords(configuration.LogicalValue(name, key));
        if (words.empty() || IsNoneOrEmpty(words.front()))
            return std::string("None");
        return configuration.FileBelowRoot(words.front());
    });
}

bool FirstWordSet(std::string_view section, std::string_view key) {
    const auto words = BlankWords(Configuration().LogicalValue(section, key));
    return !words.empty() && !IsNoneOrEmpty(words.front());
}

int32_t LogicalNumber(std::string_view section, std::string_view key) {
    return zundel::ParseInteger(Configuration().LogicalValue(section, key), 10).value_or(0);
}

} // namespace

int32_t GetVarnokRootDir(char* buffer, int32_t size) {
    return TextResult(buffer, size, [] { return StandSettings::Process().RootDir(); });
}

int32_t GetVarnokLang(char* buffer, int32_t size) {
    return TextResult(buffer, size, [] { return StandSettings::Process().Language(); });
}

int32_t GetVarnokLogConfFile(char* buffer, int32_t size) {
    return TextResult(buffer, size, [] { return StandSettings::Process().LogConfFile(); });
}

int32_t GetVarnokPhyConfFile(char* buffer, int32_t size) {
    return TextResult(buffer, size, [] { return StandSettings::Process().PhyConfFile(); });
}

int32_t GetVarnokFirstSetup(char* buffer, int32_t size) {
    return TextResult(buffer, size, [] { return StandSettings::Process().FirstSetup(); });
}

int32_t SetVarnokFirstSetup(const char* text) {
    // The caller learns nothing of the write, as the stand software expects.
    Guarded(false, [&] { return text && StandSettings::Process().WriteFirstSetup(text); });
    return 1;
}

int32_t SetVarnokLang(const char* text) {
    Guarded(false, [&] { return text && StandSettings::Process().WriteLanguage(text); });
    return 1;
}

int32_t GetVarnokSDKVersion(char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    return Guarded(0, [&] {
        const auto version = StandSettings::Process().SdkVersion();
        return version && CopyOut(*version, buffer, size) ? 1 : 0;
    });
}

int32_t DruskSDKChangeRoot(const char* text) {
    return Guarded(0, [&] { return text && StandSettings::Process().ChangeRoot(text) ? 1 : 0; });
}

int32_t DruskSDKChangeLogConfFile(const char* text) {
    return Guarded(0, [&] { return text && StandSettings::Process().ChangeLogConfFile(text) ? 1 : 0; });
}

int32_t DruskSDKChangePhyConfFile(const char* text) {
    return Guarded(0, [&] { return text && StandSettings::Process().ChangePhyConfFile(text) ? 1 : 0; });
}

int32_t DruskSDKChangeLang(const char* text) {
    return Guarded(0, [&] { return text && StandSettings::Process().ChangeLanguage(text) ? 1 : 0; });
}

int32_t GetPelmoraServerEnabled(const char* name) {
    return Guarded(0, [&] { return name && Configuration().ServerKey(name) ? 1 : 0; });
}

int32_t GetPelmoraMode(const char* name) {
    return Guarded(-1, [&] {
        if (!name)
            return -1;
        const auto words = Configuration().ConfigurationWords(name);
        if (words.empty() || IsNoneOrEmpty(words.front()))
            return -1;
        return words.size() < 3 ? 0 : zundel::ParseInteger(words[2], 10).value_or(0);
    });
}

int32_t GetPelmoraPort(const char* name, char* buffer, int32_t size) {
    return TextResult(buffer, size, [&] {
        const auto words = name ? Configuration().ConfigurationWords(name) : std::vector<std::string>();
        if (words.empty() || IsNoneOrEmpty(words.front()))
            return std::string("None");
        return WordOrNone(words, 1);
    });
}

int32_t GetPelmoraStand(char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    return Guarded(0, [&] {
        const StandConfiguration configuration = Configuration();
        const auto words = BlankWords(configuration.LogicalValue("MicStand", "Stand"));
        if (words.empty() || IsNoneOrEmpty(words.front()))
            return 0;
        return CopyOut(WordOrNone(BlankWords(configuration.PhysicalValue("Stand", words.front())), 0), buffer,
                       size)
                   ? 1
                   : 0;
    });
}

int32_t GetPelmoraStandPort(char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    return Guarded(0, [&] {
        const auto words = BlankWords(Configuration().LogicalValue("MicStand", "Stand"));
        const bool configured = !words.empty() && !IsNoneOrEmpty(words.front());
        const std::string port = configured ? WordOrNone(words, 1) : "None";
        CopyOut(IsNoneOrEmpty(port) ? "None" : port, buffer, size);
        return configured ? 1 : 0;
    });
}

int32_t GetPelmoraStandComp(const char* name) {
    return Guarded(0, [&] {
        const auto words = name ? Configuration().PhysicalWords(name) : std::nullopt;
        return words && words->size() >= 3 && (*words)[2] == "M" ? 1 : 0;
    });
}

int32_t GetPelmoraServer(const char* name, char* buffer, int32_t size) {
    return ComponentFile(name, "Server", buffer, size);
}

int32_t GetPelmoraServerApi(const char* name, char* buffer, int32_t size) {
    return ComponentFile(name, "ServerApi", buffer, size);
}

int32_t GetPelmoraImagePathCount() {
    return Guarded(0, [] { return LogicalNumber("OpticalPath", "ImagePathCount"); });
}

int32_t GetPelmoraImagePathDeviceCount() {
    return Guarded(0, [] { return LogicalNumber("OpticalPath", "ImagePathDeviceCount"); });
}

int32_t GetPelmoraOpticalPath(int32_t path, char* buffer, int32_t size) {
    return TextResult(buffer, size, [&] {
        const StandConfiguration configuration = Configuration();
        const auto keys = configuration.LogicalKeys("OpticalPath");
        // The first two keys are the counts; the paths follow in file order.
        const int64_t index = int64_t(path) + 1;
        if (index < 0 || index >= int64_t(keys.size()))
            return std::string("None");
        const std::string value = configuration.LogicalValue("OpticalPath", keys[size_t(index)]);
        return IsNoneOrEmpty(value) ? std::string("None")
                                    : std::string(zundel::CutToBuffer(value, kOpticalPathLength + 1));
    });
}

int32_t GetPelmoraMultiInstances() {
    return Guarded(0, [] { return FirstWordSet("GeneralSettings", "MultipleInstances") ? 1 : 0; });
}

int32_t GetPsiServer(const char* name, char* buffer, int32_t size) {
    return ServerSectionValue(name, "Server", true, buffer, size);
}

int32_t GetPsiServerApi(const char* name, char* buffer, int32_t size) {
    return ServerSectionValue(name, "ServerApi", true, buffer, size);
}

int32_t GetPsiServerData(const char* name, char* buffer, int32_t size) {
    return ServerSectionValue(name, "ServerData", true, buffer, size);
}

int32_t GetPsiGlobalData(const char* name, char* buffer, int32_t size) {
    return ServerSectionValue(name, "GlobalData", true, buffer, size);
}

int32_t GetPsiOperData(const char* name, char* buffer, int32_t size) {
    return ServerSectionValue(name, "OperData", true, buffer, size);
}

int32_t GetPsiNextLayer(const char* name, char* buffer, int32_t size) {
    return ServerSectionValue(name, "NextLayer", false, buffer, size);
}

int32_t GetPsiGlobalDataSection(const char* name, char* buffer, int32_t size) {
    return PhysicalWord(name, 4, buffer, size);
}

int32_t GetPsiOperationalDataSection(const char* name, char* buffer, int32_t size) {
    return PhysicalWord(name, 5, buffer, size);
}

int32_t GetPsiNextLayerServer(const char* layer, char* buffer, int32_t size) {
    return NextLayerValue(layer, "Server", true, buffer, size);
}

int32_t GetPsiNextLayerServerApi(const char* layer, char* buffer, int32_t size) {
    return NextLayerValue(layer, "ServerApi", true, buffer, size);
}

int32_t GetPsiNextLayerServerData(const char* layer, char* buffer, int32_t size) {
    return NextLayerValue(layer, "ServerData", true, buffer, size);
}

int32_t GetPsiNextLayerGlobalDataSection(const char* layer, char* buffer, int32_t size) {
    return NextLayerValue(layer, "GlobalData", false, buffer, size);
}

int32_t GetPsiNextLayerOperationalDataSection(const char* layer, char* buffer, int32_t size) {
    return NextLayerValue(layer, "OperData", false, buffer, size);
}
