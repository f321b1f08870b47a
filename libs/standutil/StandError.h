#pragma once
// Filling the stand library's error records.

#include "libs/standutil/Zundel.h"

#include <string>
#include <string_view>

namespace zundel {

// Error numbers the utilities raise themselves.
enum StandErrorNumber : int32_t {
    kErrorMissingEntry = 13,
    kErrorInvalidParameter = 17,
    kErrorMissingFile = 18,
    kErrorWriteFailed = 36,
};
inline constexpr int32_t kLibraryErrorClass = 3;

// The text with each "%s" replaced by the next argument ("%%" gives "%"); a placeholder without an
// argument gets an empty text.
std::string FormatErrorText(std::string_view text, const char* const* arguments, size_t count);

// Sets the flag and fills the record; the length of the record's text.
int32_t FillError(int32_t* errorFlag, int32_t componentId, int32_t errorClass, int32_t errorNumber,
                  const char* argument1, const char* argument2, const char* argument3,
                  StandErrorRecord* record);

} // namespace zundel
