/*
 * Drives the Welvar configurator on a simulated instrument: the tests switch laser lines on the
 * visible AOTF and check which beam splitter channels the configurator assigns, how far it opens
 * them and what the simulated crystals are tuned to. A test calls Build first, since it creates
 * the drivers, initializes the instrument and the configurator, and sets the pointers that the
 * helpers use. The configurator and the scan engine are singletons, so TearDown resets both. The
 * second fixture adds builders for settings and masks, with which the reading and writing of
 * stored values is tested.
 */
#include "scanning/lowlevel/WelvarConfigurator.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/com/OleVariant.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/core/LineMux.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Pair = std::pair<LONG, LONG>;
// In ascending order, because the expected channels follow from switching the shortest wavelength
// on first. The index doubles as the laser line's index and its physical channel in Build.
constexpr LONG kWavelengths[] = {458, 488, 514, 561, 633};
// The upper end of the beam splitter's range, to which a newly assigned channel is opened.
constexpr LONG kOpen = 4095;

// Turns a thrown CLErrorPtr into its code and a normal return into nullopt, so that one comparison
// covers both outcomes. Another type of exception passes through and fails the test.
std::optional<DWORD> CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CLErrorPtr& error) {
        return error->GetCode();
    }
    return std::nullopt;
}

// A visible AOTF of five lines and a beam splitter (0 .. 4095) with two crystals of the given
// channel count.
class WelvarConfiguratorTest : public SimulatedInstrumentTest {
protected:
    WelvarConfiguratorTest() : SimulatedInstrumentTest(u"scanning_lowlevel_tests") {}
    // The singletons outlive the test object. They are reset ahead of the base class teardown, so
    // that assignments and sequences do not reach into the next test.
    void TearDown() override {
        Welvar().DeInitialize();
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }

    // Without a beam splitter the channel count is ignored, splitter stays null and crystals stays
    // empty; ChannelIntensity must not be called then.
    void Build(LONG channels, bool withBeamSplitter = true) {
        CDrvAotfSimulator* visibleDriver = AddAotf(10);
        for (LONG i = 0; i < 5; ++i) {
            visibleDriver->put_LaserLineOf(i, kWavelengths[i]);
            visibleDriver->put_PhysicalChannelOf(i, i);
        }
        if (withBeamSplitter) {
            SBeamSplitter added = AddBeamSplitter(channels);
            splitter = added.aotf;
            crystals = added.crystals;
        }
        // The order matters: drivers are added before the instrument is initialized, the logical
        // AOTF is fetched after that, and the configurator comes last because it works on the
        // finished instrument.
        Initialize();
        visible = GetAotf(10);
        Welvar().Initialize();
    }

    // Static, so that the lambdas given to CodeOf can call it without a capture.
    static CWelvarConfigurator& Welvar() { return *CWelvarConfigurator::GetInstance(); }
    // The visible line of that wavelength switched to the intensity, as the operator does.
    void SetVisible(LONG wavelength, LONG value) {
        // The last argument selects the value set; 0 is the one that the tests outside sequential
        // scanning use.
        visible->SetLaserLineIntensity(visible->FindLaserLine(wavelength), value, true, 0);
    }
    std::pair<LONG, LONG> Channels(LONG wavelength) {
        // Neither a channel number nor the -1 that stands for no channel, so an output left
        // unwritten shows up in the comparison.
        LONG main = -9;
        LONG supplementary = -9;
        Welvar().GetChannels(wavelength, main, supplementary);
        return {main, supplementary};
    }
    std::vector<LONG> ActiveLines() {
        std::vector<LONG> lines;
        Welvar().GetActiveLines(lines);
        return lines;
    }
    // On the beam splitter the channel number itself serves as the line index.
    LONG ChannelIntensity(LONG channel) { return splitter->GetLaserLineIntensity(channel, 0); }

    CAotf* visible = nullptr;
    CAotf* splitter = nullptr;
    std::vector<CDrvAotfCrystalSimulator*> crystals;
};

