/*
 * Checks the histogram arithmetic (statistics, automatic thresholds, rebinning, range search) on
 * hand-made bins, then the cache that keeps the histograms of an image's channels. The cache
 * outlives a single lookup and is shared by the tests, so the cache tests that depend on its
 * contents start with a validator that rejects every key. Each lookup asks the validator about the
 * entries held, drops the rejected ones and returns the entry for the image, counting its samples
 * only when they are new or were written since. Recording validators make the contents of the
 * cache visible.
 */
#include "imagetools/processing/HistogramData.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/ImageHistogramCache.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <vector>

namespace {

using tool_testing::ReadAll;

// The number of counts given is the size of the histogram, so each bin is spelled out.
SHistogramData Histogram(const std::vector<uint32_t>& counts) {
    SHistogramData histogram;
    EXPECT_TRUE(histogram.Init(uint32_t(counts.size())));
    histogram.counts = counts;
    return histogram;
}

// Bins not named keep the 0 that Init leaves. Each bin must be below the size, as the subscript is
// not checked.
SHistogramData Sparse(uint32_t size, std::initializer_list<std::pair<uint32_t, uint32_t>> bins) {
    SHistogramData histogram;
    EXPECT_TRUE(histogram.Init(size));
    for (const auto& [bin, count] : bins)
        histogram.counts[bin] = count;
    return histogram;
}

TEST(HistogramDataTest, StatisticsCoverTheBinsGiven) {
    const SHistogramData histogram = Histogram({0, 2, 0, 2});
    // Both ends of a range are included. A range whose start lies behind its end is empty and sums
    // to 0.
    EXPECT_DOUBLE_EQ(histogram.SumCounts(0, 3), 4);
    EXPECT_DOUBLE_EQ(histogram.SumCounts(3, 0), 0);
    uint32_t count = 0;
    // (1 * 2 + 3 * 2) / 4 = 2, with the four samples reported through the pointer.
    EXPECT_DOUBLE_EQ(histogram.Mean(0, 3, &count), 2);
    EXPECT_EQ(count, 4u);
    // Bin 2 holds nothing: the mean of no samples is given as 0.
    EXPECT_DOUBLE_EQ(histogram.Mean(2, 2), 0);
    double mean = 0;
    // Both filled bins lie one away from the mean of 2, so the variance is (2 * 1 + 2 * 1) / 4 =
    // 1.
    EXPECT_DOUBLE_EQ(histogram.Variance(0, 3, &mean), 1);
    EXPECT_DOUBLE_EQ(mean, 2);
    // Two equally filled bins have an entropy of ln 2, which fixes the natural logarithm as the
    // unit.
    EXPECT_NEAR(Histogram({1, 1}).Entropy(0, 1), std::log(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(histogram.Entropy(3, 0), 0);
}

TEST(HistogramDataTest, TheVarianceMethodSplitsBetweenClusters) {
    CHistAlgoVariance variance;
    // Every split between the two bins has no variance within its classes: the first candidate stays.
    EXPECT_DOUBLE_EQ(variance.ComputeThreshold(Sparse(256, {{10, 1}, {200, 1}}), 1, -1, -1), 11);
    // The threshold bin belongs to the lower class. Splits from 12 to 99 all keep the two clusters
    // whole and are equally good, so the lowest of them, 12, is the result.
    EXPECT_DOUBLE_EQ(variance.ComputeThreshold(
                         Sparse(256, {{10, 3}, {11, 5}, {12, 3}, {100, 4}, {101, 4}, {102, 2}}), 1, -1, -1),
                     12);
}

TEST(HistogramDataTest, TheEntropyMethodKeepsTheEarlierOfEqualCandidates) {
    CHistAlgoEntropy entropy;
    // Splits 0 and 2 give ln 3, split 1 gives 2 ln 2.
    EXPECT_DOUBLE_EQ(entropy.ComputeThreshold(Histogram({4, 4, 4, 4}), 1, -1, -1), 1);
    // Each split leaves one filled bin on either side and an entropy sum of 0, so the first
    // candidate, 0, stays.
    EXPECT_DOUBLE_EQ(entropy.ComputeThreshold(Histogram({5, 0, 0, 5}), 1, -1, -1), 0);
    // The range is swapped and limited to the non-empty bins; a method object serves one size only.
    CHistAlgoEntropy wider;
    // 5 to 0 becomes 0 to 5 and shrinks to bins 1 to 4. These are the four equal bins of the first
    // case moved up by one, so the threshold moves from 1 to 2.
    EXPECT_DOUBLE_EQ(wider.ComputeThreshold(Histogram({0, 4, 4, 4, 4, 0}), 1, 5, 0), 2);
}

TEST(HistogramDataTest, RebinningFoldsPowerOfTwoGroups) {
    SHistogramData fine;
    ASSERT_TRUE(fine.Init(4096));
    for (uint32_t i = 0; i < 4096; ++i)
        fine.counts[i] = i < 32 ? 1 : 0;
    // 4096 bins fold into 128, 32 to a group. The first 32 bins hold 1 each, so all of them land
    // in bin 0 as 32 and bin 1 stays empty.
    const auto coarse = fine.Rebin(1);
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(coarse->size, 128u);
    EXPECT_EQ(coarse->counts[0], 32u);
    EXPECT_EQ(coarse->counts[1], 0u);

    // Fewer than 128 bins are padded with empty ones and not stretched: the 7 stays in bin 99.
    const auto widened = Sparse(100, {{99, 7}}).Rebin(1);
    ASSERT_NE(widened, nullptr);
    EXPECT_EQ(widened->size, 128u);
    EXPECT_EQ(widened->counts[99], 7u);
    // 300 bins do not divide into 128 equal groups, so there is no result. With 0 as argument the
    // same size is simply copied.
    EXPECT_EQ(Sparse(300, {}).Rebin(1), nullptr);
    const auto same = Sparse(300, {{5, 2}}).Rebin(0);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->counts[5], 2u);
}

TEST(HistogramDataTest, TheRangeSkipsSparseEnds) {
    int32_t low = -1, high = -1;
    // Bins 2 and 3 are the ones that reach 5, and the range found extends one bin beyond them on
    // each side, to 1 and 4.
    Histogram({0, 3, 9, 9, 2, 0}).FindRange(low, high, 5);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 4);
    // Here the outermost bins reach 5 themselves, so the range is the whole histogram and stays
    // within its bounds.
    Histogram({9, 3, 9, 9, 2, 9}).FindRange(low, high, 5);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5);
    // No bin reaches 5: both ends come to rest on the last bin, still a valid index.
    Histogram({1, 1, 1}).FindRange(low, high, 5);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 2);
}

