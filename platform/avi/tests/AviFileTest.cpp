/*
 * Checks the AVI writer by making small movies through its AVIFile calls and reading the results
 * back with the RIFF reader of avitest, and in one test with ffprobe. The tests share one 24-bit
 * frame format of 5 × 3 pixels, and most go through a helper that opens the file, creates the
 * stream and its compressed stream, sets the format and releases everything on destruction. A
 * movie is read back only after the writing side has let go of it, so the helper either lives in
 * an inner scope or is released by hand. Refused calls are compared with their exact error codes.
 */
#include "platform/avi/AviFile.h"
#include "platform/avi/tests/AviReader.h"
#include "platform/avi/tests/Ffprobe.h"
#include "platform/testing/HermeticTest.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A positive height describes a bottom-up DIB. Rows are padded to a multiple of four bytes, so 5
// pixels of 3 bytes take 16 bytes instead of 15, and 3 such rows give a biSizeImage of 48.
BITMAPINFOHEADER FrameFormat(LONG width, LONG height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DibRowSize(width, 24) * DWORD(height);
    return header;
}

// Frame n: every byte n + its position, so that frames and rows are told apart.
std::vector<BYTE> FrameBytes(const BITMAPINFOHEADER& format, int n) {
    std::vector<BYTE> bytes(format.biSizeImage);
    // The sum is cut to a byte and wraps at 256. Frame 1 starts with 37 and frame 2 with 74, so a
    // frame stored in the wrong place fails the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(n * 37 + int(i));
    return bytes;
}

// The frame rate is dwRate / dwScale. With a scale of 1 the rate is in whole frames per second,
// and a rate of 0 gives the invalid header that one test needs.
AVISTREAMINFOW VideoInfo(DWORD rate, const BITMAPINFOHEADER& format) {
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = rate;
    info.dwSuggestedBufferSize = format.biSizeImage;
    info.rcFrame = RECT{0, 0, format.biWidth, format.biHeight};
    return info;
}

// A movie opened as the export opens one: a stream, the chosen compression and the format.
struct OpenMovie {
    // Googletest's fatal assertions can't be used in a constructor, so the steps after the opening
    // are only expected: a failure is recorded and construction goes on.
    explicit OpenMovie(const std::filesystem::path& path, const BITMAPINFOHEADER& format, DWORD rate = 5) {
        opened = AVIFileOpenW(&file, path.wstring().c_str(), OF_WRITE | OF_CREATE, nullptr);
        // The result stays in 'opened' for the test to assert, and the three pointers stay null,
        // so the destructor has nothing to give back.
        if (FAILED(opened))
            return;
        AVISTREAMINFOW info = VideoInfo(rate, format);
        EXPECT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
        AVICOMPRESSOPTIONS options{};
        AVICOMPRESSOPTIONS* chosen[1] = {&options};
        EXPECT_TRUE(AVISaveOptions(nullptr, 0, 1, &stream, chosen));
        EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_OK);
        EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof format), AVIERR_OK);
    }
    ~OpenMovie() { Release(); }
    // Each pointer is swapped for null before its release. The destructor may therefore run after
    // an explicit call, or after a test has released the file itself, without giving up the same
    // reference twice.
    void Release() {
        AVIStreamRelease(std::exchange(compressed, nullptr));
        AVIStreamRelease(std::exchange(stream, nullptr));
        AVIFileRelease(std::exchange(file, nullptr));
    }
    // Writes one sample as a key frame and passes no result pointers. Tests that need other flags,
    // a wrong size or the returned counts call AVIStreamWrite directly.
    HRESULT Write(LONG position, const std::vector<BYTE>& bytes) {
        return AVIStreamWrite(compressed, position, 1, bytes.data(), LONG(bytes.size()), AVIIF_KEYFRAME,
                              nullptr, nullptr);
    }

    HRESULT opened = E_FAIL;
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PAVISTREAM compressed = nullptr;
};

class AviFileTest : public platform::testing::HermeticTest {
protected:
    std::filesystem::path Movie() const { return Root() / "movie.avi"; }

    // Writes frames 0 .. count-1 of 5 × 3 pixels: the odd width pads every row.
    void WriteFrames(int count, DWORD rate = 5) {
        // A fatal failure below leaves only this helper, not the test that called it. The movie is
        // released on return, so callers can read the file at once.
        OpenMovie movie(Movie(), m_format, rate);
        ASSERT_EQ(movie.opened, AVIERR_OK);
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(movie.Write(n, FrameBytes(m_format, n)), AVIERR_OK);
        EXPECT_EQ(AVIFileEndWriting(movie.file), AVIERR_OK);
    }

