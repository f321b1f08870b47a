/*
 * Checks CFastDIB by drawing small bitmaps into a QImage and reading pixels back, and by
 * inspecting packed headers directly. The drawing tests mostly use a red ramp, in which a pixel's
 * red value names the source column it came from, so a wrong offset or scale shows up as a wrong
 * number. The constructor flag chooses between the device stretch (true) and the software stretch
 * (false).
 */
#include "viewer/display/FastDIB.h"

#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

class FastDIBTest : public platform::testing::GuiTest {
protected:
    // An 8-bit bitmap whose pixel x of every row is x and whose colour x is RGB(x, 0, 0).
    static void MakeRedRamp(CFastDIB& dib, int32_t width, int32_t height) {
        // An 8-bit pixel can index 256 colours, so the table is filled completely; widths above
        // 256 would make the ramp wrap.
        std::vector<RGBQUAD> colours(256);
        for (int i = 0; i < 256; ++i)
            colours[size_t(i)] = RGBQUAD{0, 0, BYTE(i), 0};
        ASSERT_NE(dib.Create(width, height, 8, nullptr, colours.data()), nullptr);
        // Bitmap rows are padded to 4 bytes: 6 pixels of 8 bits take 8 bytes, so the width cannot
        // serve as the stride.
        const int32_t stride = DibRowSize(width, 8);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                dib.GetBits()[y * stride + x] = BYTE(x);
    }
};

TEST_F(FastDIBTest, EqualSizesAreSetUnscaledWhateverTheStretchFlag) {
    for (const bool byGdi : {true, false}) {
        CFastDIB dib(byGdi);
        MakeRedRamp(dib, 6, 2);
        QImage image = BlankImage(20, 10);
        {
            CDC dc(image);
            // A software stretch would scale the bitmap to the 40 x 30 image rectangle.
            EXPECT_EQ(dib.Draw(dc, RECT{0, 0, 40, 30}, RECT{10, 4, 14, 6}, RECT{2, 0, 6, 2}), 1);
        }
        // Source columns 2 to 5 land on device columns 10 to 13, hence red 2 + x.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, 10 + x, 5), RGB(2 + x, 0, 0)) << byGdi << ' ' << x;
        // Right and bottom edges are exclusive, so column 14 and row 6 stay white.
        EXPECT_EQ(PixelAt(image, 14, 5), RGB(255, 255, 255));
        EXPECT_EQ(PixelAt(image, 10, 6), RGB(255, 255, 255));
    }
}

TEST_F(FastDIBTest, ExternalBitsShowTheCallersMemoryAtEveryDraw) {
    std::vector<BYTE> pixels(size_t(DibRowSize(2, 24) * 2), 0);
    CFastDIB dib(true);
    CFastDIB::HPackedDIB header = dib.Create(2, 2, 24, pixels.data());
    ASSERT_NE(header, nullptr);
    // With the caller's own pixel memory the header carries this value in biClrImportant, and
    // GetBits returns the caller's pointer.
    EXPECT_EQ(header->biClrImportant, 0xFFFFFFFFu);
    EXPECT_EQ(dib.GetBits(), pixels.data());
    QImage image = BlankImage(2, 2);
    CDC dc(image);
    dib.Draw(dc, RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2});
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(0, 0, 0));
    // A row of 2 pixels takes 6 bytes padded to 8, so offset 8 + 3 is the second pixel of the
    // second row, whose first byte is blue.
    pixels[size_t(DibRowSize(2, 24) + 3)] = 200; // blue of pixel (1, 1)
    dib.Draw(dc, RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2}, RECT{0, 0, 2, 2});
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(0, 0, 200));
}

// Expected columns are scaled by the full image rectangle, not by the part drawn. In the second
// case device column 0 lies 4990 pixels into the rectangle, and 20 * 4990 / 5000 gives column 19.
TEST_F(FastDIBTest, TheSoftwareStretchSamplesFromTheTopLeftOfAnyImageRectangle) {
    const struct {
        int32_t bitmapWidth;
        RECT imageRect;
        RECT dest;
    } cases[] = {
        // Column x from column 100 x / 250: the last one from column 99.
        {100, {5, 0, 255, 1}, {5, 0, 255, 1}},
        // Only the far end of a 5000-pixel image rectangle lies on the device.
        {20, {-4990, 0, 10, 1}, {0, 0, 10, 1}},
    };
    for (const auto& c : cases) {
        CFastDIB dib(false);
        MakeRedRamp(dib, c.bitmapWidth, 1);
        QImage image = BlankImage(260, 1);
        {
            CDC dc(image);
            dib.Draw(dc, c.imageRect, c.dest, RECT{0, 0, c.bitmapWidth, 1});
        }
        const int32_t width = c.imageRect.right - c.imageRect.left;
        for (int32_t x = c.dest.left; x < c.dest.right; ++x)
            ASSERT_EQ(PixelAt(image, x, 0), RGB(c.bitmapWidth * (x - c.imageRect.left) / width, 0, 0)) << x;
        EXPECT_EQ(PixelAt(image, c.dest.right, 0), RGB(255, 255, 255));
    }
}

