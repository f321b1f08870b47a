// Clips written through the AVI interface and read back, and the reader's refusals of damaged files.

#include "platform/avi/AviClip.h"
#include "platform/testing/HermeticTest.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using platform::avi::VideoClip;

// Three frames of 5 x 3 pixels, each pixel told apart by frame, row and column; the odd width pads rows.
VideoClip SampleClip() {
    VideoClip clip;
    clip.width = 5;
    clip.height = 3;
    clip.microSecondsPerFrame = 100000;
    for (uint32_t n = 0; n < 3; ++n) {
        std::vector<uint32_t> frame;
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 5; ++x)
                frame.push_back(0xFF000000u | (40 * n) << 16 | (50 * y) << 8 | (30 * x + 1));
        clip.frames.push_back(frame);
    }
    return clip;
}

class AviClipTest : public platform::testing::HermeticTest {
protected:
    std::filesystem::path Path() const { return Root() / "clip.avi"; }
    std::vector<BYTE> WrittenBytes() {
        EXPECT_EQ(platform::avi::WriteVideoClip(Path(), SampleClip()), AVIERR_OK);
        std::ifstream in(Path(), std::ios::binary);
        return std::vector<BYTE>{std::istreambuf_iterator<char>(in), {}};
    }
    static size_t Find(const std::vector<BYTE>& bytes, const char* fourcc) {
        for (size_t at = 0; at + 4 <= bytes.size(); ++at)
            if (std::memcmp(&bytes[at], fourcc, 4) == 0)
                return at;
        ADD_FAILURE() << fourcc << " not found";
        return 0;
    }
    static void Put32(std::vector<BYTE>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = BYTE(value >> (8 * i));
    }
};

TEST_F(AviClipTest, AWrittenClipReadsBackFrameByFrame) {
    const VideoClip written = SampleClip();
    ASSERT_EQ(platform::avi::WriteVideoClip(Path(), written), AVIERR_OK);
    VideoClip read;
    ASSERT_EQ(platform::avi::ReadVideoClip(Path(), read), AVIERR_OK);
    EXPECT_EQ(read.width, 5);
    EXPECT_EQ(read.height, 3);
    EXPECT_EQ(read.microSecondsPerFrame, 100000u);
    EXPECT_EQ(read.frames, written.frames);
}

TEST_F(AviClipTest, AnEightBitMovieReadsThroughItsPalette) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } format{};
    format.header.biSize = sizeof format.header;
    format.header.biWidth = 3;
    format.header.biHeight = -2; // rows from the top
    format.header.biPlanes = 1;
    format.header.biBitCount = 8;
    format.header.biClrUsed = 2;
    format.colours[0] = RGBQUAD{10, 20, 30, 0};
    format.colours[1] = RGBQUAD{200, 100, 50, 0};
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, Path().wstring().c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_OK);
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 10;
    ASSERT_EQ(AVIFileCreateStreamW(file, &stream, &info), AVIERR_OK);
    ASSERT_EQ(AVIStreamSetFormat(stream, 0, &format, sizeof format), AVIERR_OK);
    const BYTE frame[8] = {0, 1, 0, 0, 1, 1, 0, 0};
    ASSERT_EQ(AVIStreamWrite(stream, 0, 1, frame, 8, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_OK);
    AVIStreamRelease(stream);
    AVIFileRelease(file);

    VideoClip read;
    ASSERT_EQ(platform::avi::ReadVideoClip(Path(), read), AVIERR_OK);
    ASSERT_EQ(read.frames.size(), 1u);
    const uint32_t dark = 0xFF1E140Au, light = 0xFF3264C8u;
    EXPECT_EQ(read.frames[0], (std::vector<uint32_t>{dark, light, dark, light, light, dark}));
}

TEST_F(AviClipTest, DamagedOrForeignFilesAreRefusedWhole) {
    const std::vector<BYTE> good = WrittenBytes();
    const size_t strf = Find(good, "strf") + 8;
    const size_t firstFrame = Find(good, "00db");
    const size_t avih = Find(good, "avih") + 8;
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
        HRESULT expected;
    };
    const std::vector<Case> cases{
        {"cut short", [](auto& b) { b.erase(b.end() - 10, b.end()); }, AVIERR_BADFORMAT},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, AVIERR_BADFORMAT},
        {"RIFF size beyond the file", [&](auto& b) { Put32(b, 4, 0x7FFFFFF0u); }, AVIERR_BADFORMAT},
        {"frame size wrong", [&](auto& b) { Put32(b, firstFrame + 4, 40); }, AVIERR_BADFORMAT},
        {"frame beyond its list", [&](auto& b) { Put32(b, firstFrame + 4, 0x10000); }, AVIERR_BADFORMAT},
        {"more frames counted than held", [&](auto& b) { Put32(b, avih + 16, 4); }, AVIERR_BADFORMAT},
        {"compressed frames", [&](auto& b) { Put32(b, strf + 16, 1); }, AVIERR_UNSUPPORTED},
        {"16-bit frames", [&](auto& b) { b[strf + 14] = 16; }, AVIERR_UNSUPPORTED},
        {"too wide", [&](auto& b) { Put32(b, strf + 4, 5000); }, AVIERR_BADSIZE},
        {"no width", [&](auto& b) { Put32(b, strf + 4, 0); }, AVIERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        VideoClip read = SampleClip();
        EXPECT_EQ(platform::avi::ReadVideoClip(bytes, read), c.expected) << c.what;
        EXPECT_TRUE(read.frames.empty()) << c.what;
        EXPECT_EQ(read.width, 0) << c.what;
    }
    VideoClip read;
    EXPECT_EQ(platform::avi::ReadVideoClip(good, read), AVIERR_OK);
    EXPECT_EQ(platform::avi::ReadVideoClip(Root() / "missing.avi", read), AVIERR_FILEOPEN);
    EXPECT_TRUE(read.frames.empty());
}

TEST_F(AviClipTest, AClipWithoutFramesOrWithFramesOfAnotherSizeIsNotWritten) {
    VideoClip clip = SampleClip();
    clip.frames[1].pop_back();
    EXPECT_EQ(platform::avi::WriteVideoClip(Path(), clip), AVIERR_BADSIZE);
    clip.frames.clear();
    EXPECT_EQ(platform::avi::WriteVideoClip(Path(), clip), AVIERR_BADPARAM);
}

} // namespace
