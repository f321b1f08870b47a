/*
 * Counts how often each combination of channel values occurs in a set of images and selects among
 * the counted entries. The tool takes one image per channel, and its result is taken over with
 * DetachHistogram after the run; other tests add entries to a histogram directly. A filter reads a
 * source histogram and marks the entries that pass in a subset attached to that histogram, using a
 * selection bit. Statistics follow that selection, while the entries themselves stay in place. The
 * fixture owns the images and lets go of them before the store is taken down.
 */
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "imagetools/processing/core/NDIAPackedHistogramFilter.h"
#include "imagetools/processing/core/NDILToolPackedHistogram.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ROIFixtures.h"

#include <atomic>
#include <map>

namespace {

using tool_testing::WriteAll;
using Tuples = std::map<std::vector<uint32_t>, uint32_t>;

// Every entry's values and count.
Tuples EntriesOf(const CNDIAPackedHistogram& histogram) {
    // The map is ordered by the values, so two histograms compare equal whatever the order of
    // their entries. Entries that are not selected are included too.
    Tuples tuples;
    for (uint32_t e = 0; e < histogram.GetEntryCount(); ++e) {
        std::vector<uint32_t> values;
        for (int32_t c = 0; c < histogram.GetChannelCount(); ++c)
            values.push_back(histogram.GetEntryValue(e, c));
        tuples[values] = histogram.GetEntryPixelCount(e);
    }
    return tuples;
}

// One histogram of entries added with AddCount.
void Fill(CNDIAPackedHistogram& histogram, int32_t channels, const std::vector<std::vector<uint16_t>>& tuples,
          const std::vector<uint32_t>& counts = {}) {
    // Room for exactly the tuples given, as 8-bit values in one byte. A failing ASSERT leaves this
    // function but not the test that called it.
    ASSERT_TRUE(histogram.Allocate(int32_t(tuples.size()), channels, 8, 1));
    for (size_t i = 0; i < tuples.size(); ++i)
        ASSERT_TRUE(histogram.AddCount(counts.empty() ? 1 : counts[i], tuples[i].data()));
}

class PackedHistogramTest : public tool_testing::StoreTest {
protected:
    // Channel images of the given size, one per list of samples.
    CNDImageCollection* Channels(const std::vector<std::vector<uint8_t>>& channels, uint32_t width,
                                 uint32_t height, int32_t bits = 8) {
        // Images are appended to those of earlier calls, so a test that wants a fresh set has to
        // empty the collection first.
        for (const auto& samples : channels) {
            m_images.push_back(StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, bits));
            WriteAll<uint8_t>(*m_images.back(), samples);
            m_collection.Add(m_images.back().get());
        }
        return &m_collection;
    }
    // The images go before the store does.
    void TearDown() override {
        // The collection holds plain pointers to the images, so it is emptied before they are
        // destroyed.
        m_collection.RemoveAll();
        m_images.clear();
        StoreTest::TearDown();
    }

    // Owns the images; m_collection refers to the same ones.
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    CNDImageCollection m_collection;
};

TEST_F(PackedHistogramTest, TwoByteChannelsCountEachTupleOnce) {
    CNDILToolPackedHistogram tool;
    // Read pixel by pixel across the two images, the tuples are (1, 2), (1, 2), (3, 4) and (0, 0).
    tool.SetSource(Channels({{1, 1, 3, 0}, {2, 2, 4, 0}}, 2, 2));
    ASSERT_TRUE(tool.Run());
    const auto histogram = tool.DetachHistogram();
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(EntriesOf(*histogram), (Tuples{{{1, 2}, 2}, {{3, 4}, 1}, {{0, 0}, 1}}));
    EXPECT_EQ(histogram->GetCountSum(), 4u);
    EXPECT_EQ(histogram->GetMinCount(), 1u);
    EXPECT_EQ(histogram->GetMaxCount(), 2u);
    // The first call handed the histogram to the caller, so the tool has none left.
    EXPECT_EQ(tool.DetachHistogram(), nullptr);
    EXPECT_NE(CNDILToolCP::Create("CNDILToolPackedHistogram"), nullptr);
}

