/*
 * Process computes global statistics for each channel, then walks the image volume by volume and
 * has the algorithm handle every channel of each volume. FillCells slides a window histogram over
 * the grid and stores a blended threshold per cell, and Binarise interpolates between the cells to
 * decide each sample. Thresholds are reckoned in histogram bins and shifted back to sample values
 * only when a cell is stored. One grid serves all channels and volumes in turn, so the calls must
 * not overlap, and Prepare has to run before the first of them.
 */
#include "imagetools/processing/NDILToolCPLocalThreshold.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/processing/ImageHistogramCache.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// The window histogram has as many bins as the global one, so that the two thresholds can be
// compared and mixed directly.
constexpr uint32_t kWindowBins = 128;
// Smaller cell thresholds are raised to this.
constexpr uint16_t kLowestCellThreshold = 2;
// Phase 1 takes this share of a volume's progress, phase 2 the rest.
constexpr double kCellShare = 0.9;
// Aborts are asked for, and progress shown, after this much of a volume.
constexpr double kAbortCheckInterval = 0.003;

// Rounds up so that a partial last cell counts: 512 samples in cells of 50 give 11. A zero divisor
// gives 0 instead of a division fault.
uint32_t CeilDiv(uint32_t a, uint32_t b) {
    return b == 0 ? 0 : (a + b - 1) / b;
}

// Depths outside 1 to 16 bits give null, on which Process returns before it touches the target.
// The target samples have the same type as the source samples.
std::unique_ptr<CLocalThresholdAlgo> CreateAlgorithm(int32_t bits) {
    if (bits < 1 || bits > 16)
        return nullptr;
    if (bits <= 8)
        return std::make_unique<TCLocalThresholdAlgo<uint8_t, uint8_t>>(uint32_t(bits));
    return std::make_unique<TCLocalThresholdAlgo<uint16_t, uint16_t>>(uint32_t(bits));
}

} // namespace

// The threshold bin itself belongs to the lower class: at threshold 40 of 128 bins the lower
// spread covers 0 to 40 and the upper one 41 to 127.
SLocalThresholdStatistics SLocalThresholdStatistics::FromHistogram(const SHistogramData& histogram,
                                                                   CHistAlgoBase& method) {
    SLocalThresholdStatistics statistics;
    const int32_t last = int32_t(histogram.size) - 1;
    statistics.threshold = uint32_t(method.ComputeThreshold(histogram, 1, -1, -1));
    const int32_t t = int32_t(statistics.threshold);
    statistics.variance = histogram.Variance(0, last, &statistics.mean);
    statistics.lowerVariance = histogram.Variance(0, t, &statistics.lowerMean);
    statistics.upperVariance = histogram.Variance(t + 1, last, &statistics.upperMean);
    return statistics;
}

// Sets the layouts, the window and the method that the later steps use. The tool is kept as a
// plain pointer, so it has to outlive the algorithm.
void CLocalThresholdAlgo::Prepare(const SLocalThresholdParameters& parameters, const SVolumeLayout& source,
                                  const SVolumeLayout& target, const CNDILToolCP* tool) {
    m_parameters = parameters;
    m_source = source;
    m_target = target;
    m_tool = tool;
    // A window larger than the volume would start before it and read outside it.
    for (size_t a = 0; a < 3; ++a)
        m_parameters.windowSize[a] =
            std::clamp(m_parameters.windowSize[a], 1u, std::max(source[a].second, 1u));
    if (parameters.method == 1)
        m_method = std::make_unique<CHistAlgoVariance>();
    else
        m_method = std::make_unique<CHistAlgoEntropy>();
}

// The shift maps the full sample range onto the bins: 12 bits have 4096 values, 4096 / 128 = 32,
// so the shift is 5 and 4095 falls into bin 127. Up to 7 bits each value has a bin of its own and
// the shift is 0.
template <typename TIn, typename TOut>
TCLocalThresholdAlgo<TIn, TOut>::TCLocalThresholdAlgo(uint32_t sourceBits) {
    const uint32_t values = MaxValueOfBits(sourceBits) + 1;
    m_shift = values > kWindowBins ? uint32_t(std::bit_width(values / kWindowBins) - 1) : 0;
    m_window.Init(kWindowBins);
}

