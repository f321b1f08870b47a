// The hardware-tree update's stage step over the real stage-controller drivers: the old controller's
// serial port goes to its successor.

#include "automation/core/AppEnvironment.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/testing/TreeBuilding.h"
#include "devices/logical/Folders.h"
#include "devices/logical/HardwareManipulation.h"
#include "devices/logical/XYZStage.h"
#include "drivers/peripherals/DrvMCX2StageController.h"
#include "drivers/peripherals/DrvMCX2StageControllerEx.h"
#include "drivers/transport/DrvV24.h"

#include <gtest/gtest.h>

namespace {

// The repository's controller has no axes and so carries the question mark; the replacement
// records name it this way.
const wchar_t* const kNewController = L"MCX2 Stage(?)";

// Holds two trees with the same pair of folders: the program's tree with the old controller, and a
// repository with the successors. The old controller is on COM5 and the repository's on COM7, so
// the port found after a run tells which of the two it was taken from.
class StageReplacementTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        CDeviceTreeContainer& tree = *GetDeviceTreeContainer();
        CDevice* root = Add<CFolderHardwareTree>(tree, nullptr, CString());
        logical = Add<CFolder>(tree, root, L"Logical Hardware Representation (LHR)");
        drivers = Add<CFolder>(tree, root, L"Physical Hardware Drivers (PHD)");
        Add<CDrvV24>(tree, drivers, L"COM2");
        Add<CDrvV24>(tree, drivers, L"COM5");
        Add<CDrvV24>(tree, drivers, L"COM7");
        old = Add<CDrvMCX2StageController>(tree, drivers, L"Old Stage Ctrl");
        old->SetComPortName(L"COM5");

        repository.SetProgramTreeNumber(GetBuildNumber());
        CDevice* repositoryRoot = Add<CFolderHardwareTree>(repository, nullptr, CString());
        CDevice* repositoryLogical =
            Add<CFolder>(repository, repositoryRoot, L"Logical Hardware Representation (LHR)");
        CDevice* repositoryDrivers =
            Add<CFolder>(repository, repositoryRoot, L"Physical Hardware Drivers (PHD)");
        Add<CXYZStage>(repository, repositoryLogical, L"New Stage");
        // The controller names itself after its axes, "?" while it has none.
        Add<CDrvMCX2StageControllerEx>(repository, repositoryDrivers, CString())->SetComPortName(L"COM7");
    }
    // Both trees are emptied before the base class takes down its part of the set-up.
    void TearDown() override {
        repository.DeleteAllDevices();
        DeleteHardwareObjects();
        DeviceTest::TearDown();
    }
    template <class T> static T* Add(CDeviceTreeContainer& container, CDevice* parent, const CString& name) {
        return AddNamedDevice<T>(container, parent, name);
    }
    // The repository goes through a file, as the update reads it by path. The new controller's
    // port therefore has to survive saving and loading before a test can see COM7.
    void Run(const HWTMReplacement& record) {
        const CString path = CString((Root() / "Repository.KZF").string().c_str());
        repository.SaveToFile(path);
        CHardwareManipulation manipulation;
        manipulation.SetRepository(path);
        manipulation.StageReplacement({record});
    }
    static CDevice* Find(const CString& name, const CString& className) {
        return FindNamedDevice(*GetDeviceTreeContainer(), name, className);
    }
    // Looks among controllers of the successor's class only, so the old controller can't be taken
    // for the new one by mistake.
    static CString PortOf(const CString& controller) {
        CString port;
        auto* device = dynamic_cast<IDrvSerialPortLink*>(Find(controller, L"CDrvMCX2StageControllerEx"));
        // The expectation doesn't end the test, hence the check before the pointer is used; a
        // missing controller gives an empty port name.
        EXPECT_NE(device, nullptr) << controller.ToUtf8();
        if (device)
            device->GetComPortName(port);
        return port;
    }

    CDevice* logical = nullptr;
    CDevice* drivers = nullptr;
    CDrvMCX2StageController* old = nullptr;
    CDeviceTreeContainer repository;
};

TEST_F(StageReplacementTest, TheNewStageAndControllerTakeTheOldControllersPort) {
    Add<CXYZStage>(*GetDeviceTreeContainer(), logical, L"Old Stage");
    // The record names the old stage and controller, then the new ones; the 1 marks it as to be
    // carried out, and the last field is its group.
    Run({L"Old Stage", L"Old Stage Ctrl", L"New Stage", kNewController, 1, L"Stage"});
    EXPECT_EQ(Find(L"Old Stage Ctrl", L"CDrvMCX2StageController"), nullptr);
    EXPECT_EQ(Find(L"Old Stage", L"CXYZStage"), nullptr);
    EXPECT_NE(Find(L"New Stage", L"CXYZStage"), nullptr);
    // COM5 and not the repository's COM7: the old controller's port has replaced the one that came
    // with the copy.
    EXPECT_EQ(PortOf(kNewController).ToUtf8(), "COM5");
}

// The tree has no "Old Stage" here. The controller is exchanged all the same, but no new stage
// comes in and the port isn't handed over.
TEST_F(StageReplacementTest, WithoutTheOldStageTheNewControllerKeepsTheRepositorysPort) {
    Run({L"Old Stage", L"Old Stage Ctrl", L"New Stage", kNewController, 1, L"Stage"});
    EXPECT_EQ(Find(L"Old Stage Ctrl", L"CDrvMCX2StageController"), nullptr);
    EXPECT_EQ(Find(L"New Stage", L"CXYZStage"), nullptr);
    EXPECT_EQ(PortOf(kNewController).ToUtf8(), "COM7");
}

// The tree already holds a successor, on COM2. As this port differs from both COM5 and COM7, the
// final check shows that the existing controller was given the old one's port.
TEST_F(StageReplacementTest, AQuestionMarkMeetsTheControllerNamedWithXY) {
    Add<CXYZStage>(*GetDeviceTreeContainer(), logical, L"Old Stage");
    Add<CDrvMCX2StageControllerEx>(*GetDeviceTreeContainer(), drivers, L"MCX2 Stage(XY)")
        ->SetComPortName(L"COM2");
    Run({L"Old Stage", L"Old Stage Ctrl", L"New Stage", kNewController, 1, L"Stage"});
    EXPECT_EQ(Find(L"Old Stage Ctrl", L"CDrvMCX2StageController"), nullptr);
    // No copy of the repository's controller; the one present takes the old port.
    EXPECT_EQ(Find(kNewController, L"CDrvMCX2StageControllerEx"), nullptr);
    EXPECT_EQ(PortOf(L"MCX2 Stage(XY)").ToUtf8(), "COM5");
}

// Each record fails on one condition alone: the first has the right group but a 0, the second has
// the 1 but another group. Both can run on one tree because neither may alter it.
TEST_F(StageReplacementTest, RecordsOfOtherGroupsOrNotToBeCarriedOutChangeNothing) {
    for (const HWTMReplacement& record :
         {HWTMReplacement{L"", L"Old Stage Ctrl", L"", kNewController, 0, L"Stage"},
          HWTMReplacement{L"", L"Old Stage Ctrl", L"", kNewController, 1, L"Microscope"}}) {
        Run(record);
        // Comparing with the pointer from the set-up asks for the same device, not just one of
        // that name.
        EXPECT_EQ(Find(L"Old Stage Ctrl", L"CDrvMCX2StageController"), old);
    }
}

} // namespace
