/*
 * Exports stored images as AVI movies and reads the files back, checking headers, index, frame
 * bytes, drawn coordinates and which images are refused. The AVIExportTest cases go the whole way:
 * StoredImage and SetLUTs build the image, an answer is queued for the message box, Export writes
 * the movie, and PixelOf, Lit and WhitePixels judge the chunks that avitest::ReadMovie returns.
 * The answer has to be queued before an export that asks its question. The AVIFrameTest cases need
 * no store and call CAVIFile, CAVIFrame and DrawPosition directly.
 */
#include "imagemodel/files/AVIFileWriter.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/avi/tests/AviReader.h"
#include "platform/UiHooks.h"
#include "platform/avi/tests/Ffprobe.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "store/client/testing/RealVessamoService.h"

#include <filesystem>
#include <vector>

namespace {

// Compared literally with the text of the box shown, so it has to match the writer's question word
// for word.
constexpr const wchar_t* kQuestion = L"Would you like to display slice coordinates in the movie?";

struct Rgb {
    BYTE red, green, blue;
};

// The pixel (x, y) of a frame of a movie, y counted from the top of the picture.
Rgb PixelOf(const avitest::Chunk& frame, uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
    // A frame is stored from the bottom row up, each row padded to a multiple of four bytes. In a
    // picture of 6 × 4 pixels a row of 18 bytes takes 20, so pixel (5, 0) starts at (4 - 1 - 0) *
    // 20 + 5 * 3 = 75.
    const size_t at = size_t(height - 1 - y) * DibRowSize(LONG(width), 24) + size_t(x) * 3;
    // A 24-bit pixel lies in memory as blue, green, red, hence the falling offsets. at() throws
    // for a pixel beyond the frame's data, so a frame that is too short fails the test.
    return Rgb{frame.data.at(at + 2), frame.data.at(at + 1), frame.data.at(at)};
}

// Which of red, green and blue are lit: "RG" for yellow, "" for black.
std::string Lit(const Rgb& pixel) {
    std::string lit;
    // The threshold is half brightness, so the tests do not depend on exact table values. The
    // letters come in the order R, G, B, which the expected strings have to follow.
    if (pixel.red > 128)
        lit += 'R';
    if (pixel.green > 128)
        lit += 'G';
    if (pixel.blue > 128)
        lit += 'B';
    return lit;
}

int WhitePixels(const avitest::Chunk& frame, uint32_t width, uint32_t height, QRect area) {
    // right() and bottom() of a QRect are the last pixels inside it, so both loops include them:
    // QRect(60, 20, 60, 20) covers x from 60 to 119 and y from 20 to 39. Only full white counts,
    // not the blended edge of a letter.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const Rgb pixel = PixelOf(frame, width, height, uint32_t(x), uint32_t(y));
            count += pixel.red == 255 && pixel.green == 255 && pixel.blue == 255;
        }
    return count;
}

void SetLUTs(CNDMultiDimImage& image, std::initializer_list<int32_t> schemes) {
    // The schemes are given in channel order; RedGreenSeries relies on the first one colouring
    // channel 0.
    auto luts = std::make_unique<CNDLUTAttachment>();
    for (const int32_t scheme : schemes)
        luts->Add(CNDLUTDescription::FromID(scheme));
    image.GetDescription()->SetLUTAttachment(std::move(luts));
}

class AVIExportTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    AVIExportTest() : RealVessamoServiceTest(u"imagemodel_files_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureGuiApplication();
    }
    // The chooser and the catalogue of tables outlive a single test. Without the reset a
    // cancelling chooser would fail later exports, and leftover tables would upset the counts of
    // recycled ones.
    void TearDown() override {
        platform::avi::SetCompressionChooser(nullptr);
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }

    std::filesystem::path Movie() const { return Root() / "series.avi"; }
    bool Export(const CNDMultiDimImage& image, int32_t frameRate = 5) {
        // The writer is destroyed on return, so its file is finished before a test reads it.
        CAVIFileWriter writer(CString(Movie().wstring()), frameRate);
        return writer.WriteImage(&image);
    }

    // Two channels over three time points: red where x < 3 (but not at t = 1), green where y < 2.
    std::unique_ptr<CNDMultiDimImage> RedGreenSeries() {
        auto image =
            StoredImage({{NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Channel, 2}, {NDKind::T, 3}}, 1, 8);
        SetLUTs(*image, {NDColourScheme::Red, NDColourScheme::Green});
        // x runs fastest, then y, channel and t, with 6 * 4 = 24 samples to a plane and 48 to a
        // time point. Sample 75 is x = 3, y = 0, channel 1, t = 1, and gets 255 because y < 2.
        WriteSamples<uint8_t>(*image, [](size_t i) {
            const size_t x = i % 6, y = i / 6 % 4, channel = i / 24 % 2, t = i / 48;
            return channel == 0 ? (x < 3 && t != 1 ? 255 : 0) : (y < 2 ? 255 : 0);
        });
        return image;
    }

    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(AVIExportTest, AnImageSeriesBecomesAMovieOfItsTimePoints) {
    const auto image = RedGreenSeries();
    m_boxes.Answer(IDNO);
    std::vector<bool> waitCursor;
    // The export has to show the wait cursor once and then hide it. The handler refers to the
    // local vector, so it is removed right after the export.
    platform::SetWaitCursorHandler([&](bool shown) { waitCursor.push_back(shown); });
    ASSERT_TRUE(Export(*image));
    platform::SetWaitCursorHandler(nullptr);
    EXPECT_EQ(waitCursor, (std::vector<bool>{true, false}));

    const auto boxes = m_boxes.Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_EQ(boxes[0].style, MB_YESNO | MB_ICONQUESTION);

    const avitest::Movie movie = avitest::ReadMovie(Movie());
    // The size field of a RIFF file leaves out the four bytes of the tag before it and its own
    // four.
    EXPECT_EQ(movie.riffSize + 8, movie.fileSize);
    EXPECT_EQ(movie.main.totalFrames, 3u);
    EXPECT_EQ(movie.main.width, 6u);
    EXPECT_EQ(movie.main.height, 4u);
    // One second shared by 5 frames: 1000000 / 5 = 200000 microseconds.
    EXPECT_EQ(movie.main.microSecPerFrame, 200000u);
    ASSERT_EQ(movie.streams.size(), 1u);
    EXPECT_EQ(movie.streams[0].header.rate, 5u);
    EXPECT_EQ(movie.streams[0].header.length, 3u);
    BITMAPINFOHEADER format{};
    ASSERT_EQ(movie.streams[0].format.size(), sizeof format);
    std::memcpy(&format, movie.streams[0].format.data(), sizeof format);
    EXPECT_EQ(format.biBitCount, 24);
    EXPECT_EQ(format.biWidth, 6);
    EXPECT_EQ(format.biHeight, 4);
    // Four rows of 20 bytes, 80 bytes in all.
    EXPECT_EQ(format.biSizeImage, 4 * DibRowSize(6, 24));
    ASSERT_EQ(movie.chunks.size(), 3u);
    ASSERT_EQ(movie.index.size(), 3u);
    // Uncompressed frames do not depend on each other, so each one is a key frame of full size,
    // and its index entry must lead to its chunk.
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(movie.index[n].offset, movie.chunks[n].offset);
        EXPECT_EQ(movie.index[n].flags, AVIIF_KEYFRAME);
        EXPECT_EQ(movie.chunks[n].data.size(), format.biSizeImage);
    }
    // Red and green at full value give yellow; the picture stands upright.
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 6, 4, 0, 0)), "RG");
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 6, 4, 5, 0)), "G");
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 6, 4, 0, 3)), "R");
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 6, 4, 5, 3)), "");
    // Red is off at t = 1, so the pixel that was yellow keeps only its green. The third frame
    // equals the first because t matters nowhere else.
    EXPECT_EQ(Lit(PixelOf(movie.chunks[1], 6, 4, 0, 0)), "G");
    EXPECT_EQ(movie.chunks[2].data, movie.chunks[0].data);
    // The channels' tables went back to the catalogue.
    EXPECT_EQ(CDBLookUpTables::GetInstance()->GetCompoundCount(), 0);
    // One table for each of the two channels.
    EXPECT_EQ(CDBLookUpTables::GetInstance()->GetRecycledImages().size(), 2u);
}

