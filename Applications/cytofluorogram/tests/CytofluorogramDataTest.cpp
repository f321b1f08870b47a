// The cytofluorogram record over the BLOB cache on images in the real store, with tools that count
// their runs: shared objects between records, the keys of every slot from their listed inputs, what a
// change of one input recomputes, the ROI scan switched off by the mask, and the plain getters.

#include "Applications/core/CytofluorogramData.h"
#include "Applications/cytofluorogram/CytofluorogramToolSet.h"

#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "jobs/core/ScannerViewFace.h"
#include "numerics/core/Crc32.h"
#include "roi/core/PointSet.h"
#include "viewer/display/tests/DisplayImages.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The real tools, counting their runs by name.
class CCountingTools : public CCytofluorogramToolSet {
public:
    std::unique_ptr<CNDIAPackedHistogram> CreatePackedHistogram(CNDImageCollection& source,
                                                                CPointSets* region) override {
        // Counted before the real tool runs, so a run that fails counts as well.
        ++runs["histogram"];
        return CCytofluorogramToolSet::CreatePackedHistogram(source, region);
    }
    std::unique_ptr<CNDIAPackedHistogram> CreateSubset(CNDIAPackedHistogram& parent, BYTE mark,
                                                       const SFilter& filter) override {
        // The mark becomes part of the name, so subsets made with different selection bits are
        // counted apart.
        ++runs["subset " + std::to_string(mark)];
        return CCytofluorogramToolSet::CreateSubset(parent, mark, filter);
    }
    std::optional<uint32_t> ComputeFrequencyScale(CNDIAPackedHistogram& subset) override {
        ++runs["scale"];
        return CCytofluorogramToolSet::ComputeFrequencyScale(subset);
    }
    OwnedImage CreateColourTable(CNDIAPackedHistogram& histogram, CNDAImage& tableA, bool colourFlag,
                                 CNDAImage* tableB, CNDAImage* tableC, uint32_t colourParameter,
                                 uint32_t frequencyScale) override {
        ++runs["colours"];
        return CCytofluorogramToolSet::CreateColourTable(histogram, tableA, colourFlag, tableB, tableC,
                                                         colourParameter, frequencyScale);
    }
    OwnedImage CreateMaskImage(CNDImageCollection& source, CNDIAPackedHistogram& subset,
                               bool invert) override {
        ++runs["mask"];
        return CCytofluorogramToolSet::CreateMaskImage(source, subset, invert);
    }
    OwnedImage CreateChannelHistograms(CNDImageCollection& source) override {
        ++runs["channels"];
        return CCytofluorogramToolSet::CreateChannelHistograms(source);
    }
    int Total() const {
        int total = 0;
        // Looking up a name that has not run inserts it with 0, which leaves this sum unchanged.
        for (const auto& [name, count] : runs)
            total += count;
        return total;
    }

    std::map<std::string, int> runs;
};

// Stands in for the scanner view and records what the record under test does to the ROI scan.
class CRecordingScanner : public CScannerViewFace {
public:
    LONG GetScanDirectionY() const override { return 1; }
    bool IsRoiScanEnabled() const override { return roiScan; }
    LONG GetZoomDisplayValue(double) const override { return 1; }
    void EnableRoiScan(bool on) override {
        roiScan = on;
        // Counts calls, not changes: switching off a scan that is already off counts too. Tests
        // that set roiScan directly leave the count alone.
        ++switches;
    }
    bool roiScan = true;
    int switches = 0;
};

// The key from little-endian words, as the cache hashes them.
uint32_t KeyOf(std::initializer_list<uint32_t> words, std::optional<uint8_t> byte = std::nullopt,
               std::initializer_list<uint32_t> after = {}) {
    // The order of the inputs matters to the checksum. The optional byte adds one byte, not a
    // widened word, between the two groups of words, as the colour table's key needs.
    CCrc32 crc;
    for (uint32_t word : words)
        crc.Update(&word, sizeof word);
    if (byte)
        crc.Update(&*byte, 1);
    for (uint32_t word : after)
        crc.Update(&word, sizeof word);
    return crc.GetValue();
}

