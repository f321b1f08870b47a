#include "viewer/display/FastImageDisplay.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/core/ParallelBlocks.h"
#include "viewer/display/FastDIB.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int64_t kUnitsPerPixel = 100000;
// Room beyond the rows, as the block has always had.
constexpr size_t kBlockReserve = 100;
// Blue, green, red and an opaque fourth byte: the screen's own pixel layout, which the device draws
// without converting it.
constexpr int32_t kBitsPerPixel = 32;
constexpr size_t kPixelBytes = 4;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kGreyPixel = kOpaque | 0x808080u;
constexpr size_t kRowsPerBand = 64;
constexpr uint64_t kPooledPixels = 512 * 512;

// The fixed-point walk of one axis: each source pixel takes 100000 units and yields output positions
// while the accumulator is negative, each of which gives back trunc(100000 / scale). Output positions
// start at `first` (negative where the display starts before the visible part). For the positions
// 0 .. count - 1, the source index that fills them, or -1.
std::vector<int32_t> SourceIndices(uint32_t sourceCount, double scale, int64_t first, int32_t count) {
    const auto step = int64_t(double(kUnitsPerPixel) / scale);
    std::vector<int32_t> map(size_t(count), -1);
    int64_t accumulator = 0;
    int64_t position = first;
    for (uint32_t source = 0; source < sourceCount && position < count; ++source) {
        accumulator -= kUnitsPerPixel;
        while (accumulator < 0 && position < count) {
            if (position < 0) {
                // Skip the positions before the visible part at once.
                const int64_t skipped =
                    step > 0 ? std::min((-accumulator + step - 1) / step, -position) : -position;
                accumulator += skipped * step;
                position += skipped;
                continue;
            }
            map[size_t(position)] = int32_t(source);
            accumulator += step;
            ++position;
        }
    }
    return map;
}

int32_t Width(const RECT& rect) {
    return rect.right - rect.left;
}

int32_t Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// Writes the buffer's rows from the source rows the maps name; a source row that fills several output
// rows is converted once and copied. `pixel` writes the four bytes of the sample at an offset.
template <typename Pixel>
void FillRows(BYTE* bits, int32_t stride, const std::vector<int32_t>& columns,
              const std::vector<int32_t>& rows, int64_t columnStride, int64_t rowStride, Pixel pixel) {
    const auto firstColumn = std::find_if(columns.begin(), columns.end(), [](int32_t c) { return c >= 0; });
    const auto endColumn = std::find(firstColumn, columns.end(), -1);
    const auto left = int32_t(firstColumn - columns.begin());
    std::vector<int64_t> offsets;
    offsets.reserve(size_t(endColumn - firstColumn));
    for (auto column = firstColumn; column != endColumn; ++column)
        offsets.push_back(*column * columnStride);
    const size_t lineBytes = kPixelBytes * offsets.size();
    // At 1:1 and above, neighbouring columns are neighbouring samples: stepping beats the table.
    bool stepping = true;
    for (size_t i = 1; i < offsets.size() && stepping; ++i)
        stepping = offsets[i] - offsets[i - 1] == columnStride;
    // Bands of rows, each on any thread of the pool: every row is written from the source alone.
    const auto fillBand = [&](size_t band, unsigned) {
        const BYTE* previousLine = nullptr;
        int32_t previousSource = -1;
        for (size_t row = band * kRowsPerBand; row < std::min(rows.size(), (band + 1) * kRowsPerBand);
             ++row) {
            if (rows[row] < 0)
                continue;
            BYTE* line = bits + int64_t(row) * stride + int64_t(kPixelBytes) * left;
            if (rows[row] == previousSource) {
                std::memcpy(line, previousLine, lineBytes);
                continue;
            }
            const int64_t rowOffset = rows[row] * rowStride;
            BYTE* out = line;
            if (stepping && !offsets.empty()) {
                for (int64_t offset = rowOffset + offsets.front(),
                             end = offset + int64_t(offsets.size()) * columnStride;
                     offset != end; offset += columnStride, out += kPixelBytes)
                    pixel(offset, out);
            } else {
                for (const int64_t offset : offsets) {
                    pixel(rowOffset + offset, out);
                    out += kPixelBytes;
                }
            }
            previousLine = line;
            previousSource = rows[row];
        }
    };
    const size_t bands = (rows.size() + kRowsPerBand - 1) / kRowsPerBand;
    // Small pictures are drawn sooner than the pool wakes.
    const bool pooled = uint64_t(offsets.size()) * rows.size() >= kPooledPixels;
    CParallelBlocks::Run(bands, pooled ? CParallelBlocks::GetWorkerCount() : 1, fillBand,
                         [](size_t) { return true; });
}

