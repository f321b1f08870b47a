#include "automation/core/VirtualScannerSettingsStore.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

// Counts its destructions, so that a test sees exactly which records went.
class CountedSettings : public CVirtualScannerSettings {
public:
    explicit CountedSettings(int& destroyed) : m_destroyed(destroyed) {}

protected:
    ~CountedSettings() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

class VirtualScannerSettingsStoreTest : public platform::testing::HermeticTest {};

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
    EXPECT_EQ(CVirtualScannerSettingsStore::GetInstance(), nullptr);
}

TEST_F(VirtualScannerSettingsStoreTest, DestructionDropsOnlyTheStoresReferences) {
    int destroyed = 0;
    CVirtualScannerSettings* held = nullptr;
    {
        CVirtualScannerSettingsStore store;
        EXPECT_EQ(store.Add(new CountedSettings(destroyed)), DWORD(1));
        const DWORD second = store.Add(new CountedSettings(destroyed));
        store.Add(new CountedSettings(destroyed));
        EXPECT_FALSE(store.SetCurrent(9));
        ASSERT_TRUE(store.SetCurrent(second));
        held = store.GetCurrent();
        ASSERT_NE(held, nullptr);
    }
    EXPECT_EQ(destroyed, 2);
    held->Release();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(VirtualScannerSettingsStoreTest, RemovingTheCurrentRecordClearsIt) {
    int destroyed = 0;
    CVirtualScannerSettingsStore store;
    const DWORD number = store.Add(new CountedSettings(destroyed));
    store.SetCurrent(number);
    EXPECT_TRUE(store.Remove(number));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(store.GetCurrentNumber(), DWORD(0));
    EXPECT_FALSE(store.Remove(number));
    EXPECT_EQ(store.Add(new CountedSettings(destroyed)), DWORD(2)); // numbers are never reused
}

} // namespace
