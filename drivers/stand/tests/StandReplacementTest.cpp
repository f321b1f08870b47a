// The hardware-tree update's stand step over the real stand drivers: the serial stand controller and
// its stand give way to the stand-library controller and stand of the repository.

#include "automation/core/AppEnvironment.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/testing/TreeBuilding.h"
#include "devices/logical/Folders.h"
#include "devices/logical/HardwareManipulation.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "drivers/stand/DrvSDKMicroscopeController.h"
#include "drivers/stand/DrvTovaroMicroscopeController.h"
#include "drivers/stand/DrvTovaroTurret.h"
#include "drivers/transport/DrvV24.h"

#include <gtest/gtest.h>

namespace {

// Both trees, the program's and the repository's, use the same two folder names for their logical
// and driver halves.
const wchar_t* const kLogicalLayer = L"Logical Hardware Representation (LHR)";
const wchar_t* const kDriverLayer = L"Physical Hardware Drivers (PHD)";
// What a stand-library controller without a stand configuration calls itself.
const wchar_t* const kNewController = L"Tovaro Unknown Controller!";

// Holds two trees: the program's global one with the old serial stand, and a repository with its
// successors. A test adjusts the old tree, calls Run with replacement records and then looks
// devices up by name and class in the global tree.
class StandReplacementTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        CDeviceTreeContainer& tree = *GetDeviceTreeContainer();
        CDevice* root = Add<CFolderHardwareTree>(tree, nullptr, CString());
        logical = Add<CFolder>(tree, root, kLogicalLayer);
        drivers = Add<CFolder>(tree, root, kDriverLayer);
        for (const wchar_t* port : {L"COM2", L"COMX"})
            Add<CDrvV24>(tree, drivers, port);
        controller = Add<CDrvTovaroMicroscopeController>(tree, drivers, L"Old Ctrl");
        // COM2 is the port whose number the successor is expected to take over; a test may put
        // COMX here instead, before Run.
        controller->SetComPortName(L"COM2");
        CDevice* stand = Add<CMicroscopeStand>(tree, logical, L"Old Stand");
        Add<CXYZStage>(tree, stand, L"Stage");

        // Gives the repository the running program's build number before it is saved and read back
        // as a hardware tree.
        repository.SetProgramTreeNumber(GetBuildNumber());
        CDevice* repositoryRoot = Add<CFolderHardwareTree>(repository, nullptr, CString());
        CDevice* repositoryLogical = Add<CFolder>(repository, repositoryRoot, kLogicalLayer);
        CDevice* repositoryDrivers = Add<CFolder>(repository, repositoryRoot, kDriverLayer);
        // There is deliberately a stand with the suffix 6 but none with 7, which the slot-count
        // test relies on.
        for (const wchar_t* name : {L"New Stand", L"New Stand 6"})
            Add<CMicroscopeStand>(repository, repositoryLogical, name);
        // Two controllers share one name. Their port 4 differs from the 2 of COM2, so a result of
        // 4 shows the repository's own port and 2 the one carried over.
        for (const wchar_t* name : {kNewController, kNewController})
            ASSERT_TRUE(
                Add<CDrvSDKMicroscopeController>(repository, repositoryDrivers, name)->SetPortNumber(4));
    }
    void TearDown() override {
        // The repository is emptied while the test environment still stands, before the base class
        // takes it down.
        repository.DeleteAllDevices();
        DeleteHardwareObjects();
        DeviceTest::TearDown();
    }
    template <class T> static T* Add(CDeviceTreeContainer& container, CDevice* parent, const CString& name) {
        return AddNamedDevice<T>(container, parent, name);
    }
    // The repository goes through a file because SetRepository takes a path; devices added to the
    // repository after this call has saved it have no effect on the run.
    void Run(const std::vector<HWTMReplacement>& records) {
        const CString path = CString((Root() / "Repository.KZF").string().c_str());
        repository.SaveToFile(path);
        CHardwareManipulation manipulation;
        manipulation.SetRepository(path);
        manipulation.MicroscopeReplacement(records);
    }
    static CDevice* Find(const CString& name, const CString& className) {
        return FindNamedDevice(*GetDeviceTreeContainer(), name, className);
    }
    static LONG PortOf(const CString& name) {
        auto* successor =
            static_cast<CDrvSDKMicroscopeController*>(Find(name, L"CDrvSDKMicroscopeController"));
        // Stays -1 when the controller is missing; the expectation is not fatal, so the null check
        // below is still needed.
        LONG port = -1;
        EXPECT_NE(successor, nullptr) << name.ToUtf8();
        if (successor) {
            EXPECT_EQ(successor->get_PortName(&port), S_OK);
        }
        return port;
    }

    CDevice* logical = nullptr;
    CDevice* drivers = nullptr;
    CDrvTovaroMicroscopeController* controller = nullptr;
    CDeviceTreeContainer repository;
};

