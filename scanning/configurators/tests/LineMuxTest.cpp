/*
 * Tests how the sequential configurator turns a list of recorded sequences into line multiplexing
 * runs for the low-level scanner. AddSequence builds each sequence from the captured instrument
 * state with a few records exchanged, and PrepareLineMux then checks the limits and hands over one
 * run per sequence with its channels and laser intensities. The tests read the runs back from
 * CScanLowLevel, and CompleteLineMuxDescription is checked for what it records in the image
 * description. The mode must be between lines, otherwise preparing switches multiplexing off.
 */
#include "scanning/configurators/SequentialConfigurator.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/OleVariant.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using settings_testing::ThrownError;

// A controller whose channel limit is set by the test: one figure at the slowest speed, which bounds
// all sequences together, another at any other speed, which bounds each sequence.
class CLimitedController : public CDrvScanCtrlSimulator {
public:
    LONG totalLimit = 8;
    LONG sequenceLimit = 8;
    LONG GetMaxChannels(LONG, LONG, LONG speed, LONG, LONG) override {
        // The total and the per-sequence limit come from the same call and differ only in the
        // speed asked for, so a test can make one fail while the other still holds.
        return speed == 1 ? totalLimit : sequenceLimit;
    }
    // What the scan settings check a setting's channel count against.
    LONG GetMaxChannelsNow(LONG, LONG) override { return 8; }
};

// The simulated instrument with its two detection channels, a visible AOTF and the UV chaser shutter,
// scanning sequentially between lines.
class LineMuxTest : public SimulatedInstrumentTest {
protected:
    LineMuxTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        limited = Add<CLimitedController>(root);
        scanCtrl->SetPhysicalDevice(limited);
        for (LONG axis = 0; axis < 2; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        CDrvAotfSimulator* aotf = AddAotf(10);
        for (const LONG line : {0, 1}) {
            aotf->put_LaserLineOf(line, 488 + 55 * line);
            aotf->put_PhysicalChannelOf(line, line);
        }
        AddShutter(6);
        // All simulated devices are added before this call, and the engine starts after it. The
        // sequential settings come last because they live in the engine's responder.
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Sequential().SetSequential(true);
        Responder().SetSequentialMode(CSequentialConfigurator::kBetweenLines);
    }
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    CSequentialConfigurator& Sequential() { return Responder().GetSequentialConfigurator(); }
    static CAotf& Visible() { return *GetAotf(10); }
    // A sequence recording the first detection channel (physical channels from the mask) with the
    // first laser line at that percentage.
    void AddSequence(LONG channels, LONG physicalMask, double percent, bool chaserUV = false) {
        SSequenceInfo info;
        info.name = CString(std::to_wstring(Sequential().GetSequenceCount()));
        // The present instrument state supplies a complete setting, so only the records that
        // matter to a test have to be replaced.
        Responder().CaptureSetting(info.filterSetting, info.scannerSetting);
        // The captured records are removed first so that each name has one value, the one added
        // below. The UV shutter record stays absent unless the sequence asks for it.
        for (const wchar_t* name : {L"dwLogiChMask", L"dwChannelMask", L"nChannels", L"bUseChaserUVShutter"})
            info.scannerSetting.RemoveRecord(name);
        // Records are found by class name and object name joined together, the same key that the
        // FindRecords calls in the tests use.
        info.filterSetting.RemoveRecord(L"CAotf" + Visible().GetName());
        scanner_setting_values::Add(info.scannerSetting, L"dwLogiChMask", L"", CLVariant(LONG(1)));
        scanner_setting_values::Add(info.scannerSetting, L"dwChannelMask", L"", CLVariant(physicalMask));
        scanner_setting_values::Add(info.scannerSetting, L"nChannels", L"", CLVariant(channels));
        if (chaserUV)
            scanner_setting_values::Add(info.scannerSetting, L"bUseChaserUVShutter", L"", CLVariant(BYTE(1)));
        CFilterSettingRecord record;
        record.m_csClassName = L"CAotf";
        record.m_csObjectName = Visible().GetName();
        record.m_csAttribute = L"Intensity";
        // The wavelength in m_dwData tells which laser line of the AOTF the intensity belongs to,
        // since the object name is the same for all its lines.
        record.m_dwData = DWORD(Visible().GetLaserLineWavelength(0));
        record.m_Variant = COleVariant(percent);
        info.filterSetting.AddRecord(record);
        ASSERT_TRUE(Sequential().AddSequenceFromSettings(info));
    }
    // Gives the text of the error that PrepareLineMux throws. It is empty when the call returns
    // normally, whether with true or false, so comparing it with an expected text then fails.
    std::optional<std::wstring> PrepareError() {
        const auto error = ThrownError([&] { Sequential().PrepareLineMux(); });
        return error ? std::optional<std::wstring>(error->text) : std::nullopt;
    }
    static const CScanLowLevel& LowLevel() { return *CScanLowLevel::GetInstance(); }

