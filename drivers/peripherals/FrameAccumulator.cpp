#include "drivers/peripherals/FrameAccumulator.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr uint32_t kLargestValue = 255;

// log2(samples) rounded to the nearest integer.
unsigned SampleShift(size_t samples) {
    return unsigned(std::lround(std::log2(double(std::max<size_t>(samples, 1)))));
}

// Adds the samples of each pixel of one channel (raw at its first byte) to sums, right to left when
// mirrored. Channels and Samples fix the layout at compile time so the common layouts vectorise; 0
// takes the run-time count.
template <size_t Channels, size_t Samples>
void AddPixels(const uint8_t* raw, uint32_t* sums, size_t width, size_t channels, size_t samples,
               bool mirrored) {
    const size_t c = Channels ? Channels : channels;
    const size_t s = Samples ? Samples : samples;
    const size_t stride = c * s;
    const auto pixel = [&](size_t x) {
        uint32_t sum = 0;
        for (size_t i = 0; i < s; ++i)
            sum += raw[x * stride + i * c];
        return sum;
    };
    if (mirrored)
        for (size_t x = 0; x < width; ++x)
            sums[x] += pixel(width - 1 - x);
    else
        for (size_t x = 0; x < width; ++x)
            sums[x] += pixel(x);
}

void AddChannelPixels(const uint8_t* raw, uint32_t* sums, const CFrameAccumulator::SLayout& layout,
                      bool mirrored) {
    const auto add = [&](auto channels, auto samples) {
        AddPixels<decltype(channels)::value, decltype(samples)::value>(
            raw, sums, layout.width, layout.channels, layout.samples, mirrored);
    };
    using Runtime = std::integral_constant<size_t, 0>;
    using One = std::integral_constant<size_t, 1>;
    if (layout.samples == 1 && layout.channels == 1)
        add(One{}, One{});
    else if (layout.samples == 1 && layout.channels == 2)
        add(std::integral_constant<size_t, 2>{}, One{});
    else
        add(Runtime{}, Runtime{});
}

uint32_t LargestSum(const uint32_t* sums, size_t width) {
    uint32_t largest = 0;
    for (size_t x = 0; x < width; ++x)
        largest = std::max(largest, sums[x]);
    return largest;
}

// Rounding the logarithm leaves some sample counts (5) room above 8 bits: those saturate.
template <class Average>
void WritePlane(const uint32_t* sums, uint8_t* plane, size_t width, Average average) {
    for (size_t x = 0; x < width; ++x)
        plane[x] = uint8_t(std::min(average(sums[x]), kLargestValue));
}

} // namespace

CFrameAccumulator::SReciprocal CFrameAccumulator::SReciprocal::Of(uint32_t divisor, uint32_t limit) {
    // With N bits of sum and L = ceil(log2 divisor), the multiplier ceil(2^(N+L) / divisor) is exact below
    // 2^N; N stays at most 30 so that the multiplier (below 2^(N+1) + 1) fits in 32 bits.
    const auto bits = std::min(unsigned(std::bit_width(std::max<uint32_t>(limit, 2) - 1)), 30u);
    const auto shift = bits + unsigned(std::bit_width(divisor - 1));
    return {uint32_t(((uint64_t(1) << shift) + divisor - 1) / divisor), shift, uint32_t(1) << bits};
}

CFrameAccumulator::SLayout CFrameAccumulator::SLayout::Of(const CScanDataSourceBuffer& buffer) {
    return {buffer.size(), size_t(std::max<LONG>(buffer.m_nPixelsPerLine, 0)),
            size_t(std::max<LONG>(buffer.m_nLines, 0)), size_t(std::max<LONG>(buffer.m_nControllerFactor, 1)),
            buffer.m_nScanDirection == 2};
}

