#pragma once
// Maps every sample of a source through a lookup table held in a table image's memory into a target:
// a grey target receives the entry of the source value (as wide as a source sample), an RGB target
// the first three bytes of a four-byte entry. A value beyond the table's entries reads the last one.

#include "imagetools/processing/core/NDILToolIP.h"

#include <algorithm>
#include <cstddef>
#include <limits>

class CNDILToolIPLUTApply : public CNDILToolIP {
public:
    // Samples between two progress reports and abort tests, when a progress is set.
    static constexpr uint64_t kProgressChunk = 10000;

    void SetLUTImage(CNDMultiDimImage* table) { m_table = table; }
    bool CheckParameters() override { return m_table != nullptr; }
    bool CapabilityB() override { return false; }
    // The whole part when the target description fits the source's, else line by line.
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;

    // Lines first to end - 1 of a two-dimensional source into an RGB target.
    static void ApplyToRGBLines(const CNDMultiDimImage& source, const CNDMultiDimImage& target,
                                const CNDMultiDimImage& table, uint32_t firstLine, uint32_t endLine);

    // Samples first to first + count - 1; entries counts the table's entries (at least 1).
    template <typename Sample>
    static void ApplyRGB(BYTE* target, const Sample* source, const BYTE* table, size_t entries, size_t count,
                         size_t first) {
        target += 3 * first;
        source += first;
        for (size_t i = 0; i < count; ++i) {
            const BYTE* entry = table + 4 * std::min<size_t>(source[i], entries - 1);
            target[3 * i] = entry[0];
            target[3 * i + 1] = entry[1];
            target[3 * i + 2] = entry[2];
        }
    }
    template <typename Sample>
    static void Apply(Sample* target, const Sample* source, const Sample* table, size_t entries, size_t count,
                      size_t first) {
        target += first;
        source += first;
        // A table with an entry for every sample value needs no clamp.
        if (entries > std::numeric_limits<Sample>::max()) {
            for (size_t i = 0; i < count; ++i)
                target[i] = table[source[i]];
            return;
        }
        for (size_t i = 0; i < count; ++i)
            target[i] = table[std::min<size_t>(source[i], entries - 1)];
    }

private:
    CNDMultiDimImage* m_table = nullptr;
};
