/*
 * Checks the math tools that combine the curves of a quantification into a new curve. Quantify
 * builds a quantification whose channels deliver prepared curves, Key finds the element of a
 * channel to use as an operand, and Ratio or ToolResult adds a tool, updates and returns its first
 * result image. Each call of Quantify replaces the quantification, so keys, tools and result
 * pointers taken before it must not be used afterwards. Ratio results are stretched over the raw
 * 32-bit range between their lowest and highest value, a mapping that Scaled repeats for the
 * expected samples.
 */
#include "Applications/quantification/App_QuantiMathTool_RatioFormula.h"
#include "Applications/quantification/App_QuantiMathTool_Test.h"

#include "Applications/quantification/tests/CalculationFixture.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "imagetools/processing/core/GraphPositionCalcHelper.h"

#include <cmath>
#include <functional>
#include <set>

namespace {

using namespace analysis_testing;
using SCurveMaker = std::function<std::unique_ptr<CNDMultiDimImage>()>;

// The largest raw 32-bit sample, 2^32 - 1, onto which the highest ratio is mapped.
constexpr double kFullRange = 4294967295.0;

// One element whose channel c has the curve the table's entry c makes (none for an empty entry).
class CCurveCalculation : public CApp_QuantiCalculation {
public:
    explicit CCurveCalculation(const std::vector<SCurveMaker>& curves) : m_curves(curves) {
        SetChannelCount(uint32_t(curves.size()));
        // Supplies an element without any region, so that each channel has exactly element 0 for
        // Key to find.
        GetExtraElementList().push_back({L"cell", 1, 0});
    }
    CString GetName() const override { return L"Curves"; }
    bool Calculate(uint32_t, uint32_t channel, SImageHandleList& results, CNDLUTDescription&, CLSubject&,
                   SQuantCalcSettings&, bool) override {
        // Cleared before the check for an empty entry, so a channel without a curve ends with an
        // empty list, not with an earlier image.
        results.Clear(SImageHandleList::kReleaseDestroy);
        if (!m_curves[channel])
            return false;
        // The image is released to the manager under the list's handle. Every calculation
        // therefore needs a fresh image, which is why the table holds makers and not finished
        // curves.
        Images().SetImage(results.GetHandle(0), m_curves[channel]().release());
        return true;
    }

private:
    static CApp_ImageManager& Images() { return *CApp_ImageManager::GetInstance(); }
    std::vector<SCurveMaker> m_curves;
};

// A 32-bit curve over 0 to length seconds whose raw samples are its y values; with x positions, a
// second channel holds them as x * 2^30 / length.
SCurveMaker Curve(std::vector<uint32_t> y, double length, std::vector<double> x = {},
                  std::set<int32_t> pauses = {}) {
    // Captures copies, because the maker runs later, during UpdateAll, when the arguments of Curve
    // are gone.
    return [=] {
        std::vector<TestAxis> axes{{NDKind::T, uint32_t(y.size()), Q(0, L"s"), Q(length, L"s")}};
        if (!x.empty())
            axes.push_back({NDKind::Channel, 2});
        auto curve = RawImage(axes, 4, 32);
        // With a maximum of 2^32 a raw sample and its value are the same number, so tests can
        // state curves as plain integers.
        curve->GetDescription()->GetSampleDescription().SetMaximumValue(4294967296.0, L"");
        // The channel axis varies slowest, so the positions follow after the last y value.
        // Position 1.0 on a curve of 2 s is stored as 2^30 / 2 = 536870912.
        std::vector<uint32_t> samples = y;
        for (const double position : x)
            samples.push_back(uint32_t(std::llround(position * 1073741824.0 / length)));
        WriteAll(*curve, samples);
        CGraphPauseFrames(curve.get()).AddPauses(pauses);
        return curve;
    };
}

std::vector<uint32_t> Ramp(uint32_t count, uint32_t start, uint32_t step) {
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < count; ++i)
        values.push_back(start + i * step);
    return values;
}

