#pragma once
// Nothing thrown inside the library may cross its C interface: an export that cannot finish gives its
// failure result.

namespace zundel {

template <typename Result, typename Body> Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// True when no text argument is null.
template <typename... Texts> bool Given(const Texts*... texts) {
    return ((texts != nullptr) && ...);
}

} // namespace zundel
