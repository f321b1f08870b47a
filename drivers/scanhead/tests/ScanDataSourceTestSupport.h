#pragma once
// What the scan data source tests share: a frame buffer with images of its own, a receiver and a bus
// subscriber that record the reported lines, and pattern bytes that tell every position apart.

#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LSubscriber.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <algorithm>
#include <utility>
#include <vector>

using Reports = std::vector<std::pair<LONG, LONG>>;

struct RecordingTarget : CUpCommunication {
    void LinesArrived(LONG firstLine, LONG lineCount) override { reports.emplace_back(firstLine, lineCount); }
    Reports reports;
};

class DataSourceMessages : public CLSubscriber {
public:
    DataSourceMessages() { Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect); }
    ~DataSourceMessages() override { Unsubscribe(typeid(TM_HW_ScanDataSource)); }
    void OnMessage(CLSubscriptive* message) override {
        const auto* lines = static_cast<TM_HW_ScanDataSource*>(message);
        reports.emplace_back(lines->GetFirstLine(), lines->GetLineCount());
    }
    Reports reports;
};

// A frame buffer of the given shape with its own channel images, every sample set to one value.
struct Frame {
    Frame(size_t channels, LONG width, LONG lines, LONG bits, WORD fill = 0) {
        buffer.m_nPixelsPerLine = width;
        buffer.m_nLines = lines;
        buffer.m_nBitsPerPixel = bits;
        const size_t samples = size_t(width) * size_t(lines);
        const size_t sampleBytes = size_t(BytesPerSample(bits));
        images.assign(channels, std::vector<BYTE>(samples * sampleBytes));
        for (auto& image : images) {
            for (size_t i = 0; i < samples; ++i)
                for (size_t b = 0; b < sampleBytes; ++b)
                    image[i * sampleBytes + b] = BYTE(fill >> (8 * b));
            buffer.push_back(image.data());
        }
    }
    // A sample of the image, 8 or 16 bits.
    WORD Sample(size_t channel, size_t index) const {
        if (buffer.m_nBitsPerPixel <= 8)
            return images[channel][index];
        return WORD(images[channel][2 * index] | images[channel][2 * index + 1] << 8);
    }
    CScanDataSourceBuffer buffer;
    std::vector<std::vector<BYTE>> images;
};

inline std::vector<BYTE> PatternBytes(size_t size) {
    std::vector<BYTE> pattern(size);
    for (size_t i = 0; i < size; ++i)
        pattern[i] = BYTE(i * 7 + i / 251);
    return pattern;
}