// Covers the whole window along y and z but just the given columns along x. Removal has to use the
// same y and z start as the earlier addition, or the counts go wrong.
template <typename TIn, typename TOut>
void TCLocalThresholdAlgo<TIn, TOut>::CountColumns(const TIn* source, uint32_t first, uint32_t end,
                                                   const std::array<uint32_t, 3>& start, int32_t sign) {
    const auto& [sx, cx] = m_source[0];
    const auto& [sy, cy] = m_source[1];
    const auto& [sz, cz] = m_source[2];
    (void)cx;
    (void)cy;
    (void)cz;
    const auto& w = m_parameters.windowSize;
    for (uint32_t z = start[2]; z < start[2] + w[2]; ++z)
        for (uint32_t y = start[1]; y < start[1] + w[1]; ++y) {
            const TIn* line = source + uint64_t(z) * sz + uint64_t(y) * sy;
            for (uint32_t x = first; x < end; ++x) {
                const uint32_t bin = uint32_t(line[uint64_t(x) * sx]) >> m_shift;
                // The cast turns -1 into 4294967295, and adding that to a 32-bit count wraps round
                // to subtracting 1. The minimum puts a stray sample above the depth into the last
                // bin, on adding and on removing alike.
                m_window.counts[std::min(bin, kWindowBins - 1)] += uint32_t(sign);
            }
        }
}

// Mixes the window's threshold tl with the global one t in two steps. With t = 40, tl = 50, an
// upper variance of 400 and a lower one of 900, w1 is exp(-0.25) = 0.78 and t1 is 42; w2 is
// exp(-1.96) = 0.14, which gives bin 40. For 8-bit samples the shift of 1 makes that 80.
template <typename TIn, typename TOut>
uint16_t TCLocalThresholdAlgo<TIn, TOut>::CellThreshold(const SLocalThresholdStatistics& statistics) {
    const double t = statistics.threshold;
    const double tl = double(int64_t(m_method->ComputeThreshold(m_window, 1, -1, -1)));
    const double d = std::fabs(tl - t);
    // The nearer the window's threshold lies to the global one, the closer w1 is to 1 and the more
    // the global one counts. An upper variance of 0 would divide by zero; the weight 0 then leaves
    // the window's threshold as it is.
    const double w1 = statistics.upperVariance != 0 ? std::exp(-d * d / statistics.upperVariance) : 0.0;
    const double t1 = double(int64_t((1 - w1) * tl + w1 * t));
    // Without spread below the threshold the first weight stands in.
    const double w2 =
        statistics.lowerVariance != 0 ? std::exp(-t1 * t1 / statistics.lowerVariance) : std::exp(-w1);
    const TIn cell = TIn(uint32_t(int64_t((1 - w2) * t + w2 * t1)) << m_shift);
    return std::max<uint16_t>(uint16_t(cell), kLowestCellThreshold);
}

// Returns false on abort, with the remaining cells not computed, so the grid must not be used
// then.
template <typename TIn, typename TOut>
bool TCLocalThresholdAlgo<TIn, TOut>::FillCells(const TIn* source, SLocalThresholdCells& cells,
                                                const SLocalThresholdStatistics& statistics,
                                                CIToolCtrl_Progress* progress) {
    std::array<uint32_t, 3> step{};
    for (size_t a = 0; a < 3; ++a)
        step[a] = CeilDiv(m_source[a].second, cells.counts[a]);
    const auto& w = m_parameters.windowSize;
    // The window around position p, moved back into the volume.
    const auto windowStart = [&](size_t a, uint32_t cell) {
        // Signed arithmetic, because the first windows start below zero. With 512 samples, a step
        // of 47 and a window of 101, cell 0 moves from -50 to 0, cell 2 starts at 44, and cell 10
        // moves from 420 back to 411. Prepare has limited the window to the volume, so the upper
        // limit is never negative.
        const int64_t p = int64_t(cell) * step[a] - int64_t(w[a] / 2);
        return uint32_t(std::clamp<int64_t>(p, 0, int64_t(m_source[a].second) - int64_t(w[a])));
    };
    const double perCell = kCellShare / double(cells.thresholds.size());
    double pending = 0;
    for (uint32_t k = 0; k < cells.counts[2]; ++k)
        for (uint32_t j = 0; j < cells.counts[1]; ++j) {
            // Each row of cells starts with a full count; the loop along x then only updates it.
            // For its first cell the start is unchanged and no branch below applies.
            std::array<uint32_t, 3> start{windowStart(0, 0), windowStart(1, j), windowStart(2, k)};
            m_window.Clear();
            CountColumns(source, start[0], start[0] + w[0], start, 1);
            for (uint32_t i = 0; i < cells.counts[0]; ++i) {
                const uint32_t next = windowStart(0, i);
                // Along x only the columns that leave and enter change.
                if (next >= start[0] + w[0]) {
                    m_window.Clear();
                    CountColumns(source, next, next + w[0], start, 1);
                } else if (next > start[0]) {
                    // Moving from 44 to 91 with a window of 101 removes columns 44 to 90 and adds
                    // 145 to 191. If clamping leaves the start where it was, the histogram is
                    // already right.
                    CountColumns(source, start[0], next, start, -1);
                    CountColumns(source, start[0] + w[0], next + w[0], start, 1);
                }
                start[0] = next;
                cells.At(i, j, k) = CellThreshold(statistics);
                pending += perCell;
                if (pending >= kAbortCheckInterval) {
                    if (m_tool && m_tool->IsAborted())
                        return false;
                    if (progress)
                        progress->AddFraction(pending);
                    pending = 0;
                }
            }
        }
    return true;
}

