/*
 * Turns an N-dimensional image into an AVI movie through Video for Windows. WriteImage takes the
 * x, y and channel layout from the analyser, steps an iterator over the other dimensions, has a
 * CAVIFrame build a 24-bit DIB from each block and hands it to AddFrame. The first accepted frame
 * opens the file and its streams; Finish ends the writing and releases them. m_usable ties the
 * steps together: a failed open or write clears it, as does Finish, and nothing sets it again, so
 * one object makes at most one movie.
 */
#include "imagemodel/files/AVIFileWriter.h"

#include "imagemodel/NDColourSchemes.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/ImageDimensionIterator.h"
#include "platform/UiHooks.h"
#include "workspace/core/MessageBox.h"

#include <cstring>

namespace {

constexpr DWORD kMinimumVersion = 0x010A;
constexpr UINT kQuestionYesNo = 0x884;
constexpr uint32_t kLogicalAngle = NDKind::Pack(L'N', L'A');

bool VersionUsable() {
    return HIWORD(VideoForWindowsVersion()) >= kMinimumVersion;
}

// The colours of every entry of the table, read once for the whole movie.
LUTColours ReadColours(CNDLookUpTable* table) {
    LUTColours colours;
    if (!table)
        return colours;
    table->WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& entries) {
        // Four bytes per entry, so entry 5 starts at byte 20; the fourth byte keeps the zero from
        // resize. Without a table the result stays empty, which FromGray takes as a channel to
        // leave out.
        colours.resize(size_t(entries.GetCount()) * 4);
        for (uint32_t i = 0; i < entries.GetCount(); ++i)
            entries.GetRGB(i, colours[4 * i + 2], colours[4 * i + 1], colours[4 * i]);
    });
    return colours;
}

// Hands the channels' tables back to the catalogue however the export ends.
class ChannelTables {
public:
    explicit ChannelTables(std::unique_ptr<CNDImageCollection> tables) : m_tables(std::move(tables)) {}
    ~ChannelTables() {
        if (m_tables)
            CImageAnalyser::ReleaseChannelLUTImages(*m_tables);
    }
    ChannelTables(const ChannelTables&) = delete;
    ChannelTables& operator=(const ChannelTables&) = delete;

    bool Exist() const { return m_tables != nullptr; }
    // Only to be called when Exist() is true, as the collection is dereferenced unchecked. The
    // position in the result is the channel index that FromGray looks up.
    std::vector<LUTColours> Colours() const {
        std::vector<LUTColours> colours;
        for (int32_t i = 0; i < m_tables->GetCount(); ++i)
            colours.push_back(ReadColours(static_cast<CNDLookUpTable*>(m_tables->GetAt(i))));
        return colours;
    }

private:
    std::unique_ptr<CNDImageCollection> m_tables;
};

} // namespace

// A width or height of -1 leaves that size open until the first frame sets it.
CAVIFile::CAVIFile(const CString& path, int32_t frameRate, LONG width, LONG height)
    : m_path(path), m_width(width), m_height(height), m_frameRate(frameRate) {
    m_usable = VersionUsable();
    if (m_usable)
        AVIFileInit();
}

CAVIFile::~CAVIFile() {
    ReleaseAll();
    // Asks for the version again instead of testing m_usable, which a failed frame or Finish may
    // have cleared since; the AVIFileInit of the constructor still needs its matching exit.
    if (VersionUsable())
        AVIFileExit();
}

void CAVIFile::ReleaseAll() {
    // The compressed stream was made from the plain one and both belong to the file, so they go in
    // the reverse order of their creation. Each pointer is nulled as it is released, so the
    // destructor's call after Finish finds nothing left.
    for (PAVISTREAM* stream : {&m_compressedStream, &m_stream})
        if (*stream)
            AVIStreamRelease(std::exchange(*stream, nullptr));
    if (m_file)
        AVIFileRelease(std::exchange(m_file, nullptr));
}

