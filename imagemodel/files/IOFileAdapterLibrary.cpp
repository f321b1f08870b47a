/*
 * Finds file adapters through a registry key whose value names are image extensions and whose
 * values are library paths, and loads them as plug-ins. LoadForExtension looks the path up and
 * passes it to Load, which wraps the library in an object; its functions are then fetched by name.
 * Failures are raised as adapter errors, except in RegisterShippedAdapters and FindSymbol, which
 * report through their results.
 */
#include "imagemodel/files/IOFileAdapterLibrary.h"

#include "imagemodel/files/IOAdapterErrors.h"
#include "platform/Folders.h"
#include "platform/PluginLibrary.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/registry/Registry.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

std::vector<CIOFileAdapterLibrary::SRegistration> CIOFileAdapterLibrary::ListRegistered() {
    platform::RegistryKey key;
    std::vector<std::wstring> names;
    LONG result = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kRegistryKey, key);
    if (result == ERROR_SUCCESS)
        result = key.ValueNames(names);
    // A registry that cannot be read now (no descriptor free) says why: the adapters are still there.
    if (result == ERROR_CANTREAD)
        RaiseAdapterError(FormatAdapterText(L"The registered file adapters cannot be read: %s.",
                                            CString::FromUtf8(std::generic_category().message(errno))));
    if (result != ERROR_SUCCESS)
        RaiseAdapterError(L"No file-adapter registered.");
    std::vector<SRegistration> adapters;
    for (const std::wstring& name : names) {
        std::wstring path;
        // Values that cannot be read as a string are skipped, so the list can end up empty
        // although names exist; hence the second test below.
        if (key.QueryString(name, path) == ERROR_SUCCESS)
            adapters.push_back({CString(name), CString(path)});
    }
    if (adapters.empty())
        RaiseAdapterError(L"No file-adapter registered.");
    return adapters;
}

bool CIOFileAdapterLibrary::RegisterShippedAdapters() {
    struct SShipped {
        const wchar_t* extension;
        const char* library;
    };
    static constexpr SShipped kShipped[] = {{L"tif", "TiffFileAdapter.so"}};
    platform::RegistryKey key;
    std::vector<std::wstring> names;
    if (platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, kRegistryKey, key) !=
            ERROR_SUCCESS ||
        key.ValueNames(names) != ERROR_SUCCESS)
        return false;
    // Any existing value ends the work here, so registrations already made are neither replaced
    // nor added to.
    if (!names.empty())
        return true;
    bool registered = false;
    for (const SShipped& shipped : kShipped) {
        const std::filesystem::path library = platform::PluginDir() / shipped.library;
        std::error_code error;
        // SetString stands before the "|| registered" so that it runs for each library found; one
        // success is enough for a true result.
        if (std::filesystem::is_regular_file(library, error))
            registered = key.SetString(shipped.extension, library.wstring()) == ERROR_SUCCESS || registered;
    }
    return registered;
}

std::unique_ptr<CIOFileAdapterLibrary> CIOFileAdapterLibrary::LoadForExtension(const CString& extension) {
    if (extension.IsEmpty())
        RaiseAdapterError(L"No image extension provided.");
    platform::RegistryKey key;
    std::wstring path;
    // An empty path counts as not registered, like a missing value.
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kRegistryKey, key) !=
            ERROR_SUCCESS ||
        key.QueryString(extension.Str(), path) != ERROR_SUCCESS || path.empty())
        RaiseAdapterError(FormatAdapterText(L"File-format %s not supported as image extension", extension));
    std::unique_ptr<CIOFileAdapterLibrary> library = Load(CString(path));
    // CheckDebug is optional: an adapter without it is used all the same.
    if (auto checkDebug = library->Find<FileAdapterCheckDebug>("CheckDebug"))
        checkDebug(0);
    return library;
}

std::unique_ptr<CIOFileAdapterLibrary> CIOFileAdapterLibrary::Load(const CString& path) {
    platform::PluginLoadError error;
    std::unique_ptr<platform::PluginLibrary> library = platform::PluginLibrary::Load(path.Str(), error);
    // Tested before the null check, so a refused library gets the message that names the permitted
    // folder instead of the general one.
    if (error.refused)
        RaiseAdapterError(FormatAdapterText(
            L"The file adapter '%s' is not loaded: only libraries in the plug-in folder '%s' are.", path,
            platform::PluginDir().wstring()));
    if (!library)
        RaiseAdapterError(
            FormatAdapterText(L"The file adapter '%s' cannot be loaded: %s", path, error.text.c_str()));
    return std::unique_ptr<CIOFileAdapterLibrary>(new CIOFileAdapterLibrary(std::move(library), path));
}

void* CIOFileAdapterLibrary::FindSymbol(const char* name) const {
    return m_library->Symbol(name);
}

// Callers get a non-null pointer or an exception; FindSymbol is the variant for functions an
// adapter may lack.
void* CIOFileAdapterLibrary::RequireSymbol(const char* name) const {
    void* symbol = FindSymbol(name);
    if (!symbol)
        RaiseAdapterError(
            FormatAdapterText(L"The file adapter '%s' lacks the function \"%s\".", m_path, name));
    return symbol;
}