TEST_F(WelvarConfiguratorTest, TheFirstLineOnTakesTwoChannelsAndTheCrystalsAreTuned) {
    Build(8);
    EXPECT_TRUE(Welvar().IsInitialized());
    // Five lines on eight channels give five configurations, while the builds with three channels
    // give three: the smaller number decides.
    EXPECT_EQ(Welvar().GetConfigCount(), 5);
    EXPECT_TRUE(ActiveLines().empty());

    SetVisible(488, 100);
    EXPECT_EQ(ActiveLines(), std::vector<LONG>{488});
    EXPECT_EQ(Channels(488), (Pair{0, 1}));
    EXPECT_TRUE(Welvar().IsDoubleMode(488));
    EXPECT_EQ(ChannelIntensity(0), kOpen);
    EXPECT_EQ(ChannelIntensity(1), kOpen);
    // Both crystals carry the same tuning. Channel 0 holds the line in the main role and channel 1
    // in the supplementary one, the role being kept in the driver's valueSet.
    for (CDrvAotfCrystalSimulator* crystal : crystals) {
        EXPECT_EQ(crystal->GetActiveLine(0).laserLine, 488);
        EXPECT_EQ(crystal->GetActiveLine(0).valueSet, CWelvarCrystals::kRoleMain);
        EXPECT_EQ(crystal->GetActiveLine(1).valueSet, CWelvarCrystals::kRoleSupplementary);
    }
}

// Switched on in ascending order, the lines get 458: 0 and 1, 488: 2 and 3, 514: 4 and 5, 561: 6
// and 7. The pool is then empty, so 633 takes channel 1 from 458.
TEST_F(WelvarConfiguratorTest, ALineSwitchedOffHandsItsChannelsToTheShortestWavelengthsFirst) {
    Build(8);
    for (LONG wavelength : kWavelengths)
        SetVisible(wavelength, 100);
    // Four double lines use the eight channels; the fifth takes the shortest line's second channel.
    EXPECT_EQ(Channels(458), (Pair{0, -1}));
    EXPECT_EQ(Channels(633), (Pair{1, -1}));
    EXPECT_EQ(Channels(488), (Pair{2, 3}));
    EXPECT_FALSE(Welvar().HasFreeChannels());

    SetVisible(488, 0);
    EXPECT_EQ(ActiveLines(), (std::vector<LONG>{458, 514, 561, 633}));
    EXPECT_EQ(Channels(458), (Pair{0, 3}));
    EXPECT_EQ(Channels(633), (Pair{1, 2}));
    // The channels were closed on their way back and opened to their new line's intensity.
    EXPECT_EQ(ChannelIntensity(3), ChannelIntensity(0));
    // A channel that changes its line must also be retuned, or it would still pass 488.
    EXPECT_EQ(crystals[0]->GetActiveLine(3).laserLine, 458);
}

TEST_F(WelvarConfiguratorTest, WithFewerChannelsANewLineTakesAnIdleLineElseASupplementaryChannel) {
    Build(3);
    EXPECT_EQ(Welvar().GetConfigCount(), 3);
    SetVisible(458, 100);
    SetVisible(488, 100);
    EXPECT_EQ(Channels(458), (Pair{0, 1}));
    // Channels 0 and 1 are in use, so channel 2 is all that is left and 488 starts in single mode.
    EXPECT_EQ(Channels(488), (Pair{2, -1}));

    // No channel free, no line idle: the shortest double line gives up its second channel.
    SetVisible(514, 100);
    EXPECT_EQ(Channels(458), (Pair{0, -1}));
    EXPECT_EQ(Channels(514), (Pair{1, -1}));

    // A line whose channels the user closed is idle and is taken over.
    Welvar().SetIntensity(488, 0);
    SetVisible(561, 100);
    // The list is in order of wavelength, not of assignment: 561 replaces 488 but stands behind
    // 514.
    EXPECT_EQ(ActiveLines(), (std::vector<LONG>{458, 514, 561}));
    EXPECT_EQ(Channels(561), (Pair{2, -1}));
    // Channel 2 was closed through 488 and has to be opened again for its new line.
    EXPECT_EQ(ChannelIntensity(2), kOpen);
}

// After three lines on three channels 458 holds 0, 488 holds 2 and 514 holds 1. All are single and
// open, so there is no free channel, no supplementary one to take and no idle line to replace.
TEST_F(WelvarConfiguratorTest, ALineThatFindsNoConfigurationStaysWithoutChannelAndNothingElseChanges) {
    Build(3);
    for (LONG wavelength : {458, 488, 514})
        SetVisible(wavelength, 100);
    const std::vector<std::pair<LONG, LONG>> before{Channels(458), Channels(488), Channels(514)};

    SetVisible(561, 100);
    EXPECT_EQ(ActiveLines(), (std::vector<LONG>{458, 488, 514}));
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{Channels(458), Channels(488), Channels(514)}), before);
    // A line without a configuration reads as -1, which differs from 0 for a closed channel.
    EXPECT_EQ(Welvar().GetIntensity(561), -1);
}

