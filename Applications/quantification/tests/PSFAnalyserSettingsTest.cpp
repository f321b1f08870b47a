/*
 * Checks how setting a calculation's flag, level and count moves its change counter, and how its
 * result list is reached. The counter rises by one for each value that differs from the one held,
 * and it carries over between calls, so each case starts with a fresh calculation.
 */
#include "Applications/quantification/App_QuantiCalculation_PSF_Analyser.h"

#include "platform/testing/HermeticTest.h"

#include <limits>

namespace {

using PSFAnalyserSettingsTest = platform::testing::HermeticTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(PSFAnalyserSettingsTest, EachChangedValueCountsOnce) {
    struct Case {
        bool flag;
        double level;
        int32_t count;
        uint32_t changes;
    };
    // The first row matches what a new calculation holds, hence 0 changes; the last differs in all
    // three values, hence 3.
    const Case cases[] = {
        {true, 0.5, 50, 0}, {false, 0.5, 50, 1},  {true, 0.25, 50, 1},
        {true, 0.5, 49, 1}, {false, 0.75, 10, 3},
    };
    for (const Case& c : cases) {
        CApp_QuantiCalculation_PSF_Analyser calculation;
        calculation.SetAnalysisParameters(c.flag, c.level, c.count);
        EXPECT_EQ(calculation.GetChangeCount(), c.changes) << c.flag << " " << c.level << " " << c.count;
        EXPECT_EQ(calculation.GetAnalysisFlag(), c.flag);
        EXPECT_EQ(calculation.GetLevel(), c.level);
        EXPECT_EQ(calculation.GetCount(), c.count);
        calculation.SetAnalysisParameters(c.flag, c.level, c.count);
        EXPECT_EQ(calculation.GetChangeCount(), c.changes) << "the same values again";
    }
}

TEST_F(PSFAnalyserSettingsTest, ALevelThatIsNoNumberIsAChangeEveryTime) {
    CApp_QuantiCalculation_PSF_Analyser calculation;
    calculation.SetAnalysisParameters(true, kNaN, 50);
    EXPECT_EQ(calculation.GetChangeCount(), 1u);
    // NaN compares unequal even to itself, so the repeated level counts again, while flag and
    // count add nothing.
    calculation.SetAnalysisParameters(true, kNaN, 50);
    EXPECT_EQ(calculation.GetChangeCount(), 2u);
    calculation.SetAnalysisParameters(true, 0.5, 50);
    EXPECT_EQ(calculation.GetChangeCount(), 3u);
}

TEST_F(PSFAnalyserSettingsTest, TheResultsAreTheCalculationsOwnList) {
    CApp_QuantiCalculation_PSF_Analyser calculation;
    EXPECT_TRUE(calculation.GetResults().empty());
    // The record goes into the list itself, so later calls see it, and the change counter stays at
    // 0.
    calculation.GetResults().push_back(SPSFPeakRecord{.weight = 12.0, .mainPeak = true});
    ASSERT_EQ(calculation.GetResults().size(), 1u);
    EXPECT_EQ(calculation.GetResults()[0].weight, 12.0);
    EXPECT_EQ(calculation.GetChangeCount(), 0u);
}

} // namespace
