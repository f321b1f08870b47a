#pragma once
// What the display and viewer-tool tests share: the real store with a painting application, grey
// images whose samples a function gives, and look-up tables whose every entry has a colour of its own.

#include "imagemodel/NDLookUpTable.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"
#include "store/client/testing/RealVessamoService.h"

#include <functional>

class DisplayStoreTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    explicit DisplayStoreTest(std::u16string application) : RealVessamoServiceTest(std::move(application)) {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureGuiApplication();
    }
};

// A width x height image of samples sample(x, y), in bytes of the width that the bits need.
inline std::unique_ptr<CNDMultiDimImage>
GreyImage(uint32_t width, uint32_t height, int32_t bits,
          const std::function<uint32_t(uint32_t, uint32_t)>& sample) {
    const int32_t bytes = bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
    auto image = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, bytes, bits);
    const auto value = [&](size_t i) { return sample(uint32_t(i % width), uint32_t(i / width)); };
    WriteIntegerSamples(*image, bytes, value);
    return image;
}

// The colour of entry i of an IndexTable: green and blue spell the index.
constexpr COLORREF IndexColour(uint32_t i) {
    return RGB(7, BYTE(i >> 8), BYTE(i));
}

inline std::unique_ptr<CNDLookUpTable> IndexTable(uint32_t entries) {
    auto table = std::make_unique<CNDLookUpTable>();
    table->SetEntryCount(entries);
    // Blue, green, red, reserved: the little-endian word 0x00RRGGBB.
    WriteSamples<uint32_t>(*table, [](size_t i) { return 0x070000u | uint32_t(i & 0xFFFF); });
    return table;
}
