/*
 * Checks the functions that look up logical devices in the program's device tree, where an answer
 * depends on the tree's shape, on which nodes are activated and on what CHardware's cache still
 * holds. The fixture hangs devices below the inherited root and scanCtrl nodes and links some of
 * them to test drivers, which supply the axis, channel or kind asked for. A test that changes the
 * tree after a lookup resets the cache before asking for the same device again. Further tests add
 * stains, race lookups against resets and write the tree back to its file.
 */
#include "devices/logical/DeviceAccess.h"

#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/FCSDevice.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Laser.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/PanelBox.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Stain.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestDetectors.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class DeviceAccessTest : public ProgramTreeFixture {
protected:
    // Callers count axes from 1 while the driver's m_axis counts from 0, so axis 1 is stored as 0
    // and GetScanActuator(1) finds it. Only the actuator takes the activation flag; the driver
    // below root is added without one.
    CScanActuator* AddActuator(LONG axis, bool activated) {
        auto* galvo = Add<CTestGalvoDriver>(root);
        galvo->m_axis = axis - 1;
        auto* actuator = Add<CScanActuator>(scanCtrl, activated);
        actuator->SetPhysicalDevice(galvo);
        return actuator;
    }

    // Passing std::nullopt leaves the AOTF without a driver and uninitialised, and GetAotfType
    // then reads 0. With a kind, the driver holds it before the AOTF is linked and initialised.
    CAotf* AddAotf(CDevice* parent, std::optional<LONG> kind) {
        auto* aotf = Add<CAotf>(parent);
        if (kind) {
            auto* aotfDriver = Add<CTestAotfDriver>(root);
            aotfDriver->m_kind = *kind;
            aotf->SetPhysicalDevice(aotfDriver);
            aotf->Initialize();
        }
        return aotf;
    }

    // The channel lives on the detector driver, so the lookup matches it through the link; the
    // unit need not be initialised for that.
    CDetectionUnit* AddDetectionUnit(LONG channel) {
        auto* detector = Add<CTestDetectorDriver>(root);
        detector->m_channel = channel;
        auto* unit = Add<CDetectionUnit>(scanCtrl);
        unit->SetPhysicalDevice(detector);
        return unit;
    }
};

TEST_F(DeviceAccessTest, AnAnswerIsCachedUntilTheCacheIsReset) {
    auto* rotator = Add<CRotator>(scanCtrl);
    const CString key = CHardware::MakeCacheKey(RUNTIME_CLASS(CRotator));
    // LookupDevice reads the cache alone: the rotator is already in the tree, yet the key has no
    // entry until GetRotator has searched once.
    EXPECT_EQ(CHardware::LookupDevice(key), nullptr);
    EXPECT_EQ(GetRotator(), rotator);
    EXPECT_EQ(CHardware::LookupDevice(key), rotator);
    EXPECT_EQ(GetRotator(), rotator);
    ResetDeviceCache();
    EXPECT_EQ(CHardware::LookupDevice(key), nullptr);
    EXPECT_EQ(GetRotator(), rotator);
    EXPECT_EQ(GetScanCtrlUnit(), scanCtrl);
}

TEST_F(DeviceAccessTest, FilterWheelsAreFoundAndCachedByKind) {
    auto* first = Add<CFilterWheel>(scanCtrl);
    first->SetFilterWheelType(1);
    auto* second = Add<CFilterWheel>(scanCtrl);
    second->SetFilterWheelType(2);
    Add<CFilterWheel>(root)->SetFilterWheelType(3);
    EXPECT_EQ(GetFilterWheel(1), first);
    EXPECT_EQ(GetFilterWheel(2), second);
    EXPECT_EQ(GetFilterWheel(3), nullptr);
    // The kind is part of the key. Without it both wheels would share one entry, and asking for
    // kind 2 after kind 1 could return the first wheel.
    EXPECT_EQ(CHardware::LookupDevice(CHardware::MakeCacheKey(RUNTIME_CLASS(CFilterWheel), 2)), second);
    CFilterWheelArray wheels;
    GetFilterWheels(wheels);
    EXPECT_EQ(wheels, (CFilterWheelArray{first, second}));
    EXPECT_EQ(first->GetPosition(), -1);
}

