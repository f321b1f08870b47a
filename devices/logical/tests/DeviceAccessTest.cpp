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
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"

#include <gtest/gtest.h>

namespace {

class DeviceAccessTest : public ProgramTreeFixture {
protected:
    CScanActuator* AddActuator(LONG axis, bool activated) {
        auto* galvo = Add<CTestGalvoDriver>(root);
        galvo->m_axis = axis - 1;
        auto* actuator = Add<CScanActuator>(scanCtrl, activated);
        actuator->SetPhysicalDevice(galvo);
        return actuator;
    }
};

TEST_F(DeviceAccessTest, AnAnswerIsCachedUntilTheCacheIsReset) {
    auto* rotator = Add<CRotator>(scanCtrl);
    const CString key = CHardware::MakeCacheKey(RUNTIME_CLASS(CRotator));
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
    EXPECT_EQ(GetLaser(2), nullptr);
}

TEST_F(DeviceAccessTest, TheLastActivatedActuatorOfAnAxisWins) {
    CScanActuator* first = AddActuator(1, false);
    AddActuator(1, false);
    EXPECT_EQ(GetScanActuator(1), first);
    ResetDeviceCache();
    CScanActuator* third = AddActuator(1, true);
    EXPECT_EQ(GetScanActuator(1), third);
    EXPECT_EQ(GetScanActuator(2), nullptr);
}

TEST_F(DeviceAccessTest, TheBeamSplitterIsNeverAmongTheAotfs) {
    std::vector<CAotf*> added;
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
    SelectMicroscopeStand(nullptr);
    EXPECT_EQ(GetMicroscopeStand(), nullptr);
}

TEST_F(DeviceAccessTest, AddStainCreatesAStainInTheStainsFolder) {
    const auto missing = ErrorOf([] { AddStain(); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, E_HW_NOOBJECTIVEFOLDER);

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

} // namespace
