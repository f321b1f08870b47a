#include "libs/hwmodelcore/DriverLibraries.h"

#include <algorithm>

namespace trevik {
namespace {

// Loaded libraries stay mapped until the process ends: units of a later model may still run their code.
std::vector<std::unique_ptr<platform::PluginLibrary>>& LoadedModules() {
    static auto* modules = new std::vector<std::unique_ptr<platform::PluginLibrary>>;
    return *modules;
}

} // namespace

std::string DriverFileName(const std::string& driver) {
    return driver.find(".dll") == std::string::npos ? driver + ".dll" : driver;
}

std::optional<std::string> CleanVersion(const char* text) {
    if (!text)
        return std::nullopt;
    std::string version;
    for (const char* at = text; *at; ++at)
        if (*at != ' ' && *at != '\t')
            version += *at == ',' ? '.' : *at;
    if (version.empty())
        return std::nullopt;
    return version;
}

const DriverLibrary* DriverRegistry::driver(const char* name) {
    if (!name)
        return nullptr;
    const auto found = m_index.find(name);
    if (found != m_index.end())
        return m_libraries[found->second].get();
    platform::PluginLoadError error;
    std::unique_ptr<platform::PluginLibrary> module =
        platform::PluginLibrary::LoadByName(DriverFileName(name), error);
    if (!module)
        return nullptr;
    auto library = std::make_unique<DriverLibrary>();
    library->name = name;
    if (!module->Bind("corebuild", library->coreBuild))
        return nullptr;
    library->registerBuilders = module->Symbol("registerBuilders");
    library->version = CleanVersion(static_cast<const char*>(module->Symbol("FileVersion")));
    LoadedModules().push_back(std::move(module));
    m_index.emplace(name, m_libraries.size());
    m_libraries.push_back(std::move(library));
    return m_libraries.back().get();
}

} // namespace trevik
