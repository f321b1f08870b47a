/*
 * Drives the plug-in's exported functions against real files and checks both the returned data and
 * the files themselves. The fixture loads the library and looks up its exports before a test body
 * runs, and unloads it afterwards. Tests describe an image with a parameter block, hand block and
 * samples to writeImage or exportImage, then read the file back through readImage and
 * getDescription. Where the stored form matters, or a file is needed that the plug-in would not
 * write, libtiff opens the same file directly. Blocks pass between the two sides as malloc-style
 * memory that the receiver owns.
 */
#include "platform/Utf.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/plugins/tiff/ParameterBlock.h"
#include "platform/testing/HermeticTest.h"

#include <dlfcn.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using namespace fileadapter;
using tiffadapter::ParameterBlockReader;
using tiffadapter::ParameterBlockWriter;

// Blocks from the writer's Release and from getDescription are released with free, so a unique_ptr
// with its default delete would be the wrong match.
struct BlockFree {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t, BlockFree>;

// The plug-in as the program loads it: by its absolute path, every export looked up by name.
class TiffAdapterTest : public platform::testing::HermeticTest {
protected:
    // The base set-up comes first and the library load second. A failed assertion here makes
    // googletest skip the test body, so tests can call the function pointers without checking
    // them.
    void SetUp() override {
        HermeticTest::SetUp();
        m_library = dlopen(TIFF_ADAPTER_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        getDescription = Export<FileAdapterGetDescription>("GetDescription");
        getSuppFileInfo = Export<FileAdapterGetSuppFileInfo>("GetSuppFileInfo");
        getSuppPartInfo = Export<FileAdapterGetSuppPartInfo>("GetSuppPartInfo");
        readImage = Export<FileAdapterReadImage>("ReadImage");
        writeImage = Export<FileAdapterWriteImage>("WriteImage");
        exportImage = Export<FileAdapterExportImage>("ExportImage");
        // CheckDebug is only looked up, not called: the test asks no more than that the export
        // exists.
        ASSERT_NE(Export<FileAdapterCheckDebug>("CheckDebug"), nullptr);
        ASSERT_TRUE(getDescription && getSuppFileInfo && getSuppPartInfo && readImage && writeImage &&
                    exportImage);
    }
    // TearDown also runs when SetUp failed, hence the check for a null handle. The order mirrors
    // SetUp. After dlclose the function pointers are dead, so nothing may call them from here on.
    void TearDown() override {
        if (m_library)
            dlclose(m_library);
        HermeticTest::TearDown();
    }

    // dlsym yields null for an unknown name, which SetUp checks. The cast is unchecked: the
    // function type must match the export's real signature, or the call itself is undefined.
    template <typename Function> Function Export(const char* name) {
        return reinterpret_cast<Function>(dlsym(m_library, name));
    }

    // The plug-in takes UTF-16 paths, while libtiff and the standard streams in these tests use
    // Root() / name directly. The string is returned by value, so a c_str() taken from an unnamed
    // result lasts only to the end of that statement.
    std::u16string PathOf(const char* name) const { return platform::Utf8ToUtf16((Root() / name).string()); }

    // Describes a single plane and takes ownership of the finished block. Without a date the
    // tcDateTime entry is left out altogether, not stored empty.
    static Block PlaneBlock(int width, int length, int bits, int samples, const char16_t* date = nullptr) {
        ParameterBlockWriter writer;
        writer.AddLong(u"nImageWidth", width, u"Width");
        writer.AddLong(u"nImageLength", length, u"Length");
        writer.AddLong(u"nBitsPerSample", bits, u"Bits per Sample");
        writer.AddLong(u"nSamplesPerPixel", samples, u"Samples per Pixel");
        if (date)
            writer.AddText(u"tcDateTime", date, u"Date/Time");
        return Block(writer.Release());
    }

    // Steps by 7 so that neighbouring samples differ and shifted or swapped data shows. For bytes
    // the value wraps: index 36 gives 255, index 37 gives 262, stored as 6. The pattern repeats
    // after 256 bytes.
    template <typename Sample> static std::vector<Sample> Ramp(size_t count) {
        std::vector<Sample> samples(count);
        for (size_t i = 0; i < count; ++i)
            samples[i] = Sample(i * 7 + 3);
        return samples;
    }

    // These stay null until SetUp fills them and are valid only while m_library is open.
    FileAdapterGetDescription getDescription = nullptr;
    FileAdapterGetSuppFileInfo getSuppFileInfo = nullptr;
    FileAdapterGetSuppPartInfo getSuppPartInfo = nullptr;
    FileAdapterReadImage readImage = nullptr;
    FileAdapterWriteImage writeImage = nullptr;
    FileAdapterExportImage exportImage = nullptr;

private:
    // Owned handle from dlopen, closed in TearDown.
    void* m_library = nullptr;
};

// Writes one plane per combination of depth, sample count and palette, then checks samples,
// palette and description. The cases share one file name, so later ones also write over earlier
// ones.
TEST_F(TiffAdapterTest, PlanesOfEveryKindComeBackAsWritten) {
    struct Case {
        int bits;
        int samples;
        bool palette;
    };
    for (const Case& c : {Case{8, 1, true}, Case{8, 1, false}, Case{16, 1, false}, Case{16, 1, true},
                          Case{8, 3, false}, Case{16, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.samples << " samples");
        const int width = 37, length = 5;
        // The exact buffer size the plug-in expects, without row padding: 16 bits and 3 samples
        // give 37 * 5 * 3 * 2 = 1110 bytes.
        const size_t bytes = size_t(width) * length * c.samples * (c.bits / 8);
        const std::vector<uint8_t> samples = Ramp<uint8_t>(bytes);
        // Three runs of 2^bits entries, one per colour: 768 entries for 8 bits, 196608 for 16.
        std::vector<uint16_t> palette(3u << c.bits);
        std::iota(palette.begin(), palette.end(), uint16_t(0));
        // Restarts the count in each run. For 8 bits, entry 256 + 5 would otherwise hold 261
        // instead of 5, and the three colours would not form the grey ramp checked below.
        for (uint16_t& entry : palette)
            entry %= 256;
        const Block block = PlaneBlock(width, length, c.bits, c.samples, u"2026:12:21 16:30:05");
        const std::u16string path = PathOf("plane.tif");
        // The flag has to agree with the block's sample count; a colour write with a one-sample
        // block is refused, as a later test shows.
        const uint32_t flags = c.samples == 3 ? kWriteColour : 0;
        ASSERT_TRUE(writeImage(path.c_str(), block.get(), c.palette ? palette.data() : nullptr,
                               samples.data(), bytes, flags));

        std::vector<uint8_t> read(bytes);
        std::vector<uint16_t> readPalette(kReadPaletteBytes / 2);
        ASSERT_TRUE(readImage(path.c_str(), block.get(), readPalette.data(), read.data(), bytes));
        EXPECT_EQ(read, samples);
        // Colours are compared for 8 bits only, at one place in each run of 256: offsets 0, 256
        // and 512.
        if (c.palette && c.bits == 8) {
            EXPECT_EQ(readPalette[5], 5);
            EXPECT_EQ(readPalette[256 + 5], 5);
            EXPECT_EQ(readPalette[512 + 255], 255);
        }

        uint8_t* described = nullptr;
        ASSERT_TRUE(getDescription(path.c_str(), &described));
        // Takes over the block at once, so a later failed check cannot leak it.
        const Block description(described);
        const ParameterBlockReader reader(description.get());
        EXPECT_EQ(reader.GetLong(u"nImageWidth"), width);
        EXPECT_EQ(reader.GetLong(u"nImageLength"), length);
        EXPECT_EQ(reader.GetLong(u"nBitsPerSample"), c.bits);
        EXPECT_EQ(reader.GetLong(u"nSamplesPerPixel"), c.samples);
        // Neither value was in the block that was written: a file with one page is described as
        // one load scanned in xy.
        EXPECT_EQ(reader.GetLong(u"nLoadCount"), 1);
        EXPECT_EQ(reader.GetText(u"tcScanMode"), u"xy");
        // The date comes back in another form: a comma replaces the space and a three-digit
        // fraction is added.
        EXPECT_EQ(reader.GetText(u"tcTimeStamp0_0"), u"2026:12:21,16:30:05:000");
    }
}

// Files are written over in place: what was there before, longer or shorter, leaves no byte behind.
TEST_F(TiffAdapterTest, AFileWrittenOverAnotherHoldsTheBytesOfOneWrittenAnew) {
    // Returns the raw file, so length and unused bytes count too, not just the decoded image. A
    // file that cannot be opened gives an empty vector, which is why the writes are asserted
    // first.
    const auto bytesOf = [&](const char* name) {
        std::ifstream file(Root() / name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), {});
    };
    const Block large = PlaneBlock(64, 40, 16, 3);
    // The large plane has 15360 sample bytes against 36 for the small one, so the pairs cover both
    // shrinking and growing files.
    const std::vector<uint8_t> largeSamples = Ramp<uint8_t>(64 * 40 * 3 * 2);
    const Block small = PlaneBlock(9, 4, 8, 1);
    const std::vector<uint8_t> smallSamples = Ramp<uint8_t>(9 * 4);
    ParameterBlockWriter stackWriter;
    stackWriter.AddLong(u"nLoadCount", 3, u"");
    stackWriter.AddLong(u"nChannelCount", 2, u"");
    stackWriter.AddLong(u"nImageWidth", 9, u"Width");
    stackWriter.AddLong(u"nImageLength", 4, u"Length");
    stackWriter.AddLong(u"nBitsPerSample", 8, u"Bits per Sample");
    stackWriter.AddLong(u"nSamplesPerPixel", 1, u"Samples per Pixel");
    const Block stack(stackWriter.Release());
    // Three loads of two channels make six pages of 36 bytes, 216 in all.
    const std::vector<uint8_t> stackSamples = Ramp<uint8_t>(9 * 4 * 3 * 2);
    // The lambdas capture by reference, so the blocks and sample vectors above must outlive this
    // table.
    const std::pair<const char*, std::function<bool(const std::u16string&)>> writers[] = {
        {"a deep colour plane",
         [&](const std::u16string& path) {
             return writeImage(path.c_str(), large.get(), nullptr, largeSamples.data(), largeSamples.size(),
                               kWriteColour);
         }},
        {"a small grey plane",
         [&](const std::u16string& path) {
             return writeImage(path.c_str(), small.get(), nullptr, smallSamples.data(), smallSamples.size(),
                               0);
         }},
        {"a stack of six pages", [&](const std::u16string& path) {
             return exportImage(path.c_str(), stack.get(), nullptr, stackSamples.data(), stackSamples.size(),
                                1);
         }}};
    // Runs all nine ordered pairs, including each writer over its own output.
    for (const auto& [beforeName, before] : writers)
        for (const auto& [afterName, after] : writers) {
            SCOPED_TRACE(testing::Message() << afterName << " over " << beforeName);
            ASSERT_TRUE(after(PathOf("anew.tif")));
            ASSERT_TRUE(before(PathOf("over.tif")));
            ASSERT_TRUE(after(PathOf("over.tif")));
            EXPECT_EQ(bytesOf("over.tif"), bytesOf("anew.tif"));
            // Without this the next pair would write anew.tif over an old file, and the reference
            // would no longer be a fresh one. over.tif may stay, since it is meant to be
            // overwritten.
            std::filesystem::remove(Root() / "anew.tif");
        }
}

// Each refused call breaks one condition, so the size check and the comparison with the block are
// tested apart.
TEST_F(TiffAdapterTest, ReadingRefusesWhatDoesNotFitTheBufferOrTheDescription) {
    const std::u16string path = PathOf("plane.tif");
    const std::vector<uint8_t> samples = Ramp<uint8_t>(16 * 8);
    ASSERT_TRUE(writeImage(path.c_str(), PlaneBlock(16, 8, 8, 1).get(), nullptr, samples.data(), 128, 0));

    // A fill value that shows stray writes: a refused read must leave the caller's buffer as it
    // was.
    std::vector<uint8_t> buffer(256, 0xAA);
    // With no block, only the buffer size can be wrong. The file needs exactly 128 bytes, so 127
    // is refused, and so is the roomier 256.
    EXPECT_FALSE(readImage(path.c_str(), nullptr, nullptr, buffer.data(), 127));
    EXPECT_FALSE(readImage(path.c_str(), nullptr, nullptr, buffer.data(), 256));
    // 8 by 16 also takes 128 bytes, so the size alone would pass; width and length must be
    // compared with the file one by one.
    EXPECT_FALSE(readImage(path.c_str(), PlaneBlock(8, 16, 8, 1).get(), nullptr, buffer.data(), 128));
    // Here the buffer fits the file but the block claims 16 bits per sample, so the depth is
    // compared as well.
    EXPECT_FALSE(readImage(path.c_str(), PlaneBlock(16, 8, 16, 1).get(), nullptr, buffer.data(), 128));
    EXPECT_EQ(buffer, std::vector<uint8_t>(256, 0xAA));

    // Sizes that do not match the description are never written.
    EXPECT_FALSE(writeImage(PathOf("short.tif").c_str(), PlaneBlock(16, 8, 8, 1).get(), nullptr,
                            samples.data(), 127, 0));
    EXPECT_FALSE(writeImage(PathOf("colour.tif").c_str(), PlaneBlock(16, 8, 8, 1).get(), nullptr,
                            samples.data(), 128, kWriteColour));
    // A refused write must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(Root() / "short.tif"));
}

// Covers a file with bad content, a valid file of an unsupported layout and a file that does not
// exist; all three must fail in the same way.
TEST_F(TiffAdapterTest, DamagedAndUnsupportedFilesAreRefused) {
    std::ofstream(Root() / "garbage.tif") << "II*\0 this is no image file";
    {
        // Tiled pages are not read.
        TIFF* tiled = TIFFOpen((Root() / "tiled.tif").c_str(), "w");
        ASSERT_NE(tiled, nullptr);
        TIFFSetField(tiled, TIFFTAG_IMAGEWIDTH, 32);
        TIFFSetField(tiled, TIFFTAG_IMAGELENGTH, 32);
        TIFFSetField(tiled, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiled, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiled, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiled, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiled, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile(256, 1);
        // A 32 by 32 image in 16 by 16 tiles has four tiles of 256 bytes, numbered 0 to 3.
        for (int t = 0; t < 4; ++t)
            TIFFWriteEncodedTile(tiled, t, tile.data(), tile.size());
        // Closing writes the directory out, so the file is complete before the plug-in opens it.
        TIFFClose(tiled);
    }
    // 1024 bytes is just what the tiled image would need, so its refusal cannot be put down to the
    // buffer size.
    std::vector<uint8_t> buffer(32 * 32, 0xAA);
    for (const char* name : {"garbage.tif", "tiled.tif", "missing.tif"}) {
        SCOPED_TRACE(name);
        const std::u16string path = PathOf(name);
        // A non-null marker, never to be freed or followed. It proves that getDescription sets the
        // pointer to null on failure instead of leaving it alone.
        uint8_t* block = reinterpret_cast<uint8_t*>(1);
        EXPECT_FALSE(getDescription(path.c_str(), &block));
        EXPECT_EQ(block, nullptr);
        EXPECT_FALSE(readImage(path.c_str(), nullptr, nullptr, buffer.data(), buffer.size()));
    }
    EXPECT_EQ(buffer, std::vector<uint8_t>(32 * 32, 0xAA));
}

// Exports loads and channels as one file and checks that the plug-in reads it as a plain run of
// pages, then looks at one page's colour map with libtiff.
TEST_F(TiffAdapterTest, ExportedStacksReadBackPageAfterPage) {
    const int width = 9, length = 4, loads = 3, channels = 2;
    ParameterBlockWriter writer;
    writer.AddLong(u"nLoadCount", loads, u"");
    writer.AddLong(u"nChannelCount", channels, u"");
    writer.AddLong(u"nImageWidth", width, u"Width");
    writer.AddLong(u"nImageLength", length, u"Length");
    writer.AddLong(u"nBitsPerSample", 8, u"Bits per Sample");
    writer.AddLong(u"nSamplesPerPixel", 1, u"Samples per Pixel");
    const Block block(writer.Release());
    const size_t bytes = size_t(width) * length * loads * channels;
    const std::vector<uint8_t> samples = Ramp<uint8_t>(bytes);
    // One palette per channel, laid end to end, each kReadPaletteBytes long; the division by 2
    // turns bytes into entries.
    std::vector<uint16_t> palettes(channels * kReadPaletteBytes / 2, 0);
    palettes[kReadPaletteBytes / 2 + 7] = 200; // red of entry 7 in the second channel's palette

    const std::u16string path = PathOf("stack.tif");
    // The sample size must match exactly; one byte short is refused.
    EXPECT_FALSE(exportImage(path.c_str(), block.get(), palettes.data(), samples.data(), bytes - 1, 1));
    ASSERT_TRUE(exportImage(path.c_str(), block.get(), palettes.data(), samples.data(), bytes, 1));

    uint8_t* described = nullptr;
    ASSERT_TRUE(getDescription(path.c_str(), &described));
    const Block description(described);
    // The split into channels is not reported back: 3 loads of 2 channels are described as 6
    // loads.
    EXPECT_EQ(ParameterBlockReader(description.get()).GetLong(u"nLoadCount"), loads * channels);
    EXPECT_EQ(ParameterBlockReader(description.get()).GetText(u"tcScanMode"), u"xyz");
    // The exported block held no date, so the description has no stamp entry at all.
    EXPECT_EQ(ParameterBlockReader(description.get()).GetText(u"tcTimeStamp0_0"), std::nullopt);

    std::vector<uint8_t> read(bytes);
    ASSERT_TRUE(readImage(path.c_str(), nullptr, nullptr, read.data(), bytes));
    EXPECT_EQ(read, samples);

    TIFF* file = TIFFOpen((Root() / "stack.tif").c_str(), "r");
    ASSERT_NE(file, nullptr);
    // Directories count from zero, so this selects the fourth page, one that carries the second
    // channel's palette.
    ASSERT_TRUE(TIFFSetDirectory(file, loads));
    // libtiff owns these arrays; they are not freed here and must be read before TIFFClose.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    ASSERT_TRUE(TIFFGetField(file, TIFFTAG_COLORMAP, &red, &green, &blue));
    // The file stores colours in 16 bits. Multiplying by 257 spreads 0 to 255 over the whole
    // range: 200 becomes 51400 and 255 becomes 65535.
    EXPECT_EQ(red[7], 200 * 257);
    TIFFClose(file);
}

// A palette that only repeats the grey ramp is written as a plain grey image, while one differing
// entry is enough to make it a palette image. Only the used bits count in that comparison.
TEST_F(TiffAdapterTest, OnlyAPaletteOtherThanTheGreyRampBecomesAColourMap) {
    struct Case {
        int bits;
        // How many of the bits carry data. With 12 of 16, the ramp covers entries 0 to 4095 and
        // the rest of each run stays zero, yet it still counts as grey.
        int filled;
        int changed; // the palette entry made to differ from the grey ramp, or -1
        bool palette;
        uint16_t photometric;
    };
    for (const Case& c :
         {Case{8, 8, -1, true, PHOTOMETRIC_MINISBLACK}, Case{8, 8, 17, true, PHOTOMETRIC_PALETTE},
          Case{8, 8, -1, false, PHOTOMETRIC_MINISBLACK}, Case{16, 12, -1, true, PHOTOMETRIC_MINISBLACK},
          Case{16, 12, 4095, true, PHOTOMETRIC_PALETTE}}) {
        SCOPED_TRACE(testing::Message() << c.filled << " bits, entry " << c.changed);
        std::vector<uint16_t> palette(3u << c.bits, 0);
        for (size_t k = 0; k < (size_t(1) << c.filled); ++k)
            palette[k] = palette[(size_t(1) << c.bits) + k] = palette[(size_t(2) << c.bits) + k] =
                uint16_t(k);
        // Changes the first colour's run only, so entry 17 becomes 1, 17, 17. Entry 4095 is the
        // last used one for 12 bits and tests the end of the range.
        if (c.changed >= 0)
            palette[size_t(c.changed)] = 1;
        ParameterBlockWriter writer;
        writer.AddLong(u"nImageWidth", 4, u"Width");
        writer.AddLong(u"nImageLength", 2, u"Length");
        writer.AddLong(u"nBitsPerSample", c.bits, u"Bits per Sample");
        writer.AddLong(u"nFilledBitsPerSample", c.filled, u"Used Bits per Sample");
        writer.AddLong(u"nSamplesPerPixel", 1, u"Samples per Pixel");
        const Block block(writer.Release());
        const std::vector<uint8_t> samples(size_t(8) * (c.bits / 8), 1);
        const std::u16string path = PathOf("plane.tif");
        ASSERT_TRUE(writeImage(path.c_str(), block.get(), c.palette ? palette.data() : nullptr,
                               samples.data(), samples.size(), 0));

        TIFF* file = TIFFOpen((Root() / "plane.tif").c_str(), "r");
        ASSERT_NE(file, nullptr);
        uint16_t photometric = 0;
        double smax = 0;
        EXPECT_TRUE(TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric));
        EXPECT_EQ(photometric, c.photometric);
        // The tag is present only when fewer bits are used than stored; its value is not compared.
        EXPECT_EQ(TIFFGetField(file, TIFFTAG_SMAXSAMPLEVALUE, &smax) == 1, c.filled < c.bits);
        TIFFClose(file);

        // Both forms give the program the same colours back.
        std::vector<uint16_t> read(kReadPaletteBytes / 2, 0);
        std::vector<uint8_t> back(samples.size());
        ASSERT_TRUE(readImage(path.c_str(), block.get(), read.data(), back.data(), back.size()));
        EXPECT_EQ(back, samples);
        EXPECT_EQ(read[2], c.changed == 2 ? 1 : 2);
        // The palette read back has runs of 256 entries for 16-bit files too, so this is the last
        // entry of the third colour.
        EXPECT_EQ(read[512 + 255], 255);
        uint8_t* described = nullptr;
        ASSERT_TRUE(getDescription(path.c_str(), &described));
        const Block description(described);
        EXPECT_EQ(ParameterBlockReader(description.get()).GetLong(u"nFilledBitsPerSample"), c.filled);
    }
}

// Pages in the file run through the channels first, while readImage returns all pages of one
// channel together. The reordering applies only if the counts in the description multiply to the
// number of pages; otherwise file order stands.
TEST_F(TiffAdapterTest, PagesFollowTheDescribedOrderOnlyWhereItCoversTheFile) {
    struct Case {
        const char* description;
        // With 2 channels and 3 slices, pages 0, 2 and 4 belong to the first channel and 1, 3 and
        // 5 to the second. Two channels by two slices make 4, not 6, so that case keeps file
        // order, as do a count that is no number and free text.
        std::vector<uint8_t> order; // the page read into each place
    };
    for (const Case& c :
         {Case{"images=6\nchannels=2\nslices=3\nhyperstack=true\n", {0, 2, 4, 1, 3, 5}},
          Case{"ImageJ=1.11a\nimages=6\nchannels=3\nframes=2\nhyperstack=true\nmode=composite\n"
               "loop=false\n",
               {0, 3, 1, 4, 2, 5}},
          Case{"channels=3\nslices=1\nframes=2\n", {0, 3, 1, 4, 2, 5}},
          Case{"channels=2\nslices=2\n", {0, 1, 2, 3, 4, 5}},
          Case{"channels=two\nslices=3\n", {0, 1, 2, 3, 4, 5}},
          Case{"a page of cells", {0, 1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(c.description);
        TIFF* file = TIFFOpen((Root() / "pages.tif").c_str(), "w");
        ASSERT_NE(file, nullptr);
        for (uint8_t page = 0; page < 6; ++page) {
            TIFFSetField(file, TIFFTAG_IMAGEWIDTH, 1);
            TIFFSetField(file, TIFFTAG_IMAGELENGTH, 1);
            TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            // Only the first page carries the description, and that is enough to order the whole
            // file.
            if (page == 0)
                TIFFSetField(file, TIFFTAG_IMAGEDESCRIPTION, c.description);
            // The last digit of the seconds is the page number, so a stamp can be traced to its
            // page.
            const std::string date = "2026:12:21 16:30:0" + std::to_string(page);
            TIFFSetField(file, TIFFTAG_DATETIME, date.c_str());
            // Each page is a single pixel holding its own number, so the samples read back are
            // directly the list of pages.
            uint8_t sample = page;
            ASSERT_EQ(TIFFWriteScanline(file, &sample, 0, 0), 1);
            // Ends the current page and starts an empty one, which is why the tags are set again
            // on each pass.
            ASSERT_TRUE(TIFFWriteDirectory(file));
        }
        TIFFClose(file);
        std::vector<uint8_t> read(6);
        ASSERT_TRUE(readImage(PathOf("pages.tif").c_str(), nullptr, nullptr, read.data(), read.size()));
        EXPECT_EQ(read, c.order);
        // The pages' stamps come in the same order.
        uint8_t* described = nullptr;
        ASSERT_TRUE(getDescription(PathOf("pages.tif").c_str(), &described));
        const Block description(described);
        // Looks at the second place: for the order 0, 2, 4, 1, 3, 5 it must hold page 2's stamp,
        // 16:30:02.
        EXPECT_EQ(ParameterBlockReader(description.get()).GetText(u"tcTimeStamp0_1"),
                  u"2026:12:21,16:30:0" + platform::Utf8ToUtf16(std::to_string(c.order[1])) + u":000");
    }
}

TEST_F(TiffAdapterTest, FormatTextsHaveThreeParts) {
    // Filled with a letter instead of zeros, so the comparisons pass only if the plug-in writes
    // the terminating null itself.
    std::vector<char16_t> text(kFormatTextBytes / 2, u'x');
    ASSERT_TRUE(getSuppFileInfo(text.data(), 1));
    EXPECT_EQ(std::u16string(text.data()), u"Tagged image files|tif|Uncompressed strips");
    ASSERT_TRUE(getSuppPartInfo(text.data(), 0));
    EXPECT_EQ(std::u16string(text.data()), u"Tagged image file planes|tif|One file per plane");
    // A null buffer is refused, not written to.
    EXPECT_FALSE(getSuppFileInfo(nullptr, 0));
}

} // namespace
