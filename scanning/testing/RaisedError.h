#pragma once
// The program's error that an operation raised, as the scanning tests compare it.

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "platform/wintypes.h"

#include <functional>
#include <optional>
#include <string>

struct SRaised {
    DWORD code = 0;
    std::wstring text;
    bool operator==(const SRaised&) const = default;
};

// Nothing when the operation raised no error.
inline std::optional<SRaised> Raised(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return SRaised{error->GetCode(), error->GetText().Str()};
    }
    return std::nullopt;
}

// The text of a raised error of its own text.
inline std::optional<std::wstring> RaisedText(const std::function<void()>& operation) {
    const std::optional<SRaised> raised = Raised(operation);
    return raised ? std::optional(raised->text) : std::nullopt;
}
