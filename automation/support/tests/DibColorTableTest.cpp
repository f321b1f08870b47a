#include "automation/support/DibColorTable.h"

#include "platform/testing/HermeticTest.h"

#include <array>
#include <cstring>

namespace {

using DibColorTableTest = platform::testing::HermeticTest;

// A header as it lies in a packed DIB, one byte past an aligned address so that the fields are read as
// bytes, never through a struct.
struct SHeaderBytes {
    std::array<BYTE, 41> bytes{};
    const BYTE* Header() const { return bytes.data() + 1; }

    void Put(size_t offset, DWORD value, size_t size) {
        for (size_t i = 0; i < size; ++i)
            bytes[1 + offset + i] = BYTE(value >> (8 * i));
    }
};

SHeaderBytes InfoHeader(WORD bitCount, DWORD colorsUsed, DWORD size = 40) {
    SHeaderBytes header;
    header.Put(0, size, 4);
    header.Put(14, bitCount, 2);
    header.Put(32, colorsUsed, 4);
    return header;
}

SHeaderBytes CoreHeader(WORD bitCount) {
    SHeaderBytes header;
    header.Put(0, 12, 4);
    header.Put(10, bitCount, 2);
    // Where an info header keeps its used colours: a core header has none.
    header.Put(32, 7, 4);
    return header;
}

TEST_F(DibColorTableTest, TheTableFollowsTheHeaderKind) {
    struct Case {
        SHeaderBytes header;
        WORD entries;
        DWORD bytes;
        const char* what;
    };
    const Case cases[] = {
        {InfoHeader(8, 0), 256, 1024, "info, 8 bits, every colour"},
        {InfoHeader(8, 20), 20, 80, "info, 8 bits, 20 colours used"},
        {InfoHeader(24, 0), 0, 0, "info, 24 bits"},
        {InfoHeader(1, 0), 2, 8, "info, 1 bit"},
        {InfoHeader(4, 0), 16, 64, "info, 4 bits"},
        {InfoHeader(16, 0), 0, 0, "info, 16 bits"},
        {InfoHeader(32, 0), 0, 0, "info, 32 bits"},
        {InfoHeader(24, 5), 5, 20, "info, 24 bits with a palette"},
        {InfoHeader(8, 0x10003), 3, 12, "info, used colours beyond 16 bits"},
        {InfoHeader(8, 0, 124), 256, 1024, "a longer info header"},
        {CoreHeader(4), 16, 48, "core, 4 bits"},
        {CoreHeader(1), 2, 6, "core, 1 bit"},
        {CoreHeader(8), 256, 768, "core, 8 bits"},
        {CoreHeader(24), 0, 0, "core, 24 bits"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDibColorCount(c.header.Header()), c.entries) << c.what;
        EXPECT_EQ(GetDibColorTableSize(c.header.Header()), c.bytes) << c.what;
    }
}

} // namespace
