/*
 * Checks the store of scanner settings records: its single process-wide instance, its numbering,
 * the choice of a current record, removal, and the claim of a trigger input. Records are reference
 * counted, so several tests count destructions to see which references the store gives up. A
 * pointer obtained from GetAt or GetCurrent carries its own reference, which the test releases.
 * The base fixture supplies the subscription router; the derived one adds an instrument to capture
 * from and a store.
 */
#include "automation/core/VirtualScannerSettingsStore.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

// Counts its destructions, so that a test sees exactly which records went.
class CountedSettings : public CVirtualScannerSettings {
public:
    explicit CountedSettings(int& destroyed) : m_destroyed(destroyed) {}

protected:
    // Being protected, the destructor keeps a record from being a local variable or being deleted
    // directly: it ends through Release.
    ~CountedSettings() override { ++m_destroyed; }

private:
    // Refers to the test's own counter, which must outlive the last reference to the record. The
    // tests declare the counter before the store, so it is destroyed after it.
    int& m_destroyed;
};

class VirtualScannerSettingsStoreTest : public platform::testing::HermeticTest {
protected:
    // Capture announces the scan direction.
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
    }
    void TearDown() override {
        // Undoes SetUp in reverse order.
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
};

TEST_F(VirtualScannerSettingsStoreTest, NewStoreIsEmptyAndProcessWide) {
    EXPECT_EQ(CVirtualScannerSettingsStore::GetInstance(), nullptr);
    {
        CVirtualScannerSettingsStore store;
        EXPECT_EQ(CVirtualScannerSettingsStore::GetInstance(), &store);
        EXPECT_EQ(store.GetCurrent(), nullptr);
        EXPECT_TRUE(store.GetTriggerInList().empty());
        EXPECT_TRUE(store.GetTriggerOutList().empty());
        EXPECT_FALSE(store.AreTriggerListsFilled());
    }
    // Leaving the block destroys the store, which also withdraws it as the process-wide instance.
    EXPECT_EQ(CVirtualScannerSettingsStore::GetInstance(), nullptr);
}

TEST_F(VirtualScannerSettingsStoreTest, DestructionDropsOnlyTheStoresReferences) {
    int destroyed = 0;
    CVirtualScannerSettings* held = nullptr;
    {
        CVirtualScannerSettingsStore store;
        // The test never releases what it passes to Add, so the store takes over the creating
        // reference.
        EXPECT_EQ(store.Add(new CountedSettings(destroyed)), DWORD(1));
        const DWORD second = store.Add(new CountedSettings(destroyed));
        store.Add(new CountedSettings(destroyed));
        EXPECT_FALSE(store.SetCurrent(9));
        ASSERT_TRUE(store.SetCurrent(second));
        // GetCurrent adds a reference, and that reference keeps the record alive past the end of
        // the store.
        held = store.GetCurrent();
        ASSERT_NE(held, nullptr);
    }
    // Of the three records, two die with the store; the third waits for the Release below.
    EXPECT_EQ(destroyed, 2);
    held->Release();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(VirtualScannerSettingsStoreTest, OnlyARecordThatIsNeitherNoneNorCurrentIsRemoved) {
    int destroyed = 0;
    CVirtualScannerSettingsStore store;
    const DWORD current = store.Add(new CountedSettings(destroyed));
    const DWORD other = store.Add(new CountedSettings(destroyed));
    ASSERT_TRUE(store.SetCurrent(current));
    // 0 stands for no record, the next number is the current record, and 9 was never handed out.
    // Each is refused without destroying anything.
    EXPECT_FALSE(store.Remove(0));
    EXPECT_FALSE(store.Remove(current));
    EXPECT_FALSE(store.Remove(9));
    EXPECT_EQ(destroyed, 0);

    // A record held elsewhere outlives its removal.
    CVirtualScannerSettings* held = store.GetAt(other);
    EXPECT_TRUE(store.Remove(other));
    EXPECT_EQ(store.GetAt(other), nullptr);
    EXPECT_EQ(destroyed, 0);
    held->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(store.GetCurrentId(), current);
    EXPECT_EQ(store.Add(new CountedSettings(destroyed)), DWORD(3)); // numbers are never reused
}

class VirtualScannerSettingsStoreOnInstrumentTest : public VirtualScannerSettingsStoreTest {
protected:
    // GoogleTest builds these members before SetUp and destroys them after TearDown, so they exist
    // before the router and outlast it. The store is declared last and is therefore destroyed
    // before the instrument.
    CRecordingVirtualInstrument instrument;
    CVirtualScannerSettingsStore store;
};

TEST_F(VirtualScannerSettingsStoreOnInstrumentTest, CreateNumbersFromOneAndCapturesWithoutFlags) {
    // The values must be set before Create, which copies them into the new record at that moment.
    instrument.speed = 1000;
    instrument.zoom = 3;
    EXPECT_EQ(store.Create(), DWORD(1));
    EXPECT_EQ(store.Create(), DWORD(2));
    ASSERT_TRUE(store.SetCurrent(1));
    ASSERT_TRUE(store.Remove(2));
    EXPECT_EQ(store.Create(), DWORD(3));
    // The stray 42 shows that GetIds replaces the content of the list and does not append to it.
    std::vector<DWORD> ids{42};
    store.GetIds(ids);
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 3}));

    CVirtualScannerSettings* record = store.GetCurrent();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetId(), DWORD(1));
    EXPECT_EQ(record->GetScanSpeed(), 1000);
    EXPECT_EQ(record->GetZoom(), 3);
    EXPECT_FALSE(record->IsChanged());
    record->Release();
}

