/*
 * Checks how units and quantities become text or XML and are read back. Most tests walk a table
 * and report the failing row, so one wrong entry does not hide the others. The expected texts fix
 * the choice of prefix, padding and unit simplification, and the round trips feed the writers'
 * output to the readers over the same list of units. The last fixture repeats the main conversions
 * under a locale with a decimal comma, where the C library's own number formatting would differ.
 */
#include "ValuePrinters.h"
#include "foundation/Quantity.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>

namespace {

using namespace UnitId;

// Powers are written by repetition: Over({Meter}, {Second, Second}) is m/s². The default
// denominator lets plain units be named with one list.
CUnit Over(CUnitList numerator, CUnitList denominator = {}) {
    return CUnit(numerator, denominator);
}

const CUnit kMetre = Over({Meter});
const CUnit kSquareMetre = Over({Meter, Meter});
const CUnit kSecond = Over({Second});
const CUnit kDegree = Over({Degree});
const CUnit kSpeed = Over({Meter}, {Second});
const CUnit kDensity = Over({Kilogram}, {Meter, Meter, Meter});
const CUnit kAcceleration = Over({Meter}, {Second, Second});
// The base-unit form of the watt, m²·kg/s³, which simplification must recognise and shorten to W.
const CUnit kWatt = Over({Meter, Meter, Kilogram}, {Second, Second, Second});

class QuantityTextTest : public platform::testing::HermeticTest {};

TEST_F(QuantityTextTest, PrefixLettersAndExponents) {
    const std::pair<int32_t, wchar_t> table[] = {
        {3, L'K'},   {6, L'M'},   {9, L'G'},   {12, L'T'},      {15, L'P'}, {18, L'E'},
        {21, L'Z'},  {24, L'Y'},  {-3, L'm'},  {-6, L'\u00B5'}, {-9, L'n'}, {-12, L'p'},
        {-15, L'f'}, {-18, L'a'}, {-21, L'z'}, {-24, L'y'},
    };
    for (const auto& [exponent, letter] : table) {
        EXPECT_EQ(CUnit::GetPrefixLetter(exponent), letter) << exponent;
        EXPECT_EQ(CUnit::GetLetterExponent(letter), exponent) << exponent;
    }
    // An exponent without a letter gives a space, be it zero or one that is not a multiple of
    // three. In the other direction an unknown letter gives 0, and lower-case k is unknown because
    // the letter for 3 is the capital.
    EXPECT_EQ(CUnit::GetPrefixLetter(0), L' ');
    EXPECT_EQ(CUnit::GetPrefixLetter(4), L' ');
    EXPECT_EQ(CUnit::GetLetterExponent(L'k'), 0);

    // The argument is a power of ten and is rounded down to a multiple of three: -0.3 gives -3 and
    // 5.9 gives 3. Above 24 the result stays at 24, while below -24 it is 0, meaning no prefix.
    // NaN also gives 0.
    const std::pair<double, int32_t> exponents[] = {
        {-0.3, -3},
        {5.9, 3},
        {-30, 0},
        {100, 24},
        {0, 0},
        {2.9999, 0},
        {-24, -24},
        {-24.1, 0},
        {24, 24},
        {23.9, 21},
        {-15, -15},
        {std::numeric_limits<double>::infinity(), 24},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, exponent] : exponents)
        EXPECT_EQ(CUnit::GetPrefixExponent(value), exponent) << value;
}

TEST_F(QuantityTextTest, UnitTextsParse) {
    // Names the map lacks give a dimensionless unit, and that includes prefixed ones such as "µm".
    // Derived names expand into base units: Hz stands for 1/s, so "m*Hz" equals m/s. In
    // "W/(m²*sr)" the m² of the watt cancels against the denominator, leaving kg/(s³*sr).
    const std::pair<const wchar_t*, CUnit> table[] = {
        {L"m/(s)", kSpeed},
        {L"kg*m/s", Over({Kilogram, Meter}, {Second})},
        {L"N", Over({Meter, Kilogram}, {Second, Second})},
        {L"((m))", kMetre},
        {L"", {}},
        {L"xyz", {}},
        {L"/s", kSecond},
        {L"m/s*kg", Over({Meter}, {Second, Kilogram})},
        {L"(m/s)*kg", Over({Meter}, {Second, Kilogram})},
        {L"\u00B5m", {}},
        {L"1/(s)", Over({}, {Second})},
        // Squares and cubes, as the formatter writes them.
        {L"m\u00B2", kSquareMetre},
        {L"kg/(m\u00B3)", kDensity},
        {L"m/(s\u00B2)", kAcceleration},
        {L"kg*m\u00B2/(s\u00B3)", kWatt},
        {L"m\u00B3*m", Over({Meter, Meter, Meter, Meter})},
        {L"1/(m\u00B2)", Over({}, {Meter, Meter})},
        {L"m*Hz", kSpeed},
        {L"W/(m\u00B2*sr)", Over({Kilogram}, {Second, Second, Second, Steradian})},
    };
    for (const auto& [text, unit] : table)
        EXPECT_EQ(CUnitMap::GetInstance().ParseUnit(text), unit) << CString(text).ToUtf8();
    EXPECT_TRUE(
        CUnitMap::GetInstance().ParseUnit(CString(L'm', CUnitMap::kMaxUnitText + 1)).IsDimensionless());
}