class CytofluorogramDataTest : public DisplayStoreTest {
protected:
    CytofluorogramDataTest() : DisplayStoreTest(u"Applications_cytofluorogram_tests") {}
    void SetUp() override {
        // The base class goes first, since the images made next live in the store it sets up.
        DisplayStoreTest::SetUp();
        // Every pixel its own tuple (16 x, 16 y).
        Source([](int32_t c, uint32_t x, uint32_t y) { return c == 0 ? 16 * x : 16 * y; });
        // The scanner view is registered globally, so TearDown has to take it back before this
        // fixture's member is destroyed.
        CScannerViewFace::Set(&m_scanner);
    }
    // Two channels of 4 x 4 pixels and their tables.
    void Source(const std::function<uint32_t(int32_t, uint32_t, uint32_t)>& sample) {
        // Replaces the source, so a test may call it again after SetUp. The collections are
        // emptied before the images they point at go.
        m_source.RemoveAll();
        m_lutCollection.RemoveAll();
        m_channels.clear();
        m_luts.clear();
        for (int32_t c = 0; c < 2; ++c) {
            m_channels.push_back(
                GreyImage(4, 4, 8, [c, &sample](uint32_t x, uint32_t y) { return sample(c, x, y); }));
            m_source.Add(m_channels.back().get());
            m_luts.push_back(IndexTable(256));
            m_lutCollection.Add(m_luts.back().get());
        }
    }
    void TearDown() override {
        CScannerViewFace::Set(nullptr);
        // The records point at the collections and hold cached objects, so they go before the
        // source and before the store is torn down.
        m_records.clear();
        m_source.RemoveAll();
        m_lutCollection.RemoveAll();
        m_channels.clear();
        m_luts.clear();
        DisplayStoreTest::TearDown();
    }
    SCytofluorogramData& NewRecord() {
        // Records are held by pointer, so a returned reference stays valid when the vector grows.
        // They all share the same source, tables and counting tools, which lets their keys agree.
        auto& record = *m_records.emplace_back(std::make_unique<SCytofluorogramData>());
        record.source = &m_source;
        record.colourTableA = &m_lutCollection;
        record.tools = &m_tools;
        return record;
    }
    // Every slot brought up to date.
    static void UpdateAll(SCytofluorogramData& record) {
        // The colour table pulls in the histogram, and the mask pulls in the chain of subsets. The
        // frequency scale is only brought along when the record has no override, so a test that
        // needs it with one asks for it separately.
        record.GetColourTable(true);
        record.GetMaskImage(true);
        record.GetChannelHistograms(true);
    }
    static std::array<uint32_t, 8> Keys(SCytofluorogramData& record) {
        std::array<uint32_t, 8> keys{};
        // The position in the array is the slot number, which the expected keys below rely on.
        for (int32_t slot = 0; slot < 8; ++slot)
            keys[size_t(slot)] = record.GetCache().GetKey(slot);
        return keys;
    }

    std::vector<std::unique_ptr<CNDMultiDimImage>> m_channels;
    std::vector<std::unique_ptr<CNDLookUpTable>> m_luts;
    CNDImageCollection m_source;
    CNDImageCollection m_lutCollection;
    CCountingTools m_tools;
    CRecordingScanner m_scanner;
    std::vector<std::unique_ptr<SCytofluorogramData>> m_records;
};