TEST_F(AVIExportTest, FfprobePlaysTheExportedMovie) {
    if (!avitest::FfprobeInstalled())
        GTEST_SKIP() << "ffprobe is not installed";
    const auto image = RedGreenSeries();
    m_boxes.Answer(IDNO);
    // A rate other than Export's default of 5 shows that the argument reaches the stream.
    ASSERT_TRUE(Export(*image, 12));
    const auto probe = avitest::ProbeVideoStream(Movie());
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->at("codec_name"), "rawvideo");
    EXPECT_EQ(probe->at("pix_fmt"), "bgr24");
    EXPECT_EQ(probe->at("width"), "6");
    EXPECT_EQ(probe->at("height"), "4");
    EXPECT_EQ(probe->at("r_frame_rate"), "12/1");
    EXPECT_EQ(probe->at("nb_read_frames"), "3");
}

TEST_F(AVIExportTest, TheSliceCoordinatesAreWrittenWhenTheUserWantsThem) {
    const auto image = StoredImage(
        {{NDKind::X, 120}, {NDKind::Y, 40}, {NDKind::Channel, 1}, {NDKind::T, 2, Q(0, L"s"), Q(1, L"s")}}, 1,
        8);
    SetLUTs(*image, {NDColourScheme::Red});
    // With every sample at zero the picture itself is black, so white pixels can come only from
    // the drawn text, and only the text can make the two frames differ.
    WriteSamples<uint8_t>(*image, [](size_t) { return 0; });
    for (const int answer : {IDYES, IDNO}) {
        m_boxes.Answer(answer);
        ASSERT_TRUE(Export(*image));
        const avitest::Movie movie = avitest::ReadMovie(Movie());
        ASSERT_EQ(movie.chunks.size(), 2u);
        // The text belongs in the lower right quarter; the upper left quarter has to stay free of
        // it under either answer.
        const int corner = WhitePixels(movie.chunks[0], 120, 40, QRect(60, 20, 60, 20));
        EXPECT_EQ(corner > 0, answer == IDYES);
        EXPECT_EQ(WhitePixels(movie.chunks[0], 120, 40, QRect(0, 0, 60, 20)), 0);
        // Each frame shows its own time.
        EXPECT_EQ(movie.chunks[0].data != movie.chunks[1].data, answer == IDYES);
    }
}

TEST_F(AVIExportTest, OnlyImagesWithoutAnAngleOrWithMoreDimensionsAreAskedAbout) {
    // With four dimensions, an angle or the packed kind in its place suppresses the question,
    // while Z does not. A fifth dimension beside the angle brings the question back.
    const struct {
        std::vector<TestAxis> extra;
        bool asks;
    } cases[] = {
        {{}, true},
        {{{NDKind::Angle, 2}}, false},
        {{{NDKind::Pack(L'N', L'A'), 2}}, false},
        {{{NDKind::Z, 2}, {NDKind::Angle, 2}}, true},
        {{{NDKind::Z, 2}}, true},
    };
    for (const auto& c : cases) {
        std::vector<TestAxis> axes = {{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 1}};
        axes.insert(axes.end(), c.extra.begin(), c.extra.end());
        const auto image = StoredImage(axes, 1, 8);
        // The recorder keeps the boxes of earlier cases, so only the growth of its list belongs to
        // this one.
        const size_t before = m_boxes.Shown().size();
        m_boxes.Answer(IDNO); // an answer a case does not use goes to the next, alike
        EXPECT_TRUE(Export(*image));
        EXPECT_EQ(m_boxes.Shown().size() - before, c.asks ? 1u : 0u) << axes.size() << " dimensions";
    }
}

