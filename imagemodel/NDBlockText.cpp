/*
 * Formats quantities as text and moves counted texts and version words through a block generator
 * that the caller has opened. The quantity reader goes through the text reader, so its count gets
 * the same checks.
 */
#include "imagemodel/NDBlockText.h"

#include <charconv>

namespace {

// A quantity text longer than this is no quantity this model writes.
constexpr DWORD kMaxQuantityUnits = 256;

} // namespace

CString FormatQuantityExact(const CQuantity& quantity) {
    // The shortest form of a double takes at most 24 characters, so 64 are enough.
    char number[64];
    const auto written = std::to_chars(number, number + sizeof number, quantity.GetValue());
    const CString value(std::string(number, written.ptr));
    const CString unit = quantity.GetUnitText();
    return unit.IsEmpty() ? value : value + L" " + unit;
}

bool WriteUnitCountedText(CIODataBlockGenerator& generator, const CString& text) {
    const DWORD units = DWORD(text.ToUtf16().size()) + 1;
    return generator.WriteValue(units) && generator.WriteUtf16(text);
}

bool ReadUnitCountedText(CIODataBlockGenerator& generator, CString& text, DWORD maxUnits) {
    DWORD units = 0;
    if (!generator.ReadValue(units))
        return false;
    // The bytes left are halved rather than the count doubled: a count of 0x80000000 times two
    // would wrap to 0 in 32 bits and pass.
    if (units == 0 || units > maxUnits || units > generator.GetRemaining() / 2)
        return false;
    return generator.ReadUtf16(text, units);
}

bool ReadUnitCountedQuantity(CIODataBlockGenerator& generator, CQuantity& quantity) {
    CString text;
    if (!ReadUnitCountedText(generator, text, kMaxQuantityUnits))
        return false;
    quantity.FromString(text);
    return true;
}

bool ReadVersion(CIODataBlockGenerator& generator, DWORD expected) {
    DWORD version = 0;
    return generator.ReadValue(version) && version == expected;
}
