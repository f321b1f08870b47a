#pragma once
// The channel sequences of a sequential line-by-line scan, as the scan engine's sequential
// configurator hands them to the scan data source: per sequence eight detection channel numbers
// (0 an empty slot) and four AOTF settings, each an AOTF and eight (laser line, intensity) pairs.

#include "platform/wintypes.h"

#include <algorithm>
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

    // A detector channel (1 to 100, or a non-descanned one from 1000 to 1003) into one of the eight
    // slots; anything else is refused.
    bool SetChannel(size_t index, LONG channel) {
        const bool valid = (channel >= 1 && channel <= 100) || (channel >= 1000 && channel <= 1003);
        if (index >= channels.size() || !valid)
            return false;
        channels[index] = channel;
        return true;
    }
    // One to four settings, copied in order; none or more copy nothing.
    bool SetAotfs(const std::vector<CLineMuxAotf>& settings) {
        if (settings.empty() || settings.size() > aotfs.size())
            return false;
        std::copy(settings.begin(), settings.end(), aotfs.begin());
        return true;
    }

    bool operator==(const CLineMuxRun&) const = default;
};

using CLineMuxRunArray = std::vector<CLineMuxRun>;
