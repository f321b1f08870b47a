#pragma once
// The one program-wide instance of a class, made on first use and destroyed on release. Creation is
// serialised, so a first use on two threads still makes one instance.

#include <memory>
#include <mutex>

template <typename T> class CProgramSingleton {
public:
    static T& Get() {
        std::lock_guard lock(s_mutex);
        if (!s_instance)
            s_instance = std::make_unique<T>();
        return *s_instance;
    }
    static void Release() {
        std::lock_guard lock(s_mutex);
        s_instance.reset();
    }

private:
    inline static std::mutex s_mutex;
    inline static std::unique_ptr<T> s_instance;
};