TEST_F(DeviceAccessTest, OnlyTheFirstLaserCounts) {
    Add<CLaser>(root)->SetLaserType(1);
    Add<CLaser>(root)->SetLaserType(2);
    EXPECT_NE(GetLaser(1), nullptr);
    // A type 2 laser is in the tree, but the lookup stops at the first laser and compares only
    // that one's type.
    EXPECT_EQ(GetLaser(2), nullptr);
}

TEST_F(DeviceAccessTest, TheLastActivatedActuatorOfAnAxisWins) {
    CScanActuator* first = AddActuator(1, false);
    AddActuator(1, false);
    EXPECT_EQ(GetScanActuator(1), first);
    // The answer for axis 1 is cached by now; without the reset the lookup would go on returning
    // first and not consider the activated actuator.
    ResetDeviceCache();
    CScanActuator* third = AddActuator(1, true);
    EXPECT_EQ(GetScanActuator(1), third);
    EXPECT_EQ(GetScanActuator(2), nullptr);
}

TEST_F(DeviceAccessTest, TheBeamSplitterIsNeverAmongTheAotfs) {
    std::vector<CAotf*> added;
    // Kind 60 is the one GetWelvar picks out and GetAotfs leaves out. Placing it between 10 and 20
    // shows that the array closes the gap and keeps the order of the other two.
    for (LONG kind : {10, 60, 20}) {
        auto* aotfDriver = Add<CTestAotfDriver>(root);
        aotfDriver->m_kind = kind;
        auto* aotf = Add<CAotf>(scanCtrl);
        aotf->SetPhysicalDevice(aotfDriver);
        aotf->Initialize();
        added.push_back(aotf);
    }
    CAotfArray aotfs;
    GetAotfs(aotfs);
    EXPECT_EQ(aotfs, (CAotfArray{added[0], added[2]}));
    EXPECT_EQ(GetWelvar(), added[1]);
    EXPECT_EQ(GetAotf(20), added[2]);
    EXPECT_EQ(GetAotf(40), nullptr);
}

TEST_F(DeviceAccessTest, AnInactiveScanControlUnitIsNotFound) {
    GetDeviceTreeContainer()->SetActivated(scanCtrl, false);
    // The rotator is reached through the scan control unit, so an inactive unit hides what hangs
    // below it as well.
    Add<CRotator>(scanCtrl);
    EXPECT_EQ(GetScanCtrlUnit(), nullptr);
    EXPECT_EQ(GetRotator(), nullptr);
    EXPECT_EQ(GetDetectionUnit(1), nullptr);
    EXPECT_EQ(GetDetectionUnitCount(), 0);
}

TEST_F(DeviceAccessTest, TheSystemSerialOfTheRootFolder) {
    EXPECT_EQ(GetSystemSerial(), root->GetSerial());
    GetDeviceTreeContainer()->SetActivated(root, false);
    ResetDeviceCache();
    EXPECT_EQ(GetSystemSerial(), CString(L"???.???"));
}