TEST_F(CytofluorogramDataTest, TwoRecordsOverTheSameInputsShareTheirObjectsAndTheSecondRunsNoTool) {
    // The number of cached objects is shared by all records, so the test compares with the count
    // at its start.
    const size_t empty = CBLOBCache::GetBLOBCount();
    SCytofluorogramData& first = NewRecord();
    CNDIAPackedHistogram* histogram = first.GetPackedHistogram(true);
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetEntryCount(), 16u);
    CNDIAPackedHistogram* subset = first.GetRangeSubset(true);
    ASSERT_NE(subset, nullptr);
    UpdateAll(first);
    const int runs = m_tools.Total();
    EXPECT_EQ(m_tools.runs["histogram"], 1);

    SCytofluorogramData& second = NewRecord();
    // The second record arrives at the same keys and finds the first one's objects, so the total
    // of tool runs must not move.
    UpdateAll(second);
    EXPECT_EQ(m_tools.Total(), runs);
    // Asking with false computes nothing, so an equal pointer here means that the object itself is
    // shared, not an equal copy.
    EXPECT_EQ(second.GetPackedHistogram(false), histogram);
    EXPECT_EQ(second.GetRangeSubset(false), subset);
    EXPECT_EQ(Keys(second), Keys(first));
    EXPECT_NE(second.GetMaskImage(false), nullptr);
    EXPECT_EQ(second.GetMaskImage(false), first.GetMaskImage(false));

    // One of the two records going leaves the shared objects; the last one takes them.
    const size_t blobs = CBLOBCache::GetBLOBCount();
    // This destroys the first record, so its reference must not be used from here on; the second
    // record stays where it is, as only the pointer to it moves.
    m_records.erase(m_records.begin());
    EXPECT_EQ(CBLOBCache::GetBLOBCount(), blobs);
    EXPECT_EQ(second.GetPackedHistogram(false), histogram);
    m_records.clear();
    // With the last record gone the count is back at its starting value, which shows that the
    // cache itself keeps nothing alive.
    EXPECT_EQ(CBLOBCache::GetBLOBCount(), empty);
}

TEST_F(CytofluorogramDataTest, TheKeysHashTheListedInputsInOrder) {
    SCytofluorogramData& record = NewRecord();
    // A zero override makes the colour table use the computed scale, so slot 4 is filled as well.
    record.frequencyOverride = 0;
    UpdateAll(record);
    const std::array<uint32_t, 8> keys = Keys(record);
    const uint32_t source = m_source.GetCheckSum(SCytofluorogramData::kSourceChecksumAspects);
    const uint32_t tables = m_lutCollection.GetCheckSum(SCytofluorogramData::kColourTableChecksumAspects);
    // Each key starts with its slot number, so two slots with the same further inputs still get
    // different keys, as slots 0 and 7 do here.
    EXPECT_EQ(keys[0], KeyOf({0, source}));
    // The parent's key is hashed in, then one range for each of the two channels, here the full
    // 32-bit range. Slots 2, 3 and 4 chain on in the same way, so a change in one slot's key
    // reaches the keys that follow from it.
    EXPECT_EQ(keys[1], KeyOf({1, keys[0], 0, 0xFFFFFFFF, 0, 0xFFFFFFFF}));
    EXPECT_EQ(keys[2], KeyOf({2, keys[1], 1, 0xFFFFFFFF}));
    EXPECT_EQ(keys[3], KeyOf({3, keys[2], 0}));
    EXPECT_EQ(keys[4], KeyOf({4, keys[2]}));
    const uint32_t scale = record.GetFrequencyScale(false);
    // Every pixel has its own tuple, so the largest count is 1.
    EXPECT_EQ(scale, 1u);
    // The colours hang on the whole histogram's key and on the scale, not on a subset's key. A
    // filter can therefore change them only by changing the scale.
    EXPECT_EQ(keys[5], KeyOf({5, keys[0], 1, tables}, uint8_t(1), {scale}));
    EXPECT_EQ(keys[6], KeyOf({6, source, keys[3]}, uint8_t(0)));
    // The channel histograms depend on the source alone, so ranges and tables leave them as they
    // are.
    EXPECT_EQ(keys[7], KeyOf({7, source}));
}