    CScanND* engine = nullptr;
    CLimitedController* limited = nullptr;
};

TEST_F(LineMuxTest, EachSequenceBecomesARunOfItsChannelsAndLaserIntensities) {
    AddSequence(2, 0b11, 50.0);
    AddSequence(1, 0b10, 100.0, true);
    // With the AOTF group set in the between-lines mask, each run takes the intensities of its own
    // sequence. The next test clears the group.
    Responder()
        .GetSequentialMask(CSequentialConfigurator::kBetweenLines)
        .SetGroup(CInstrumentSettingsMask::kGroupAotf, true);
    ASSERT_TRUE(Sequential().PrepareLineMux());
    EXPECT_TRUE(Sequential().IsLineMuxPrepared());
    const CLineMuxRunArray* runs = LowLevel().GetLineMux();
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->size(), 2u);
    // Channels are the set bits of the physical mask counted from one: 0b11 gives 1 and 2, and
    // 0b10 gives 2. Unused entries of the array are zero.
    EXPECT_EQ((*runs)[0].channels, (std::array<LONG, 8>{1, 2}));
    EXPECT_EQ((*runs)[1].channels, (std::array<LONG, 8>{2}));
    EXPECT_EQ((*runs)[0].aotfs[0].aotf, &Visible());
    // The sequence stores a percentage but the run holds device units, so the expectation goes
    // through the AOTF's own conversion.
    EXPECT_EQ((*runs)[0].aotfs[0].lines[0].intensity, Visible().PhysicalToDevIntensity(50.0));
    EXPECT_EQ((*runs)[1].aotfs[0].lines[0].intensity, Visible().PhysicalToDevIntensity(100.0));
    // Only the second sequence asks for the UV chaser shutter, but the setting applies to the
    // whole multiplexed scan, so one request is enough.
    EXPECT_TRUE(LowLevel().GetUseShutter(CScanLowLevel::kChaserUV));
    EXPECT_FALSE(LowLevel().GetUseShutter(CScanLowLevel::kVisible));

    // The image's sequences record the intensities of their own runs.
    CNDImageDescription description;
    Sequential().PrepareImageDescription(description);
    ASSERT_TRUE(Sequential().CompleteLineMuxDescription(description));
    for (const auto& [sequence, percent] : {std::pair{0, 50.0}, std::pair{1, 100.0}}) {
        SSequenceInfo info;
        ASSERT_TRUE(description.GetSequenceInfo(sequence, info));
        const auto records = info.filterSetting.FindRecords(L"CAotf" + Visible().GetName());
        const auto first =
            std::find_if(records.begin(), records.end(), [](const CFilterSettingRecord& record) {
                return record.m_dwData == DWORD(Visible().GetLaserLineWavelength(0));
            });
        ASSERT_NE(first, records.end());
        double value = 0.0;
        first->m_Variant.GetAsDouble(value);
        EXPECT_NEAR(value, percent, 0.5) << sequence;
    }
}

TEST_F(LineMuxTest, WithoutSwitchedAotfsEveryRunCarriesThePresentIntensities) {
    // The value is already in device units, so the runs must show 77 unchanged, not the 50 and 100
    // percent stored in the sequences.
    Visible().SetLaserLineIntensity(0, 77, false, 0);
    AddSequence(1, 0b01, 50.0);
    AddSequence(1, 0b10, 100.0);
    Responder()
        .GetSequentialMask(CSequentialConfigurator::kBetweenLines)
        .SetGroup(CInstrumentSettingsMask::kGroupAotf, false);
    ASSERT_TRUE(Sequential().PrepareLineMux());
    const CLineMuxRunArray& runs = *LowLevel().GetLineMux();
    for (const CLineMuxRun& run : runs) {
        EXPECT_EQ(run.aotfs[0].aotf, &Visible());
        EXPECT_EQ(run.aotfs[0].lines[0].intensity, 77);
    }
}