TEST_F(QuantityTextTest, UnitsFormatWithAndWithoutSimplification) {
    struct SCase {
        CUnit unit;
        bool simplify;
        const wchar_t* text;
    };
    // Simplification swaps in a map entry only where it covers the unit's factors: m/s becomes
    // "m*Hz" through Hz, while 1/(m²) finds nothing and stays. A fourth power is written as
    // "m³*m", because the signs used stop at the cube.
    const SCase table[] = {
        {kWatt, true, L"W"},
        {Over({Meter, Kilogram}, {Second, Second}), true, L"N"},
        {Over({Meter, Second}), false, L"m*s"},
        {kAcceleration, false, L"m/(s\u00B2)"},
        {Over({}, {Second}), false, L"1/(s)"},
        {kSpeed, true, L"m*Hz"},
        {kSquareMetre, true, L"m\u00B2"},
        {Over({Meter, Meter, Meter, Meter}), true, L"m\u00B3*m"},
        {{}, true, L""},
        // What no map entry covers stays as it is: density is not shown as "kg", nor acceleration as "N".
        {kDensity, true, L"kg/(m\u00B3)"},
        {kAcceleration, true, L"m/(s\u00B2)"},
        {Over({}, {Meter, Meter}), true, L"1/(m\u00B2)"},
    };
    for (const SCase& c : table)
        EXPECT_EQ(c.unit.Format(c.simplify, 1), c.text) << CString(c.text).ToUtf8();
    EXPECT_EQ(kDensity.GetNumeratorText(), L"kg");
    EXPECT_EQ(kDensity.GetDenominatorText(), L"m\u00B3");
}

// Metres run through the whole prefix range, but seconds do not: 0.5 s and 0.01 s read in ms,
// 0.005 s falls to the exponent form, and 1500 s gets no K. Degrees and dimensionless values in
// the table take no prefix at all. Beyond the largest prefix the number simply grows, so 1e27 m
// reads "1000.00 Ym".
TEST_F(QuantityTextTest, QuantitiesFormatWithAutomaticPrefixes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct SCase {
        double value;
        CUnit unit;
        const wchar_t* text;
        // Rows that leave out the last two fields use automatic mode with no forced exponent.
        int mode = CQuantity::kModeAuto;
        int32_t exponent = 0;
    };
    // A prefix is raised to the power of its unit. For 2e-9 m² the power of ten is about -8.7;
    // halved it is -4.35, which rounds down to -6, and since 1 µm² is 1e-12 m² the number is
    // 2000.00. With kModePrefixInFront the prefix scales the whole unit instead, so 4e-6 m² reads
    // 4.00 µm² and not 4.00 mm².
    const SCase table[] = {
        {2.5e-6, kMetre, L" 2.50 \u00B5m"},
        {1500, kMetre, L" 1.50 Km"},
        {0, kMetre, L" 0.00 m"},
        {1e-30, kMetre, L" 0.00 m"},
        {0.5, kSecond, L"500.00 ms"},
        {1500, kSecond, L"1500.00 s"},
        {-3, kSecond, L"-3.00 s"},
        {0.005, kSecond, L"5.000000e-03 s"},
        {45, kDegree, L"45.00 \u00B0"},
        {1200, kDegree, L"1200.00 \u00B0"},
        {123, {}, L"123.00"},
        {0.5, {}, L" 0.50"},
        {1e6, {}, L"1000000.00"},
        {4e-6, kSquareMetre, L" 4.00 mm\u00B2"},
        {2e-9, kSquareMetre, L"2000.00 \u00B5m\u00B2"},
        {2, kSpeed, L" 2.00 m*Hz", CQuantity::kModePlain},
        {0, kSpeed, L" 0.00 m*Hz"},
        {0.001, kMetre, L"1000.00 \u00B5m", CQuantity::kModeAuto, -6},
        {4e-6, kSquareMetre, L" 4.00 \u00B5m\u00B2", CQuantity::kModePrefixInFront},
        // Boundaries: the prefix follows the magnitude before rounding, 999.9995 keeps no prefix.
        {999.9995, kMetre, L"1000.00 m"},
        {1000, kMetre, L" 1.00 Km"},
        {-2.5e-6, kMetre, L"-2.50 \u00B5m"},
        {1e-15, kMetre, L" 1.00 fm"},
        {1e-24, kMetre, L" 1.00 ym"},
        {1e27, kMetre, L"1000.00 Ym"},
        {1e-15, {}, L"1.000000e-15"},
        {999, kSecond, L"999.00 s"},
        {0.01, kSecond, L"10.00 ms"},
        {5e-4, kSquareMetre, L"500.00 mm\u00B2"},
        {3e-7, Over({Meter, Meter, Meter}), L"300.00 mm\u00B3"},
        {1000, kDensity, L"1000.00 kg/(m\u00B3)"},
        // Infinities and NaN take no prefix.
        {inf, kMetre, L"  inf m"},
        {-inf, kMetre, L" -inf m"},
        {std::numeric_limits<double>::quiet_NaN(), kMetre, L"  nan m"},
        {inf, {}, L"  inf"},
        {inf, kSecond, L"  inf s"},
    };
    // The 5 is the least width of the number and the 2 its decimals, hence the leading space in "
    // 2.50"; longer numbers are not cut.
    for (const SCase& c : table)
        EXPECT_EQ(CQuantity(c.value, c.unit).Format(c.mode, c.exponent, 5, 2), c.text)
            << c.value << " expected " << CString(c.text).ToUtf8();
}

