/*
 * Computes erosion, dilation or median of a voxel block, with the pixel type chosen from the bit
 * depth. Initialize turns the mask into offset lists and picks one of two paths; Process, which
 * works only after it, splits the rows into bands and filters them in parallel with one operation
 * object per worker. One path filters several neighbouring voxels at once in vector lanes. The
 * other walks voxel by voxel, and there the median updates its sorted window from step to step. A
 * separate class forms the clamped difference of two images.
 */
#include "imagetools/processing/MorphologyAlgo.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Progress and abort checks run after bands of about 0.3 % of a sub-volume's rows.
constexpr double kProgressGrain = 0.003;

} // namespace

// The positions are counted rather than searched: a count has no branch to mispredict on noisy samples.
template <typename T> void TCMorphMedian<T>::Add(T value) {
    // Equal values are counted too, so a new one goes behind its equals: adding 5 to 2, 5, 5, 9
    // gives position 3. The insertion keeps the ascending order that Remove and Result rely on.
    size_t position = 0;
    for (const T held : m_values)
        position += held <= value;
    m_values.insert(m_values.begin() + ptrdiff_t(position), value);
}

template <typename T> void TCMorphMedian<T>::Remove(T value) {
    size_t position = 0;
    // Counting only the smaller values gives the index of the first equal one, if there is any:
    // for 5 in 2, 5, 5, 9 that is 1.
    for (const T held : m_values)
        position += held < value;
    // A value that is not held leaves the window unchanged. The size test comes first because the
    // position equals the size when every held value is smaller.
    if (position < m_values.size() && m_values[position] == value)
        m_values.erase(m_values.begin() + ptrdiff_t(position));
}

template <typename T> bool TCMorphMedian<T>::Result(T& value) const {
    if (m_values.empty())
        return false;
    // Three values give index 1 and four give index 2. The size is that of the current window, so
    // the rank follows a window cut at a border. With no values the target keeps its old content.
    value = m_values[m_values.size() / 2];
    return true;
}

bool CSerpentineVoxelWalk::StepAxis(int32_t axis) {
    const int32_t next = m_position[axis] + m_direction[axis];
    // At the end of the axis the position stays and only the direction turns, so the next row or
    // plane begins at the coordinate where the last one stopped.
    if (next < 0 || next >= int32_t(m_counts[axis])) {
        m_direction[axis] = -m_direction[axis];
        return false;
    }
    m_position[axis] = next;
    return true;
}

// The short circuit lets y move only when x has refused, and z only when both have. Counts of 3,
// 2, 1 give x 0, 1, 2 in row 0 and then 2, 1, 0 in row 1. Each successful call therefore changes
// one coordinate by one, which SlideTo needs to choose its element lists.
bool CSerpentineVoxelWalk::Next() {
    return StepAxis(0) || StepAxis(1) || StepAxis(2);
}

// Keeps a copy of the description but only the pointer to the mask, so the mask bytes must stay
// valid while Process runs: windows cut at a border still read them. Lists from an earlier call
// are cleared before they are filled again.
template <typename T, typename Op>
bool TCMorphologyAlgo<T, Op>::Initialize(const SMorphStepDescription& step) {
    m_step = step;
    for (size_t axis = 0; axis < 3; ++axis) {
        const uint32_t in = step.input[axis].second, out = step.output[axis].second;
        if (out == 0 || in < out)
            return false;
        // Rounded up, so 10 input voxels for 4 output voxels give 3. As an input count is never
        // below its output count here, a ratio of 1 means equal counts, the only case that Process
        // accepts.
        m_ratios[axis] = (in + out - 1) / out;
    }
    m_op.Reserve(size_t(step.maskLayout[0].second) * step.maskLayout[1].second * step.maskLayout[2].second);
    m_maskOffsets.clear();
    // Reads the mask through m_step, which therefore has to be assigned before.
    if constexpr (Op::kSliding)
        CollectSlidingElements();
    for (uint32_t z = 0; z < step.maskLayout[2].second; ++z)
        for (uint32_t y = 0; y < step.maskLayout[1].second; ++y)
            for (uint32_t x = 0; x < step.maskLayout[0].second; ++x)
                if (step.mask[uint64_t(x) * step.maskLayout[0].first +
                              uint64_t(y) * step.maskLayout[1].first +
                              uint64_t(z) * step.maskLayout[2].first])
                    m_maskOffsets.push_back(uint64_t(x) * step.input[0].first +
                                            uint64_t(y) * step.input[1].first +
                                            uint64_t(z) * step.input[2].first);
    m_network.reset();
    // Vector loads and stores take adjacent samples, so the x stride has to be 1 on both sides.
    m_sideBySide = step.input[0].first == 1 && step.output[0].first == 1 && !m_maskOffsets.empty();
    if constexpr (Op::kSliding) {
        m_sideBySide = m_sideBySide && m_maskOffsets.size() <= kMostNetworkValues;
        // The rank count / 2 is the index that TCMorphMedian::Result uses for a whole window, so
        // voxels filtered by either path get the same median.
        if (m_sideBySide)
            m_network.emplace(m_maskOffsets.size(), m_maskOffsets.size() / 2);
    }
    return true;
}

