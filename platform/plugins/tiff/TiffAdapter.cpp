// The file-adapter plug-in for tagged image files: uncompressed strips of 8- or 16-bit samples, one or
// three samples per pixel, one page per plane. It reads what libtiff decodes of stripped files of those
// kinds and refuses every other file before touching the caller's buffer.
//
// Pages are written as other readers expect them: greyscale without LUTs, a colour map only for an
// image's own LUT, the significant bits of deep samples, the pixel size, and an exported stack's page
// order in its first page's description, its channels' colours beside it, and its samples one page
// after the other, as that description promises.

#include "platform/Utf.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/plugins/tiff/ParameterBlock.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace fileadapter;
using tiffadapter::ParameterBlockReader;
using tiffadapter::ParameterBlockWriter;

// Far more pages than any stack of the instrument; bounds the directory walk of a damaged file.
constexpr uint32_t kMaxPages = 1u << 20;
constexpr uint32_t kMaxSide = 1u << 20;
constexpr double kMicrometresPerCentimetre = 1e4;

struct Geometry {
    uint32_t width = 0;
    uint32_t length = 0;
    uint16_t bits = 0;
    uint16_t samplesPerPixel = 0;

    bool operator==(const Geometry&) const = default;
    uint64_t RowBytes() const { return uint64_t(width) * samplesPerPixel * (bits / 8); }
    uint64_t PageBytes() const { return RowBytes() * length; }
    bool IsSupported() const {
        return width > 0 && length > 0 && width <= kMaxSide && length <= kMaxSide &&
               (bits == 8 || bits == 16) && (samplesPerPixel == 1 || samplesPerPixel == 3);
    }
};

