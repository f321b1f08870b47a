#include "devices/logical/ScanPath.h"

#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "drivers/scanhead/core/StateMachineSteppers.h"
#include "drivers/transport/core/MicroControllerWait.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string>& StartUp() {
    static std::vector<std::string> calls;
    return calls;
}

// Stand-ins of the board and controller drivers, under the class names start-up looks for.
class CDrvStateMachineV1 : public CTestDriverBase, public IStateMachineSteppers {
    DECLARE_DYNAMIC(CDrvStateMachineV1)
public:
    void InitSteppers() override { StartUp().push_back("InitSteppers"); }
};
IMPLEMENT_DYNAMIC(CDrvStateMachineV1, CPhysicalDevice)

class CDrvMicroControllerV2 : public CTestDriverBase, public IMicroControllerWait {
    DECLARE_DYNAMIC(CDrvMicroControllerV2)
public:
    void WaitWhileBusy() override { StartUp().push_back("WaitWhileBusy"); }
};
IMPLEMENT_DYNAMIC(CDrvMicroControllerV2, CPhysicalDevice)

class CTestWheelDriver : public CTestLinearDriver {
    DECLARE_DYNAMIC(CTestWheelDriver)
public:
    void MoveTo(LONG position) override {
        // The base class moves first, so an entry in the log means that the position has already
        // been set.
        CTestLinearDriver::MoveTo(position);
        StartUp().push_back("wheel to " + std::to_string(position));
    }
};
IMPLEMENT_DYNAMIC(CTestWheelDriver, CTestLinearDriver)

class ScanPathTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        StartUp().clear();
        scanCtrl->SetPhysicalDevice(Add<CTestScanCtrlDriver>(root));
    }
    void TearDown() override {
        // The kept lists hold plain device pointers, so they are emptied before the base class
        // takes the tree down.
        ResetScanPathLists();
        ProgramTreeFixture::TearDown();
    }

    void AddDataSource() { Add<CScanDataSource>(root)->SetPhysicalDevice(Add<CTestDataSourceDriver>(root)); }
};

// The units are added as channels 3, 1, 2, 1, 100. Sorting must be stable: the two units of
// channel 1 keep the order in which they were added.
TEST_F(ScanPathTest, DetectionUnitsComeOrderedByChannelEqualOnesInChildOrder) {
    CDetectionUnit* three = AddUnit(3);
    CDetectionUnit* firstOne = AddUnit(1);
    CDetectionUnit* two = AddUnit(2);
    CDetectionUnit* secondOne = AddUnit(1);
    CDetectionUnit* transmission = AddUnit(100);
    const CDetectionUnitArray units = GetDetectionUnits();
    EXPECT_EQ(units.GetUnits(),
              (std::vector<CDetectionUnit*>{firstOne, secondOne, two, three, transmission}));
    EXPECT_EQ(units.GetConfocalCount(), 4);
    EXPECT_EQ(units.GetTransmissionCount(), 1);
}

