#include "store/base/VeskStringHelper.h"

#include <climits>
#include <string.h>
#include <string>

namespace KetraVessamo {

CVeskString CVeskStringHelper::IntString(int32_t value) {
    return CVeskString::FromUtf8(std::to_string(value));
}

CVeskString CVeskStringHelper::IntString(uint32_t value) {
    return CVeskString::FromUtf8(std::to_string(value));
}

CVeskString CVeskStringHelper::DecodeError(DWORD code) {
    // strerrordesc_np, unlike strerror, answers null for codes it does not know and never uses the locale.
    const char* text = code <= DWORD(INT_MAX) ? strerrordesc_np(int(code)) : nullptr;
    return CVeskString::FromUtf8(text ? text : "No Message");
}

} // namespace KetraVessamo
