#pragma once
// Builds a packed histogram from the images of a collection, image i giving channel i, over the whole
// images or only inside regions. Two or three 8-bit channels are counted into a dense array first and
// transferred at the end; every other case inserts each sample directly. Counting stops at the next
// chunk of 100 samples or bins when the tool is aborted; the histogram keeps what was counted.

#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CNDILToolPackedHistogram;
class CPointSets;

class CIPWorker {
public:
    CIPWorker(CNDIAPackedHistogram* histogram, const CNDILToolPackedHistogram* owner)
        : m_histogram(histogram), m_owner(owner) {}
    virtual ~CIPWorker() = default;
    virtual bool Init() { return true; }
    // Hands what was gathered over to the histogram.
    virtual void Flush() {}
    // Counts count samples; one pointer per channel to the run's first sample.
    virtual void Process(const BYTE* const* samples, int32_t count) = 0;

protected:
    static constexpr int32_t kChunk = 100;
    bool IsAborted() const;
    // Adds the count to the tuple, logging the first tuple for which the histogram has no room.
    void Add(uint32_t count, const uint16_t* tuple);
    CNDIAPackedHistogram* m_histogram;
    const CNDILToolPackedHistogram* m_owner;
};

// Inserts every sample of 8- or 16-bit channels into the histogram.
template <typename T> class CIPWorkerGeneric : public CIPWorker {
public:
    CIPWorkerGeneric(CNDIAPackedHistogram* histogram, const CNDILToolPackedHistogram* owner, int32_t channels)
        : CIPWorker(histogram, owner), m_channels(channels) {}
    void Process(const BYTE* const* samples, int32_t count) override;

private:
    int32_t m_channels;
};

// Counts 8-bit tuples into a dense array of bins and transfers the bins that were hit.
class CIPWorkerBuffer : public CIPWorker {
public:
    using CIPWorker::CIPWorker;
    bool Init() override;
    void Flush() override;
    virtual uint32_t GetBinCount() const = 0;
    // Worth it only for more than the threshold of samples and with the array and 4 MiB to spare.
    bool CanUseBuffer(int64_t samples) const;

protected:
    std::vector<uint32_t> m_bins;
};

class CIPWorkerBuffer2D8 : public CIPWorkerBuffer {
public:
    using CIPWorkerBuffer::CIPWorkerBuffer;
    uint32_t GetBinCount() const override { return 65536; }
    void Process(const BYTE* const* samples, int32_t count) override;
};

class CIPWorkerBuffer3D8 : public CIPWorkerBuffer {
public:
    using CIPWorkerBuffer::CIPWorkerBuffer;
    uint32_t GetBinCount() const override { return 16777216; }
    void Process(const BYTE* const* samples, int32_t count) override;
};

class CNDILToolPackedHistogram : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolPackedHistogram)

public:
    CNDILToolPackedHistogram();
    static constexpr uint32_t kMaxCapacity = 0x1000000;
    static constexpr int64_t kDenseSampleThreshold = 0x600000;

    // Builds the histogram; false when none could be made (no source images, more than 10 channels,
    // channel images of unequal size or sample width, samples neither 1 nor 2 bytes).
    bool Run(int32_t targetMode = kTargetCollection) override;
    // The built histogram, null when none was; the caller owns it.
    std::unique_ptr<CNDIAPackedHistogram> DetachHistogram() { return std::move(m_histogram); }

    // Borrowed; only samples inside them are counted when they hold a point set.
    CPointSets* regions = nullptr;
    int32_t reduceFactor = 1;

    // The free physical memory in bytes and the sample count above which three 8-bit channels are
    // counted densely; tests replace both.
    void SetFreeMemorySource(std::function<double()> source) { m_freeMemory = std::move(source); }
    double GetFreeMemory() const { return m_freeMemory(); }
    void SetDenseSampleThreshold(int64_t samples) { m_denseThreshold = samples; }
    int64_t GetDenseSampleThreshold() const { return m_denseThreshold; }
    // Reported once per run when a tuple found the histogram full.
    void ReportFull() const;

private:
    bool Prepare();
    std::unique_ptr<CIPWorker> CreateWorker(int32_t channels, int32_t bytes, int64_t samples);
    void CountRegions();
    void CountBlocks();

    std::unique_ptr<CNDIAPackedHistogram> m_histogram;
    std::unique_ptr<CIPWorker> m_worker;
    std::function<double()> m_freeMemory;
    int64_t m_denseThreshold = kDenseSampleThreshold;
    mutable bool m_reportedFull = false;
};