TEST_F(LineMuxTest, TheControllerLimitsRefuseTheRunsAndChangeNothing) {
    // Each case breaks one rule while keeping those before it. Five sequences exceed the fixed 4.
    // Nine channels exceed the fixed 8 although the controller would allow 9. Four channels exceed
    // a total limit of 3. Finally, 2 + 1 channels fit the total of 8, but the first sequence
    // exceeds its own limit of 1.
    const struct {
        std::vector<LONG> channels;
        LONG totalLimit;
        LONG sequenceLimit;
        std::wstring expected;
    } cases[] = {
        {{1, 1, 1, 1, 1}, 8, 8, L"Sequential Line by Line is only possible with max. 4 sequences"},
        {{3, 3, 3}, 9, 8, L"Sequential Line by Line is only possible with max. 8 channels!"},
        {{2, 2},
         3,
         8,
         L"Sequential Line by Line is only possible with max. 3 channels for this setting!\nReduce channel "
         L"count, format, speed, bit depth and/or scandirection."},
        {{2, 1}, 8, 1, L"Sequential Line by Line is only possible with max 1 channels for each sequence!\n"},
    };
    for (const auto& c : cases) {
        // The fixture lives through the whole loop, so the sequences of the previous case must go
        // before the next count is built up.
        while (Sequential().HasSequences())
            Sequential().RemoveSequenceAt(0);
        // The mask stays at 0b01 while the channel count varies, so the refusals follow the
        // recorded nChannels and not the number of bits in the mask.
        for (const LONG channels : c.channels)
            AddSequence(channels, 0b01, 10.0);
        limited->totalLimit = c.totalLimit;
        limited->sequenceLimit = c.sequenceLimit;
        EXPECT_EQ(PrepareError(), c.expected);
        // An error must leave no partial result: the low level gets no runs, and the configurator
        // doesn't count as prepared.
        EXPECT_EQ(LowLevel().GetLineMux(), nullptr);
        EXPECT_FALSE(Sequential().IsLineMuxPrepared());
    }
}

TEST_F(LineMuxTest, OutsideTheLineModeMultiplexingIsSwitchedOff) {
    AddSequence(1, 0b01, 10.0);
    // Multiplexing is prepared first, so the second call has to take back existing runs. Leaving
    // the line mode is not an error: the call returns false and doesn't throw.
    ASSERT_TRUE(Sequential().PrepareLineMux());
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    EXPECT_FALSE(Sequential().PrepareLineMux());
    EXPECT_EQ(LowLevel().GetLineMux(), nullptr);
    EXPECT_FALSE(Sequential().IsLineMuxPrepared());
}

TEST_F(LineMuxTest, TheDescriptionRecordsTheUsedUnitsAsActive) {
    AddSequence(1, 0b01, 10.0);
    CDetectionUnit& unit = *GetDetectionUnits().GetAt(0);
    // The unit is made inactive and given another preamp mode before its setting is saved, so the
    // description starts with values that differ from the expected "Active" and "Standard".
    unit.Deactivate(false);
    unit.SetPreampMode(2);
    CNDImageDescription description;
    auto filter = std::make_unique<CFilterSetting>();
    unit.SaveFilterSetting(*filter, CInstrumentSettingsMask());
    // The description takes ownership of the setting, so filter is empty from here on and the
    // records are read back through the description.
    description.SetFilterSetting(std::move(filter));
    // No PrepareLineMux call comes before this: the used units are found from the sequence alone,
    // whose channel mask names the first detection channel.
    ASSERT_TRUE(Sequential().CompleteLineMuxDescription(description));

    std::vector<std::wstring> attributes;
    for (const CFilterSettingRecord& record :
         description.GetFilterSetting()->FindRecords(L"CDetectionUnit" + unit.GetName())) {
        attributes.push_back(record.m_csAttribute.Str());
        if (record.m_csAttribute == L"State" || record.m_csAttribute == L"PreampMode") {
            EXPECT_EQ(record.m_Variant.GetAsString(),
                      record.m_csAttribute == L"State" ? L"Active" : L"Standard");
        }
    }
    std::sort(attributes.begin(), attributes.end());
    // Comparing the whole sorted list shows that State and PreampMode occur once each. The old
    // records were replaced, not joined by a second one, and the other two attributes were kept.
    EXPECT_EQ(attributes,
              (std::vector<std::wstring>{L"HighVoltage", L"PreampMode", L"State", L"VideoOffset"}));
}

} // namespace