TEST_F(AVIExportTest, SixteenBitSamplesAboveTheirDepthTakeTheLastColour) {
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 1}}, 2, 12);
    SetLUTs(*image, {NDColourScheme::Gray});
    // With 12 bits in use 4095 is the highest value that has a colour. 0xFFFF lies beyond it and
    // has to be held at the last entry instead of being looked up past the table's end.
    WriteSamples<uint16_t>(*image, [](size_t i) { return i == 0 ? 0 : i == 1 ? 4095 : 0xFFFF; });
    m_boxes.Answer(IDNO);
    ASSERT_TRUE(Export(*image));
    const avitest::Movie movie = avitest::ReadMovie(Movie());
    ASSERT_EQ(movie.chunks.size(), 1u);
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 3, 1, 0, 0)), "");
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 3, 1, 1, 0)), "RGB");
    EXPECT_EQ(Lit(PixelOf(movie.chunks[0], 3, 1, 2, 0)), "RGB");
}

TEST_F(AVIExportTest, ImagesAMovieCannotShowAndACancelledChoiceFail) {
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    const auto noChannel = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8);
    // Neither image has a channel dimension. Both fail like the null image below, before a file is
    // created.
    EXPECT_FALSE(Export(*plane));
    EXPECT_FALSE(Export(*noChannel));
    {
        CAVIFileWriter writer(CString(Movie().wstring()), 5);
        EXPECT_FALSE(writer.WriteImage(nullptr));
    }
    EXPECT_FALSE(std::filesystem::exists(Movie()));

    const auto image = RedGreenSeries();
    m_boxes.Answer(IDNO);
    // A frame rate of zero gives no movie either, and leaves no file.
    EXPECT_FALSE(Export(*image, 0));
    EXPECT_FALSE(std::filesystem::exists(Movie()));

    // A chooser that returns false plays the user's cancel. The file already exists at that point
    // and stays on disk, but the writer can no longer be used.
    platform::avi::SetCompressionChooser([](PAVISTREAM, AVICOMPRESSOPTIONS&) { return false; });
    m_boxes.Answer(IDNO);
    CAVIFileWriter writer(CString(Movie().wstring()), 5);
    EXPECT_FALSE(writer.WriteImage(image.get()));
    EXPECT_FALSE(writer.IsUsable());
    EXPECT_TRUE(std::filesystem::exists(Movie()));
}

// The movie file and its frames without a store.
class AVIFrameTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::testing::EnsureGuiApplication();
    }

    static PackedDIB BlackFrame(uint32_t width, uint32_t height) {
        // One channel whose samples lie without gaps: x step 1, y step equal to the width. The
        // callers look only at whether a frame of this size is accepted. The check below is an
        // EXPECT because the ASSERT macros work only in functions that return void.
        CAVIFrame frame({1, 0, width, 1, height, width});
        const std::vector<BYTE> samples(size_t(width) * height, 0);
        EXPECT_TRUE(frame.FromGray8(samples.data(), samples.size(), QImage(), {LUTColours(256 * 4, 0xFF)}));
        return frame.Release();
    }
};

TEST_F(AVIFrameTest, AFrameOfAnotherSizeFailsAndAFailedMovieTakesNoMoreFrames) {
    const std::filesystem::path path = Root() / "frames.avi";
    {
        CAVIFile movie(CString(path.wstring()), 5, -1, -1);
        ASSERT_TRUE(movie.IsUsable());
        // An empty frame is refused without spoiling the movie. The first accepted frame sets the
        // size, the two of other sizes are turned away singly, and a further 4 × 4 frame still
        // goes in, which gives the two frames counted below. After Finish nothing more is taken.
        EXPECT_FALSE(movie.AddFrame({}));
        EXPECT_TRUE(movie.AddFrame(BlackFrame(4, 4)));
        EXPECT_FALSE(movie.AddFrame(BlackFrame(5, 4)));
        EXPECT_FALSE(movie.AddFrame(BlackFrame(4, 3)));
        EXPECT_TRUE(movie.AddFrame(BlackFrame(4, 4)));
        EXPECT_TRUE(movie.Finish());
        EXPECT_FALSE(movie.AddFrame(BlackFrame(4, 4)));
    }
    EXPECT_EQ(avitest::ReadMovie(path).main.totalFrames, 2u);

    // A movie that cannot be opened fails its first frame and every later one.
    CAVIFile broken(CString((Root() / "missing" / "frames.avi").wstring()), 5, -1, -1);
    EXPECT_FALSE(broken.AddFrame(BlackFrame(4, 4)));
    EXPECT_FALSE(broken.IsUsable());
    EXPECT_FALSE(broken.AddFrame(BlackFrame(4, 4)));
    EXPECT_FALSE(broken.Finish());
}

