/*
 * Checks that the FCS record carries its bleach offsets through the calibration file, that a reset
 * clears its settings, and that time limits and durations follow their units. The fixture tests
 * each start with a fresh record, write or plant a file at the path the record itself names, and
 * judge by the text or by what a read leaves in the fields. The last two tests need no fixture.
 */
#include "Applications/fcs/App_FormView_FCS_Acquis.h"
#include "Applications/fcs/App_PersistentInformation_FCS.h"
#include "Applications/fcs/App_WizSubValidator_FCS_DoExperiment.h"

#include "automation/core/AppEnvironment.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class FcsCalibrationFileTest : public platform::testing::HermeticTest {
protected:
    // The environment instance goes before the base class tears down; record is a member, so it is
    // destroyed only after both steps.
    void TearDown() override {
        CAppEnvironment::ReleaseInstance();
        HermeticTest::TearDown();
    }
    static std::filesystem::path File() { return CApp_PersistentInformation_FCS::CalibrationFilePath(); }

    CApp_PersistentInformation_FCS record{CString()};
};

TEST_F(FcsCalibrationFileTest, TheOffsetsAreWrittenWithTheHeaderAndReadBackInSinglePrecision) {
    platform::testing::ScopedCommaLocale comma(Root() / "locale");
    record.offsetX = 0.1;
    record.offsetY = -0.05;
    ASSERT_TRUE(record.WriteCalibrationFile(120.5, -60.25));
    EXPECT_EQ(File().filename(), "FCS.ini");
    EXPECT_EQ(File().parent_path().filename(), "Calibration Data");
    const std::string text = platform::testing::ReadFileText(File());
    const std::string header = "FCS Calibration Data\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    // The first pair comes from the record's fields, the second from the arguments, each with six
    // decimals and a point although the locale in force uses a comma.
    EXPECT_NE(text.find("\n[Version 1.0] FCS Bleach ROI Offset: x,y [raw] x,y [nm]\n"
                        "0.100000 -0.050000 120.500000 -60.250000 "),
              std::string::npos);

    CApp_PersistentInformation_FCS reader{CString()};
    reader.ReadCalibrationFile();
    // The exact comparison shows the narrowing: 0.1f widened to double is about 0.1000000015, so a
    // reader that kept double precision would fail here.
    EXPECT_EQ(reader.offsetX, double(0.1f));
    EXPECT_EQ(reader.offsetY, double(-0.05f));
}

TEST_F(FcsCalibrationFileTest, WithoutFileOrVersionEntryTheOffsetsStay) {
    record.offsetX = 0.3;
    record.offsetY = 0.4;
    record.ReadCalibrationFile();
    EXPECT_EQ(record.offsetX, 0.3);
    std::filesystem::create_directories(File().parent_path());
    // Figures without the version line before them must not be taken: 0.9 would otherwise replace
    // 0.3 and 0.4.
    platform::testing::WriteFileText(File(), "FCS Calibration Data\nnotice\n0.9 0.9 1 1 ");
    record.ReadCalibrationFile();
    EXPECT_EQ(record.offsetX, 0.3);
    EXPECT_EQ(record.offsetY, 0.4);
}

TEST_F(FcsCalibrationFileTest, AFileThatCannotBeWrittenIsReportedAndShown) {
    platform::testing::MessageBoxRecorder boxes;
    // A plain file where the calibration folder belongs makes the write fail.
    std::filesystem::remove_all(File().parent_path());
    platform::testing::WriteFileText(File().parent_path(), "in the way");
    EXPECT_FALSE(record.WriteCalibrationFile(3.0, 4.0));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(L"FCS calibration could not be saved"), std::wstring::npos);
}

TEST(FcsPersistentRecordTest, AResetEmptiesTheMeasurementSettingsAndThePointList) {
    CApp_PersistentInformation_FCS record{CString()};
    record.AppendPoint(FcsPoints::SBleachPoint{});
    record.SetTime(5.0);
    record.SetPinhole(12);
    record.SetFilterName(L"BP 505");
    record.aotfValues = {1, 2};
    record.Reset(true);
    EXPECT_TRUE(record.GetPoints().empty());
    // The time falls back to 60, not to zero as the pinhole does.
    EXPECT_EQ(record.GetTime(), 60.0);
    EXPECT_EQ(record.GetPinhole(), 0);
    EXPECT_TRUE(record.GetFilterName().IsEmpty());
    EXPECT_TRUE(record.aotfValues.empty());
    EXPECT_TRUE(record.IsSkipStore());
    FcsPoints::SBleachPoint point;
    EXPECT_FALSE(record.GetPointAt(0, point));
    // The list is empty by now, so index 3 lies outside it and the call must simply return.
    record.RemovePointAt(3);
}

TEST(FcsTimeTest, TheTimeMaximumIsSixtyDaysInItsUnitAndTheBleachTimeFollowsTheUnit) {
    using V = CApp_FormView_FCS_Acquis::CValidator;
    // 60 days are 60 * 24 * 60 = 86400 minutes, 5184000 seconds, 1440 hours or 5184000000
    // milliseconds; an empty unit and "sec" get the maximum for seconds.
    EXPECT_EQ(V::MaximumFor(L"min"), 86400.0);
    for (const wchar_t* other : {L"s", L"", L"sec"})
        EXPECT_EQ(V::MaximumFor(other), 5.184e6) << other;
    EXPECT_EQ(V::MaximumFor(L"h"), 1440.0);
    EXPECT_EQ(V::MaximumFor(L"ms"), 5.184e9);
    using E = CApp_WizSubValidator_FCS_DoExperiment;
    EXPECT_EQ(E::DurationSeconds(500.0, L"ms"), 0.5);
    EXPECT_EQ(E::DurationSeconds(2.0, L"s"), 2.0);
    EXPECT_EQ(E::DurationSeconds(2.0, L"min"), 120.0);
    EXPECT_EQ(E::DurationSeconds(2.0, L"h"), 7200.0);
}

} // namespace
