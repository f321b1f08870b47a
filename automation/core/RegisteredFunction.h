#pragma once
// The one function of a kind that a higher layer installs for the layers below (a creator, a
// computation); empty until installed. Each std::function type has a slot of its own.

#include <mutex>
#include <utility>

template <class Function> class CRegisteredFunction {
public:
    // Returns the previous function.
    static Function Set(Function function) {
        std::lock_guard lock(Lock());
        return std::exchange(Slot(), std::move(function));
    }
    // A copy, so that it may run while another thread installs a new one.
    static Function Get() {
        std::lock_guard lock(Lock());
        return Slot();
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static Function& Slot() {
        static Function function;
        return function;
    }
};
