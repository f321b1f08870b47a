#pragma once
// The stand configuration's two files: the logical one (which components the stand has, their ports
// and modes, the image paths) and the physical one (which server serves each component).

#include "libs/standutil/StandSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zundel {

class StandConfiguration {
public:
    explicit StandConfiguration(const StandSettings& settings) : m_settings(settings) {}

    // The blank-separated words of a component's "Configuration" entry ("None" when it is absent).
    std::vector<std::string> ConfigurationWords(std::string_view name) const;
    // The first word, the server key; nothing when it is "None" or empty.
    std::optional<std::string> ServerKey(std::string_view name) const;

    // A value of the logical or the physical file; "None" when it is absent.
    std::string LogicalValue(std::string_view section, std::string_view key) const;
    std::string PhysicalValue(std::string_view section, std::string_view key) const;
    // The keys of a section of the logical file in file order.
    std::vector<std::string> LogicalKeys(std::string_view section) const;

    // The words of the component's physical entry; nothing when the component has no server key.
    std::optional<std::vector<std::string>> PhysicalWords(std::string_view name) const;
    // The section of the component's server, nothing when there is none ("NO").
    std::optional<std::string> ServerSection(std::string_view name) const;

    // A file name of the configuration below the root; "None" (or nothing) stays "None".
    std::string FileBelowRoot(const std::string& value) const;

private:
    const StandSettings& m_settings;
};

// Words split at single blanks, as the configuration's entries are.
std::vector<std::string> BlankWords(std::string_view text);

} // namespace zundel
