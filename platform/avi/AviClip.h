#pragma once
// Short clips of uncompressed frames as whole AVI files: written through the AVI file interface, and
// read back from the first video stream of a RIFF 'AVI ' file of 8-bit (with palette), 24-bit or 32-bit
// DIB frames. Every size read is checked against the file and its list before it is used, so that a
// damaged file is refused whole.

#include "platform/avi/AviFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform::avi {

struct VideoClip {
    int32_t width = 0;
    int32_t height = 0;
    DWORD microSecondsPerFrame = 0;
    // Each frame as 0xFFRRGGBB pixels, rows from the top.
    std::vector<std::vector<uint32_t>> frames;
};

// The most the reader takes: a file of 64 MiB, 4096 pixels a side, 64 Mi pixels in all frames.
constexpr uint64_t kMaxReadFileSize = uint64_t(64) << 20;
constexpr int32_t kMaxReadSide = 4096;
constexpr uint64_t kMaxReadPixels = uint64_t(64) << 20;

// AVIERR_OK with the clip; AVIERR_FILEOPEN for a file that cannot be read, AVIERR_BADFORMAT for a
// damaged one (sizes beyond their list, a frame of the wrong size, fewer frames than the header
// counts), AVIERR_UNSUPPORTED for other streams or pixel formats, AVIERR_BADSIZE beyond the bounds
// above. On failure the clip is left empty.
HRESULT ReadVideoClip(const std::filesystem::path& path, VideoClip& clip);
HRESULT ReadVideoClip(const std::vector<BYTE>& bytes, VideoClip& clip);

// Writes the clip as 24-bit frames at 1000000 / microSecondsPerFrame frames a second (at least one).
// Every frame must hold width x height pixels.
HRESULT WriteVideoClip(const std::filesystem::path& path, const VideoClip& clip);

} // namespace platform::avi
