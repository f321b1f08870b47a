#include "drivers/peripherals/FrameAccumulator.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kLargestValue = 255;

// log2(samples) rounded to the nearest integer.
unsigned SampleShift(size_t samples) {
    return unsigned(std::lround(std::log2(double(std::max<size_t>(samples, 1)))));
}

} // namespace

CFrameAccumulator::SLayout CFrameAccumulator::SLayout::Of(const CScanDataSourceBuffer& buffer) {
    return {buffer.size(), size_t(std::max<LONG>(buffer.m_nPixelsPerLine, 0)),
            size_t(std::max<LONG>(buffer.m_nLines, 0)), size_t(std::max<LONG>(buffer.m_nControllerFactor, 1)),
            buffer.m_nScanDirection == 2};
}

void CFrameAccumulator::Prepare(CScanDataSourceBuffer& buffer, LONG divisionTables) {
    const SLayout layout = SLayout::Of(buffer);
    std::vector<std::unique_ptr<uint32_t[]>> sums;
    std::vector<std::vector<uint16_t>> tables;
    std::vector<uint8_t> line;
    try {
        for (size_t c = 0; c < layout.channels; ++c)
            sums.emplace_back(new uint32_t[layout.width * layout.lines]());
        tables.resize(size_t(std::max<LONG>(divisionTables, 0)) + 1);
        for (size_t n = 1; n < tables.size(); ++n) {
            if (std::has_single_bit(n))
                continue;
            tables[n].resize(layout.samples * n * 256);
            for (size_t v = 0; v < tables[n].size(); ++v)
                tables[n][v] = uint16_t(v / n);
        }
        line.resize(layout.RawLineBytes());
    } catch (const std::bad_alloc&) {
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_NOMEMORY, L"FrameAccumulator", __LINE__));
    }
    m_buffer = &buffer;
    m_layout = layout;
    m_sampleShift = SampleShift(layout.samples);
    m_sums = std::move(sums);
    m_divisionTables = std::move(tables);
    m_line = std::move(line);
}

void CFrameAccumulator::Release() {
    m_buffer = nullptr;
    m_layout = {};
    m_sums.clear();
    m_divisionTables.clear();
    m_line.clear();
}

void CFrameAccumulator::ResetSums() {
    for (auto& sums : m_sums)
        std::fill_n(sums.get(), m_layout.width * m_layout.lines, 0u);
}

template <class Quotient>
void CFrameAccumulator::AddLine(const uint8_t* line, size_t l, const Quotient& quotient) {
    const size_t width = m_layout.width;
    const size_t samples = m_layout.samples;
    const size_t channels = m_layout.channels;
    const size_t stride = samples * channels;
    const unsigned shift = m_sampleShift;
    // Rounding the logarithm leaves some sample counts (5) room above 8 bits: those saturate.
    const auto average = [&](uint32_t sum) {
        return uint8_t(std::min(quotient(sum) >> shift, kLargestValue));
    };
    for (size_t c = 0; c < channels; ++c) {
        uint32_t* sums = m_sums[c].get() + l * width;
        uint8_t* plane = (*m_buffer)[c] + l * width;
        const uint8_t* raw = line + c;
        const auto add = [&](size_t x, size_t to) {
            uint32_t pixel = 0;
            for (size_t s = 0; s < samples; ++s)
                pixel += raw[x * stride + s * channels];
            const uint32_t sum = sums[to] + pixel;
            sums[to] = sum;
            plane[to] = average(sum);
        };
        if (m_layout.bidirectional && l % 2 == 1)
            for (size_t x = 0; x < width; ++x)
                add(x, width - 1 - x);
        else
            for (size_t x = 0; x < width; ++x)
                add(x, x);
    }
}

template <class Quotient>
void CFrameAccumulator::AddLinesWith(const uint8_t* memory, size_t pitch, size_t first, size_t last,
                                     const Quotient& quotient) {
    for (size_t l = first; l < last; ++l) {
        std::memcpy(m_line.data(), memory + l * pitch, m_line.size());
        AddLine(m_line.data(), l, quotient);
    }
}

void CFrameAccumulator::AddLines(const uint8_t* memory, size_t pitch, size_t first, size_t count,
                                 uint32_t frames) {
    const size_t last = std::min(first + count, m_layout.lines);
    // The cheapest exact division for the frame count, chosen once for the block.
    if (frames <= 1) {
        AddLinesWith(memory, pitch, first, last, [](uint32_t sum) { return sum; });
    } else if (std::has_single_bit(frames)) {
        const int shift = std::countr_zero(frames);
        AddLinesWith(memory, pitch, first, last, [shift](uint32_t sum) { return sum >> shift; });
    } else if (frames < m_divisionTables.size()) {
        // A sum beyond the table (frames added without a reset) is divided.
        const std::vector<uint16_t>& table = m_divisionTables[frames];
        AddLinesWith(memory, pitch, first, last, [&table, frames](uint32_t sum) {
            return sum < table.size() ? uint32_t(table[sum]) : sum / frames;
        });
    } else {
        AddLinesWith(memory, pitch, first, last, [frames](uint32_t sum) { return sum / frames; });
    }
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
