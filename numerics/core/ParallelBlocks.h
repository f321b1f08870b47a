#pragma once
// Runs the independent blocks of a tool's work on a small pool of threads, one per core by default, kept
// from run to run (a run that finds them busy starts threads of its own). The calling thread hears of every
// finished block, so that progress and the abort request stay on the thread that owns them; the result does
// not depend on the number of threads, since every block writes only its own samples.

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

class CParallelBlocks {
public:
    // The threads a run uses: the limit when one is set, otherwise the cores the calling thread may run on.
    static unsigned GetWorkerCount();
    // 0 for every core the calling thread may run on; 1 runs every block on the calling thread.
    static void SetWorkerLimit(unsigned limit);

    // Calls run(block, worker) once for every block below count on at most workers threads, the calling
    // thread among them as worker 0 (workers is the caller's GetWorkerCount(), which sized its scratch
    // memory), worker below workers naming the thread, then finished(block) on the calling thread, between
    // the blocks it runs itself; a false answer hands out no further blocks. False when
    // stopped. An exception of a block ends the run and is thrown again on the calling thread.
    static bool Run(size_t count, unsigned workers,
                    const std::function<void(size_t block, unsigned worker)>& run,
                    const std::function<bool(size_t block)>& finished);
};

// A copy of a value for every worker of a run, each on cache lines of its own: workers that update
// their copies (a sorted window's size, a scratch buffer's end) would otherwise stall each other.
template <class T> class TCPerWorker {
public:
    TCPerWorker(unsigned workers, const T& value) : m_slots(workers, SSlot{value}) {}
    T& operator[](unsigned worker) { return m_slots[worker].value; }

private:
    struct alignas(64) SSlot {
        T value;
    };
    std::vector<SSlot> m_slots;
};

// Memory of whole cache lines of its own, for a buffer that one worker writes often (a sorted window):
// small buffers of several workers would otherwise share lines, and every write would stall the others.
template <class T> class TCCacheLineAllocator {
public:
    using value_type = T;
    TCCacheLineAllocator() = default;
    template <class U> TCCacheLineAllocator(const TCCacheLineAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(::operator new(Lines(count), kLine)); }
    void deallocate(T* p, size_t count) { ::operator delete(p, Lines(count), kLine); }
    template <class U> bool operator==(const TCCacheLineAllocator<U>&) const { return true; }

private:
    static constexpr std::align_val_t kLine{64};
    static size_t Lines(size_t count) { return (count * sizeof(T) + 63) / 64 * 64; }
};
