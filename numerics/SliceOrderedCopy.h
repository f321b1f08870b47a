#pragma once
// A copy of a volume with its slices one after the other, for views that slice the volume along its
// fastest memory axis: the shear then reads every slice in whole lines instead of one sample per cache
// line. A copy is kept for as long as its key (the volume and the slicing) stays the same, so that the
// frames of an animation that slice alike share it.

#include "numerics/ShearWarpKernels.h"

#include <array>
#include <cstdint>
#include <memory>
#include <tuple>

class CSliceOrderedCopy {
public:
    using Key = std::tuple<const void*, uint32_t, int>;
    // Volumes larger than this are sheared where they lie.
    static constexpr uint64_t kLargestCopy = uint64_t(256) << 20;

    // The copy of the volume at data, whose axes b, c and a (the slice axis) are given in samples of
    // sampleBytes bytes, made for key unless the last one was; the axes become the copy's. A copy is
    // made only where the slice axis runs fastest in memory, so that every sample of a slice would take
    // a cache line of its own; a slice across the other axes is read along its rows where it lies.
    // Null, with the axes unchanged, where no copy is made or the volume is too large.
    const uint8_t* Get(const Key& key, const uint8_t* data, std::array<SAxisRange, 3>& axes,
                       uint32_t sampleBytes);
    void Clear();

private:
    std::unique_ptr<uint8_t[]> m_samples;
    uint64_t m_size = 0;
    std::array<SAxisRange, 3> m_axes{};
    Key m_key{nullptr, 0, 0};
    bool m_valid = false;
};
