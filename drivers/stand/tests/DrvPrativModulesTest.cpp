/*
 * Tests the fluorescence, condenser and tube optic drivers against a simulated stand, and compares
 * them with the DIC turret where all modules share a rule. A test writes the units of a stand as
 * XML, initialises one or more modules through the common controller and checks their getters,
 * Automation properties or the log of calls sent to the units. Initialisation is itself logged, so
 * tests that look at later moves clear the log first. The last test reaches the same drivers from
 * logical components in a device tree.
 */
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/Folders.h"
#include "devices/logical/StandComponents.h"
#include "drivers/stand/DrvPrativCondenserTurret.h"
#include "drivers/stand/DrvPrativFluorescenceModule.h"
#include "drivers/stand/DrvPrativTubeOptic.h"
#include "drivers/stand/tests/PrativFixture.h"
#include "drivers/stand/tests/StandComponentFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

using Choices = std::vector<std::pair<std::wstring, LONG>>;
using Lines = std::vector<std::string>;

const std::string kShutter = R"(<unit name="shutter" id="MICROSCOPE-TL-SHUTTER" driver="prativdriver"/>)";
const std::string kPolarizer = R"(<unit name="pol" id="MICROSCOPE-TL-POLARIZER" driver="prativdriver"/>)";

// Adds three linked modules to the base fixture, which already has the turret and the controller.
// As members of the derived class they are destroyed before the controller in the base.
class DrvPrativModulesTest : public PrativFixture {
protected:
    void SetUp() override {
        // The base fixture is prepared first, then every module is linked, so a test only has to
        // write a stand and call Initialize.
        PrativFixture::SetUp();
        fluorescence.SetName(L"Fluo");
        condenser.SetName(L"Cond");
        tube.SetName(L"Tube");
        for (CDrvPrativDevice* module :
             std::initializer_list<CDrvPrativDevice*>{&fluorescence, &condenser, &tube})
            module->SetController(&controller);
    }
    void TearDown() override {
        // The modules are closed before the base fixture is torn down, while the controller they
        // are linked to is still there.
        fluorescence.DeInitialize();
        condenser.DeInitialize();
        tube.DeInitialize();
        PrativFixture::TearDown();
    }

    static std::string Fluorescence(const std::string& parameters) {
        return Unit("fluo", "MICROSCOPE-IL-TURRET", parameters);
    }
    static std::string Condenser(const std::string& parameters) {
        return Unit("cond", "MICROSCOPE-CONDENSER-TURRET", parameters);
    }
    static std::string TubeOptic(const std::string& parameters) {
        return Unit("tube", "MICROSCOPE-MAGNIFICATION-CHANGER", parameters);
    }
    // The driver's archive ends with the manual flag and its last value; version 1 also reads version 0,
    // which ends after the flag; a newer version is refused.
    template <class Driver> void ExpectArchiveForms(BYTE version) {
        Driver fresh;
        std::vector<BYTE> bytes = Store(fresh);
        // The code below indexes back from the end of the record, once after cutting four bytes
        // off, so a minimum length is required before going on.
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(bytes[0], version);
        // Changing one byte near the end gives the record a value that a fresh object would not
        // store. The comparison after loading then proves that it was read and not just defaulted.
        bytes[bytes.size() - 4] = 3;
        Driver loaded;
        Load(loaded, bytes);
        EXPECT_TRUE(loaded.IsManual());
        EXPECT_EQ(Store(loaded), bytes) << version;
        if (version == 1) {
            std::vector<BYTE> older(bytes.begin(), bytes.end() - 4);
            older[0] = 0;
            // With the last value cut off, the flag itself occupies the final four bytes. Clearing
            // its low byte turns off a flag that a fresh module has set, so IsManual shows that
            // the shorter form was really read.
            older[older.size() - 4] = 0;
            Driver old;
            Load(old, older);
            EXPECT_FALSE(old.IsManual());
            std::vector<BYTE> stored = Store(old);
            EXPECT_EQ(stored.back(), 0) << "the last value keeps its default";
        }
        std::vector<BYTE> newer = bytes;
        // One above the current version is the nearest that must be refused, so this follows the
        // class when its version is raised.
        newer[0] = BYTE(version + 1);
        Driver refused;
        EXPECT_EQ(CodeOf([&] { Load(refused, newer); }), E_HW_INVALIDMACHINEDAT) << version;
    }
    // Reads a choice list the way an Automation client does and returns it as pairs of shown text
    // and stored value, in list order.
    Choices ChoicesOf(CBase& object, const std::u16string& property) {
        COleVariant list = GetProperty(Dispatch(object).Get(), property).result;
        return ChoicePairs(list);
    }

