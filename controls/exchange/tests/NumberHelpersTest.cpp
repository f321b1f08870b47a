/*
 * Checks the helpers that round numbers at a decimal place and turn them into text and back. The
 * text cases sit in one function so that the same expectations can run under the usual locale and
 * again under one with a decimal comma.
 */
#include "controls/exchange/ExchangeNumbers.h"

#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <cmath>
#include <string>
#include <tuple>

namespace {

class NumberHelpersTest : public platform::testing::HermeticTest {
protected:
    static void CheckAll() {
        // The decimals also set the digits after the point in exponential form: 1234.5 with 2
        // gives 1.23e+03.
        const std::tuple<double, int, bool, std::wstring> formats[] = {{3.14159, 2, false, L"3.14"},
                                                                       {25, 0, false, L"25"},
                                                                       {-0.5, 1, false, L"-0.5"},
                                                                       {1234.5, 2, true, L"1.23e+03"}};
        for (const auto& [value, decimals, exponential, text] : formats)
            EXPECT_EQ(FormatDouble(value, decimals, exponential), text) << value;

        // Reading skips leading spaces, takes the longest number at the start and ignores the
        // rest. "2,5" gives 2 under both locales, because the comma ends the number.
        const std::tuple<std::wstring, bool, double> reads[] = {{L"12abc", true, 12},  {L"  2.5", true, 2.5},
                                                                {L"-1e2", true, -100}, {L"abc", false, 0},
                                                                {L"", false, 0},       {L"2,5", true, 2}};
        for (const auto& [text, ok, expected] : reads) {
            double value = 0;
            EXPECT_EQ(StringToDouble(text, value), ok) << std::string(text.begin(), text.end());
            if (ok) {
                EXPECT_DOUBLE_EQ(value, expected);
            }
        }
    }
};

TEST_F(NumberHelpersTest, RoundingAtDecimalsKeepsValuesBeyondThirtyTwoBits) {
    const double big = 3e9 + 0.125; // x 100 is far beyond a 32-bit integer
    // Rounding up goes towards plus infinity (-1.239 to -1.23), truncation towards zero, and
    // halves away from zero (-2.5 to -3). For big, the hundredfold is 300000000012.5, which
    // becomes ...13, ...12 and ...13.
    const std::tuple<double (*)(double, int), double, int, double> cases[] = {
        {RoundUpToDecimals, 1.001, 2, 1.01},
        {TruncateToDecimals, -1.239, 2, -1.23},
        {RoundToDecimals, 2.5, 0, 3},
        {RoundToDecimals, -2.5, 0, -3},
        {RoundUpToDecimals, -1.239, 2, -1.23},
        {TruncateToDecimals, 1.999, 0, 1},
        {RoundUpToDecimals, big, 2, 3e9 + 0.13},
        {TruncateToDecimals, big, 2, 3e9 + 0.12},
        {RoundToDecimals, big, 2, 3e9 + 0.13},
        {RoundToDecimals, -big, 1, -(3e9 + 0.1)}};
    for (const auto& [helper, value, decimals, expected] : cases)
        EXPECT_NEAR(helper(value, decimals), expected, 1e-6) << value << " " << decimals;
}

TEST_F(NumberHelpersTest, NumberTextsUseTheCLocale) {
    CheckAll();
    // The object has to outlive the second CheckAll, which needs the comma locale in force.
    platform::testing::ScopedCommaLocale comma(Root());
    if (!comma.IsActive())
        GTEST_SKIP() << "no decimal-comma locale";
    CheckAll();
}

} // namespace
