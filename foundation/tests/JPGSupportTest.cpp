/*
 * Writes rasters through CJPGSupport::WriteJPEG to export.jpg below the fixture's Root() and
 * checks the resulting file with decoders that are separate from the code under test. Test images
 * come from formulas over the pixel position, so the expected value of a pixel can be computed
 * again after decoding instead of being stored. Colour and 8-bit grey files go through libjpeg in
 * Decode8, while the 12-bit file made from 16-bit grey goes through dcmtk's decoder.
 * HasJfifSegment and FrameOf look at the raw bytes for facts that decoded pixels do not show. The
 * refusal tests check that bad input gives false and leaves no file at the target path.
 */
#include "foundation/JPGSupport.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmjpeg/djcparam.h"
#include "dcmtk/dcmjpeg/djdijg12.h"

namespace {

struct SRgb {
    int red;
    int green;
    int blue;
};

// What the 8-bit decoder reports of a file, with its pixels in top-down order.
struct SDecoded8 {
    int width = 0;
    int height = 0;
    int components = 0;
    // The space the samples have in the file, not that of pixels: libjpeg converts YCbCr to RGB
    // while decoding, so a colour file reports JCS_YCbCr here although its pixels are red, green,
    // blue.
    J_COLOR_SPACE fileColourSpace = JCS_UNKNOWN;
    std::vector<unsigned char> pixels;

    // Grey files have one sample per pixel, which is repeated into the three channels so that
    // callers compare grey and colour alike. Rows are packed without padding: with width 32 and 3
    // components, pixel (1, 2) starts at (2 * 32 + 1) * 3 = 195. Neither x nor y is checked, so
    // callers assert the decoded size first.
    SRgb At(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * components];
        return components == 1 ? SRgb{p[0], p[0], p[0]} : SRgb{p[0], p[1], p[2]};
    }
};

// The manager has to stay the first member: libjpeg hands back a pointer to it, and Jump casts
// that pointer to the whole STrap to reach the jump buffer.
struct STrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. Jumping back
// to the setjmp in DecodeInto turns a broken file into an ordinary false, so one bad image fails
// its test without stopping the run.
void Jump(j_common_ptr info) {
    std::longjmp(reinterpret_cast<STrap*>(info->err)->jump, 1);
}

// No objects with destructors live in this frame, so the library's longjmp skips nothing.
bool DecodeInto(std::FILE* file, SDecoded8& out) {
    // Zeroed because the error branch may destroy this struct before jpeg_create_decompress has
    // finished; jpeg_destroy_decompress skips the release when the memory manager pointer is still
    // null.
    jpeg_decompress_struct info{};
    STrap trap{};
    // The error manager must be in place before jpeg_create_decompress, which can already report
    // errors through it. jpeg_std_error fills in every handler, so error_exit is replaced after
    // that call.
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = Jump;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    out.fileColourSpace = info.jpeg_color_space;
    jpeg_start_decompress(&info);
    // The output sizes are settled by jpeg_start_decompress, whereas the file's colour space is
    // known as soon as the header has been read.
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.output_components;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * out.components);
    // jpeg_read_scanlines advances output_scanline itself, which both moves the row pointer on and
    // ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.pixels[static_cast<size_t>(info.output_scanline) * out.width * out.components];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

SDecoded8 Decode8(const std::filesystem::path& path) {
    SDecoded8 decoded;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // An EXPECT does not leave the function, hence the null test that follows. After a failed open
    // the caller gets an empty result with width 0, which its own size assertion then reports.
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        EXPECT_TRUE(DecodeInto(file, decoded));
        std::fclose(file);
    }
    return decoded;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JFIF file starts with FF D8 and then an FF E0 segment. Bytes 4 and 5 hold the segment length,
// so the identifier starts at 6; five bytes are compared because its terminating zero belongs to
// it.
bool HasJfifSegment(const std::vector<unsigned char>& file) {
    return file.size() > 11 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF && file[3] == 0xE0 &&
           std::memcmp(&file[6], "JFIF", 5) == 0;
}

// The frame header (start-of-frame segment) of a JPEG stream.
struct SFrame {
    int marker = 0;
    int precision = 0;
    int height = 0;
    int width = 0;
    int components = 0;
};