    CDrvPrativFluorescenceModule fluorescence;
    CDrvPrativCondenserTurret condenser;
    CDrvPrativTubeOptic tube;
};

TEST_F(DrvPrativModulesTest, TheFluorescenceModuleSetsItsShutterToBothStatesAndBack) {
    WriteStand("", Fluorescence(R"(<positions min="1" max="4" start="2"/>)") + kShutter);
    // The shutter's state is read first, then both states are set, and the final move restores the
    // state that was read. Each move is followed by a read back.
    fluorescence.Initialize();
    EXPECT_TRUE(fluorescence.IsInitialized());
    // The changer itself does not move.
    EXPECT_EQ(Log(), (Lines{"Simulation subscribe", "shutter current", "shutter moveTo 0", "shutter current",
                            "shutter moveTo 1", "shutter current", "shutter moveTo 0", "shutter current"}));
    EXPECT_FALSE(fluorescence.IsShutterManual());
    EXPECT_FALSE(fluorescence.IsManual());
    EXPECT_EQ(fluorescence.GetPositionCount(), 4);
    // The unit's start of 2 becomes 2 - 1 = 1 for the driver.
    EXPECT_EQ(fluorescence.GetPosition(), 1);
    ClearLog();
    EXPECT_EQ(fluorescence.SetShutterPosition(1), 1);
    EXPECT_EQ(fluorescence.GetShutterPosition(), 1);
    // Setting the shutter causes the move and the first read, and GetShutterPosition the second,
    // so the state is asked from the unit and not cached. Shutter states are passed on without the
    // shift by one that positions get.
    EXPECT_EQ(Log(), (Lines{"shutter moveTo 1", "shutter current", "shutter current"}));
    EXPECT_EQ(GetProperty(Dispatch(fluorescence).Get(), u"ShutterControlMode").result.lVal, 0);
    EXPECT_EQ(fluorescence.GetPositionName(1), L"");
    EXPECT_EQ(fluorescence.GetDeviceType(), L"FluorescenceModule");
    EXPECT_EQ(fluorescence.GetDescription(), L"Tovaro ??? FluorescenceModule");
    EXPECT_EQ(fluorescence.GetState(), 139);
}

TEST_F(DrvPrativModulesTest, AModuleWithoutAUsableShutterWorksWithoutOne) {
    struct Case {
        const char* why;
        std::string shutter;
        bool shutterManual;
    };
    // A missing or coded shutter counts as manual, while a motorised one that merely lacks its
    // interface does not. In all three cases the shutter calls answer -1 and the changer must
    // still work.
    for (const Case& c :
         {Case{"no shutter unit", "", true},
          Case{"no shutter interface", Unit("shutter", "MICROSCOPE-TL-SHUTTER", R"(<omit interface="256"/>)"),
               false},
          Case{"coded shutter, no interface",
               Unit("shutter", "MICROSCOPE-TL-SHUTTER", R"(<coded/><omit interface="256"/>)"), true}}) {
        // A new module for each case keeps shutter state found in one stand from leaking into the
        // next.
        CDrvPrativFluorescenceModule module;
        module.SetName(L"Fluo");
        module.SetController(&controller);
        WriteStand("", Fluorescence("") + c.shutter);
        module.Initialize();
        EXPECT_TRUE(module.IsInitialized()) << c.why;
        EXPECT_FALSE(module.HasError()) << c.why;
        EXPECT_EQ(module.IsShutterManual(), c.shutterManual) << c.why;
        EXPECT_EQ(module.GetShutterPosition(), -1) << c.why;
        EXPECT_EQ(module.SetShutterPosition(1), -1) << c.why;
        EXPECT_EQ(module.SetPosition(2), 2) << c.why;
        // The module is closed before the controller, and both before the next stand is written.
        module.DeInitialize();
        controller.DeInitialize();
    }
}