TEST_F(PackedHistogramTest, ThreeChannelsGiveTheSameEntriesInsertedOrCountedDensely) {
    std::vector<std::vector<uint8_t>> channels(3, std::vector<uint8_t>(16 * 16));
    // The periods 7, 5 and 3 share no factor, so the tuples repeat only after 7 * 5 * 3 = 105
    // pixels, and 256 pixels reach all 105 combinations.
    for (size_t i = 0; i < 256; ++i) {
        channels[0][i] = uint8_t(i % 7);
        channels[1][i] = uint8_t(i % 5 * 40);
        channels[2][i] = uint8_t(i % 3 * 100);
    }
    CNDImageCollection* source = Channels(channels, 16, 16);
    const auto build = [&](double freeMemory) {
        CNDILToolPackedHistogram tool;
        tool.SetSource(source);
        // With the threshold at 0 the number of samples does not stand in the way of dense
        // counting, which leaves the free memory reported to the tool to choose the method.
        tool.SetDenseSampleThreshold(0);
        tool.SetFreeMemorySource([freeMemory] { return freeMemory; });
        EXPECT_TRUE(tool.Run());
        return tool.DetachHistogram();
    };
    // No free memory forces insertion entry by entry; 1e12 is ample for the dense count. Both must
    // lead to the same entries.
    const auto inserted = build(0);
    const auto dense = build(1e12);
    ASSERT_TRUE(inserted && dense);
    EXPECT_EQ(inserted->GetEntryCount(), 105u);
    EXPECT_EQ(EntriesOf(*inserted), EntriesOf(*dense));
    EXPECT_EQ(dense->GetCountSum(), 256u);
}

TEST_F(PackedHistogramTest, ReduceFactorBinsSamplesButNotGivenCounts) {
    CNDIAPackedHistogram reduced;
    ASSERT_TRUE(reduced.Allocate(8, 2, 8, 1));
    // Samples are rounded down to a multiple of 4: 5, 6, 4 and 7 all become 4, so both tuples fall
    // into the entry (4, 4).
    reduced.SetReduceFactor(4);
    BYTE a[2] = {5, 6}, b[2] = {4, 7};
    ASSERT_TRUE(reduced.AddSample8(a, 2));
    ASSERT_TRUE(reduced.AddSample8(b, 2));
    EXPECT_EQ(EntriesOf(reduced), (Tuples{{{4, 4}, 2}}));
    // AddSample8 writes the reduced values back into the caller's array, so a caller that needs
    // the original samples must keep a copy.
    EXPECT_EQ(a[0], 4);

    CNDIAPackedHistogram exact;
    // The factor is set here before Fill allocates, and AddCount still stores 5, 6, 4 and 7
    // unchanged.
    exact.SetReduceFactor(4);
    Fill(exact, 2, {{5, 6}, {4, 7}});
    EXPECT_EQ(EntriesOf(exact), (Tuples{{{5, 6}, 1}, {{4, 7}, 1}}));

    // Two 16-bit tuples of one bucket are told apart by the tree.
    CNDIAPackedHistogram wide;
    ASSERT_TRUE(wide.Allocate(8, 2, 16, 2));
    uint16_t c[2] = {256, 0}, d[2] = {0, 1};
    // Makes sure that the two tuples really collide; with different buckets the checks below would
    // say nothing about telling them apart.
    EXPECT_EQ(wide.BucketOf(c), wide.BucketOf(d));
    ASSERT_TRUE(wide.AddSample16(c, 2));
    ASSERT_TRUE(wide.AddSample16(d, 2));
    EXPECT_EQ(EntriesOf(wide), (Tuples{{{256, 0}, 1}, {{0, 1}, 1}}));
}

TEST_F(PackedHistogramTest, PeaksAndStatisticsFollowTheSelection) {
    CNDIAPackedHistogram histogram;
    // (255, 40) is saturated however large its count; (10, 10) lies near the background.
    Fill(histogram, 2, {{255, 40}, {200, 100}, {150, 150}, {10, 10}}, {90, 5, 7, 50});
    // Leaving out the saturated 90 and the dark 50, the larger of the remaining counts 5 and 7
    // wins.
    EXPECT_EQ(histogram.GetBrightPeakCount(), 7u);
    EXPECT_EQ(histogram.GetWeightedPeakCount(), 7u);
    // Entries start out selected, without any filter having run.
    EXPECT_EQ(histogram.GetSelectedCount(), 4u);
    uint32_t count = 0, values[2] = {};
    // The index counts selected entries; with all four selected, 1 is the second one added, (200,
    // 100) with count 5.
    ASSERT_TRUE(histogram.GetSelectedEntry(1, count, values));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(values[1], 100u);

    // No entry carries bit 2, so changing the bit empties the selection without touching the
    // entries.
    histogram.SetSelectionBit(2);
    EXPECT_FALSE(histogram.GetSelectedEntry(1, count, values));
    // The statistics are recomputed over the selected entries, and with none selected they come
    // out as 0 rather than keeping their former values.
    histogram.ResetCountStatistics();
    EXPECT_EQ(histogram.GetMinCount(), 0u);
    EXPECT_EQ(histogram.GetMaxCount(), 0u);
    EXPECT_EQ(histogram.GetCountSum(), 0u);
    EXPECT_EQ(histogram.GetBrightPeakCount(), 0u);

    // A histogram that was never allocated answers its getters with 0.
    CNDIAPackedHistogram empty;
    EXPECT_EQ(empty.GetEntryCount(), 0u);
    EXPECT_EQ(empty.GetMaxCount(), 0u);
    EXPECT_EQ(empty.GetWeightedPeakCount(), 0u);
}