struct TiffCloser {
    void operator()(TIFF* file) const { TIFFClose(file); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

TiffFile Open(const char16_t* path, const char* mode) {
    if (!path)
        return nullptr;
    return TiffFile(TIFFOpen(platform::Utf16ToUtf8(path).c_str(), mode));
}

// A new tagged image file written over the file at the path: its blocks are written over and the file is
// cut to the bytes written at the end, where emptying it first would free every block only to allocate
// them again (on a disk that discards freed blocks, each free waits for the disk). The bytes are those of
// a file written anew; libtiff sees a file that ends where its writing ends.
class OverwrittenFile {
public:
    explicit OverwrittenFile(const char16_t* path) {
        if (!path)
            return;
        const std::string name = platform::Utf16ToUtf8(path);
        m_descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_descriptor >= 0)
            m_tiff.reset(TIFFClientOpen(name.c_str(), "w", this, &Read, &Write, &Seek, &KeepOpen, &Size,
                                        &NoMap, &NoUnmap));
    }
    OverwrittenFile(const OverwrittenFile&) = delete;
    OverwrittenFile& operator=(const OverwrittenFile&) = delete;
    ~OverwrittenFile() { Close(); }

    TIFF* Tiff() const { return m_tiff.get(); }
    // Ends libtiff's writing and cuts the file after its last byte; false when any of it failed.
    bool Close() {
        if (m_descriptor < 0)
            return false;
        m_tiff.reset();
        const bool cut = ::ftruncate(m_descriptor, off_t(m_end)) == 0;
        const bool closed = ::close(m_descriptor) == 0;
        m_descriptor = -1;
        return cut && closed && !m_failed;
    }

private:
    static OverwrittenFile& Of(thandle_t handle) { return *static_cast<OverwrittenFile*>(handle); }
    static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
        OverwrittenFile& file = Of(handle);
        const uint64_t available = file.m_end > file.m_position ? file.m_end - file.m_position : 0;
        const ssize_t read =
            ::pread(file.m_descriptor, buffer, size_t(std::min<uint64_t>(uint64_t(size), available)),
                    off_t(file.m_position));
        if (read > 0)
            file.m_position += uint64_t(read);
        return read;
    }
    // Bytes that libtiff skips (the padding before a word-aligned directory) read as zero, as in a new
    // file: the old bytes there are written over with zeros.
    static tmsize_t Write(thandle_t handle, void* buffer, tmsize_t size) {
        OverwrittenFile& file = Of(handle);
        static constexpr uint8_t kZeros[64] = {};
        while (file.m_end < file.m_position)
            if (!file.WriteAt(kZeros, std::min<uint64_t>(sizeof kZeros, file.m_position - file.m_end),
                              file.m_end))
                return -1;
        if (!file.WriteAt(static_cast<const uint8_t*>(buffer), uint64_t(size), file.m_position))
            return -1;
        file.m_position += uint64_t(size);
        return size;
    }
    bool WriteAt(const uint8_t* bytes, uint64_t size, uint64_t at) {
        for (uint64_t done = 0; done < size;) {
            const ssize_t written =
                ::pwrite(m_descriptor, bytes + done, size_t(size - done), off_t(at + done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_failed = true;
                return false;
            }
            done += uint64_t(written);
        }
        m_end = std::max(m_end, at + size);
        return true;
    }
    static toff_t Seek(thandle_t handle, toff_t offset, int whence) {
        OverwrittenFile& file = Of(handle);
        const uint64_t base = whence == SEEK_CUR ? file.m_position : whence == SEEK_END ? file.m_end : 0;
        file.m_position = base + offset;
        return file.m_position;
    }
    static toff_t Size(thandle_t handle) { return Of(handle).m_end; }
    // The descriptor outlives libtiff's handle: the cut comes after libtiff's last write.
    static int KeepOpen(thandle_t) { return 0; }
    static int NoMap(thandle_t, void**, toff_t*) { return 0; }
    static void NoUnmap(thandle_t, void*, toff_t) {}

    int m_descriptor = -1;
    uint64_t m_position = 0;
    uint64_t m_end = 0;
    bool m_failed = false;
    TiffFile m_tiff;
};

// The geometry of the current page; empty for tiled, planar or otherwise unsupported pages.
std::optional<Geometry> PageGeometry(TIFF* file) {
    Geometry page;
    uint16_t planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &page.width) ||
        !TIFFGetField(file, TIFFTAG_IMAGELENGTH, &page.length))
        return std::nullopt;
    TIFFGetFieldDefaulted(file, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetFieldDefaulted(file, TIFFTAG_SAMPLESPERPIXEL, &page.samplesPerPixel);
    TIFFGetFieldDefaulted(file, TIFFTAG_PLANARCONFIG, &planar);
    if (!page.IsSupported() || TIFFIsTiled(file) || planar != PLANARCONFIG_CONTIG ||
        uint64_t(TIFFScanlineSize64(file)) != page.RowBytes())
        return std::nullopt;
    return page;
}

struct FileLayout {
    Geometry page;
    uint32_t pages = 0;
};

// Every page must have the first page's geometry.
std::optional<FileLayout> Layout(TIFF* file) {
    FileLayout layout;
    do {
        const std::optional<Geometry> page = PageGeometry(file);
        if (!page || (layout.pages > 0 && !(*page == layout.page)) || layout.pages == kMaxPages)
            return std::nullopt;
        layout.page = *page;
        ++layout.pages;
    } while (TIFFReadDirectory(file));
    return layout;
}

// The rows of each strip of the current page (the whole page when the file names none).
uint64_t StripBytes(TIFF* file, const Geometry& page) {
    uint32_t rows = page.length;
    TIFFGetFieldDefaulted(file, TIFFTAG_ROWSPERSTRIP, &rows);
    return uint64_t(std::clamp<uint32_t>(rows, 1, page.length)) * page.RowBytes();
}

// Whole strips are decoded straight into the caller's samples, not row by row through libtiff's buffer.
bool ReadPage(TIFF* file, const Geometry& page, uint8_t* out) {
    const uint64_t stripBytes = StripBytes(file, page);
    tstrip_t strip = 0;
    for (uint64_t done = 0; done < page.PageBytes(); done += stripBytes, ++strip) {
        const uint64_t bytes = std::min(stripBytes, page.PageBytes() - done);
        if (strip >= TIFFNumberOfStrips(file) ||
            TIFFReadEncodedStrip(file, strip, out + done, tmsize_t(bytes)) != tmsize_t(bytes))
            return false;
    }
    return true;
}