TEST_F(DeviceAccessTest, UncachedAccessorsAndTreeWideArrays) {
    auto* panelBox = Add<CPanelBox>(root);
    EXPECT_EQ(GetPanelBox(), panelBox);
    EXPECT_EQ(CHardware::LookupDevice(CHardware::MakeCacheKey(RUNTIME_CLASS(CPanelBox))), nullptr);
    // The flag adds the device as not activated, and GetFCSDevice still returns it, unlike
    // GetScanCtrlUnit with an inactive node.
    auto* fcs = Add<CFCSDevice>(root, false);
    EXPECT_EQ(GetFCSDevice(), fcs);

    auto* folder = Add<CFolderStains>(root);
    auto* inFolder = Add<CStain>(folder);
    auto* atRoot = Add<CStain>(root);
    CStainArray stains;
    GetStains(stains);
    EXPECT_EQ(stains, (CStainArray{inFolder, atRoot}));

    auto* first = Add<CMicroscopeStand>(root);
    auto* second = Add<CMicroscopeStand>(root);
    EXPECT_EQ(GetMicroscopeStand(), first);
    SelectMicroscopeStand(second);
    EXPECT_EQ(GetMicroscopeStand(), second);
    // Selecting null is a choice of its own: the lookup does not fall back to the first stand in
    // the tree.
    SelectMicroscopeStand(nullptr);
    EXPECT_EQ(GetMicroscopeStand(), nullptr);
}