template <typename T, typename Op>
void TCMorphologyAlgo<T, Op>::FilterVoxel(Op& op, const T* input, T* output,
                                          const std::array<int32_t, 3>& position) const {
    std::array<int32_t, 3> low{}, high{}, origin{};
    bool whole = true;
    for (size_t axis = 0; axis < 3; ++axis) {
        // The origin is the window's corner and may be negative. With a mask 3 wide, its centre at
        // 1 and the voxel at 0, the origin is -1 and the clipped range is 0 to 2, end excluded, so
        // the window is not whole.
        origin[axis] = position[axis] - m_step.centre[axis];
        low[axis] = std::max(origin[axis], 0);
        high[axis] = std::min(origin[axis] + int32_t(m_step.maskLayout[axis].second),
                              int32_t(m_step.input[axis].second));
        whole = whole && low[axis] == origin[axis] &&
                high[axis] == origin[axis] + int32_t(m_step.maskLayout[axis].second);
    }
    T& target = OutputAt(output, position);
    const auto filter = [&](Op& into) {
        into.Reset();
        if (whole) {
            // The window is the whole mask: its elements lie at fixed offsets from the window's corner.
            const T* corner = input + uint64_t(origin[0]) * m_step.input[0].first +
                              uint64_t(origin[1]) * m_step.input[1].first +
                              uint64_t(origin[2]) * m_step.input[2].first;
            for (const uint64_t offset : m_maskOffsets)
                into.Add(corner[offset]);
        } else {
            for (int32_t z = low[2]; z < high[2]; ++z)
                for (int32_t y = low[1]; y < high[1]; ++y)
                    for (int32_t x = low[0]; x < high[0]; ++x) {
                        // The mask is indexed from the unclipped origin, so the elements that
                        // remain keep their place in the mask.
                        const uint64_t maskIndex = uint64_t(x - origin[0]) * m_step.maskLayout[0].first +
                                                   uint64_t(y - origin[1]) * m_step.maskLayout[1].first +
                                                   uint64_t(z - origin[2]) * m_step.maskLayout[2].first;
                        if (m_step.mask[maskIndex])
                            into.Add(input[uint64_t(x) * m_step.input[0].first +
                                           uint64_t(y) * m_step.input[1].first +
                                           uint64_t(z) * m_step.input[2].first]);
                    }
        }
        into.Result(target);
    };
    // A minimum or maximum is taken in a copy, whose value stays in a register: in the member every
    // addition would wait for the one before it through memory.
    if constexpr (std::is_trivially_copyable_v<Op>) {
        Op copy = op;
        filter(copy);
    } else {
        // The median owns a vector and works in the object itself. This replaces whatever window a
        // walk had built up there, so a walk must start afresh afterwards.
        filter(op);
    }
}

