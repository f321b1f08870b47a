/*
 * Checks how the responder writes the scanner's state to settings and files and how it applies
 * them again under a mask of groups. The fixture starts a simulated instrument with galvos and a
 * shutter; the tests build small settings by identifier, choose the groups to read and compare
 * whole states as maps of text. Where the point is what gets announced, message counters or a log
 * are set up just before the reading in question. Further tests cover what a refused setting
 * leaves behind, saving and restoring, and the setting loaded at start-up.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "foundation/LErrorPtr.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/InstrumentSettingFile.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

using Records = std::map<std::wstring, std::wstring>;

// Every record of a setting as identifier = value (unit), for comparing whole settings.
Records RecordsOf(const CScannerSetting& setting) {
    Records records;
    // The unit is part of the text, so a lost or changed unit counts as a difference: two minutes
    // read "2 (min)", a plain 3 reads "3 ()".
    for (const auto& [identifier, record] : setting)
        records[identifier.Str()] =
            record.m_Variant.GetAsString().Str() + L" (" + record.m_csUnit.Str() + L")";
    return records;
}

// Records that must be present after a restore. Comparing two written settings would not notice
// one that is missing from both.
const wchar_t* const kLowLevelIdentifiers[] = {L"nAverageLine",       L"nAverageFrame",
                                               L"nAccumulation",      L"nBit",
                                               L"eDirectional",       L"eDirectionalY",
                                               L"bUseVisibleShutter", L"bUseUVShutter",
                                               L"bUseMPShutter",      L"bUseChaserVisibleShutter",
                                               L"bUseChaserUVShutter"};

// Gives the text of a CLErrorPtr, or nothing if the operation succeeds, so comparing the result
// with a text also fails when no error came. Exceptions of other types pass through to the test.
std::optional<std::wstring> ErrorText(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return error->GetText().Str();
    }
    return std::nullopt;
}

class InstrumentSettingsTest : public SimulatedInstrumentTest {
protected:
    InstrumentSettingsTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        AddGalvo(CDrvActuatorSimulator::kXScanActuator);
        AddGalvo(CDrvActuatorSimulator::kXScanActuator + 1);
        AddGalvo(CDrvActuatorSimulator::kXScanActuator + 2);
        AddShutter(3);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        every.Initialize();
        every.SetAllGroups();
    }
    void TearDown() override {
        // The scanner is destroyed while the simulated instrument it works on is still there.
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    CString Path(const wchar_t* name) const { return CString((Root() / name).wstring()); }
    // A snapshot of the current state, taken afresh on every call; later changes to the scanner do
    // not alter a setting already returned.
    CScannerSetting Written() {
        CScannerSetting setting;
        Responder().WriteSetting(setting);
        return setting;
    }
    // Builds a setting of just the given records, all without a unit. A test that needs a unit
    // adds that record itself.
    static CScannerSetting Named(std::initializer_list<std::pair<const wchar_t*, CLVariant>> values) {
        CScannerSetting setting;
        for (const auto& [identifier, value] : values)
            scanner_setting_values::Add(setting, identifier, L"", value);
        return setting;
    }
    // The groups are cleared after Initialize, so the result does not depend on what Initialize
    // selects. The mask can still hold more than was named: with the galvo zoom group, the zoom
    // test also finds kGroupNoAutoPhaseCalibration set.
    static CInstrumentSettingsMask Only(std::initializer_list<int> groups) {
        CInstrumentSettingsMask mask;
        mask.Initialize();
        mask.ClearAll();
        for (int group : groups)
            mask.SetGroup(group, true);
        return mask;
    }
    CDetectionUnit* Unit(size_t index) { return GetDetectionUnits().GetAt(index); }

    CScanND* engine = nullptr;
    CInstrumentSettingsMask every;
};

TEST_F(InstrumentSettingsTest, ExecutingAStoredSettingBringsEveryReadBackValueBack) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyt", true);
    responder.SetScanSize(512, 512);
    responder.SetFrameAverage(4);
    responder.SetLineAverage(2);
    responder.SetScanDirection(2);
    CScanLowLevel::GetInstance()->SetUseShutter(CScanLowLevel::kVisible, true, false);
    // Taken from the same state as the file, so it can stand for the file's content in the
    // comparison at the end.
    const CScannerSetting stored = Written();
    const CString path = Path(L"stored.IPS");
    ASSERT_TRUE(responder.StoreSetting(path));

    responder.SetScanMode(L"xyz", true);
    responder.SetScanSize(256, 256);
    responder.SetFrameAverage(1);
    responder.SetLineAverage(1);
    responder.SetScanDirection(1);
    CScanLowLevel::GetInstance()->SetUseShutter(CScanLowLevel::kVisible, false, false);
    // Makes sure that the state has really moved away from the stored one; otherwise the
    // comparison after ExecuteSetting would prove nothing.
    ASSERT_EQ(responder.GetScanMode().m_name, L"xyz");
    ASSERT_NE(RecordsOf(Written()), RecordsOf(stored));

    ASSERT_TRUE(responder.ExecuteSetting(path, every));
    const Records restored = RecordsOf(Written());
    EXPECT_EQ(restored, RecordsOf(stored));
    for (const wchar_t* identifier : kLowLevelIdentifiers)
        EXPECT_EQ(restored.count(identifier), 1u) << CString(identifier).ToUtf8();
}

TEST_F(InstrumentSettingsTest, TheSettingCarriesThePinholeInAiryUnitsAndOnlyWithAPinholeInMetres) {
    // The instrument of the tests has no pinhole: one Airy unit is written for it, and no diameter.
    const Records records = RecordsOf(Written());
    ASSERT_EQ(records.count(L"dblPinholeAiry"), 1u);
    // The text goes on with the unit in brackets, so only its first character is compared.
    EXPECT_EQ(records.at(L"dblPinholeAiry").substr(0, 1), L"1");
    EXPECT_EQ(records.count(L"dblPinhole"), 0u);
}

TEST_F(InstrumentSettingsTest, ATimeSeriesWritesItsRecordsAndOnlyTheDelayPartsThatAreSet) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyt", true);
    const CInstrumentSettingsMask time = Only({6000});
    responder.ReadSetting(Named({{L"nDelayTime_min", CLVariant(LONG(2))},
                                 {L"nDelayTime_ms", CLVariant(LONG(500))},
                                 {L"nRepeatActions", CLVariant(LONG(3))}}),
                          time);
    // Only minutes and milliseconds were given, so hours and seconds must be absent rather than
    // written as 0. The stack and lambda records have no place in an "xyt" series either.
    const CScannerSetting written = Written();
    for (const wchar_t* absent : {L"nSections", L"dblStepSize", L"dblVoxelZ", L"nLambdaSections",
                                  L"bValidLambdaBegin", L"nDelayTime_h", L"nDelayTime_s"})
        EXPECT_EQ(written.count(absent), 0u) << CString(absent).ToUtf8();
    const Records records = RecordsOf(written);
    EXPECT_EQ(records.at(L"nRepeatActions"), L"3 ()");
    EXPECT_EQ(records.at(L"nDelayTime_min"), L"2 (min)");
    EXPECT_EQ(records.at(L"nDelayTime_ms"), L"500 (ms)");
    EXPECT_EQ(records.count(L"bMinimizeMode"), 1u);

    // No delay records over a delay of 5 s: the delay becomes 0 and that is announced.
    responder.ReadSetting(Named({{L"nDelayTime_s", CLVariant(LONG(5))}}), time);
    // Created after the delay of 5 s was read, so it counts only what the next reading announces.
    settings_testing::CMessageCounter<TM_SCN_TPeriode> periods;
    responder.ReadSetting(Named({{L"nRepeatActions", CLVariant(LONG(3))}}), time);
    EXPECT_EQ(periods.count, 1);
    for (const wchar_t* delay : {L"nDelayTime_h", L"nDelayTime_min", L"nDelayTime_s", L"nDelayTime_ms"})
        EXPECT_EQ(Written().count(delay), 0u) << CString(delay).ToUtf8();
}

TEST_F(InstrumentSettingsTest, TheChannelCountIsCheckedUnderEveryMaskAndTheBandsOnlyUnderTheirs) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyt", true);
    // Read after the mode is set, because the reading is checked against the maximum that applies
    // in that mode.
    const LONG allowed = CScanLowLevel::GetInstance()->GetMaxChannels();
    ASSERT_GT(allowed, 0);
    const CScannerSetting bands = Named({{L"nChannels", CLVariant(allowed)},
                                         {L"nLambdaSections", CLVariant(LONG(4))},
                                         {L"bValidLambdaBegin", CLVariant(LONG(1))},
                                         {L"bValidLambdaEnd", CLVariant(LONG(1))}});
    settings_testing::CMessageCounter<TM_SCN_Lambda> lambda;
    // The maximum itself is accepted; without the group the lambda records are not read.
    EXPECT_TRUE(responder.ReadSetting(bands, Only({5000})));
    EXPECT_EQ(lambda.count, 0);
    const CScannerSetting tooMany = Named({{L"nChannels", CLVariant(LONG(allowed + 1))}});
    // One above the maximum is refused although the mask is the same one that left the lambda
    // records unread. If the maximum were 4, the text would name 5.
    EXPECT_EQ(ErrorText([&] { responder.ReadSetting(tooMany, Only({5000})); }),
              L"Number of channels (" + std::to_wstring(allowed + 1) + L") too large for scanmode xyt");
}

TEST_F(InstrumentSettingsTest, ALambdaSeriesThatLacksAFlagOrABandIsNoLambdaConfiguration) {
    CScanSettingsResponder& responder = Responder();
    CMessageLog log;
    // An entry holds the number of sections, the two flags and the left edge of the first band at
    // the beginning, cut to a whole number: "4 1 1 500" is a complete series, "4 0 0 0" one that
    // was turned down.
    log.Record<TM_SCN_Lambda>([](TM_SCN_Lambda& m) {
        return std::to_string(m.GetSections()) + " " + std::to_string(m.IsBeginValid()) + " " +
               std::to_string(m.IsEndValid()) + " " + std::to_string(int(m.GetBegin().left));
    });
    const CInstrumentSettingsMask lambda = Only({7000});
    // Builds a complete series for two channels, with all four edges at 500 for channel 0 and at
    // 510 for channel 1, and then applies the given exceptions to it.
    auto channelBands = [](std::initializer_list<std::pair<const wchar_t*, CLVariant>> more) {
        CScannerSetting setting = Named({{L"nChannels", CLVariant(LONG(2))},
                                         {L"nLambdaSections", CLVariant(LONG(4))},
                                         {L"bValidLambdaBegin", CLVariant(LONG(1))},
                                         {L"bValidLambdaEnd", CLVariant(LONG(1))}});
        for (LONG channel = 0; channel < 2; ++channel)
            for (const wchar_t* band : {L"dblLambdaBeginLeft_%d", L"dblLambdaBeginRight_%d",
                                        L"dblLambdaEndLeft_%d", L"dblLambdaEndRight_%d"}) {
                CString identifier;
                identifier.Format(band, int(channel));
                scanner_setting_values::Add(setting, identifier, L"", COleVariant(500.0 + 10 * channel));
            }
        for (const auto& [identifier, value] : more) {
            // The record is removed in either case, so an empty value leaves it out and any other
            // value replaces it without a second record of the same identifier.
            setting.RemoveRecord(identifier);
            if (value.vt != VT_EMPTY)
                scanner_setting_values::Add(setting, identifier, L"", value);
        }
        return setting;
    };
    responder.ReadSetting(channelBands({}), lambda);
    // A band of the second channel missing, then a flag: both flags cleared and no bands kept.
    responder.ReadSetting(channelBands({{L"dblLambdaEndRight_1", CLVariant()}}), lambda);
    // The complete series is read again in between, so that the next "4 0 0 0" comes from the
    // missing flag and is not left over from the missing band.
    responder.ReadSetting(channelBands({}), lambda);
    responder.ReadSetting(channelBands({{L"bValidLambdaEnd", CLVariant()}}), lambda);
    // A text where a number belongs is converted.
    responder.ReadSetting(channelBands({{L"dblLambdaBeginLeft_0", CLVariant(CString(L"480.5"))}}), lambda);
    // The last entry shows 480 because the log cuts 480.5 to a whole number.
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"4 1 1 500", "4 0 0 0", "4 1 1 500", "4 0 0 0", "4 1 1 480"}));
}

// Sets up a file whose execution must fail at the number of channels, after other parts of it have
// already been applied. Mode, format and voltage all differ between the file and the instrument,
// so the tests can tell which of the two states is in force after the error.
class TooManyChannelsTest : public InstrumentSettingsTest {
protected:
    // A setting file of "xyt" at 512 x 512 with the active detection unit at another high voltage and
    // 4 channels; the instrument then goes to "xyz" at 2048 x 2048, 12 bits, where 2 channels fit.
    void SetUp() override {
        InstrumentSettingsTest::SetUp();
        CScanSettingsResponder& responder = Responder();
        responder.SetScanMode(L"xyt", true);
        responder.SetScanSize(512, 512);
        Unit(0)->SetHighVoltage(100, false);
        path = Path(L"four channels.IPS");
        ASSERT_TRUE(responder.StoreSetting(path));
        // StoreSetting writes the scanner's own number of channels, so the file is loaded, that
        // one record exchanged for 4 and the result saved over it.
        CFilterSetting filter;
        CScannerSetting scanner;
        instrument_setting_file::Load(filter, scanner, path);
        scanner.RemoveRecord(L"nChannels");
        scanner_setting_values::Add(scanner, L"nChannels", L"Channels", CLVariant(LONG(4)));
        instrument_setting_file::Save(filter, scanner, path);

        responder.SetScanMode(L"xyz", true);
        CScanLowLevel::GetInstance()->SetBitDepth(12);
        responder.SetScanSize(2048, 2048);
        Unit(0)->SetHighVoltage(200, false);
        ASSERT_EQ(responder.GetScanMode().m_name, L"xyz");
        // If the limit were 4 or more here, the setting might be accepted and the tests below
        // would lose their point.
        ASSERT_EQ(CScanLowLevel::GetInstance()->GetMaxChannels(), 2);
        // The format is read back and kept, so the comparison uses what the scanner really took
        // on, which need not be the size asked for.
        responder.GetScanFormat(width, height);
    }
    CString path;
    LONG width = 0;
    LONG height = 0;
};

TEST_F(TooManyChannelsTest, WithoutFastExecutionTheStateBeforeIsBack) {
    CScanSettingsResponder& responder = Responder();
    // The text names "xyt", the mode of the file, so the mode had already been switched when the
    // count was refused. Finding "xyz", the old format and 200 afterwards therefore shows a real
    // return to the state before.
    EXPECT_EQ(ErrorText([&] { responder.ExecuteSetting(path, every); }),
              L"Number of channels (4) too large for scanmode xyt");
    EXPECT_EQ(responder.GetScanMode().m_name, L"xyz");
    LONG w = 0, h = 0;
    responder.GetScanFormat(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(Unit(0)->GetHighVoltage(), 200);
}

TEST_F(TooManyChannelsTest, WithFastExecutionTheStateIsAsFarAsItGot) {
    // With this flag set the state is not put back: mode "xyt" and voltage 100 from the file
    // remain, and the error is a general request to restart instead of the one about channels.
    engine->GetScanProperties()->bFastExecution = true;
    CScanSettingsResponder& responder = Responder();
    EXPECT_EQ(ErrorText([&] { responder.ExecuteSetting(path, every); }),
              L"Execution of IPS failed, please restart the system");
    EXPECT_EQ(responder.GetScanMode().m_name, L"xyt");
    EXPECT_EQ(Unit(0)->GetHighVoltage(), 100);
}

TEST_F(InstrumentSettingsTest, ARestoreAppliesTheLastSaveNotTheFirst) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyt", true);
    responder.SetFrameAverage(2);
    responder.SaveCurrentSetting();
    responder.SetFrameAverage(8);
    responder.SaveCurrentSetting();
    // A third value, so the result tells the cases apart: 8 is the last save, 2 would be the first
    // one and 1 no restore at all.
    responder.SetFrameAverage(1);
    EXPECT_TRUE(responder.RestoreCurrentSetting(every));
    EXPECT_EQ(responder.GetFrameAverage(), 8);
}

TEST_F(InstrumentSettingsTest, AZoomOnlyMaskChangesTheZoomAndSendsTheYPhaseAgain) {
    CScanSettingsResponder& responder = Responder();
    // A speed at which the simulated controller uses its y phase.
    scanCtrl->SetSpeed(1000, false);
    ASSERT_TRUE(scanCtrl->UsesPhaseY());
    const CScannerSetting before = Written();
    // The format and the mode are there to be ignored: their groups are not in the mask, so 128
    // and "xt" must not reach the scanner.
    CScannerSetting zoomed = Named({{L"dblZoom", COleVariant(2.0)},
                                    {L"nFormatInDimension", CLVariant(LONG(128))},
                                    {L"csScanMode", CLVariant(CString(L"xt"))}});
    settings_testing::CMessageCounter<TM_SCN_ZoomDev> zoom;
    settings_testing::CMessageCounter<TM_HW_PhaseY> phaseY;
    const CInstrumentSettingsMask mask = Only({CInstrumentSettingsMask::kGroupGalvoZoom});
    ASSERT_TRUE(mask.IsGroupSet(CInstrumentSettingsMask::kGroupNoAutoPhaseCalibration));
    EXPECT_TRUE(responder.ReadSetting(zoomed, mask));
    EXPECT_EQ(zoom.count, 1);
    EXPECT_EQ(phaseY.count, 1);
    Records after = RecordsOf(Written());
    EXPECT_NE(after.at(L"dblZoom"), RecordsOf(before).at(L"dblZoom"));
    // The zoom has just been shown to differ, so it is taken out of both maps; everything left
    // must be equal, which covers the format and the mode too.
    after.erase(L"dblZoom");
    Records unchanged = RecordsOf(before);
    unchanged.erase(L"dblZoom");
    EXPECT_EQ(after, unchanged);
}

TEST_F(InstrumentSettingsTest, AFailedReadingLeavesNoApplyingMarkBehind) {
    CScanSettingsResponder& responder = Responder();
    // The speed at which the y phase is in use, as in the zoom test. Without it the count of 0 at
    // the end could simply mean that there was no y phase to send.
    scanCtrl->SetSpeed(1000, false);
    const CScannerSetting tooMany = Named({{L"nChannels", CLVariant(LONG(9))}});
    // The mask is the one that makes a successful reading send the y phase, but nine channels are
    // refused, so this reading ends by an exception.
    EXPECT_TRUE(
        ErrorText([&] { responder.ReadSetting(tooMany, Only({CInstrumentSettingsMask::kGroupGalvoZoom})); }));
    // A later reading outside the phase calibration's group sends no y phase.
    settings_testing::CMessageCounter<TM_HW_PhaseY> phaseY;
    // The setting is empty and the mask names another group, so a y phase sent here could only
    // stem from something the failed reading left set.
    EXPECT_TRUE(responder.ReadSetting(Named({}), Only({5000})));
    EXPECT_EQ(phaseY.count, 0);
}

TEST_F(InstrumentSettingsTest, AStackStepIsReadAsAValueInMetres) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyz", true);
    CScannerSetting stack = Named({{L"nSections", CLVariant(LONG(12))}});
    // The number is taken as it stands and the unit of the record is not applied: 0.5 labelled as
    // micrometres is written back as "0.5 (m)".
    scanner_setting_values::Add(stack, L"dblStepSize", L"StepSize", COleVariant(0.5), L"\u00b5m");
    settings_testing::CMessageCounter<TM_SCN_SectionsCount> sections;
    EXPECT_TRUE(responder.ReadSetting(stack, Only({3000})));
    EXPECT_EQ(sections.count, 1);
    const Records records = RecordsOf(Written());
    EXPECT_EQ(records.at(L"nSections"), L"12 ()");
    EXPECT_EQ(records.at(L"dblStepSize"), L"0.5 (m)");
}

TEST_F(InstrumentSettingsTest, TheScannerStartsWithTheStartUpSettingWhenThereIsOne) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanSize(256, 256);
    const std::filesystem::path folder = CAppEnvironment::GetInstance().GetIPSPath().ToUtf8();
    std::filesystem::create_directories(folder);
    const std::filesystem::path startUp = folder / "StartUp.IPS";
    ASSERT_TRUE(responder.StoreSetting(CString(startUp.wstring())));
    // Moves the format away from the stored one, so that 256 after the restart can only come from
    // the start-up file.
    responder.SetScanSize(512, 512);

    // Shutdown and Initialize work on the same instance, so the engine pointer and the responder
    // reference stay usable, which they would not after DestroyInstance.
    engine->Shutdown();
    engine->Initialize();
    LONG width = 0, height = 0;
    responder.GetScanFormat(width, height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);

    // A damaged one does not keep the scanner from starting.
    std::filesystem::resize_file(startUp, 10);
    engine->Shutdown();
    // Ten bytes are left of the file, so it cannot be loaded as a whole; the error must stay
    // inside Initialize, and the responder must still count as initialized.
    EXPECT_NO_THROW(engine->Initialize());
    EXPECT_TRUE(responder.IsInitialized());
}

} // namespace