class MathToolsTest : public CalculationTest {
protected:
    // A quantification of one element with the channels' curves, calculated.
    void Quantify(const std::vector<SCurveMaker>& curves) {
        // Destroys the previous quantification together with its elements and their result images.
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(
            TCApp_QuantiCalculationWithParamDescription<CCurveCalculation, std::vector<SCurveMaker>>(curves));
        m_quantification->UpdateAll();
    }
    uint32_t Key(int channel) const { return m_quantification->FindElementInfo(channel, 0); }
    // The tool's result after the quantification updated it.
    CNDMultiDimImage* ToolResult(const CApp_QuantiMathToolDescription& description) {
        // Returns null both when the tool has no element and when it produced no image. The
        // pointer is borrowed from the element's result list.
        const uint32_t tool = m_quantification->AddMathTool(description);
        m_quantification->UpdateAll();
        const auto* element = m_quantification->GetElementInfo(tool);
        return element && element->GetResultImages().GetCount() > 0 ? element->GetResultImages().GetImage(0)
                                                                    : nullptr;
    }
    CNDMultiDimImage* Ratio(const CApp_QuantiMathTool_RatioFormula::SParam& parameter) {
        return ToolResult(
            TCApp_QuantiMathToolWithParamDescription<CApp_QuantiMathTool_RatioFormula,
                                                     CApp_QuantiMathTool_RatioFormula::SParam>(parameter));
    }
    // Numerator1 over Denominator1, the other two operands the constant 0.
    CApp_QuantiMathTool_RatioFormula::SParam Quotient(uint32_t numerator, uint32_t denominator) const {
        // A key of 0 stands for no curve, and the operand then takes its constant. Constants of 0
        // in second place reduce the formula to numerator1 / denominator1.
        CApp_QuantiMathTool_RatioFormula::SParam parameter;
        parameter.numerator1Key = numerator;
        parameter.denominator1Key = denominator;
        parameter.numerator2Constant = parameter.denominator2Constant = 0.0;
        return parameter;
    }
    static uint32_t Size(const CNDMultiDimImage& image) {
        CNDDimensionSingle axis;
        // Dimension 0 is the time axis, so this is the number of points, whether or not there is a
        // channel of positions.
        image.GetDimension(0, axis);
        return axis.GetSize();
    }
    static std::set<int32_t> Pauses(CNDMultiDimImage& image) {
        std::set<int32_t> frames;
        CGraphPauseFrames(&image).GetPauses(frames);
        return frames;
    }
    static uint32_t Scaled(double ratio, double lowest, double highest) {
        // Adding 0.5 before the cut rounds to the nearest sample: 10 between 5 and 15 gives
        // 2147483648. The two bounds must differ, or the division has no meaning.
        return uint32_t((ratio - lowest) * kFullRange / (highest - lowest) + 0.5);
    }
};

TEST_F(MathToolsTest, FourConstantsMakeNoCurve) {
    Quantify({Curve({1, 2}, 1)});
    CApp_QuantiMathTool_RatioFormula tool(*m_quantification, CApp_QuantiMathTool_RatioFormula::SParam());
    EXPECT_TRUE(tool.GetInputIds().empty());
    CApp_QuantiMathTool_RatioFormula::SParam keys;
    // The keys come back in the order of the operands; the unset numerator2 is left out rather
    // than listed as 0.
    keys.numerator1Key = 5;
    keys.denominator1Key = 7;
    keys.denominator2Key = 9;
    EXPECT_EQ(CApp_QuantiMathTool_RatioFormula(*m_quantification, keys).GetInputIds(),
              (std::vector<uint32_t>{5, 7, 9}));
    SImageHandleList results(L"ratio", SImageHandleList::kReleaseDestroy);
    CNDLUTDescription lut;
    CLSubject values(true);
    EXPECT_FALSE(tool.Compute(*m_quantification, results, lut, values));
    EXPECT_EQ(results.GetImage(0), nullptr);
}

