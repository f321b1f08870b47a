#pragma once
// The pixel work of grey-scale morphology: rank filters (minimum, maximum, median) of the voxels under a
// structuring element, run over one x-y-z sub-volume. Over rows of neighbouring samples the windows that
// lie whole inside are filtered side by side; every other voxel is visited in a serpentine order.
// The family is a template over the pixel type; the mask stays bytes in all of its members.

#include "imagetools/processing/RankSelectionNetwork.h"
#include "numerics/core/ParallelBlocks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CIToolCtrl_Progress;

// (stride in samples, count) of each of the three spatial axes, in the image's order.
using MorphAxes = std::array<std::pair<uint32_t, uint32_t>, 3>;

// What one elementary step needs of its images and of the mask.
struct SMorphStepDescription {
    MorphAxes input{};
    MorphAxes output{};
    const uint8_t* mask = nullptr;
    // x: (1, size x), y: (size x, size y), z: (size x · size y, size z).
    MorphAxes maskLayout{};
    std::array<int32_t, 3> centre{};
    // Asked now and then inside a sub-volume; empty for none.
    std::function<bool()> abortRequested;
};

// The elementary operations of a step.
enum EMorphOperation : int32_t { kMorphErosion = 0, kMorphDilation = 1, kMorphMedian = 2 };

class CMorphologyAlgo {
public:
    virtual ~CMorphologyAlgo() = default;
    // False when an input count is below its output count.
    virtual bool Initialize(const SMorphStepDescription& step) = 0;
    // Filters one sub-volume; false without an output or with unequal extents.
    virtual bool Process(const void* input, void* output, CIToolCtrl_Progress* progress) = 0;
};

// The minimum, starting from the image's largest value (not the type's).
template <typename T> class TCMorphErosion {
public:
    explicit TCMorphErosion(uint32_t maxValue) : m_max(T(maxValue)) {}
    void Reset() { m_value = m_max; }
    void Add(T value) { m_value = value < m_value ? value : m_value; }
    bool Result(T& value) const { return value = m_value, true; }
    void Reserve(size_t) {}
    static constexpr bool kSliding = false;
    // The same over vectors of samples, one voxel a lane.
    template <typename Lanes> Lanes StartLanes() const { return Lanes{} + m_max; }
    template <typename Lanes> static Lanes AddLanes(Lanes value, Lanes next) {
        return next < value ? next : value;
    }

private:
    T m_max;
    T m_value = 0;
};

// The maximum, starting from 0.
template <typename T> class TCMorphDilation {
public:
    explicit TCMorphDilation(uint32_t) {}
    void Reset() { m_value = 0; }
    void Add(T value) { m_value = value > m_value ? value : m_value; }
    bool Result(T& value) const { return value = m_value, true; }
    void Reserve(size_t) {}
    static constexpr bool kSliding = false;
    template <typename Lanes> Lanes StartLanes() const { return Lanes{}; }
    template <typename Lanes> static Lanes AddLanes(Lanes value, Lanes next) {
        return next > value ? next : value;
    }

private:
    T m_value = 0;
};

// The value at position floor(m / 2) of the m values sorted ascending (the upper middle one for even m),
// kept as a sorted window: a step of the walk removes the values that leave the mask and adds those that
// enter it, so a voxel costs the mask's border, not a sort of the whole mask.
template <typename T> class TCMorphMedian {
public:
    static constexpr bool kSliding = true;
    explicit TCMorphMedian(uint32_t) {}
    void Reserve(size_t values) { m_values.reserve(values); }
    void Reset() { m_values.clear(); }
    void Add(T value);
    // One of the values equal to the value.
    void Remove(T value);
    // False with no value.
    bool Result(T& value) const;

private:
    std::vector<T, TCCacheLineAllocator<T>> m_values;
};

// Visits every voxel of a sub-volume once: x runs in its current direction, reversing at the end of a
// row while y advances; y reverses at the end of a plane while z advances.
class CSerpentineVoxelWalk {
public:
    explicit CSerpentineVoxelWalk(const std::array<uint32_t, 3>& counts) : m_counts(counts) {}
    const std::array<int32_t, 3>& GetPosition() const { return m_position; }
    // False after the last voxel.
    bool Next();

private:
    // Steps the axis in its direction; false (and reversed) at its end.
    bool StepAxis(int32_t axis);