TEST_F(DeviceAccessTest, AddStainCreatesAStainInTheStainsFolder) {
    const auto missing = ErrorOf([] { AddStain(); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, E_HW_NOOBJECTIVEFOLDER);

    // The plain folder comes first to show that a new stain goes by the folder's class and not
    // into the first folder found.
    Add<CFolder>(root);
    auto* folder = Add<CFolderStains>(root);
    CStain* stain = AddStain();
    ASSERT_TRUE(stain);
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    EXPECT_EQ(tree->GetParent(stain), folder);
    CStain* second = AddStain();
    EXPECT_EQ(tree->GetParent(second), folder);
    EXPECT_NE(second->GetID(), stain->GetID());
    CStainArray stains;
    GetStains(stains);
    EXPECT_EQ(stains, (CStainArray{stain, second}));
}

// Each case builds its tree on a fresh root and scan control unit, then asks.
struct SLookupCase {
    const char* tree;
    // The lambdas capture this and read root and scanCtrl when they run, so they see the nodes the
    // loop has just created.
    std::function<void()> run;
};

TEST_F(DeviceAccessTest, LookupsOverATableOfTrees) {
    const SLookupCase cases[] = {
        {"no scan control unit",
         [this] {
             GetDeviceTreeContainer()->RemoveDevice(scanCtrl);
             ResetDeviceCache();
             EXPECT_EQ(GetScanCtrlUnit(), nullptr);
             EXPECT_EQ(GetScanActuator(1), nullptr);
             EXPECT_EQ(GetDetectionUnit(1), nullptr);
             EXPECT_EQ(GetShutter(1), nullptr);
             EXPECT_EQ(GetReferenceUnit(1), nullptr);
             EXPECT_EQ(GetAotf(10), nullptr);
             EXPECT_EQ(GetDetectionUnitCount(), 0);
         }},
        {"a scan control unit whose node is not activated",
         [this] {
             GetDeviceTreeContainer()->SetActivated(scanCtrl, false);
             AddDetectionUnit(1);
             EXPECT_EQ(GetScanCtrlUnit(), nullptr);
             EXPECT_EQ(GetDetectionUnit(1), nullptr);
             EXPECT_EQ(GetDetectionUnitCount(), 0);
         }},
        {"two axis-1 actuators, none activated",
         [this] {
             CScanActuator* first = AddActuator(1, false);
             AddActuator(1, false);
             EXPECT_EQ(GetScanActuator(1), first);
             EXPECT_EQ(CHardware::LookupDevice(CHardware::MakeCacheKey(RUNTIME_CLASS(CScanActuator), 1)),
                       first);
             EXPECT_EQ(GetScanActuator(1), first);
         }},
        {"two axis-1 actuators, the second activated",
         [this] {
             AddActuator(1, false);
             CScanActuator* second = AddActuator(1, true);
             EXPECT_EQ(GetScanActuator(1), second);
         }},
        {"a miss, a device added, a reset",
         [this] {
             AddDetectionUnit(1);
             EXPECT_EQ(GetDetectionUnit(3), nullptr);
             CDetectionUnit* third = AddDetectionUnit(3);
             ResetDeviceCache();
             EXPECT_EQ(GetDetectionUnit(3), third);
             EXPECT_EQ(GetDetectionUnitCount(), 2);
         }},
        {"AOTFs of kinds 10 and 60 and one without a driver",
         [this] {
             CAotf* unlinked = AddAotf(scanCtrl, std::nullopt);
             CAotf* visible = AddAotf(scanCtrl, 10);
             CAotf* splitter = AddAotf(scanCtrl, 60);
             // An AOTF without a driver reports kind 0, but asking for kind 0 must not return it.
             EXPECT_EQ(unlinked->GetAotfType(), 0);
             EXPECT_EQ(GetAotf(60), splitter);
             EXPECT_EQ(GetAotf(10), visible);
             EXPECT_EQ(GetAotf(0), nullptr);
         }},
    };
    for (const SLookupCase& lookup : cases) {
        SCOPED_TRACE(lookup.tree);
        // The old devices go first, then a new root is made and the scan control unit is added
        // below it. Both members must be reassigned before run, because they still point into the
        // old tree.
        DeleteHardwareObjects();
        root = Add<CFolderHardwareTree>(nullptr);
        scanCtrl = Add<CScanCtrlUnit>(root);
        lookup.run();
    }
}

TEST_F(DeviceAccessTest, LookupsRaceAResetSafely) {
    CScanActuator* actuator = AddActuator(2, true);
    CDetectionUnit* unit = AddDetectionUnit(4);
    CAotf* splitter = AddAotf(scanCtrl, 60);
    // The links resolve once here, so the threads only read the tree.
    ASSERT_EQ(GetScanActuator(2), actuator);
    ASSERT_EQ(GetDetectionUnit(4), unit);
    ASSERT_EQ(GetAotf(60), splitter);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> lookers;
    for (int i = 0; i < 8; ++i)
        lookers.emplace_back([&] {
            while (!stop) {
                // A null answer for an existing device counts as wrong, so a lookup that meets an
                // emptied cache has to search again by itself. Channel 5 has no unit and keeps the
                // miss path running too.
                if (GetScanActuator(2) != actuator || GetDetectionUnit(4) != unit ||
                    GetAotf(60) != splitter || GetScanCtrlUnit() != scanCtrl ||
                    GetDetectionUnit(5) != nullptr)
                    ++wrong;
            }
        });
    for (int reset = 0; reset < 2000; ++reset)
        ResetDeviceCache();
    stop = true;
    for (std::thread& looker : lookers)
        looker.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(DeviceAccessTest, SaveHardwareTreeWritesTheFileTheTreeCameFrom) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    tree->SetProgramTreeNumber(300);
    const CString path((Root() / "MACHINE.KZF").c_str());
    tree->SaveToFile(path);
    // Loading ties the tree to this path, which SaveHardwareTree, taking no argument, later writes
    // to. The unit is then looked up afresh because scanCtrl dates from before the load.
    tree->LoadFromFile(path);
    ResetDeviceCache();
    CScanCtrlUnit* loadedScanCtrl = GetScanCtrlUnit();
    ASSERT_TRUE(loadedScanCtrl);
    // This rotator exists only in memory, so finding exactly one after rereading shows that
    // SaveHardwareTree rewrote the file.
    tree->AddDevice(loadedScanCtrl, CDeviceOwner(new CRotator));
    SaveHardwareTree();

    CDeviceTreeContainer reread;
    reread.SetProgramTreeNumber(300);
    reread.LoadFromFile(path);
    CDeviceList rotators;
    reread.CollectByType(RUNTIME_CLASS(CRotator), rotators);
    EXPECT_EQ(rotators.size(), 1u);
    reread.DeleteAllDevices();
}

} // namespace