// Finds which elements change when the window moves one voxel, separately for the six directions.
// For a full box of 5 x 5 elements a step along x has 5 leaving and 5 entering ones, in place of
// 25 to visit. Masks with holes work too, since each element is compared with its direct
// neighbour.
template <typename T, typename Op> void TCMorphologyAlgo<T, Op>::CollectSlidingElements() {
    const auto isSet = [&](const std::array<int32_t, 3>& element) {
        // Coordinates beyond the mask count as not set, which makes the elements on its outer
        // faces leave or enter.
        for (size_t axis = 0; axis < 3; ++axis)
            if (element[axis] < 0 || element[axis] >= int32_t(m_step.maskLayout[axis].second))
                return false;
        return m_step.mask[uint64_t(element[0]) * m_step.maskLayout[0].first +
                           uint64_t(element[1]) * m_step.maskLayout[1].first +
                           uint64_t(element[2]) * m_step.maskLayout[2].first] != 0;
    };
    m_elements.clear();
    for (auto& list : m_leaving)
        list.clear();
    for (auto& list : m_entering)
        list.clear();
    for (int32_t z = 0; z < int32_t(m_step.maskLayout[2].second); ++z)
        for (int32_t y = 0; y < int32_t(m_step.maskLayout[1].second); ++y)
            for (int32_t x = 0; x < int32_t(m_step.maskLayout[0].second); ++x) {
                const std::array<int32_t, 3> element{x, y, z};
                if (!isSet(element))
                    continue;
                m_elements.push_back(element);
                for (size_t axis = 0; axis < 3; ++axis)
                    for (const int32_t sign : {1, -1}) {
                        const size_t index = 2 * axis + (sign < 0 ? 1 : 0);
                        std::array<int32_t, 3> behind = element, ahead = element;
                        // After a step by sign, the voxel under this element lies under the
                        // element at minus sign. If that one is not set, the voxel has left.
                        // Entering is the mirror case: the voxel now under this element was under
                        // the one at plus sign before.
                        behind[axis] -= sign;
                        ahead[axis] += sign;
                        if (!isSet(behind))
                            m_leaving[index].push_back(element);
                        if (!isSet(ahead))
                            m_entering[index].push_back(element);
                    }
            }
}

// Uses the output's own strides, which may differ from the input's, while the position is shared
// by both. That holds because Process insists on equal counts.
template <typename T, typename Op>
T& TCMorphologyAlgo<T, Op>::OutputAt(T* output, const std::array<int32_t, 3>& position) const {
    return output[uint64_t(position[0]) * m_step.output[0].first +
                  uint64_t(position[1]) * m_step.output[1].first +
                  uint64_t(position[2]) * m_step.output[2].first];
}

template <typename T, typename Op>
template <typename Apply>
void TCMorphologyAlgo<T, Op>::VisitElements(const T* input,
                                            const std::vector<std::array<int32_t, 3>>& elements,
                                            const std::array<int32_t, 3>& position, Apply apply) const {
    std::array<int32_t, 3> origin{};
    for (size_t axis = 0; axis < 3; ++axis)
        origin[axis] = position[axis] - m_step.centre[axis];
    for (const std::array<int32_t, 3>& element : elements) {
        uint64_t offset = 0;
        bool inside = true;
        for (size_t axis = 0; axis < 3; ++axis) {
            const int32_t at = origin[axis] + element[axis];
            inside = inside && at >= 0 && at < int32_t(m_step.input[axis].second);
            // For a negative coordinate the product is meaningless, but the offset is used only
            // when all three coordinates are inside.
            offset += uint64_t(uint32_t(at)) * m_step.input[axis].first;
        }
        if (inside)
            apply(input[offset]);
    }
}

// Expects from and to to differ by one voxel on a single axis, and op to hold exactly the window
// at from, unless first is set; then from is ignored and the window is built anew.
template <typename T, typename Op>
void TCMorphologyAlgo<T, Op>::SlideTo(Op& op, const T* input, T* output, const std::array<int32_t, 3>& from,
                                      const std::array<int32_t, 3>& to, bool first) const {
    const auto add = [&op](T value) { op.Add(value); };
    if (first) {
        op.Reset();
        VisitElements(input, m_elements, to, add);
    } else {
        // The first axis that differs is the one stepped along; if x and y agree it must be z, so
        // that one is not compared.
        size_t axis = 0;
        while (axis < 2 && from[axis] == to[axis])
            ++axis;
        const size_t index = 2 * axis + (to[axis] < from[axis] ? 1 : 0);
        // Leaving elements are located from the old position and entering ones from the new. Both
        // visits skip voxels outside, so only values added before are removed. In a row of 5 with
        // a mask 3 wide and centred, the step from x = 3 to 4 removes voxel 2 and adds nothing,
        // leaving two values.
        VisitElements(input, m_leaving[index], from, [&op](T value) { op.Remove(value); });
        VisitElements(input, m_entering[index], to, add);
    }
    op.Result(OutputAt(output, to));
}

