#pragma once
// A shared library of the program's plug-in folder, loaded with RTLD_NOW | RTLD_LOCAL and unloaded with
// this object. A library is loaded only when its real path is a regular file inside that folder, so that
// neither a setting nor a link can make the program run a library from anywhere else.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct PluginLoadError {
    // True when the library was refused before loading: outside the folder, not a regular file, or a
    // name that is not a plain file name.
    bool refused = false;
    std::string text;
};

class PluginLibrary {
public:
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary();

    // Loads the library at that absolute path; null with the reason in error otherwise.
    static std::unique_ptr<PluginLibrary> Load(const std::filesystem::path& path, PluginLoadError& error);
    // Loads a plain file name of the plug-in folder; the Windows form "name.dll" loads "name.so". A name
    // with a separator or "..", and ".", are refused.
    static std::unique_ptr<PluginLibrary> LoadByName(std::string_view fileName, PluginLoadError& error);

    // Unloads the library now; false when the system refused to (its handle is given up either way).
    static bool Free(std::unique_ptr<PluginLibrary> library);

    // The export of that name, or null.
    void* Symbol(const char* name) const;
    template <typename Function> Function Find(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }
    // Sets target to the export of that name; false when the library lacks it.
    template <typename Function> bool Bind(const char* name, Function& target) const {
        target = Find<Function>(name);
        return target != nullptr;
    }

private:
    explicit PluginLibrary(void* handle) : m_handle(handle) {}

    void* m_handle;
};

} // namespace platform
