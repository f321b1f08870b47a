/*
 * Checks units, the unit map, quantities and ranges, each building on the one before. A unit is a
 * pair of lists of base units kept in a normal form, so two units are equal when their reduced
 * lists are. Quantities combine a number with such a unit, and ranges interpolate between two
 * quantities. Sums and differences need equal units and otherwise raise an error, which the
 * fixture's ErrorOf turns into texts to compare.
 */
#include "MessageFixture.h"
#include "ValuePrinters.h"
#include "foundation/QuantityRange.h"

#include <cmath>
#include <stdexcept>

namespace {

using namespace UnitId;

CUnit Over(CUnitList numerator, CUnitList denominator = {}) {
    return CUnit(numerator, denominator);
}

class UnitTest : public MessageFixture {
protected:
    // Runs the operation and returns the text and source of the error it raised.
    template <typename Operation> std::pair<CString, CString> ErrorOf(Operation operation) {
        try {
            operation();
        } catch (const CLErrorPtr& error) {
            return {error->GetText(), error->GetFile()};
        }
        // Without an error both texts are empty, so a comparison with the expected text fails.
        // Exceptions of another type are not caught here and pass through.
        return {};
    }
};

TEST_F(UnitTest, NormalFormSortsAndCancelsOneForOne) {
    // The second cancels fully, but only one of the two metres does, because the denominator holds
    // just one. Metre and kilogram remain.
    const CUnit unit = Over({Second, Meter, Meter, Kilogram}, {Second, Meter});
    EXPECT_EQ(unit.GetNumerator(), (CUnitList{Meter, Kilogram}));
    EXPECT_EQ(unit.GetDenominator(), CUnitList());
    EXPECT_EQ(Over({Meter, Meter, Kilogram}, {Meter, Second}), Over({Meter, Kilogram}, {Second}));
    EXPECT_EQ(Over({Meter, Second}, {Second}), Over({Meter}));

    CUnit ratio = Over({Meter}, {Second});
    // Divisor and target are the same object, so the division must cope with its argument changing
    // along with it.
    ratio.DivideBy(ratio);
    EXPECT_TRUE(ratio.IsDimensionless());
    EXPECT_EQ(CUnit(), CUnit());
}

TEST_F(UnitTest, MapEntriesEqualTheUnitsBuiltFromBaseUnits) {
    const CUnitMap& map = CUnitMap::GetInstance();
    CUnit hertz;
    hertz.DivideBy(Over({Second}));
    EXPECT_EQ(map.FindByName(L"Hz"), hertz);
    CUnit newton = Over({Meter, Kilogram});
    newton.DivideBy(Over({Second, Second}));
    EXPECT_EQ(map.FindByName(L"N"), newton);
    EXPECT_EQ(map.FindByName(L"kg"), Over({Kilogram}));
    EXPECT_EQ(map.FindByName(L"lx"), Over({Candela, Steradian}, {Meter, Meter}));
    EXPECT_EQ(map.FindById(Volt), Over({Meter, Meter, Kilogram}, {Second, Second, Second, Ampere}));
    EXPECT_EQ(map.GetEntries().size(), 18u);
    // Ids from 0 up to Steradian are the base units, and each entry consists of just its own id.
    for (int32_t id = 0; id <= Steradian; ++id)
        EXPECT_EQ(map.FindById(id), Over({id})) << id;
}

TEST_F(UnitTest, NameLookUpDropsAllButLettersAndIsCaseSensitive) {
    const CUnitMap& map = CUnitMap::GetInstance();
    // The digit is dropped along with the space, so "m2" finds the metre, not the square metre.
    EXPECT_EQ(map.FindByName(L" m2"), Over({Meter}));
    EXPECT_EQ(map.FindByName(L"(\u00B0)"), Over({Degree}));
    EXPECT_TRUE(map.FindByName(L"M").IsDimensionless());
    // The µ is not dropped, so the text does not shrink to "m". It matches no entry, and a failed
    // look-up gives the dimensionless unit.
    EXPECT_TRUE(map.FindByName(L"\u00B5m").IsDimensionless());
    EXPECT_EQ(map.GetName(99), L"");
    EXPECT_TRUE(map.FindById(-1).IsDimensionless());
}

TEST_F(UnitTest, ListIndicesOutsideTheListAreRefused) {
    CUnitList list{Meter};
    EXPECT_THROW(list.GetAt(1), std::out_of_range);
    EXPECT_THROW(list.GetAt(-1), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(1), std::out_of_range);
    // Add returns the index of the new element, here 1 after the single metre at 0.
    EXPECT_EQ(list.Add(Second), 1);
}

TEST_F(UnitTest, QuantityArithmeticCombinesUnits) {
    EXPECT_EQ(CQuantity(5, {}) + CQuantity(3, {}), CQuantity(8, {}));
    EXPECT_EQ(CQuantity(1, Over({Meter})) * CQuantity(1, Over({Second})),
              CQuantity(1, Over({Meter, Second})));
    EXPECT_EQ(CQuantity(6, Over({Meter})) / CQuantity(2, Over({Meter})), CQuantity(3, {}));
    EXPECT_EQ(CQuantity(-2, Over({Meter})).Abs(), CQuantity(2, Over({Meter})));
    EXPECT_EQ(CQuantity(3, Over({Meter})).Multiply(2).Divide(4), CQuantity(1.5, Over({Meter})));
    // Division by zero raises no error but gives infinity. A quantity without unit can be passed
    // where a plain number is expected.
    EXPECT_TRUE(std::isinf(CQuantity(1, {}) / CQuantity(0, {})));
    // Equality has no tolerance.
    EXPECT_FALSE(CQuantity(0.1, Over({Meter})) + CQuantity(0.2, Over({Meter})) ==
                 CQuantity(0.3, Over({Meter})));
}

TEST_F(UnitTest, SumsOfDifferentUnitsRaiseTheInternalError) {
    const CQuantity metre(1, Over({Meter}));
    const CQuantity second(1, Over({Second}));
    const auto [text, file] = ErrorOf([&] { (void)(metre + second); });
    EXPECT_EQ(text, L"Internal Error (LLASSERT)");
    EXPECT_EQ(file, L"UnitDef");
    EXPECT_EQ(ErrorOf([&] { (void)(metre - second); }).first, L"Internal Error (LLASSERT)");
}

TEST_F(UnitTest, RangesInterpolateWithAndWithoutUnits) {
    // The default range runs from 0 to 256 without a unit, so its middle is 128.
    EXPECT_EQ(CQuantityRange().Interpolate(0.5), CQuantity(128, {}));
    EXPECT_EQ(CQuantityRange().GetMaximum(), CQuantity(256, {}));

    CQuantityRange range;
    range.Set(10, 20, L"m");
    EXPECT_EQ(range.GetSpan(), CQuantity(10, Over({Meter})));
    // A quarter of the span of 10 is added to the start: 10 + 2.5 = 12.5, in metres.
    EXPECT_EQ(range.Interpolate(0.25), CQuantity(12.5, Over({Meter})));
    EXPECT_FALSE(range == CQuantityRange());

    // Ends of different units: only the plain interpolation works.
    const CQuantityRange mixed(CQuantity(10, Over({Meter})), CQuantity(20, Over({Second})));
    EXPECT_EQ(mixed.InterpolateValue(0.5), 15);
    EXPECT_EQ(ErrorOf([&] { (void)mixed.Interpolate(0.5); }).first, L"Internal Error (LLASSERT)");
    EXPECT_EQ(ErrorOf([&] { (void)mixed.GetSpan(); }).first, L"Internal Error (LLASSERT)");
}

} // namespace