template <typename T, typename Op>
void TCMorphologyAlgo<T, Op>::SlideAlongRow(Op& op, const T* input, T* output, int32_t y, int32_t z) const {
    std::array<int32_t, 3> previous{0, y, z};
    // The full rebuild at x = 0 makes the row independent of what op held before, such as the
    // window of another row or of FilterVoxel.
    SlideTo(op, input, output, previous, previous, true);
    for (int32_t x = 1; x < int32_t(m_step.input[0].second); ++x) {
        const std::array<int32_t, 3> position{x, y, z};
        SlideTo(op, input, output, previous, position, false);
        previous = position;
    }
}

template <typename T, typename Op>
void TCMorphologyAlgo<T, Op>::FilterRowsSideBySide(Op& op, const T* input, T* output, uint32_t first,
                                                   uint32_t end) const {
    // 16 bytes of samples a run: the vectors that every processor of the platform has.
    constexpr size_t kLanes = 16 / sizeof(T);
    typedef T Lanes __attribute__((vector_size(kLanes * sizeof(T))));
    // Samples of more than 8 bits are compared with their top bit flipped, as signed ones: the order stays,
    // and those vectors compare signed lanes directly (16-bit ones take their minimum and maximum in one
    // instruction each), unsigned ones only by flipping both sides at every comparison.
    using Compared = std::conditional_t<sizeof(T) == 1, T, std::make_signed_t<T>>;
    typedef Compared ComparedLanes __attribute__((vector_size(kLanes * sizeof(T))));
    constexpr T kFlip = sizeof(T) == 1 ? T(0) : T(T(1) << (8 * sizeof(T) - 1));
    // The same exclusive or maps both ways: as 16-bit lanes 0 becomes -32768 and 65535 becomes
    // 32767, and sample turns them back. For 8-bit samples the flip is 0 and changes nothing.
    const auto compared = [](Lanes lanes) { return (ComparedLanes)(lanes ^ kFlip); };
    const auto sample = [](ComparedLanes lanes) { return (Lanes)lanes ^ kFlip; };
    const size_t count = m_maskOffsets.size();
    // The positions along an axis whose window lies whole inside, the centre anywhere.
    std::array<std::pair<int32_t, int32_t>, 3> whole{};
    for (size_t axis = 0; axis < 3; ++axis) {
        const int32_t length = int32_t(m_step.input[axis].second), centre = m_step.centre[axis];
        // With length 10, a mask of 3 and centre 1 this is 1 to 9, end excluded: at 8 the window
        // covers 7 to 9. If the mask is longer than the axis, the end does not exceed the start
        // and no position counts as inside.
        whole[axis] = {std::max(centre, 0),
                       std::min(length, length - int32_t(m_step.maskLayout[axis].second) + 1 + centre)};
    }
    const auto inside = [&](size_t axis, int32_t at) {
        return at >= whole[axis].first && at < whole[axis].second;
    };
    const int32_t width = int32_t(m_step.input[0].second);
    // The values of the windows of the voxels x to x + kLanes - 1, one voxel a lane.
    const auto filterRun = [&](const T* corner, int32_t x) {
        const auto at = [&](size_t element) {
            Lanes lanes;
            // Lane i receives the sample under this element for the voxel x + i. The copy makes no
            // demand on alignment, which changes with x and the offset.
            std::memcpy(&lanes, corner + x + m_maskOffsets[element], sizeof(Lanes));
            return compared(lanes);
        };
        if constexpr (Op::kSliding) {
            // Masks of 9 and 25 elements, as the 3 x 3 and 5 x 5 boxes used most have, through networks
            // written out for their size.
            const auto fixedMedian = [&]<size_t n>(std::integral_constant<size_t, n>) {
                ComparedLanes values[n];
                for (size_t element = 0; element < n; ++element)
                    values[element] = at(element);
                TCFixedRankSelectionNetwork<n, n / 2>::Select(values);
                // Select works on the array in place, and only the entry at the rank is read
                // afterwards: index 4 of 9, or 12 of 25.
                return sample(values[n / 2]);
            };
            if (count == 9)
                return fixedMedian(std::integral_constant<size_t, 9>());
            if (count == 25)
                return fixedMedian(std::integral_constant<size_t, 25>());
            // The fixed size suffices because Initialize allows this path for the median only up
            // to kMostNetworkValues elements.
            ComparedLanes values[kMostNetworkValues];
            for (size_t element = 0; element < count; ++element)
                values[element] = at(element);
            m_network->Select(values);
            return sample(values[m_network->GetRank()]);
        } else {
            // The start value is flipped like the samples, otherwise its comparison with them in
            // AddLanes would be wrong. It is read from the shared m_op, which stays unchanged, so
            // no worker's own state is involved.
            ComparedLanes result = compared(m_op.template StartLanes<Lanes>());
            for (size_t element = 0; element < count; ++element)
                result = Op::AddLanes(result, at(element));
            return sample(result);
        }
    };
    for (int32_t z = 0; z < int32_t(m_step.input[2].second); ++z)
        for (int32_t y = int32_t(first); y < int32_t(end); ++y) {
            // A row near a border in y or z has no whole window at all, and a run shorter than one
            // vector cannot fill its lanes.
            if (!inside(1, y) || !inside(2, z) || whole[0].second - whole[0].first < int32_t(kLanes)) {
                if constexpr (Op::kSliding)
                    SlideAlongRow(op, input, output, y, z);
                else
                    for (int32_t x = 0; x < width; ++x)
                        FilterVoxel(op, input, output, {x, y, z});
                continue;
            }
            int32_t x = 0;
            // FilterVoxel handles the voxels whose window is cut at the start of the row.
            for (; x < whole[0].first; ++x)
                FilterVoxel(op, input, output, {x, y, z});
            // The window of the voxel at x starts at corner + x.
            const T* corner =
                input + (int64_t(y - m_step.centre[1]) * m_step.input[1].first +
                         int64_t(z - m_step.centre[2]) * m_step.input[2].first - m_step.centre[0]);
            // Only y and z matter here; x is added as the run advances, which the output stride of
            // 1 permits.
            T* row = &OutputAt(output, {0, y, z});
            // Only full vectors are taken, so no load or store passes the run of whole windows.
            // For 16-bit samples, width 20, a mask of 3 and centre 1, the run is 1 to 19: vectors
            // start at 1 and 9, and voxels 0 and 17 to 19 are done singly.
            for (; x + int32_t(kLanes) <= whole[0].second; x += int32_t(kLanes)) {
                const Lanes result = filterRun(corner, x);
                std::memcpy(row + x, &result, sizeof(Lanes));
            }
            for (; x < width; ++x)
                FilterVoxel(op, input, output, {x, y, z});
        }
}