// The page's colours in the 256-entry palette buffer, 0 to 255: its colour map, or the grey ramp of a
// greyscale page.
void ReadPalette(TIFF* file, const Geometry& page, uint16_t* palette) {
    uint16_t photometric = 0;
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (page.samplesPerPixel != 1)
        return;
    const size_t entries = std::min<size_t>(kReadPaletteColours, size_t(1) << page.bits);
    const bool mapped = TIFFGetField(file, TIFFTAG_COLORMAP, &red, &green, &blue);
    if (!mapped &&
        (!TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_MINISBLACK))
        return;
    for (size_t k = 0; k < entries; ++k) {
        palette[k] = mapped ? uint16_t(red[k] >> 8) : uint16_t(k);
        palette[kReadPaletteColours + k] = mapped ? uint16_t(green[k] >> 8) : uint16_t(k);
        palette[2 * kReadPaletteColours + k] = mapped ? uint16_t(blue[k] >> 8) : uint16_t(k);
    }
}

// The page order of an exported stack: channel fastest, then slice, then frame. The first page's
// ImageDescription says so in the form the common microscopy readers take a stack's order from: the
// line "ImageJ=" with the version of the convention first, then one "key=value" line each: the page
// count, the channel, slice and frame counts above one, a flag that the pages form a multi-dimensional
// stack, how the channels are shown, with a calibration its length unit and the slice spacing, and
// that the frames do not loop.
struct StackOrder {
    uint32_t channels = 1;
    uint32_t slices = 1;
    uint32_t frames = 1;

    // The planes of a channel: the slices, and the frames of each slice.
    uint32_t Planes() const { return slices * frames; }
    uint32_t Pages() const { return channels * Planes(); }
    // Where the file's page lies in the program's order, channel after channel.
    uint32_t PlaneOfPage(uint32_t page) const { return page % channels * Planes() + page / channels; }

    // Composite: several channels, each shown in its own colour table.
    std::string Describe(bool composite, bool calibrated, std::optional<double> spacingMicrometres) const {
        std::string text = "ImageJ=1.11a\nimages=" + std::to_string(Pages()) + "\n";
        for (const auto& [key, count] :
             {std::pair{"channels", channels}, {"slices", slices}, {"frames", frames}})
            if (count > 1)
                text += std::string(key) + "=" + std::to_string(count) + "\n";
        text += "hyperstack=true\nmode=" + std::string(composite ? "composite" : "grayscale") + "\n";
        if (calibrated)
            text += "unit=micron\n";
        if (calibrated && spacingMicrometres)
            text += "spacing=" + Number(*spacingMicrometres) + "\n";
        return text + "loop=false\n";
    }

    // The order a description gives, when its counts cover the file's pages.
    static std::optional<StackOrder> Parse(std::string_view description, uint32_t pages) {
        uint64_t channels = 1, slices = 1, frames = 1;
        while (!description.empty()) {
            const std::string_view line = description.substr(0, description.find('\n'));
            description.remove_prefix(std::min(description.size(), line.size() + 1));
            const size_t equals = line.find('=');
            const std::string_view key = line.substr(0, equals);
            uint64_t* count = key == "channels" ? &channels
                              : key == "slices" ? &slices
                              : key == "frames" ? &frames
                                                : nullptr;
            if (count && equals != std::string_view::npos) {
                const std::string_view value = line.substr(equals + 1);
                if (std::from_chars(value.data(), value.data() + value.size(), *count).ec != std::errc{} ||
                    *count > kMaxPages)
                    return std::nullopt;
            }
        }
        if (channels == 0 || channels * slices * frames != pages)
            return std::nullopt;
        return StackOrder{uint32_t(channels), uint32_t(slices), uint32_t(frames)};
    }

private:
    // Locale-independent; the calibration arrives as 32-bit floats, so the shortest text of the float.
    static std::string Number(double value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, float(value)).ptr;
        return std::string(text, end);
    }
};

