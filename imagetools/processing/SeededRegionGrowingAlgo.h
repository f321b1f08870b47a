#pragma once
// Grows one connected region from a seed sample over the x, y, z block of an image, breadth first over
// the 6-neighbourhood (4 in a single plane), and writes a label image: region samples get the largest
// value of the output bits, all others 0. A similarity tester decides whether a neighbour joins. The
// target samples double as the visited marks: they hold the unvisited label (half the largest value)
// while the region grows.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// What the testers take: the threshold window on the scale 0 to 4095, or the relative tolerance of the
// running means and, for several channels, their count and the distance of the channels in samples.
struct SSimilarTesterParameters {
    int32_t upperThreshold = 4095;
    int32_t lowerThreshold = 0;
    double tolerance = 0.5;
    int32_t channels = 1;
    int32_t channelStride = 0;
};

// Rounds half away from zero.
inline int32_t RoundHalfAway(double value) {
    return int32_t(value > 0 ? value + 0.5 : value - 0.5);
}

template <typename T> class CSimilarTester {
public:
    explicit CSimilarTester(uint32_t bits) : m_maxValue(MaxValueOfBits(bits)) {}
    virtual ~CSimilarTester() = default;
    virtual void SetParameters(const SSimilarTesterParameters& parameters) { m_parameters = parameters; }
    // Starts on the seed pixel.
    virtual void Start(const T* seed) = 0;
    // Whether the pixel joins; a joining pixel moves the running means.
    virtual bool Accept(const T* candidate) = 0;

protected:
    uint32_t m_maxValue;
    SSimilarTesterParameters m_parameters;
};

// Accepts values inside the window, scaled from 0 to 4095 onto the input bits.
template <typename T> class TCSimilarTester_Threshold : public CSimilarTester<T> {
public:
    using CSimilarTester<T>::CSimilarTester;
    void Start(const T*) override {
        const double scale = double(this->m_maxValue) / 4095.0;
        m_upper = RoundHalfAway(this->m_parameters.upperThreshold * scale);
        m_lower = RoundHalfAway(this->m_parameters.lowerThreshold * scale);
    }
    bool Accept(const T* candidate) override {
        const int32_t value = int32_t(*candidate);
        return m_lower <= value && value <= m_upper;
    }

private:
    int32_t m_upper = 0;
    int32_t m_lower = 0;
};

// Accepts a pixel whose every channel lies within the tolerance of the region's running mean of that
// channel, relative to the mean; one channel unless told otherwise. A mean of 0 accepts nothing.
template <typename T> class TCSimilarTester_MultiChannelMeanValue : public CSimilarTester<T> {
public:
    using CSimilarTester<T>::CSimilarTester;
    void Start(const T* seed) override {
        const int32_t channels = std::max(this->m_parameters.channels, 1);
        m_sums.assign(size_t(channels), 0);
        m_means.assign(size_t(channels), 0);
        for (int32_t c = 0; c < channels; ++c)
            m_sums[size_t(c)] = m_means[size_t(c)] = Channel(seed, c);
        m_count = 1;
    }
    bool Accept(const T* candidate) override {
        bool accepted = true;
        for (size_t c = 0; c < m_means.size(); ++c) {
            const double ratio =
                std::abs(m_means[c] - int32_t(Channel(candidate, int32_t(c)))) / double(m_means[c]);
            accepted = accepted && ratio <= this->m_parameters.tolerance;
        }
        if (!accepted)
            return false;
        ++m_count;
        for (size_t c = 0; c < m_means.size(); ++c) {
            m_sums[c] += Channel(candidate, int32_t(c));
            m_means[c] = RoundHalfAway(m_sums[c] / m_count);
        }
        return true;
    }

private:
    T Channel(const T* pixel, int32_t channel) const {
        return pixel[ptrdiff_t(channel) * this->m_parameters.channelStride];
    }

    std::vector<double> m_sums;
    std::vector<int32_t> m_means;
    int32_t m_count = 0;
};

