// The value scale of the quantification charts: the power of ten its labels count in, the unit its
// title names, and the ticks it gives an axis where the curves drawn over the same range have them.

#include "automation/windows/ChartValueScale.h"

#include "foundation/gui/Axis2D.h"
#include "platform/dc/DC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace {

CQuantity Q(double value, const wchar_t* unit) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, unit);
    return quantity;
}

struct ScaleCase {
    const char* what;
    double minimum, maximum;
    const wchar_t* unit;
    int32_t decade;
    const wchar_t* unitText;
    double firstTick, spacing;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.what;
}

class ChartValueScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartValueScaleTest, CountsInOnePowerOfTenAndTicksWhereTheCurvesValuesLie) {
    const ScaleCase& c = GetParam();
    const CChartValueScale scale(Q(c.minimum, c.unit), Q(c.maximum, c.unit));
    EXPECT_EQ(scale.GetDecade(), c.decade);
    EXPECT_EQ(scale.GetUnitText(), CString(c.unitText));
    // The curves' range: the values with room above the highest; in label units the same.
    const double factor = std::pow(10.0, c.decade);
    EXPECT_DOUBLE_EQ(scale.GetLowValue(), c.minimum);
    const double headroom = c.maximum > c.minimum ? 0.02 * (c.maximum - c.minimum) : factor;
    EXPECT_NEAR(scale.GetHighValue(), c.maximum + headroom, 1e-9 * factor);
    EXPECT_NEAR(scale.GetLow() * factor, scale.GetLowValue(), 1e-9 * factor);
    EXPECT_NEAR(scale.GetHigh() * factor, scale.GetHighValue(), 1e-9 * factor);

    // A vertical axis of 600 pixels: each tick where a curve's value of the tick lies.
    const POINT low{50, 620}, high{50, 20};
    C2DAxis axis;
    axis.m_drawLabels = false;
    scale.ApplyTo(axis, low, high, 12);
    EXPECT_NEAR(axis.m_min, c.firstTick, 1e-9);
    EXPECT_NEAR(axis.m_majorSpacing, c.spacing, 1e-9);
    EXPECT_DOUBLE_EQ(axis.m_max, scale.GetHigh());
    QImage picture(100, 640, QImage::Format_RGB32);
    CDC dc(picture);
    axis.Draw(dc);
    ASSERT_GE(axis.m_majorCount, 2);
    const double perValue = (low.y - high.y) / (scale.GetHigh() - scale.GetLow());
    for (int32_t i = 0; i < axis.m_majorCount; ++i) {
        const double value = axis.m_min + i * axis.m_majorSpacing;
        EXPECT_LE(value, scale.GetHigh()) << i;
        const double tick = axis.m_start.y - i * axis.m_majorStep;
        EXPECT_NEAR(tick, low.y - (value - scale.GetLow()) * perValue, 0.5)
            << "tick " << i << " at " << value;
    }
}

// The chart rounds its range outwards: a count of up to 3000 from 0 gives -5 to 3005.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ChartValueScaleTest,
    ::testing::Values(ScaleCase{"thousands of counts", -5, 3005, L"", 3, L"1000", 0, 0.5},
                      ScaleCase{"counts in ones", -5, 255, L"", 0, L"", 0, 50},
                      ScaleCase{"thousandths", 0, 0.002, L"", -3, L"0.001", 0, 0.2},
                      ScaleCase{"millivolts", 0, 0.0049, L"V", -3, L"mV", 0, 0.5},
                      ScaleCase{"volts below zero", -2, 0.5, L"V", 0, L"V", -2, 0.5},
                      ScaleCase{"seconds beyond a thousand", 0, 1500, L"s", 0, L"s", 0, 200},
                      ScaleCase{"from above zero", 2.3, 10, L"", 0, L"", 3, 1},
                      ScaleCase{"a flat curve", 7, 7, L"", 0, L"", 7, 0.1}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(ChartAxisTitleTest, NamesTheQuantityAndTheUnitInBrackets) {
    EXPECT_EQ(ChartAxisTitle(L"Counts", L"1000"), CString(L"Counts/[1000]"));
    EXPECT_EQ(ChartAxisTitle(L"", L"µm"), CString(L"[µm]"));
    EXPECT_EQ(ChartAxisTitle(L"Counts", L""), CString(L"Counts"));
    EXPECT_EQ(ChartAxisTitle(L"", L""), CString());
}

} // namespace