TEST_F(WelvarConfiguratorTest, OnlyAClosedOrFullyOpenChannelIsOpenedOnReactivation) {
    Build(8);
    struct Case {
        LONG set;
        LONG afterReactivation;
    };
    // The middle case tells the rule: 2000 was set by the user and survives the reactivation,
    // whereas 0 becomes 4095.
    for (const Case& c : {Case{0, kOpen}, Case{2000, 2000}, Case{kOpen, kOpen}}) {
        SCOPED_TRACE(c.set);
        SetVisible(488, 100);
        Welvar().SetIntensity(488, c.set);
        // The line is on already; changing its visible intensity from 100 to 150 is what counts as
        // the reactivation.
        SetVisible(488, 150);
        EXPECT_EQ(Welvar().GetIntensity(488), c.afterReactivation);
        // Gives the channels back, so that the next case begins with a line newly switched on.
        SetVisible(488, 0);
    }
}

TEST_F(WelvarConfiguratorTest, LinesWithoutConfigurationAndDoubleModeWithoutFreeChannelAreRefused) {
    Build(3);
    SetVisible(458, 100);
    SetVisible(488, 100);
    // 458 holds channels 0 and 1 and 488 holds 2, so there is no second channel to be had. The
    // refusal leaves mode and channel of 488 as they were.
    EXPECT_EQ(CodeOf([] { Welvar().SetDoubleMode(488, true); }), 0x20005220u);
    EXPECT_FALSE(Welvar().IsDoubleMode(488));
    EXPECT_EQ(Channels(488), (Pair{2, -1}));
    // Single on a single line changes nothing.
    EXPECT_EQ(CodeOf([] { Welvar().SetDoubleMode(488, false); }), std::nullopt);

    // 633 was never switched on and has no configuration. Setters throw for such a line, while the
    // getters below answer -1.
    EXPECT_EQ(CodeOf([] { Welvar().SetIntensity(633, 10); }), 0x20005210u);
    EXPECT_EQ(CodeOf([] { Welvar().SetLowIntensity(633, 10); }), 0x20005210u);
    EXPECT_EQ(CodeOf([] { Welvar().SetDoubleMode(633, true); }), 0x20005210u);
    EXPECT_EQ(Welvar().GetIntensity(633), -1);
    EXPECT_EQ(Welvar().GetLowIntensity(633), -1);
}

TEST_F(WelvarConfiguratorTest, TheDefaultIntensityIsAShareOfTheRangeInSingleMode) {
    Build(8);
    SetVisible(488, 100);
    ASSERT_TRUE(Welvar().IsDoubleMode(488));
    // Called on a double line on purpose: besides setting 1700 of 4095 it lowers the line to
    // single mode.
    Welvar().SetDefaultIntensity(488);
    EXPECT_EQ(Welvar().GetIntensity(488), 1700);
    EXPECT_FALSE(Welvar().IsDoubleMode(488));
}

TEST_F(WelvarConfiguratorTest, ALineSwitchedOnThroughItsLowIntensityStartsWithItsIntensityAsLow) {
    Build(8);
    // The low intensity alone makes the line count as on. The 30 belongs to the visible AOTF; the
    // configurator's own low value starts at its open intensity of 4095, not at 30.
    visible->SetLowIntensity(visible->FindLaserLine(514), 30, true);
    EXPECT_EQ(ActiveLines(), std::vector<LONG>{514});
    EXPECT_EQ(Welvar().GetLowIntensity(514), kOpen);
}

TEST_F(WelvarConfiguratorTest, WithoutBeamSplitterTheConfiguratorAnswersItsDefaults) {
    Build(0, false);
    EXPECT_FALSE(Welvar().IsInitialized());
    EXPECT_EQ(Welvar().GetIntensityDevMin(), 0);
    EXPECT_EQ(Welvar().GetIntensityDevMax(), 4095);
    CScannerSetting setting;
    // Reading and writing a setting answer false without a beam splitter, but selecting a crystal
    // throws.
    EXPECT_FALSE(Welvar().WriteSetting(setting));
    CInstrumentSettingsMask mask;
    mask.Initialize();
    EXPECT_FALSE(Welvar().ReadSetting(setting, mask));
    EXPECT_EQ(CodeOf([] { Welvar().SetSecondCrystal(true, false); }), 0x20005221u);
    // The interface forwards to the same configurator.
    EXPECT_FALSE(CWelvarInterface::GetInstance()->IsInitialized());
    EXPECT_EQ(CWelvarInterface::GetInstance()->GetIntensityDevMax(), 4095);
}