// The order of the file's pages: the one its first page describes, or one plane after the other.
StackOrder OrderOfFile(TIFF* file, uint32_t pages) {
    char* description = nullptr;
    if (TIFFGetField(file, TIFFTAG_IMAGEDESCRIPTION, &description) && description)
        if (const std::optional<StackOrder> order = StackOrder::Parse(description, pages))
            return *order;
    return StackOrder{1, pages, 1};
}

std::optional<Geometry> GeometryFromBlock(const ParameterBlockReader& block) {
    const auto width = block.GetLong(u"nImageWidth");
    const auto length = block.GetLong(u"nImageLength");
    const auto bits = block.GetLong(u"nBitsPerSample");
    const auto samples = block.GetLong(u"nSamplesPerPixel");
    if (!width || !length || !bits || !samples || *width <= 0 || *length <= 0 || *bits <= 0 || *samples <= 0)
        return std::nullopt;
    const Geometry geometry{uint32_t(*width), uint32_t(*length), uint16_t(*bits), uint16_t(*samples)};
    if (!geometry.IsSupported())
        return std::nullopt;
    return geometry;
}

// A TIFF date ("YYYY:MM:DD HH:MM:SS") only; the zero date the program sends for planes without a time
// stamp is left out.
std::string DateOf(const ParameterBlockReader& block) {
    const std::string text = platform::Utf16ToUtf8(block.GetText(u"tcDateTime").value_or(u""));
    if (text.size() != 19 || text.starts_with("0000"))
        return {};
    return text;
}

// A stack's display ranges and channel colours in the two tags that readers of the stack's
// description take them from: the byte counts of the blocks, and the blocks one after the other. The
// first block is a header, "IJIJ" and then each kind with its number of blocks; then the channels'
// display ranges as pairs of doubles, and a table of 256 reds, greens and blues a channel, in the
// channels' order. Numbers in the file's byte order.
struct StackColours {
    static constexpr ttag_t kCountsTag = 50838;
    static constexpr ttag_t kBlocksTag = 50839;

    std::vector<uint32_t> counts;
    std::vector<uint8_t> blocks;

    // The palettes hold 3 × 2^bits entries a channel, of which the first "filled" count.
    static StackColours Of(const uint16_t* palettes, uint32_t channels, uint16_t bits, size_t filled,
                           bool bigEndian) {
        StackColours colours;
        const size_t entries = size_t(1) << bits;
        colours.AddHeader({{0x72616e67u /* rang */, 1}, {0x6c757473u /* luts */, channels}}, bigEndian);
        const size_t rangesStart = colours.blocks.size();
        for (uint32_t c = 0; c < channels; ++c)
            for (const double end : {0.0, double(filled - 1)})
                colours.Append(std::bit_cast<uint64_t>(end), bigEndian);
        colours.counts.push_back(uint32_t(colours.blocks.size() - rangesStart));
        for (uint32_t c = 0; c < channels; ++c) {
            const uint16_t* palette = palettes + 3 * entries * c;
            for (size_t colour = 0; colour < 3; ++colour)
                for (size_t i = 0; i < kReadPaletteColours; ++i)
                    colours.blocks.push_back(
                        uint8_t(std::min<uint16_t>(palette[colour * entries + i * (filled - 1) / 255], 255)));
            colours.counts.push_back(uint32_t(3 * kReadPaletteColours));
        }
        return colours;
    }

    bool Write(TIFF* file) const {
        static const TIFFFieldInfo fields[] = {
            {kCountsTag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_LONG, FIELD_CUSTOM, 1, 1,
             const_cast<char*>("StackMetadataByteCounts")},
            {kBlocksTag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1,
             const_cast<char*>("StackMetadata")},
        };
        return TIFFMergeFieldInfo(file, fields, 2) == 0 &&
               TIFFSetField(file, kCountsTag, uint32_t(counts.size()), counts.data()) &&
               TIFFSetField(file, kBlocksTag, uint32_t(blocks.size()), blocks.data());
    }

private:
    void AddHeader(std::initializer_list<std::pair<uint32_t, uint32_t>> kinds, bool bigEndian) {
        Append(uint32_t(0x494a494au), bigEndian);
        for (const auto& [kind, count] : kinds) {
            Append(kind, bigEndian);
            Append(count, bigEndian);
        }
        counts.push_back(uint32_t(blocks.size()));
    }
    template <typename Number> void Append(Number value, bool bigEndian) {
        for (size_t b = 0; b < sizeof value; ++b) {
            const size_t shift = 8 * (bigEndian ? sizeof value - 1 - b : b);
            blocks.push_back(uint8_t(value >> shift));
        }
    }
};

