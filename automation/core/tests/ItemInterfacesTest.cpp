/*
 * Checks the filter, slot, objective slot, filter slot and stain interfaces against the type
 * library, by dispatch table and, for three of them, by member total.
 */
#include "automation/core/ItemInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

using ItemInterfacesTest = DeviceLibraryTest;

// Every member, those of ILogicalDevice first, has a dispatch line with the right number of arguments.
TEST_F(ItemInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IFilter1>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<ISlot>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IObjectiveSlot>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFilterSlot>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IStain>().CheckDispatchTable(), u"");
    // The 17 inherited members stand apart from the interface's own, giving 44, 20 and 23 in all;
    // a change to the base shifts all three sums.
    EXPECT_EQ(CLComTypeInfoHolder<IFilter1>().Members().size(), 17u + 27u);
    EXPECT_EQ(CLComTypeInfoHolder<IObjectiveSlot>().Members().size(), 17u + 3u);
    EXPECT_EQ(CLComTypeInfoHolder<IStain>().Members().size(), 17u + 6u);
}

} // namespace
