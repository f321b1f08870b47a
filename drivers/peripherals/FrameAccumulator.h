#pragma once
// The running frame average of a frame-grabber scan data source: sums per pixel and channel (16-bit
// while the frame and sample counts let them, which halves the memory traffic, 32-bit beyond) fed from
// raw board lines (pixels of samples of one byte per channel, interleaved), and the 8-bit channel planes
// of the scan engine's buffer written from them as sum / frames shifted by the rounded base-2 logarithm
// of the samples per pixel. Divisions by frame counts that are no power of two are multiplications by a
// prepared reciprocal up to a set frame count, so that a frame costs no division per pixel.

#include "scanning/core/ScanDataSourceBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFrameAccumulator {
public:
    // The frame of the buffer: its channel planes, pixels per line, lines, samples per pixel (the
    // controller factor) and whether it is scanned in both directions (scan direction 2).
    struct SLayout {
        size_t channels = 0;
        size_t width = 0;
        size_t lines = 0;
        size_t samples = 1;
        bool bidirectional = false;

        static SLayout Of(const CScanDataSourceBuffer& buffer);
        // Bytes of one raw board line.
        size_t RawLineBytes() const { return width * samples * channels; }
        size_t FrameBytes() const { return RawLineBytes() * lines; }
    };

    // Sums and reciprocals (frame counts up to divisionTables) for the buffer's frame, all zero;
    // E_NOMEMORY (0x2000000E) when memory runs out, with nothing kept.
    void Prepare(CScanDataSourceBuffer& buffer, LONG divisionTables);
    void Release();
    bool IsPrepared() const { return m_buffer != nullptr; }
    const SLayout& Layout() const { return m_layout; }

    // Starts a new average.
    void ResetSums();
    // Adds the raw lines [first, first + count) (line L at memory + L x pitch) to the sums and writes
    // the average of frames frames into the planes; at one frame the lines replace the sums. In both scan
    // directions the odd lines are added mirrored, as the scan ran them backwards.
    void AddLines(const uint8_t* memory, size_t pitch, size_t first, size_t count, uint32_t frames);

    // Plane edits after a block, in every channel plane.
    void MirrorLines(size_t first, size_t count);
    void CopyLine(size_t from, size_t to);
    // Pixel 0 of each line takes the value of pixel 1.
    void RepeatSecondPixel(size_t first, size_t count);

    // sum / divisor as (sum x multiplier) >> shift, exact for every sum below limit.
    struct SReciprocal {
        uint32_t multiplier = 0;
        unsigned shift = 0;
        uint32_t limit = 0;

        static SReciprocal Of(uint32_t divisor, uint32_t limit);
    };

private:
    struct SChannelSums {
        std::unique_ptr<uint16_t[]> narrow;
        std::unique_ptr<uint32_t[]> wide;
    };

    // Adds the raw line to the sums of line l, then writes each channel's pixels from its sums.
    template <class Sum>
    void AddLine(const uint8_t* line, size_t l, uint32_t frames,
                 std::unique_ptr<Sum[]> SChannelSums::*sumsOf);
    void Widen();

    CScanDataSourceBuffer* m_buffer = nullptr;
    SLayout m_layout;
    unsigned m_sampleShift = 0;
    std::vector<SChannelSums> m_sums;
    bool m_wide = false;
    // Entry n is the reciprocal of frame counts n that are no power of two, exact over the sums of n
    // frames; the others stay unset.
    std::vector<SReciprocal> m_reciprocals;
};
