#pragma once
// The driver libraries that configurations name: loaded once per model, only by a plain file name of the
// program's plug-in folder ("stand" and "stand.dll" both load stand.so), and kept until the process ends.

#include "libs/hwmodelcore/Counting.h"
#include "platform/PluginLibrary.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trevik {

// The file name a driver name stands for: ".dll" appended unless the name holds it already (the test
// is case-sensitive, as the configurations expect).
std::string DriverFileName(const std::string& driver);
// A version text without blanks and TABs and with '.' for ','; nullopt for an empty one.
std::optional<std::string> CleanVersion(const char* text);

struct DriverLibrary {
    std::string name;
    std::optional<std::string> version;
    TrevikCoreBuild coreBuild = nullptr;
    void* registerBuilders = nullptr;
};

// Keeps its own copy of the library's name and version, so that units may outlive the model.
class DriverInfoImpl final : public solvik::DriverInfo, public CountedBase {
public:
    explicit DriverInfoImpl(const DriverLibrary& library)
        : m_name(library.name), m_version(library.version) {}
    const char* name() override { return m_name.c_str(); }
    const char* version() override { return m_version ? m_version->c_str() : nullptr; }

private:
    ~DriverInfoImpl() override = default;
    void deleteSelf() override { delete this; }

    std::string m_name;
    std::optional<std::string> m_version;
};

class DriverRegistry {
public:
    // The library of that name, loaded on first use; null for a null name or a library that cannot be
    // loaded or lacks corebuild (tried again at the next request).
    const DriverLibrary* driver(const char* name);

private:
    std::vector<std::unique_ptr<DriverLibrary>> m_libraries;
    std::map<std::string, size_t> m_index;
};

} // namespace trevik
