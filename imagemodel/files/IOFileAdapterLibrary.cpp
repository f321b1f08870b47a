#include "imagemodel/files/IOFileAdapterLibrary.h"

#include "imagemodel/files/IOAdapterErrors.h"
#include "platform/Folders.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/registry/Registry.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// The canonical form of the path when it names a regular file inside the plug-in folder.
std::optional<std::filesystem::path> ConfinedLibraryPath(const std::filesystem::path& path) {
    std::error_code error;
    if (!path.is_absolute())
        return std::nullopt;
    const std::filesystem::path library = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(library, error))
        return std::nullopt;
    const std::filesystem::path folder = std::filesystem::canonical(platform::PluginDir(), error);
    if (error)
        return std::nullopt;
    const auto [folderEnd, libraryAt] =
        std::mismatch(folder.begin(), folder.end(), library.begin(), library.end());
    if (folderEnd != folder.end())
        return std::nullopt;
    return library;
}

} // namespace

CIOFileAdapterLibrary::~CIOFileAdapterLibrary() {
    dlclose(m_handle);
}

std::vector<CIOFileAdapterLibrary::SRegistration> CIOFileAdapterLibrary::ListRegistered() {
    platform::RegistryKey key;
    std::vector<std::wstring> names;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kRegistryKey, key) !=
            ERROR_SUCCESS ||
        key.ValueNames(names) != ERROR_SUCCESS)
        RaiseAdapterError(L"No file-adapter registered.");
    std::vector<SRegistration> adapters;
    for (const std::wstring& name : names) {
        std::wstring path;
        if (key.QueryString(name, path) == ERROR_SUCCESS)
            adapters.push_back({CString(name), CString(path)});
    }
    if (adapters.empty())
        RaiseAdapterError(L"No file-adapter registered.");
    return adapters;
}

std::unique_ptr<CIOFileAdapterLibrary> CIOFileAdapterLibrary::LoadForExtension(const CString& extension) {
    if (extension.IsEmpty())
        RaiseAdapterError(L"No image extension provided.");
    platform::RegistryKey key;
    std::wstring path;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kRegistryKey, key) !=
            ERROR_SUCCESS ||
        key.QueryString(extension.Str(), path) != ERROR_SUCCESS || path.empty())
        RaiseAdapterError(FormatAdapterText(L"File-format %s not supported as image extension", extension));
    std::unique_ptr<CIOFileAdapterLibrary> library = Load(CString(path));
    if (auto checkDebug = library->Find<FileAdapterCheckDebug>("CheckDebug"))
        checkDebug(0);
    return library;
}

std::unique_ptr<CIOFileAdapterLibrary> CIOFileAdapterLibrary::Load(const CString& path) {
    const std::optional<std::filesystem::path> library = ConfinedLibraryPath(path.Str());
    if (!library)
        RaiseAdapterError(FormatAdapterText(
            L"The file adapter '%s' is not loaded: only libraries in the plug-in folder '%s' are.", path,
            platform::PluginDir().wstring()));
    void* handle = dlopen(library->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        RaiseAdapterError(FormatAdapterText(L"The file adapter '%s' cannot be loaded: %s", path, dlerror()));
    return std::unique_ptr<CIOFileAdapterLibrary>(new CIOFileAdapterLibrary(handle, path));
}

void* CIOFileAdapterLibrary::FindSymbol(const char* name) const {
    return dlsym(m_handle, name);
}

void* CIOFileAdapterLibrary::RequireSymbol(const char* name) const {
    void* symbol = FindSymbol(name);
    if (!symbol)
        RaiseAdapterError(
            FormatAdapterText(L"The file adapter '%s' lacks the function \"%s\".", m_path, name));
    return symbol;
}