// Position, neighbour and fraction are worked out once per axis, so the sample loop only looks
// them up. With 11 cells over 512 samples, position 100 lies at 2.148: between cells 2 and 3, with
// a fraction of 0.148.
template <typename TIn, typename TOut>
void TCLocalThresholdAlgo<TIn, TOut>::Binarise(const TIn* source, TOut* target, SLocalThresholdCells& cells,
                                               CIToolCtrl_Progress* progress) {
    std::array<std::vector<uint32_t>, 3> index, neighbour;
    std::array<std::vector<double>, 3> rest;
    for (size_t a = 0; a < 3; ++a) {
        const uint32_t count = m_source[a].second;
        const double scale = double(cells.counts[a]) / double(count);
        for (uint32_t p = 0; p < count; ++p) {
            const double f = p * scale;
            const uint32_t i = uint32_t(f);
            index[a].push_back(i);
            // Behind the last cell the neighbour is the cell itself, so the threshold stays
            // constant there and no cell outside the grid is read.
            neighbour[a].push_back(i + 1 < cells.counts[a] ? i + 1 : i);
            rest[a].push_back(f - i);
        }
    }
    const TOut allOnes = std::numeric_limits<TOut>::max();
    for (uint32_t z = 0; z < m_source[2].second; ++z) {
        for (uint32_t y = 0; y < m_source[1].second; ++y) {
            const TIn* in = source + uint64_t(z) * m_source[2].first + uint64_t(y) * m_source[1].first;
            TOut* out = target + uint64_t(z) * m_target[2].first + uint64_t(y) * m_target[1].first;
            const std::array<uint32_t, 2> ys{index[1][y], neighbour[1][y]}, zs{index[2][z], neighbour[2][z]};
            const double ry = rest[1][y], rz = rest[2][z];
            for (uint32_t x = 0; x < m_source[0].second; ++x) {
                const std::array<uint32_t, 2> xs{index[0][x], neighbour[0][x]};
                const double rx = rest[0][x];
                double threshold = 0;
                // The bits of c choose the near or far cell along x, y and z: c = 5 takes the far
                // one in x and z and the near one in y. In a single plane the z fraction is 0, so
                // the four far corners weigh nothing.
                for (int c = 0; c < 8; ++c) {
                    const int bx = c & 1, by = (c >> 1) & 1, bz = c >> 2;
                    const double weight = (bx ? rx : 1 - rx) * (by ? ry : 1 - ry) * (bz ? rz : 1 - rz);
                    threshold += weight * cells.At(xs[size_t(bx)], ys[size_t(by)], zs[size_t(bz)]);
                }
                // The fraction is cut off before the comparison: at 80.9 a sample of 80 is not
                // below the threshold and becomes all ones.
                const uint16_t t = uint16_t(threshold);
                out[uint64_t(x) * m_target[0].first] =
                    in[uint64_t(x) * m_source[0].first] < t ? TOut(0) : allOnes;
            }
        }
        if (progress)
            progress->AddFraction((1.0 - kCellShare) / double(m_source[2].second));
    }
}

template <typename TIn, typename TOut>
void TCLocalThresholdAlgo<TIn, TOut>::ProcessVolumeImpl(const void* source, void* target,
                                                        SLocalThresholdCells& cells,
                                                        const SLocalThresholdStatistics& statistics,
                                                        CIToolCtrl_Progress* progress) {
    const TIn* in = static_cast<const TIn*>(source);
    if (FillCells(in, cells, statistics, progress))
        Binarise(in, static_cast<TOut*>(target), cells, progress);
}

// The member templates are defined here and not in the header, so the type pairs that can be
// linked from elsewhere are those listed.
template class TCLocalThresholdAlgo<uint8_t, uint8_t>;
template class TCLocalThresholdAlgo<uint8_t, uint16_t>;
template class TCLocalThresholdAlgo<uint16_t, uint8_t>;
template class TCLocalThresholdAlgo<uint16_t, uint16_t>;

IMPLEMENT_DYNCREATE(CNDILToolCPLocalThreshold, CNDILToolCPThresholdBase)

