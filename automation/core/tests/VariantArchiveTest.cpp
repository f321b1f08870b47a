/*
 * Stores values to an in-memory archive, loads them back and compares type and content, and checks
 * that malformed bytes raise CArchiveException. Store and Load each build their own stream, so the
 * byte vector is all that passes from writing to reading.
 */
#include "automation/core/VariantArchive.h"

#include "foundation/LVariant.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class VariantArchiveTest : public platform::testing::HermeticTest {
protected:
    static std::vector<BYTE> Store(const VARIANT& value) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        StoreVariant(archive, value);
        // CArchive buffers its output, so without the flush the bytes would be copied before they
        // reach the stream.
        archive.Flush();
        return stream.Bytes();
    }
    static CLVariant Load(const std::vector<BYTE>& bytes) {
        platform::MemoryArchiveStream stream(bytes);
        CArchive archive(stream, CArchive::load);
        CLVariant value;
        LoadVariant(archive, value);
        return value;
    }
};

TEST_F(VariantArchiveTest, ValuesReadBackWithTheirTypes) {
    const COleVariant values[] = {
        COleVariant(),          COleVariant(LONG(-7)),        COleVariant(2.5),
        COleVariant(1.5f),      COleVariant(SHORT(-3)),       COleVariant(LONG(1), VT_BOOL),
        COleVariant(BYTE(200)), COleVariant(L"Zoom \u00B5m"), COleVariant(L"")};
    for (const COleVariant& value : values) {
        const CLVariant back = Load(Store(value));
        EXPECT_EQ(back.vt, value.vt);
        // Equal type words alone would miss a damaged value, so the contents are compared too.
        EXPECT_EQ(back.GetAsString(), CLVariant(value).GetAsString());
    }
    // The type word, then a string as its byte count and its UTF-16 units.
    EXPECT_EQ(Store(COleVariant(L"ab")), (std::vector<BYTE>{8, 0, 4, 0, 0, 0, 'a', 0, 'b', 0}));
}

TEST_F(VariantArchiveTest, ObjectsAndDamagedDataAreRefused) {
    VARIANT object;
    VariantInit(&object);
    // No object is supplied, so the refusal has to follow from the type alone.
    object.vt = VT_DISPATCH;
    EXPECT_THROW(Store(object), CArchiveException);
    // The first count, 0x7FFFFFFF, has no bytes behind it; the last entry holds two of a double's
    // eight.
    const std::vector<std::vector<BYTE>> damaged = {
        {8, 0, 0xFF, 0xFF, 0xFF, 0x7F}, // a string longer than the data
        {8, 0, 3, 0, 0, 0, 'a', 0, 0},  // an odd byte count
        {0x34, 0x12},                   // an unknown type
        {5, 0, 1, 2},                   // a double cut short
    };
    for (const auto& bytes : damaged)
        EXPECT_THROW(Load(bytes), CArchiveException);
}

} // namespace
