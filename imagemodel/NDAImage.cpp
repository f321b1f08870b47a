/*
 * Feeds numbers and texts to a checksum low byte first, so that the result does not depend on the
 * machine's byte order.
 */
#include "imagemodel/NDAImage.h"

#include "numerics/core/Crc32.h"
#include "platform/Utf.h"

#include <bit>

void CNDAImage::FeedU32(CCrc32& crc, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    crc.Update(bytes, sizeof bytes);
}

void CNDAImage::FeedF64(CCrc32& crc, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    FeedU32(crc, uint32_t(bits));
    FeedU32(crc, uint32_t(bits >> 32));
}

void CNDAImage::FeedPaddedText(CCrc32& crc, const CString& text) {
    constexpr size_t kWidth = 128;
    std::u16string units = platform::WideToUtf16(text.Str());
    // Padding goes in front and longer texts are fed whole: "Red" becomes 125 spaces and three
    // letters, 256 bytes in all.
    if (units.size() < kWidth)
        units.insert(0, kWidth - units.size(), u' ');
    for (char16_t unit : units) {
        const uint8_t bytes[2] = {uint8_t(unit), uint8_t(unit >> 8)};
        crc.Update(bytes, sizeof bytes);
    }
}