// What a page says beyond the layout of its samples.
struct PageStyle {
    // 3 × 2^bits entries (reds, greens, blues, 0 to 255); without one, or with the grey ramp, the page
    // is a greyscale page.
    const uint16_t* palette = nullptr;
    // The bits of a sample that carry its value; 0 when all of them do.
    uint16_t significantBits = 0;
    // The size of a pixel along the page's two axes, in µm, when the image is calibrated.
    std::optional<double> pixelWidth;
    std::optional<double> pixelLength;
    // The resolution in pixels per micrometre with no TIFF unit, as readers that take the length unit
    // from a stack's description expect it; otherwise in pixels per centimetre.
    bool resolutionPerMicrometre = false;
    // One strip a page, whose offset and size then fit into the page's directory: nothing written
    // later separates one page's samples from the next page's.
    bool wholePageStrip = false;
    std::string date;
    std::string description;
    // Only on a stack's first page.
    std::optional<StackColours> stackColours;

    bool IsCalibrated() const { return pixelWidth && pixelLength; }
};

// Whether a grey page of that geometry needs the palette as its colour map: any palette but the one the
// program sends for an image without LUTs, entry k = k in all three colours over the significant bits.
// A reader shows a greyscale page exactly so, and none refuses one.
bool IsColourTable(const uint16_t* palette, const Geometry& page, uint16_t significantBits) {
    if (!palette || page.samplesPerPixel != 1)
        return false;
    const size_t entries = size_t(1) << page.bits;
    const size_t filled = std::min(entries, significantBits ? size_t(1) << significantBits : entries);
    for (size_t k = 0; k < filled; ++k)
        if (palette[k] != k || palette[entries + k] != k || palette[2 * entries + k] != k)
            return true;
    return false;
}

std::optional<double> Micrometres(const ParameterBlockReader& block, std::u16string_view name) {
    const std::optional<double> value = block.GetFloat(name);
    if (!value || !std::isfinite(*value) || *value <= 0)
        return std::nullopt;
    return value;
}

// The style that the block gives pages of that geometry; the palette and description are the caller's.
PageStyle StyleFromBlock(const ParameterBlockReader& block, const Geometry& page) {
    PageStyle style;
    const std::optional<int32_t> filled = block.GetLong(u"nFilledBitsPerSample");
    if (filled && *filled > 0 && *filled < page.bits)
        style.significantBits = uint16_t(*filled);
    style.pixelWidth = Micrometres(block, u"dblPixelWidth");
    style.pixelLength = Micrometres(block, u"dblPixelLength");
    return style;
}

