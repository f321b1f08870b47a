/*
 * Checks how quantities shown together in a table are turned into text. The values are first added
 * to a CTableQuantityText, which then formats them so that those of one unit share a prefix.
 * Adding has to be finished before formatting starts, because the prefix depends on the whole set
 * of values.
 */
#include "foundation/TableQuantityText.h"
#include "ValuePrinters.h"
#include "platform/testing/HermeticTest.h"

#include <limits>
#include <vector>

namespace {

using namespace UnitId;

const CUnit kMetre({Meter}, {});
const CUnit kSquareMetre({Meter, Meter}, {});
const CUnit kSecond({Second}, {});
const CUnit kDegree({Degree}, {});
const CUnit kSpeed({Meter}, {Second});
const CUnit kNone;

class TableQuantityTextTest : public platform::testing::HermeticTest {};

// Each table's values, and the text each of them reads as in that table.
TEST_F(TableQuantityTextTest, EachUnitReadsWithOnePrefixAndNoNumberTakesTheExponentForm) {
    struct Shown {
        CQuantity value;
        const wchar_t* text;
    };
    // The same value can read differently in two tables: 0.005 s is 5.00 ms beside 0.5 s, but
    // 0.00500 s beside 1500 s. An infinite value does not disturb the prefix of the others.
    // Numbers are padded to five characters, and small ones keep three significant digits, so
    // -0.000123456 reads -0.000123, while 1e-17 reads as zero.
    const struct {
        const char* table;
        std::vector<Shown> values;
    } tables[] = {
        {"areas of a small and a large region and of the frame",
         {{{4.3e-13, kSquareMetre}, L" 0.43 \u00B5m\u00B2"},
          {{3.05e-9, kSquareMetre}, L"3050.00 \u00B5m\u00B2"},
          {{2.25e-8, kSquareMetre}, L"22500.00 \u00B5m\u00B2"}}},
        {"areas reaching a square millimetre",
         {{{2e-9, kSquareMetre}, L"0.00200 mm\u00B2"}, {{4e-6, kSquareMetre}, L" 4.00 mm\u00B2"}}},
        {"positions of 0 and within a length",
         {{{0, kMetre}, L" 0.00 \u00B5m"},
          {{2.5e-6, kMetre}, L" 2.50 \u00B5m"},
          {{1.197e-5, kMetre}, L"11.97 \u00B5m"}}},
        {"lengths over a metre", {{{1500, kMetre}, L" 1.50 Km"}, {{2.5, kMetre}, L"0.00250 Km"}}},
        {"small statistics without unit",
         {{{0.005, kNone}, L"0.00500"},
          {{-0.000123456, kNone}, L"-0.000123"},
          {{0.01, kNone}, L"0.0100"},
          {{0.5, kNone}, L" 0.50"},
          {{262144, kNone}, L"262144.00"},
          {{1e-17, kNone}, L" 0.00"},
          {{0, kNone}, L" 0.00"}}},
        {"times below a second", {{{0.005, kSecond}, L" 5.00 ms"}, {{0.5, kSecond}, L"500.00 ms"}}},
        {"times of a long series", {{{0.005, kSecond}, L"0.00500 s"}, {{1500, kSecond}, L"1500.00 s"}}},
        {"angles", {{{45, kDegree}, L"45.00 \u00B0"}, {{1200, kDegree}, L"1200.00 \u00B0"}}},
        {"a speed", {{{2, kSpeed}, L" 2.00 m*Hz"}}},
        {"a length beside an infinite one",
         {{{2.5e-6, kMetre}, L" 2.50 \u00B5m"},
          {{std::numeric_limits<double>::infinity(), kMetre}, L"  inf \u00B5m"}}},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.table);
        // A fresh object for each table, since values added for one would influence the prefixes
        // of the next.
        CTableQuantityText texts;
        for (const Shown& shown : table.values)
            texts.Add(shown.value);
        for (const Shown& shown : table.values)
            EXPECT_EQ(texts.Format(shown.value), CString(shown.text)) << shown.value.GetValue();
    }
}

// A value of a unit that no other value of the table has reads in the prefix its own magnitude takes.
TEST_F(TableQuantityTextTest, AValueNotAddedReadsInItsOwnPrefix) {
    CTableQuantityText texts;
    // The added 0.003 m sets millimetres for lengths, so 2e-6 m reads 0.00200 mm. Areas are a
    // different unit and stay unaffected: 2e-9 square metres read as 2000.00 µm².
    texts.Add(CQuantity(3e-3, kMetre));
    EXPECT_EQ(texts.Format(CQuantity(2e-9, kSquareMetre)), CString(L"2000.00 \u00B5m\u00B2"));
    EXPECT_EQ(texts.Format(CQuantity(2e-6, kMetre)), CString(L"0.00200 mm"));
}

} // namespace
