/*
 * Gives a benchmark process its own store service and makes the images and file copies its cases
 * work with. The constructor points the environment at a new temporary folder before it installs
 * the service and logs on; the destructor ends the client, then the service, then deletes the
 * folder. Failures during set-up throw, while the program and copy helpers report theirs through
 * the return value.
 */
#include "bench/BenchService.h"

#include "imagemodel/NDMultiDimImage.h"
#include "platform/Folders.h"
#include "platform/testing/FreePort.h"
#include "store/client/VessamoClient.h"
#include "store/service/testing/ServerProgram.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace KetraVessamo;

BenchService::BenchService(const char* name) {
    std::string folder = "/tmp/" + std::string(name) + ".XXXXXX";
    // mkdtemp replaces the six X in the string itself, so the folder's real name is known only
    // after this call.
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("mkdtemp");
    m_root = folder;
    // Set before the install below, so that processes started with this environment inherit the
    // private folders.
    for (const char* variable : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
        setenv(variable, folder.c_str(), 1);
    setenv("VARNOK_REGISTRY_DIR", (m_root / "registry").c_str(), 1);
    setenv("VARNOK_DATA_DIR", (m_root / "data").c_str(), 1);
    setenv("VARNOK_EVENT_LOG", (m_root / "events.log").c_str(), 1);
    const std::string port = std::to_string(platform::testing::FreeLoopbackPort());
    if (testing::RunServerProgram({"install", port, Blocks().string()}).exitCode != 0 ||
        !CVessamoClient::CreateAndInitInstance() ||
        !CVessamoClient::GetInstance()->LogOn(CVeskString::FromUtf8(platform::UserName()),
                                              CVeskString::FromUtf8(name)))
        throw std::runtime_error("the service did not start");
}

BenchService::~BenchService() {
    CVessamoClient::DeleteInstance();
    testing::KillServiceProcess();
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

int RunProgram(std::vector<std::string> arguments) {
    // The pointers lead into the strings of arguments, which must stay unchanged until the spawn;
    // the null pointer ends the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) < 0)
        return -1;
    // A program ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CopyAndSync(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& target) {
    std::vector<std::string> arguments = {"/bin/cp"};
    for (const auto& source : sources)
        arguments.push_back(source.string());
    arguments.push_back(target.string());
    if (RunProgram(arguments) != 0)
        return false;
    const bool intoFolder = std::filesystem::is_directory(target);
    for (const auto& source : sources) {
        // In a folder each copy has its source's file name; otherwise the target is the copy
        // itself.
        const std::filesystem::path copy = intoFolder ? target / source.filename() : target;
        const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        // A descriptor opened for reading is enough for fsync, which writes out the file's data
        // whichever process wrote it.
        const bool synced = fd >= 0 && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (!synced)
            return false;
    }
    return true;
}

std::unique_ptr<CNDMultiDimImage> NewStoredImage(std::initializer_list<std::pair<uint32_t, uint32_t>> dimensions,
                                                 int32_t bytesPerSample, int32_t bitsPerSample) {
    auto image = std::make_unique<CNDMultiDimImage>();
    CNDDimensionSingle dimension;
    for (const auto& [kind, size] : dimensions) {
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(size);
        image->AddDimension(dimension, 0);
    }
    image->GetDescription()->SetBytesPerSample(bytesPerSample);
    image->GetDescription()->SetBitsPerSample(bitsPerSample);
    // Comes last, once the dimensions and the sample format are set.
    if (!image->CreateData())
        throw std::runtime_error("no image");
    return image;
}

std::unique_ptr<CNDMultiDimImage> NewStoredStack(uint32_t width, uint32_t height, uint32_t planes,
                                                 int32_t bitsPerSample, uint32_t thirdKind, int32_t bytesPerSample) {
    // A third kind of 0 counts as not given and selects z.
    return NewStoredImage({{NDKind::X, width}, {NDKind::Y, height}, {thirdKind ? thirdKind : NDKind::Z, planes}},
                          bytesPerSample, bitsPerSample);
}
