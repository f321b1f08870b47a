// The BLOB cache's slots over the process-wide list: sharing by key between caches, the reference
// that keeps an object alive while any slot refers to it, the base an object is built on, and the
// plain getters that never compute.

#include "Applications/core/BLOBCache.h"

#include <gtest/gtest.h>

namespace {

// A cached value that notes its end.
class CNotedValue : public CCachedIntegralType<unsigned int> {
public:
    CNotedValue(unsigned int value, int& ended)
        : CCachedIntegralType(new unsigned int(value)), m_ended(ended) {}
    ~CNotedValue() override { ++m_ended; }

private:
    int& m_ended;
};

constexpr int32_t kSlot = CBLOBCache::kFrequencyScale;

TEST(BLOBCacheTest, CachesBindingOneKeyShareItsObjectUntilTheLastOfThemLetsGo) {
    const size_t before = CBLOBCache::GetBLOBCount();
    int ended = 0;
    auto first = std::make_unique<CBLOBCache>();
    auto second = std::make_unique<CBLOBCache>();
    EXPECT_EQ(first->GetFrequencyScale(), 0u);
    ASSERT_TRUE(first->Bind(kSlot, 0x1234));
    auto* value = new CNotedValue(77, ended);
    first->Insert(kSlot, 0x1234, value);
    value->Release();
    EXPECT_EQ(first->GetKey(kSlot), 0x1234u);
    EXPECT_EQ(first->GetFrequencyScale(), 77u);

    // The second cache finds the key: nothing to compute, the same object.
    EXPECT_FALSE(second->Bind(kSlot, 0x1234));
    EXPECT_EQ(second->GetObject(kSlot), value);
    EXPECT_EQ(value->GetRefCount(), 2u);
    // Binding the key the slot holds computes nothing either.
    EXPECT_FALSE(second->Bind(kSlot, 0x1234));
    EXPECT_EQ(value->GetRefCount(), 2u);

    first.reset();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(CBLOBCache::GetBLOBCount(), before + 1);
    // Another key for the last slot releases the object: it ends and leaves the list.
    EXPECT_TRUE(second->Bind(kSlot, 0x5678));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(CBLOBCache::GetBLOBCount(), before);
    EXPECT_EQ(second->GetObject(kSlot), nullptr);
    EXPECT_EQ(second->GetFrequencyScale(), 0u);
    EXPECT_EQ(second->ReleaseBLOB(0x1234), nullptr);
}

TEST(BLOBCacheTest, AnObjectKeepsTheBLOBItIsBuiltOnAlive) {
    const size_t before = CBLOBCache::GetBLOBCount();
    int ended = 0;
    {
        CBLOBCache cache;
        auto* parent = new CNotedValue(1, ended);
        cache.Insert(CBLOBCache::kPackedHistogram, 0xA1, parent);
        parent->Release();
        auto* child = new CNotedValue(2, ended);
        child->SetBaseKey(0xA1);
        cache.Insert(CBLOBCache::kRangeSubset, 0xB2, child);
        child->Release();
        // The parent's slot moves on; the child still holds the parent.
        EXPECT_TRUE(cache.Bind(CBLOBCache::kPackedHistogram, 0xA9));
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(cache.FindObject(0xA1), parent);
        // With the child the parent goes too.
        EXPECT_TRUE(cache.Bind(CBLOBCache::kRangeSubset, 0xB9));
        EXPECT_EQ(ended, 2);
        EXPECT_EQ(cache.FindObject(0xA1), nullptr);
    }
    EXPECT_EQ(CBLOBCache::GetBLOBCount(), before);
}

TEST(BLOBCacheTest, ReferencesAreOnePerSlotAndRemovingOneReleasesNothing) {
    int ended = 0;
    CBLOBCache cache;
    EXPECT_EQ(cache.GetKey(kSlot), 0u);
    EXPECT_EQ(cache.RemoveReference(kSlot), 0u);
    auto* value = new CNotedValue(5, ended);
    cache.Insert(kSlot, 0x77, value);
    value->Release();
    cache.SetReference(CBLOBCache::kColourTable, 0x77);
    EXPECT_EQ(value->GetRefCount(), 2u);
    EXPECT_EQ(cache.RemoveReference(CBLOBCache::kColourTable), 0x77u);
    EXPECT_EQ(value->GetRefCount(), 2u);
    EXPECT_EQ(cache.GetKey(CBLOBCache::kColourTable), 0u);
    EXPECT_NE(cache.ReleaseBLOB(0x77), nullptr);
    EXPECT_EQ(ended, 0);
    // Plain getters of slots of another kind find nothing to give.
    EXPECT_EQ(cache.GetColourTable(), nullptr);
    EXPECT_EQ(cache.GetPackedHistogram(), nullptr);
    EXPECT_EQ(cache.GetMaskImage(), nullptr);
}

} // namespace
