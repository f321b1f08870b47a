#pragma once
// One file-adapter plug-in library. The registry key "Software\Varnok\FileAdapter" of HKEY_LOCAL_MACHINE
// names one library per file extension by its absolute path; a library is loaded only when that path
// leads to a regular file inside the program's plug-in folder, and is unloaded with this object.

#include "platform/PluginLibrary.h"
#include "platform/classlib/CString.h"

#include <memory>
#include <vector>

class CIOFileAdapterLibrary {
public:
    static constexpr const wchar_t* kRegistryKey = L"Software\\Varnok\\FileAdapter";

    struct SRegistration {
        // Without the dot ("tif").
        CString extension;
        CString path;
    };

    CIOFileAdapterLibrary(const CIOFileAdapterLibrary&) = delete;
    CIOFileAdapterLibrary& operator=(const CIOFileAdapterLibrary&) = delete;

    // Every registered adapter in the key's order; raises "No file-adapter registered." when the key is
    // missing or holds none, and says why when the registry cannot be read.
    static std::vector<SRegistration> ListRegistered();
    // The adapter registered for the extension, loaded, its "CheckDebug" called with 0. Raises for an
    // empty extension, one without adapter, and a library that is refused or does not load.
    static std::unique_ptr<CIOFileAdapterLibrary> LoadForExtension(const CString& extension);
    // Loads the library at that absolute path when it lies inside the plug-in folder; raises otherwise.
    static std::unique_ptr<CIOFileAdapterLibrary> Load(const CString& path);
    // As an installation would: registers the adapters shipped in the plug-in folder when the key lists
    // none. A key that names adapters is left as it is. False when nothing could be registered.
    static bool RegisterShippedAdapters();

    // The export of that name, or null.
    template <typename Function> Function Find(const char* name) const {
        return reinterpret_cast<Function>(FindSymbol(name));
    }
    // The export of that name; raises when the library lacks it.
    template <typename Function> Function Require(const char* name) const {
        return reinterpret_cast<Function>(RequireSymbol(name));
    }
    const CString& GetPath() const { return m_path; }

private:
    CIOFileAdapterLibrary(std::unique_ptr<platform::PluginLibrary> library, const CString& path)
        : m_library(std::move(library)), m_path(path) {}
    void* FindSymbol(const char* name) const;
    void* RequireSymbol(const char* name) const;

    std::unique_ptr<platform::PluginLibrary> m_library;
    CString m_path;
};