TEST_F(CytofluorogramDataTest, AChannelRangeChangesTheSubsetsScaleAndMaskAndTheColoursOnlyWithTheScale) {
    // The tuple (0, 0) eight times, (32, 0) and (48, 0) four times each: the scale is 8, without the
    // first column pair 4.
    Source([](int32_t c, uint32_t x, uint32_t) { return c == 0 && x >= 2 ? 16 * x : 0u; });
    struct {
        uint32_t override;
        SCytofluorogramData::SRange range;
        uint32_t scale;
        bool coloursChange;
    } cases[] = {{5, {16, 255}, 4, false}, {0, {16, 255}, 4, true}, {0, {0, 40}, 8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override);
        // Dropping the records lets go of the objects from the case before, so each case starts
        // without them.
        m_records.clear();
        SCytofluorogramData& record = NewRecord();
        record.frequencyOverride = c.override;
        UpdateAll(record);
        EXPECT_EQ(record.GetFrequencyScale(true), 8u);
        const std::array<uint32_t, 8> before = Keys(record);
        const int histograms = m_tools.runs["histogram"];
        record.channelRanges[0] = c.range;
        UpdateAll(record);
        // With an override the colour table does not ask for slot 4, so the scale has to be
        // requested here for its key to follow the new range.
        record.GetFrequencyScale(true);
        const std::array<uint32_t, 8> after = Keys(record);
        // The key of slot 4 changes even in the last case, where the scale itself stays 8: keys
        // follow the inputs, not the results.
        for (int32_t slot : {1, 2, 3, 4, 6})
            EXPECT_NE(after[size_t(slot)], before[size_t(slot)]) << slot;
        for (int32_t slot : {0, 7})
            EXPECT_EQ(after[size_t(slot)], before[size_t(slot)]) << slot;
        EXPECT_EQ(after[5] != before[5], c.coloursChange);
        EXPECT_EQ(record.GetFrequencyScale(false), c.scale);
        // The ranges only mark entries in subsets, so the histogram itself is not counted again.
        EXPECT_EQ(m_tools.runs["histogram"], histograms);
    }
}

TEST_F(CytofluorogramDataTest, TheColourTableFollowsTheEffectiveScaleAndTheOverrideNeverAsksSlotFour) {
    SCytofluorogramData& record = NewRecord();
    record.frequencyOverride = 7;
    ASSERT_NE(record.GetColourTable(true), nullptr);
    EXPECT_EQ(m_tools.runs["scale"], 0);
    // A key of 0 is what a slot shows before it is first brought up to date.
    EXPECT_EQ(record.GetCache().GetKey(CBLOBCache::kFrequencyScale), 0u);
    EXPECT_EQ(record.GetEffectiveFrequencyScale(true), 7u);
    const uint32_t colours = record.GetCache().GetKey(CBLOBCache::kColourTable);
    // Only the override changes, and that alone gives the table a new key and a second run.
    record.frequencyOverride = 9;
    record.GetColourTable(true);
    EXPECT_NE(record.GetCache().GetKey(CBLOBCache::kColourTable), colours);
    EXPECT_EQ(m_tools.runs["colours"], 2);
    EXPECT_EQ(m_tools.runs["scale"], 0);
}

TEST_F(CytofluorogramDataTest, ARegionMakesAHistogramOfItsOwnAndAnEmptyOneKeepsTheWholeSources) {
    SCytofluorogramData& record = NewRecord();
    CNDIAPackedHistogram* whole = record.GetPackedHistogram(true);
    const uint32_t key = record.GetCache().GetKey(CBLOBCache::kPackedHistogram);
    EXPECT_EQ(key, KeyOf({0, m_source.GetCheckSum(SCytofluorogramData::kSourceChecksumAspects)}));
    CPointSets empty(true);
    record.region = &empty;
    // A region that holds no point set leaves the key as it was, so the same object comes back
    // without another run.
    EXPECT_EQ(record.GetPackedHistogram(true), whole);
    EXPECT_EQ(m_tools.runs["histogram"], 1);

    // A histogram over a region's pixels must not stand for the whole source's, nor for another region's.
    CPointSets region(true);
    // A single set is enough to make the region count, even though it has no points in it.
    region.AddTail(new CPointSet);
    record.region = &region;
    record.GetPackedHistogram(true);
    // The region's checksum is appended as a third word, only when the region holds a set.
    EXPECT_EQ(
        record.GetCache().GetKey(CBLOBCache::kPackedHistogram),
        KeyOf({0, m_source.GetCheckSum(SCytofluorogramData::kSourceChecksumAspects), region.GetChecksum()}));
    EXPECT_EQ(m_tools.runs["histogram"], 2);
    record.region = nullptr;
    EXPECT_NE(record.GetPackedHistogram(true), nullptr);
    EXPECT_EQ(record.GetCache().GetKey(CBLOBCache::kPackedHistogram), key);
    // The key is the first one again, but the slot gave up that histogram when it changed to the
    // region's, and no other record held it. It is therefore computed a third time.
    EXPECT_EQ(m_tools.runs["histogram"], 3);
}

