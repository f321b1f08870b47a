#include "drivers/stand/tests/PrativFixture.h"

#include <gtest/gtest.h>

namespace {

using DrvPrativControllerTest = PrativFixture;

TEST_F(DrvPrativControllerTest, TheStandUnitIsKeptWhileTheControllerIsOpen) {
    Configure("");
    controller.Initialize();
    ASSERT_NE(controller.GetStandUnit(), nullptr);
    EXPECT_STREQ(controller.GetStandUnit()->name(), "PrativSimulation");
    EXPECT_EQ(controller.FindUnitByType(prativ::kMicroscopeType), controller.GetStandUnit());
    solvik::Unit* turretUnit = controller.FindUnitByType(prativ::kDicTurretType);
    ASSERT_NE(turretUnit, nullptr);
    EXPECT_STREQ(turretUnit->name(), "dic");
    EXPECT_EQ(controller.FindUnitByType(4101), nullptr);
    EXPECT_EQ(Log(), std::vector<std::string>{"PrativSimulation subscribe"});

    controller.DeInitialize();
    EXPECT_EQ(controller.GetStandUnit(), nullptr);
    EXPECT_EQ(controller.FindUnitByType(prativ::kMicroscopeType), nullptr);
    controller.Initialize();
    EXPECT_NE(controller.GetStandUnit(), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"PrativSimulation subscribe", "PrativSimulation unsubscribe",
                                               "PrativSimulation subscribe"}));
}

TEST_F(DrvPrativControllerTest, WithoutConfigurationThereIsNoStandUnit) {
    controller.Initialize();
    EXPECT_TRUE(controller.IsInitialized());
    EXPECT_EQ(controller.GetStandUnit(), nullptr);
    EXPECT_EQ(CodeOf([&] { turret.Initialize(); }), E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvPrativControllerTest, AModelErrorLeavesTheControllerClosed) {
    WriteConfiguration(
        R"(<unit name="PrativSimulation" id="FOLDER"><unit name="x" driver="missing"/></unit>)");
    const auto error = ErrorOf([&] { controller.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"DrvPrativController 0\nClass: 0\nCode: 2\nText: loading driver missing failed");
    EXPECT_FALSE(controller.IsInitialized());
    EXPECT_TRUE(controller.HasError());
    // The module's initialisation passes the controller's error on.
    EXPECT_EQ(ErrorOf([&] { turret.Initialize(); })->text, error->text);
    EXPECT_TRUE(turret.HasError());
}

} // namespace