// A zero has no magnitude to choose a prefix from: beside a value of its unit it reads in that value's
// unit, so that a column of lengths keeps one unit; anything else formats as Format does.
TEST_F(QuantityTextTest, AZeroReadsInTheUnitOfTheValueBesideIt) {
    // The neighbour's sign plays no part, so -3e-3 m still selects mm. For areas the power is
    // shared out as in Format: 2.1e-8 m² has a power of about -7.7, half of it rounds down to -6,
    // and the zero reads in µm². A neighbour of another unit, or an infinite one, gives no prefix.
    const struct {
        CQuantity value, scale;
        const wchar_t* text;
    } cases[] = {
        {{0, kMetre}, {11.97e-6, kMetre}, L" 0.00 \u00B5m"},
        {{0, kMetre}, {-3e-3, kMetre}, L" 0.00 mm"},
        {{0, kSquareMetre}, {2.1e-8, kSquareMetre}, L" 0.00 \u00B5m\u00B2"},
        {{0, kMetre}, {}, L" 0.00 m"},
        {{0, kMetre}, {5e-6, kSecond}, L" 0.00 m"},
        {{0, kMetre}, {std::numeric_limits<double>::infinity(), kMetre}, L" 0.00 m"},
        {{2.5e-6, kMetre}, {3, kMetre}, L" 2.50 \u00B5m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.FormatBeside(c.scale), CString(c.text)) << c.scale.GetValue();
}

TEST_F(QuantityTextTest, FormatValueSplitsNumberAndUnit) {
    CString number;
    CString unit;
    CQuantity(2.5e-6, kMetre).FormatValue(number, unit, CQuantity::kModeAuto, 0, 5, 2);
    EXPECT_EQ(number, L" 2.50");
    EXPECT_EQ(unit, L"\u00B5m");
    CQuantity(2.5e-6, kMetre).FormatPlain(number, unit, 0, 5, 2);
    EXPECT_EQ(number, L"2.500000e-06");
    // A forced exponent only suppresses the exponent form.
    CQuantity(2.5e-6, kMetre).FormatPlain(number, unit, -6, 5, 2);
    // The value is not rescaled: 0.0000025 at two decimals rounds to 0.00, and the unit stays m.
    EXPECT_EQ(number, L" 0.00");
    EXPECT_EQ(unit, L"m");
}

TEST_F(QuantityTextTest, TextsReadIntoQuantities) {
    struct SCase {
        std::wstring text;
        bool read;
        double value;
        CUnit unit;
    };
    // Exactly kMaxUnitToken characters: one m and asterisks for the rest. It still parses as
    // metre, so the limit itself is allowed and one character more is not.
    const std::wstring longest = L"m" + std::wstring(CQuantity::kMaxUnitToken - 1, L'*');
    const std::wstring tooLong = longest + L"*";
    // Leading blanks are skipped and text after the unit is ignored. An unknown unit does not fail
    // the read: "5 µm" succeeds with 5 and no unit. Infinity, NaN and numbers too large for a
    // double, such as 1e999, are refused. An overlong unit fails as well, but the number already
    // read stays, so the result is 2 without a unit.
    const SCase table[] = {
        {L"3.5 mol", true, 3.5, Over({Mole})},
        {L"5m", true, 5, kMetre},
        {L"5 \u00B5m", true, 5, {}},
        {L"abc", false, 0, {}},
        {L"", false, 0, {}},
        {L"  -2.5e-3\ts", true, -2.5e-3, kSecond},
        {L"+4 kg extra", true, 4, Over({Kilogram})},
        {L"1.25 kg/(m\u00B3)", true, 1.25, kDensity},
        {L"0.1", true, 0.1, {}}, // read as a double, not widened from a float
        {L"inf m", false, 0, {}},
        {L"nan", false, 0, {}},
        {L"1e999 m", false, 0, {}},
        {longest, false, 0, {}},
        {L"2 " + longest, true, 2, kMetre},
        {L"2 " + tooLong, false, 2, {}},
    };
    for (const SCase& c : table) {
        // Starting from 7 s shows that a failed read overwrites the old value and unit, so callers
        // cannot rely on the previous content surviving.
        CQuantity quantity(7, kSecond);
        EXPECT_EQ(quantity.FromString(c.text), c.read) << CString(c.text).ToUtf8();
        EXPECT_EQ(quantity, CQuantity(c.value, c.unit)) << CString(c.text).ToUtf8();
    }
}

TEST_F(QuantityTextTest, SettersTakeUnitTextsAndPrefixes) {
    CQuantity quantity;
    // K multiplies by 1000, so 2.5 becomes 2500 in plain metres; the prefix itself is not stored.
    // An empty prefix leaves the number as it is.
    quantity.SetWithPrefix(2.5, L"K", L"m");
    EXPECT_EQ(quantity, CQuantity(2500, kMetre));
    quantity.SetWithPrefix(2.5, L"", L"s");
    EXPECT_EQ(quantity, CQuantity(2.5, kSecond));
    quantity.SetScaled(3, 0.5, L"m/s");
    EXPECT_EQ(quantity, CQuantity(1.5, kSpeed));
    // Only the unit is replaced: the 1.5 from 3 * 0.5 stays and is not converted.
    quantity.SetUnitFromText(L"N");
    EXPECT_EQ(quantity, CQuantity(1.5, Over({Meter, Kilogram}, {Second, Second})));
    EXPECT_EQ(CQuantity(1, kMetre).GetDecade(), 0);
    // The sign is ignored and the power rounds down: log10 of 0.002 is about -2.7, which gives -3.
    EXPECT_EQ(CQuantity(-0.002, kMetre).GetDecade(), -3);
}

// Every unit the map names, and compound units beside them, go to text and back unchanged.
std::vector<CUnit> EveryUnitFamily() {
    std::vector<CUnit> units;
    for (const CUnitMapEntry& entry : CUnitMap::GetInstance().GetEntries())
        units.push_back(entry.GetUnit());
    // Adds what single map entries may not exercise: powers above the cube, which need more than
    // one factor in text, an empty numerator, several different denominators, and the
    // dimensionless unit with its empty text.
    for (const CUnit& unit :
         {kSquareMetre, Over({Meter, Meter, Meter}), kDensity, kAcceleration, Over({}, {Meter, Meter}),
          Over({Meter, Meter, Meter, Meter, Meter}), Over({Ampere, Second}), Over({Byte}, {Second}),
          Over({Kelvin, Second, Second, Second}, {Meter, Meter, Kilogram}), CUnit()})
        units.push_back(unit);
    return units;
}

TEST_F(QuantityTextTest, EveryUnitFamilyGoesToTextAndBack) {
    for (const CUnit& unit : EveryUnitFamily()) {
        const CQuantity written(1.25, unit);
        CQuantity read;
        // Plain mode is needed because automatic mode could write a prefix, which the reader does
        // not understand. The number 1.25 is exact in binary and at two decimals, so the
        // comparison can be strict.
        EXPECT_TRUE(read.FromString(written.Format(CQuantity::kModePlain, 1, 0, 2)));
        EXPECT_EQ(read, written) << written.GetUnitText().ToUtf8();
    }
}

TEST_F(QuantityTextTest, EveryUnitFamilyGoesToXmlAndBack) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Root");
    const std::vector<CUnit> units = EveryUnitFamily();
    // One third has no finite decimal form, so strict equality after reloading holds only if
    // enough digits are written to restore the same double.
    for (const CUnit& unit : units)
        CQuantity(1.0 / 3.0, unit).ToXML(root);

    std::ostringstream saved;
    document.save(saved);
    pugi::xml_document reloaded;
    ASSERT_TRUE(reloaded.load_string(saved.str().c_str()));
    // Children come back in the order they were appended, so the index ties each node to its unit.
    // Surplus nodes make at() throw, and the final count catches missing ones.
    size_t index = 0;
    for (pugi::xml_node node : reloaded.child("Root").children())
        EXPECT_EQ(CQuantity(node), CQuantity(1.0 / 3.0, units.at(index++))) << node.attribute("Unit").value();
    EXPECT_EQ(index, units.size());
}

TEST_F(QuantityTextTest, XmlElementAttributes) {
    pugi::xml_document document;
    const pugi::xml_node element = CQuantity(4e-6, kSquareMetre).ToXML(document);
    EXPECT_STREQ(element.name(), "Quantity");
    // The document holds the unscaled value in base units; the mm² that Format would choose
    // appears in neither attribute.
    EXPECT_STREQ(element.attribute("Value").value(), "4e-06");
    EXPECT_STREQ(element.attribute("Unit").value(), "m\xC2\xB2");
    // A null parent gives back a null node, which converts to false.
    EXPECT_FALSE(CQuantity(1, kMetre).ToXML(pugi::xml_node()));

    pugi::xml_document other;
    // An element with another name is ignored as a whole, despite its valid attributes. A missing
    // Value reads as 0 and keeps the unit, while blanks before the number and characters after it
    // are skipped.
    ASSERT_TRUE(
        other.load_string("<a><Other Value='2' Unit='m'/><Quantity Unit='s'/><Quantity Value=' 2.5x'/></a>"));
    const pugi::xml_node wrongName = other.child("a").first_child();
    const pugi::xml_node noValue = wrongName.next_sibling();
    EXPECT_EQ(CQuantity(wrongName), CQuantity());
    EXPECT_EQ(CQuantity(noValue), CQuantity(0, kSecond));
    EXPECT_EQ(CQuantity(noValue.next_sibling()), CQuantity(2.5, {}));
}

// Numbers in texts and documents ignore the user's locale.
class CommaLocaleTest : public QuantityTextTest {
protected:
    // GTEST_SKIP in a set-up keeps the test body from running, but TearDown still runs, so the
    // locale object is released on that path too.
    void SetUp() override {
        QuantityTextTest::SetUp();
        m_comma = std::make_unique<platform::testing::ScopedCommaLocale>(Root());
        if (!m_comma->IsActive())
            GTEST_SKIP() << "no locale with a decimal comma can be built here";
    }
    void TearDown() override {
        // The locale ends before the base class tears down, the reverse of the order in SetUp,
        // because it was built with Root().
        m_comma.reset();
        QuantityTextTest::TearDown();
    }

    std::unique_ptr<platform::testing::ScopedCommaLocale> m_comma;
};

TEST_F(CommaLocaleTest, NumbersKeepTheirDecimalPoint) {
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 2.5);
    // Proves that the comma is really in force for the C library. It is an assertion that stops
    // the test, since the checks below would show nothing under a locale with a decimal point.
    ASSERT_STREQ(check, "2,5");

    EXPECT_EQ(CQuantity(2.5e-6, kMetre).Format(), L" 2.50 \u00B5m");
    EXPECT_EQ(CQuantity(0.005, kSecond).Format(), L"5.000000e-03 s");
    CQuantity read;
    // A reader that followed the locale would stop at the point and take 2 for the number.
    EXPECT_TRUE(read.FromString(L"2.5 m"));
    EXPECT_EQ(read, CQuantity(2.5, kMetre));
    pugi::xml_document document;
    const pugi::xml_node element = CQuantity(2.5, kMetre).ToXML(document);
    EXPECT_STREQ(element.attribute("Value").value(), "2.5");
    EXPECT_EQ(CQuantity(element), CQuantity(2.5, kMetre));
}

} // namespace
