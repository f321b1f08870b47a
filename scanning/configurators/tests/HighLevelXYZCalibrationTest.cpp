/*
 * Tests the per-zoom x and y calibration factors that the scan settings responder owns, from
 * default table through file to finished image. The fixture attaches a simulated controller whose
 * system type decides whether a calibration exists at all, then starts the scan engine, whose
 * responder gives access to it. The tests write calibration files, load and save them, and compare
 * the spans of a completed image description with the nominal ones. A second fixture reruns this
 * with another system type.
 */
#include "scanning/configurators/HighLevelXYZCalibration.h"

#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The simulated scan controller, telling the system type of its test.
class CTypedScanCtrl : public CDrvScanCtrlSimulator {
public:
    LONG systemType = 5;
    LONG GetSystemType() override { return systemType; }
};

// The simulated scan head as the one that has zoom factors (system type 5), with x and y galvos.
class HighLevelXYZCalibrationTest : public SimulatedInstrumentTest {
protected:
    HighLevelXYZCalibrationTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        auto* typed = Add<CTypedScanCtrl>(root);
        // SystemType() is virtual and is called here, not in the constructor, where a derived
        // override wouldn't be reached yet. The type is set before Initialize and the engine
        // start, so both already see the right scan head.
        typed->systemType = SystemType();
        scanCtrl->SetPhysicalDevice(typed);
        for (LONG axis = 0; axis < 2; ++axis)
            AddGalvo(axis);
        Initialize();
        CScanND::GetInstance()->Initialize();
    }
    void TearDown() override {
        // The engine is a singleton that outlives a test unless destroyed. It goes before the base
        // class takes the simulated instrument down.
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    virtual LONG SystemType() const { return 5; }
    static CHighLevelXYZCalibration& Calibration() {
        return CScanND::GetInstance()->GetResponder().GetHighLevelXYZCalibration();
    }
    static std::vector<double> Zooms(const CHighLevelXYZCalibList& list) {
        std::vector<double> zooms;
        for (const SHighLevelXYZCalibFactors& row : list.GetEntries())
            zooms.push_back(row.m_dZoom);
        return zooms;
    }
    static std::vector<double> XFactors(const CHighLevelXYZCalibList& list) {
        std::vector<double> factors;
        for (const SHighLevelXYZCalibFactors& row : list.GetEntries())
            factors.push_back(row.m_dXFactor);
        return factors;
    }
    // A file of the zooms, with x factors 1.5 and y factors 0.5.
    static void WriteFile(const std::vector<double>& zooms) {
        CHighLevelXYZCalibList list;
        for (double zoom : zooms)
            list.Add({zoom, 1.5, 0.5});
        fs::create_directories(CHighLevelXYZCalibration::GetFilePath().parent_path());
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(list.SaveToFile(CString(CHighLevelXYZCalibration::GetFilePath().wstring().c_str())));
    }
    static std::string FileText() {
        std::ifstream file(CHighLevelXYZCalibration::GetFilePath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Whether the spans of x and y of a completed image over those the scan settings give are as
    // expected, with the current zoom calibrated by x factor 2 and y factor 4.
    static void ExpectCompletedSpanRatios(const std::vector<double>& expected) {
        CScanSettingsResponder& responder = CScanND::GetInstance()->GetResponder();
        responder.SetScanMode(L"xyt", true);
        CHighLevelXYZCalibList table = Calibration().GetCalibList();
        const SHighLevelXYZCalibFactors factors{responder.GetCurrentZoom(), 2.0, 4.0};
        // SetFactors reports false when the table has no row for the zoom. That happens for a scan
        // head without calibration, whose table is empty, so the row is added instead.
        if (!table.SetFactors(factors))
            table.Add(factors);
        Calibration().SetCalibList(table);
        CNDImageDescription description;
        responder.BuildImageDescription(description);
        EXPECT_TRUE(responder.CompleteImageDescription(description, false));
        // Dimensions 0 and 1 are x and y of the "xyt" mode. The nominal range is asked from the
        // responder and compared with the one in the completed description: the minimum must be
        // the same, and only the span may be scaled.
        for (const int32_t d : {0, 1}) {
            LONG count = 0;
            CQuantityRange range;
            responder.GetDimensionRange(d, responder.GetScanMode().KindAt(d), count, range);
            const CQuantityRange completed = description.GetDimension(d)->GetRange();
            EXPECT_EQ(completed.GetMinimum(), range.GetMinimum()) << d;
            EXPECT_NEAR(completed.GetSpan().GetValue() / range.GetSpan().GetValue(), expected.at(size_t(d)),
                        1e-12)
                << d;
        }
    }
    static const std::vector<double> kZoomSteps;
};

// The steps that the default table holds for system type 5. A file is accepted only when its zooms
// match them.
const std::vector<double> HighLevelXYZCalibrationTest::kZoomSteps{1.0, 2.0, 4.0, 8.0, 16.0, 32.0};

TEST_F(HighLevelXYZCalibrationTest, WithoutFileEveryZoomStepHasFactorOneAndNothingIsWritten) {
    ASSERT_TRUE(Calibration().IsLoaded());
    const CHighLevelXYZCalibList table = Calibration().GetCalibList();
    EXPECT_EQ(Zooms(table), kZoomSteps);
    EXPECT_EQ(XFactors(table), std::vector<double>(kZoomSteps.size(), 1.0));

    // Nothing was edited, so saving must not create a file of default factors.
    Calibration().Save();
    EXPECT_FALSE(fs::exists(CHighLevelXYZCalibration::GetFilePath()));
}

TEST_F(HighLevelXYZCalibrationTest, AFileOfOtherZoomStepsIsIgnoredAndKept) {
    // The step 32 is missing. The file is not merged row by row: Load still succeeds, but every
    // factor stays at 1.0 instead of the file's 1.5.
    WriteFile({1.0, 2.0, 4.0, 8.0, 16.0});
    const std::string before = FileText();
    ASSERT_TRUE(Calibration().Load());
    EXPECT_EQ(XFactors(Calibration().GetCalibList()), std::vector<double>(kZoomSteps.size(), 1.0));

    Calibration().Save();
    EXPECT_EQ(FileText(), before);
}

TEST_F(HighLevelXYZCalibrationTest, AFileOfTheSameZoomStepsReplacesTheFactorsAndSavingWritesWhatWasEdited) {
    WriteFile(kZoomSteps);
    ASSERT_TRUE(Calibration().Load());
    CHighLevelXYZCalibList table = Calibration().GetCalibList();
    EXPECT_EQ(XFactors(table), std::vector<double>(kZoomSteps.size(), 1.5));

    // The table is a local copy, so the edit has no effect on the calibration until SetCalibList
    // hands it back.
    table.SetFactors({4.0, 1.25, 0.75});
    Calibration().SetCalibList(table);
    Calibration().Save();
    // Saving the edited table also unloads it. The values checked below therefore come from the
    // file through the second Load.
    EXPECT_FALSE(Calibration().IsLoaded());

    ASSERT_TRUE(Calibration().Load());
    SHighLevelXYZCalibFactors factors;
    Calibration().GetCalibList().GetFactors(4.0, factors);
    EXPECT_EQ(factors.m_dXFactor, 1.25);
    EXPECT_EQ(factors.m_dYFactor, 0.75);
    // A neighbouring step keeps the 1.5 from the file, which shows that only the row for zoom 4
    // was changed.
    Calibration().GetCalibList().GetFactors(2.0, factors);
    EXPECT_EQ(factors.m_dXFactor, 1.5);
}

TEST_F(HighLevelXYZCalibrationTest, TheCompletedImageSpansTheFieldTheZoomFactorsGive) {
    // The span is divided by the factor: x factor 2 gives a half, y factor 4 a quarter.
    ExpectCompletedSpanRatios({0.5, 0.25});
}

class OtherScanHeadCalibrationTest : public HighLevelXYZCalibrationTest {
protected:
    LONG SystemType() const override { return 100; }
};

TEST_F(OtherScanHeadCalibrationTest, TheCompletedImageOfAnotherScanHeadSpansTheNominalField) {
    // The helper stores the factors 2 and 4 here as well, yet the spans stay nominal, so it is the
    // system type and not an empty table that switches the correction off.
    ExpectCompletedSpanRatios({1.0, 1.0});
}

TEST_F(OtherScanHeadCalibrationTest, OtherScanHeadsHaveNoCalibration) {
    // A file with fitting steps is present, so a refused Load can't be put down to a missing or
    // unsuitable file.
    WriteFile(kZoomSteps);
    EXPECT_FALSE(Calibration().IsLoaded());
    EXPECT_FALSE(Calibration().Load());
    EXPECT_TRUE(Calibration().GetCalibList().GetEntries().empty());
}

} // namespace
