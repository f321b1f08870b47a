#pragma once
// Where the stand software's configuration lives: the settings of the SDK's registry key, each
// replaceable for the rest of the process by an override of its own.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zundel {

// The logical configuration path of a stand without one. It is never read, so that a file of that
// name in the current folder cannot stand in for the configuration.
inline constexpr std::string_view kNoFile = "0";

class StandSettings {
public:
    // The one instance of the process, whose overrides every reader sees.
    static StandSettings& Process();

    // The root folder and the language; "0" when they are "None" or empty.
    std::string RootDir() const;
    std::string Language() const;
    // The configuration files relative to the root; "None" when the registry has none.
    std::string LogConfFile() const;
    std::string PhyConfFile() const;
    // The first-set-up marker; "FALSE" when it is "None" or empty.
    std::string FirstSetup() const;
    // The SDK's current version, the name of the subkey that holds the settings.
    std::optional<std::string> SdkVersion() const;

    // Registry writes; false when the settings' key cannot be opened or written.
    bool WriteFirstSetup(std::string_view text) const;
    bool WriteLanguage(std::string_view text) const;

    // Overrides; false when the text is refused.
    bool ChangeRoot(std::string_view text);
    bool ChangeLogConfFile(std::string_view text);
    bool ChangePhyConfFile(std::string_view text);
    bool ChangeLanguage(std::string_view text);

    // Root and logical file; kNoFile when either is "None" or empty.
    std::string LogicalConfigPath() const;
    // Root and physical file, unchecked.
    std::string PhysicalConfigPath() const;
    // A file name of the configuration placed below the root.
    std::string BelowRoot(std::string_view file) const;

private:
    struct Override {
        bool set = false;
        std::string text;
    };

    // The override when set, else the registry value, else "None".
    std::string Setting(const Override& override, std::string_view name) const;
    bool SetOverride(Override& override, std::string_view text, size_t limit);

    mutable std::mutex m_lock;
    Override m_root;
    Override m_logConfFile;
    Override m_phyConfFile;
    Override m_language;
};

} // namespace zundel