TEST_F(DrvPrativModulesTest, AShutterThatFailsWhileBeingSetFailsTheModule) {
    WriteStand("", Fluorescence("") + kShutter);
    // The move to 0 succeeds and only the second shutter move fails. Unlike a shutter that is
    // absent, one that is present but reports an error must stop the whole module from being
    // initialised.
    Fail("shutter moveTo 1", 1, 7, "jammed", 1);
    const auto error = ErrorOf([&] { fluorescence.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Fluo\nClass: 1\nCode: 7\nText: jammed");
    EXPECT_FALSE(fluorescence.IsInitialized());
    EXPECT_TRUE(fluorescence.HasError());
    // The shutter was found, but after the failure it is no longer reachable and answers as if
    // there were none.
    EXPECT_EQ(fluorescence.GetShutterPosition(), -1);
    EXPECT_EQ(CodeOf([&] { fluorescence.CheckInitialized(true); }), E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvPrativModulesTest, TheScanCubeIsAPositionOfTheModule) {
    WriteStand("", Fluorescence(R"(<positions min="1" max="4"/>)"));
    fluorescence.Initialize();
    // The scan cube counts from one, so with four positions the valid values are 1 to 4. A refused
    // value leaves the setting alone and returns the current one, which is still 0 here.
    for (const LONG outside : {0, 5, -1})
        EXPECT_EQ(fluorescence.SetScanCube(outside), 0) << outside;
    EXPECT_EQ(fluorescence.SetScanCube(4), 4);
    // Zero is refused here too, so the answer is the 4 stored just before. The setter cannot
    // return the cube to 0 once one is chosen.
    EXPECT_EQ(fluorescence.SetScanCube(0), 4);
    EXPECT_EQ(fluorescence.SetScanCube(1), 1);
    CComPtr<IDispatch> dispatch = Dispatch(fluorescence);
    // Automation stores any value.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"ScanCube", COleVariant(LONG(99))).hr, S_OK);
    EXPECT_EQ(fluorescence.GetScanCube(), 99);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ScanCube").result.lVal, 99);
    // The list begins with the entry for 0 and then counts from one. The positions of this unit
    // have no names, so each text ends after the colon and its blank.
    EXPECT_EQ(
        ChoicesOf(fluorescence, u"ScanCube_Choices"),
        (Choices{{L" automatic", 0}, {L"Pos 1: ", 1}, {L"Pos 2: ", 2}, {L"Pos 3: ", 3}, {L"Pos 4: ", 4}}));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"IsSimulated").result.lVal, 1);
    EXPECT_EQ(ChoicesOf(fluorescence, u"IsSimulated_Choices"), (Choices{{L"false", 0}, {L"true", 1}}));
    EXPECT_EQ(ChoicesOf(fluorescence, u"ShutterControlMode_Choices"),
              (Choices{{L"Automatic", 0}, {L"Manual", 1}}));
}

TEST_F(DrvPrativModulesTest, TheScanCubeChoicesStayWithinTheirBoundsWhateverSlotCountIsStored) {
    CComPtr<IDispatch> dispatch = Dispatch(fluorescence);
    // A negative count gives no position entries, so the loop that builds the list must not treat
    // it as a large number.
    ASSERT_EQ(PutProperty(dispatch.Get(), u"SlotCount", COleVariant(LONG(-3))).hr, S_OK);
    EXPECT_EQ(ChoicesOf(fluorescence, u"ScanCube_Choices"), (Choices{{L" automatic", 0}}));
    ASSERT_EQ(PutProperty(dispatch.Get(), u"SlotCount", COleVariant(LONG(100000))).hr, S_OK);
    // The list is capped at 256 positions, which with the automatic entry makes 257. Without the
    // cap, a stored count of 100000 would build a list of that length.
    const Choices choices = ChoicesOf(fluorescence, u"ScanCube_Choices");
    ASSERT_EQ(choices.size(), 257u);
    EXPECT_EQ(choices.back(), (std::pair<std::wstring, LONG>{L"Pos 256: ", 256}));
    // Only the list is limited; the stored count keeps the value it was given.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SlotCount").result.lVal, 100000);
}

TEST_F(DrvPrativModulesTest, TheCondenserNamesItsPositionsAndMovesItsSecondUnitUnchanged) {
    WriteStand("", Condenser(R"(<coded/><grouped/><positions min="1" max="3"/><name position="1" text="K1"/>
        <name position="2" text="K2"/><name position="3" text="K3"/>)") +
                       kPolarizer);
    // Before initialisation the type is a fixed text. Afterwards it is replaced by the name of a
    // unit that was found.
    EXPECT_EQ(condenser.GetDeviceType(), L"Condenser Turret");
    condenser.Initialize();
    EXPECT_EQ(Log(), Lines{"Simulation subscribe"});
    EXPECT_TRUE(condenser.IsManual());
    EXPECT_EQ(condenser.GetPositionFromName(L"K2"), 1);
    EXPECT_EQ(condenser.GetPositionFromName(L"k2"), -1);
    // The condenser looks up names by zero-based position, unlike the DIC turret and the tube
    // optic, which count from one. Position 3 is therefore past the end of three names and gives
    // an empty text.
    EXPECT_EQ(condenser.GetPositionName(0), L"K1");
    EXPECT_EQ(condenser.GetPositionName(3), L"");
    EXPECT_EQ(condenser.GetPositionValue(), -1.0);
    EXPECT_EQ(condenser.GetPositionType(1), -1);
    // The second unit was found last.
    EXPECT_EQ(condenser.GetDeviceType(), L"pol");
    EXPECT_EQ(condenser.GetDescription(), L"Tovaro ??? CondenserTurret");
    EXPECT_EQ(condenser.GetState(), 151);

    // The second unit can be moved although the condenser itself is coded. Its value goes out as
    // it is: 3 is sent as moveTo 3, not 4.
    condenser.SetPolarizerPosition(3);
    EXPECT_EQ(condenser.GetPolarizerPosition(), 3);
    EXPECT_EQ(Log(), (Lines{"Simulation subscribe", "pol moveTo 3", "pol current"}));
    // Closing the controller ends access to the second unit too, and -1 is returned instead of an
    // error.
    controller.DeInitialize();
    EXPECT_EQ(condenser.GetPolarizerPosition(), -1);
}

TEST_F(DrvPrativModulesTest, TheCondenserSettlesBeforeItsPositionIsReadBack) {
    WriteStand("", Condenser("") + kPolarizer);
    condenser.Initialize();
    ClearLog();
    EXPECT_EQ(condenser.SetPosition(2), 2);
    // Driver position 2 is sent as moveTo 3. The log must match exactly before its times are
    // compared, as the next check takes entry 0 for the move and entry 1 for the read.
    ASSERT_EQ(Log(), (Lines{"cond moveTo 3", "cond current"}));
    const std::vector<int64_t> times = LogTimes();
    ASSERT_EQ(times.size(), 2u);
    // The read may not follow the move at once. Removing the wait in between would make this
    // difference fall below the limit.
    EXPECT_GE(times[1] - times[0], 500000);
}

TEST_F(DrvPrativModulesTest, ACondenserLackingNamesOrItsSecondUnitIsNotInitialised) {
    struct Case {
        const char* why;
        std::string units;
        DWORD code;
    };
    // Position 5 has no name. A gap in the middle is used, so looking only at the first and last
    // position would not notice it.
    const std::string fiveOfSix = R"(<positions min="1" max="6"/><name position="1" text="A"/>
        <name position="2" text="B"/><name position="3" text="C"/><name position="4" text="D"/>
        <name position="6" text="F"/>)";
    // Each of these stands has both units, but one lacks something the driver needs. That raises
    // the general action error, while a unit missing altogether is tested separately below.
    for (const Case& c :
         {Case{"five of six names", Condenser(fiveOfSix) + kPolarizer, E_HW_PERFORMACTIONERROR},
          Case{"second unit without positioner",
               Condenser("") + Unit("pol", "MICROSCOPE-TL-POLARIZER", R"(<omit interface="256"/>)"),
               E_HW_PERFORMACTIONERROR},
          Case{"no positioner", Condenser(R"(<omit interface="256"/>)") + kPolarizer,
               E_HW_PERFORMACTIONERROR}}) {
        WriteStand("", c.units);
        EXPECT_EQ(CodeOf([&] { condenser.Initialize(); }), c.code) << c.why;
        EXPECT_FALSE(condenser.IsInitialized()) << c.why;
        EXPECT_TRUE(condenser.HasError()) << c.why;
        // Even where the second unit is complete, as in the first case, a failed initialisation
        // leaves it unreachable.
        EXPECT_EQ(condenser.GetPolarizerPosition(), -1) << c.why;
        controller.DeInitialize();
    }
    WriteStand("", Condenser(""));
    const auto error = ErrorOf([&] { condenser.Initialize(); });
    ASSERT_TRUE(error);
    // A missing second unit has its own message, which gives the number of the unit type that was
    // looked for.
    EXPECT_EQ(error->text, L"Cannot find Microscope Unit: 4146 !\nPlease check configuration.");
    EXPECT_TRUE(condenser.HasError());
}

