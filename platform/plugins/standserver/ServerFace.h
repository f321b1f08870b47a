#pragma once
// What the stand-in's component servers share: the injected errors, answers and texts of the test face
// and the record of what each key received, under the server's one lock.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>

#define SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace standserver {

// Records what the key received; false (the caller's flag and record set) when an error was injected
// into it. The record is the stand library's last-error record.
bool Enter(const char* key, const std::string& arguments, int32_t id, int32_t* flag, void* record);
// The injected answer of the key, else the value.
int32_t Answer(const char* key, int32_t value);
// The injected text of the key, else the text.
std::string Text(const char* key, const char* text);
std::mutex& Lock();
// The simulated focus drive's absolute position after it looked at a constant-speed move; a sample is
// recorded when the stand records positions. The caller holds the lock.
int32_t FocusPosition(bool sample);

inline std::string Words(std::initializer_list<int32_t> values) {
    std::string text;
    for (const int32_t value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

// A key that takes words and answers one: its body under the lock, -1 when an error was injected.
template <typename Body>
int32_t Serve(const char* key, std::initializer_list<int32_t> arguments, int32_t id, int32_t* flag,
              void* record, Body&& body) {
    std::lock_guard guard(Lock());
    if (!Enter(key, Words(arguments), id, flag, record))
        return -1;
    return Answer(key, body());
}

// A key that fills the caller's buffer with its text; false when it failed.
inline bool ServeText(const char* key, const char* text, char* buffer, int32_t size, int32_t id,
                      int32_t* flag, void* record) {
    std::lock_guard guard(Lock());
    if (!Enter(key, Words({size}), id, flag, record) || !buffer || size <= 0)
        return false;
    std::snprintf(buffer, size_t(size), "%s", Text(key, text).c_str());
    return true;
}

} // namespace standserver