TEST_F(FastDIBTest, TheDeviceStretchTakesTheNearestPixel) {
    CFastDIB dib(true);
    MakeRedRamp(dib, 2, 1);
    QImage image = BlankImage(8, 2);
    {
        CDC dc(image);
        dib.Draw(dc, RECT{0, 0, 8, 2}, RECT{0, 0, 8, 2}, RECT{0, 0, 2, 1});
    }
    // Two source columns over eight device columns give four each; the colours must be exactly 0
    // or 1, without blending.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(image, x, 1), RGB(x < 4 ? 0 : 1, 0, 0)) << x;
}

TEST_F(FastDIBTest, TheColourTableIsCopiedOnlyWhereABitmapHasOne) {
    const std::vector<RGBQUAD> colours(256, RGBQUAD{1, 2, 3, 0});
    CFastDIB dib(true);
    const CFastDIB::HPackedDIB grey = dib.Create(4, 4, 8);
    ASSERT_NE(grey, nullptr);
    const auto* table = reinterpret_cast<const RGBQUAD*>(grey + 1);
    EXPECT_EQ(table[255].rgbRed, 0);
    const CFastDIB::HPackedDIB colour = dib.Create(4, 4, 24, nullptr, colours.data());
    ASSERT_NE(colour, nullptr);
    // A 24-bit bitmap has no colour table even when colours are passed, so its pixels follow the
    // header directly.
    EXPECT_EQ(CFastDIB::GetDIBColorCount(colour), 0);
    EXPECT_EQ(CFastDIB::GetDIBBits(colour), reinterpret_cast<BYTE*>(colour + 1));
    // A zero width makes Create fail and leaves no bitmap behind: GetBits is then null and Draw
    // returns 0.
    EXPECT_EQ(dib.Create(0, 4, 8), nullptr);
    EXPECT_EQ(dib.GetBits(), nullptr);
    QImage image = BlankImage(1, 1);
    CDC dc(image);
    EXPECT_EQ(dib.Draw(dc, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}), 0);
}

TEST_F(FastDIBTest, HeadersAnswerTheirSizesColoursAndBits) {
    CFastDIB::HPackedDIB dib = CFastDIB::AllocPackedDIB(7, 5, 8, false, nullptr);
    ASSERT_NE(dib, nullptr);
    // A negative height marks a top-down bitmap; GetDIBHeight answers with its magnitude.
    EXPECT_EQ(dib->biHeight, -5);
    EXPECT_EQ(CFastDIB::GetDIBWidth(dib), 7);
    EXPECT_EQ(CFastDIB::GetDIBHeight(dib), 5);
    EXPECT_EQ(CFastDIB::GetDIBColorCount(dib), 256);
    EXPECT_EQ(dib->biSizeImage, CFastDIB::GetDIBImageSize(7, 5, 8));
    // 7 pixels of 3 bytes are 21, padded to 24 per row, and the sign of the height does not count.
    EXPECT_EQ(CFastDIB::GetDIBImageSize(7, -5, 24), 24u * 5);
    LOGPALETTE palette;
    palette.palNumEntries = 3;
    palette.palPalEntry[2] = PALETTEENTRY{10, 20, 30, 0};
    EXPECT_EQ(CFastDIB::SetDIBPalette(palette, dib), 3);
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + 1);
    // Palette entries store red first and RGBQUAD stores blue first, so the copy has to swap the
    // channels.
    EXPECT_EQ(table[2].rgbBlue, 30);
    EXPECT_EQ(table[2].rgbRed, 10);
    // A non-zero biClrUsed overrides the 256 colours implied by the depth, and it also limits how
    // many of the 3 palette entries are copied.
    dib->biClrUsed = 2;
    EXPECT_EQ(CFastDIB::GetDIBColorCount(dib), 2);
    EXPECT_EQ(CFastDIB::SetDIBPalette(palette, dib), 2);
    CFastDIB::FreePackedDIB(dib);

    // The older core header: 16-bit sizes and colour entries of three bytes.
    alignas(8) std::vector<BYTE> core(12 + 16 * 3 + 8, 0);
    const BITMAPCOREHEADER header{12, 9, 4, 1, 4};
    std::memcpy(core.data(), &header, sizeof header);
    // The leading size field, 12 here, is what tells the two header kinds apart behind the same
    // pointer type. 4 bits give 16 colours of 3 bytes, so the pixels start at byte 60.
    const auto* asInfo = reinterpret_cast<const BITMAPINFOHEADER*>(core.data());
    EXPECT_EQ(CFastDIB::GetDIBWidth(asInfo), 9);
    EXPECT_EQ(CFastDIB::GetDIBHeight(asInfo), 4);
    EXPECT_EQ(CFastDIB::GetDIBColorCount(asInfo), 16);
    EXPECT_EQ(CFastDIB::GetDIBBits(asInfo), core.data() + 12 + 16 * 3);
}

} // namespace
