/*
 * Checks how the scan settings choose between a z galvo and the stand's z-wide drive, and what
 * follows for the positioner, the offered modes, the stack marks and the captured settings. The
 * suite runs once with and once without a z galvo, and tests whose outcome depends on it branch on
 * WithZGalvo(). The drive is removed by de-initialising it; the settings are then asked again,
 * directly or after UpdateMicroscopeStand().
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ZDriveActuator.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

using settings_testing::CMessageCounter;
using settings_testing::CPlainStandDriver;

// A simulated instrument whose stand has a z-wide drive on the stage controller simulator; with or
// without a z galvo.
class ZWideTest : public SimulatedInstrumentTest, public ::testing::WithParamInterface<bool> {
protected:
    ZWideTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // Actuator types 0 and 1 are always added; type 2, the z galvo, only for the parameter
        // value true.
        const LONG galvos = WithZGalvo() ? 3 : 2;
        for (LONG axis = 0; axis < galvos; ++axis)
            AddGalvo(axis);
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<CPlainStandDriver>(root));
        zDrive = Add<CZDriveActuator>(stand);
        zDrive->SetPhysicalDevice(Add<CDrvStageControllerSimulator>(root));
        stand->Initialize();
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
    }
    // Some tests have already de-initialised zDrive when the stand is shut down here. The engine
    // goes before the devices it works with.
    void TearDown() override {
        CScanND::DestroyInstance();
        stand->DeInitialize();
        SimulatedInstrumentTest::TearDown();
    }
    static bool WithZGalvo() { return GetParam(); }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    // Keeps the order in which the responder lists the modes, so comparisons with the result check
    // order as well as content.
    static std::vector<LONG> Offered(const CScanSettingsResponder& responder) {
        CZUseArray modes;
        responder.GetZUseModes(modes);
        std::vector<LONG> numbers;
        for (const SZUseMode& mode : modes)
            numbers.push_back(mode.mode);
        return numbers;
    }

    CMicroscopeStand* stand = nullptr;
    CZDriveActuator* zDrive = nullptr;
    CScanND* engine = nullptr;
};

TEST_P(ZWideTest, TheZWideDrivePositionsAStackUntilItLeaves) {
    CScanSettingsResponder& responder = Responder();
    ASSERT_TRUE(zDrive->IsInitialized());
    responder.SetScanMode(L"xyz", true);
    // Created after the scan mode is set, so that only messages caused by the change of z use are
    // counted. Delivery is direct, which is why the count can be read without waiting.
    CMessageCounter<TM_SCN_Positioner> positioner;
    responder.SetZUseMode(CScanSettingsResponder::kZUseWide);
    CPositionInterface* interface = responder.GetZPositioner();
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->GetZWide(), zDrive);
    EXPECT_EQ(interface->GetMode(), CPositionInterface::kZWide);
    EXPECT_EQ(interface->GetMoveTime(10.0), zDrive->GetSettleTime(10.0));
    EXPECT_EQ(positioner.count, 1);

    zDrive->DeInitialize();
    // The positioner must be fetched again here; the pointer obtained earlier is not used once the
    // drive is down.
    EXPECT_EQ(responder.GetZPositioner(), nullptr);
}

// Without a z galvo only mode 2 is offered and is already in use. With one, the list is 1 and 2
// until xzt is chosen, which strikes out the z-wide drive.
TEST_P(ZWideTest, AnXzModeOffersOnlyTheZGalvo) {
    CScanSettingsResponder& responder = Responder();
    if (!WithZGalvo()) {
        EXPECT_EQ(responder.GetZUseMode(), CScanSettingsResponder::kZUseWide);
        EXPECT_EQ(Offered(responder), (std::vector<LONG>{2}));
        return;
    }
    EXPECT_EQ(Offered(responder), (std::vector<LONG>{1, 2}));
    responder.SetScanMode(L"xzt", true);
    EXPECT_EQ(Offered(responder), (std::vector<LONG>{1}));
}

TEST_P(ZWideTest, AStandChangeBringsTheZUseModeAndTheScanModeInLine) {
    CScanSettingsResponder& responder = Responder();
    if (WithZGalvo()) {
        // The z-wide drive leaves while it is in use: the z galvo takes over.
        responder.SetZUseMode(CScanSettingsResponder::kZUseWide);
        zDrive->DeInitialize();
        responder.UpdateMicroscopeStand();
        EXPECT_EQ(responder.GetZUseMode(), CScanSettingsResponder::kZUseGalvo);
        return;
    }
    // Without a z galvo the z-wide drive stays in use; its marks are cleared and an xz mode gives way.
    responder.SetScanMode(L"xyz", true);
    // Sets a mark first so that its loss can be seen: the stand update keeps the z use but makes
    // the begin invalid.
    responder.SetBegin(10, true);
    responder.UpdateMicroscopeStand();
    EXPECT_EQ(responder.GetZUseMode(), CScanSettingsResponder::kZUseWide);
    EXPECT_FALSE(responder.IsBeginValid());
}

TEST_P(ZWideTest, OnlyAZGalvoImageLeavesOutTheStandsFocusRecord) {
    const std::vector<LONG> modes = Offered(Responder());
    ASSERT_FALSE(modes.empty());
    for (const LONG mode : modes) {
        Responder().SetZUseMode(mode);
        CFilterSetting filter;
        CScannerSetting scanner;
        Responder().CaptureSetting(filter, scanner);
        ASSERT_EQ(filter.FindRecords(L"CMicroscopeStandMicroscope").size(), 1u) << mode;
        // The size is taken before preparing, so the comparison shows that at most the stand's
        // record is dropped: one fewer for the galvo, unchanged for the z-wide drive.
        const size_t records = filter.size();
        EXPECT_TRUE(Responder().PrepareFilterSetting(filter));
        const bool galvo = mode == CScanSettingsResponder::kZUseGalvo;
        EXPECT_EQ(filter.FindRecords(L"CMicroscopeStandMicroscope").size(), galvo ? 0u : 1u) << mode;
        EXPECT_EQ(filter.size(), galvo ? records - 1 : records) << mode;
    }
}

// The returned text becomes the last part of each test's name, so it has to differ between the two
// values.
INSTANTIATE_TEST_SUITE_P(Trees, ZWideTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "WithZGalvo" : "WithoutZGalvo";
});

} // namespace