// Runs for the first frame only. A step that fails leaves the objects made so far in the members,
// where ReleaseAll finds them.
bool CAVIFile::OpenMovie(const BITMAPINFOHEADER& header, const PackedDIB& dib) {
    if (m_frameRate <= 0 || FAILED(AVIFileOpenW(&m_file, m_path.GetString(), OF_WRITE | OF_CREATE, nullptr)))
        return false;
    m_streamInfo = AVISTREAMINFOW{};
    m_streamInfo.fccType = streamtypeVIDEO;
    // Frames per second are dwRate / dwScale, so with a scale of 1 the rate is the frame rate
    // itself.
    m_streamInfo.dwScale = 1;
    m_streamInfo.dwRate = DWORD(m_frameRate);
    m_streamInfo.dwSuggestedBufferSize = header.biSizeImage;
    m_streamInfo.rcFrame = RECT{0, 0, m_width, m_height};
    if (FAILED(AVIFileCreateStreamW(m_file, &m_stream, &m_streamInfo)))
        return false;
    m_options = AVICOMPRESSOPTIONS{};
    // Shows the compression dialog; cancelling it returns false and so ends the movie like any
    // other failure.
    if (!AVISaveOptions(nullptr, 0, 1, &m_stream, &m_optionsPointer))
        return false;
    if (FAILED(AVIMakeCompressedStream(&m_compressedStream, m_stream, &m_options, nullptr)))
        return false;
    // The format is the header plus its colour table. Frames from CAVIFrame have no table, which
    // makes it 40 bytes.
    return SUCCEEDED(
        AVIStreamSetFormat(m_compressedStream, 0, dib.data(), LONG(header.biSize + 4 * header.biClrUsed)));
}