TEST_F(DrvPrativModulesTest, AMotorisedTubeOpticVisitsBothEndsAndReturnsAManualOneStays) {
    const std::string names = R"(<name position="1" text="1x" magnification="1.0"/>
        <name position="2" text="1.25x" magnification="1.25"/><name position="3" text="1.6x" magnification="1.6"/>)";
    struct Case {
        const char* coded;
        Lines log;
    };
    // Both cases use the same positions and names and differ only in the coded element. The
    // motorised unit reads its start of 2, visits 1 and 3 and returns to 2; the coded one is not
    // touched.
    for (const Case& c : {Case{"",
                               {"Simulation subscribe", "tube current", "tube moveTo 1", "tube current",
                                "tube moveTo 3", "tube current", "tube moveTo 2", "tube current"}},
                          Case{"<coded/>", {"Simulation subscribe"}}}) {
        WriteStand("", TubeOptic(std::string(c.coded) + R"(<positions min="1" max="3" start="2"/>)" + names));
        // The log still holds entries from the previous round, and the comparison expects it to
        // begin with this subscription.
        ClearLog();
        tube.Initialize();
        EXPECT_EQ(Log(), c.log) << c.coded;
        // Both forms report the start of 2 as 1, so a coded unit that was not read during
        // initialisation still knows its position.
        EXPECT_EQ(tube.GetPosition(), 1) << c.coded;
        tube.DeInitialize();
        controller.DeInitialize();
    }
    // No new stand is written, so this opens the coded one from the last round, whose names and
    // magnifications are the same.
    tube.Initialize();
    ASSERT_EQ(tube.GetPositionTable().size(), 3u);
    // The table counts from zero and keeps the magnification as the text delivered by the unit.
    // GetPositionName and GetMagnification do not use it: they take a position from one upwards
    // and answer with a built text and 0.0.
    EXPECT_EQ(tube.GetPositionTable()[1].position, 1);
    EXPECT_EQ(tube.GetPositionTable()[1].name, L"1.25x");
    EXPECT_EQ(tube.GetPositionTable()[1].magnification, L"1.25");
    EXPECT_EQ(tube.GetPositionName(2), L"Pos 2: 0.0x unknown");
    EXPECT_EQ(tube.GetPositionName(9), L"pos 9 don\u00B4t exist");
    EXPECT_EQ(tube.GetPositionName(0), L"pos 0 don\u00B4t exist");
    EXPECT_EQ(tube.GetMagnification(2), 0.0);
    EXPECT_EQ(tube.GetDeviceType(), L"tube");
}

