// The camera-server library: one simulated camera behind the entry points the camera driver calls,
// set up and watched through the test face. Built twice: complete, and lacking the entry points that
// OMBRIX_LACKING leaves out, as an older server would.

#include "platform/plugins/OmbrixServerInterface.h"
#include "platform/plugins/SimulatedCallLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// C linkage keeps the names unmangled for lookup by name, and the default visibility exports them
// even when the build hides symbols.
#define OMBRIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one connection number given out; 0 stands for a server that did not answer.
constexpr DWORD kConnection = 0x5E1;

// All state of the simulated server. The entry points and the test face may come from different
// threads, so each takes the lock before touching it. The starting values match those that
// OmbrixSimReset restores.
struct SServer {
    std::mutex lock;
    bool answers = false;
    std::vector<SHORT> capabilities;
    SHORT width = 0;
    SHORT height = 0;
    double integration = 100.0;
    std::vector<BYTE> header;
    DWORD blockSize = 0;
    platform::plugins::SimulatedCallLog calls;
};

SServer& Server() {
    static SServer server;
    return server;
}

// Compares with the fixed number only. Whether the server was opened or closed is not tracked.
bool IsConnection(DWORD connection) {
    return connection == kConnection;
}

} // namespace

// The call is logged even when the server is set not to answer.
OMBRIX_EXPORT DWORD Ombrix_OpenServer(HWND, const char*) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("OpenServer");
    return server.answers ? kConnection : 0;
}

OMBRIX_EXPORT int Ombrix_CloseServer(DWORD connection) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("CloseServer");
    return IsConnection(connection);
}

OMBRIX_EXPORT int Ombrix_SetApplicationInUse(DWORD connection, SHORT application) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("SetApplicationInUse %d", int(application));
    return IsConnection(connection);
}

// Not logged. With a wrong connection the outputs are left untouched, so callers must look at the
// result first.
OMBRIX_EXPORT int Ombrix_GetResolution(DWORD connection, SHORT* width, SHORT* height) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    if (!IsConnection(connection))
        return 0;
    *width = server.width;
    *height = server.height;
    return 1;
}

OMBRIX_EXPORT int Ombrix_Acquire(DWORD connection) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("Acquire");
    return IsConnection(connection);
}

// The value is logged for any connection but kept only for the right one: 100.0 is logged as
// "CameraIntegration 100".
OMBRIX_EXPORT int Ombrix_CameraIntegration(DWORD connection, double milliseconds) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("CameraIntegration %g", milliseconds);
    if (IsConnection(connection))
        server.integration = milliseconds;
    return IsConnection(connection);
}

// Shows no window and answers at once. The result is written even for a wrong connection, so the
// pointer must not be null.
OMBRIX_EXPORT int Ombrix_ImageSetupDlg(DWORD connection, SHORT, SHORT, double* result) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("ImageSetupDlg");
    *result = 1.0;
    return IsConnection(connection);
}

OMBRIX_EXPORT int Ombrix_LiveImageDlg(DWORD connection, SHORT, SHORT, double* result) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("LiveImageDlg");
    *result = 1.0;
    return IsConnection(connection);
}

#ifndef OMBRIX_LACKING
// A capability counts only in group 800 and only when OmbrixSimSetServer listed it; everything
// else answers 0.
OMBRIX_EXPORT SHORT Ombrix_GetCapability(DWORD connection, SHORT group, SHORT capability, SHORT) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    const bool has = std::find(server.capabilities.begin(), server.capabilities.end(), capability) !=
                     server.capabilities.end();
    return IsConnection(connection) && group == 800 && has ? 1 : 0;
}

// Gives back the last accepted CameraIntegration value, or 100 after a reset.
OMBRIX_EXPORT int Ombrix_GetCameraIntegration(DWORD connection, double* milliseconds) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    if (!IsConnection(connection))
        return 0;
    *milliseconds = server.integration;
    return 1;
}

// Each call builds a new block, and the server keeps no handle to it, so freeing it falls to the
// caller.
OMBRIX_EXPORT HGLOBAL Ombrix_ReadImageDIB(DWORD connection) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.calls.Record("ReadImageDIB");
    // A block size of 0, as after a reset, means that there is no image to read.
    if (!IsConnection(connection) || server.blockSize == 0)
        return nullptr;
    // GHND gives movable memory, so its address is valid only between GlobalLock and GlobalUnlock.
    HGLOBAL block = GlobalAlloc(GHND, server.blockSize);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    // A header longer than the block is cut, which keeps the copy within the block.
    const size_t header = std::min<size_t>(server.header.size(), server.blockSize);
    std::copy_n(server.header.begin(), header, bytes);
    // With a 40-byte header and a 300-byte block, byte 40 holds 40, byte 251 holds 0 and byte 299
    // holds 48. The period of 251 does not line up with widths that are powers of two, so a
    // shifted row shows.
    for (size_t i = header; i < server.blockSize; ++i)
        bytes[i] = BYTE(i % 251);
    GlobalUnlock(block);
    return block;
}
#endif

// Puts back the starting state, with a server that does not answer, and empties the call log.
OMBRIX_EXPORT void OmbrixSimReset() {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.answers = false;
    server.capabilities.clear();
    server.width = server.height = 0;
    server.integration = 100.0;
    server.header.clear();
    server.blockSize = 0;
    server.calls.Clear();
}

OMBRIX_EXPORT void OmbrixSimSetServer(int answers, const SHORT* capabilities, int capabilityCount,
                                      SHORT width, SHORT height) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.answers = answers != 0;
    // The list is copied, so the caller may drop its own. A negative count is taken as an empty
    // list.
    server.capabilities.assign(capabilities, capabilities + std::max(0, capabilityCount));
    server.width = width;
    server.height = height;
}

// Only the header is copied here; ReadImageDIB fills the rest of the block when it is called.
OMBRIX_EXPORT void OmbrixSimSetBitmap(const BYTE* header, DWORD headerSize, DWORD blockSize) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    server.header.assign(header, header + headerSize);
    server.blockSize = blockSize;
}

OMBRIX_EXPORT DWORD OmbrixSimCallCount() {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    return server.calls.Count();
}

// The text is copied into the caller's buffer under the lock, so the log cannot change during the
// copy.
OMBRIX_EXPORT DWORD OmbrixSimCall(DWORD index, char* text, DWORD capacity) {
    SServer& server = Server();
    std::lock_guard lock(server.lock);
    return server.calls.Copy(index, text, capacity);
}
