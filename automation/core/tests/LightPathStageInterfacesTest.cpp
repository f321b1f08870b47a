#include "automation/core/LightPathStageInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

using LightPathStageInterfacesTest = DeviceLibraryTest;

// Every member, those of ILogicalDevice first, has a dispatch line with the right number of arguments.
TEST_F(LightPathStageInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<ILaser>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFilterWheel>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IXYZStage>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<ILaser>().Members().size(), 17u + 5u);
    EXPECT_EQ(CLComTypeInfoHolder<IXYZStage>().Members().size(), 17u + 3u);
}

} // namespace
