// The spectrometer library stand-in: every entry point records its call and answers from the script
// that the tests set through the test face.

#include "platform/plugins/SimulatedCallLog.h"
#include "platform/plugins/SpectrometerLibraryInterface.h"
#include "platform/plugins/as161/SimulatedSpectrometerControl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define AS161_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    std::map<int32_t, int32_t> results;
    std::string ident;
    std::vector<double> table;
    std::vector<double> values;
    std::vector<int32_t> flags;
    int32_t readyAfter = 0;
    int32_t readyPolls = 0;
};

std::mutex g_lock;
Script g_script;
platform::plugins::SimulatedCallLog g_calls;

template <class... Args> int32_t Answer(int32_t ordinal, const char* format, Args... args) {
    g_calls.Record(format, ordinal, args...);
    const auto result = g_script.results.find(ordinal);
    return result == g_script.results.end() ? 0 : result->second;
}

template <class T> void CopyInto(const std::vector<T>& from, T* to, size_t capacity) {
    std::copy_n(from.begin(), std::min(from.size(), capacity), to);
}

} // namespace

AS161_EXPORT int32_t Ordinal1(int32_t port) {
    const std::lock_guard guard(g_lock);
    return Answer(1, "%d %d", port);
}

AS161_EXPORT int32_t Ordinal2() {
    const std::lock_guard guard(g_lock);
    return Answer(2, "%d");
}

AS161_EXPORT int32_t Ordinal3(int32_t milliseconds, int32_t count, int32_t trigger) {
    const std::lock_guard guard(g_lock);
    g_script.readyPolls = 0;
    return Answer(3, "%d %d %d %d", milliseconds, count, trigger);
}

AS161_EXPORT int32_t Ordinal4(int32_t device, double* table) {
    const std::lock_guard guard(g_lock);
    CopyInto(g_script.table, table, as161::kTableBytes / sizeof(double));
    return Answer(4, "%d %d", device);
}

AS161_EXPORT int32_t Ordinal5(int32_t device, double* values) {
    const std::lock_guard guard(g_lock);
    CopyInto(g_script.values, values, as161::kPixelCount);
    return Answer(5, "%d %d", device);
}

AS161_EXPORT int32_t Ordinal12(uint8_t* kind, char* text) {
    const std::lock_guard guard(g_lock);
    *kind = 1;
    std::memset(text, 0, as161::kIdentLength);
    std::memcpy(text, g_script.ident.data(), std::min<size_t>(g_script.ident.size(), as161::kIdentLength));
    return Answer(12, "%d");
}

AS161_EXPORT int32_t Ordinal22(int32_t device, int32_t first, int32_t last) {
    const std::lock_guard guard(g_lock);
    return Answer(22, "%d %d %d %d", device, first, last);
}

AS161_EXPORT int32_t Ordinal23(int32_t scans) {
    const std::lock_guard guard(g_lock);
    return Answer(23, "%d %d", scans);
}

AS161_EXPORT int32_t Ordinal27() {
    const std::lock_guard guard(g_lock);
    ++g_script.readyPolls;
    const bool ready = g_script.readyAfter >= 0 && g_script.readyPolls > g_script.readyAfter;
    Answer(27, "%d");
    return ready ? 1 : 0;
}

AS161_EXPORT int32_t Ordinal29(uint8_t mode) {
    const std::lock_guard guard(g_lock);
    return Answer(29, "%d %d", int(mode));
}

AS161_EXPORT int32_t Ordinal30(int32_t device, int32_t* flags) {
    const std::lock_guard guard(g_lock);
    CopyInto(g_script.flags, flags, as161::kFlagCount);
    return Answer(30, "%d %d", device);
}

AS161_EXPORT void As161SimReset() {
    const std::lock_guard guard(g_lock);
    g_script = Script();
    g_calls.Clear();
}

AS161_EXPORT void As161SimSetResult(int32_t ordinal, int32_t result) {
    const std::lock_guard guard(g_lock);
    g_script.results[ordinal] = result;
}

AS161_EXPORT void As161SimSetIdent(const char* text, int32_t length) {
    const std::lock_guard guard(g_lock);
    g_script.ident.assign(text, size_t(std::clamp(length, 0, as161::kIdentLength)));
}

AS161_EXPORT void As161SimSetTable(const double* wavelengths, int32_t count) {
    const std::lock_guard guard(g_lock);
    g_script.table.assign(wavelengths, wavelengths + count);
}

AS161_EXPORT void As161SimSetValues(const double* values, int32_t count) {
    const std::lock_guard guard(g_lock);
    g_script.values.assign(values, values + count);
}

AS161_EXPORT void As161SimSetFlags(const int32_t* flags, int32_t count) {
    const std::lock_guard guard(g_lock);
    g_script.flags.assign(flags, flags + count);
}

AS161_EXPORT void As161SimSetReadyAfter(int32_t polls) {
    const std::lock_guard guard(g_lock);
    g_script.readyAfter = polls;
}

AS161_EXPORT uint32_t As161SimCallCount() {
    const std::lock_guard guard(g_lock);
    return g_calls.Count();
}

AS161_EXPORT uint32_t As161SimCall(uint32_t index, char* text, uint32_t capacity) {
    const std::lock_guard guard(g_lock);
    return g_calls.Copy(index, text, capacity);
}
