// A program of its own, so that no other test has drawn from the process-wide counter of ids before.
#include "Applications/core/QuantificationManager.h"
#include "Applications/core/ROIManager.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using ResourceIdsTest = platform::testing::HermeticTest;

TEST_F(ResourceIdsTest, TheFirstIdsOfTheProgramAreOneAndTwoWhicheverManagerAsks) {
    ASSERT_TRUE(CreateQuantificationManager());
    EXPECT_EQ(GetQuantificationManager()->RegisterName(L"CApp_Validator_PSF_Analyser"), 1);
    EXPECT_EQ(GetROIManager().RegisterName(L"CROI"), 2);
    DestroyQuantificationManager();
}

} // namespace