bool WritePageHeader(TIFF* file, const Geometry& page, const PageStyle& style) {
    const size_t entries = size_t(1) << page.bits;
    const bool mapped = IsColourTable(style.palette, page, style.significantBits);
    const uint16_t photometric = page.samplesPerPixel == 3 ? PHOTOMETRIC_RGB
                                 : mapped                  ? PHOTOMETRIC_PALETTE
                                                           : PHOTOMETRIC_MINISBLACK;
    const uint32_t rowsPerStrip =
        style.wholePageStrip ? page.length : uint32_t(std::max<uint64_t>(1, (64u << 10) / page.RowBytes()));
    bool done = TIFFSetField(file, TIFFTAG_IMAGEWIDTH, page.width) &&
                TIFFSetField(file, TIFFTAG_IMAGELENGTH, page.length) &&
                TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, page.bits) &&
                TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel) &&
                TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                TIFFSetField(file, TIFFTAG_PHOTOMETRIC, photometric) &&
                TIFFSetField(file, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
                TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
                TIFFSetField(file, TIFFTAG_SOFTWARE, "Varnok");
    if (done && !style.date.empty())
        done = TIFFSetField(file, TIFFTAG_DATETIME, style.date.c_str());
    if (done && !style.description.empty())
        done = TIFFSetField(file, TIFFTAG_IMAGEDESCRIPTION, style.description.c_str());
    // Readers scale a deep sample over its significant bits only when told them.
    if (done && style.significantBits > 0)
        done = TIFFSetField(file, TIFFTAG_SMAXSAMPLEVALUE, double((1u << style.significantBits) - 1));
    if (done && style.IsCalibrated()) {
        const double micrometresPerUnit = style.resolutionPerMicrometre ? 1 : kMicrometresPerCentimetre;
        done = TIFFSetField(file, TIFFTAG_RESOLUTIONUNIT,
                            style.resolutionPerMicrometre ? RESUNIT_NONE : RESUNIT_CENTIMETER) &&
               TIFFSetField(file, TIFFTAG_XRESOLUTION, micrometresPerUnit / *style.pixelWidth) &&
               TIFFSetField(file, TIFFTAG_YRESOLUTION, micrometresPerUnit / *style.pixelLength);
    }
    if (done && style.stackColours)
        done = style.stackColours->Write(file);
    if (done && mapped) {
        // 0 to 255 spread over TIFF's 16-bit colours, so that 255 is full intensity.
        std::vector<uint16_t> map(3 * entries);
        for (size_t k = 0; k < map.size(); ++k)
            map[k] = uint16_t(std::min<uint32_t>(style.palette[k], 255) * 257);
        done =
            TIFFSetField(file, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
    }
    return done;
}

// Strip by strip, straight from the caller's samples as raw strips. Only for a file of the other byte
// order must libtiff swap the bytes of what it encodes: that happens in a copy, never in the samples.
bool WriteStrips(TIFF* file, const Geometry& page, const uint8_t* samples) {
    const uint64_t stripBytes = StripBytes(file, page);
    const bool swapped = TIFFIsByteSwapped(file) && page.bits == 16;
    std::vector<uint8_t> copy(swapped ? stripBytes : 0);
    tstrip_t strip = 0;
    for (uint64_t done = 0; done < page.PageBytes(); done += stripBytes, ++strip) {
        const auto bytes = tmsize_t(std::min(stripBytes, page.PageBytes() - done));
        tmsize_t written = 0;
        if (swapped) {
            std::memcpy(copy.data(), samples + done, size_t(bytes));
            written = TIFFWriteEncodedStrip(file, strip, copy.data(), bytes);
        } else {
            written = TIFFWriteRawStrip(file, strip, const_cast<uint8_t*>(samples + done), bytes);
        }
        if (written != bytes)
            return false;
    }
    return true;
}

bool WritePage(TIFF* file, const Geometry& page, const uint8_t* samples) {
    return WriteStrips(file, page, samples) && TIFFWriteDirectory(file) != 0;
}

bool FillFormatText(char16_t* text, std::u16string_view format) {
    if (!text)
        return false;
    const size_t units = std::min(format.size(), kFormatTextBytes / 2 - 1);
    std::copy_n(format.begin(), units, text);
    text[units] = 0;
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) bool GetDescription(const char16_t* path, uint8_t** block) {
    if (!block)
        return false;
    *block = nullptr;
    const TiffFile file = Open(path, "r");
    if (!file)
        return false;
    std::vector<std::string> dates;
    do {
        char* date = nullptr;
        if (TIFFGetField(file.get(), TIFFTAG_DATETIME, &date) && date)
            dates.emplace_back(date);
    } while (dates.size() < kMaxPages && TIFFReadDirectory(file.get()));
    if (!TIFFSetDirectory(file.get(), 0))
        return false;
    const std::optional<FileLayout> layout = Layout(file.get());
    if (!layout || !TIFFSetDirectory(file.get(), 0))
        return false;
    // The significant bits of deep samples, as this plug-in writes them.
    int32_t filledBits = layout->page.bits;
    double maximum = 0;
    if (TIFFGetField(file.get(), TIFFTAG_SMAXSAMPLEVALUE, &maximum) && maximum >= 1 &&
        maximum < double(1u << layout->page.bits))
        filledBits = int32_t(std::bit_width(uint32_t(maximum)));
    // The stamps in the order of the samples that ReadImage gives.
    const StackOrder order = OrderOfFile(file.get(), layout->pages);
    if (dates.size() == layout->pages) {
        std::vector<std::string> byPlane(dates.size());
        for (uint32_t page = 0; page < layout->pages; ++page)
            byPlane[order.PlaneOfPage(page)] = dates[page];
        dates = std::move(byPlane);
    }
    ParameterBlockWriter description;
    description.AddLong(u"nImageWidth", int32_t(layout->page.width), u"Width");
    description.AddLong(u"nImageLength", int32_t(layout->page.length), u"Length");
    description.AddLong(u"nBitsPerSample", layout->page.bits, u"Bits per Sample");
    description.AddLong(u"nFilledBitsPerSample", filledBits, u"Used Bits per Sample");
    description.AddLong(u"nSamplesPerPixel", layout->page.samplesPerPixel, u"Samples per Pixel");
    description.AddLong(u"nLoadCount", int32_t(layout->pages), u"");
    description.AddLong(u"nChannelCount", 1, u"");
    description.AddText(u"tcScanMode", layout->pages > 1 ? u"xyz" : u"xy", u"ScanMode");
    // Stamps only when every page has one, in the long form "YYYY:MM:DD,HH:MM:SS:mmm".
    if (dates.size() == layout->pages) {
        for (size_t i = 0; i < dates.size(); ++i) {
            std::string stamp = dates[i];
            if (stamp.size() != 19)
                break;
            stamp[10] = ',';
            const std::u16string name = u"tcTimeStamp0_" + platform::Utf8ToUtf16(std::to_string(i));
            description.AddText(name, platform::Utf8ToUtf16(stamp + ":000"), u"");
        }
    }
    *block = description.Release();
    return *block != nullptr;
}

__attribute__((visibility("default"))) bool GetSuppFileInfo(char16_t* text, uint8_t /*mode*/) {
    return FillFormatText(text, u"Tagged image files|tif|Uncompressed strips");
}

__attribute__((visibility("default"))) bool GetSuppPartInfo(char16_t* text, uint8_t /*reserved*/) {
    return FillFormatText(text, u"Tagged image file planes|tif|One file per plane");
}

__attribute__((visibility("default"))) bool ReadImage(const char16_t* path, const uint8_t* block,
                                                      uint16_t* palette, void* samples,
                                                      uint64_t sampleBytes) {
    if (!samples)
        return false;
    // Not mapped ("m"): uncompressed strips are then read by the system straight into the samples.
    const TiffFile file = Open(path, "rm");
    if (!file)
        return false;
    const std::optional<FileLayout> layout = Layout(file.get());
    if (!layout || layout->page.PageBytes() * layout->pages != sampleBytes)
        return false;
    if (block) {
        const std::optional<Geometry> expected = GeometryFromBlock(ParameterBlockReader(block));
        if (!expected || !(*expected == layout->page))
            return false;
    }
    auto* out = static_cast<uint8_t*>(samples);
    if (!TIFFSetDirectory(file.get(), 0))
        return false;
    const StackOrder order = OrderOfFile(file.get(), layout->pages);
    for (uint32_t page = 0; page < layout->pages; ++page) {
        if ((page > 0 && !TIFFReadDirectory(file.get())) ||
            !ReadPage(file.get(), layout->page, out + order.PlaneOfPage(page) * layout->page.PageBytes()))
            return false;
        if (page == 0 && palette)
            ReadPalette(file.get(), layout->page, palette);
    }
    return true;
}

__attribute__((visibility("default"))) bool WriteImage(const char16_t* path, const uint8_t* block,
                                                       const uint16_t* palette, const void* samples,
                                                       uint64_t sampleBytes, uint32_t flags) {
    if (!block || !samples)
        return false;
    const ParameterBlockReader description(block);
    const std::optional<Geometry> page = GeometryFromBlock(description);
    if (!page || page->PageBytes() != sampleBytes ||
        (page->samplesPerPixel == 3) != ((flags & kWriteColour) != 0))
        return false;
    OverwrittenFile file(path);
    if (!file.Tiff())
        return false;
    PageStyle style = StyleFromBlock(description, *page);
    style.palette = palette;
    style.date = DateOf(description);
    return WritePageHeader(file.Tiff(), *page, style) &&
           WritePage(file.Tiff(), *page, static_cast<const uint8_t*>(samples)) && file.Close();
}

__attribute__((visibility("default"))) bool ExportImage(const char16_t* path, const uint8_t* block,
                                                        const uint16_t* palettes, const void* samples,
                                                        uint64_t sampleBytes, int32_t /*mode*/) {
    if (!block || !samples)
        return false;
    const ParameterBlockReader description(block);
    const auto loads = description.GetLong(u"nLoadCount");
    const auto channels = description.GetLong(u"nChannelCount");
    const std::optional<Geometry> page = GeometryFromBlock(description);
    if (!page || page->samplesPerPixel != 1 || !loads || !channels || *loads <= 0 || *channels <= 0 ||
        uint64_t(*loads) * uint64_t(*channels) > kMaxPages ||
        page->PageBytes() * uint64_t(*loads) * uint64_t(*channels) != sampleBytes)
        return false;
    OverwrittenFile file(path);
    if (!file.Tiff())
        return false;
    const auto* in = static_cast<const uint8_t*>(samples);
    // The planes are frames when the image's last dimension is time.
    const bool series =
        platform::Utf16ToUtf8(description.GetText(u"tcScanMode").value_or(u"")).ends_with('t');
    const StackOrder order{uint32_t(*channels), series ? 1 : uint32_t(*loads), series ? uint32_t(*loads) : 1};
    const size_t paletteEntries = 3 * (size_t(1) << page->bits);
    const auto paletteOf = [&](uint32_t channel) {
        return palettes ? palettes + size_t(channel) * paletteEntries : nullptr;
    };
    PageStyle style = StyleFromBlock(description, *page);
    style.resolutionPerMicrometre = true;
    style.wholePageStrip = true;
    bool colourTables = false;
    for (uint32_t channel = 0; channel < order.channels; ++channel)
        colourTables = colourTables || IsColourTable(paletteOf(channel), *page, style.significantBits);
    const std::string stackDescription =
        order.Describe(order.channels > 1 && colourTables, style.IsCalibrated(),
                       series ? std::nullopt : Micrometres(description, u"dblPlaneSpacing"));
    TIFF* tiff = file.Tiff();
    // Every page's directory first, its strip's place left open; then the samples, page after page.
    for (uint32_t index = 0; index < order.Pages(); ++index) {
        style.palette = paletteOf(index % order.channels);
        style.description = index == 0 ? stackDescription : std::string();
        style.stackColours.reset();
        if (index == 0 && colourTables)
            style.stackColours =
                StackColours::Of(palettes, order.channels, page->bits,
                                 size_t(1) << (style.significantBits ? style.significantBits : page->bits),
                                 TIFFIsBigEndian(tiff));
        if (!WritePageHeader(tiff, *page, style) || !TIFFDeferStrileArrayWriting(tiff) ||
            !TIFFWriteCheck(tiff, 0, "ExportImage") || !TIFFWriteDirectory(tiff))
            return false;
    }
    for (uint32_t index = 0; index < order.Pages(); ++index)
        if (!TIFFSetDirectory(tiff, tdir_t(index)) ||
            !WriteStrips(tiff, *page, in + uint64_t(order.PlaneOfPage(index)) * page->PageBytes()) ||
            !TIFFForceStrileArrayWriting(tiff))
            return false;
    return file.Close();
}

__attribute__((visibility("default"))) bool CheckDebug(int32_t /*level*/) {
    return true;
}

} // extern "C"
