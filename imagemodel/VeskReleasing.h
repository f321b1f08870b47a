#pragma once
// Holders of the store's reference-counted objects (memory accesses, memory and data locks) that
// give their one reference back when they go.

#include <memory>

struct SVeskRelease {
    template <typename T> void operator()(T* object) const { object->Release(); }
};

template <typename T> using VeskHeld = std::unique_ptr<T, SVeskRelease>;
