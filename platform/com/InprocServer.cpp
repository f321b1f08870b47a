#include "platform/com/InprocServer.h"

#include "platform/PluginLibrary.h"
#include "platform/Utf.h"
#include "platform/com/LocalServer.h"
#include "platform/registry/Registry.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform::com {
namespace {

using GetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

thread_local int t_initializations = 0;

// The libraries loaded so far, by file name; never unloaded.
std::mutex g_librariesLock;
std::map<std::string, std::unique_ptr<PluginLibrary>>& Libraries() {
    static std::map<std::string, std::unique_ptr<PluginLibrary>> libraries;
    return libraries;
}

std::string InprocLibraryName(REFCLSID clsid) {
    RegistryKey key;
    std::wstring name;
    if (RegistryKey::Open(RegistryRoot::ClassesRoot, L"CLSID\\" + GuidText(clsid) + L"\\InprocServer32",
                          key) != ERROR_SUCCESS ||
        key.QueryString(L"", name) != ERROR_SUCCESS)
        return {};
    return WideToUtf8(name);
}

} // namespace

HRESULT GetInprocClassObject(REFCLSID clsid, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    const std::string name = InprocLibraryName(clsid);
    if (name.empty())
        return REGDB_E_CLASSNOTREG;
    std::lock_guard lock(g_librariesLock);
    auto& libraries = Libraries();
    auto found = libraries.find(name);
    if (found == libraries.end()) {
        PluginLoadError error;
        std::unique_ptr<PluginLibrary> library = PluginLibrary::LoadByName(name, error);
        if (!library)
            return CO_E_DLLNOTFOUND;
        found = libraries.emplace(name, std::move(library)).first;
    }
    const auto getClassObject = found->second->Find<GetClassObjectFunction>("DllGetClassObject");
    return getClassObject ? getClassObject(clsid, iid, result) : CO_E_ERRORINDLL;
}

} // namespace platform::com

HRESULT CoInitialize(void*) {
    return platform::com::t_initializations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (platform::com::t_initializations > 0)
        --platform::com::t_initializations;
}

HRESULT OleRun(IUnknown* object) {
    return object ? S_OK : E_INVALIDARG;
}
