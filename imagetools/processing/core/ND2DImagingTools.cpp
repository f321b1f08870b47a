#include "imagetools/processing/core/ND2DImagingTools.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "store/client/VeskMemoryAccess.h"

#include <array>
#include <cstring>

namespace {

// The samples of the first plane, row by row; empty when they cannot be read.
std::vector<uint32_t> PlaneSamples(const CNDMultiDimImage& image, int32_t width, int32_t height) {
    const CNDImageDescription* description = image.GetDescription();
    const int32_t bytes = description ? description->GetBytesPerSample() : 0;
    if (bytes != 1 && bytes != 2 && bytes != 4)
        return {};
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    const size_t count = size_t(width) * size_t(height);
    if (!access || !access->GetMemoryPtr() || access->GetSize() < count * size_t(bytes))
        return {};
    std::vector<uint32_t> samples(count);
    const BYTE* memory = access->GetMemoryPtr();
    for (size_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        std::memcpy(&value, memory + i * size_t(bytes), size_t(bytes));
        samples[i] = value;
    }
    return samples;
}

// Clockwise from west, with y pointing down.
constexpr std::array<POINT, 8> kAround{
    {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}};

int DirectionOf(POINT from, POINT to) {
    for (int d = 0; d < 8; ++d)
        if (from.x + kAround[size_t(d)].x == to.x && from.y + kAround[size_t(d)].y == to.y)
            return d;
    return 0;
}

} // namespace

std::vector<POINT> CND2DImagingTools::GetRegionBoundary(const CNDMultiDimImage& image, POINT pixel) {
    const RECT rect = image.GetImageRect();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (pixel.x < 0 || pixel.y < 0 || pixel.x >= width || pixel.y >= height)
        return {};
    const std::vector<uint32_t> samples = PlaneSamples(image, width, height);
    if (samples.empty())
        return {};
    const auto at = [&](POINT p) { return size_t(p.y) * size_t(width) + size_t(p.x); };
    const uint32_t value = samples[at(pixel)];

    // The region, filled across edges from the pixel.
    std::vector<bool> region(samples.size(), false);
    std::vector<POINT> pending{pixel};
    region[at(pixel)] = true;
    POINT start = pixel;
    while (!pending.empty()) {
        const POINT p = pending.back();
        pending.pop_back();
        if (p.y < start.y || (p.y == start.y && p.x < start.x))
            start = p;
        for (const POINT step : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
            const POINT q{p.x + step.x, p.y + step.y};
            if (q.x < 0 || q.y < 0 || q.x >= width || q.y >= height || region[at(q)] ||
                samples[at(q)] != value)
                continue;
            region[at(q)] = true;
            pending.push_back(q);
        }
    }
    const auto inside = [&](POINT p) {
        return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height && region[at(p)];
    };

    // Round the border, always keeping the outside on the left.
    std::vector<POINT> boundary{start};
    POINT current = start;
    int back = 0; // the start's west lies outside the region
    const size_t limit = 4 * samples.size() + 8;
    while (boundary.size() < limit) {
        bool moved = false;
        for (int i = 1; i <= 8 && !moved; ++i) {
            const int d = (back + i) % 8;
            const POINT next{current.x + kAround[size_t(d)].x, current.y + kAround[size_t(d)].y};
            if (!inside(next))
                continue;
            const int previous = (back + i - 1) % 8;
            const POINT outside{current.x + kAround[size_t(previous)].x,
                                current.y + kAround[size_t(previous)].y};
            back = DirectionOf(next, outside);
            current = next;
            moved = true;
        }
        if (!moved || (current.x == start.x && current.y == start.y))
            break;
        boundary.push_back(current);
    }
    return boundary;
}