TEST(HistogramDataTest, DegreesOfFreedomConvertToTextAndBack) {
    EXPECT_EQ(GetDOFCodeText(NDKind::Channel), CString(L"ch"));
    EXPECT_EQ(GetDOFCodeText(NDKind::Z), CString(L"z"));
    // Reading takes the long names, while the codes above are the short forms. Unknown and empty
    // text both give Undefined.
    EXPECT_EQ(GetDOFFromText(L"Wavelength"), NDKind::Lambda);
    EXPECT_EQ(GetDOFFromText(L"Channel"), NDKind::Channel);
    EXPECT_EQ(GetDOFFromText(L"nothing"), NDKind::Undefined);
    EXPECT_EQ(GetDOFFromText(L""), NDKind::Undefined);
}

class HistogramCacheTest : public tool_testing::StoreTest {
protected:
    // Two channels of 8 × 8 samples: channel 0 all value, channel 1 all value + 1.
    static std::unique_ptr<CNDMultiDimImage> Image(const wchar_t* name, int32_t bytes, uint32_t value) {
        auto image = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}}, bytes, bytes * 8);
        Fill(*image, value);
        image->SetNameAndComment(name, L"");
        return image;
    }
    static void Fill(const CNDMultiDimImage& image, uint32_t value) {
        // The channel is the slowest dimension and holds 64 samples, so i / 64 is the channel
        // index and lifts channel 1 by one. This is a writing access, which the cache has to
        // notice.
        WriteIntegerSamples(image, image.GetDescription()->GetBytesPerSample(),
                            [value](size_t i) { return value + i / 64; });
    }
    // The bin of channel 0 that holds its samples, -1 for none.
    static int32_t FilledBin(CImageHist* entry) {
        const SHistogramData* histogram = entry ? entry->GetHistogram(0) : nullptr;
        if (!histogram)
            return -1;
        for (uint32_t i = 0; i < histogram->size; ++i)
            if (histogram->counts[i] == 64)
                return int32_t(i);
        return -1;
    }
};