// Walks the segments that follow the two-byte start marker until it meets a frame header. The loop
// condition keeps file[at + 9], the last byte read, inside the buffer. If no frame header turns
// up, the result is all zeros, which fails the comparisons made by the tests.
SFrame FrameOf(const std::vector<unsigned char>& file) {
    size_t at = 2;
    while (at + 9 < file.size() && file[at] == 0xFF) {
        const int marker = file[at + 1];
        const size_t length = static_cast<size_t>(file[at + 2] << 8 | file[at + 3]);
        // Frame headers use the markers C0 to CF except three: C4 defines Huffman tables, C8 is
        // reserved and CC sets arithmetic coding conditions.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {marker, file[at + 4], file[at + 5] << 8 | file[at + 6], file[at + 7] << 8 | file[at + 8],
                    file[at + 9]};
        // The stored length counts its own two bytes but not the marker, hence the extra 2. A
        // first segment of length 16 at offset 2 leads to the next marker at 20.
        at += 2 + length;
    }
    return {};
}

// A smooth colour field: JPEG keeps it within a few levels.
SRgb Gradient(int x, int y, int width, int height) {
    // Width and height must be above 1, or the divisions fail. For 32 x 24 the top left pixel is
    // (0, 0, 255) and the bottom right one (255, 255, 0), so swapped channels or flipped rows miss
    // the expected colours by far more than the tolerance.
    return {x * 255 / (width - 1), y * 255 / (height - 1), 255 - (x + y) * 255 / (width + height - 2)};
}

// A raster in Windows bitmap order: blue, green, red (, pad); rows bottom-up unless topDown.
std::vector<unsigned char> BitmapOf(int width, int height, int bytesPerPixel, int stride, bool topDown,
                                    SRgb (*colour)(int, int, int, int)) {
    // The filler stays in the row padding and in the fourth byte of 4-byte pixels. A writer that
    // takes those bytes for colour produces values that do not fit the gradient.
    std::vector<unsigned char> buffer(static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
        // In a bottom-up buffer, image row 0 lands in the last buffer row: with height 24, y = 0
        // goes to row 23.
        unsigned char* row = &buffer[static_cast<size_t>(stride) * (topDown ? y : height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const SRgb c = colour(x, y, width, height);
            unsigned char* p = row + x * bytesPerPixel;
            if (bytesPerPixel == 1) {
                // The green channel serves as the grey level, which is why the monochrome test
                // compares with Gradient's green.
                p[0] = static_cast<unsigned char>(c.green);
                continue;
            }
            p[0] = static_cast<unsigned char>(c.blue);
            p[1] = static_cast<unsigned char>(c.green);
            p[2] = static_cast<unsigned char>(c.red);
        }
    }
    return buffer;
}

class JPGSupportTest : public platform::testing::HermeticTest {
protected:
    std::filesystem::path File() const { return Root() / "export.jpg"; }
};

// padding counts the bytes added after the pixels of a row. Zero has a second meaning in the test:
// WriteJPEG is then given stride 0 rather than the computed one.
struct SColourCase {
    int bytesPerPixel;
    int padding;
    bool topDown;
};

class JPGSupportColourTest : public JPGSupportTest, public ::testing::WithParamInterface<SColourCase> {};

TEST_P(JPGSupportColourTest, DecodesToTheSourceColoursInImageRowOrder) {
    const SColourCase c = GetParam();
    const int width = 32, height = 24;
    const int stride = width * c.bytesPerPixel + c.padding;
    const auto buffer = BitmapOf(width, height, c.bytesPerPixel, stride, c.topDown, Gradient);

    // Unpadded cases pass stride 0, so WriteJPEG has to work out the row size itself. The padded
    // 3-byte case has 32 * 3 + 3 = 99 bytes per row, which is no multiple of four, so the given
    // stride must be used as it is.
    ASSERT_TRUE(CJPGSupport::WriteJPEG(File().c_str(), width, height, buffer.data(), c.bytesPerPixel,
                                       c.padding == 0 ? 0 : stride, c.topDown));

    EXPECT_TRUE(HasJfifSegment(ReadBytes(File())));
    const SDecoded8 decoded = Decode8(File());
    // The size and component checks are fatal because At indexes the pixels without a bounds
    // check.
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    ASSERT_EQ(decoded.components, 3);
    EXPECT_EQ(decoded.fileColourSpace, JCS_YCbCr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const SRgb expected = Gradient(x, y, width, height), got = decoded.At(x, y);
            ASSERT_NEAR(got.red, expected.red, 12) << x << "," << y;
            ASSERT_NEAR(got.green, expected.green, 12) << x << "," << y;
            ASSERT_NEAR(got.blue, expected.blue, 12) << x << "," << y;
        }
}

// The generator builds names such as 3BytesPad3BottomUp. googletest needs them unique within the
// suite, so a new case has to differ in at least one of the three fields.
INSTANTIATE_TEST_SUITE_P(Layouts, JPGSupportColourTest,
                         ::testing::Values(SColourCase{3, 0, false}, SColourCase{3, 0, true},
                                           SColourCase{3, 3, false}, SColourCase{4, 0, false},
                                           SColourCase{4, 8, true}),
                         [](const auto& info) {
                             const SColourCase& c = info.param;
                             return std::to_string(c.bytesPerPixel) + "BytesPad" + std::to_string(c.padding) +
                                    (c.topDown ? "TopDown" : "BottomUp");
                         });

// Blue in the first buffer rows, red in the rest. Colour is stored at half resolution, so the image is
// taller than the 2x2 a bitmap could be: a blue row next to a red one would share their colour.
SRgb BlueBottomHalf(int, int y, int, int height) {
    return y >= height / 2 ? SRgb{0, 0, 255} : SRgb{255, 0, 0};
}

TEST_F(JPGSupportTest, FirstRowsOfABottomUpBufferBecomeTheBottomOfTheImage) {
    const int size = 16;
    // The vector starts at zero, so green stays 0 and the loop sets just blue and red.
    std::vector<unsigned char> buffer(static_cast<size_t>(size) * size * 3);
    for (int row = 0; row < size; ++row)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &buffer[(static_cast<size_t>(row) * size + x) * 3];
            p[0] = row < size / 2 ? 255 : 0; // blue in the first buffer rows
            p[2] = row < size / 2 ? 0 : 255; // red in the others
        }

    ASSERT_TRUE(CJPGSupport::WriteJPEG(File().c_str(), size, size, buffer.data(), 3, 0, false));

    const SDecoded8 decoded = Decode8(File());
    ASSERT_EQ(decoded.height, size);
    // The top and bottom rows are the ones farthest from the colour edge. The tolerance is wider
    // than in the gradient test because at half resolution the 16 x 16 colours fill a single 8 x 8
    // block, and the sharp edge lies inside it.
    for (int x = 0; x < size; ++x) {
        const SRgb top = decoded.At(x, 0), bottom = decoded.At(x, size - 1);
        const SRgb expectedTop = BlueBottomHalf(x, 0, size, size);
        const SRgb expectedBottom = BlueBottomHalf(x, size - 1, size, size);
        EXPECT_NEAR(top.red, expectedTop.red, 40);
        EXPECT_NEAR(top.blue, expectedTop.blue, 40);
        EXPECT_NEAR(bottom.red, expectedBottom.red, 40);
        EXPECT_NEAR(bottom.blue, expectedBottom.blue, 40);
    }
}