template <typename Sample> Sample ReadSample(const BYTE* samples, int64_t index) {
    Sample value;
    std::memcpy(&value, samples + index * int64_t(sizeof(Sample)), sizeof value);
    return value;
}

} // namespace

CFastImageBuffer::CFastImageBuffer() {
    EnsureSize(1600, 1024);
}

CFastImageBuffer& CFastImageBuffer::Shared() {
    static CFastImageBuffer buffer;
    return buffer;
}

std::recursive_mutex& CFastImageBuffer::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

void CFastImageBuffer::EnsureSize(int32_t width, int32_t height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_stride = DibRowSize(m_width, kBitsPerPixel);
    const size_t needed = size_t(m_stride) * size_t(m_height) + kBlockReserve;
    if (needed > m_block.size() || !m_bits) {
        m_block.assign(needed, 0);
        const auto address = reinterpret_cast<uintptr_t>(m_block.data());
        m_bits = m_block.data() + ((4 - address % 4) % 4);
        for (BYTE* pixel = m_bits; pixel + kPixelBytes <= m_block.data() + needed; pixel += kPixelBytes)
            std::memcpy(pixel, &kGreyPixel, kPixelBytes);
    }
}

void CFastImageBuffer::Convert(const CNDMultiDimImage& image, const CNDMultiDimImage* lut,
                               const RECT& display, const RECT& visible) {
    const CNDImageDescription* description = image.GetDescription();
    const int32_t bits = image.GetBitsPerSample();
    CNDDimensionSingle xAxis;
    CNDDimensionSingle yAxis;
    if (!description || bits >= 32 || bits < 0 || !image.GetDimension(0, xAxis) ||
        !image.GetDimension(1, yAxis))
        return;
    const uint32_t width = xAxis.GetSize();
    const uint32_t height = yAxis.GetSize();
    if (width == 0 || height == 0 || Width(display) <= 0 || Height(display) <= 0)
        return;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!data || !data->GetMemoryPtr())
        return;
    const int32_t bytes = description->GetBytesPerSample();
    const int64_t xStride = xAxis.GetStride();
    const int64_t yStride = yAxis.GetStride();
    const uint64_t lastSample = (width - 1) * uint64_t(xStride) + (height - 1) * uint64_t(yStride);
    if (bytes <= 0 || (lastSample + 1) * uint64_t(bytes) > data->GetSize())
        return;

    const std::vector<int32_t> columns =
        SourceIndices(width, double(Width(display)) / width, int64_t(display.left) - visible.left, m_width);
    const std::vector<int32_t> rows =
        SourceIndices(height, double(Height(display)) / height, int64_t(display.top) - visible.top, m_height);
    const BYTE* samples = data->GetMemoryPtr();
    const auto fill = [&](auto pixel) { FillRows(m_bits, m_stride, columns, rows, xStride, yStride, pixel); };

    switch (description->GetSampleDescription().GetKind()) {
    case NDSampleKind::Rgb:
        if (bytes >= 3)
            fill([&](int64_t index, BYTE* out) {
                std::memcpy(out, samples + index * bytes, 3);
                out[3] = 0xFF;
            });
        return;
    case NDSampleKind::Single: {
        CNDDimensionSingle entries;
        // Only 8-, 12- and 16-bit samples are shown through a colour table.
        if (!lut || !lut->GetDimension(0, entries) || bits <= 0 || bits > 16)
            return;
        const uint32_t n = 1u << bits;
        VeskHeld<KetraVessamo::CVeskMemoryAccess> table(lut->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (n > entries.GetSize() || !table || !table->GetMemoryPtr() || uint64_t(n) * 4 > table->GetSize())
            return;
        const BYTE* colours = table->GetMemoryPtr();
        // An entry is blue, green, red and a byte the screen does not show.
        const auto copyEntry = [colours](uint32_t value, BYTE* out) {
            uint32_t entry;
            std::memcpy(&entry, colours + 4 * size_t(value), sizeof entry);
            entry |= kOpaque;
            std::memcpy(out, &entry, sizeof entry);
        };
        // Bytes and full 16-bit words never exceed their table; 12-bit samples in words may.
        if (bits == 8 && bytes == 1)
            fill([&](int64_t index, BYTE* out) { copyEntry(samples[index], out); });
        else if (bits == 16 && bytes == 2)
            fill([&](int64_t index, BYTE* out) { copyEntry(ReadSample<uint16_t>(samples, index), out); });
        else if (bits == 12 && bytes == 2)
            fill([&](int64_t index, BYTE* out) {
                copyEntry(std::min<uint32_t>(ReadSample<uint16_t>(samples, index), n - 1), out);
            });
        return;
    }
    default:
        return;
    }
}