    BITMAPINFOHEADER m_format = FrameFormat(5, 3);
};

TEST_F(AviFileTest, AMovieHoldsItsHeadersFramesAndIndex) {
    // The literal sizes below rest on this value, so the test stops if the row padding is not as
    // expected.
    ASSERT_EQ(m_format.biSizeImage, 48u);
    WriteFrames(3);
    const avitest::Movie movie = avitest::ReadMovie(Movie());

    // A RIFF size leaves out the 8 bytes of its own id and size field. Equality shows that the
    // size was filled in at the end and that nothing trails the RIFF chunk.
    EXPECT_EQ(movie.riffSize + 8, movie.fileSize);
    // One second is 1,000,000 microseconds, and 5 frames per second leave 200,000 for each.
    EXPECT_EQ(movie.main.microSecPerFrame, 200000u);
    EXPECT_EQ(movie.main.flags, AVIF_HASINDEX);
    EXPECT_EQ(movie.main.totalFrames, 3u);
    EXPECT_EQ(movie.main.streams, 1u);
    EXPECT_EQ(movie.main.width, 5u);
    EXPECT_EQ(movie.main.height, 3u);
    EXPECT_EQ(movie.main.suggestedBufferSize, 48u);

    ASSERT_EQ(movie.streams.size(), 1u);
    const avitest::StreamHeader& strh = movie.streams[0].header;
    EXPECT_EQ(avitest::FourccText(strh.type), "vids");
    EXPECT_EQ(strh.scale, 1u);
    EXPECT_EQ(strh.rate, 5u);
    EXPECT_EQ(strh.length, 3u);
    EXPECT_EQ(strh.sampleSize, 0u);
    // The rectangle is stored as left, top, right, bottom, so entries 2 and 3 are the width and
    // height of a frame that starts at 0, 0.
    EXPECT_EQ(strh.frame[2], 5);
    EXPECT_EQ(strh.frame[3], 3);
    // The size is asserted first because memcmp would otherwise read past a shorter format.
    ASSERT_EQ(movie.streams[0].format.size(), sizeof m_format);
    EXPECT_EQ(std::memcmp(movie.streams[0].format.data(), &m_format, sizeof m_format), 0);

    EXPECT_EQ(movie.topLevel,
              (std::vector<FOURCC>{mmioFOURCC('L', 'I', 'S', 'T'), mmioFOURCC('i', 'd', 'x', '1')}));
    // Both counts are fatal checks, since the loop indexes the two vectors up to 2.
    ASSERT_EQ(movie.chunks.size(), 3u);
    ASSERT_EQ(movie.index.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(avitest::FourccText(movie.chunks[n].id), "00db");
        EXPECT_EQ(movie.chunks[n].data, FrameBytes(m_format, n));
        EXPECT_EQ(movie.index[n].id, movie.chunks[n].id);
        EXPECT_EQ(movie.index[n].flags, AVIIF_KEYFRAME);
        // Offsets count from the 'movi' type word. With 8 bytes of chunk header and 48 of data,
        // the three frames lie at 4, 60 and 116.
        EXPECT_EQ(movie.index[n].offset, movie.chunks[n].offset);
        EXPECT_EQ(movie.index[n].size, 48u);
    }
}

TEST_F(AviFileTest, FfprobeReadsTheMovie) {
    if (!avitest::FfprobeInstalled())
        GTEST_SKIP() << "ffprobe is not installed";
    // The rate differs from the default of 5, so the expected 10/1 can only come from the value
    // passed in.
    WriteFrames(4, 10);
    const auto probe = avitest::ProbeVideoStream(Movie());
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->at("codec_name"), "rawvideo");
    EXPECT_EQ(probe->at("width"), "5");
    EXPECT_EQ(probe->at("height"), "3");
    EXPECT_EQ(probe->at("r_frame_rate"), "10/1");
    // The first count is the one the container declares, the second comes from decoding the
    // frames. Both must agree with what was written.
    EXPECT_EQ(probe->at("nb_frames"), "4");
    EXPECT_EQ(probe->at("nb_read_frames"), "4");
}

