/*
 * Drives a simulated DIC turret through its driver and checks both what the driver reports and
 * which calls reach the unit. Most tests hand the fixture an XML fragment describing the unit,
 * initialise the turret, which brings up its controller as well, and then compare getters or the
 * ordered call log. Driver positions count from zero while the unit's moveTo calls count from one,
 * so the two differ by one throughout. Turret, controller and log are shared within a test, so the
 * order of configuring, initialising and clearing the log matters.
 */
#include "devices/framework/DeviceClassRegistry.h"
#include "drivers/stand/tests/PrativFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

using DrvPrativDICTurretTest = PrativFixture;

TEST_F(DrvPrativDICTurretTest, AMotorisedTurretRunsThroughItsRangeWhenInitialised) {
    Configure(R"(<positions min="1" max="4" start="3"/>)");
    EXPECT_EQ(turret.GetDeviceType(), L"DIC Turret");
    turret.Initialize();
    EXPECT_TRUE(turret.IsInitialized());
    EXPECT_TRUE(controller.IsInitialized());
    // The start position is read before the first move, because the run to both ends would
    // otherwise lose it. Each move is followed by a read back, and the last one returns to 3, the
    // configured start.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"Simulation subscribe", "dic current", "dic moveTo 1", "dic current",
                                        "dic moveTo 4", "dic current", "dic moveTo 3", "dic current"}));
    EXPECT_EQ(GetProperty(Dispatch(turret).Get(), u"ControlMode").result.lVal, 0);
    EXPECT_FALSE(turret.IsManual());
    EXPECT_EQ(turret.GetPositionCount(), 4);
    // The unit stands at 3 in its own count, which is 3 - 1 = 2 for the driver.
    EXPECT_EQ(turret.GetPosition(), 2);
    EXPECT_EQ(turret.GetPositionFromName(L"Position 2"), 1);
    EXPECT_EQ(turret.GetPositionFromName(L"position 2"), -1);
    // The name of the unit found.
    EXPECT_EQ(turret.GetDeviceType(), L"dic");
    EXPECT_EQ(turret.GetDescription(), L"Tovaro ??? DIC Turret");
}

TEST_F(DrvPrativDICTurretTest, ACodedTurretDoesNotMove) {
    Configure(R"(<coded/><name position="1" text="PLAN"/><name position="2" text="PLAN"/>
        <positions min="1" max="2"/>)");
    turret.Initialize();
    // A coded turret is changed by hand, so initialisation sends no move at all.
    EXPECT_EQ(Log(), std::vector<std::string>{"Simulation subscribe"});
    EXPECT_EQ(GetProperty(Dispatch(turret).Get(), u"ControlMode").result.lVal, 1);
    EXPECT_TRUE(turret.IsManual());
    // Both positions carry the same name. The search reports the lowest index, 0 here, so a
    // duplicate name never reaches the later position.
    EXPECT_EQ(turret.GetPositionFromName(L"PLAN"), 0);
}

