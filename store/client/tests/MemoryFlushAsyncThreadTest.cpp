#include "store/client/MemoryFlushAsyncThread.h"

#include "platform/testing/HermeticTest.h"
#include "store/base/VeskSelfDestruct.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <utility>
#include <vector>

namespace KetraVessamo {
namespace {

// Counts its live locks, so that a test sees when the memory would be unlocked on the service.
class CountedLock : public CVeskSelfDestruct {
public:
    explicit CountedLock(std::atomic<int>& live) : m_live(live) { ++m_live; }

protected:
    ~CountedLock() override { --m_live; }

private:
    std::atomic<int>& m_live;
};

// Records the flushed pieces; a test can hold the flush of the first piece until it lets it go.
class FakeMemory : public CVeskAsyncFlushable {
public:
    explicit FakeMemory(ULONG elementId) : m_elementId(elementId) {}

    ULONG GetFlushElementID() const override { return m_elementId; }
    CVeskSelfDestruct* CreateFlushLock() override { return new CountedLock(liveLocks); }
    bool FlushRange(ULONG offset, ULONG size) override {
        std::unique_lock lock(m_lock);
        pieces.emplace_back(offset, size);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_hold; });
        return true;
    }

    void Hold() {
        std::lock_guard lock(m_lock);
        m_hold = true;
    }
    void Let() {
        std::lock_guard lock(m_lock);
        m_hold = false;
        m_changed.notify_all();
    }
    void WaitForPieces(size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return pieces.size() >= count; });
    }

    std::vector<std::pair<ULONG, ULONG>> pieces;
    std::atomic<int> liveLocks{0};

private:
    const ULONG m_elementId;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_hold = false;
};

class MemoryFlushAsyncThreadTest : public platform::testing::HermeticTest {};

TEST_F(MemoryFlushAsyncThreadTest, MergesTouchingRangesOfOneMemoryAndSplitsLongRanges) {
    FakeMemory memory(7);
    FakeMemory other(8);
    {
        CMemoryFlushAsyncThread flush;
        memory.Hold();
        // The first range is taken at once and held, so that the following ones queue behind it.
        flush.QueueRange(memory, 0, 4096);
        memory.WaitForPieces(1);
        flush.QueueRange(memory, 65536, 65536);
        flush.QueueRange(memory, 131072, 65536); // directly after: merged
        flush.QueueRange(other, 196608, 65536);  // other memory: a range of its own
        flush.QueueRange(memory, 1048576, 20000000);
        flush.QueueRange(memory, 0, 0); // nothing to flush
        EXPECT_FALSE(flush.WaitForEndOfFlush(7, 0));
        memory.Let();
        EXPECT_TRUE(flush.WaitForEndOfFlush(7, 60000));
        // The end of the flush has let the memory go.
        EXPECT_EQ(memory.liveLocks, 0);
        EXPECT_TRUE(flush.WaitForEndOfFlush(8, 60000));
    }
    const std::vector<std::pair<ULONG, ULONG>> expected = {{0, 4096},
                                                           {65536, 131072},
                                                           {1048576, 9371648},
                                                           {1048576 + 9371648, 9371648},
                                                           {1048576 + 2 * 9371648, 1256704}};
    EXPECT_EQ(memory.pieces, expected);
    ASSERT_EQ(other.pieces.size(), 1u);
    EXPECT_EQ(other.pieces[0], std::make_pair(ULONG(196608), ULONG(65536)));
    EXPECT_EQ(memory.liveLocks, 0);
    EXPECT_EQ(other.liveLocks, 0);
}

TEST_F(MemoryFlushAsyncThreadTest, AnElementWithNothingQueuedIsDoneAtOnce) {
    CMemoryFlushAsyncThread flush;
    EXPECT_TRUE(flush.WaitForEndOfFlush(3, 0));
}

TEST_F(MemoryFlushAsyncThreadTest, DestroyingDropsQueuedRangesUnflushedAndReleasesTheirLocks) {
    FakeMemory memory(5);
    {
        CMemoryFlushAsyncThread flush;
        memory.Hold();
        flush.QueueRange(memory, 0, 65536);
        memory.WaitForPieces(1);
        flush.QueueRange(memory, 1 << 20, 65536);
        EXPECT_EQ(memory.liveLocks, 2);
        memory.Let();
    }
    EXPECT_LE(memory.pieces.size(), 2u);
    EXPECT_EQ(memory.liveLocks, 0);
}

} // namespace
} // namespace KetraVessamo