TEST_F(VirtualScannerSettingsStoreOnInstrumentTest, AnUnknownCurrentIsRefusedAndNoneIsAccepted) {
    const DWORD first = store.Create();
    ASSERT_TRUE(store.SetCurrent(first));
    EXPECT_FALSE(store.SetCurrent(7));
    // A refused number leaves the former choice in place.
    EXPECT_EQ(store.GetCurrentId(), first);
    EXPECT_TRUE(store.SetCurrent(0));
    EXPECT_EQ(store.GetCurrentId(), DWORD(0));
    EXPECT_EQ(store.GetCurrent(), nullptr);
}

TEST_F(VirtualScannerSettingsStoreOnInstrumentTest, ClaimingATriggerInputTakesItFromTheOthers) {
    const DWORD first = store.Create();
    const DWORD second = store.Create();
    const DWORD third = store.Create();
    // Sets the line when one is given, then returns the line the record holds. The default is -2
    // because -1 is already a real value, meaning no trigger input. The reference from GetAt is
    // released before returning.
    const auto triggerIn = [&](DWORD id, LONG line = -2) {
        CVirtualScannerSettings* record = store.GetAt(id);
        if (line != -2)
            record->SetTriggerIn(line);
        const LONG answer = record->GetTriggerIn();
        record->Release();
        return answer;
    };
    triggerIn(first, 2);
    triggerIn(second, 2);
    triggerIn(third, 1);
    // Lines are now 2, 2 and 1. The claim for the second record resets the first to -1 and leaves
    // the third, which uses another line, alone.
    store.ClaimTriggerIn(second);
    EXPECT_EQ(triggerIn(first), -1);
    EXPECT_EQ(triggerIn(second), 2);
    EXPECT_EQ(triggerIn(third), 1);
    // None claims nothing.
    triggerIn(second, -1);
    triggerIn(first, -1);
    store.ClaimTriggerIn(second);
    EXPECT_EQ(triggerIn(third), 1);
    // An unknown number is accepted quietly; the test passes as long as nothing is thrown.
    store.ClaimTriggerIn(99);
}

TEST_F(VirtualScannerSettingsStoreTest, WithoutAnInstrumentCreateFailsAndAddsNothing) {
    CVirtualScannerSettingsStore store;
    // This test uses the base fixture, which has no instrument. Create throws before a record
    // enters the store, so the count stays 0.
    EXPECT_THROW(store.Create(), CLErrorPtr);
    EXPECT_EQ(store.GetCount(), size_t(0));
}

} // namespace