// The running mean of the one channel the pixel pointer is at.
template <typename T> class TCSimilarTester_MeanValue : public TCSimilarTester_MultiChannelMeanValue<T> {
public:
    using TCSimilarTester_MultiChannelMeanValue<T>::TCSimilarTester_MultiChannelMeanValue;
    void SetParameters(const SSimilarTesterParameters& parameters) override {
        SSimilarTesterParameters single;
        single.tolerance = parameters.tolerance;
        TCSimilarTester_MultiChannelMeanValue<T>::SetParameters(single);
    }
};

// (stride in samples, count) of the three spatial axes of the source, then of the target; an axis the
// image lacks is (0, 1).
using SGrowGeometry = std::array<int32_t, 12>;

class CSeededRegionGrowingAlgo {
public:
    virtual ~CSeededRegionGrowingAlgo() = default;
    // False when source and target differ in a count.
    virtual bool SetGeometry(const SGrowGeometry& geometry) = 0;
    // Grows into the target block from the seed (coordinates along the three axes); false, with the
    // whole block background, for a seed outside the block or a geometry that does not fit.
    virtual bool Grow(const void* source, void* target, const std::array<int32_t, 3>& seed) = 0;
    virtual void SetTesterParameters(const SSimilarTesterParameters& parameters) = 0;
};