TEST_F(AVIFrameTest, FramesCombineChannelsAndAreStoredBottomUp) {
    // Two pixels in one row over two rows, two channels of 8-bit samples: channel step 4, x step 1, y step 2.
    const std::vector<BYTE> samples = {255, 0, 0, 255, /* second channel */ 255, 255, 0, 0};
    LUTColours red(256 * 4, 0), green(256 * 4, 0);
    // A table entry has four bytes with blue first, so offset 1 is green and offset 2 is red. Only
    // the sample value 255 has a colour here.
    red[255 * 4 + 2] = 255;
    green[255 * 4 + 1] = 255;
    // The numbers go in pairs of count and step: channels 2 and 4, x 2 and 1, y 2 and 2.
    CAVIFrame gray({2, 4, 2, 1, 2, 2});
    ASSERT_TRUE(gray.FromGray8(samples.data(), samples.size(), QImage(), {red, green}));
    const PackedDIB dib = gray.Release();
    // A header of 40 bytes, then two rows of 2 * 3 = 6 bytes padded to 8; the second row therefore
    // starts at bits + 8.
    ASSERT_EQ(dib.size(), 40u + 2 * 8);
    const BYTE* bits = dib.data() + 40;
    // The DIB's first row is the picture's bottom row (y = 1): (0,1) black, (1,1) red.
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 6), (std::vector<BYTE>{0, 0, 0, 0, 0, 255}));
    // The top row: (0,0) red and green, (1,0) green.
    EXPECT_EQ(std::vector<BYTE>(bits + 8, bits + 14), (std::vector<BYTE>{0, 255, 255, 0, 255, 0}));

    // Colour samples give their first three bytes as blue, green, red.
    const std::vector<BYTE> colours = {1, 2, 3, 9, 4, 5, 6, 9};
    CAVIFrame colour({1, 0, 2, 1, 1, 2});
    // The last argument is the size of a sample in bytes. The fourth byte of each, 9, must not
    // turn up in the frame.
    ASSERT_TRUE(colour.FromColour(colours.data(), colours.size(), 4));
    const PackedDIB colourDib = colour.Release();
    EXPECT_EQ(std::vector<BYTE>(colourDib.begin() + 40, colourDib.begin() + 46),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));

    // Samples that do not cover the frame are refused.
    CAVIFrame short_({2, 4, 2, 1, 2, 2});
    // The last sample needed has the index 1 * 4 + 1 * 1 + 1 * 2 = 7, so eight are required and
    // seven are one too few.
    EXPECT_FALSE(short_.FromGray8(samples.data(), samples.size() - 1, QImage(), {red, green}));
}

TEST_F(AVIFrameTest, APositionIsDrawnInTheCornerOnlyWhenItFits) {
    // Half brightness is enough here, so the smoothed edges of letters count too, unlike in
    // WhitePixels.
    const auto whiteIn = [](const QImage& image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qBlue(image.pixel(x, y)) >= 128;
        return count;
    };
    const auto drawn = [](int width, int height, const CString& text) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        CDC dc(image);
        CAVIFileWriter::DrawPosition(dc, width, height, text);
        return image;
    };
    const QImage fits = drawn(200, 60, L"t=1.000 s");
    EXPECT_GT(whiteIn(fits, QRect(100, 30, 100, 30)), 0);
    EXPECT_EQ(whiteIn(fits, QRect(0, 0, 100, 30)), 0);
    EXPECT_EQ(whiteIn(fits, QRect(197, 0, 3, 60)), 0); // 3 pixels from the edge
    // A text wider than the picture is left out altogether instead of being cut off, and an empty
    // one draws nothing.
    EXPECT_EQ(whiteIn(drawn(60, 60, L"t=1.000 s   z=2.000 µm"), QRect(0, 0, 60, 60)), 0);
    EXPECT_EQ(whiteIn(drawn(200, 60, L""), QRect(0, 0, 200, 60)), 0);
}

} // namespace
