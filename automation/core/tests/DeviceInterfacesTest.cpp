/*
 * Compares the dispatch tables of the device, driver and stand interfaces with the type library
 * that DeviceLibraryTest registers around each test. Every interface is asked through its own type
 * info holder, whose check returns an empty text when table and library agree. Member counts are
 * pinned besides, for a few basic interfaces in the first test and for all the stand's devices in
 * the second.
 */
#include "automation/core/DeviceInterfaces.h"
#include "automation/core/MicroControllerDeviceInterfaces.h"
#include "automation/core/PeripheralDriverInterfaces.h"
#include "automation/core/SerialDeviceInterfaces.h"
#include "automation/core/StandDeviceInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

// Derives from DeviceLibraryTest for the registered library, which the holders' checks need to
// compare with.
class DeviceInterfacesTest : public DeviceLibraryTest {};

// Every member of each interface, its bases' members included, has a dispatch line with the right
// number of arguments, and no line is left without a member.
TEST_F(DeviceInterfacesTest, DispatchTablesMatchTheLibrary) {
    // EXPECT and not ASSERT, so one interface with a mismatch does not hide the results of those
    // after it. The interfaces are listed by hand and not taken from AllDeviceInterfaces, so a new
    // one is checked only once it has a line of its own.
    EXPECT_EQ(CLComTypeInfoHolder<IBase>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<ILogicalDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IPhysicalDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDetectionUnit>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IAotf>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IAOTFCrystal>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IShutter>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IPinhole>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFolder>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFolderObjectives>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFolderFilters>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFolderStains>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IFolderHardwareTree>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IScanActuator>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IScanDataSource>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IScanCtrlUnit>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvStateMachineDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvV24>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvV24Device>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvV24MicroControllerBase>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvMicroControllerV2>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<ISpectrumAnalyzer>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSpectrumAnalyzerSimulator>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSpectrumAnalyzerAvantes>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvPanelBox>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvPanelBoxUSB>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvMicroControllerDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet1Pinhole>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet2Pinhole>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet1Pmt>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet2Pmt>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet1Motor>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet2Motor>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet2MirrorDevice>().CheckDispatchTable(), u"");
    // The counts include the members of the bases. They catch what the comparison above cannot: a
    // member dropped from both the interface and its table leaves the two in agreement but changes
    // the number.
    EXPECT_EQ(CLComTypeInfoHolder<IBase>().Members().size(), 4u);
    EXPECT_EQ(CLComTypeInfoHolder<IDevice>().Members().size(), 14u);
    EXPECT_EQ(CLComTypeInfoHolder<ILogicalDevice>().Members().size(), 17u);
    // This 14 is also the first summand in the member counts of the beam splitter tests, so a
    // change here moves those sums as well.
    EXPECT_EQ(CLComTypeInfoHolder<IPhysicalDevice>().Members().size(), 14u);
    EXPECT_EQ(CLComTypeInfoHolder<IFolderHardwareTree>().Members().size(), 20u);
    EXPECT_EQ(CLComTypeInfoHolder<IScanActuator>().Members().size(), 34u);
}

// The stand's devices offer ILogicalDevice's members under interfaces of their own.
TEST_F(DeviceInterfacesTest, StandDeviceInterfacesHaveTheLogicalDevicesMembers) {
    // A generic lambda, because each interface has a holder of its own type. The reference
    // parameter takes the holder itself and no copy.
    const auto check = [](auto& holder) {
        EXPECT_EQ(holder.CheckDispatchTable(), u"");
        // 17 is the count that the test above expects for ILogicalDevice, so the two must change
        // together. Only the number is compared with that interface; the names are checked against
        // each interface's own table.
        EXPECT_EQ(holder.Members().size(), 17u);
    };
    // All nine calls report a failure at the lines inside the lambda, not at the call itself.
    check(CLComTypeInfoHolder<ICondenserTurret>());
    check(CLComTypeInfoHolder<IDICTurret>());
    check(CLComTypeInfoHolder<ITube>());
    check(CLComTypeInfoHolder<ITubeOptic>());
    check(CLComTypeInfoHolder<IFluorescenceModule>());
    check(CLComTypeInfoHolder<IJoystick>());
    check(CLComTypeInfoHolder<IFCSDevice>());
    check(CLComTypeInfoHolder<IZDriveActuator>());
    check(CLComTypeInfoHolder<IDigitalCamera>());
}

} // namespace