TEST_F(DrvPrativModulesTest, ATubeOpticPositionWithoutItsMagnificationFailsTheInitialisation) {
    // Position 2 has a name but no magnification. A name alone is enough for the other modules,
    // but the tube optic needs both for each position.
    WriteStand("", TubeOptic(R"(<positions min="1" max="2"/><name position="1" text="1x" magnification="1.0"/>
        <name position="2" text="2x"/>)"));
    EXPECT_EQ(CodeOf([&] { tube.Initialize(); }), E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(tube.HasError());
}

TEST_F(DrvPrativModulesTest, TheScanPositionChoicesAreThoseOfAnInitialisedTubeOptic) {
    EXPECT_EQ(ChoicesOf(tube, u"ScanPosition_Choices"), Choices{});
    WriteStand("", TubeOptic(R"(<coded/><positions min="1" max="3"/>)"));
    tube.Initialize();
    // Three positions give entries from 0 to 2, in the driver's count and without the names from
    // the unit.
    EXPECT_EQ(ChoicesOf(tube, u"ScanPosition_Choices"),
              (Choices{{L"Pos 0", 0}, {L"Pos 1", 1}, {L"Pos 2", 2}}));
    tube.DeInitialize();
    // The list follows the initialised state, so closing the module empties it again.
    EXPECT_EQ(ChoicesOf(tube, u"ScanPosition_Choices"), Choices{});

    CComPtr<IDispatch> dispatch = Dispatch(tube);
    // The stored position is independent of that list: any number is accepted, even negative and
    // while the module is closed.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"ScanPosition", COleVariant(LONG(-4))).hr, S_OK);
    EXPECT_EQ(tube.GetScanPosition(), -4);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ScanPosition").result.lVal, -4);
}

TEST_F(DrvPrativModulesTest, OnlyPositionsOfTheModuleAreSent) {
    WriteStand("", Fluorescence("") + Condenser("") + kPolarizer + TubeOptic(R"(<coded/>)"));
    struct Case {
        // The setters are wrapped in functions so that one loop can call three different classes.
        // The count is the number of positions of the unit, which makes it also the first position
        // that is not valid.
        const char* module;
        std::function<LONG(LONG)> setPosition;
        LONG count;
    };
    for (const Case& c : {Case{"fluorescence", [&](LONG p) { return fluorescence.SetPosition(p); }, 5},
                          Case{"condenser", [&](LONG p) { return condenser.SetPosition(p); }, 6},
                          Case{"tube optic", [&](LONG p) { return tube.SetPosition(p); }, 3}}) {
        // Before the initialisation there is nothing to move.
        EXPECT_EQ(c.setPosition(0), -2) << c.module;
    }
    fluorescence.Initialize();
    condenser.Initialize();
    tube.Initialize();
    // Initialising the modules has filled the log with moves. Clearing it here makes the empty log
    // at the end proof that no refused position was sent.
    ClearLog();
    for (const Case& c : {Case{"fluorescence", [&](LONG p) { return fluorescence.SetPosition(p); }, 5},
                          Case{"condenser", [&](LONG p) { return condenser.SetPosition(p); }, 6},
                          Case{"tube optic", [&](LONG p) { return tube.SetPosition(p); }, 3}})
        for (const LONG outside : {LONG(-1), c.count, LONG(100)})
            EXPECT_EQ(c.setPosition(outside), -2) << c.module << " " << outside;
    EXPECT_EQ(Log(), Lines{});
}

TEST_F(DrvPrativModulesTest, EveryModuleIsSimulatedAndShowsItsState) {
    struct Case {
        // The modules are held by reference to their common base, and the simulated flag is asked
        // through a function bound to the actual class.
        CDrvPrativDevice& device;
        std::function<bool()> isSimulated;
        // This is the state before initialisation. An initialised module shows the next number,
        // for example 138 and then 139 for the fluorescence module.
        LONG state;
        const wchar_t* description;
    };
    const Case cases[] = {
        {fluorescence, [&] { return fluorescence.IsSimulated(); }, 138, L"Tovaro ??? FluorescenceModule"},
        {condenser, [&] { return condenser.IsSimulated(); }, 150, L"Tovaro ??? CondenserTurret"},
        {tube, [&] { return tube.IsSimulated(); }, 135, L"Tovaro ??? TubeOptic"},
        {turret, [&] { return turret.IsSimulated(); }, 147, L"Tovaro ??? DIC Turret"}};
    // All modules are checked while still closed, before the first Initialize opens the
    // controller. They must count as simulated even then.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.isSimulated()) << c.state;
        EXPECT_EQ(c.device.GetState(), c.state);
    }
    // One stand carries the units of all four modules, so they can be initialised one after
    // another on the same open controller.
    WriteStand("", Fluorescence("") + Condenser("") + kPolarizer + TubeOptic("") +
                       Unit("dic", "MICROSCOPE-DIC-TURRET", ""));
    for (const Case& c : cases) {
        c.device.Initialize();
        EXPECT_TRUE(c.isSimulated()) << c.state;
        EXPECT_EQ(c.device.GetState(), c.state + 1);
        EXPECT_EQ(c.device.GetDescription(), c.description);
        EXPECT_EQ(GetProperty(Dispatch(c.device).Get(), u"ControlMode").result.lVal, 0) << c.state;
        EXPECT_EQ(ChoicesOf(c.device, u"ControlMode_Choices"), (Choices{{L"Automatic", 0}, {L"Manual", 1}}));
    }
}

TEST_F(DrvPrativModulesTest, TheArchiveKeepsTheManualFlagAndTheLastValueAndReadsTheOlderForms) {
    // The fluorescence module writes version 0 and so skips the part about older forms. The other
    // three write version 1 and must also read the shorter record.
    ExpectArchiveForms<CDrvPrativFluorescenceModule>(0);
    ExpectArchiveForms<CDrvPrativCondenserTurret>(1);
    ExpectArchiveForms<CDrvPrativTubeOptic>(1);
    ExpectArchiveForms<CDrvPrativDICTurret>(1);
}

TEST_F(DrvPrativModulesTest, TheShippedSimulationHasEveryModule) {
    // No stand is written in this test, so the modules find whatever the fixture provides by
    // default. The numbers below tie that simulation to the drivers, and changing its units means
    // changing them here.
    fluorescence.Initialize();
    condenser.Initialize();
    tube.Initialize();
    EXPECT_EQ(fluorescence.GetPositionCount(), 5);
    EXPECT_EQ(fluorescence.GetShutterPosition(), 0);
    // The name's index counts from zero, so 5 is the sixth position.
    EXPECT_EQ(condenser.GetPositionFromName(L"DIC"), 5);
    EXPECT_EQ(condenser.GetPolarizerPosition(), 0);
    EXPECT_EQ(tube.GetPositionCount(), 3);
    EXPECT_EQ(tube.GetPositionTable()[2].magnification, L"1.6");
    EXPECT_EQ(tube.GetPosition(), 0);
}

TEST_F(DrvPrativModulesTest, TheModulesAreCreatedByTheirClassNames) {
    // The result is checked with dynamic_cast because the registry returns a general device owner.
    // The temporary owner lives until the end of the expression, so the pointer is valid while it
    // is compared.
    EXPECT_NE(dynamic_cast<CDrvPrativFluorescenceModule*>(
                  CreateDeviceByClassName(L"CDrvPrativFluorescenceModule").get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<CDrvPrativCondenserTurret*>(CreateDeviceByClassName(L"CDrvPrativCondenserTurret").get()),
        nullptr);
    EXPECT_NE(dynamic_cast<CDrvPrativTubeOptic*>(CreateDeviceByClassName(L"CDrvPrativTubeOptic").get()),
              nullptr);
}

TEST_F(DrvPrativModulesTest, TheStandsComponentsReachTheModulesThroughTheirCapabilities) {
    // The container owns every device added to it. The plain pointers kept below are only for
    // access and stay valid until the devices are deleted at the end.
    CDeviceTreeContainer container;
    CDevice* root = container.AddDevice(nullptr, CDeviceOwner(new CFolder));
    auto* stand = static_cast<CDrvPrativController*>(
        container.AddDevice(root, CreateDeviceByClassName(L"CDrvPrativController")));
    // Both pointers are checked before the helpers below capture and use them.
    ASSERT_TRUE(root && stand);
    const auto addModule = [&](const wchar_t* className) {
        // The static_cast does no check of its own and relies on the class name passed in being
        // that of a driver module.
        auto* module =
            static_cast<CDrvPrativDevice*>(container.AddDevice(stand, CreateDeviceByClassName(className)));
        module->SetController(stand);
        return module;
    };
    // The order matters: the component is given to the tree, then gets its driver, and only then
    // is initialised, since Initialize needs the driver to be set. The container takes ownership
    // of the pointer passed in.
    const auto addComponent = [&](CLogicalDevice* component, CDrvPrativDevice* driver) {
        container.AddDevice(root, CDeviceOwner(component));
        component->SetPhysicalDevice(driver);
        component->Initialize();
    };
    auto* fluorescenceComponent = new CFluorescenceModule;
    auto* condenserComponent = new CCondenserTurret;
    auto* tubeComponent = new CTubeOptic;
    auto* dicComponent = new CDICTurret;
    addComponent(fluorescenceComponent, addModule(L"CDrvPrativFluorescenceModule"));
    addComponent(condenserComponent, addModule(L"CDrvPrativCondenserTurret"));
    addComponent(tubeComponent, addModule(L"CDrvPrativTubeOptic"));
    addComponent(dicComponent, addModule(L"CDrvPrativDICTurret"));

    // From here on only the components are called. Matching results show that each one finds the
    // functions it needs in its driver and passes values through without shifting them.
    EXPECT_EQ(fluorescenceComponent->SetShutterPosition(1), 1);
    EXPECT_EQ(fluorescenceComponent->SetPosition(3), 3);
    EXPECT_FALSE(fluorescenceComponent->IsShutterManual());
    // Name and index fit in both directions, as the condenser counts from zero for both.
    EXPECT_EQ(condenserComponent->GetPositionFromName(L"PH2"), 3);
    EXPECT_EQ(condenserComponent->GetPositionName(3), L"PH2");
    condenserComponent->SetPolarizerPosition(2);
    EXPECT_EQ(condenserComponent->GetPolarizerPosition(), 2);
    EXPECT_EQ(tubeComponent->SetPosition(2), 2);
    // The tube optic's names count from one, so 3 is its last position here and not one too many.
    EXPECT_EQ(tubeComponent->GetPositionName(3), L"Pos 3: 0.0x unknown");
    EXPECT_EQ(dicComponent->GetPositionCount(), 4);
    // This must stay the last step, because it deletes the components, the modules and the
    // controller that the pointers above refer to.
    container.DeleteAllDevices();
}

} // namespace
