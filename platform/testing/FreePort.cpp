#include "platform/testing/FreePort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::testing {
namespace {

// Below the kernel's ephemeral ports (32768 and up), which the outgoing connections of the tests running
// beside take, so that none of them can take the port between its choice and the server's bind.
constexpr int kFirstPort = 20000;
constexpr int kLastPort = 32767;
// The machine-wide folder of the port locks: not the test's own temporary folder, which differs per test.
constexpr const char* kLockFolder = "/tmp/varnok-test-ports";

// Holds the port's lock for the rest of the process, so that no other test process chooses it; false
// when another live process holds it.
bool Reserve(int port) {
    mkdir(kLockFolder, 0777);
    const std::string path = std::string(kLockFolder) + "/" + std::to_string(port);
    const int fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true; // the descriptor stays open: the lock ends with the process
}

// Binds a socket to the loopback port (0: the kernel's choice) and answers the port bound, or 0.
uint16_t BindAndRelease(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

} // namespace

uint16_t FreeLoopbackPort() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(kFirstPort, kLastPort);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = pick(random);
        if (Reserve(port) && BindAndRelease(uint16_t(port)) != 0)
            return uint16_t(port);
    }
    return BindAndRelease(0);
}

} // namespace platform::testing