void CNDILToolCPLocalThreshold::Process(CIToolCtrl_Progress* progress) {
    if (IsAborted())
        return;
    CNDMultiDimImage* source = const_cast<CNDMultiDimImage*>(m_sourceAnalyser.GetImage());
    const CNDMultiDimImage* target = m_targetAnalyser.GetImage();
    CImageHist* histograms = GetImageHistograms(nullptr, source);
    std::array<uint32_t, 3> spatial{};
    std::pair<uint32_t, uint32_t> sourceChannels, targetChannels;
    SVolumeLayout sourceLayout{}, targetLayout{};
    if (!histograms || !m_sourceAnalyser.GetSpatialDOFOrder(spatial, 2) ||
        !m_sourceAnalyser.GetDimensionRange(NDKind::Channel, sourceChannels) ||
        !m_targetAnalyser.GetDimensionRange(NDKind::Channel, targetChannels) ||
        !m_sourceAnalyser.GetXYZRanges(sourceLayout, 2) || !m_targetAnalyser.GetXYZRanges(targetLayout, 2))
        return;
    const uint64_t sourceStep = ChannelStep(m_sourceAnalyser), targetStep = ChannelStep(m_targetAnalyser);

    // Sized once for the image and overwritten by each channel of each volume, so in the end it
    // holds the cells of the last channel processed.
    m_cells = {};
    for (size_t a = 0; a < 3; ++a)
        m_cells.counts[a] =
            std::max(CeilDiv(sourceLayout[a].second, std::max(m_parameters.cellSize[a], 1u)), 1u);
    // Small cells can ask for a lot of memory: cells of one sample on 2048 x 2048 x 100 need about
    // 839 MB. On failure the grid is emptied as a whole, so that its counts never promise
    // thresholds that are not there.
    try {
        m_cells.thresholds.assign(size_t(m_cells.counts[0]) * m_cells.counts[1] * m_cells.counts[2], 0);
    } catch (const std::bad_alloc&) {
        m_cells = {};
        return;
    }
    const std::unique_ptr<CLocalThresholdAlgo> algorithm = CreateAlgorithm(m_bits);
    if (!algorithm)
        return;
    algorithm->Prepare(m_parameters, sourceLayout, targetLayout, this);

    // Only channels present in both images are processed.
    const uint32_t channels = std::min(sourceChannels.second, targetChannels.second);
    std::vector<SLocalThresholdStatistics> statistics(channels);
    // Done ahead of the walk, so that a channel is pulled towards the same global threshold in
    // every volume.
    for (uint32_t c = 0; c < channels; ++c) {
        const SHistogramData* histogram = histograms->GetHistogram(int32_t(c));
        const std::unique_ptr<SHistogramData> coarse = histogram ? histogram->Rebin(1) : nullptr;
        if (!coarse)
            return;
        CHistAlgoVariance variance;
        CHistAlgoEntropy entropy;
        // The cast gives both choices the common base type, so the reference binds to one of the
        // two local objects. The choice has to match the one in Prepare, or global and window
        // thresholds would come from different methods.
        CHistAlgoBase& method = m_parameters.method == 1 ? static_cast<CHistAlgoBase&>(variance) : entropy;
        statistics[c] = SLocalThresholdStatistics::FromHistogram(*coarse, method);
    }

    CImageDimensionIterator volumes;
    const int32_t in = volumes.AddImage(source);
    const int32_t out = volumes.AddImage(target);
    // With the spatial and channel dimensions left out, each position of the walk stands for one
    // volume with all its channels.
    for (uint32_t kind : {spatial[0], spatial[1], spatial[2], NDKind::Channel})
        volumes.ExcludeDimension(kind, true);
    if (in < 0 || out < 0 || !volumes.Start())
        return;
    // Ten volumes of two channels give each ProcessVolume call a share of 0.05.
    const double share = 1.0 / (double(volumes.GetPositionCount()) * double(channels));
    do {
        // Both holders are local to the loop body, so a volume's blocks are let go before the walk
        // moves on to the next.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> read(
            volumes.GetCurrentBlock(in, KetraVessamo::VeskFlushNone));
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> write(
            volumes.GetCurrentBlock(out, KetraVessamo::VeskFlushSync));
        if (!read || !write)
            return;
        for (uint32_t c = 0; c < channels; ++c)
            algorithm->ProcessVolume(read->GetMemoryPtr() + c * sourceStep,
                                     write->GetMemoryPtr() + c * targetStep, m_cells, statistics[c],
                                     progress ? progress->CreateSubProgress(share, false) : nullptr);
    } while (volumes.Next());
}