TEST_F(ScanPathTest, WithoutDataSourceNothingIsCollected) {
    AddUnit(1);
    // Starts with an entry, so that the test can see the failed collection empty the caller's
    // array.
    CDeviceArray devices{scanCtrl};
    const auto error = ErrorOf([&] { CollectScanPathDevices(devices); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(devices.empty());
    EXPECT_FALSE(AreScanPathDevicesInitialized());
    CString text;
    // True together with an empty text: the return value, not the text, tells that the path is not
    // ready. After a successful initialisation it is false.
    EXPECT_TRUE(GetScanPathErrorText(text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ScanPathTest, InitializationRunsInListOrderThenTheSteppersAndControllers) {
    AddDataSource();
    AddUnit(2);
    AddUnit(1);
    Add<CDrvStateMachineV1>(root)->Initialize();
    Add<CDrvMicroControllerV2>(root)->Initialize();
    auto* wheel = Add<CFilterWheel>(scanCtrl);
    auto* wheelDriver = Add<CTestWheelDriver>(root);
    // Away from home, so that turning to 0 is a real move and leaves an entry in the log.
    wheelDriver->m_position = 3;
    wheel->SetPhysicalDevice(wheelDriver);
    CDeviceArray devices;
    CollectScanPathDevices(devices);
    // Data source, scan control unit, two detection units and the wheel. Channel 2 was added
    // first, yet channel 1 comes first in the list.
    ASSERT_EQ(devices.size(), 5u);
    EXPECT_EQ(devices[1], scanCtrl);
    EXPECT_EQ(static_cast<CDetectionUnit*>(devices[2])->GetChannel(), 1);
    EXPECT_EQ(devices[4], wheel);

    InitializeScanPath();
    EXPECT_TRUE(AreScanPathDevicesInitialized());
    // A micro-controller initialises the steppers itself; the wheels turn home once it is idle.
    EXPECT_EQ(StartUp(), (std::vector<std::string>{"WaitWhileBusy", "wheel to 0"}));
    EXPECT_TRUE(wheel->IsInitialized());
    EXPECT_EQ(wheel->GetPosition(), 0);
    // A wheel already there does not turn.
    EXPECT_TRUE(wheel->SetPosition(0));
    // SetPosition succeeds without reaching the driver, so the log still has its two entries.
    EXPECT_EQ(StartUp().size(), 2u);
    CString text;
    EXPECT_FALSE(GetScanPathErrorText(text));

    DeInitializeScanPath();
    EXPECT_FALSE(scanCtrl->IsInitialized());
    EXPECT_FALSE(AreScanPathDevicesInitialized());
}

TEST_F(ScanPathTest, TheReferenceUnitFollowsTheScanControlUnit) {
    AddDataSource();
    AddUnit(1);
    const auto addReference = [&](LONG channel) {
        auto* driver = Add<CTestReferenceDriver>(root);
        driver->m_channel = channel;
        auto* reference = Add<CReferenceUnit>(scanCtrl);
        reference->SetPhysicalDevice(driver);
        return reference;
    };
    addReference(1000);
    CReferenceUnit* reference = addReference(1100);
    CDeviceArray devices;
    CollectScanPathDevices(devices);
    // Data source, scan control unit, one reference unit and one detection unit. Of the two
    // reference units just the one on channel 1100 is taken; with both there would be five
    // entries.
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[2], reference);
}

class ChaserScanCtrlDriver : public CTestScanCtrlDriver {
public:
    double GetChaserLeadPercent() override { return 25.0; }
};

// The offset is the line length times the lead as a fraction times the last argument, and it is 0
// unless an AOTF of the right kind is there.
TEST_F(ScanPathTest, TheChaserLineOffsetNeedsAChaserAotf) {
    auto* chaserCtrl = Add<ChaserScanCtrlDriver>(root);
    scanCtrl->SetPhysicalDevice(chaserCtrl);
    scanCtrl->Initialize();
    auto* aotfDriver = Add<CTestAotfDriver>(root);
    auto* aotf = Add<CAotf>(scanCtrl);
    aotf->SetPhysicalDevice(aotfDriver);
    aotf->Initialize();
    EXPECT_EQ(GetChaserLineOffset(512, 0.5), 0);
    // Changed after Initialize, so the offset has to ask the driver for its kind at each call.
    aotfDriver->m_kind = 70;
    // 512 x 0.25 x 0.5 = 64.
    EXPECT_EQ(GetChaserLineOffset(512, 0.5), 64);
}

TEST_F(ScanPathTest, TheSteppersStartWithoutMicroController) {
    AddDataSource();
    Add<CDrvStateMachineV1>(root)->Initialize();
    InitializeScanPath();
    // With no micro-controller to do it, InitSteppers is called here, and there is no wait before
    // it.
    EXPECT_EQ(StartUp(), (std::vector<std::string>{"InitSteppers"}));
}

// Initialisation stops at the first failing device. Those earlier in the list stay initialised,
// later ones are not reached, and the emptied list makes the path count as uninitialised.
TEST_F(ScanPathTest, AFailedInitializationEmptiesTheList) {
    AddDataSource();
    CDetectionUnit* first = AddUnit(1);
    static_cast<CTestDetectorDriver*>(first->GetPhysicalDevice())->m_failInitialize = true;
    CDetectionUnit* second = AddUnit(2);
    EXPECT_TRUE(ErrorOf([] { InitializeScanPath(); }));
    EXPECT_TRUE(scanCtrl->IsInitialized());
    EXPECT_FALSE(second->IsInitialized());
    EXPECT_FALSE(AreScanPathDevicesInitialized());
    EXPECT_TRUE(StartUp().empty());
}

TEST_F(ScanPathTest, ATreeChangeEmptiesTheDetectionUnitList) {
    AddUnit(1);
    // This first call fills the kept list. If adding a unit did not empty it, the second call
    // would still find one unit.
    EXPECT_EQ(GetDetectionUnits().GetSize(), 1u);
    AddUnit(2);
    EXPECT_EQ(GetDetectionUnits().GetSize(), 2u);
}

TEST_F(ScanPathTest, SpectrophotometerUnitsComeOrderedByChannelAndATreeChangeEmptiesTheirList) {
    // Asking while there are no units must not fix an empty result: the units added below have to
    // be found afterwards.
    EXPECT_TRUE(GetSpectrophotometerUnits().empty());
    EXPECT_EQ(GetSpectrophotometerUnit(1), nullptr);
    auto* spectrophotometer = Add<CSpectrophotometer>(scanCtrl);
    const auto addUnit = [&](LONG channel) {
        auto* driver = Add<CTestMirrorDriver>(root);
        driver->m_channel = channel;
        auto* unit = Add<CSpectrophotometerUnit>(spectrophotometer);
        unit->SetPhysicalDevice(driver);
        return unit;
    };
    CSpectrophotometerUnit* three = addUnit(3);
    CSpectrophotometerUnit* firstOne = addUnit(1);
    CSpectrophotometerUnit* secondOne = addUnit(1);
    EXPECT_EQ(GetSpectrophotometerUnits(), (CSpectrophotometerUnitArray{firstOne, secondOne, three}));
    // Where two units share a channel, the lookup returns the first in list order, which is the
    // one added first.
    EXPECT_EQ(GetSpectrophotometerUnit(1), firstOne);
    // A channel that no unit has gives a null pointer, so callers must test the result.
    EXPECT_EQ(GetSpectrophotometerUnit(2), nullptr);

    CSpectrophotometerUnit* two = addUnit(2);
    EXPECT_EQ(GetSpectrophotometerUnits(), (CSpectrophotometerUnitArray{firstOne, secondOne, two, three}));
    EXPECT_EQ(GetSpectrophotometerUnit(2), two);
}

TEST_F(ScanPathTest, ThePhaseTableIsFilledThroughTheTreeContainer) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    EXPECT_EQ(tree->CreatePhaseArray(2, 3), S_OK);
    LONG curves = 0;
    LONG knots = 0;
    scanCtrl->GetPhaseTable().GetSize(curves, knots);
    // A table built directly serves as the reference for both sizes, so the test does not repeat
    // how knots are counted.
    CPhaseArray expected;
    expected.CreatePhaseTable(2, 3);
    LONG expectedCurves = 0;
    LONG expectedKnots = 0;
    expected.GetSize(expectedCurves, expectedKnots);
    EXPECT_EQ(curves, expectedCurves);
    EXPECT_EQ(knots, expectedKnots);
    EXPECT_EQ(curves, 2);
    EXPECT_EQ(tree->SetPhaseCalPoint(0, 0, 17), S_OK);
}

TEST_F(ScanPathTest, ALoadStoresTheProgramTreeNumberInTheRootWithAScanControlUnit) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    tree->SetProgramTreeNumber(1538);
    const CString path((Root() / "MACHINE.KZF").c_str());
    tree->SaveToFile(path);
    // The case with the unit has to run first, because the removal in the second round is not
    // undone.
    for (const bool withScanCtrl : {true, false}) {
        if (!withScanCtrl)
            tree->RemoveDevice(tree->FindByName(scanCtrl->GetName()));
        tree->SaveToFile(path);
        CDeviceTreeContainer loaded;
        // Set before loading, since it is the load that copies the number into the root folder.
        loaded.SetProgramTreeNumber(1538);
        loaded.LoadFromFile(path);
        CDeviceList folders;
        loaded.CollectByType(RUNTIME_CLASS(CFolderHardwareTree), folders);
        ASSERT_FALSE(folders.empty());
        // Without a scan control unit the root keeps the version that was saved with it.
        EXPECT_EQ(static_cast<CFolderHardwareTree*>(folders.front())->GetSoftwareVersion(),
                  withScanCtrl ? 1538 : root->GetSoftwareVersion());
        loaded.DeleteAllDevices();
    }
}

} // namespace
