#pragma once
// Binarises each channel of a gray image by a threshold that varies over space: the threshold of a
// window around each cell of a coarse grid, pulled towards the channel's global threshold, is
// interpolated trilinearly for every sample. Samples below their threshold become 0, the others the
// all-ones value of the sample type.

#include "imagetools/processing/HistogramData.h"
#include "imagetools/processing/NDILToolCPThreshold.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct SLocalThresholdParameters {
    // Samples along x, y, z.
    std::array<uint32_t, 3> windowSize{101, 101, 1};
    std::array<uint32_t, 3> cellSize{50, 50, 1};
    // 1 minimum within-class variance, any other value maximum entropy.
    uint32_t method = 1;
};

// The cell thresholds of one image: x fastest.
struct SLocalThresholdCells {
    std::array<uint32_t, 3> counts{};
    std::vector<uint16_t> thresholds;

    uint16_t& At(uint32_t x, uint32_t y, uint32_t z) {
        return thresholds[(size_t(z) * counts[1] + y) * counts[0] + x];
    }
};

// The global threshold of a channel on its histogram of 128 bins, with the spread of the bins below and
// above it.
struct SLocalThresholdStatistics {
    uint32_t threshold = 0;
    double variance = 0, mean = 0;
    double lowerVariance = 0, lowerMean = 0;
    double upperVariance = 0, upperMean = 0;

    static SLocalThresholdStatistics FromHistogram(const SHistogramData& histogram, CHistAlgoBase& method);
};

// (stride in samples, count) along x, y, z of one volume.
using SVolumeLayout = std::array<std::pair<uint32_t, uint32_t>, 3>;

class CLocalThresholdAlgo {
public:
    virtual ~CLocalThresholdAlgo() = default;
    void Prepare(const SLocalThresholdParameters& parameters, const SVolumeLayout& source,
                 const SVolumeLayout& target, const CNDILToolCP* tool);
    // Fills the cells, then the target volume; an abort during the cells leaves the target unwritten.
    void ProcessVolume(const void* source, void* target, SLocalThresholdCells& cells,
                       const SLocalThresholdStatistics& statistics, CIToolCtrl_Progress* progress) {
        ProcessVolumeImpl(source, target, cells, statistics, progress);
    }

protected:
    virtual void ProcessVolumeImpl(const void* source, void* target, SLocalThresholdCells& cells,
                                   const SLocalThresholdStatistics& statistics,
                                   CIToolCtrl_Progress* progress) = 0;

    SLocalThresholdParameters m_parameters;
    SVolumeLayout m_source{};
    SVolumeLayout m_target{};
    std::unique_ptr<CHistAlgoBase> m_method;
    // Asked for aborts.
    const CNDILToolCP* m_tool = nullptr;
};

template <typename TIn, typename TOut> class TCLocalThresholdAlgo : public CLocalThresholdAlgo {
public:
    explicit TCLocalThresholdAlgo(uint32_t sourceBits);

protected:
    void ProcessVolumeImpl(const void* source, void* target, SLocalThresholdCells& cells,
                           const SLocalThresholdStatistics& statistics,
                           CIToolCtrl_Progress* progress) override;

private:
    // Adds (+1) or removes (-1) the samples of the window's x columns first … end - 1.
    void CountColumns(const TIn* source, uint32_t first, uint32_t end, const std::array<uint32_t, 3>& start,
                      int32_t sign);
    bool FillCells(const TIn* source, SLocalThresholdCells& cells,
                   const SLocalThresholdStatistics& statistics, CIToolCtrl_Progress* progress);
    uint16_t CellThreshold(const SLocalThresholdStatistics& statistics);
    void Binarise(const TIn* source, TOut* target, SLocalThresholdCells& cells,
                  CIToolCtrl_Progress* progress);

    SHistogramData m_window;
    uint32_t m_shift = 0;
};

class CNDILToolCPLocalThreshold : public CNDILToolCPThresholdBase {
    DECLARE_DYNCREATE(CNDILToolCPLocalThreshold)

public:
    static constexpr const char* kClassName = "CNDILToolCPLocalThreshold";

    void SetParameters(const SLocalThresholdParameters& parameters) { m_parameters = parameters; }
    // The cells of the last image processed.
    const SLocalThresholdCells& GetCells() const { return m_cells; }

protected:
    void Process(CIToolCtrl_Progress* progress) override;

private:
    SLocalThresholdCells m_cells;
    SLocalThresholdParameters m_parameters;
};
