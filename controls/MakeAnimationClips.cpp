// Draws the animation clips and writes them as AVI files into the given folder: 1159.avi for loading
// (a page drawn out of a folder), 1160.avi for saving (a page put into it) and Filterwheel.avi for the
// hardware's start (a filter wheel turning).

#include "platform/avi/AviClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int32_t kWidth = 30;
constexpr int32_t kHeight = 32;
constexpr int kFrames = 8;
constexpr uint32_t kBackground = 0xFFFFFFFFu;
constexpr uint32_t kFolder = 0xFFE8B64Au;
constexpr uint32_t kFolderEdge = 0xFF8A6518u;
constexpr uint32_t kPage = 0xFFF4F4F4u;
constexpr uint32_t kPageEdge = 0xFF404040u;
constexpr uint32_t kWriting = 0xFF3050B0u;

struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth * kHeight), kBackground);
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
        for (int32_t y = std::max(top, 0); y < std::min(bottom, kHeight); ++y)
            for (int32_t x = std::max(left, 0); x < std::min(right, kWidth); ++x)
                pixels[size_t(y * kWidth + x)] = colour;
    }
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fill, uint32_t edge) {
        Fill(left, top, right, bottom, edge);
        Fill(left + 1, top + 1, right - 1, bottom - 1, fill);
    }
};

// The page stands `lift` pixels above its place in the folder; the folder's front hides its foot.
std::vector<uint32_t> DrawFrame(int32_t lift) {
    Canvas canvas;
    canvas.Frame(2, 14, 28, 31, kFolder, kFolderEdge);
    canvas.Fill(3, 12, 12, 14, kFolderEdge);
    const int32_t top = 14 - lift;
    canvas.Frame(8, top, 22, top + 16, kPage, kPageEdge);
    for (int32_t line = top + 3; line < top + 14; line += 3)
        canvas.Fill(10, line, 20, line + 1, kWriting);
    canvas.Frame(2, 20, 28, 31, kFolder, kFolderEdge);
    return canvas.pixels;
}

bool WriteClip(const std::filesystem::path& path, bool outOfTheFolder) {
    platform::avi::VideoClip clip;
    clip.width = kWidth;
    clip.height = kHeight;
    clip.microSecondsPerFrame = 125000;
    for (int n = 0; n < kFrames; ++n) {
        const int32_t step = outOfTheFolder ? n : kFrames - 1 - n;
        clip.frames.push_back(DrawFrame(2 * step));
    }
    return SUCCEEDED(platform::avi::WriteVideoClip(path, clip));
}

// The filter wheel: a grey disc with six coloured filters around its hub, turned a twelfth of the
// way between two filters in each frame.
constexpr int32_t kWheelSide = 64;
constexpr int kWheelFrames = 12;
constexpr uint32_t kWheel = 0xFF808890u;
constexpr uint32_t kWheelEdge = 0xFF303438u;
constexpr uint32_t kFilters[6] = {0xFF3050D0u, 0xFF30A040u, 0xFFE0C020u, 0xFFE07020u, 0xFFC02020u, 0xFF8030A0u};

std::vector<uint32_t> DrawWheel(int frame) {
    std::vector<uint32_t> pixels(size_t(kWheelSide * kWheelSide), kBackground);
    const double centre = (kWheelSide - 1) / 2.0;
    const double turn = 2.0 * M_PI * frame / (6.0 * kWheelFrames / 2.0);
    for (int32_t y = 0; y < kWheelSide; ++y)
        for (int32_t x = 0; x < kWheelSide; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            const double r = std::hypot(dx, dy);
            uint32_t colour = kBackground;
            if (r <= 30.0)
                colour = r > 28.5 || r < 4.0 ? kWheelEdge : kWheel;
            for (int filter = 0; filter < 6; ++filter) {
                const double angle = turn + filter * M_PI / 3.0;
                if (std::hypot(dx - 18.0 * std::cos(angle), dy - 18.0 * std::sin(angle)) <= 7.5)
                    colour = kFilters[filter];
            }
            pixels[size_t(y * kWheelSide + x)] = colour;
        }
    return pixels;
}

bool WriteWheelClip(const std::filesystem::path& path) {
    platform::avi::VideoClip clip;
    clip.width = kWheelSide;
    clip.height = kWheelSide;
    clip.microSecondsPerFrame = 100000;
    for (int n = 0; n < kWheelFrames; ++n)
        clip.frames.push_back(DrawWheel(n));
    return SUCCEEDED(platform::avi::WriteVideoClip(path, clip));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeAnimationClips <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!WriteClip(folder / "1159.avi", true) || !WriteClip(folder / "1160.avi", false) ||
        !WriteWheelClip(folder / "Filterwheel.avi")) {
        std::fprintf(stderr, "MakeAnimationClips: cannot write the clips into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
