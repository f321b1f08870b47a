// The stage controller's library as a stand-in: every entry point records its call and answers the
// result a test scripted for it (0 by default). The stage driver's tests grow a simulated controller
// behind it.

#include "platform/plugins/LStep4Interface.h"

#include <charconv>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

#define LS_EXPORT __attribute__((visibility("default")))

// The short build is an older library without this entry point: it goes under another, unexported name.
#ifdef LSTEP4_WITHOUT_AXIS_DIRECTION
#define LS_SetAxisDirection LSTEP4_AbsentSetAxisDirection
#endif

namespace {

struct Calls {
    std::mutex mutex;
    std::string log;
    std::map<std::string, int32_t> results;
};

Calls& TheCalls() {
    static Calls calls;
    return calls;
}

template <typename T> std::string Formatted(T value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? "\"" + std::string(value) + "\"" : "null";
    } else if constexpr (std::is_pointer_v<T>) {
        return value ? "ptr" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    } else {
        return std::to_string(value);
    }
}

template <typename... Arguments> int32_t Record(const char* name, Arguments... arguments) {
    Calls& calls = TheCalls();
    std::lock_guard lock(calls.mutex);
    calls.log += name;
    ((calls.log += " " + Formatted(arguments)), ...);
    calls.log += "\n";
    const auto result = calls.results.find(name);
    return result == calls.results.end() ? 0 : result->second;
}

} // namespace

extern "C" {

// The arguments after a leading comma, none for ().
#define LSTEP4_AFTER_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define LSTEP4_ENTRY(name, parameters, arguments)                                                            \
    LS_EXPORT int32_t name parameters {                                                                      \
        return Record(#name LSTEP4_AFTER_COMMA arguments);                                                   \
    }
LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY

// Every call since the library loaded or the last clear, one a line ("LS_MoveAbs 1 2 3 4 1").
LS_EXPORT const char* lsSimLog() {
    static std::string copy;
    std::lock_guard lock(TheCalls().mutex);
    copy = TheCalls().log;
    return copy.c_str();
}

LS_EXPORT void lsSimClearLog() {
    std::lock_guard lock(TheCalls().mutex);
    TheCalls().log.clear();
}

// From now on the entry point of that name answers the result.
LS_EXPORT void lsSimSetResult(const char* name, int32_t result) {
    std::lock_guard lock(TheCalls().mutex);
    TheCalls().results[name] = result;
}
}
