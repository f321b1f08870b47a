/*
 * Turns a path or bare file name into a loaded shared library, provided its real location lies
 * under the plug-in folder. LoadByName checks the name's text and hands the joined path to Load,
 * which resolves it, compares it with the folder and only then calls dlopen. The returned object
 * owns the handle: its destructor closes it unless Free has taken it first.
 */
#include "platform/PluginLibrary.h"

#include "platform/Folders.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace platform {
namespace {

// The canonical form of the path when it names a regular file inside the plug-in folder.
std::optional<std::filesystem::path> ConfinedLibraryPath(const std::filesystem::path& path) {
    std::error_code error;
    if (!path.is_absolute())
        return std::nullopt;
    // Resolves links and "..", so the comparison below sees the real location; a missing path
    // fails here.
    const std::filesystem::path library = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(library, error))
        return std::nullopt;
    const std::filesystem::path folder = std::filesystem::canonical(PluginDir(), error);
    if (error)
        return std::nullopt;
    // Compares whole path components: with the folder /a/plug, /a/plug/x.so uses up every folder
    // component and passes, while /a/plugins/x.so stops at "plug".
    const auto [folderEnd, libraryAt] =
        std::mismatch(folder.begin(), folder.end(), library.begin(), library.end());
    if (folderEnd != folder.end())
        return std::nullopt;
    return library;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
               // The cast matters because tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

PluginLibrary::~PluginLibrary() {
    if (m_handle)
        dlclose(m_handle);
}

bool PluginLibrary::Free(std::unique_ptr<PluginLibrary> library) {
    // Emptying the member first keeps the destructor, which still runs for this object, from
    // closing the handle twice.
    void* handle = std::exchange(library->m_handle, nullptr);
    return dlclose(handle) == 0;
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::filesystem::path& path,
                                                   PluginLoadError& error) {
    const std::optional<std::filesystem::path> library = ConfinedLibraryPath(path);
    if (!library) {
        error = {true, "only libraries in the plug-in folder '" + PluginDir().string() + "' are loaded"};
        return nullptr;
    }
    void* handle = dlopen(library->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = {false, dlerror()};
        return nullptr;
    }
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle));
}

std::unique_ptr<PluginLibrary> PluginLibrary::LoadByName(std::string_view fileName, PluginLoadError& error) {
    if (fileName.empty() || fileName == "." || fileName.find("..") != std::string_view::npos ||
        fileName.find_first_of("/\\") != std::string_view::npos) {
        error = {true, "'" + std::string(fileName) + "' is not a plain file name"};
        return nullptr;
    }
    std::string name(fileName);
    // "Filter.DLL" becomes "Filter.so"; other names pass unchanged.
    if (EndsWithIgnoringCase(name, ".dll"))
        name.replace(name.size() - 4, 4, ".so");
    return Load(PluginDir() / name, error);
}

void* PluginLibrary::Symbol(const char* name) const {
    return dlsym(m_handle, name);
}

} // namespace platform
