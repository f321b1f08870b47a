#pragma once
// A component's physical server: a library of the plug-in folder whose functions are reached through the
// "ServerApi" section of the server-API file, one logical key to one export name. Every server function
// takes its own arguments, then the component id, the caller's error flag and the last-error record.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "platform/PluginLibrary.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelmora {

struct ServerKey {
    const char* key;
    bool required;
};

class PhysicalServer {
public:
    // Loads the server at the configured path (below the stand's root) and binds the keys in order; null
    // with error 8 (path) when it cannot be loaded, 9 (export, path) when a required key does not
    // resolve: nothing stays loaded then.
    static std::unique_ptr<PhysicalServer> Bind(const std::string& path, const std::string& apiFile,
                                                std::span<const ServerKey> keys, int32_t componentId,
                                                int32_t* errorFlag);
    // Binds as above and calls the first key, "Open", with the configuration name: a zero answer fails
    // (error 29 when the server gave no reason) and releases the server.
    static std::unique_ptr<PhysicalServer> Open(const char* name, const std::string& path,
                                                const std::string& apiFile, std::span<const ServerKey> keys,
                                                int32_t componentId, int32_t* errorFlag);

    bool Has(size_t key) const { return m_entries[key] != nullptr; }
    // A bound key's function for servers whose functions take only their own arguments; null when absent.
    void* Entry(size_t key) const { return m_entries[key]; }
    // An export of the server library outside its bound keys, or null.
    void* Symbol(const char* name) const { return m_library->Symbol(name); }
    // The library's configured file name.
    const std::string& Name() const { return m_name; }

    // Calls the key's function with the arguments and the trailing component id, flag and record.
    template <typename Result, typename... Args>
    Result Call(size_t key, int32_t* errorFlag, Args... args) const {
        using Function = Result (*)(Args..., int32_t, int32_t*, StandErrorRecord*);
        int32_t ignored = 0;
        return reinterpret_cast<Function>(m_entries[key])(args..., m_componentId,
                                                          errorFlag ? errorFlag : &ignored, &LastError());
    }

    // An optional function: absent, error 28 and the failure result.
    template <typename Result, typename... Args>
    Result CallOptional(size_t key, Result failure, int32_t* errorFlag, Args... args) const {
        if (!Has(key)) {
            Fail(errorFlag, m_componentId, kErrorNotImplemented);
            return failure;
        }
        return Call<Result>(key, errorFlag, args...);
    }

    // The component's hardware error through the server's error key: its answer, or when it failed the
    // number of a hardware error (class 2), 0 for any other.
    int32_t HardwareError(size_t key, int32_t* errorFlag) const;

private:
    PhysicalServer(std::unique_ptr<platform::PluginLibrary> library, std::string name, int32_t componentId)
        : m_library(std::move(library)), m_name(std::move(name)), m_componentId(componentId) {}

    std::unique_ptr<platform::PluginLibrary> m_library;
    std::string m_name;
    int32_t m_componentId;
    std::vector<void*> m_entries;
};

// Which hardware modes bind a named server; the others simulate.
enum class ServerModes { kModeOne, kEveryHardwareMode };

// The opening every plain component shares: its head and server names from the configuration, and its
// server bound and opened when the mode asks for one and a server is named.
bool OpenComponentServer(const char* name, int32_t mode, int32_t componentId, std::span<const ServerKey> keys,
                         ComponentHead& head, std::unique_ptr<PhysicalServer>& server, int32_t* errorFlag,
                         ServerModes modes = ServerModes::kModeOne);

// Closes the bound server, if any.
void CloseComponentServer(std::unique_ptr<PhysicalServer>& server, int32_t* errorFlag);
// The same for an open that fails after binding: the error that made it fail stays the last error.
void CloseFailedServer(std::unique_ptr<PhysicalServer>& server);

} // namespace pelmora
