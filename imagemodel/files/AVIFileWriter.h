#pragma once
// AVI movies of N-dimensional images: every position of the dimensions after x, y and the channels
// becomes one 24-bit frame in which the channels are combined through their LUT colours, optionally
// with the position written into its corner.

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/avi/AviFile.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/dc/DC.h"

#include <QImage>
#include <vector>

// A packed DIB: the 40-byte header, no palette, then bottom-up rows of blue, green and red.
using PackedDIB = std::vector<BYTE>;

// The movie file: it takes ready frames and owns the objects of the AVI interface.
class CAVIFile : public CObject {
public:
    CAVIFile(const CString& path, int32_t frameRate, LONG width, LONG height);
    CAVIFile(const CAVIFile&) = delete;
    CAVIFile& operator=(const CAVIFile&) = delete;
    // Completes the file when that has not been done.
    ~CAVIFile() override;

    // The frame passes to the movie and is freed in every case. The first frame opens the file, asks for
    // the compression and sets the format; a frame of another size than the first, or any failure,
    // fails, and after a failure every later frame fails at once.
    bool AddFrame(PackedDIB dib);
    virtual bool IsUsable() const { return m_usable; }
    // Writes the index and headers and closes the movie; false when that failed or the movie was not
    // usable. Nothing can be added afterwards.
    bool Finish();

private:
    bool OpenMovie(const BITMAPINFOHEADER& header, const PackedDIB& dib);
    void ReleaseAll();

    CString m_path;
    LONG m_width;
    LONG m_height;
    int32_t m_frameRate;
    AVISTREAMINFOW m_streamInfo{};
    PAVIFILE m_file = nullptr;
    PAVISTREAM m_stream = nullptr;
    PAVISTREAM m_compressedStream = nullptr;
    AVICOMPRESSOPTIONS m_options{};
    AVICOMPRESSOPTIONS* m_optionsPointer = &m_options;
    int32_t m_framesWritten = 0;
    bool m_usable = false;
};

// The colours of one channel's LUT: blue, green, red and an unused byte per entry.
using LUTColours = std::vector<BYTE>;

// The frame of one position: its packed DIB and the geometry of the samples it is built from (steps in
// samples between successive channels, pixels and rows).
class CAVIFrame {
public:
    struct Geometry {
        uint32_t channels, channelStep, width, xStep, height, yStep;
    };

    // Frames above this size are refused: a movie's sizes are 32-bit.
    static constexpr uint64_t kMaxFrameBytes = 0x40000000;

    explicit CAVIFrame(const Geometry& geometry) : m_geometry(geometry) {}

    // Each builds the frame from the samples of one position (size bytes at samples); false when the
    // frame is too large or the samples do not cover it. Grey frames combine the channels through their
    // LUTs, and pixels set in the drawn bitmap (the position text) become white.
    bool FromGray8(const BYTE* samples, uint64_t size, const QImage& drawn,
                   const std::vector<LUTColours>& luts);
    bool FromGray16(const BYTE* samples, uint64_t size, const QImage& drawn,
                    const std::vector<LUTColours>& luts);
    // Colour samples of 3 or 4 bytes: their first three bytes are blue, green and red.
    bool FromColour(const BYTE* samples, uint64_t size, int32_t bytesPerSample);

    // The packed DIB, handed over.
    PackedDIB Release() { return std::move(m_dib); }

private:
    bool Allocate();
    // The greatest sample index of the frame plus one.
    uint64_t SampleSpan() const;
    template <typename Sample>
    bool FromGray(const BYTE* samples, uint64_t size, const QImage& drawn,
                  const std::vector<LUTColours>& luts);
    BYTE* Pixel(uint32_t x, uint32_t frameRow) {
        return m_bits + size_t(frameRow) * m_rowSize + size_t(x) * 3;
    }

    Geometry m_geometry;
    PackedDIB m_dib;
    uint32_t m_rowSize = 0;
    BYTE* m_bits = nullptr;
};

class CAVIFileWriter : public CAVIFile {
public:
    CAVIFileWriter(const CString& path, int32_t frameRate) : CAVIFile(path, frameRate, -1, -1) {}

    // Writes the whole movie and completes the file.
    bool WriteImage(const CNDMultiDimImage* image);
    // Writes the text white into the bottom right corner when it fits in 80 % of the frame; a text with
    // ";" in parentheses.
    static void DrawPosition(CDC& dc, LONG width, LONG height, const CString& text);
};