bool CAVIFile::AddFrame(PackedDIB dib) {
    if (!m_usable || dib.size() < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    // Summed in 64 bits, so large header fields cannot wrap around and pass the size test below.
    const uint64_t pixelsAt = uint64_t(header.biSize) + 4 * uint64_t(header.biClrUsed);
    if (pixelsAt + header.biSizeImage > dib.size())
        return false;
    if ((m_width != -1 && m_width != header.biWidth) || (m_height != -1 && m_height != header.biHeight))
        return false;
    m_width = header.biWidth;
    m_height = header.biHeight;
    // The frame count serves twice: zero means that the movie still has to be opened, and
    // otherwise it is the position of this frame in the stream. It must therefore grow only after
    // a successful write.
    const bool written =
        (m_framesWritten > 0 || OpenMovie(header, dib)) &&
        SUCCEEDED(AVIStreamWrite(m_compressedStream, m_framesWritten, 1, dib.data() + pixelsAt,
                                 LONG(header.biSizeImage), AVIIF_KEYFRAME, nullptr, nullptr));
    if (!written) {
        m_usable = false;
        return false;
    }
    ++m_framesWritten;
    return true;
}

bool CAVIFile::Finish() {
    // m_file is still null when no frame was added, so an empty movie counts as not completed. The
    // writing has to end before ReleaseAll drops the file.
    const bool completed = m_usable && m_file && SUCCEEDED(AVIFileEndWriting(m_file));
    ReleaseAll();
    m_usable = false;
    return completed;
}

bool CAVIFrame::Allocate() {
    const Geometry& g = m_geometry;
    // The DIB header holds width and height as signed 32-bit values, and a negative height would
    // mean top-down rows.
    if (g.width == 0 || g.height == 0 || g.width > 0x7FFF'FFFF || g.height > 0x7FFF'FFFF)
        return false;
    const uint64_t rowSize = DibRowSize(LONG(g.width), 24);
    // DIB rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16. The
    // product is formed in 64 bits and compared with the limit before anything is allocated.
    const uint64_t imageSize = rowSize * g.height;
    if (imageSize > kMaxFrameBytes)
        return false;
    m_rowSize = uint32_t(rowSize);
    // The zeros matter: the builders OR their colours into the pixels, so each frame has to start
    // black.
    m_dib.assign(sizeof(BITMAPINFOHEADER) + imageSize, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = LONG(g.width);
    header.biHeight = LONG(g.height);
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(imageSize);
    std::memcpy(m_dib.data(), &header, sizeof header);
    m_bits = m_dib.data() + sizeof header;
    return true;
}

uint64_t CAVIFrame::SampleSpan() const {
    const Geometry& g = m_geometry;
    // Example: 2 channels with step 1, width 4 with step 2 and height 3 with step 8 give 1 + 6 +
    // 16 + 1 = 24 samples. Channels, width and height must not be zero, or the subtraction wraps
    // around.
    return uint64_t(g.channels - 1) * g.channelStep + uint64_t(g.width - 1) * g.xStep +
           uint64_t(g.height - 1) * g.yStep + 1;
}

template <typename Sample>
bool CAVIFrame::FromGray(const BYTE* samples, uint64_t size, const QImage& drawn,
                         const std::vector<LUTColours>& luts) {
    const Geometry& g = m_geometry;
    // The order counts: the channel test and Allocate rule out the zero sizes that SampleSpan
    // cannot take.
    if (!samples || g.channels == 0 || !Allocate() || SampleSpan() * sizeof(Sample) > size)
        return false;
    // Without text the caller passes a default QImage of size 0, which switches the overlay off
    // here.
    const bool withText = drawn.width() >= int(g.width) && drawn.height() >= int(g.height);
    // Channels beyond the supplied tables are left out instead of reading past the vector.
    const uint32_t channels = std::min<uint32_t>(g.channels, uint32_t(luts.size()));
    for (uint32_t row = 0; row < g.height; ++row) {
        // Frames are stored bottom-up: the first frame row is the image's last.
        const uint32_t y = g.height - 1 - row;
        for (uint32_t x = 0; x < g.width; ++x) {
            BYTE* pixel = Pixel(x, row);
            for (uint32_t c = 0; c < channels; ++c) {
                const LUTColours& lut = luts[c];
                if (lut.empty())
                    continue;
                Sample value;
                const uint64_t index =
                    uint64_t(c) * g.channelStep + uint64_t(x) * g.xStep + uint64_t(y) * g.yStep;
                // Copied bytewise because the block is only a byte pointer, which need not be
                // aligned for 16-bit samples.
                std::memcpy(&value, samples + index * sizeof(Sample), sizeof value);
                // A sample beyond the table (bits above the stated depth) takes its last colour.
                const size_t entry = std::min<size_t>(value, lut.size() / 4 - 1) * 4;
                // Channels are combined by OR, which cannot exceed a byte: 200 and 100 give 236,
                // where a sum would be 300.
                pixel[0] |= lut[entry];
                pixel[1] |= lut[entry + 1];
                pixel[2] |= lut[entry + 2];
            }
            // The text bitmap has one bit per pixel: only what the text set counts.
            if (withText && qBlue(drawn.pixel(int(x), int(y))) >= 128)
                pixel[0] = pixel[1] = pixel[2] = 255;
        }
    }
    return true;
}

bool CAVIFrame::FromGray8(const BYTE* samples, uint64_t size, const QImage& drawn,
                          const std::vector<LUTColours>& luts) {
    return FromGray<uint8_t>(samples, size, drawn, luts);
}

bool CAVIFrame::FromGray16(const BYTE* samples, uint64_t size, const QImage& drawn,
                           const std::vector<LUTColours>& luts) {
    return FromGray<uint16_t>(samples, size, drawn, luts);
}

// Colours are taken from the samples directly, with no LUT and no text overlay. A fourth byte per
// sample is stepped over but not used.
bool CAVIFrame::FromColour(const BYTE* samples, uint64_t size, int32_t bytesPerSample) {
    const Geometry& g = m_geometry;
    if (!samples || g.channels == 0 || bytesPerSample < 3 || !Allocate() ||
        SampleSpan() * uint64_t(bytesPerSample) > size)
        return false;
    for (uint32_t row = 0; row < g.height; ++row) {
        const uint32_t y = g.height - 1 - row;
        for (uint32_t x = 0; x < g.width; ++x) {
            BYTE* pixel = Pixel(x, row);
            for (uint32_t c = 0; c < g.channels; ++c) {
                // The steps count samples, so the byte size is applied to the finished index.
                const BYTE* sample =
                    samples + (uint64_t(c) * g.channelStep + uint64_t(x) * g.xStep + uint64_t(y) * g.yStep) *
                                  uint64_t(bytesPerSample);
                pixel[0] |= sample[0];
                pixel[1] |= sample[1];
                pixel[2] |= sample[2];
            }
        }
    }
    return true;
}

void CAVIFileWriter::DrawPosition(CDC& dc, LONG width, LONG height, const CString& text) {
    if (text.IsEmpty())
        return;
    std::wstring shown = text.Str();
    if (shown.find(L';') != std::wstring::npos)
        shown = L"(" + shown + L")";
    dc.SetTextColor(0xFFFFFF);
    dc.SetBkMode(TRANSPARENT);
    const SIZE extent = dc.GetTextExtent(shown);
    // The corner is reached by subtracting the extent and a margin of 3 pixels: a text of 100 x 20
    // in a frame of 500 x 400 starts at (397, 377). Sizes must stay below 400 and 320 there,
    // otherwise nothing is drawn.
    if (extent.cx < width * 80 / 100 && extent.cy < height * 80 / 100)
        dc.TextOut(width - extent.cx - 3, height - extent.cy - 3, shown);
}

bool CAVIFileWriter::WriteImage(const CNDMultiDimImage* image) {
    if (!IsUsable() || !image)
        return false;
    const CImageAnalyser analyser(image);
    uint32_t xKind = 0, yKind = 0;
    uint32_t xStep = 0, width = 0, yStep = 0, height = 0, channelStep = 0, channels = 0;
    const int32_t dimensions = analyser.GetDimensionCount();
    // The first two dimensions are taken as x and y whatever their kind, and the third one
    // required here leaves room for the channels.
    if (dimensions < 3 || analyser.GetDimensionIndex(NDKind::Channel) < 0 ||
        !analyser.GetDimensionDOF(0, xKind) || !analyser.GetDimensionDOF(1, yKind) ||
        !analyser.GetDimensionStrideAndSize(xKind, xStep, width) ||
        !analyser.GetDimensionStrideAndSize(yKind, yStep, height) ||
        !analyser.GetDimensionStrideAndSize(NDKind::Channel, channelStep, channels))
        return false;
    int32_t dataType = 0, pixelFormat = 0;
    if (!analyser.GetDataType(dataType) || !analyser.GetPixelFormatCode(pixelFormat))
        return false;
    const ChannelTables tables(analyser.CreateChannelLUTImages());
    if (!tables.Exist())
        return false;
    const std::vector<LUTColours> colours = tables.Colours();

    const bool angle =
        analyser.GetDimensionIndex(NDKind::Angle) >= 0 || analyser.GetDimensionIndex(kLogicalAngle) >= 0;
    // The question comes up only when there is no angle dimension or there are more than four
    // dimensions; otherwise the movie gets no text and the user is not asked.
    const bool withText = (!angle || dimensions > 4) &&
                          ShowMessageBox(L"Would you like to display slice coordinates in the movie?", 0,
                                         kQuestionYesNo) == kMessageBoxFirstButton;

    // Tested before the loop so that no bitmap is created for a frame that Allocate would refuse.
    // The width is capped first because a larger value would turn negative as a LONG.
    if (width == 0 || height == 0 ||
        uint64_t(DibRowSize(LONG(std::min<uint32_t>(width, 0x7FFFFFFF)), 24)) * height >
            CAVIFrame::kMaxFrameBytes)
        return false;
    const platform::WaitCursor wait;
    CImageDimensionIterator iterator;
    iterator.AddImage(image);
    // These kinds make up a single frame. Excluding them leaves the iterator one step per frame.
    for (const uint32_t kind : {xKind, yKind, NDKind::Channel, NDKind::LogicalChannel})
        iterator.ExcludeDimension(kind, true);
    // Nothing to step would leave no movie behind while reporting success.
    if (!iterator.Start())
        return false;
    const CAVIFrame::Geometry geometry{channels, channelStep, width, xStep, height, yStep};
    do {
        QImage drawn;
        if (withText) {
            drawn = QImage(int(width), int(height), QImage::Format_RGB32);
            drawn.fill(Qt::black);
            CDC dc(drawn);
            DrawPosition(dc, LONG(width), LONG(height), iterator.GetPositionText(false));
        }
        // Held for one pass only: the frame copies what it needs, and the block is released before
        // the iterator moves on.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> block(
            iterator.GetCurrentBlock(0, KetraVessamo::VeskFlushNone));
        if (!block)
            return false;
        CAVIFrame frame(geometry);
        bool built = false;
        // The pixel format is used as bytes per sample: 1 selects the 8-bit path, 2 the 16-bit
        // path, and colour data passes it on as the pixel size. Any other combination leaves built
        // false and ends the export.
        if (dataType == NDSampleKind::Single && pixelFormat == 1)
            built = frame.FromGray8(block->GetMemoryPtr(), block->GetSize(), drawn, colours);
        else if (dataType == NDSampleKind::Single)
            built =
                pixelFormat == 2 && frame.FromGray16(block->GetMemoryPtr(), block->GetSize(), drawn, colours);
        else if (dataType == NDSampleKind::Rgb || dataType == NDSampleKind::Rgba)
            built = frame.FromColour(block->GetMemoryPtr(), block->GetSize(), pixelFormat);
        if (!built || !AddFrame(frame.Release()))
            return false;
    } while (iterator.Next());
    return Finish();
}
