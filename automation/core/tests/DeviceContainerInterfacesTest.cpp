#include "automation/core/DeviceContainerInterfaces.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

const platform::com::TypeLibInfo kLibrary = {u"Mirell",
                                             u"Mirell 1.0 Type Library",
                                             LIBID_MIRELLLIB,
                                             kMirellLibMajor,
                                             kMirellLibMinor,
                                             DeviceContainerInterfaceInfos(),
                                             {},
                                             {},
                                             {}};

class DeviceContainerInterfacesTest : public platform::testing::HermeticTest {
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

TEST_F(DeviceContainerInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceContainer>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceTreeContainer>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceContainer>().Members().size(), 11u);
    EXPECT_EQ(CLComTypeInfoHolder<IDeviceTreeContainer>().Members().size(), 16u);
}

} // namespace
