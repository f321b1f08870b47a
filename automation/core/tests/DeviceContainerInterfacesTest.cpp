/*
 * Compares the dispatch tables of the two container interfaces with the registered type library
 * and pins their member counts.
 */
#include "automation/core/DeviceContainerInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

class DeviceContainerInterfacesTest : public DeviceLibraryTest {};

TEST_F(DeviceContainerInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceContainer>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceTreeContainer>().CheckDispatchTable(), u"");
    // Adding or removing a member in either interface means changing its count here too.
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceContainer>().Members().size(), 11u);
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceTreeContainer>().Members().size(), 16u);
}

} // namespace
