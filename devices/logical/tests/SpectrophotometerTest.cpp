/*
 * Checks the spectral detection units and the spectrophotometer that groups them. A unit turns a
 * wavelength band into positions of a left and a right mirror: a prism model gives the ideal
 * position, offsets from the driver's calibration records correct it, and the result goes to the
 * driver in steps. Initialize has to build the calibration points before SetRange can use them.
 * The spectrophotometer divides its detection range among its units by channel number. The test
 * driver logs moves and calls, which is how most tests see the outcome.
 */
#include "devices/logical/Spectrophotometer.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using platform::com::testing::GetProperty;

namespace {

using Moves = std::vector<std::pair<LONG, LONG>>;

// Expected moves are derived from the driver's own step size, rounded to the nearest step, so they
// stay valid if that size changes.
LONG Steps(double position) {
    return LONG(std::lround(position / CTestMirrorDriver::kStepSize));
}

class SpectrophotometerUnitTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        // The message recorder is optional so that its lifetime can be set by hand: it starts
        // after the base fixture is up and ends before that is torn down.
        messages.emplace();
        mirror = Add<CTestMirrorDriver>(plain);
        spectral = Add<CSpectrophotometerUnit>(plain);
        spectral->SetPhysicalDevice(mirror);
        mask.Initialize();
    }
    void TearDown() override {
        messages.reset();
        LogicalDeviceFixture::TearDown();
    }

    // Class name and object name together address the unit, so records must carry the unit's
    // current name. For "Wavelength" the data number picks the edge: 0 is left, 1 is right.
    CFilterSettingRecord Record(const wchar_t* attribute, DWORD data, const CLVariant& value) const {
        CFilterSettingRecord record;
        record.m_csClassName = L"CSpectrophotometerUnit";
        record.m_csObjectName = spectral->GetName();
        record.m_csAttribute = attribute;
        record.m_dwData = data;
        record.m_Variant = value;
        return record;
    }

    CTestMirrorDriver* mirror = nullptr;
    CSpectrophotometerUnit* spectral = nullptr;
    CInstrumentSettingsMask mask;
    std::optional<SpectralMessages> messages;
};

TEST_F(SpectrophotometerUnitTest, ThePrismModelOfBothLayouts) {
    // Values of the Sellmeier formula and the prism's geometry, computed apart from the program.
    EXPECT_NEAR(spectral->GetPrismDeviation(600.0), -0.8394185151272767, 1e-12);
    EXPECT_NEAR(spectral->GetModelPosition(600.0), 0.0013885656110269602, 1e-12);
    // The model's zero lies at 550 nm in this layout and at 494 nm in the second one, so these two
    // positions are compared exactly.
    EXPECT_EQ(spectral->GetModelPosition(550.0), 0.0);
    mirror->m_secondLayout = true;
    mirror->m_pair = 3;
    EXPECT_NEAR(spectral->GetPrismDeviation(600.0), -0.8394061375821938, 1e-12);
    EXPECT_NEAR(spectral->GetModelPosition(600.0), 0.0035334669593739872, 1e-12);
    EXPECT_EQ(spectral->GetModelPosition(494.0), 0.0);
    // Pairs 1 and 5 sit on the longer lever, the others on the middle one.
    const double pair3 = spectral->GetModelPosition(600.0);
    mirror->m_pair = 5;
    // The position is proportional to the lever length, so pair 3's value can be rescaled:
    // 0.0035335 / 0.1725 * 0.1775 is about 0.0036359.
    EXPECT_NEAR(spectral->GetModelPosition(600.0), pair3 / 0.1725 * 0.1775, 1e-15);
    // A pair number of -1, which a unit without a driver also reports, still gets a lever: 0.175,
    // giving about 0.0035847.
    mirror->m_pair = -1;
    EXPECT_NEAR(spectral->GetModelPosition(600.0), pair3 / 0.1725 * 0.175, 1e-15);
}

