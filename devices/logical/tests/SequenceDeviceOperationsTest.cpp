/*
 * Checks the operations that connect a scan sequence with its devices. Detection units are counted
 * by family and by activity, filter records become the line table of the AOTFs, the values of
 * active units are written into image channels, and the beam splitter is bound to its
 * configurator. Tests that need real lookups build devices in the program tree, while the channel
 * test uses units with fixed answers outside any tree.
 */
#include "devices/logical/SequenceDeviceOperations.h"

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestLightPath.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDChannelAttachment.h"
#include "scanning/core/ScanEngineFace.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/SequenceConfiguration.h"
#include "scanning/core/WelvarConfiguratorBase.h"

#include <stdexcept>

namespace {

class SequenceDeviceOperationsTest : public ProgramTreeFixture {
protected:
    // Initialised, so that it tells whether it is active.
    CDetectionUnit* AddRunningUnit(LONG channel, bool active) {
        CDetectionUnit* unit = AddUnit(channel, active);
        unit->Initialize();
        return unit;
    }
    CAotf* AddAotf(LONG kind) {
        auto* driver = Add<CTestAotfDriver>(root);
        driver->m_kind = kind;
        auto* aotf = Add<CAotf>(scanCtrl);
        aotf->SetPhysicalDevice(driver);
        aotf->Initialize();
        return aotf;
    }
    // The wavelength goes into the data field and the percentage into the variant. The class name
    // is a parameter because it decides whether a record counts as an AOTF record at all.
    static CFilterSettingRecord AotfRecord(const CAotf& aotf, const wchar_t* className, DWORD wavelength,
                                           double percent) {
        CFilterSettingRecord record;
        record.m_csObjectName = aotf.GetName();
        record.m_csClassName = className;
        record.m_csAttribute = L"Intensity";
        record.m_dwData = wavelength;
        record.m_Variant = COleVariant(percent);
        return record;
    }
};

TEST_F(SequenceDeviceOperationsTest, TheArrayCountsUnitsByFamily) {
    CDetectionUnitArray units;
    // The three family counts below add up to 4 for these five units, so a unit can belong to none
    // of them and still count in the size.
    for (LONG channel : {3, 100, 1002, 7, 50})
        units.Add(AddRunningUnit(channel, false));
    EXPECT_EQ(units.GetConfocalCount(), 2);
    EXPECT_EQ(units.GetTransmissionCount(), 1);
    EXPECT_EQ(units.GetNonDescannedCount(), 1);
    EXPECT_EQ(units.GetSize(), 5u);
    EXPECT_EQ(units.GetActiveUnit(1), nullptr);
    EXPECT_EQ(CDetectionUnitArray().GetActiveUnit(1), nullptr);
    // Positions are checked at both ends: -1 is refused, and so is 5 in an array of five, whose
    // last index is 4.
    EXPECT_THROW(units.InsertAt(-1, units.GetAt(0)), std::invalid_argument);
    EXPECT_THROW(units.GetAt(5), std::invalid_argument);
    units.RemoveAll();
    // The family counts must be cleared together with the units, or they would describe units that
    // are gone.
    EXPECT_EQ(units.GetConfocalCount(), 0);
    EXPECT_EQ(units.GetSize(), 0u);
}

TEST_F(SequenceDeviceOperationsTest, ActiveUnitsAreCountedFromOne) {
    CDetectionUnitArray units;
    CDetectionUnit* first = AddRunningUnit(2, true);
    CDetectionUnit* transmission = AddRunningUnit(100, true);
    units.Add(AddRunningUnit(1, false));
    units.Add(first);
    // Inserting at 4 into an array of two leaves positions 2 and 3 as null entries. The searches
    // and counts below have to step over them.
    units.InsertAt(4, transmission);
    EXPECT_EQ(units.GetSize(), 5u);
    EXPECT_EQ(units.GetAt(2), nullptr);
    // The number counts active units from one and is not an index: the inactive unit at index 0 is
    // skipped, so number 1 is the unit at index 1. A number beyond the last active unit gives
    // null.
    EXPECT_EQ(units.GetActiveUnit(1), first);
    EXPECT_EQ(units.GetActiveUnit(2), transmission);
    EXPECT_EQ(units.GetActiveUnit(3), nullptr);
    EXPECT_EQ(units.CountActive(), 2);
    EXPECT_EQ(units.CountActiveConfocal(), 1);
    EXPECT_EQ(units.GetTransmissionCount(), 1);
}

TEST_F(SequenceDeviceOperationsTest, EachAotfLineTakesTheFirstRecordOfItsWavelength) {
    CAotf* visible = AddAotf(10);
    AddAotf(60);
    CAotf* uv = AddAotf(20);
    CFilterSetting setting;
    setting.AddRecord(AotfRecord(*visible, L"CAotf", 488, 50.0));
    setting.AddRecord(AotfRecord(*visible, L"CAotfLow", 633, 100.0));
    // Other devices' records do not count, whatever their data.
    setting.AddRecord(AotfRecord(*visible, L"CShutter", 458, 10.0));
    CSequenceConfiguration configuration;
    configuration.Assign(L"Seq", setting, CScannerSetting());

    CLineMuxAotfArray aotfs(1);
    // Entry 0 stays empty and real AOTFs start at 1. The one of kind 60 gets no entry, which
    // leaves the visible and the UV one.
    EXPECT_EQ(BuildLineMuxAotfs(configuration, aotfs), 3);
    EXPECT_EQ(aotfs[0], CLineMuxAotf());
    EXPECT_EQ(aotfs[1].aotf, visible);
    CLineMuxAotf expected;
    expected.SetAotf(visible);
    expected.SetLine(1, 1, visible->PhysicalToDevIntensity(50.0));
    expected.SetLine(3, 3, visible->PhysicalToDevIntensity(100.0));
    EXPECT_EQ(aotfs[1], expected);
    // The UV AOTF has the same lines: the same records serve it.
    EXPECT_EQ(aotfs[2].aotf, uv);
    EXPECT_EQ(aotfs[2].lines[0], (CLineMuxAotf::SLine{-1, 0}));
    // A line index of 8 is refused by the return value, without an exception.
    EXPECT_FALSE(expected.SetLine(8, 0, 1));
}

class RecordedUnit : public CDetectionUnit {
public:
    // Fills both values even when the unit is inactive, so the caller has to go by the return
    // value and not by what was written. For 500 V the offset is -5 V.
    bool GetRecordedValues(const CFilterSetting&, CQuantity& highVoltage, CQuantity& offset) const override {
        highVoltage.SetFromUnitText(m_highVoltage, L"V");
        offset.SetFromUnitText(-m_highVoltage / 100.0, L"V");
        return m_active;
    }
    double m_highVoltage = 0.0;
    bool m_active = false;
};

class RecordedBand : public CSpectrophotometerUnit {
public:
    bool GetWavelengthRangeFromSetting(const CFilterSetting&, CQuantityRange& range) const override {
        // Every band is 50 nm wide, so its end shows which unit it came from as well as its
        // beginning does.
        range.Set(m_begin, m_begin + 50e-9, L"m");
        return true;
    }
    double m_begin = 0.0;
};

TEST_F(SequenceDeviceOperationsTest, TheActiveUnitsValuesGoIntoTheNextChannels) {
    // Owns the devices; the two arrays hold plain pointers. Declared first, it is destroyed after
    // them.
    std::vector<CDeviceOwner> owned;
    CDetectionUnitArray units;
    CSpectrophotometerUnitArray bands;
    for (int i = 0; i < 3; ++i) {
        auto* unit = new RecordedUnit;
        owned.emplace_back(unit);
        unit->m_highVoltage = 500.0 + i;
        // The middle unit is inactive, so that packing the channels can be told from copying them
        // by index.
        unit->m_active = i != 1;
        units.Add(unit);
        auto* band = new RecordedBand;
        owned.emplace_back(band);
        band->m_begin = (500.0 + 100.0 * i) * 1e-9;
        bands.push_back(band);
    }
    CNDChannelAttachment image;
    // Starts with one channel. New ones are appended behind it, and it must keep its voltage of 0.
    image.Reset(1);
    EXPECT_TRUE(FillImageChannelInfo(CSequenceConfiguration(), image, units, bands));
    ASSERT_EQ(image.GetBandCount(), 3);
    EXPECT_EQ(image.GetBandAt(0).highVoltage.GetValue(), 0.0);
    EXPECT_EQ(image.GetBandAt(1).highVoltage.GetValue(), 500.0);
    EXPECT_EQ(image.GetBandAt(1).offset.GetValue(), -5.0);
    EXPECT_DOUBLE_EQ(image.GetBandAt(1).begin.GetValue(), 500e-9);
    // The third unit lands in channel 2 directly after the first, with its own band: 700 nm plus
    // 50 nm ends at 750 nm. Units and bands are paired by position, which is why their numbers
    // must agree.
    EXPECT_EQ(image.GetBandAt(2).highVoltage.GetValue(), 502.0);
    EXPECT_DOUBLE_EQ(image.GetBandAt(2).end.GetValue(), 750e-9);

    // One spectrophotometer unit more than detection units.
    bands.push_back(bands.front());
    EXPECT_THROW(FillImageChannelInfo(CSequenceConfiguration(), image, units, bands), std::invalid_argument);
}

class RecordingConfigurator : public CWelvarConfiguratorBase {
public:
    void PrepareChannelPool() override { steps.push_back("pool"); }
    void BuildCrystalLines() override { steps.push_back("lines"); }
    // Anything other than the mode message is logged as "aotf", which is enough because the tests
    // publish just these two types.
    void OnMessage(CLSubscriptive* message) override {
        steps.push_back(dynamic_cast<TM_SCN_SequentialModeOff*>(message) ? "modeOff" : "aotf");
    }
    std::vector<std::string> steps;
};

class TestScanEngine : public CScanEngineFace {
public:
    DWORD GetWelvarSettingsValue() const override { return 0x1234; }
    CObjective* GetCurrentObjective() const override { return nullptr; }
    void RefreshCurrentObjective() override {}
};

TEST_F(SequenceDeviceOperationsTest, WithoutABeamSplitterTheConfiguratorStaysUnready) {
    RecordingConfigurator configurator;
    AttachWelvarDevices(configurator);
    EXPECT_FALSE(configurator.IsReady());
    EXPECT_EQ(configurator.GetWelvar(), nullptr);
    EXPECT_TRUE(configurator.GetCrystals().empty());
    CLPublisher::PublishNew(new TM_SCN_SequentialModeOff);
    CLPublisher::PublishNew(new TM_HW_Aotf);
    // Without the beam splitter neither the pool nor the lines are prepared, and the published
    // messages do not arrive either.
    EXPECT_TRUE(configurator.steps.empty());
}

TEST_F(SequenceDeviceOperationsTest, TheBeamSplitterAndItsCrystalsAreBound) {
    TestScanEngine engine;
    // Registered before the devices are attached, because the settings value is fetched from the
    // engine during that call.
    CScanEngineFace::Register(&engine);
    CAotf* welvar = AddAotf(60);
    auto* crystal = Add<CAOTFCrystal>(welvar);
    RecordingConfigurator configurator;
    AttachWelvarDevices(configurator);
    // The engine is gone before the value is checked, so the configurator must have kept a copy of
    // 0x1234. This also leaves no pointer to the local engine behind.
    CScanEngineFace::Register(nullptr);
    EXPECT_TRUE(configurator.IsReady());
    EXPECT_EQ(configurator.GetWelvar(), welvar);
    EXPECT_EQ(configurator.GetCrystals(), (std::vector<CAOTFCrystal*>{crystal}));
    EXPECT_EQ(configurator.GetScanSettingsValue(), 0x1234u);
    CLPublisher::PublishNew(new TM_HW_Aotf);
    CLPublisher::PublishNew(new TM_SCN_SequentialModeOff);
    // Attaching prepares the pool before the crystal lines. The two messages follow in the order
    // they were published, which shows that the configurator is now subscribed.
    EXPECT_EQ(configurator.steps, (std::vector<std::string>{"pool", "lines", "aotf", "modeOff"}));
}

} // namespace