void CFastImageBuffer::Blit(CDC& dc, const RECT& visible) {
    const PackedDIBHolder header(CFastDIB::AllocPackedDIB(m_width, m_height, kBitsPerPixel, true, m_bits));
    if (header)
        dc.SetDIBitsToDevice(visible.left, visible.top, m_width, m_height, 0, 0, 0,
                             UINT(CFastDIB::GetDIBHeight(header.get())), CFastDIB::GetDIBBits(header.get()),
                             header.get(), DIB_RGB_COLORS);
}

void CFastImageBuffer::StretchBlit(CDC& dc, const RECT& visible) {
    const PackedDIBHolder header(CFastDIB::AllocPackedDIB(m_width, m_height, kBitsPerPixel, true, m_bits));
    if (!header)
        return;
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchDIBits(visible.left, visible.top, Width(visible), Height(visible), 0, 0, m_width, m_height,
                     CFastDIB::GetDIBBits(header.get()), header.get(), DIB_RGB_COLORS, SRCCOPY);
}

void CFastImageBuffer::Draw(CDC& dc, CNDMultiDimImage* image, CNDAImage* lut, const RECT& display,
                            const RECT& visible) {
    if (!CLValidObject<0>::IsValid(image))
        return;
    const CNDMultiDimImage* table = CLValidObject<0>::IsValid(lut) ? lut->AsMultiDimImage() : nullptr;
    try {
        const RECT whole = image->GetImageRect();
        // An empty rectangle or image has no scale: nothing to draw.
        if (Width(visible) <= 0 || Height(visible) <= 0 || Width(display) <= 0 || Height(display) <= 0 ||
            IsRectEmpty(whole))
            return;
        if (int64_t(Width(visible)) * Height(visible) < kStretchThreshold) {
            EnsureSize(Width(visible), Height(visible));
            Convert(*image, table, display, visible);
            Blit(dc, visible);
        } else {
            EnsureSize(Width(whole), Height(whole));
            Convert(*image, table, whole, whole);
            StretchBlit(dc, visible);
        }
    } catch (...) {
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(kDrawFailedCode, L"FastImageDisplay", 111));
    }
}

void DrawImageFast(CDC& dc, CNDMultiDimImage* image, CNDAImage* lut, const RECT& display,
                   const RECT& visible) {
    const std::lock_guard guard(CFastImageBuffer::Lock());
    CFastImageBuffer::Shared().Draw(dc, image, lut, display, visible);
}
