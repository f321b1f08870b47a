/*
 * Tests how named LUTs are tied to detection channels, carried in scanner settings and handed to
 * image descriptions. The fixture builds a simulated instrument, starts the engine singleton on it
 * and seeds two LUTs. The tests then change the list through the responder, either directly or by
 * reading a setting under a mask, and compare the kept list, the number of change messages and the
 * names in a freshly built description. In a sequential scan the names come from the sequences'
 * own settings or from the instrument's list, depending on one group of the sequential mask.
 */
#include "scanning/configurators/LutConfigurator.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanPath.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/OleVariant.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

using settings_testing::CMessageCounter;

// The simulated instrument's two detection channels, the first active, with a LUT for each.
class LutConfiguratorTest : public SimulatedInstrumentTest {
protected:
    LutConfiguratorTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    // The galvos are added before Initialize and the engine is fetched after it, so the engine
    // starts on a complete instrument. The LUTs go in as channel 2, then channel 1, so a list that
    // comes back as 1, 2 has been ordered by channel and not merely kept.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 2; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        GetDetectionUnits().GetAt(0)->Activate(false);
        Luts().SetLuts({{2, L"Red"}, {1, L"Green"}});
        mask.Initialize();
        mask.SetAllGroups();
    }
    // The engine goes first, while the simulated devices it was initialized on still exist.
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    CLutInterface& Luts() { return Responder().GetLutInterface(); }
    // The channel number travels in the record's number and the LUT name in its variant.
    static void AddRecord(CScannerSetting& setting, const wchar_t* name, DWORD number, const wchar_t* lut) {
        CScannerSettingRecord record;
        record.Set(name, COleVariant(CString(lut)), number, L"", L"");
        setting.AddRecord(record);
    }
    // The LUT names of a description built now, in order.
    std::vector<CString> DescribedNames() {
        CNDImageDescription description;
        Responder().BuildImageDescription(description);
        std::vector<CString> names;
        const CNDLUTAttachment* attachment = description.GetLUTAttachment();
        // A description without a LUT attachment gives a null pointer, which ends the loop before
        // the first access and leaves the result empty.
        for (int32_t i = 0; attachment && i < attachment->GetSize(); ++i)
            names.push_back(attachment->ElementAt(i).GetName());
        return names;
    }

    CScanND* engine = nullptr;
    CInstrumentSettingsMask mask;
};

TEST_F(LutConfiguratorTest, TheLutsAreKeptByChannelAndStoredWithTheSetting) {
    EXPECT_EQ(Luts().GetLuts(), (CLutIdentifierArray{{1, L"Green"}, {2, L"Red"}}));
    CScannerSetting setting;
    Responder().WriteSetting(setting);
    CString name;
    // Record names count from zero in channel order, so csLutName1 is the second LUT: Red, with
    // its channel 2 as the number.
    ASSERT_TRUE(scanner_setting_values::ReadString(setting, L"csLutName1", name));
    EXPECT_EQ(name, L"Red");
    EXPECT_EQ(setting.find(L"csLutName1")->second.m_dwData, 2u);

    // Reading back what was just written alters no LUT, so it succeeds without a change message.
    CMessageCounter<TM_SCN_LutChanged> changes;
    EXPECT_TRUE(Responder().ReadSetting(setting, mask));
    EXPECT_EQ(changes.count, 0);

    // Channel 7 is not in the list, so the call returns false, but the message goes out all the
    // same: the count is 1 here and 2 after the successful call for channel 2.
    EXPECT_FALSE(Luts().SetLut({7, L"Blue"}));
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(Luts().SetLut({2, L"Blue"}));
    EXPECT_EQ(Luts().GetLuts().at(1).GetName(), L"Blue");
    EXPECT_EQ(changes.count, 2);
}

TEST_F(LutConfiguratorTest, ReadingStopsAtTheFirstMissingRecordAndDropsUnknownChannels) {
    CScannerSetting setting;
    AddRecord(setting, L"csLutName0", 1, L"Cyan");
    // With csLutName1 absent, reading ends after record 0 and Magenta is not reached. Channel 2
    // keeps Red, and the one change to Cyan sends one message.
    AddRecord(setting, L"csLutName2", 2, L"Magenta");
    CMessageCounter<TM_SCN_LutChanged> changes;
    EXPECT_TRUE(Responder().ReadSetting(setting, mask));
    EXPECT_EQ(Luts().GetLuts(), (CLutIdentifierArray{{1, L"Cyan"}, {2, L"Red"}}));
    EXPECT_EQ(changes.count, 1);

    CScannerSetting unknown;
    // The list has no channel 9, so the record is dropped, yet the read as a whole still returns
    // true.
    AddRecord(unknown, L"csLutName0", 9, L"Yellow");
    EXPECT_TRUE(Responder().ReadSetting(unknown, mask));
    EXPECT_EQ(Luts().GetLuts(), (CLutIdentifierArray{{1, L"Cyan"}, {2, L"Red"}}));

    // With the LUT group cleared in a copy of the mask, the read passes over the LUT records and
    // Grey does not replace Cyan.
    CInstrumentSettingsMask withoutLuts = mask;
    withoutLuts.SetGroup(CLutConfigurator::kGroupLuts, false);
    CScannerSetting other;
    AddRecord(other, L"csLutName0", 1, L"Grey");
    Responder().ReadSetting(other, withoutLuts);
    EXPECT_EQ(Luts().GetLuts().front().GetName(), L"Cyan");
}

