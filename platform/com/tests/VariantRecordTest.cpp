/*
 * Checks the fixed byte form in which a VARIANT is stored and loaded again: the type word comes
 * first and the value starts at byte 8, low bytes first, except that a decimal also fills the
 * bytes between. Loading replaces what the target held, and a record that is refused leaves it
 * empty.
 */
#include "platform/com/VariantRecord.h"
#include "platform/com/OleVariant.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Record = std::array<BYTE, platform::kVariantRecordSize>;

Record Store(const VARIANT& variant) {
    Record record;
    // A byte that storing fails to write keeps 0xCC and stands out where the tests expect 0.
    record.fill(0xCC);
    platform::StoreVariantRecord(variant, record.data());
    return record;
}

TEST(VariantRecordTest, ValuesAreWrittenAs32BitWindowsLaysThemOut) {
    // A 16-bit type with a whole 32-bit number in its value word, as parameter blocks write it.
    COleVariant wide(LONG(0x12345678));
    // Changing only the type leaves the whole LONG in place, so all four of its bytes are expected
    // and not just the two of a VT_I2.
    wide.vt = VT_I2;
    EXPECT_EQ(Store(wide), (Record{2, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}));
    EXPECT_EQ(Store(COleVariant(1.0)), (Record{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    // Pointers do not leave the process.
    EXPECT_EQ(Store(COleVariant(L"text")), (Record{8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(VariantRecordTest, ADecimalFillsTheRecordAfterItsTypeWord) {
    COleVariant decimal;
    decimal.vt = VT_DECIMAL;
    decimal.decVal = DECIMAL{0, 3, DECIMAL_NEG, 0x0A0B0C0D, 0x0102030405060708};
    const Record record = Store(decimal);
    // The type word takes the place of the decimal's reserved word. Scale and sign follow at bytes
    // 2 and 3, Hi32 at 4 and Lo64 at 8.
    EXPECT_EQ(record, (Record{14, 0, 3, 0x80, 0x0D, 0x0C, 0x0B, 0x0A, 8, 7, 6, 5, 4, 3, 2, 1}));
    COleVariant loaded;
    ASSERT_TRUE(platform::LoadVariantRecord(record.data(), loaded));
    EXPECT_EQ(loaded.vt, VT_DECIMAL);
    EXPECT_EQ(loaded.decVal.scale, 3);
    EXPECT_EQ(loaded.decVal.sign, DECIMAL_NEG);
    EXPECT_EQ(loaded.decVal.Hi32, 0x0A0B0C0Du);
    EXPECT_EQ(loaded.decVal.Lo64, 0x0102030405060708u);

    Record tooFine = record;
    // Byte 2 is the scale, and a DECIMAL has at most 28 decimal places.
    tooFine[2] = 29;
    EXPECT_FALSE(platform::LoadVariantRecord(tooFine.data(), loaded));
    EXPECT_EQ(loaded.vt, VT_EMPTY);
}

TEST(VariantRecordTest, RecordsAreReadBack) {
    for (const COleVariant& original : {COleVariant(LONG(-5)), COleVariant(2.25), COleVariant(0.5f),
                                        COleVariant(SHORT(1), VT_BOOL), COleVariant(BYTE(200))}) {
        // Holds a text first, so that loading has to replace a value that owns memory.
        COleVariant loaded(L"replaced");
        EXPECT_TRUE(platform::LoadVariantRecord(Store(original).data(), loaded));
        EXPECT_EQ(loaded.vt, original.vt);
        EXPECT_EQ(loaded.ullVal, original.ullVal);
    }
    COleVariant text(LONG(1));
    EXPECT_TRUE(platform::LoadVariantRecord(Store(COleVariant(L"x")).data(), text));
    EXPECT_EQ(text.vt, VT_BSTR);
    // The pointer was stored as zeros, so only the type survives. COM reads a null BSTR as an
    // empty string.
    EXPECT_EQ(text.bstrVal, nullptr);

    for (const VARTYPE type : {VARTYPE(VT_ARRAY | VT_I4), VARTYPE(VT_BYREF | VT_R8), VARTYPE(0x0FFF)}) {
        Record record{};
        // The type is written low byte first: VT_ARRAY | VT_I4 is 0x2003 and becomes 03 20.
        record[0] = BYTE(type);
        record[1] = BYTE(type >> 8);
        record[8] = 0x11;
        COleVariant loaded(LONG(3));
        EXPECT_FALSE(platform::LoadVariantRecord(record.data(), loaded)) << type;
        EXPECT_EQ(loaded.vt, VT_EMPTY);
    }
}

} // namespace