TEST_F(CytofluorogramDataTest, AskingForTheMaskSwitchesTheROIScanOffEvenFromTheCache) {
    SCytofluorogramData& record = NewRecord();
    ASSERT_NE(record.GetMaskImage(true), nullptr);
    EXPECT_FALSE(m_scanner.roiScan);
    // The scan is switched on by hand between the requests, to show that each of them switches it
    // off anew and not only the one that ran the tool.
    m_scanner.roiScan = true;
    const int masks = m_tools.runs["mask"];
    EXPECT_NE(record.GetMaskImage(true), nullptr);
    EXPECT_EQ(m_tools.runs["mask"], masks);
    EXPECT_FALSE(m_scanner.roiScan);
    m_scanner.roiScan = true;
    // Even a request that may not compute anything switches the scan off.
    record.GetMaskImage(false);
    EXPECT_FALSE(m_scanner.roiScan);
    // Three requests for the mask, three calls to the scanner; the assignments above are not
    // counted.
    EXPECT_EQ(m_scanner.switches, 3);
}

TEST_F(CytofluorogramDataTest, PlainGettersComputeNothingAndMissingInputsGiveNothing) {
    SCytofluorogramData& record = NewRecord();
    CBLOBCache& cache = record.GetCache();
    // Nothing has been requested yet, so the cache's getters give null, or 0 for the scale,
    // instead of filling the slots.
    EXPECT_EQ(cache.GetPackedHistogram(), nullptr);
    EXPECT_EQ(cache.GetRangeSubset(), nullptr);
    EXPECT_EQ(cache.GetSecondRangeSubset(), nullptr);
    EXPECT_EQ(cache.GetFrequencyScale(), 0u);
    EXPECT_EQ(cache.GetColourTable(), nullptr);
    EXPECT_EQ(cache.GetMaskImage(), nullptr);
    EXPECT_EQ(cache.GetChannelHistograms(), nullptr);
    EXPECT_EQ(record.GetFrequencyScale(false), 0u);
    EXPECT_EQ(record.GetShapeSubset(false), nullptr);
    // None of the getters above may have started a tool.
    EXPECT_EQ(m_tools.Total(), 0);

    // Channel histograms: one per source image.
    CNDAImage* histograms = record.GetChannelHistograms(true);
    ASSERT_NE(histograms, nullptr);
    EXPECT_EQ(histograms->AsImageCollection()->GetCount(), 2);

    // More images than the record has ranges for: no subset, and what the slot held goes.
    ASSERT_NE(record.GetRangeSubset(true), nullptr);
    std::vector<std::unique_ptr<CNDMultiDimImage>> more;
    for (int32_t c = 0; c < 2; ++c) {
        more.push_back(GreyImage(4, 4, 8, [](uint32_t, uint32_t) { return 3u; }));
        // With these two the source has four images, while the record's channel ranges cover
        // fewer.
        m_source.Add(more.back().get());
    }
    EXPECT_EQ(record.GetRangeSubset(true), nullptr);
    // The mask is built on the subsets, so it cannot be made without the range subset either.
    EXPECT_EQ(record.GetMaskImage(true), nullptr);
    // Without a source nothing is computed, and the slots let go of what they held.
    record.source = nullptr;
    EXPECT_EQ(record.GetPackedHistogram(true), nullptr);
    EXPECT_EQ(record.GetColourTable(true), nullptr);
    EXPECT_EQ(record.GetMaskImage(true), nullptr);
    // The two added images are local to this test and are destroyed before TearDown runs. The
    // records that use the source go first, then the source lets go of its members while the
    // images still exist.
    m_records.clear();
    m_source.RemoveAll();
}

} // namespace