TEST_F(LutConfiguratorTest, ADescriptionGetsTheLutsOfTheActiveUnits) {
    EXPECT_EQ(DescribedNames(), (std::vector<CString>{L"Green"}));
    GetDetectionUnits().GetAt(1)->Activate(false);
    EXPECT_EQ(DescribedNames(), (std::vector<CString>{L"Green", L"Red"}));
}

TEST_F(LutConfiguratorTest, ASequentialScanTakesTheSequencesLutsOrOnesByChannelIndex) {
    CSequentialConfigurator& sequential = Responder().GetSequentialConfigurator();
    const struct {
        const wchar_t* name;
        LONG mask;
        LONG channels;
    } sequences[] = {{L"first", 3, 2}, {L"second", 2, 1}};
    // The mask is a bit set of detection channels: 3 selects channels 1 and 2, and 2 selects
    // channel 2 alone. Both sequences hold both LUT records, so the mask decides which names are
    // used.
    for (const auto& entry : sequences) {
        SSequenceInfo info;
        info.name = entry.name;
        scanner_setting_values::Add(info.scannerSetting, L"dwLogiChMask", L"", CLVariant(entry.mask));
        scanner_setting_values::Add(info.scannerSetting, L"nChannels", L"", CLVariant(entry.channels));
        AddRecord(info.scannerSetting, L"csLutName0", 1, L"Cyan");
        AddRecord(info.scannerSetting, L"csLutName1", 2, L"Magenta");
        ASSERT_TRUE(sequential.AddSequenceFromSettings(info));
    }
    sequential.SetSequential(true);
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    CInstrumentSettingsMask& sequentialMask =
        Responder().GetSequentialMask(CSequentialConfigurator::kBetweenFrames);

    // With the group set, the sequences' own records count: Cyan and Magenta from the first
    // sequence, then Magenta from the second, whose single channel is channel 2.
    sequentialMask.SetGroup(CLutConfigurator::kGroupLuts, true);
    EXPECT_EQ(DescribedNames(), (std::vector<CString>{L"Cyan", L"Magenta", L"Magenta"}));

    // Three channels over two detection units: the third takes the first unit's LUT again.
    sequentialMask.SetGroup(CLutConfigurator::kGroupLuts, false);
    EXPECT_EQ(DescribedNames(), (std::vector<CString>{L"Green", L"Red", L"Green"}));
    // Fewer LUTs than detection units: the channels without one get none.
    Luts().SetLuts({{1, L"Green"}});
    // Positions 0 and 2 both fall on the first unit and get Green. Position 1 falls on the second
    // unit, which has no LUT now, so three channels yield two names.
    EXPECT_EQ(DescribedNames(), (std::vector<CString>{L"Green", L"Green"}));
}

TEST_F(LutConfiguratorTest, AFacadeForwardsEveryOperationAndLeavesItsConfiguratorWhenDestroyed) {
    CLutConfigurator& luts = Responder().GetLutConfigurator();
    {
        CLutInterface facade(&luts);
        EXPECT_EQ(&facade.GetLuts(), &luts.GetLuts());
        // This has to be a copy: the facade and the configurator return the same live list, which
        // the next call changes.
        const CLutIdentifierArray before = luts.GetLuts();
        const bool viaFacade = facade.SetLut({2, L"Blue"});
        const CLutIdentifierArray afterFacade = luts.GetLuts();
        // Restoring the list lets the direct call start from the same state as the call through
        // the facade, so results and lists can be compared.
        luts.SetLuts(before);
        EXPECT_EQ(luts.SetLut({2, L"Blue"}), viaFacade);
        EXPECT_EQ(luts.GetLuts(), afterFacade);
        facade.SetLuts({{1, L"Red"}});
        EXPECT_EQ(luts.GetLuts(), (CLutIdentifierArray{{1, L"Red"}}));
    }
    EXPECT_EQ(Luts().GetLuts(), (CLutIdentifierArray{{1, L"Red"}}));
}

} // namespace
