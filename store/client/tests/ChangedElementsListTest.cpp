#include "store/client/ChangedElementsList.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace KetraVessamo {
namespace {

class ChangedElementsListTest : public platform::testing::HermeticTest {};

TEST_F(ChangedElementsListTest, HandsOutEachIdOnceSmallestFirst) {
    CChangedElementsList list;
    EXPECT_TRUE(list.IsEmpty());
    for (ULONG id : {7u, 3u, 7u, 4294967295u})
        EXPECT_TRUE(list.SetChangedElement(id));
    ULONG id = 0;
    for (ULONG expected : {3u, 7u, 4294967295u}) {
        ASSERT_TRUE(list.GetNextChangedElement(id));
        EXPECT_EQ(id, expected);
    }
    EXPECT_FALSE(list.GetNextChangedElement(id));
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
} // namespace KetraVessamo