TEST_F(SpectrophotometerUnitTest, TheBandMovesToTheCalibratedStepsAndIsAnnouncedOnce) {
    // A record holds a wavelength, the left position and the right position. The band 500 to 550
    // therefore takes -0.0010 from the first record's left column and 0.0003 from the second
    // record's right column.
    mirror->m_records = {{500.0, -0.0010, -0.0008}, {550.0, 0.0001, 0.0003}, {600.0, 0.0015, 0.0017}};
    spectral->Initialize();
    // At a calibration point the interpolation gives the measured position.
    spectral->SetRange(500.0, 550.0);
    EXPECT_EQ(mirror->m_moves, (Moves{{Steps(-0.0010), Steps(0.0003)}}));
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Spectrophotometer"}));
    spectral->SetRange(500.0, 550.0);
    // Setting the same band again drives the mirrors a second time but sends no second message.
    EXPECT_EQ(mirror->m_moves.size(), 2u);
    EXPECT_EQ(messages->received.size(), 1u);

    // Between the points: the parabola through the three offsets.
    const auto offset = [&](double wavelength, double position) {
        return position - spectral->GetModelPosition(wavelength);
    };
    const double y0 = offset(500, -0.0010), y1 = offset(550, 0.0001), y2 = offset(600, 0.0015);
    const double x = 525.0;
    // At 525 nm the three weights are 0.375, 0.75 and -0.125, which add up to 1. Straight lines
    // between neighbours would give 0.5, 0.5 and 0 and miss the expected value.
    const double lagrange = y0 * (x - 550) * (x - 600) / ((500 - 550) * (500 - 600)) +
                            y1 * (x - 500) * (x - 600) / ((550 - 500) * (550 - 600)) +
                            y2 * (x - 500) * (x - 550) / ((600 - 500) * (600 - 550));
    const double model = spectral->GetModelPosition(x);
    EXPECT_NEAR(spectral->GetCalibratedPosition(x, model, CSpectrophotometerUnit::kLeftMirror),
                model + lagrange, 1e-15);

    // The right mirror never stands left of the left one.
    spectral->SetRange(600.0, 500.0);
    // At 500 nm the right mirror would go to -0.0008, which is left of the left mirror at 0.0015,
    // so it is held at 0.0015.
    EXPECT_EQ(mirror->m_moves.back(), std::make_pair(Steps(0.0015), Steps(0.0015)));
}

TEST_F(SpectrophotometerUnitTest, TheSecondLayoutCorrectsByTheFirstLeftOffset) {
    mirror->m_secondLayout = true;
    mirror->m_records = {{494.0, 0.0002, 0.0050}, {600.0, 0.0040, 0.0030}};
    spectral->Initialize();
    // Using 494 nm for both edges shows that the right column is not looked up by wavelength: the
    // first record's 0.0050 plays no part, and 0.0040 + 0.0030 - 0.0002 = 0.0068 is expected.
    spectral->SetRange(494.0, 494.0);
    // Left: the model (0 at 494 nm) plus the first offset; right: the last record's sum less that.
    EXPECT_EQ(mirror->m_moves, (Moves{{Steps(0.0002), Steps(0.0070 - 0.0002)}}));
}

TEST_F(SpectrophotometerUnitTest, CalibrationPointsOfOneWavelengthAreRefused) {
    mirror->m_records = {{500.0, -0.0010, -0.0008}, {550.0, 0.0001, 0.0003}};
    spectral->Initialize();
    // A copy, so that the points can be compared after the failed update.
    const CSPCalculatedCalibrationPointArray points = spectral->GetLeftPoints();
    mirror->m_records.push_back({550.0, 0.0002, 0.0004});
    const size_t messagesBefore = GeneralMessageCount();
    // Two records at 550 nm leave no unique offset there. The update has to fail as a whole: one
    // message to the user, the old points kept and nothing written back to the driver.
    EXPECT_FALSE(spectral->UpdateCalibration());
    EXPECT_EQ(GeneralMessageCount(), messagesBefore + 1);
    ASSERT_EQ(spectral->GetLeftPoints().size(), points.size());
    EXPECT_EQ(spectral->GetLeftPoints()[1].m_dOffset, points[1].m_dOffset);
    EXPECT_EQ(std::count(mirror->m_calls.begin(), mirror->m_calls.end(), "WriteCalibrationData"), 0);

    // A wavelength that is no number leads to no position at all: nothing moves.
    EXPECT_TRUE(ErrorOf([&] { spectral->SetRange(std::numeric_limits<double>::quiet_NaN(), 550.0); }));
    // The right edge, 550 nm, is valid, yet it must not move alone: both targets have to be known
    // before the driver is called.
    EXPECT_TRUE(mirror->m_moves.empty());

    // With the duplicate gone the same call succeeds, and a successful update ends by writing the
    // data to the driver.
    mirror->m_records.pop_back();
    EXPECT_TRUE(spectral->UpdateCalibration());
    EXPECT_EQ(mirror->m_calls.back(), "WriteCalibrationData");
}