// Rejects one key, or every key when none is given.
class CRejecting : public CImageHistValidator {
public:
    CRejecting() = default;
    explicit CRejecting(const SImageHistKey& key) : m_key(key) {}
    // Without a key m_key is empty and the answer is false for each key, which clears the cache.
    // With one, only that key is refused.
    bool IsKeyValid(const SImageHistKey& key) override { return m_key && key != *m_key; }

private:
    std::optional<SImageHistKey> m_key;
};

TEST_F(HistogramCacheTest, EveryChannelGetsAFullHistogram) {
    for (int32_t bytes : {1, 2}) {
        const auto image = Image(L"Channels", bytes, 200);
        CRejecting clearAll;
        CImageHist* entry = GetImageHistograms(&clearAll, image.get());
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->GetChannelCount(), 2);
        // There is one bin for each possible sample value: 256 for one byte, 65536 for two.
        EXPECT_EQ(entry->GetHistogram(0)->size, 1u << (bytes * 8));
        EXPECT_EQ(entry->GetHistogram(1)->counts[201], 64u);
        EXPECT_EQ(FilledBin(entry), 200);
        EXPECT_EQ(entry->GetHistogram(2), nullptr);
        EXPECT_EQ(entry->GetHistogram(-1), nullptr);
    }
    // Without channels, or with samples too deep for a bin per value, the entry holds no histograms.
    const auto plain = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    const auto deep = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}}, 4, 32);
    for (CNDMultiDimImage* image : {plain.get(), deep.get()}) {
        // Such images still get an entry, so a caller must check the channel count or the
        // histogram and not just the entry.
        CImageHist* entry = GetImageHistograms(nullptr, image);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetChannelCount(), 0);
        EXPECT_EQ(entry->GetHistogram(0), nullptr);
    }
}

// Keeps every entry and notes the keys the cache holds.
class CKeyRecorder : public CImageHistValidator {
public:
    bool IsKeyValid(const SImageHistKey& key) override {
        // A set, so a key asked about more than once is still counted once.
        keys.insert(key);
        return true;
    }
    std::set<SImageHistKey> keys;
};

TEST_F(HistogramCacheTest, TheEntryUsedLongestAgoGivesWay) {
    const auto first = Image(L"First", 1, 10);
    const auto second = Image(L"Second", 1, 20);
    CRejecting clearAll;
    // The keys are copied out because the entries they belong to may be dropped by later lookups.
    const SImageHistKey firstKey = *GetImageHistograms(&clearAll, first.get())->GetKey();
    const SImageHistKey secondKey = *GetImageHistograms(nullptr, second.get())->GetKey();
    std::vector<std::unique_ptr<CNDMultiDimImage>> others;
    // The cache holds eight entries. First, second and six others fill it; the seventh, at i == 6,
    // forces one out.
    for (uint32_t i = 0; i < 7; ++i) {
        others.push_back(Image(std::to_wstring(i).c_str(), 1, 30 + i));
        // Used again, the first image is no longer the oldest: the second gives way.
        if (i == 6) {
            EXPECT_EQ(FilledBin(GetImageHistograms(nullptr, first.get())), 10);
        }
        GetImageHistograms(nullptr, others.back().get());
    }
    CKeyRecorder recorder;
    // This lookup finds its entry and adds none, so the recorder sees the cache as the loop left
    // it: the first image and the seven others.
    EXPECT_EQ(FilledBin(GetImageHistograms(&recorder, first.get())), 10);
    EXPECT_TRUE(recorder.keys.count(firstKey));
    EXPECT_FALSE(recorder.keys.count(secondKey));
    EXPECT_EQ(recorder.keys.size(), 8u);
}

TEST_F(HistogramCacheTest, ARejectedEntryIsCleared) {
    const auto image = Image(L"Rejected", 1, 40);
    const auto other = Image(L"Other", 1, 50);
    CRejecting clearAll;
    const SImageHistKey key = *GetImageHistograms(&clearAll, image.get())->GetKey();
    // The lookup is for the other image, yet it clears the rejected entry too. The recorder then
    // lists what is left.
    CRejecting rejectImage(key);
    EXPECT_EQ(FilledBin(GetImageHistograms(&rejectImage, other.get())), 50);
    CKeyRecorder recorder;
    GetImageHistograms(&recorder, other.get());
    EXPECT_FALSE(recorder.keys.count(key));
}

