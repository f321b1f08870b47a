/*
 * Runs a table of cases through the length conversion and compares value, unit and factor. Metres
 * turn into the wanted micrometres or millimetres; a value in another unit, such as 5 nm or 2 M,
 * comes back as it was with factor 1.
 */
#include "workspace/core/ValueFormatHelper.h"

#include <gtest/gtest.h>

namespace {

struct SLengthCase {
    double value;
    const wchar_t* unit;
    const wchar_t* wanted;
    double expectedValue;
    const wchar_t* expectedUnit;
    double expectedFactor;
};

TEST(ValueFormatHelperTest, ConvertsMetresOnlyIntoMicrometresOrMillimetres) {
    const SLengthCase cases[] = {
        {0.000012, L"m", L"\u00b5m", 12.0, L"\u00b5m", 1e6},
        {-0.5, L"m", L"mm", -500.0, L"mm", 1e3},
        {5.0, L"nm", L"\u00b5m", 5.0, L"nm", 1.0},
        {2.0, L"M", L"\u00b5m", 2.0, L"M", 1.0},
        {3.0, L"\u00b5m", L"mm", 3.0, L"\u00b5m", 1.0},
        // Another wanted unit keeps the metres rather than leaving the result unset.
        {7.0, L"m", L"km", 7.0, L"m", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.value << " " << CString(c.unit).ToUtf8() << " -> " << CString(c.wanted).ToUtf8());
        const SConvertedValue result = CValueFormatHelper::ConvertLength(c.value, c.unit, c.wanted);
        // 0.000012 times 1e6 need not be exactly 12 in binary, hence the tolerance; the factor is
        // compared exactly.
        EXPECT_NEAR(result.value, c.expectedValue, 1e-9);
        EXPECT_EQ(result.unit, CString(c.expectedUnit));
        EXPECT_EQ(result.factor, c.expectedFactor);
    }
}

} // namespace