TEST_F(WelvarConfiguratorTest, BetweenLinesALineOnInAnySequenceStaysActiveUntilThatScanningEnds) {
    // The galvos have to be added before Build, which initializes the instrument.
    for (LONG axis = 0; axis < 2; ++axis)
        AddGalvo(axis);
    Build(8);
    CScanND* engine = CScanND::GetInstance();
    engine->Initialize();
    CSequentialConfigurator& sequential = engine->GetResponder().GetSequentialConfigurator();
    sequential.SetSequential(true);
    engine->GetResponder().SetSequentialMode(CSequentialConfigurator::kBetweenLines);
    for (const wchar_t* name : {L"first", L"second"}) {
        SSequenceInfo info;
        info.name = name;
        scanner_setting_values::Add(info.scannerSetting, L"dwLogiChMask", L"", COleVariant(LONG(1)));
        scanner_setting_values::Add(info.scannerSetting, L"nChannels", L"", COleVariant(LONG(1)));
        ASSERT_TRUE(sequential.AddSequenceFromSettings(info));
    }
    const LONG line = visible->FindLaserLine(488);
    // On only in the second sequence's value set.
    visible->SetLaserLineIntensity(line, 100, true, 1);
    EXPECT_EQ(ActiveLines(), std::vector<LONG>{488});
    // Switching the line on and off in value set 0 makes the configurator decide again; value set
    // 1 still has it on, so it keeps its channels.
    SetVisible(488, 50);
    SetVisible(488, 0);
    EXPECT_EQ(ActiveLines(), std::vector<LONG>{488});

    // The message with 1 changes nothing here. The one with 0 releases the line, because 488 is
    // off in value set 0.
    CLPublisher::PublishNew(new TM_SCN_SequentialModeOff(1));
    EXPECT_EQ(ActiveLines(), std::vector<LONG>{488});
    CLPublisher::PublishNew(new TM_SCN_SequentialModeOff(0));
    EXPECT_TRUE(ActiveLines().empty());
}

class WelvarSettingTest : public WelvarConfiguratorTest {
protected:
    static CScannerSetting Setting(const std::vector<std::pair<CString, LONG>>& records) {
        CScannerSetting setting;
        for (const auto& [identifier, value] : records)
            scanner_setting_values::Add(setting, identifier, L"", COleVariant(value));
        return setting;
    }
    // All groups but the Welvar one are cleared, so the result of ReadSetting hangs on that group
    // alone.
    static CInstrumentSettingsMask WelvarMask() {
        CInstrumentSettingsMask mask;
        mask.Initialize();
        mask.ClearAll();
        mask.SetGroup(CInstrumentSettingsMask::kGroupWelvar, true);
        return mask;
    }
};

TEST_F(WelvarSettingTest, TheSettingHoldsTheSelectionTheCountAndEachServedLine) {
    Build(8);
    SetVisible(488, 100);
    Welvar().SetIntensity(488, 2000);
    CScannerSetting setting;
    ASSERT_TRUE(Welvar().WriteSetting(setting));
    // Mode 2 is double and mode 1 single. The count is that of the configurations, 5, not of the
    // lines that are on.
    const std::pair<const wchar_t*, LONG> expected[] = {{L"bSecondCrystal", 1},
                                                        {L"nWelvarConfigs", 5},
                                                        {L"eWelvarMode_488", 2},
                                                        {L"eWelvarIntensity_488", 2000},
                                                        {L"eWelvarIntensityLow_488", 0}};
    for (const auto& [identifier, value] : expected) {
        LONG read = -1;
        EXPECT_TRUE(scanner_setting_values::ReadLong(setting, identifier, read)) << identifier;
        EXPECT_EQ(read, value) << identifier;
    }
    // 458 was never switched on, so no record is written for it.
    LONG unserved = 0;
    EXPECT_FALSE(scanner_setting_values::ReadLong(setting, L"eWelvarMode_458", unserved));
}

TEST_F(WelvarSettingTest, ACountOfAnotherSystemIsRefusedAndZeroReadsTheRecords) {
    Build(8);
    SetVisible(488, 100);
    // The system has 5 configurations, so a count of 4 is refused before the intensity of 1234 is
    // applied.
    const CScannerSetting mismatch = Setting({{L"nWelvarConfigs", 4}, {L"eWelvarIntensity_488", 1234}});
    try {
        Welvar().ReadSetting(mismatch, WelvarMask());
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), L"Number of AOTF-channels (5) does not match in IPS ()");
    }
    EXPECT_EQ(Welvar().GetIntensity(488), kOpen);

    EXPECT_TRUE(Welvar().ReadSetting(Setting({{L"nWelvarConfigs", 0}, {L"eWelvarIntensity_488", 1234}}),
                                     WelvarMask()));
    EXPECT_EQ(Welvar().GetIntensity(488), 1234);

    CInstrumentSettingsMask without = WelvarMask();
    without.SetGroup(CInstrumentSettingsMask::kGroupWelvar, false);
    EXPECT_FALSE(Welvar().ReadSetting(Setting({{L"eWelvarIntensity_488", 99}}), without));
}