TEST_F(MathToolsTest, ACurveOverAConstantSpansTheFullRawRange) {
    Quantify({Curve({10, 20, 30}, 3)});
    // The denominator key 0 selects the constant 2 set next, which leaves the numerator as the
    // only input.
    CApp_QuantiMathTool_RatioFormula::SParam parameter = Quotient(Key(0), 0);
    parameter.denominator1Constant = 2.0;
    EXPECT_EQ(CApp_QuantiMathTool_RatioFormula(*m_quantification, parameter).GetInputIds(),
              std::vector<uint32_t>{Key(0)});
    CNDMultiDimImage* result = Ratio(parameter);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetName(), L"QuantRatioFormulaResult");
    // The ratios are 5, 10 and 15. The middle one lies at 2147483647.5 and rounds up; the ends
    // take the lowest and highest sample, and the sample description stores 5 and 15 to read them
    // back.
    EXPECT_EQ(ReadSamples<uint32_t>(*result), (std::vector<uint32_t>{0, 2147483648u, 4294967295u}));
    const CNDSampleDescription& samples = result->GetDescription()->GetSampleDescription();
    EXPECT_EQ(samples.GetMinimum().GetValue(), 5.0);
    EXPECT_EQ(samples.GetMaximum().GetValue(), 15.0);
}

TEST_F(MathToolsTest, CurvesOfDifferentLengthsShareAGridOfTheFinestStep) {
    // 50 points of y = index over 100 points of y = 1.
    Quantify({Curve(Ramp(50, 0, 1), 10), Curve(std::vector<uint32_t>(100, 1), 10)});
    CNDMultiDimImage* result = Ratio(Quotient(Key(0), Key(1)));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(Size(*result), 100u);
    CNDDimensionSingle axis;
    result->GetDimension(0, axis);
    EXPECT_NEAR(axis.GetStepSize(), 0.1, 1e-12);
    EXPECT_EQ(axis.GetRange().GetMaximum().GetUnitText(), L"s");
    const std::vector<uint32_t> raw = ReadSamples<uint32_t>(*result);
    // Each grid point takes the nearest point of the shorter curve: grid point 3 lies at 1.5 and
    // takes index 2. Grid point 99 lies at 49.5 and would round to index 50, one past the end,
    // hence the separate check below.
    for (uint32_t g = 0; g < 99; ++g)
        EXPECT_EQ(raw[g], Scaled(std::round(g / 100.0 * 50), 0, 49)) << g;
    EXPECT_EQ(raw[99], 0u) << "past the shorter curve's last point";
}

TEST_F(MathToolsTest, MergedPointsWithinTheToleranceShareAPosition) {
    struct SCase {
        double second;
        uint32_t positions;
        std::set<int32_t> pauses;
    };
    // A difference of 0.0003 s is merged into one position. At 0.0010 s the two stay apart, each
    // has only one operand and yields no ratio, so just position 0 is left, with a pause after it.
    for (const SCase& c : {SCase{1.0003, 2, {}}, SCase{1.0010, 1, {0}}}) {
        Quantify({Curve({4, 6}, 2, {0, 1.0}), Curve({2, 3}, 2, {0, c.second})});
        CNDMultiDimImage* result = Ratio(Quotient(Key(0), Key(1)));
        ASSERT_NE(result, nullptr) << c.second;
        EXPECT_EQ(Size(*result), c.positions) << c.second;
        EXPECT_EQ(Pauses(*result), c.pauses) << c.second;
        // Both ratios are 2 (4 / 2 and 6 / 3), so Scaled would divide by zero; the points are read
        // through the position helper instead. The x value is near, not equal, because positions
        // are stored as integers.
        if (c.positions == 2) {
            std::vector<SGraphPoint> points;
            CGraphPositionCalcHelper::CalculateForImage(*result, points);
            EXPECT_NEAR(points[1].x, 1.0, 1e-6);
            EXPECT_DOUBLE_EQ(points[1].y, 2.0);
        }
    }
}