void CFrameAccumulator::Prepare(CScanDataSourceBuffer& buffer, LONG divisionTables) {
    const SLayout layout = SLayout::Of(buffer);
    std::vector<std::unique_ptr<uint32_t[]>> sums;
    std::vector<SReciprocal> reciprocals;
    try {
        for (size_t c = 0; c < layout.channels; ++c)
            sums.emplace_back(new uint32_t[layout.width * layout.lines]());
        reciprocals.resize(size_t(std::max<LONG>(divisionTables, 0)) + 1);
        for (size_t n = 1; n < reciprocals.size(); ++n)
            if (!std::has_single_bit(n))
                reciprocals[n] = SReciprocal::Of(
                    uint32_t(n), uint32_t(std::min<uint64_t>(layout.samples * n * 256, UINT32_MAX)));
    } catch (const std::bad_alloc&) {
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_NOMEMORY, L"FrameAccumulator", __LINE__));
    }
    m_buffer = &buffer;
    m_layout = layout;
    m_sampleShift = SampleShift(layout.samples);
    m_sums = std::move(sums);
    m_reciprocals = std::move(reciprocals);
}

void CFrameAccumulator::Release() {
    m_buffer = nullptr;
    m_layout = {};
    m_sums.clear();
    m_reciprocals.clear();
}

void CFrameAccumulator::ResetSums() {
    for (auto& sums : m_sums)
        std::fill_n(sums.get(), m_layout.width * m_layout.lines, 0u);
}

void CFrameAccumulator::AddLine(const uint8_t* line, size_t l, uint32_t frames) {
    const size_t width = m_layout.width;
    const bool mirrored = m_layout.bidirectional && l % 2 == 1;
    for (size_t c = 0; c < m_layout.channels; ++c) {
        uint32_t* sums = m_sums[c].get() + l * width;
        uint8_t* plane = (*m_buffer)[c] + l * width;
        AddChannelPixels(line + c, sums, m_layout, mirrored);
        // The cheapest exact division for the frame count: a shift, a reciprocal over the sums it
        // covers (a sum beyond it, frames added without a reset, is divided), a division.
        const unsigned sampleShift = m_sampleShift;
        if (frames <= 1 || std::has_single_bit(frames)) {
            const unsigned shift = unsigned(std::countr_zero(std::max(frames, 1u)));
            WritePlane(sums, plane, width,
                       [=](uint32_t sum) -> uint32_t { return (sum >> shift) >> sampleShift; });
            continue;
        }
        if (frames < m_reciprocals.size()) {
            const SReciprocal reciprocal = m_reciprocals[frames];
            if (LargestSum(sums, width) < reciprocal.limit) {
                WritePlane(sums, plane, width, [reciprocal, sampleShift](uint32_t sum) {
                    return uint32_t((uint64_t(sum) * reciprocal.multiplier) >> reciprocal.shift) >>
                           sampleShift;
                });
                continue;
            }
        }
        WritePlane(sums, plane, width,
                   [=](uint32_t sum) -> uint32_t { return (sum / frames) >> sampleShift; });
    }
}

void CFrameAccumulator::AddLines(const uint8_t* memory, size_t pitch, size_t first, size_t count,
                                 uint32_t frames) {
    for (size_t l = first; l < std::min(first + count, m_layout.lines); ++l)
        AddLine(memory + l * pitch, l, frames);
}

void CFrameAccumulator::MirrorLines(size_t first, size_t count) {
    for (unsigned char* plane : *m_buffer)
        for (size_t l = first; l < std::min(first + count, m_layout.lines); ++l)
            std::reverse(plane + l * m_layout.width, plane + (l + 1) * m_layout.width);
}

void CFrameAccumulator::CopyLine(size_t from, size_t to) {
    for (unsigned char* plane : *m_buffer)
        std::memmove(plane + to * m_layout.width, plane + from * m_layout.width, m_layout.width);
}

void CFrameAccumulator::RepeatSecondPixel(size_t first, size_t count) {
    if (m_layout.width < 2)
        return;
    for (unsigned char* plane : *m_buffer)
        for (size_t l = first; l < std::min(first + count, m_layout.lines); ++l)
            plane[l * m_layout.width] = plane[l * m_layout.width + 1];
}