template <typename T, typename Op>
void TCMorphologyAlgo<T, Op>::FilterRows(Op& op, const T* input, T* output, uint32_t first,
                                         uint32_t end) const {
    if (m_sideBySide)
        return FilterRowsSideBySide(op, input, output, first, end);
    // The walk counts its rows from 0, so first is added to y below. It yields a position before
    // any test, which is why the band must hold at least one row.
    CSerpentineVoxelWalk walk({m_step.input[0].second, end - first, m_step.input[2].second});
    std::array<int32_t, 3> previous{};
    bool start = true;
    do {
        std::array<int32_t, 3> position = walk.GetPosition();
        position[1] += int32_t(first);
        // Only the median depends on the order of the walk; a minimum or maximum is computed from
        // scratch at each voxel.
        if constexpr (Op::kSliding)
            SlideTo(op, input, output, previous, position, start);
        else
            FilterVoxel(op, input, output, position);
        previous = position;
        start = false;
    } while (walk.Next());
}

// Input and output must be separate buffers: neighbouring windows read the same input samples, and
// a filtered value written among them would be picked up by later voxels.
template <typename T, typename Op>
bool TCMorphologyAlgo<T, Op>::Process(const void* input, void* output, CIToolCtrl_Progress* progress) {
    // The ratios are 0 until Initialize has set them, so a call before it also ends here.
    if (!input || !output || m_ratios != std::array<uint32_t, 3>{1, 1, 1})
        return false;
    const T* in = static_cast<const T*>(input);
    T* out = static_cast<T*>(output);
    // Bands of rows, each a walk of its own on any thread: every voxel's value depends on the input only.
    const uint32_t rows = m_step.input[1].second;
    // 500 rows give bands of 2. The lower limit of 1 keeps the division below valid when there are
    // no rows, and then there are no blocks either.
    const uint32_t band = std::max<uint32_t>(1, uint32_t(std::ceil(double(rows) * kProgressGrain)));
    const unsigned workers = CParallelBlocks::GetWorkerCount();
    // Adding values changes the operation object, so each worker has its own; all other members
    // are only read during the run.
    TCPerWorker<Op> ops(workers, m_op);
    CParallelBlocks::Run((rows + band - 1) / band, workers,
                         [&](size_t block, unsigned worker) {
                             const uint32_t first = uint32_t(block) * band;
                             // The last band may be shorter: 501 rows in bands of 2 make 251
                             // blocks, the last with a single row.
                             FilterRows(ops[worker], in, out, first, std::min(rows, first + band));
                         },
                         [&](size_t block) {
                             const uint32_t first = uint32_t(block) * band;
                             // Each band adds its share of the rows, so the shares of all bands
                             // sum to 1 even with a short last one.
                             if (progress)
                                 progress->AddFraction(double(std::min(rows, first + band) - first) /
                                                       double(rows));
                             return !(m_step.abortRequested && m_step.abortRequested());
                         });
    // True says that the arguments were accepted; a request to abort does not change it.
    return true;
}