TEST_F(SpectrophotometerUnitTest, WithoutADriverTheChannelIsUnknown) {
    auto* unlinked = Add<CSpectrophotometerUnit>(plain);
    // Queries on an unlinked unit answer with neutral values, 0, -1 and "unknown", while
    // operations raise errors. Initialize reports a configuration error; moving and waiting report
    // a failed action.
    EXPECT_EQ(unlinked->GetChannel(), 0);
    EXPECT_EQ(unlinked->GetMirrorPairNumber(), -1);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(unlinked->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Channel").result.bstrVal), L"unknown");
    EXPECT_EQ(ErrorOf([&] { unlinked->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(ErrorOf([&] { unlinked->SetRange(500.0, 600.0); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { unlinked->WaitForMirrors(10); })->code, E_HW_PERFORMACTIONERROR);

    mirror->m_channel = 8;
    ASSERT_EQ(spectral->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Channel").result.bstrVal), L"Channel 8");
}

TEST_F(SpectrophotometerUnitTest, SettingsCarryTheBandAndTheStain) {
    spectral->Initialize();
    CFilterSetting onlyLeft;
    onlyLeft.AddRecord(Record(L"Wavelength", 0, COleVariant(510.0)));
    // Half a band is not applied: without the right edge the load returns false and no mirror
    // moves.
    EXPECT_FALSE(spectral->LoadFilterSetting(onlyLeft, mask));
    EXPECT_TRUE(mirror->m_moves.empty());

    CFilterSetting setting;
    setting.AddRecord(Record(L"Wavelength", 0, COleVariant(510.0)));
    setting.AddRecord(Record(L"Wavelength", 1, COleVariant(560.0)));
    setting.AddRecord(Record(L"Stain", 0, CLVariant(CString(L"FITC"))));
    EXPECT_TRUE(spectral->LoadFilterSetting(setting, mask));
    double left = 0.0, right = 0.0;
    spectral->GetRange(left, right);
    EXPECT_NEAR(left, 510.0, 1e-9);
    EXPECT_NEAR(right, 560.0, 1e-9);
    EXPECT_EQ(spectral->GetStain(), CString(L"FITC"));

    CFilterSetting saved;
    spectral->SaveFilterSetting(saved, mask);
    // Records are looked up by class name and object name joined without a separator.
    const std::vector<CFilterSettingRecord> records =
        saved.FindRecords(L"CSpectrophotometerUnit" + spectral->GetName());
    // Saving writes the left edge, the right edge and the stain in this order, and the checks by
    // index rely on it.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].m_csDescription, spectral->GetName() + L" (right)");
    EXPECT_EQ(records[2].m_Variant.GetAsString(), CString(L"FITC"));

    CFilterSetting twice;
    twice.AddRecord(Record(L"Wavelength", 0, COleVariant(510.0)));
    twice.AddRecord(Record(L"Wavelength", 0, COleVariant(520.0)));
    twice.AddRecord(Record(L"Wavelength", 1, COleVariant(560.0)));
    // Two left edges contradict each other, which is an error rather than a choice of the first or
    // the last.
    EXPECT_EQ(ErrorOf([&] { spectral->LoadFilterSetting(twice, mask); })->code, E_LHR_FS_SPMIRROR);

    // The setting that loaded above is now skipped, because the mask excludes the
    // spectrophotometer group.
    mask.SetGroup(CInstrumentSettingsMask::kGroupSpectrophotometer, false);
    EXPECT_FALSE(spectral->LoadFilterSetting(setting, mask));
}

TEST_F(SpectrophotometerUnitTest, LoadSaveAndBurnReachTheDriverAndFailLoudly) {
    mirror->m_records = {{500.0, -0.0010, -0.0008}, {550.0, 0.0001, 0.0003}};
    spectral->LoadCalibrationFromController();
    spectral->SaveCalibrationPoints();
    spectral->BurnCalibrationToFlash();
    // Each of the three operations results in one driver call, in the order they were made.
    EXPECT_EQ(mirror->m_calls,
              (std::vector<std::string>{"ReadCalibrationData", "WriteCalibrationData", "CommitToController"}));

    // Records the points cannot be built from are an error, not a silent skip.
    mirror->m_records.push_back({550.0, 0.0002, 0.0004});
    // UpdateCalibration reports the same duplicate by a message and false; saving throws instead,
    // so the caller cannot take it for done.
    EXPECT_THROW(spectral->SaveCalibrationPoints(), CLErrorPtr);
    CSpectrophotometerUnit unlinked;
    EXPECT_THROW(unlinked.LoadCalibrationFromController(), CLErrorPtr);
    EXPECT_THROW(unlinked.SaveCalibrationPoints(), CLErrorPtr);
    EXPECT_THROW(unlinked.BurnCalibrationToFlash(), CLErrorPtr);
}

TEST_F(SpectrophotometerUnitTest, LinesAreFoundFromTheLastEntry) {
    spectral->SetLaserLineActive(488, true);
    spectral->SetLaserLineActive(543, false);
    spectral->SetLaserLineVoltage(543, 7);
    // Setting a voltage does not create a line: 633 was never activated or deactivated, so it
    // stays out of the list and its voltage reads 0. Switching 488 off, in contrast, keeps its
    // entry.
    spectral->SetLaserLineVoltage(633, 9);
    spectral->SetLaserLineActive(488, false);
    EXPECT_EQ(spectral->GetLines(), (std::vector<WORD>{488, 543}));
    EXPECT_FALSE(spectral->IsLaserLineActive(488));
    EXPECT_EQ(spectral->GetLaserLineVoltage(543), 7);
    EXPECT_EQ(spectral->GetLaserLineVoltage(633), 0);
}

TEST_F(SpectrophotometerUnitTest, TheRecordKeepsLinesMarginAndMarker) {
    spectral->SetLaserLineActive(488, true);
    spectral->SetLaserLineActive(543, false);
    spectral->SetLaserLineActive(633, true);
    spectral->SetLaserLineVoltage(543, 7);
    spectral->put_WaveLengthMarginMin(7.5);
    // 0 differs from the marker's default of -1, so the check after loading shows that the value
    // really came from the record.
    spectral->SetRelinkMarker(0);
    const std::vector<BYTE> stored = Store(*spectral);
    EXPECT_EQ(stored[0], 4);
    CSpectrophotometerUnit copy;
    Load(copy, stored);
    EXPECT_EQ(copy.GetLines(), spectral->GetLines());
    EXPECT_TRUE(copy.IsLaserLineActive(633));
    EXPECT_EQ(copy.GetLaserLineVoltage(543), 7);
    EXPECT_EQ(copy.GetWaveLengthMarginMin(), 7.5);
    EXPECT_EQ(copy.GetRelinkMarker(), 0);
    EXPECT_EQ(copy.GetPhysicalDeviceName(), mirror->GetName());

    // Version 2 ends with the flags and the lines (3 bytes and 3 words after their counts).
    std::vector<BYTE> version2(stored.begin(), stored.end() - 8 - 4);
    version2[0] = 2;
    CSpectrophotometerUnit old;
    Load(old, version2);
    EXPECT_EQ(old.GetLines().size(), 3u);
    EXPECT_EQ(old.GetLaserLineVoltage(543), 0);
    EXPECT_EQ(old.GetRelinkMarker(), -1);
}

// Adds a spectrophotometer to the single unit's setup. The inherited unit hangs under the plain
// node, not under the spectrophotometer, and is not counted among its units.
class SpectrophotometerTest : public SpectrophotometerUnitTest {
protected:
    void SetUp() override {
        SpectrophotometerUnitTest::SetUp();
        spectrophotometer = Add<CSpectrophotometer>(plain);
    }
    // The channel belongs to the driver; the unit learns it through its link. Only the unit is
    // placed under the spectrophotometer.
    CSpectrophotometerUnit* AddUnit(LONG channel) {
        auto* driver = Add<CTestMirrorDriver>(plain);
        driver->m_channel = channel;
        auto* unit = Add<CSpectrophotometerUnit>(spectrophotometer);
        unit->SetPhysicalDevice(driver);
        return unit;
    }

    CSpectrophotometer* spectrophotometer = nullptr;
};

TEST_F(SpectrophotometerTest, EachChannelGetsTheMiddleHalfOfItsSlice) {
    // Added as 2, 1, 3, so the expected order shows that units are sorted by channel and not by
    // insertion.
    CSpectrophotometerUnit* second = AddUnit(2);
    CSpectrophotometerUnit* first = AddUnit(1);
    CSpectrophotometerUnit* third = AddUnit(3);
    CSpectrophotometerUnitArray units;
    spectrophotometer->GetSpectrophotometerUnits(units);
    EXPECT_EQ(units, (CSpectrophotometerUnitArray{first, second, third}));
    // The result is an index into the array, not a channel: channel 3 is at index 2, and -1 means
    // not found.
    EXPECT_EQ(CSpectrophotometer::FindUnitByChannel(units, 3), 2);
    EXPECT_EQ(CSpectrophotometer::FindUnitByChannel(units, 4), -1);

    spectrophotometer->Initialize();
    EXPECT_TRUE(spectrophotometer->IsInitialized());
    // The range of 380 to 800 nm makes three slices of 140 nm. The first, 380 to 520, loses a
    // quarter at either end and leaves 415 to 485.
    const std::pair<double, double> expected[] = {{415.0, 485.0}, {555.0, 625.0}, {695.0, 765.0}};
    for (size_t i = 0; i < 3; ++i) {
        double left = 0.0, right = 0.0;
        units[i]->GetRange(left, right);
        EXPECT_DOUBLE_EQ(left, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(right, expected[i].second) << i;
    }
    spectrophotometer->DeInitialize();
    EXPECT_FALSE(first->IsInitialized());
    EXPECT_FALSE(spectrophotometer->IsInitialized());
}

TEST_F(SpectrophotometerTest, AChannelBeyondTheUnitCountGetsNoBand) {
    CSpectrophotometerUnit* first = AddUnit(1);
    CSpectrophotometerUnit* third = AddUnit(3);
    spectrophotometer->Initialize();
    double left = 0.0, right = 0.0;
    first->GetRange(left, right);
    // Two units make slices of 210 nm, so channel 1 gets 380 to 590 less 52.5 at either end.
    // Channel 3 would need a third slice; its unit stays uninitialised, and with it the whole
    // spectrophotometer.
    EXPECT_DOUBLE_EQ(left, 432.5);
    EXPECT_DOUBLE_EQ(right, 537.5);
    third->GetRange(left, right);
    EXPECT_EQ(left, 0.0);
    EXPECT_FALSE(third->IsInitialized());
    EXPECT_FALSE(spectrophotometer->IsInitialized());
}

TEST_F(SpectrophotometerTest, TheRecordKeepsTheRanges) {
    spectrophotometer->SetDetectionRange(400.0, 700.0);
    spectrophotometer->put_ExcitationSpectrumEnd(650.0);
    const std::vector<BYTE> stored = Store(*spectrophotometer);
    CSpectrophotometer copy;
    Load(copy, stored);
    EXPECT_EQ(copy.GetDetectionBegin(), 400.0);
    EXPECT_EQ(copy.GetDetectionEnd(), 700.0);
    EXPECT_EQ(copy.GetExcitationBegin(), 350.0);
    EXPECT_EQ(copy.GetExcitationEnd(), 650.0);
    EXPECT_EQ(copy.GetName(), CString(L"Spectrophotometer"));

    // The last 32 bytes are the four range limits as doubles. Without them the defaults remain,
    // such as 800 for the end of detection.
    std::vector<BYTE> version0(stored.begin(), stored.end() - 4 * 8);
    version0[0] = 0;
    CSpectrophotometer old;
    Load(old, version0);
    EXPECT_EQ(old.GetDetectionEnd(), 800.0);
    std::vector<BYTE> newer = stored;
    newer[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(old, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(SpectrophotometerTest, AVersionTheClassDoesNotReadNamesTheDevice) {
    // Pairs a device with a version number that its class refuses, for instance 5 for the unit,
    // which writes version 4.
    struct Case {
        CLogicalDevice* device;
        BYTE unknownVersion;
    };
    for (const Case& c : {Case{spectrophotometer, 2}, Case{spectral, 5}, Case{Add<CRotator>(plain), 1},
                          Case{Add<CReferenceUnit>(plain), 1}}) {
        std::vector<BYTE> bytes = Store(*c.device);
        bytes[0] = c.unknownVersion;
        const auto error = ErrorOf([&] { Load(*c.device, bytes); });
        ASSERT_TRUE(error) << c.device->GetClassName().ToUtf8();
        EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
        // The message has to contain the device's name, since a tree holds many devices and the
        // code alone does not tell which record failed.
        EXPECT_NE(error->text.find(c.device->GetName().Str()), std::wstring::npos)
            << c.device->GetClassName().ToUtf8();
    }
}

TEST_F(SpectrophotometerTest, TheTreeFileKeepsTheSpectralRotationAndReferenceDevices) {
    AddUnit(1)->SetRelinkMarker(0);
    Add<CRotator>(plain)->SetPhysicalDevice(Add<CTestRotatorDriver>(plain));
    Add<CReferenceUnit>(plain)->SetPhysicalDevice(Add<CTestReferenceDriver>(plain));
    CDeviceTreeContainer loaded;
    EXPECT_TRUE(SaveAndReload(loaded));
    loaded.DeleteAllDevices();
    for (const wchar_t* name :
         {L"CSpectrophotometer", L"CSpectrophotometerUnit", L"CRotator", L"CReferenceUnit"}) {
        const CDeviceOwner created = CreateDeviceByClassName(name);
        ASSERT_TRUE(created) << CString(name).ToUtf8();
        // The name a device reports must be the one it can be created by.
        EXPECT_EQ(created->GetClassName(), CString(name));
    }
}

} // namespace