TEST_F(AviFileTest, TheFileIsCompletedWhenItsLastReferenceGoes) {
    {
        OpenMovie movie(Movie(), m_format);
        ASSERT_EQ(movie.Write(0, FrameBytes(m_format, 0)), AVIERR_OK);
        // The streams still hold the file: it stays open for them.
        EXPECT_EQ(AVIFileRelease(std::exchange(movie.file, nullptr)), 2u);
        // The file pointer of the helper is already null at this point, and the write goes through
        // the compressed stream alone. AVIFileEndWriting is not called, so the headers and index
        // read below must come from the last release.
        ASSERT_EQ(movie.Write(1, FrameBytes(m_format, 1)), AVIERR_OK);
    }
    const avitest::Movie movie = avitest::ReadMovie(Movie());
    EXPECT_EQ(movie.main.totalFrames, 2u);
    EXPECT_EQ(movie.index.size(), 2u);
}

TEST_F(AviFileTest, AMovieWithoutFramesIsStillAValidFile) {
    { const OpenMovie empty(Movie(), m_format); }
    const avitest::Movie movie = avitest::ReadMovie(Movie());
    EXPECT_EQ(movie.main.totalFrames, 0u);
    EXPECT_TRUE(movie.chunks.empty());
    EXPECT_TRUE(movie.index.empty());
    EXPECT_EQ(movie.streams.size(), 1u);
}

TEST_F(AviFileTest, WrongCallsAreRefusedAndLeaveTheMovieIntact) {
    OpenMovie movie(Movie(), m_format);
    ASSERT_EQ(movie.Write(0, FrameBytes(m_format, 0)), AVIERR_OK);
    std::vector<BYTE> frame = FrameBytes(m_format, 1);
    // Frame 1 is due next, so position 5 would leave a gap.
    EXPECT_EQ(movie.Write(5, frame), AVIERR_BADPARAM);
    // One byte less than the 48 of the format is refused, even without the key frame flag.
    EXPECT_EQ(
        AVIStreamWrite(movie.compressed, 1, 1, frame.data(), LONG(frame.size()) - 1, 0, nullptr, nullptr),
        AVIERR_BADSIZE);
    EXPECT_EQ(AVIStreamWrite(movie.compressed, 1, 1, nullptr, LONG(frame.size()), 0, nullptr, nullptr),
              AVIERR_BADPARAM);
    // Once frames are written, the layout of the headers is fixed.
    EXPECT_EQ(AVIStreamSetFormat(movie.compressed, 0, &m_format, sizeof m_format), AVIERR_READONLY);
    PAVISTREAM another = nullptr;
    const AVISTREAMINFOW info = VideoInfo(5, m_format);
    EXPECT_EQ(AVIFileCreateStreamW(movie.file, &another, &info), AVIERR_READONLY);
    EXPECT_EQ(another, nullptr);
    LONG samples = -1, bytes = -1;
    // Position -1 appends after the last frame. The refused calls above must not have used up a
    // position, and both result values start at -1 to show that they are set.
    EXPECT_EQ(AVIStreamWrite(movie.compressed, -1, 1, frame.data(), LONG(frame.size()), AVIIF_KEYFRAME,
                             &samples, &bytes),
              AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, 48);
    EXPECT_EQ(AVIFileEndWriting(movie.file), AVIERR_OK);
    // Position 2 would be the next in order, so the refusal is due to the ended writing alone.
    EXPECT_EQ(movie.Write(2, frame), AVIERR_READONLY);
    movie.Release();
    // Only frame 0 and the appended one count.
    EXPECT_EQ(avitest::ReadMovie(Movie()).main.totalFrames, 2u);
}

