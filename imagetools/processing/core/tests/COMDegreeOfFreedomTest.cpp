/*
 * Checks the conversion between automation axis values and packed kind codes in both directions,
 * for values inside the table and for those outside it, where the two directions report a miss
 * differently.
 */
#include "imagetools/processing/core/COMDegreeOfFreedom.h"

#include "imagemodel/NDDegreeOfFreedom.h"

#include <gtest/gtest.h>

namespace {

TEST(COMDegreeOfFreedomTest, EveryAutomationValueConvertsThereAndBack) {
    for (int32_t value = eITCX; value <= eITCFrequency; ++value) {
        uint32_t kind = NDKind::Undefined;
        ASSERT_TRUE(ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(value), kind));
        EITCOMDegreeOfFreedom back = eITCVoid;
        EXPECT_TRUE(ConvertToCOMDegreeOfFreedom(kind, back));
        EXPECT_EQ(back, value);
    }
    // The digit in the packed code counts from zero, so the third user axis is U followed by 2.
    uint32_t user3 = 0;
    ASSERT_TRUE(ConvertCOMDegreeOfFreedom(eITCUser3, user3));
    EXPECT_EQ(user3, NDKind::Pack(L'U', L'2'));
}

TEST(COMDegreeOfFreedomTest, ValuesAndKindsOutsideTheTable) {
    for (const int32_t value : {0, 19, -1}) {
        uint32_t kind = NDKind::X;
        EXPECT_FALSE(ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(value), kind));
    }
    // An unknown kind still returns true and overwrites the result with eITCVoid, so a caller has
    // to look at the value and not at the return.
    for (const uint32_t kind : {NDKind::Undefined, NDKind::Pack(L'r', L't')}) {
        EITCOMDegreeOfFreedom value = eITCZ;
        EXPECT_TRUE(ConvertToCOMDegreeOfFreedom(kind, value));
        EXPECT_EQ(value, eITCVoid);
    }
}

} // namespace