template <typename T>
TCMorphologyAlgoFactory<T>::TCMorphologyAlgoFactory(uint32_t bits)
    : m_bits(bits), m_maxValue(MaxValueOfBits(bits)) {}

// Each result is a new object without a step, so the caller has to initialize it. Of the three
// operations only erosion uses the maximum value, as its start.
template <typename T>
std::unique_ptr<CMorphologyAlgo> TCMorphologyAlgoFactory<T>::CreateAlgo(int32_t operation) const {
    switch (operation) {
    case kMorphErosion:
        return std::make_unique<TCMorphologyAlgo<T, TCMorphErosion<T>>>(m_bits, m_maxValue);
    case kMorphDilation:
        return std::make_unique<TCMorphologyAlgo<T, TCMorphDilation<T>>>(m_bits, m_maxValue);
    case kMorphMedian:
        return std::make_unique<TCMorphologyAlgo<T, TCMorphMedian<T>>>(m_bits, m_maxValue);
    default:
        return nullptr;
    }
}

// The pixel type is the smallest that holds the bits, and the exact count is passed on: 12 bits
// are stored as 16-bit samples but keep their own maximum. Counts below 1 give null as well.
std::unique_ptr<CMorphologyAlgoFactory> CMorphologyAlgoFactory::ForBits(int32_t bits) {
    if (bits < 1 || bits > 32)
        return nullptr;
    if (bits < 9)
        return std::make_unique<TCMorphologyAlgoFactory<uint8_t>>(uint32_t(bits));
    if (bits < 17)
        return std::make_unique<TCMorphologyAlgoFactory<uint16_t>>(uint32_t(bits));
    return std::make_unique<TCMorphologyAlgoFactory<uint32_t>>(uint32_t(bits));
}

// The target is both an operand and the place of the result, so a second call would subtract
// again. Steps are counted in samples, not bytes.
template <typename T>
void TCMorphSubstraction<T>::Apply(const void* source, uint32_t sourceStep, void* target, uint32_t targetStep,
                                   uint32_t count, bool topHat) const {
    const T* in = static_cast<const T*>(source);
    T* out = static_cast<T*>(target);
    for (uint32_t i = 0; i < count; ++i, in += sourceStep, out += targetStep) {
        // The 64-bit difference keeps its sign even for 32-bit samples, where an unsigned one
        // would wrap. Source 3 and target 5 give -2 for top hat, stored as 0, and 2 for bottom
        // hat.
        const int64_t difference = topHat ? int64_t(*in) - int64_t(*out) : int64_t(*out) - int64_t(*in);
        *out = T(std::max<int64_t>(difference, 0));
    }
}

// The limits must match those of CMorphologyAlgoFactory::ForBits, because Apply casts untyped
// buffers to the type chosen here.
std::unique_ptr<CMorphSubstraction> CMorphSubstraction::ForBits(int32_t bits) {
    if (bits < 1 || bits > 32)
        return nullptr;
    if (bits < 9)
        return std::make_unique<TCMorphSubstraction<uint8_t>>();
    if (bits < 17)
        return std::make_unique<TCMorphSubstraction<uint16_t>>();
    return std::make_unique<TCMorphSubstraction<uint32_t>>();
}

// The member templates are defined in this source file, so other units can link only to the types
// instantiated here. The factories bring in TCMorphologyAlgo for all three operations through
// CreateAlgo.
template class TCMorphMedian<uint8_t>;
template class TCMorphMedian<uint16_t>;
template class TCMorphMedian<uint32_t>;
template class TCMorphologyAlgoFactory<uint8_t>;
template class TCMorphologyAlgoFactory<uint16_t>;
template class TCMorphologyAlgoFactory<uint32_t>;