TEST_F(MathToolsTest, AZeroDenominatorLeavesGapsWithAPauseBeforeEach) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5};
    Quantify({Curve({1, 2, 3, 4, 5, 6}, 5, x), Curve({1, 0, 1, 1, 0, 1}, 5, x)});
    CNDMultiDimImage* result = Ratio(Quotient(Key(0), Key(1)));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(Size(*result), 4u);
    // Positions 1 and 4 drop out, so frames 0 to 3 stand for positions 0, 2, 3 and 5. A pause
    // carries the number of the last frame before its gap: frame 0 and frame 2.
    EXPECT_EQ(Pauses(*result), (std::set<int32_t>{0, 2}));
    const std::vector<uint32_t> raw = ReadSamples<uint32_t>(*result);
    const double ratios[] = {1, 3, 4, 6};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(raw[k], Scaled(ratios[k], 1, 6)) << k;
}

TEST_F(MathToolsTest, AMarkedPauseOfAnOperandCarriesIntoTheResult) {
    const std::vector<double> x{0, 1, 2, 3};
    // Only the numerator is marked. Both curves share their positions, so the pause keeps frame
    // number 1 in the result.
    Quantify({Curve({2, 4, 6, 8}, 3, x, {1}), Curve({1, 1, 1, 1}, 3, x)});
    CNDMultiDimImage* result = Ratio(Quotient(Key(0), Key(1)));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Pauses(*result), std::set<int32_t>{1});
}

TEST_F(MathToolsTest, TheTestToolDividesChannelZeroByChannelOneOverTheShorterCurve) {
    Quantify({Curve({100, 100, 90, 7}, 4), Curve({0, 7, 9}, 3)});
    CApp_QuantiMathTool_Test probe(*m_quantification);
    EXPECT_EQ(probe.GetInputIds(), (std::vector<uint32_t>{Key(0), Key(1)}));
    CNDMultiDimImage* result = ToolResult(TCApp_QuantiMathToolDescription<CApp_QuantiMathTool_Test>());
    ASSERT_NE(result, nullptr);
    // Whole quotients without scaling: 100 / 0 gives 0, 100 / 7 gives 14, 90 / 9 gives 10. The
    // result has the four points of the longer curve, and the last, which has no denominator,
    // reads 0.
    EXPECT_EQ(ReadSamples<uint32_t>(*result), (std::vector<uint32_t>{0, 14, 10, 0}));

    // The null entry becomes an empty maker, so the calculation of channel 1 fails while channel 0
    // succeeds.
    Quantify({Curve({100}, 1), nullptr});
    EXPECT_EQ(ToolResult(TCApp_QuantiMathToolDescription<CApp_QuantiMathTool_Test>()), nullptr)
        << "a missing curve gives no result";
    Quantify({Curve({100}, 1)});
    EXPECT_TRUE(CApp_QuantiMathTool_Test(*m_quantification).GetInputIds().empty()) << "one channel";
}

TEST_F(MathToolsTest, ARatioWhoseInputWentAwayChangesOnceNotOnEveryUpdate) {
    Quantify({Curve({100, 100}, 2), Curve({10, 20}, 2)});
    const uint32_t tool = m_quantification->AddMathTool(
        TCApp_QuantiMathToolWithParamDescription<CApp_QuantiMathTool_RatioFormula,
                                                 CApp_QuantiMathTool_RatioFormula::SParam>(
            Quotient(Key(0), Key(1))));
    m_quantification->UpdateAll();
    const auto& ratio = *m_quantification->GetElementInfo(tool);
    EXPECT_TRUE(ratio.IsUpdated());
    // Takes the denominator away while the tool stays; the reference to its element is used across
    // the following updates.
    ASSERT_TRUE(m_quantification->RemoveElement(Key(1)));
    const struct {
        const char* update;
        bool changed;
    } updates[] = {{"the one after the removal", true}, {"the next", false}, {"and the one after", false}};
    // Moved on after every round, so each stamp is compared with the one just before it. A stamp
    // that kept changing would make anything that watches it refresh without end.
    uint32_t seen = ratio.GetStamp();
    for (const auto& update : updates) {
        m_quantification->UpdateAll();
        EXPECT_EQ(ratio.IsUpdated(), update.changed) << update.update;
        EXPECT_EQ(ratio.GetStamp() != seen, update.changed) << update.update;
        seen = ratio.GetStamp();
    }
}

} // namespace
