/*
 * Checks how device-independent bitmaps reach the image: pixel formats, row order, stretching,
 * refusal of unsupported headers and the row size of a section. TestDib builds a header and a
 * separate pixel buffer in memory; the tests write bytes into it, draw it through a CDC and
 * compare the pixels. The calls' return values are checked too, as they tell how many source rows
 * were handled.
 */
#include "platform/dc/DC.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class DibTest : public platform::testing::GuiTest {};

// A top-down header of the depth; 8-bit ones get a colour table behind the header.
struct TestDib {
    TestDib(int32_t width, int32_t height, WORD bits) : stride(DibRowSize(width, bits)) {
        // An 8-bit bitmap has up to 256 colours of 4 bytes each, hence 1024; the other depths
        // store their colours in the pixels.
        const size_t tableBytes = bits == 8 ? 1024 : 0;
        block.assign(sizeof(BITMAPINFOHEADER) + tableBytes, 0);
        // The negative height marks the rows as running from the top down, so pixel() can find row
        // y at y times the stride without flipping.
        header() = BITMAPINFOHEADER{40, width, -height, 1, bits, BI_RGB, DWORD(stride * height), 0, 0, 0, 0};
        pixels.assign(size_t(stride * height), 0);
    }
    BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    RGBQUAD* table() { return reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER)); }
    BYTE* pixel(int32_t x, int32_t y, int32_t bytes) { return pixels.data() + y * stride + x * bytes; }

    int32_t stride;
    alignas(8) std::vector<BYTE> block;
    std::vector<BYTE> pixels;
};

TEST_F(DibTest, EachDepthSetsItsPixelsUnscaledFromTheTopRow) {
    TestDib grey(3, 2, 8);
    // Colours are stored blue first, so 30, 20, 10 here and in the bytes below all mean RGB(10,
    // 20, 30).
    grey.table()[7] = RGBQUAD{30, 20, 10, 0};
    *grey.pixel(2, 1, 1) = 7;
    TestDib colour(3, 2, 24);
    BYTE* c = colour.pixel(2, 1, 3);
    c[0] = 30, c[1] = 20, c[2] = 10;
    TestDib wide(3, 2, 32);
    BYTE* w = wide.pixel(2, 1, 4);
    w[0] = 30, w[1] = 20, w[2] = 10;
    for (TestDib* dib : {&grey, &colour, &wide}) {
        QImage image = BlankImage(10, 10);
        {
            CDC dc(image);
            EXPECT_EQ(dc.SetDIBitsToDevice(4, 5, 3, 2, 0, 0, 0, 2, dib->pixels.data(), &dib->header(),
                                           DIB_RGB_COLORS),
                      2);
        }
        // Source pixel (2, 1) drawn at offset (4, 5) lands on (6, 6). The untouched source pixel
        // (0, 0) is black at (4, 5), and column 7 is the first one beyond the three drawn.
        EXPECT_EQ(PixelAt(image, 6, 6), RGB(10, 20, 30)) << dib->header().biBitCount;
        EXPECT_EQ(PixelAt(image, 4, 5), RGB(0, 0, 0));
        EXPECT_EQ(PixelAt(image, 7, 6), RGB(255, 255, 255));
    }
}

TEST_F(DibTest, BitsChangedInPlaceShowAtTheNextDraw) {
    TestDib dib(2, 2, 24);
    QImage image = BlankImage(4, 4);
    CDC dc(image);
    dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, dib.pixels.data(), &dib.header(), DIB_RGB_COLORS);
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(0, 0, 0));
    // Buffer and header stay at the same addresses and only a red byte changes, so a picture kept
    // from the first draw would show up here as a black pixel.
    dib.pixel(1, 1, 3)[2] = 255;
    dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, dib.pixels.data(), &dib.header(), DIB_RGB_COLORS);
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(255, 0, 0));
}

TEST_F(DibTest, StretchingTakesTheNearestPixelWithoutSmoothing) {
    TestDib dib(2, 1, 24);
    dib.pixel(1, 0, 3)[1] = 255;
    QImage image = BlankImage(8, 2);
    {
        CDC dc(image);
        dc.SetStretchBltMode(COLORONCOLOR);
        // Two source pixels over eight columns make four columns each: 0 to 3 black, 4 to 7 green,
        // with no mixed colour at the seam. The result is the one source row, not the two rows
        // painted.
        EXPECT_EQ(dc.StretchDIBits(0, 0, 8, 2, 0, 0, 2, 1, dib.pixels.data(), &dib.header(), DIB_RGB_COLORS,
                                   SRCCOPY),
                  1);
    }
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(image, x, 1), x < 4 ? RGB(0, 0, 0) : RGB(0, 255, 0)) << x;
}

TEST_F(DibTest, BottomUpOrCompressedBitmapsAreNotDrawn) {
    TestDib dib(2, 2, 24);
    // A positive height means that the first row in memory is the bottom one.
    dib.header().biHeight = 2;
    QImage image = BlankImage(4, 4);
    CDC dc(image);
    EXPECT_EQ(dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 2, dib.pixels.data(), &dib.header(), DIB_RGB_COLORS),
              0);
    // The height is made valid again, so that the second refusal can only come from the
    // compression field.
    dib.header().biHeight = -2;
    dib.header().biCompression = 1;
    EXPECT_EQ(
        dc.StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, dib.pixels.data(), &dib.header(), DIB_RGB_COLORS, SRCCOPY),
        0);
    EXPECT_EQ(CountColor(image, image.rect(), RGB(255, 255, 255)), 16);
}

TEST_F(DibTest, ASectionHasTheRowsOfADib) {
    const QImage section = CreateDIBSection24(5, 3);
    ASSERT_FALSE(section.isNull());
    // Equal row sizes let the section's memory be read with the same stride as a DIB's.
    EXPECT_EQ(section.bytesPerLine(), qsizetype(DibRowSize(5, 24)));
    EXPECT_TRUE(CreateDIBSection24(0, 3).isNull());
}

} // namespace