// COM2 yields port 2, while COMX has no number to hand on, so the successor keeps the 4 it had in
// the repository.
TEST_F(StandReplacementTest, TheNewControllerGetsTheOldPortNumberOrKeepsItsOwn) {
    struct Case {
        const wchar_t* oldPort;
        LONG newPort;
    };
    for (const Case& c : {Case{L"COM2", 2}, Case{L"COMX", 4}}) {
        SCOPED_TRACE(CString(c.oldPort).ToUtf8());
        // The framework has already run SetUp once, so each case first takes that tree down and
        // builds a new one; otherwise the second case would start from the replaced stand. The
        // framework's final TearDown matches the last SetUp.
        TearDown();
        SetUp();
        controller->SetComPortName(c.oldPort);
        Run({{L"Old Stand", L"Old Ctrl", L"New Stand", kNewController, 1, L"Microscope"}});
        EXPECT_EQ(Find(L"Old Ctrl", L"CDrvTovaroMicroscopeController"), nullptr);
        EXPECT_EQ(Find(L"Old Stand", L"CMicroscopeStand"), nullptr);
        EXPECT_EQ(PortOf(kNewController), c.newPort);
    }
}

TEST_F(StandReplacementTest, TheStageMovesBelowTheNewStand) {
    Run({{L"Old Stand", L"Old Ctrl", L"New Stand", kNewController, 1, L"Microscope"}});
    CDevice* stand = Find(L"New Stand", L"CMicroscopeStand");
    ASSERT_NE(stand, nullptr);
    CDevice* stage = Find(L"Stage", L"CXYZStage");
    ASSERT_NE(stage, nullptr);
    // Finding the stage is not enough, since it must also hang below the successor and not merely
    // survive the old stand's removal.
    EXPECT_EQ(GetDeviceTreeContainer()->GetParent(stage), stand);
}

// The name asked for ends in 7, the turret has 6 slots, and so New Stand 7 is looked for as New
// Stand 6.
TEST_F(StandReplacementTest, LaterRecordsTakeTheTurretsSlotCountInPlaceOfSeven) {
    Add<CDrvTovaroTurret>(*GetDeviceTreeContainer(), controller, CString())->SetSlotCount(6);
    // The first record names a stand and controller that are not in the tree. It is there to make
    // the real replacement the second record, as the slot count is expected to apply to later
    // records.
    Run({{L"Absent Stand", L"Absent Ctrl", L"New Stand", kNewController, 1, L"Microscope"},
         {L"Old Stand", L"Old Ctrl", L"New Stand 7", kNewController, 1, L"Microscope"}});
    EXPECT_EQ(Find(L"Old Ctrl", L"CDrvTovaroMicroscopeController"), nullptr);
    EXPECT_NE(Find(L"New Stand 6", L"CMicroscopeStand"), nullptr);
    // The port still carries over from COM2 when the stand's name was adapted.
    EXPECT_EQ(PortOf(kNewController), 2);
}

// A record whose successor stand is not in the repository must leave the old stand in place, with
// its stage still below it.
TEST_F(StandReplacementTest, WithoutTheRepositoryStandTheOldStandStays) {
    Run({{L"Old Stand", L"Old Ctrl", L"Unknown Stand", kNewController, 1, L"Microscope"}});
    CDevice* stand = Find(L"Old Stand", L"CMicroscopeStand");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(GetDeviceTreeContainer()->GetParent(Find(L"Stage", L"CXYZStage")), stand);
}

} // namespace