// 458 gives up channel 1, so 488 can take the remaining two and the pool is empty. Raising 458
// first would be refused for lack of a channel; lowering 488 first frees the one that 458 needs.
TEST_F(WelvarSettingTest, ModesAreLoweredBeforeTheyAreRaisedSoAnEmptyPoolSuffices) {
    Build(3);
    SetVisible(458, 100);
    Welvar().SetDoubleMode(458, false);
    SetVisible(488, 100);
    ASSERT_TRUE(Welvar().IsDoubleMode(488));
    ASSERT_FALSE(Welvar().HasFreeChannels());

    EXPECT_TRUE(Welvar().ReadSetting(
        Setting({{L"nWelvarConfigs", 3}, {L"eWelvarMode_458", 2}, {L"eWelvarMode_488", 1}}), WelvarMask()));
    EXPECT_TRUE(Welvar().IsDoubleMode(458));
    EXPECT_FALSE(Welvar().IsDoubleMode(488));
    EXPECT_FALSE(Welvar().HasFreeChannels());
}

TEST_F(WelvarSettingTest, TheCrystalSelectionIsSentOnlyWhenTheSettingChangesIt) {
    Build(8);
    CMessageLog log;
    log.Record<TM_SCN_WELVARSecondCrystal>([](auto& m) { return m.On ? "second" : "first"; });
    const auto read = [&](BYTE value) {
        CScannerSetting setting;
        scanner_setting_values::Add(setting, L"bSecondCrystal", L"", COleVariant(value));
        Welvar().ReadSetting(setting, WelvarMask());
    };
    // The second crystal is already selected after Build, so reading a 1 sends nothing.
    read(1);
    EXPECT_TRUE(log.Entries().empty());
    read(0);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"first"});
    EXPECT_FALSE(Welvar().GetSecondCrystal());
}

TEST_F(WelvarConfiguratorTest, ThePoolAnnouncesOnlyAChangeOfEmptiness) {
    Build(3);
    CMessageLog log;
    log.Record<TM_SCN_WELVARChannelsEmpty>([](auto& m) { return m.Exhausted ? "empty" : "free"; });
    SetVisible(458, 100);
    SetVisible(488, 100);
    // A pop from the empty pool announces nothing.
    CodeOf([] { Welvar().SetDoubleMode(488, true); });
    // The sequence is: 458 takes two channels and leaves one, 488 takes it (empty), switching 488
    // off returns it (free), and 514 takes it again (empty). 458 is double already and does not
    // claim the returned channel.
    SetVisible(488, 0);
    SetVisible(514, 100);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"empty", "free", "empty"}));
}

// Both channels of the double line carry its intensity of 2000; the unused channel 2 keeps a
// default entry.
TEST_F(WelvarConfiguratorTest, TheLineMuxEntryHoldsEveryUsedChannelWithItsLinesIntensity) {
    Build(8);
    SetVisible(488, 100);
    Welvar().SetIntensity(488, 2000);
    CLineMuxAotfArray records;
    Welvar().AppendLineMuxRecord(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].aotf, splitter);
    EXPECT_EQ(records[0].lines[0], (CLineMuxAotf::SLine{0, 2000}));
    EXPECT_EQ(records[0].lines[1], (CLineMuxAotf::SLine{1, 2000}));
    EXPECT_EQ(records[0].lines[2], CLineMuxAotf::SLine());
}

TEST_F(WelvarConfiguratorTest, FixedAssignmentsKeepTheirLinesAndThoseTakenMeanwhileAreFreedAfterwards) {
    Build(3);
    SetVisible(458, 100);
    Welvar().FixAssignments(true);
    Welvar().SettleAssignments(true);
    // A fixed line switched off keeps its main channel.
    SetVisible(458, 0);
    EXPECT_EQ(Channels(458).first, LONG(0));
    SetVisible(488, 100);
    EXPECT_EQ(ActiveLines(), (std::vector<LONG>{458, 488}));

    Welvar().FixAssignments(false);
    Welvar().SettleAssignments(false);
    EXPECT_EQ(ActiveLines(), std::vector<LONG>{458});
}

} // namespace
