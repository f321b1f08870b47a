#pragma once
// The one instance of a class for the process: created on first use, deleted on request (the end of
// the process, and tests). The class befriends its slot, so that only the slot makes and deletes it.

#include <mutex>

template <class T> class CProcessSingleton {
public:
    static T* Get() {
        std::lock_guard lock(Lock());
        if (!Instance())
            Instance() = new T;
        return Instance();
    }
    static void Destroy() {
        std::lock_guard lock(Lock());
        delete Instance();
        Instance() = nullptr;
    }

private:
    static T*& Instance() {
        static T* instance = nullptr;
        return instance;
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
};
