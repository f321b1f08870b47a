/*
 * A default-built CFieldRect has all four edges at zero and its flag off, and SetFlag switches
 * that flag both ways.
 */
#include "Applications/core/FieldRect.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldRectTest, ANewFieldIsAnEmptyRectangleWhoseFlagIsOffUntilSet) {
    CFieldRect field;
    EXPECT_FALSE(field.GetFlag());
    EXPECT_EQ(field.left, 0);
    EXPECT_EQ(field.top, 0);
    EXPECT_EQ(field.right, 0);
    EXPECT_EQ(field.bottom, 0);
    field.SetFlag(true);
    EXPECT_TRUE(field.GetFlag());
    field.SetFlag(false);
    EXPECT_FALSE(field.GetFlag());
}

} // namespace