TEST_F(HistogramCacheTest, ImagesNamedAlikeOrRewrittenInPlaceGetTheHistogramOfTheirSamples) {
    // Two series of the same name and layout in two experiments, as "Series001" often is.
    const auto dark = Image(L"Series001", 1, 1);
    const auto bright = Image(L"Series001", 1, 7);
    CRejecting clearAll;
    // Name and layout are the same, so a cache going by these alone would return 1 for the bright
    // image. The third lookup shows that the two entries do not replace each other's counts.
    EXPECT_EQ(FilledBin(GetImageHistograms(&clearAll, dark.get())), 1);
    EXPECT_EQ(FilledBin(GetImageHistograms(nullptr, bright.get())), 7);
    EXPECT_EQ(FilledBin(GetImageHistograms(nullptr, dark.get())), 1);
    // Samples written into the image again are counted again.
    Fill(*dark, 3);
    EXPECT_EQ(FilledBin(GetImageHistograms(nullptr, dark.get())), 3);
}

// Overwrites the samples through a reading access, which leaves the write stamp alone: a lookup that
// counted the samples again would see the new value, one served from the cache keeps the old.
void OverwriteBehindTheStamp(const CNDMultiDimImage& image, uint8_t value) {
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    ASSERT_NE(access, nullptr);
    // Fills the whole memory byte by byte, so both channels get the value. This suits images of
    // one byte per sample only.
    std::fill_n(access->GetMemoryPtr(), access->GetSize(), value);
}

TEST_F(HistogramCacheTest, SamplesLeftAloneAreNotCountedAgainAndEveryWriterMakesThemCountedAgain) {
    using KetraVessamo::CVeskMemoryAccess;
    using KetraVessamo::CVeskMemoryLock;
    // Each way of writing the samples: a writing access, a writing lock, a write through the file,
    // and a writer that keeps its access and says so.
    const struct {
        const char* writer;
        std::function<void(const CNDMultiDimImage&, uint8_t)> write;
    } writers[] = {
        {"writing access", [](const CNDMultiDimImage& image, uint8_t value) { Fill(image, value); }},
        {"writing lock",
         [](const CNDMultiDimImage& image, uint8_t) { VeskHeld<CVeskMemoryLock>{image.LockMemory(true)}; }},
        {"write through the file",
         [](const CNDMultiDimImage& image, uint8_t value) {
             const VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
             const std::vector<BYTE> bytes(access->GetSize(), value);
             EXPECT_TRUE(access->Write(bytes.data(), ULONG(bytes.size())));
         }},
        {"kept access", [](const CNDMultiDimImage& image, uint8_t) { image.NoteSamplesWritten(); }},
    };
    const auto image = Image(L"Series001", 1, 5);
    CRejecting clearAll;
    int32_t counted = FilledBin(GetImageHistograms(&clearAll, image.get()));
    ASSERT_EQ(counted, 5);
    uint8_t value = 20;
    for (const auto& writer : writers) {
        // The new value is in memory but no write was noted, so the lookup must still give the old
        // one. In the first round 20 is in memory and 5 is returned.
        OverwriteBehindTheStamp(*image, value);
        EXPECT_EQ(FilledBin(GetImageHistograms(nullptr, image.get())), counted)
            << "counted again without a write, before the " << writer.writer;
        // The lock and the kept access do not store the value themselves: it is already there from
        // the overwrite, and they only mark the samples as written. The next lookup must then
        // count it.
        writer.write(*image, value);
        counted = FilledBin(GetImageHistograms(nullptr, image.get()));
        EXPECT_EQ(counted, value) << writer.writer;
        // The value has to change in each round, or a fresh count could not be told from the
        // cached one.
        ++value;
    }
}

TEST_F(HistogramCacheTest, HistogramImagesCarryCountsOrValues) {
    SHistogramData histogram = Sparse(4, {{1, 9}, {3, 99}});
    const auto image = SHistogramData::CreateHistogramImage(histogram, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), CString(L"Hist"));
    EXPECT_EQ(ReadAll<uint32_t>(*image), (std::vector<uint32_t>{0, 9, 0, 99}));
    SHistogramData read;
    ASSERT_TRUE(read.FromHistogramImage(*image));
    EXPECT_EQ(read.counts, histogram.counts);
    // Reading an image back also fills the values, which match 1000 * log10(count + 1): 9 gives
    // 1000, 99 gives 2000 and an empty bin 0.
    EXPECT_DOUBLE_EQ(read.values[1], 1000);
    EXPECT_DOUBLE_EQ(read.values[3], 2000);
    EXPECT_EQ(ReadAll<uint32_t>(*SHistogramData::CreateHistogramImage(read, true)),
              (std::vector<uint32_t>{0, 1000, 0, 2000}));
}

} // namespace
