#include "numerics/SliceOrderedCopy.h"

#include <algorithm>
#include <vector>

namespace {

// Copies the samples of three axes from the source's strides to the target's, in tiles over the axis
// fastest in the source and the one fastest in the target. Each tile is turned in a small buffer and
// written out line by line, so that both sides go in whole cache lines: the target's lines may lie a
// power of two apart, and written a sample at a time they would evict each other.
template <typename T>
void CopyAxes(const T* source, const std::array<SAxisRange, 3>& from, T* target,
              const std::array<size_t, 3>& to) {
    const auto fastest = [](const auto& stride) {
        size_t best = 0;
        for (size_t i = 1; i < 3; ++i)
            if (stride(i) < stride(best))
                best = i;
        return best;
    };
    const size_t s = fastest([&](size_t i) { return size_t(from[i].stride); });
    size_t d = fastest([&](size_t i) { return to[i]; });
    if (d == s)
        d = (s + 1) % 3;
    const size_t k = 3 - s - d;
    constexpr uint32_t kTile = 64;
    std::vector<T> tile(size_t(kTile) * kTile);
    for (uint32_t ik = 0; ik < from[k].count; ++ik)
        for (uint32_t d0 = 0; d0 < from[d].count; d0 += kTile)
            for (uint32_t s0 = 0; s0 < from[s].count; s0 += kTile) {
                const uint32_t nd = std::min(from[d].count - d0, kTile),
                               ns = std::min(from[s].count - s0, kTile);
                for (uint32_t id = 0; id < nd; ++id) {
                    const T* in = source + size_t(ik) * from[k].stride + size_t(d0 + id) * from[d].stride +
                                  size_t(s0) * from[s].stride;
                    for (uint32_t is = 0; is < ns; ++is)
                        tile[size_t(is) * kTile + id] = in[size_t(is) * from[s].stride];
                }
                for (uint32_t is = 0; is < ns; ++is) {
                    T* out = target + size_t(ik) * to[k] + size_t(s0 + is) * to[s] + size_t(d0) * to[d];
                    const T* line = tile.data() + size_t(is) * kTile;
                    for (uint32_t id = 0; id < nd; ++id)
                        out[size_t(id) * to[d]] = line[id];
                }
            }
}

} // namespace

const uint8_t* CSliceOrderedCopy::Get(const Key& key, const uint8_t* data, std::array<SAxisRange, 3>& axes,
                                      uint32_t sampleBytes) {
    const SAxisRange &b = axes[0], &c = axes[1], &a = axes[2];
    const bool known = sampleBytes == 1 || sampleBytes == 2 || sampleBytes == 4;
    if (!data || !known || a.stride >= std::min(b.stride, c.stride))
        return nullptr;
    const uint64_t samples = uint64_t(b.count) * c.count * a.count;
    if (samples * sampleBytes > kLargestCopy)
        return nullptr;
    if (!m_valid || m_key != key) {
        // The slice axis goes last; of the other two the one faster in the source stays first.
        const bool bFirst = b.stride <= c.stride;
        const std::array<size_t, 3> to{bFirst ? size_t(1) : size_t(c.count),
                                       bFirst ? size_t(b.count) : size_t(1), size_t(b.count) * c.count};
        if (m_size != samples * sampleBytes) {
            m_samples = std::make_unique_for_overwrite<uint8_t[]>(size_t(samples) * sampleBytes);
            m_size = samples * sampleBytes;
        }
        if (sampleBytes == 1)
            CopyAxes(data, axes, m_samples.get(), to);
        else if (sampleBytes == 2)
            CopyAxes(reinterpret_cast<const uint16_t*>(data), axes,
                     reinterpret_cast<uint16_t*>(m_samples.get()), to);
        else
            CopyAxes(reinterpret_cast<const uint32_t*>(data), axes,
                     reinterpret_cast<uint32_t*>(m_samples.get()), to);
        m_axes = {SAxisRange{uint32_t(to[0]), b.count}, SAxisRange{uint32_t(to[1]), c.count},
                  SAxisRange{uint32_t(to[2]), a.count}};
        m_key = key;
        m_valid = true;
    }
    axes = m_axes;
    return m_samples.get();
}

void CSliceOrderedCopy::Clear() {
    m_samples.reset();
    m_size = 0;
    m_valid = false;
}