TEST_F(PackedHistogramTest, SharedSelectionBitsStayApartUntilAFilterCopiesThem) {
    CNDIAPackedHistogram histogram;
    Fill(histogram, 1, {{9}, {10}, {20}, {21}}, {1, 2, 3, 1});
    CNDIAPackedHistogramSubSet shared;
    // Attached with false, the subset has no selection of its own to start with, unlike the one
    // attached with true further down.
    ASSERT_TRUE(shared.Attach(histogram, false));
    shared.SetSelectionBit(4);
    EXPECT_FALSE(shared.IsSelected(0));

    CNDIAPackedHistogramFilter filter;
    filter.source = &histogram;
    filter.target = &shared;
    // Apply passes this bit on to the target, replacing the 4 set above.
    filter.selectionBit = 8;
    // Both ends belong to the range: of 9, 10, 20 and 21, the values 10 and 20 pass.
    filter.SetValueRange(0, 10, 20);
    // A channel without arrays is ignored rather than written past them.
    filter.SetValueRange(10, 0, 0);
    filter.Apply();
    EXPECT_EQ(shared.GetSelectionBit(), 8);
    EXPECT_EQ(shared.GetSelectedCount(), 2u);
    // Filtering marks entries but removes none.
    EXPECT_EQ(EntriesOf(shared).size(), 4u);
    EXPECT_EQ(std::vector<bool>(
                  {shared.IsSelected(0), shared.IsSelected(1), shared.IsSelected(2), shared.IsSelected(3)}),
              std::vector<bool>({false, true, true, false}));
    // The viewed histogram keeps bit 1 for every entry.
    for (uint32_t e = 0; e < 4; ++e)
        EXPECT_TRUE(histogram.IsSelected(e));
    // Only the selected entries are summed: 2 + 3.
    EXPECT_EQ(shared.GetCountSum(), 5u);

    CNDIAPackedHistogramSubSet counted;
    ASSERT_TRUE(counted.Attach(histogram, true));
    CNDIAPackedHistogramFilter counts;
    counts.source = &histogram;
    counts.target = &counted;
    // The largest 32-bit value leaves the range open at the top. The counts 2 and 3 pass, while
    // the first and last entry, each counted once, do not.
    counts.SetCountRange(2, 0xFFFFFFFF);
    counts.Apply();
    EXPECT_EQ(counted.GetSelectedCount(), 2u);
    EXPECT_FALSE(counted.IsSelected(0));
    EXPECT_FALSE(counted.IsSelected(3));
    EXPECT_NE(counted.GetSelection(), histogram.GetSelection());
}

TEST_F(PackedHistogramTest, RegionsDecideByCellAndOnBordersByPoint) {
    CNDIAPackedHistogram histogram;
    Fill(histogram, 2, {{50, 50}, {95, 95}, {105, 105}, {192, 192}, {230, 10}});
    // 14 cells of 18.3 per channel: (95, 95) and (105, 105) lie in a border cell of the first region;
    // the second region lies wholly inside one cell, whose corners are all outside.
    const auto big = roi_testing::PolygonROI(roi_testing::Square(0, 0, 100, 100));
    const auto small = roi_testing::PolygonROI(roi_testing::Square(190, 190, 195, 195));
    // Constructed with false, the list does not own its point sets; big and small keep them and
    // must outlive the filter's use of them.
    CPointSets regions(false);
    regions.AddTail(big->GetPointSet());
    regions.AddTail(small->GetPointSet());
    CNDIAPackedHistogramSubSet subset;
    ASSERT_TRUE(subset.Attach(histogram, true));
    CNDIAPackedHistogramFilter filter;
    filter.source = &histogram;
    filter.target = &subset;
    filter.SetRegions(&regions);
    filter.Apply();
    EXPECT_EQ(subset.GetSelectedCount(), 2u);
    EXPECT_TRUE(subset.IsSelected(0));
    // (95, 95) and (105, 105) share the cell from about 91.4 to 109.7. The region's edge at 100
    // runs through it, so the points themselves are tested and only the first is inside.
    EXPECT_TRUE(subset.IsSelected(1));
    EXPECT_FALSE(subset.IsSelected(2));
    // The point lies within the second region, but the corners of its cell, about 182.9 and 201.1,
    // do not, so the cell is turned down as a whole.
    EXPECT_FALSE(subset.IsSelected(3));
    EXPECT_FALSE(subset.IsSelected(4));

    // Planar regions do not select tuples of three channels.
    CNDIAPackedHistogram three;
    Fill(three, 3, {{50, 50, 50}});
    CNDIAPackedHistogramSubSet threeSubset;
    ASSERT_TRUE(threeSubset.Attach(three, true));
    // The filter keeps its regions; only source and target change.
    filter.source = &three;
    filter.target = &threeSubset;
    filter.Apply();
    EXPECT_EQ(threeSubset.GetSelectedCount(), 0u);
    EXPECT_FALSE(threeSubset.IsSelected(0));
}

