#include "store/client/KeptViews.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace KetraVessamo {
namespace {

class KeptViewsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // Sparse: no byte of it is ever touched.
        m_file = platform::FileMapping::CreateOrOpen(L"kept-views-test", kFileBytes);
        ASSERT_TRUE(m_file);
    }
    void TearDown() override {
        for (const int& owner : m_owners)
            CKeptViews::Instance().Drop(&owner);
        CKeptViews::Instance().DropOrphans();
        HermeticTest::TearDown();
    }
    CKeptViews::SKey Key(size_t owner, ULONG size) const {
        return {&m_owners[owner], m_file->Identity(), ULONG(kFileBytes), 0, size};
    }
    void Keep(size_t owner, ULONG size) {
        CKeptViews::Instance().Keep(Key(owner, size), m_file->MapView(0, size));
    }
    bool Kept(size_t owner, ULONG size) { return bool(CKeptViews::Instance().Take(Key(owner, size))); }
    void Drop(size_t owner) { CKeptViews::Instance().Drop(&m_owners[owner]); }

    static constexpr uint64_t kFileBytes = CKeptViews::kMostBytes;
    static constexpr ULONG kPage = 4096;
    std::unique_ptr<platform::FileMapping> m_file;
    int m_owners[CKeptViews::kMostViews + 2] = {};
};

TEST_F(KeptViewsTest, TheOldestViewsGoBeyondTheBoundsOfViewsAndBytes) {
    for (size_t owner = 0; owner <= CKeptViews::kMostViews; ++owner)
        Keep(owner, kPage);
    EXPECT_FALSE(Kept(0, kPage));
    EXPECT_TRUE(Kept(1, kPage));
    EXPECT_TRUE(Kept(CKeptViews::kMostViews, kPage));

    const ULONG most = ULONG(CKeptViews::kMostBytes);
    Keep(0, most / 2 + kPage);
    Keep(1, most / 2 + kPage);
    EXPECT_FALSE(Kept(0, most / 2 + kPage));
    EXPECT_TRUE(Kept(1, most / 2 + kPage));
}

TEST_F(KeptViewsTest, AnOwnerKeepsAViewPerRangeUntilItsMemoryChanges) {
    Keep(0, kPage);
    Keep(0, 2 * kPage);
    EXPECT_TRUE(Kept(0, 2 * kPage));
    // Taken once: it is in use, not kept; the other range's view stays.
    EXPECT_FALSE(Kept(0, 2 * kPage));
    EXPECT_TRUE(Kept(0, kPage));

    // Asked for at another memory size, every view of the owner goes.
    Keep(0, kPage);
    Keep(0, 2 * kPage);
    CKeptViews::SKey otherSize = Key(0, kPage);
    otherSize.memorySize -= kPage;
    EXPECT_FALSE(CKeptViews::Instance().Take(otherSize));
    EXPECT_FALSE(Kept(0, kPage));
    EXPECT_FALSE(Kept(0, 2 * kPage));

    // Kept at another memory size, likewise.
    Keep(0, kPage);
    CKeptViews::Instance().Keep(otherSize, m_file->MapView(0, 2 * kPage));
    EXPECT_FALSE(Kept(0, kPage));
}

TEST_F(KeptViewsTest, TheNewestViewsOfAnEndedOwnerServeAnyOwnerOfTheSameMemoryAndRange) {
    Keep(0, kPage);
    Keep(0, 2 * kPage);
    Keep(0, 3 * kPage);
    Drop(0);
    EXPECT_FALSE(Kept(1, kPage));
    EXPECT_TRUE(Kept(1, 3 * kPage));
    EXPECT_FALSE(Kept(2, 3 * kPage));
    CKeptViews::SKey otherSize = Key(2, 2 * kPage);
    otherSize.memorySize -= kPage;
    EXPECT_FALSE(CKeptViews::Instance().Take(otherSize));
    EXPECT_TRUE(Kept(2, 2 * kPage));

    // A larger view goes with its owner, and the views of ended owners go when the client ends.
    const ULONG larger = ULONG(CKeptViews::kLargestOrphan) + kPage;
    Keep(3, larger);
    Keep(3, kPage);
    Drop(3);
    EXPECT_FALSE(Kept(4, larger));
    CKeptViews::Instance().DropOrphans();
    EXPECT_FALSE(Kept(4, kPage));
}

} // namespace
} // namespace KetraVessamo
