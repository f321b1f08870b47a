#pragma once
// What an operation throws, for the tests of the scan settings.

#include "foundation/LErrorPtr.h"

#include <functional>
#include <optional>
#include <string>

namespace settings_testing {

struct SThrownError {
    DWORD code = 0;
    std::wstring text;
};

// The error the operation raises; nothing when it raises none.
inline std::optional<SThrownError> ThrownError(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return SThrownError{error->GetCode(), error->GetText().Str()};
    }
    return std::nullopt;
}

} // namespace settings_testing