TEST_F(AviFileTest, StreamsAndFormatsOutsideWhatTheWriterKnowsAreRefused) {
    PAVIFILE file = nullptr;
    const std::wstring path = Movie().wstring();
    EXPECT_EQ(AVIFileOpenW(&file, path.c_str(), OF_READ, nullptr), AVIERR_UNSUPPORTED);
    EXPECT_EQ(
        AVIFileOpenW(&file, (Root() / "no" / "such.avi").wstring().c_str(), OF_WRITE | OF_CREATE, nullptr),
        AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);
    ASSERT_EQ(AVIFileOpenW(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);

    PAVISTREAM stream = nullptr;
    // A rate of 0 would leave no frame duration to compute.
    AVISTREAMINFOW info = VideoInfo(0, m_format);
    EXPECT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_BADPARAM);
    info = VideoInfo(5, m_format);
    info.fccType = mmioFOURCC('a', 'u', 'd', 's');
    EXPECT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_UNSUPPORTED);
    info = VideoInfo(5, m_format);
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);

    AVICOMPRESSOPTIONS options{};
    options.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
    PAVISTREAM compressed = nullptr;
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(compressed, nullptr);

    const std::vector<BYTE> frame = FrameBytes(m_format, 0);
    // The stream has no format yet, so no frame size exists to check the data against.
    EXPECT_EQ(AVIStreamWrite(stream, 0, 1, frame.data(), LONG(frame.size()), 0, nullptr, nullptr),
              AVIERR_BADFORMAT);
    // Applies one change to a copy of the good format, so each refusal has a single cause and
    // m_format stays as it was.
    const auto withFormat = [&](auto change) {
        BITMAPINFOHEADER format = m_format;
        change(format);
        return AVIStreamSetFormat(stream, 0, &format, sizeof format);
    };
    EXPECT_EQ(withFormat([](BITMAPINFOHEADER& f) { f.biCompression = mmioFOURCC('M', 'J', 'P', 'G'); }),
              AVIERR_BADFORMAT);
    EXPECT_EQ(withFormat([](BITMAPINFOHEADER& f) { f.biWidth = 0; }), AVIERR_BADFORMAT);
    EXPECT_EQ(withFormat([](BITMAPINFOHEADER& f) { f.biBitCount = 12; }), AVIERR_BADFORMAT);
    EXPECT_EQ(withFormat([](BITMAPINFOHEADER& f) { f.biSize = 400; }), AVIERR_BADFORMAT);
    // A row of 65,536 pixels takes 196,608 bytes, and as many rows make 12,884,901,888 bytes, far
    // beyond what a 32-bit size holds.
    EXPECT_EQ(withFormat([](BITMAPINFOHEADER& f) { f.biWidth = f.biHeight = 1 << 16; }), AVIERR_BADSIZE);
    // A BITMAPINFOHEADER has 40 bytes, so 39 cut it short.
    EXPECT_EQ(AVIStreamSetFormat(stream, 0, &m_format, 39), AVIERR_BADFORMAT);
    EXPECT_EQ(AVIStreamSetFormat(stream, 1, &m_format, sizeof m_format), AVIERR_UNSUPPORTED);
    // The unchanged format is accepted last, which shows that the refusals left the stream usable.
    EXPECT_EQ(withFormat([](BITMAPINFOHEADER&) {}), AVIERR_OK);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST_F(AviFileTest, TheInstalledChooserDecidesTheCompression) {
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, Movie().wstring().c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    PAVISTREAM stream = nullptr;
    const AVISTREAMINFOW info = VideoInfo(5, m_format);
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    AVICOMPRESSOPTIONS* chosen[1] = {&options};

    EXPECT_TRUE(AVISaveOptions(nullptr, 0, 1, &stream, chosen));
    EXPECT_EQ(options.fccType, ICTYPE_VIDEO);
    EXPECT_EQ(options.fccHandler, comptypeDIB);

    PAVISTREAM asked = nullptr;
    // Returning false stands for a cancelled choice, which AVISaveOptions has to pass on.
    platform::avi::SetCompressionChooser([&](PAVISTREAM s, AVICOMPRESSOPTIONS&) {
        asked = s;
        return false;
    });
    EXPECT_FALSE(AVISaveOptions(nullptr, 0, 1, &stream, chosen));
    EXPECT_EQ(asked, stream);
    // The chooser refers to the local 'asked' and must not outlive this test. Null brings the
    // default choice back, as the next call shows.
    platform::avi::SetCompressionChooser(nullptr);
    EXPECT_TRUE(AVISaveOptions(nullptr, 0, 1, &stream, chosen));
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

TEST_F(AviFileTest, AFailedWriteIsReportedAndStays) {
    // Every write to this device fails as on a full disk.
    OpenMovie movie("/dev/full", m_format);
    ASSERT_EQ(movie.opened, AVIERR_OK);
    EXPECT_EQ(movie.Write(0, FrameBytes(m_format, 0)), AVIERR_FILEWRITE);
    // Asked twice, because the first failure has to persist and not be cleared by being reported.
    EXPECT_EQ(AVIFileEndWriting(movie.file), AVIERR_FILEWRITE);
    EXPECT_EQ(AVIFileEndWriting(movie.file), AVIERR_FILEWRITE);
}

} // namespace
