#pragma once
// The channel sequences of a sequential line-by-line scan, as the scan engine's sequential
// configurator hands them to the scan data source: per sequence eight detection channel numbers
// (0 an empty slot) and four AOTF settings, each an AOTF and eight (laser line, intensity) pairs.

#include "platform/wintypes.h"

#include <array>
#include <vector>

class CAotf;

struct CLineMuxAotf {
    struct SLine {
        LONG line = -1;
        LONG intensity = 0;
        bool operator==(const SLine&) const = default;
    };

    // Null when the setting is not used.
    CAotf* aotf = nullptr;
    std::array<SLine, 8> lines{};

    void SetAotf(CAotf* device) { aotf = device; }
    // False, changing nothing, for an entry beyond the eight.
    bool SetLine(size_t index, LONG line, LONG intensity) {
        if (index >= lines.size())
            return false;
        lines[index] = {line, intensity};
        return true;
    }

    bool operator==(const CLineMuxAotf&) const = default;
};

using CLineMuxAotfArray = std::vector<CLineMuxAotf>;

struct CLineMuxRun {
    std::array<LONG, 8> channels{};
    std::array<CLineMuxAotf, 4> aotfs{};

    bool operator==(const CLineMuxRun&) const = default;
};

using CLineMuxRunArray = std::vector<CLineMuxRun>;