TEST_F(DrvPrativDICTurretTest, OnlyPositionsOfTheTurretAreSent) {
    Initialize(R"(<positions min="1" max="4"/>)");
    // Driver position 3 goes out as moveTo 4, and the unit's answer of 4 comes back as 3.
    EXPECT_EQ(turret.SetPosition(3), 3);
    EXPECT_EQ(Log(), (std::vector<std::string>{"dic moveTo 4", "dic current"}));
    ClearLog();
    // With four positions the valid range is 0 to 3, so 4 is the first value past the end. The
    // result is -2 and the empty log shows that the unit was not asked.
    for (LONG outside : {4, -1, 100})
        EXPECT_EQ(turret.SetPosition(outside), -2) << outside;
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(DrvPrativDICTurretTest, PositionNamesAreOneBased) {
    Initialize(R"(<positions min="1" max="4"/>)");
    // Unlike SetPosition, the name lookup takes the unit's count from 1 to 4. Therefore 0 and 5
    // are the nearest values outside, and 4 is still valid.
    EXPECT_EQ(turret.GetPositionName(0), L"pos 0 don\u00B4t exist");
    EXPECT_EQ(turret.GetPositionName(2), L"Pos 2: 0.0x unknown");
    EXPECT_EQ(turret.GetPositionName(4), L"Pos 4: 0.0x unknown");
    EXPECT_EQ(turret.GetPositionName(5), L"pos 5 don\u00B4t exist");
    EXPECT_EQ(turret.GetPositionType(2), -1);
    EXPECT_EQ(turret.GetMagnification(2), 0.0);
}

TEST_F(DrvPrativDICTurretTest, ARefusedMoveRaisesTheModelsError) {
    Initialize(R"(<coded/><refuse text="no prism there"/>)");
    const auto error = ErrorOf([&] { turret.SetPosition(1); });
    ASSERT_TRUE(error);
    // The first line of the text is the turret's own name, followed by the class, code and text of
    // the refusal.
    EXPECT_EQ(error->text, L"DIC\nClass: 1\nCode: 3\nText: no prism there");
    // The lock is free again: another thread may call.
    std::thread([&] { EXPECT_EQ(turret.GetPosition(), 0); }).join();
}

TEST_F(DrvPrativDICTurretTest, WithoutUnitInterfacesOrNamesTheTurretIsNotInitialised) {
    // After a failed initialisation the error state stays set: CheckInitialized raises, while
    // reading or setting the position returns -2 without raising. The controller is closed at the
    // end so that the next configuration starts from a closed one.
    const auto expectNotInitialised = [&](const char* why) {
        EXPECT_EQ(CodeOf([&] { turret.Initialize(); }), E_HW_PERFORMACTIONERROR) << why;
        EXPECT_FALSE(turret.IsInitialized()) << why;
        EXPECT_TRUE(turret.HasError()) << why;
        EXPECT_EQ(CodeOf([&] { turret.CheckInitialized(true); }), E_HW_PERFORMACTIONERROR) << why;
        EXPECT_EQ(turret.GetPosition(), -2) << why;
        EXPECT_EQ(turret.SetPosition(0), -2) << why;
        controller.DeInitialize();
    };
    // A turret without a controller fails with the configuration error, not with the error used
    // when a unit lacks something.
    CDrvPrativDICTurret unlinked;
    EXPECT_EQ(CodeOf([&] { unlinked.Initialize(); }), E_HW_CONFIGERROR);
    EXPECT_EQ(CodeOf([&] { unlinked.CheckInitialized(true); }), E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(unlinked.GetDescription(), L"??? DIC Turret");

    Configure(R"(<omit interface="256"/>)");
    expectNotInitialised("no positioner");
    Configure(R"(<omit interface="260"/>)");
    expectNotInitialised("no names");
    // Only positions 1 and 4 of the four have names. A partly named turret is rejected, whereas
    // one with no names given initialises in the other tests.
    Configure(R"(<positions min="1" max="4"/><name position="1" text="A"/><name position="4" text="D"/>)");
    expectNotInitialised("too few names");
}

TEST_F(DrvPrativDICTurretTest, ClosingTheControllerEndsTheTurretsReach) {
    Initialize(R"(<positions min="1" max="4"/>)");
    controller.DeInitialize();
    // The turret was not de-initialised itself. It loses its reach through the controller, and the
    // calls below must return -2 instead of using the closed unit.
    EXPECT_EQ(Log(), std::vector<std::string>{"Simulation unsubscribe"});
    EXPECT_EQ(turret.GetPosition(), -2);
    EXPECT_EQ(turret.SetPosition(1), -2);
    EXPECT_EQ(CodeOf([&] { turret.CheckInitialized(true); }), E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvPrativDICTurretTest, AutomationAndStatusValues) {
    CComPtr<IDispatch> dispatch = Dispatch(turret);
    // Automation stores the count without a range check, so even a negative number reads back
    // unchanged.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"SlotCount", COleVariant(LONG(-7))).hr, S_OK);
    EXPECT_EQ(turret.GetPositionCount(), -7);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SlotCount").result.lVal, -7);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ControlMode_Choices").hr, S_OK);
    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(dispatch->GetTypeInfoCount(nullptr), E_POINTER);

    EXPECT_TRUE(turret.IsSimulated());
    LONG value = -1;
    // The return value 0 reports success and the result arrives through the pointer. Starting from
    // -1 proves that the call wrote it.
    EXPECT_EQ(turret.QueryStatusFlag(&value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(turret.SetStatusValue(42), 0);
    EXPECT_EQ(turret.QueryStatusValue(&value), 0);
    EXPECT_EQ(value, 42);

    CDeviceOwner created = CreateDeviceByClassName(L"CDrvPrativDICTurret");
    EXPECT_NE(dynamic_cast<CDrvPrativDICTurret*>(created.get()), nullptr);
    EXPECT_NE(dynamic_cast<CDrvPrativController*>(CreateDeviceByClassName(L"CDrvPrativController").get()),
              nullptr);
}

TEST_F(DrvPrativDICTurretTest, NamesAreMatchedExactly) {
    Initialize(R"(<positions min="1" max="3"/><name position="1" text="K1"/><name position="2" text="K2"/>
        <name position="3" text="K3"/>)");
    EXPECT_EQ(turret.GetPositionFromName(L"K2"), 1);
    EXPECT_EQ(turret.GetPositionFromName(L"k2"), -1);
    EXPECT_EQ(turret.GetPositionName(9), L"pos 9 don\u00B4t exist");
    EXPECT_EQ(turret.GetState(), 148);
}

TEST_F(DrvPrativDICTurretTest, TheArchiveKeepsTheManualFlagAndReadsTheOlderForm) {
    Configure(R"(<coded/><positions min="1" max="2"/>)");
    turret.Initialize();
    turret.DeInitialize();
    const std::vector<BYTE> bytes = Store(turret);
    CDrvPrativDICTurret loaded;
    Load(loaded, bytes);
    // Storing the loaded turret again and comparing bytes covers every stored field, including
    // those without a getter.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_TRUE(loaded.IsManual());
    // Version 0 ends after the manual flag.
    std::vector<BYTE> older(bytes.begin(), bytes.end() - 4);
    // The first byte is the version. Cutting the last four bytes removes the value that follows
    // the flag, and the version must be lowered to match, or loading would expect that value.
    older[0] = 0;
    CDrvPrativDICTurret old;
    Load(old, older);
    EXPECT_TRUE(old.IsManual());
    std::vector<BYTE> newer = bytes;
    newer[0] = 2;
    EXPECT_EQ(CodeOf([&] { Load(old, newer); }), E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvPrativDICTurretTest, TheControllerLinkIsSavedByName) {
    controller.SetName(L"Stand");
    turret.SetController(&controller);
    const std::vector<BYTE> bytes = Store(turret);
    CDrvPrativDICTurret loaded;
    // The loaded turret is never given a controller here, yet storing it again yields the same
    // bytes, so the saved link is not lost on loading.
    Load(loaded, bytes);
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.GetName(), L"DIC");
}

} // namespace