TEST_F(PackedHistogramTest, RegionsLimitTheCountingToTheirSamples) {
    std::vector<uint8_t> ramp(8 * 4);
    // A sample's value is its index, so value % 8 gives back its column and value / 8 its row.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint8_t(i);
    CNDILToolPackedHistogram tool;
    tool.SetSource(Channels({ramp, ramp}, 8, 4));
    // The square reaches to x 12 although the images are 8 wide. A run that was not cut there
    // would go on into the next row, whose first value, such as 16, gives column 0 and fails the
    // check below.
    const auto roi = roi_testing::PolygonROI(roi_testing::Square(5, 1, 12, 3));
    CPointSets regions(false);
    regions.AddTail(roi->GetPointSet());
    tool.regions = &regions;
    ASSERT_TRUE(tool.Run());
    const auto histogram = tool.DetachHistogram();
    // Without entries the loop would pass without having checked anything.
    ASSERT_GT(histogram->GetEntryCount(), 0u);
    for (uint32_t e = 0; e < histogram->GetEntryCount(); ++e) {
        EXPECT_GE(histogram->GetEntryValue(e, 0) % 8, 5u);
        EXPECT_GE(histogram->GetEntryValue(e, 0) / 8, 1u);
    }
}

TEST_F(PackedHistogramTest, AnAbortBeforeTheRunHandsOverAnEmptyHistogram) {
    // Any wait is avoided by setting the flag before the run starts. The tool gets its address, so
    // it has to outlive the run.
    const std::atomic<uint32_t> abort{1};
    CNDILToolPackedHistogram tool;
    tool.SetSource(Channels({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}}, 2, 2));
    tool.SetAbortHandler(&abort);
    // An abort is not a failure: Run returns true and the histogram exists but is empty, whereas
    // channels that cannot be counted give false and null.
    ASSERT_TRUE(tool.Run());
    const auto histogram = tool.DetachHistogram();
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetEntryCount(), 0u);
}

TEST_F(PackedHistogramTest, AFullHistogramSkipsNewTuplesAndSaysSo) {
    // One-bit samples leave room for two tuples; the value 1 finds the histogram full, and the value 0
    // after it is still counted.
    CImageToolMessageList messages;
    CNDILToolPackedHistogram tool;
    tool.SetNotifier(&messages);
    // The 2 is beyond what one bit can hold, but it is counted as a tuple like any other and takes
    // the second place, after 0.
    tool.SetSource(Channels({{0, 2, 1, 0}}, 2, 2, 1));
    ASSERT_TRUE(tool.Run());
    const auto histogram = tool.DetachHistogram();
    EXPECT_EQ(EntriesOf(*histogram), (Tuples{{{0}, 2}, {{2}, 1}}));
    // The skipped tuple leads to a single message in the notifier's list.
    ASSERT_EQ(messages.size(), 1u);
}

TEST_F(PackedHistogramTest, ChannelsThatCannotBeCountedTogetherGiveNoHistogram) {
    CNDILToolPackedHistogram tool;
    // Eleven channels of equal size, so it is their number that makes the run fail.
    tool.SetSource(Channels(std::vector<std::vector<uint8_t>>(11, {1, 2, 3, 4}), 2, 2));
    EXPECT_FALSE(tool.Run());
    EXPECT_EQ(tool.DetachHistogram(), nullptr);
    // Channels appends, so the eleven images have to go from the collection first. The tool still
    // points to this collection and needs no new source.
    m_collection.RemoveAll();

    // A second channel taller than the first.
    Channels({{1, 2, 3, 4}}, 2, 2);
    m_images.push_back(StoredImage({{NDKind::X, 2}, {NDKind::Y, 3}}, 1, 8));
    m_collection.Add(m_images.back().get());
    EXPECT_FALSE(tool.Run());
    EXPECT_EQ(tool.DetachHistogram(), nullptr);
}

} // namespace
