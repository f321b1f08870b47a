// Arbitrary bytes loaded as an experiment file below the root element of a real service, one input a
// load: the loader must build the subtree the file holds or refuse it and leave the tree as it was;
// it may not read out of bounds, loop or allocate without bound. What a load built is deleted again.
//
// The service program runs in a folder of its own, installed on a free loopback port, and is
// uninstalled (and so stopped) when the target ends.

#include "platform/Folders.h"
#include "platform/service/ServiceManager.h"
#include "store/base/VessamoSharedResources.h"
#include "store/base/fuzz/NoLog.h"
#include "store/client/VeskLoadSaveCallback.h"
#include "store/client/VeskObject.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VessamoClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace KetraVessamo;

constexpr ULONG kRoot = 1;

std::filesystem::path g_folder;

int RunServerProgram(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VESSAMO_SERVER_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What the program prints would only crowd the fuzzer's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return -1;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t FreeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket);
    return ntohs(address.sin_port);
}

void UseOwnFolder(const char* variable, const char* name) {
    const std::filesystem::path folder = g_folder / name;
    std::filesystem::create_directories(folder);
    setenv(variable, folder.c_str(), 1);
}

bool ServiceInstalled() {
    platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
    platform::SC_HANDLE service =
        manager ? platform::OpenService(manager, CVessamoSharedResources::GetServiceName().ToWide(),
                                        SERVICE_QUERY_STATUS)
                : nullptr;
    if (service)
        platform::CloseServiceHandle(service);
    if (manager)
        platform::CloseServiceHandle(manager);
    return service != nullptr;
}

void EndService() {
    CVessamoClient::DeleteInstance();
    // The service refuses to stop while it still counts a client, and it sees ours leave only after
    // the requests queued before; uninstalling succeeds once it has.
    for (int attempt = 0; attempt < 100 && ServiceInstalled(); ++attempt) {
        RunServerProgram({"uninstall"});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

CVeskObjectFactory& Factory() {
    return *CVessamoClient::GetInstance()->InterfaceFactory();
}

LONG ChildrenOfRoot() {
    CVeskObject* root = Factory().GetElement(kRoot);
    const LONG children = root->GetNumberOfChildren();
    root->Release();
    return children;
}

void DeleteChildrenFrom(LONG first) {
    CVeskObject* root = Factory().GetElement(kRoot);
    for (LONG index = root->GetNumberOfChildren() - 1; index >= first; --index) {
        if (CVeskObject* child = root->GetChild(index)) {
            child->Delete();
            child->Release();
        }
    }
    root->Release();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SilenceTheLog();
    std::string pattern = std::filesystem::temp_directory_path() / "experiment-load-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    g_folder = pattern;
    UseOwnFolder("HOME", "home");
    UseOwnFolder("XDG_RUNTIME_DIR", "runtime");
    UseOwnFolder("VARNOK_REGISTRY_DIR", "registry");
    UseOwnFolder("VARNOK_DATA_DIR", "data");
    UseOwnFolder("TMPDIR", "tmp");
    const std::filesystem::path blocks = g_folder / "blocks";
    std::filesystem::create_directories(blocks);
    if (RunServerProgram({"install", std::to_string(FreeLoopbackPort()), blocks.string()}) != 0 ||
        !CVessamoClient::CreateAndInitInstance() ||
        !CVessamoClient::GetInstance()->LogOn(CVeskString::FromUtf8(platform::UserName()), u"Fuzz")) {
        std::fprintf(stderr, "the store service did not start\n");
        std::abort();
    }
    std::atexit(EndService);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = g_folder / "input.vsk";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const LONG before = ChildrenOfRoot();
    CVeskLoadSaveCallback quiet;
    const bool loaded =
        CVessamoClient::GetInstance()->LoadElement(kRoot, CVeskString::FromUtf8(path.string()), quiet);
    // A refused file must leave nothing behind; a loaded one is taken away for the next input.
    if (!loaded && ChildrenOfRoot() != before)
        std::abort();
    DeleteChildrenFrom(before);
    return 0;
}
