#pragma once
// The one process-wide lock of the drivers that reach the stand through the stand library: held around
// every sequence of calls into the library, on whatever thread. It is re-entrant, since a locked
// sequence calls operations that lock again. Work that must not run under it (publishing a bus
// message, whose decoupled delivery waits for the GUI thread while that thread may wait for this lock)
// is handed to AfterRelease and runs once the thread's outermost hold ends.

#include <functional>

class StandLibraryLock {
public:
    StandLibraryLock();
    // Runs the deferred work when this was the thread's outermost hold.
    ~StandLibraryLock();
    StandLibraryLock(const StandLibraryLock&) = delete;
    StandLibraryLock& operator=(const StandLibraryLock&) = delete;

    // Runs the work now when the calling thread holds no lock, else once its outermost hold ends.
    static void AfterRelease(std::function<void()> work);
    static bool IsHeldByThisThread();
};
