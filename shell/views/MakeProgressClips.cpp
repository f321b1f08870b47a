// Draws the two clips of the progress panel and writes them as AVI files into the given folder:
// 1159.avi for loading (a page drawn out of a folder) and 1160.avi for saving (a page put into it).

#include "platform/avi/AviClip.h"

#include <algorithm>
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeProgressClips <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!WriteClip(folder / "1159.avi", true) || !WriteClip(folder / "1160.avi", false)) {
        std::fprintf(stderr, "MakeProgressClips: cannot write the clips into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