    std::array<uint32_t, 3> m_counts;
    std::array<int32_t, 3> m_position{};
    std::array<int32_t, 3> m_direction{1, 1, 1};
};

template <typename T, typename Op> class TCMorphologyAlgo : public CMorphologyAlgo {
public:
    TCMorphologyAlgo(uint32_t bits, uint32_t maxValue) : m_bits(bits), m_op(maxValue) {}
    bool Initialize(const SMorphStepDescription& step) override;
    bool Process(const void* input, void* output, CIToolCtrl_Progress* progress) override;

private:
    // The filter of the mask placed with its centre on the voxel, the window cut at the borders.
    void FilterVoxel(Op& op, const T* input, T* output, const std::array<int32_t, 3>& position) const;
    // Adds (or removes) the window's values at the mask elements, the mask centred on the voxel; elements
    // outside the sub-volume are left out.
    template <typename Apply>
    void VisitElements(const T* input, const std::vector<std::array<int32_t, 3>>& elements,
                       const std::array<int32_t, 3>& position, Apply apply) const;
    // The sliding filter at the voxel the walk reached from the previous one (the whole window at the first).
    void SlideTo(Op& op, const T* input, T* output, const std::array<int32_t, 3>& from,
                 const std::array<int32_t, 3>& to, bool first) const;
    // Filters the rows [first, end) of every plane of the sub-volume in one serpentine walk.
    void FilterRows(Op& op, const T* input, T* output, uint32_t first, uint32_t end) const;
    // The same rows with the windows that lie whole inside side by side, one voxel a vector lane (the
    // median through its selection network), a row's ends voxel by voxel, and a row with no run of whole
    // windows as in the walk.
    void FilterRowsSideBySide(Op& op, const T* input, T* output, uint32_t first, uint32_t end) const;
    void SlideAlongRow(Op& op, const T* input, T* output, int32_t y, int32_t z) const;
    T& OutputAt(T* output, const std::array<int32_t, 3>& position) const;
    void CollectSlidingElements();

    SMorphStepDescription m_step;
    // The input offsets of the mask's elements from the corner of a window that holds the whole mask,
    // in the order of the mask.
    std::vector<uint64_t> m_maskOffsets;
    // The mask elements that leave (index 2·axis + 0 for a step up the axis, + 1 down) and enter the window
    // at a step of the walk, as element coordinates.
    std::array<std::vector<std::array<int32_t, 3>>, 6> m_leaving, m_entering;
    std::vector<std::array<int32_t, 3>> m_elements;
    std::array<uint32_t, 3> m_ratios{};
    uint32_t m_bits;
    Op m_op;
    // Rows of neighbouring samples, and for the median a mask of up to kMostNetworkValues elements.
    bool m_sideBySide = false;
    static constexpr size_t kMostNetworkValues = 121;
    std::optional<CRankSelectionNetwork> m_network;
};

// The creator of the algorithms of one pixel type, for the image's bit depth.
class CMorphologyAlgoFactory {
public:
    virtual ~CMorphologyAlgoFactory() = default;
    // Null for an operation other than erosion, dilation and median.
    virtual std::unique_ptr<CMorphologyAlgo> CreateAlgo(int32_t operation) const = 0;
    // The factory of the pixel type for the bits (up to 8, 16, 32); null above.
    static std::unique_ptr<CMorphologyAlgoFactory> ForBits(int32_t bits);
};

template <typename T> class TCMorphologyAlgoFactory : public CMorphologyAlgoFactory {
public:
    explicit TCMorphologyAlgoFactory(uint32_t bits);
    std::unique_ptr<CMorphologyAlgo> CreateAlgo(int32_t operation) const override;

private:
    uint32_t m_bits;
    uint32_t m_maxValue;
};

// The clamped difference that ends top hat (source − target) and bottom hat (target − source).
class CMorphSubstraction {
public:
    virtual ~CMorphSubstraction() = default;
    virtual void Apply(const void* source, uint32_t sourceStep, void* target, uint32_t targetStep,
                       uint32_t count, bool topHat) const = 0;
    static std::unique_ptr<CMorphSubstraction> ForBits(int32_t bits);
};

template <typename T> class TCMorphSubstraction : public CMorphSubstraction {
public:
    void Apply(const void* source, uint32_t sourceStep, void* target, uint32_t targetStep, uint32_t count,
               bool topHat) const override;
};