TEST_F(JPGSupportTest, EightBitGreyIsWrittenAsMonochrome) {
    // 20 pixels and 4 filler bytes per row; reading the rows as packed would shift the image by 4
    // pixels per row.
    const int width = 20, height = 12, stride = 24;
    const auto buffer = BitmapOf(width, height, 1, stride, false, Gradient);

    ASSERT_TRUE(CJPGSupport::WriteJPEG(File().c_str(), width, height, buffer.data(), 1, stride, false));

    const auto bytes = ReadBytes(File());
    EXPECT_TRUE(HasJfifSegment(bytes));
    EXPECT_EQ(FrameOf(bytes).precision, 8);
    const SDecoded8 decoded = Decode8(File());
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    ASSERT_EQ(decoded.components, 1);
    EXPECT_EQ(decoded.fileColourSpace, JCS_GRAYSCALE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_NEAR(decoded.At(x, y).green, Gradient(x, y, width, height).green, 4) << x << "," << y;
}

// 16-bit grey spanning the whole range; the low four bits carry noise that 12-bit samples drop.
uint16_t Grey16(int x, int y, int width, int height) {
    // The two terms reach 3000 + 1095 = 4095 at the bottom right pixel, so the mask cuts nothing
    // within the image. For 40 x 30 that pixel has noise (39 * 7 + 29 * 3) & 15 = 8 and the value
    // 0xFFF8.
    const int level = (x * 3000 / (width - 1) + y * 1095 / (height - 1)) & 0xFFF;
    return static_cast<uint16_t>(level << 4 | ((x * 7 + y * 3) & 0xF));
}

TEST_F(JPGSupportTest, SixteenBitGreyKeepsItsTopTwelveBits) {
    const int width = 40, height = 30, stride = width * 2 + 6;
    std::vector<unsigned char> buffer(static_cast<size_t>(stride) * height, 0xAB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t value = Grey16(x, y, width, height);
            unsigned char* p = &buffer[static_cast<size_t>(stride) * (height - 1 - y) + x * 2];
            // Samples go in low byte first, and image row y goes to buffer row height - 1 - y to
            // match the false passed for topDown.
            p[0] = static_cast<unsigned char>(value & 0xFF);
            p[1] = static_cast<unsigned char>(value >> 8);
        }

    ASSERT_TRUE(CJPGSupport::WriteJPEG(File().c_str(), width, height, buffer.data(), 2, stride, false));

    auto bytes = ReadBytes(File());
    EXPECT_TRUE(HasJfifSegment(bytes));
    const SFrame frame = FrameOf(bytes);
    EXPECT_EQ(frame.precision, 12);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    EXPECT_EQ(frame.components, 1);

    // The 12-bit stream needs a decoder built for that precision, so Decode8 is not used here.
    // init must succeed before decode is called.
    const DJCodecParameter parameters(ECC_monochrome, EDC_photometricInterpretation, EUC_never, EPC_default);
    DJDecompressIJG12Bit decoder(parameters, OFFalse);
    ASSERT_TRUE(decoder.init().good());
    std::vector<Uint16> samples(static_cast<size_t>(width) * height);
    ASSERT_TRUE(decoder
                    .decode(bytes.data(), static_cast<Uint32>(bytes.size()),
                            reinterpret_cast<Uint8*>(samples.data()),
                            static_cast<Uint32>(samples.size() * sizeof(Uint16)), OFFalse)
                    .good());
    // The decoder returns 12-bit samples, so the source is shifted right by four before comparing.
    // The tolerance of 24 is on a scale of 0 to 4095.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_NEAR(samples[static_cast<size_t>(y) * width + x], Grey16(x, y, width, height) >> 4, 24)
                << x << "," << y;
}

// One call that must be refused. name becomes the test's suffix, and withPixels false passes a
// null pointer in place of the buffer.
struct SRefusal {
    const char* name;
    int width;
    int height;
    int bytesPerPixel;
    bool withPixels;
};

class JPGSupportRefusalTest : public JPGSupportTest, public ::testing::WithParamInterface<SRefusal> {};

// Includes images taller than the encoders allow; the 8-bit encoder reports that after the file is open.
TEST_P(JPGSupportRefusalTest, ReturnsFalseAndLeavesNoFile) {
    const SRefusal c = GetParam();
    // A height of 0 still gets one row, so data() points to real memory and the zero height
    // remains the reason for the refusal.
    const std::vector<unsigned char> buffer(static_cast<size_t>(c.height > 0 ? c.height : 1) * 4 * 2, 0x40);

    EXPECT_FALSE(CJPGSupport::WriteJPEG(File().c_str(), c.width, c.height,
                                        c.withPixels ? buffer.data() : nullptr, c.bytesPerPixel, 0, true));

    EXPECT_FALSE(std::filesystem::exists(File()));
}

// 65501 is one more than libjpeg's JPEG_MAX_DIMENSION of 65500. It is tried with 1 and 2 bytes per
// pixel to reach both the 8-bit and the 12-bit encoder, and width 1 keeps the buffer small.
INSTANTIATE_TEST_SUITE_P(Cases, JPGSupportRefusalTest,
                         ::testing::Values(SRefusal{"ZeroWidth", 0, 2, 3, true},
                                           SRefusal{"ZeroHeight", 2, 0, 1, true},
                                           SRefusal{"NoPixels", 2, 2, 3, false},
                                           SRefusal{"FiveBytesPerPixel", 2, 2, 5, true},
                                           SRefusal{"TooTall8Bit", 1, 65501, 1, true},
                                           SRefusal{"TooTall12Bit", 1, 65501, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JPGSupportTest, UnopenableFileReturnsFalse) {
    // Four bytes serve both calls: 2 x 2 pixels of one byte, then 1 x 2 pixels of two bytes, so
    // both encoders meet the missing folder.
    const unsigned char pixels[4] = {1, 2, 3, 4};
    const auto missingFolder = Root() / "missing" / "export.jpg";

    EXPECT_FALSE(CJPGSupport::WriteJPEG(missingFolder.c_str(), 2, 2, pixels, 1, 0, true));
    EXPECT_FALSE(CJPGSupport::WriteJPEG(missingFolder.c_str(), 1, 2, pixels, 2, 0, true));
}

} // namespace
