/*
 * Destroying the region manager forgets its ids and objects while the region itself stays valid.
 */
#include "Applications/core/ROIManager.h"

#include "platform/testing/HermeticTest.h"
#include "roi/core/ROI.h"

#include <gtest/gtest.h>

namespace {

using ROIManagerTest = platform::testing::HermeticTest;

TEST_F(ROIManagerTest, DestroyingTheManagerEmptiesItAndLeavesTheRegionsAlone) {
    CROI roi;
    CApp_ROIManager& manager = GetROIManager();
    const int32_t id = manager.RegisterName(L"CROI");
    manager.SetObject(id, &roi);
    DestroyROIManager();
    // The reference is still used after DestroyROIManager, so that call has to empty the manager
    // and not end its lifetime.
    EXPECT_FALSE(manager.IsRegistered(id));
    EXPECT_EQ(manager.GetObject(id), nullptr);
    EXPECT_TRUE(CROI::IsValid(&roi));
    EXPECT_TRUE(CreateROIManager());
}

} // namespace
