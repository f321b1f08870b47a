/*
 * Checks how variants are written to an archive and read back, by round trips and by exact bytes.
 * Store and Load put an archive over a memory stream, so the tests deal in plain byte vectors.
 * Round trips compare the type and a text form of the value, while refused types and damaged bytes
 * must raise CArchiveException.
 */
#include "platform/classlib/VariantArchive.h"

#include "platform/classlib/ArchiveStream.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class VariantArchiveTest : public platform::testing::HermeticTest {
protected:
    static std::vector<BYTE> Store(const VARIANT& value) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        StoreVariant(archive, value);
        // The stream's bytes are taken while the archive still exists, so whatever it has buffered
        // must be pushed out first.
        archive.Flush();
        return stream.Bytes();
    }
    static COleVariant Load(const std::vector<BYTE>& bytes) {
        platform::MemoryArchiveStream stream(bytes);
        CArchive archive(stream, CArchive::load);
        COleVariant value;
        LoadVariant(archive, value);
        return value;
    }
    // Gives values of different types one comparable form. Two values that both fail to convert
    // yield the same marker, and then the type check alone tells them apart.
    static std::wstring TextOf(const VARIANT& value) {
        COleVariant text;
        if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
            return L"(no text)";
        return platform::BstrToWide(text.bstrVal);
    }
};

// Sets the raw 64 bits behind a type, which must suit that type: currency counts ten-thousandths,
// so 15000 as VT_CY is 1.5 and ULONGLONG(-12345) is -1.2345.
COleVariant Typed(VARTYPE type, ULONGLONG bits) {
    COleVariant variant;
    variant.vt = type;
    variant.ullVal = bits;
    return variant;
}

// The magnitude is high * 2^64 + low, and scale is the number of decimal places: low 258, scale 2,
// DECIMAL_NEG and high 0 make -2.58.
COleVariant Decimal(ULONGLONG low, BYTE scale, BYTE sign, ULONG high) {
    COleVariant variant;
    variant.vt = VT_DECIMAL;
    variant.decVal = DECIMAL{0, scale, sign, high, low};
    return variant;
}

TEST_F(VariantArchiveTest, ValuesReadBackWithTheirTypes) {
    COleVariant date;
    date.vt = VT_DATE;
    // The fraction of an automation date is the time of day whatever the sign, so -1.25 is 06:00
    // on the day before day zero.
    date.date = -1.25;
    const COleVariant values[] = {
        COleVariant(),
        COleVariant(LONG(-7)),
        COleVariant(2.5),
        COleVariant(1.5f),
        COleVariant(SHORT(-3)),
        COleVariant(LONG(1), VT_BOOL),
        COleVariant(BYTE(200)),
        COleVariant(L"Zoom \u00B5m"),
        COleVariant(L""),
        date,
        Typed(VT_CY, ULONGLONG(-12345)),
        Decimal(~0ULL, 28, DECIMAL_NEG, 0x12345678),
    };
    for (const COleVariant& value : values) {
        const COleVariant back = Load(Store(value));
        EXPECT_EQ(back.vt, value.vt);
        EXPECT_EQ(TextOf(back), TextOf(value));
    }
    // The type word, then a string as its byte count and its UTF-16 units.
    EXPECT_EQ(Store(COleVariant(L"ab")), (std::vector<BYTE>{8, 0, 4, 0, 0, 0, 'a', 0, 'b', 0}));
    // Currency as its 64-bit count; a decimal as scale, sign, high and low magnitude.
    EXPECT_EQ(Store(Typed(VT_CY, 15000)), (std::vector<BYTE>{6, 0, 0x98, 0x3A, 0, 0, 0, 0, 0, 0}));
    // Numbers are stored low byte first: 0x80 is the sign, 0x0A0B0C0D becomes 0D 0C 0B 0A, and
    // 0x0102 becomes 2, 1 and six zeros.
    EXPECT_EQ(Store(Decimal(0x0102, 2, DECIMAL_NEG, 0x0A0B0C0D)),
              (std::vector<BYTE>{14, 0, 2, 0x80, 0x0D, 0x0C, 0x0B, 0x0A, 2, 1, 0, 0, 0, 0, 0, 0}));
    // A reference is archived as its value.
    LONG referred = 42;
    VARIANT reference;
    VariantInit(&reference);
    // The by-reference flag must not reach the archive, since the bytes have to equal those of a
    // plain VT_I4.
    reference.vt = VT_I4 | VT_BYREF;
    reference.plVal = &referred;
    EXPECT_EQ(Store(reference), Store(COleVariant(LONG(42))));
}

TEST_F(VariantArchiveTest, ObjectsRecordsAndDamagedDataAreRefused) {
    for (const VARTYPE type : {VT_DISPATCH, VT_UNKNOWN, VT_RECORD}) {
        VARIANT value;
        VariantInit(&value);
        // No pointer is set for these types, so the refusal has to come from the type alone.
        value.vt = type;
        EXPECT_THROW(Store(value), CArchiveException) << type;
    }
    // The decimals with a bad scale or sign have their full 16 bytes, so that field alone can
    // cause the refusal; 28 is the largest valid scale.
    const std::vector<std::vector<BYTE>> damaged = {
        {8, 0, 0xFF, 0xFF, 0xFF, 0x7F},                       // a string longer than the data
        {8, 0, 3, 0, 0, 0, 'a', 0, 0},                        // an odd byte count
        {0x34, 0x12},                                         // an unknown type
        {36, 0, 0, 0, 0, 0, 0, 0, 0, 0},                      // a record
        {5, 0, 1, 2},                                         // a double cut short
        {14, 0, 29, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},   // a decimal of scale 29
        {14, 0, 0, 0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, // a decimal of an unknown sign
        {14, 0, 0, 0, 0, 0, 0, 0, 1, 0},                      // a decimal cut short
    };
    for (const auto& bytes : damaged)
        EXPECT_THROW(Load(bytes), CArchiveException);
}

} // namespace