// The tester is a member of its own type, so that its tests are inlined into the growing loop.
template <typename TIn, typename TOut, typename Tester>
class TCSeededRegionGrowingAlgo : public CSeededRegionGrowingAlgo,
                                  public TCImageToolBaseTemplateTwoTypes<TIn, TOut> {
public:
    TCSeededRegionGrowingAlgo(uint32_t inBits, uint32_t outBits)
        : TCImageToolBaseTemplateTwoTypes<TIn, TOut>(inBits, outBits), m_tester(inBits),
          m_region(TOut(this->GetSecondMaxValue())), m_unvisited(TOut(this->GetSecondMaxValue() >> 1)) {}

    bool SetGeometry(const SGrowGeometry& geometry) override {
        m_geometry = geometry;
        m_valid = geometry[1] == geometry[7] && geometry[3] == geometry[9] && geometry[5] == geometry[11];
        return m_valid;
    }
    void SetTesterParameters(const SSimilarTesterParameters& parameters) override {
        m_tester.SetParameters(parameters);
    }

    bool Grow(const void* sourceBlock, void* targetBlock, const std::array<int32_t, 3>& seed) override {
        const auto* source = static_cast<const TIn*>(sourceBlock);
        auto* target = static_cast<TOut*>(targetBlock);
        bool inside = m_valid;
        for (int32_t a = 0; a < 3; ++a)
            inside = inside && seed[size_t(a)] >= 0 && seed[size_t(a)] < SourceCount(a);
        if (!inside) {
            ForEachTarget(target, [](TOut& sample) { sample = 0; });
            return false;
        }
        ForEachTarget(target, [this](TOut& sample) { sample = m_unvisited; });
        GrowFrom(source, target, seed);
        ForEachTarget(target, [this](TOut& sample) {
            if (sample == m_unvisited)
                sample = 0;
        });
        return true;
    }

private:
    using SPosition = std::array<int32_t, 3>;

    // Breadth first from the seed. Steps, counts, labels and the tester are local copies: the stores
    // into the target could otherwise alias them and force a reload for every sample.
    void GrowFrom(const TIn* sourceBase, TOut* targetBase, const SPosition& seed) {
        std::array<ptrdiff_t, 3> sourceSteps{}, targetSteps{};
        std::array<int32_t, 3> counts{};
        for (int32_t a = 0; a < 3; ++a) {
            sourceSteps[size_t(a)] = SourceStride(a);
            targetSteps[size_t(a)] = TargetStride(a);
            counts[size_t(a)] = TargetCount(a);
        }
        const TOut region = m_region, unvisited = m_unvisited;
        Tester tester = m_tester;
        tester.Start(sourceBase + Offset(seed, sourceSteps));
        targetBase[Offset(seed, targetSteps)] = region;
        // Marked samples wait in the queue, by position only, until their neighbours are looked at; the
        // queue holds only the front of the growing region.
        std::deque<SPosition> queue{seed};
        while (!queue.empty()) {
            const SPosition position = queue.front();
            queue.pop_front();
            const TIn* const source = sourceBase + Offset(position, sourceSteps);
            TOut* const target = targetBase + Offset(position, targetSteps);
            for (size_t a = 0; a < 3; ++a) {
                for (int32_t direction : {-1, 1}) {
                    const int32_t c = position[a] + direction;
                    if (c < 0 || c >= counts[a])
                        continue;
                    TOut* const neighbour = target + direction * targetSteps[a];
                    if (*neighbour != unvisited || !tester.Accept(source + direction * sourceSteps[a]))
                        continue;
                    *neighbour = region;
                    SPosition next = position;
                    next[a] = c;
                    queue.push_back(next);
                }
            }
        }
    }

    static ptrdiff_t Offset(const SPosition& position, const std::array<ptrdiff_t, 3>& steps) {
        return position[0] * steps[0] + position[1] * steps[1] + position[2] * steps[2];
    }
    int32_t SourceStride(int32_t axis) const { return m_geometry[size_t(2 * axis)]; }
    int32_t SourceCount(int32_t axis) const { return m_geometry[size_t(2 * axis + 1)]; }
    int32_t TargetStride(int32_t axis) const { return m_geometry[size_t(6 + 2 * axis)]; }
    int32_t TargetCount(int32_t axis) const { return m_geometry[size_t(7 + 2 * axis)]; }

    template <typename Visit> void ForEachTarget(TOut* target, Visit visit) const {
        for (int32_t z = 0; z < TargetCount(2); ++z)
            for (int32_t y = 0; y < TargetCount(1); ++y) {
                TOut* row = target + ptrdiff_t(z) * TargetStride(2) + ptrdiff_t(y) * TargetStride(1);
                if (TargetStride(0) == 1)
                    std::for_each(row, row + TargetCount(0), visit);
                else
                    for (int32_t x = 0; x < TargetCount(0); ++x)
                        visit(row[ptrdiff_t(x) * TargetStride(0)]);
            }
    }

    Tester m_tester;
    SGrowGeometry m_geometry{};
    bool m_valid = false;
    TOut m_region;
    TOut m_unvisited;
};

class CSeededRegionGrowingAlgoFactory {
public:
    virtual ~CSeededRegionGrowingAlgoFactory() = default;
    // Method 1 the running means over channels, 2 the running mean, any other the threshold window.
    virtual std::unique_ptr<CSeededRegionGrowingAlgo> CreateAlgo(int32_t method) const = 0;
};

template <typename TIn, typename TOut>
class TCSeededRegionGrowingAlgoFactory : public CSeededRegionGrowingAlgoFactory {
public:
    TCSeededRegionGrowingAlgoFactory(uint32_t inBits, uint32_t outBits)
        : m_inBits(inBits), m_outBits(outBits) {}
    std::unique_ptr<CSeededRegionGrowingAlgo> CreateAlgo(int32_t method) const override {
        if (method == 1)
            return Create<TCSimilarTester_MultiChannelMeanValue<TIn>>();
        if (method == 2)
            return Create<TCSimilarTester_MeanValue<TIn>>();
        return Create<TCSimilarTester_Threshold<TIn>>();
    }

private:
    template <typename Tester> std::unique_ptr<CSeededRegionGrowingAlgo> Create() const {
        return std::make_unique<TCSeededRegionGrowingAlgo<TIn, TOut, Tester>>(m_inBits, m_outBits);
    }

    uint32_t m_inBits;
    uint32_t m_outBits;
};
