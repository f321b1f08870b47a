/*
 * Follows a reference count from its first value of 1 to the single last-release call, on a plain
 * object, a self-deleting one, a holder and several threads. Release returns true while references
 * remain and false once none are left. Two small subclasses make the last release visible, one by
 * counting it and one by reporting its own destruction.
 */
#include "foundation/RefCount.h"

#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

namespace {

class Counted : public CRefCount {
public:
    // A plain int is enough: one thread makes the last release, and the threaded test reads the
    // number after joining.
    int lastReleases = 0;

protected:
    void OnLastRelease() override { ++lastReleases; }
};

class SelfDeleting : public CSelfDestruct {
public:
    explicit SelfDeleting(bool& deleted) : m_deleted(deleted) {}
    ~SelfDeleting() override { m_deleted = true; }

private:
    // The flag lives outside the object so that it can still be read after the deletion.
    bool& m_deleted;
};

TEST(RefCountTest, TestsAreNullSafe) {
    EXPECT_FALSE(CLValidObject<0>::IsValid(nullptr));
    EXPECT_FALSE(CLValidObject<0>::IsValidChecked(nullptr));
    EXPECT_FALSE(CLValidObject<1>::IsValid(nullptr));
    EXPECT_FALSE(CLValidObject<1>::IsValidChecked(nullptr));
}

TEST(RefCountTest, LastReleaseRunsOnceAndLeavesAPlainObjectInvalid) {
    Counted counted;
    EXPECT_EQ(counted.GetRefCount(), 1u);
    counted.AddRef();
    // The count goes 1, 2, 1, 0, so the first release returns true and the second false.
    EXPECT_TRUE(counted.Release());
    EXPECT_FALSE(counted.Release());
    EXPECT_EQ(counted.lastReleases, 1);

    // Still in memory with its mark intact, but no longer valid: further calls are ignored.
    EXPECT_TRUE(CLValidObject<1>::IsValid(&counted));
    EXPECT_FALSE(CLValidObject<1>::IsValidChecked(&counted));
    counted.AddRef();
    EXPECT_FALSE(counted.Release());
    EXPECT_EQ(counted.GetRefCount(), 0u);
    EXPECT_EQ(counted.lastReleases, 1);
}

TEST(RefCountTest, SelfDestructDeletesOnLastRelease) {
    bool deleted = false;
    auto* object = new SelfDeleting(deleted);
    object->AddRef();
    EXPECT_TRUE(object->Release());
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(object->Release());
    EXPECT_TRUE(deleted);
}

// Builds the object in a local buffer so that its bytes can be read after the destructor has run.
// The mark is read at offset sizeof(void*), so moving that member breaks this helper.
template <typename T> uint32_t MarkAfterDestruction() {
    alignas(T) unsigned char storage[sizeof(T)];
    T* object = new (storage) T();
    EXPECT_TRUE(T::IsValid(object));
    object->~T();
    uint32_t mark;
    std::memcpy(&mark, storage + sizeof(void*), sizeof mark);
    return mark;
}

TEST(RefCountTest, DestructionClearsTheMark) {
    EXPECT_EQ(MarkAfterDestruction<CLValidObject<0>>(), 0u);
    EXPECT_EQ(MarkAfterDestruction<CLValidObject<1>>(), 0u);
    EXPECT_EQ(MarkAfterDestruction<Counted>(), 0u);
}

TEST(RefCountTest, HolderReleasesWhatItHeldExactlyOnce) {
    Counted first, second;
    {
        CRefCountPtr holder;
        holder = &first;
        // The count stays at 1: the holder takes over the reference the object starts with and
        // adds none.
        EXPECT_EQ(first.GetRefCount(), 1u);
        holder = &second;
        EXPECT_EQ(first.lastReleases, 1);
        EXPECT_EQ(second.lastReleases, 0);
        holder = nullptr;
        EXPECT_EQ(second.lastReleases, 1);
        holder = nullptr;
    }
    EXPECT_EQ(first.lastReleases, 1);
    EXPECT_EQ(second.lastReleases, 1);
}

TEST(RefCountTest, CountsFromSeveralThreadsEndAtZeroExactlyOnce) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 200; ++round) {
        Counted counted;
        // The first reference exists already, so seven AddRef calls make eight, one for each
        // thread's closing Release.
        for (int i = 1; i < kThreads; ++i)
            counted.AddRef();
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&counted] {
                for (int n = 0; n < 200; ++n) {
                    counted.AddRef();
                    counted.Release();
                }
                counted.Release();
            });
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ(counted.GetRefCount(), 0u);
        ASSERT_EQ(counted.lastReleases, 1);
    }
}

} // namespace
