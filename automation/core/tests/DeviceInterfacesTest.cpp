#include "automation/core/DeviceInterfaces.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

const platform::com::TypeLibInfo kLibrary = {u"Mirell",
                                             u"Mirell 1.0 Type Library",
                                             LIBID_MIRELLLIB,
                                             kMirellLibMajor,
                                             kMirellLibMinor,
                                             DeviceInterfaceInfos(),
                                             {},
                                             {},
                                             {}};

class DeviceInterfacesTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(kLibrary);
    }
    void TearDown() override {
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor);
        HermeticTest::TearDown();
    }
};

// Every member of each interface, its bases' members included, has a dispatch line with the right
// number of arguments, and no line is left without a member.
TEST_F(DeviceInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IBase>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<ILogicalDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IPhysicalDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IBase>().Members().size(), 4u);
    EXPECT_EQ(CLComTypeInfoHolder<IDevice>().Members().size(), 14u);
    EXPECT_EQ(CLComTypeInfoHolder<ILogicalDevice>().Members().size(), 17u);
    EXPECT_EQ(CLComTypeInfoHolder<IPhysicalDevice>().Members().size(), 14u);
}

} // namespace
