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

// Adds the samples of each pixel of one channel (raw at its first byte) to sums, or with Start sets the
// sums to them, right to left when mirrored. Channels and Samples fix the layout at compile time so the
// common layouts vectorise; 0 takes the run-time count.
template <size_t Channels, size_t Samples, bool Start, class Sum>
inline __attribute__((always_inline)) void AddPixels(const uint8_t* raw, Sum* sums, size_t width,
                                                     size_t channels, size_t samples, bool mirrored) {
    const size_t c = Channels ? Channels : channels;
    const size_t s = Samples ? Samples : samples;
    const size_t stride = c * s;
    const auto pixel = [&](size_t x) {
        uint32_t sum = 0;
        for (size_t i = 0; i < s; ++i)
            sum += raw[x * stride + i * c];
        return Sum(sum);
    };
    const auto add = [&](size_t x, Sum value) { sums[x] = Start ? value : Sum(sums[x] + value); };
    if (mirrored)
        for (size_t x = 0; x < width; ++x)
            add(x, pixel(width - 1 - x));
    else
        for (size_t x = 0; x < width; ++x)
            add(x, pixel(x));
}

template <bool Start, class Sum>
inline __attribute__((always_inline)) void
AddChannelPixels(const uint8_t* raw, Sum* sums, const CFrameAccumulator::SLayout& layout, bool mirrored) {
    const auto add = [&](auto channels, auto samples) {
        AddPixels<decltype(channels)::value, decltype(samples)::value, Start>(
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

template <class Sum>
inline __attribute__((always_inline)) uint32_t LargestSum(const Sum* sums, size_t width) {
    Sum largest = 0;
    for (size_t x = 0; x < width; ++x)
        largest = std::max(largest, sums[x]);
    return largest;
}

__attribute__((target_clones("avx2", "default"))) uint32_t LargestNarrowSum(const uint16_t* sums,
                                                                            size_t width) {
    return LargestSum(sums, width);
}

// Rounding the logarithm leaves some sample counts (5) room above 8 bits: those saturate.
template <class Sum, class Average>
inline __attribute__((always_inline)) void WritePlane(const Sum* sums, uint8_t* plane, size_t width,
                                                      Average average) {
    for (size_t x = 0; x < width; ++x) {
        const auto value = average(sums[x]);
        plane[x] = uint8_t(std::min<decltype(value)>(value, kLargestValue));
    }
}

// WritePlane for 16-bit sums and a shift, sixteen pixels a step on 16-bit lanes (which the compiler
// does not find by itself: it widens the shift to 32 bits). Narrow sums come from at most 257 frames
// and samples, so the shift stays below 16.
__attribute__((target_clones("avx2", "default"))) void ShiftPlane(const uint16_t* sums, uint8_t* plane,
                                                                  size_t width, unsigned shift) {
    using Sums = uint16_t __attribute__((vector_size(32)));
    using Pixels = uint8_t __attribute__((vector_size(16)));
    constexpr size_t kStep = sizeof(Pixels);
    size_t x = 0;
    for (; x + kStep <= width; x += kStep) {
        Sums step;
        std::memcpy(&step, sums + x, sizeof step);
        step = step >> shift;
        step = step > kLargestValue ? kLargestValue : step;
        const Pixels pixels = __builtin_convertvector(step, Pixels);
        std::memcpy(plane + x, &pixels, sizeof pixels);
    }
    WritePlane(sums + x, plane + x, width - x, [shift](uint16_t sum) { return uint16_t(sum >> shift); });
}

// The 16-bit sums of a channel's pixels (the narrow ones, which most scans use), in 256-bit vectors
// where the processor has them.
__attribute__((target_clones("avx2", "default"))) void
AddNarrowPixels(const uint8_t* raw, uint16_t* sums, const CFrameAccumulator::SLayout& layout, bool start,
                bool mirrored) {
    if (start)
        AddChannelPixels<true>(raw, sums, layout, mirrored);
    else
        AddChannelPixels<false>(raw, sums, layout, mirrored);
}

// WritePlane of 16-bit sums as the high half of their product with a 16-bit multiplier, shifted.
__attribute__((target_clones("avx2", "default"))) void
MultiplyHighPlane(const uint16_t* sums, uint8_t* plane, size_t width, uint16_t high, unsigned shift) {
    WritePlane(sums, plane, width, [high, shift](uint16_t sum) {
        return uint16_t(uint16_t((uint32_t(sum) * high) >> 16) >> shift);
    });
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
    const size_t pixels = layout.width * layout.lines;
    std::vector<SChannelSums> sums(layout.channels);
    std::vector<SReciprocal> reciprocals;
    try {
        // The wide sums are touched only once the narrow ones could overflow.
        for (auto& channel : sums) {
            channel.narrow.reset(new uint16_t[pixels]());
            channel.wide.reset(new uint32_t[pixels]);
        }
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
    m_wide = false;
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
        std::fill_n(sums.narrow.get(), m_layout.width * m_layout.lines, uint16_t(0));
    m_wide = false;
}

void CFrameAccumulator::Widen() {
    for (auto& sums : m_sums)
        std::copy_n(sums.narrow.get(), m_layout.width * m_layout.lines, sums.wide.get());
    m_wide = true;
}

template <class Sum>
void CFrameAccumulator::AddLine(const uint8_t* line, size_t l, uint32_t frames,
                                std::unique_ptr<Sum[]> SChannelSums::*sumsOf) {
    const size_t width = m_layout.width;
    const bool mirrored = m_layout.bidirectional && l % 2 == 1;
    for (size_t c = 0; c < m_layout.channels; ++c) {
        Sum* sums = (m_sums[c].*sumsOf).get() + l * width;
        uint8_t* plane = (*m_buffer)[c] + l * width;
        // One frame starts the average over.
        if constexpr (std::is_same_v<Sum, uint16_t>)
            AddNarrowPixels(line + c, sums, m_layout, frames <= 1, mirrored);
        else if (frames <= 1)
            AddChannelPixels<true>(line + c, sums, m_layout, mirrored);
        else
            AddChannelPixels<false>(line + c, sums, m_layout, mirrored);
        // The cheapest exact division for the frame count: a shift, a reciprocal over the sums it
        // covers (a sum beyond it, frames added without a reset, is divided), a division.
        const unsigned sampleShift = m_sampleShift;
        if (frames <= 1 || std::has_single_bit(frames)) {
            const unsigned shift = unsigned(std::countr_zero(std::max(frames, 1u))) + sampleShift;
            if constexpr (std::is_same_v<Sum, uint16_t>)
                ShiftPlane(sums, plane, width, shift);
            else
                WritePlane(sums, plane, width, [=](Sum sum) -> Sum { return Sum(sum >> shift); });
            continue;
        }
        if (frames < m_reciprocals.size()) {
            const SReciprocal reciprocal = m_reciprocals[frames];
            uint32_t largest = 0;
            if constexpr (std::is_same_v<Sum, uint16_t>)
                largest = LargestNarrowSum(sums, width);
            else
                largest = LargestSum(sums, width);
            if (largest < reciprocal.limit) {
                // The narrower the product, the more of them a vector holds: the high half of a 16-bit
                // product where the shift allows, else 32 or 64 bits.
                const uint64_t high16 = reciprocal.shift <= 16
                                            ? uint64_t(reciprocal.multiplier) << (16 - reciprocal.shift)
                                            : UINT64_MAX;
                if constexpr (std::is_same_v<Sum, uint16_t>)
                    if (high16 <= UINT16_MAX) {
                        MultiplyHighPlane(sums, plane, width, uint16_t(high16), sampleShift);
                        continue;
                    }
                if (uint64_t(reciprocal.limit) * reciprocal.multiplier <= UINT32_MAX)
                    WritePlane(sums, plane, width, [reciprocal, sampleShift](uint32_t sum) {
                        return ((sum * reciprocal.multiplier) >> reciprocal.shift) >> sampleShift;
                    });
                else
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
    // 16-bit sums hold 257 frames of one sample at full scale.
    if (!m_wide && uint64_t(frames) * m_layout.samples * kLargestValue > UINT16_MAX)
        Widen();
    for (size_t l = first; l < std::min(first + count, m_layout.lines); ++l)
        if (m_wide)
            AddLine(memory + l * pitch, l, frames, &SChannelSums::wide);
        else
            AddLine(memory + l * pitch, l, frames, &SChannelSums::narrow);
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
