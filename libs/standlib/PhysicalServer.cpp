#include "libs/standlib/PhysicalServer.h"

#include "libs/standlib/Pelmora.h"

namespace pelmora {
namespace {

constexpr int32_t kNameBuffer = 261;
constexpr size_t kOpenKey = 0;
constexpr size_t kCloseKey = 1;
constexpr int32_t kHardwareErrorClass = 2;

// The configured name: the configuration places it below the root, but servers come only from the
// plug-in folder, so what is left must be a plain file name there.
std::string ConfiguredName(const std::string& path) {
    char root[kNameBuffer] = {};
    GetVarnokRootDir(root, kNameBuffer);
    const std::string prefix = std::string(root) + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

} // namespace

std::unique_ptr<PhysicalServer> PhysicalServer::Bind(const std::string& path, const std::string& apiFile,
                                                     std::span<const ServerKey> keys, int32_t componentId,
                                                     int32_t* errorFlag) {
    const std::string name = ConfiguredName(path);
    platform::PluginLoadError loadError;
    auto library = platform::PluginLibrary::LoadByName(name, loadError);
    if (!library) {
        Fail(errorFlag, componentId, kErrorLoadServer, name.c_str());
        return nullptr;
    }
    std::unique_ptr<PhysicalServer> server(new PhysicalServer(std::move(library), name, componentId));
    for (const ServerKey& key : keys) {
        char exportName[kNameBuffer] = {};
        const bool named = GetNamedString("ServerApi", key.key, exportName, kNameBuffer, apiFile.c_str());
        void* entry = named ? server->m_library->Symbol(exportName) : nullptr;
        if (!entry && key.required) {
            Fail(errorFlag, componentId, kErrorServerFunction, named ? exportName : key.key, name.c_str());
            return nullptr;
        }
        server->m_entries.push_back(entry);
    }
    return server;
}

std::unique_ptr<PhysicalServer> PhysicalServer::Open(const char* name, const std::string& path,
                                                     const std::string& apiFile,
                                                     std::span<const ServerKey> keys, int32_t componentId,
                                                     int32_t* errorFlag) {
    auto server = Bind(path, apiFile, keys, componentId, errorFlag);
    if (server && server->Call<int32_t>(kOpenKey, errorFlag, name) == 0) {
        if (!Failed(errorFlag))
            Fail(errorFlag, componentId, kErrorUnexpectedResult);
        return nullptr;
    }
    return server;
}

int32_t PhysicalServer::HardwareError(size_t key, int32_t* errorFlag) const {
    const int32_t result = Call<int32_t>(key, errorFlag);
    if (!Failed(errorFlag))
        return result;
    return LastError().errorClass == kHardwareErrorClass ? LastError().errorNumber : 0;
}

bool OpenComponentServer(const char* name, int32_t mode, int32_t componentId, std::span<const ServerKey> keys,
                         ComponentHead& head, std::unique_ptr<PhysicalServer>& server, int32_t* errorFlag,
                         ServerModes modes) {
    head.mode = mode;
    std::string path;
    if (!name) {
        Fail(errorFlag, componentId, kErrorInvalidParameter);
        return false;
    }
    if (!ReadServerData(name, componentId, head, errorFlag) ||
        !ReadServerNames(name, componentId, path, errorFlag))
        return false;
    const bool hardware = modes == ServerModes::kModeOne ? mode == 1 : mode != 0;
    if (!hardware || path.empty())
        return true;
    server = PhysicalServer::Open(name, path, ApiFile(name), keys, componentId, errorFlag);
    return server != nullptr;
}

void CloseComponentServer(std::unique_ptr<PhysicalServer>& server, int32_t* errorFlag) {
    if (server)
        server->Call<int32_t>(kCloseKey, errorFlag);
    server.reset();
}

void CloseFailedServer(std::unique_ptr<PhysicalServer>& server) {
    const StandErrorRecord cause = LastError();
    int32_t ignored = 0;
    CloseComponentServer(server, &ignored);
    LastError() = cause;
}

} // namespace pelmora
