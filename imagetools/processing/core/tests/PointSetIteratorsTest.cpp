/*
 * Walks the pixels of regions as horizontal runs of a length, a column and a row.
 * CPointSetRunIterator works on images: its cursor starts at Begin, is moved on by GetRun and
 * becomes 0 at the end, with one sample pointer per image for a run. CPointSetIterator needs no
 * image and gives coordinates, stepping with Begin, GetRun and Next. Both pass over empty sets and
 * follow the order of the list.
 */
#include "imagetools/processing/core/PointSetIterator.h"
#include "imagetools/processing/core/PointSetRunIterator.h"

#include "imagemodel/NDImageCollection.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/client/testing/RealVessamoService.h"

#include <tuple>
#include <vector>

namespace {

using roi_testing::PolygonROI;
using roi_testing::Square;

// A region of the given runs (length, x, y).
std::unique_ptr<CPointSet> RunSet(const std::vector<std::array<WORD, 3>>& runs) {
    // The runs are flattened into one array of words, three to a run, but SetRuns is given the
    // number of runs: two runs are six words and a count of 2.
    auto map = MakeRepresentation<CPSRepPointMapRLE>(2, false);
    std::vector<WORD> values;
    for (const auto& run : runs)
        values.insert(values.end(), run.begin(), run.end());
    map->SetRuns(values.data(), int32_t(runs.size()));
    return std::make_unique<CPointSet>(std::move(map));
}

// A mask whose remaining runs all fall outside the raster: it names a run but yields none.
class CRunsOutsideMap : public CPSRepPointMap {
public:
    CRunsOutsideMap() : CPSRepPointMap(2) {}
    // A cookie other than 0 announces a run, which GetNextRun then fails to deliver while clearing
    // the cookie.
    PSRunCookie GetFirstRun() override { return 1; }
    const WORD* GetNextRun(PSRunCookie& cookie) override {
        cookie = 0;
        return nullptr;
    }
};

class PointSetIteratorsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    PointSetIteratorsTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}
};

TEST_F(PointSetIteratorsTest, RectangleGivesOneRunPerRowInEveryImage) {
    // 16-bit samples: the byte strides are twice the sample strides.
    const auto first = StoredImage({{NDKind::X, 32}, {NDKind::Y, 16}}, 2, 16);
    const auto second = StoredImage({{NDKind::X, 32}, {NDKind::Y, 16}}, 2, 16);
    // Columns 3 to 12 and rows 2 to 5, so four runs of ten samples.
    const auto roi = PolygonROI(Square(3, 2, 13, 6));
    CPointSetRunIterator runs;
    runs.AddPointSet(roi->GetPointSet());
    // SetImage adds to the images already set; the order of the calls decides the index in the
    // pointers returned by GetRun.
    runs.SetImage(first.get());
    runs.SetImage(second.get());
    // The accesses supply the start of each image's memory, so the pointers can be compared as
    // byte offsets.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> a(first->GetDataPointer(KetraVessamo::VeskFlushNone));
    VeskHeld<KetraVessamo::CVeskMemoryAccess> b(second->GetDataPointer(KetraVessamo::VeskFlushNone));
    std::vector<std::tuple<uint32_t, ptrdiff_t, ptrdiff_t>> seen;
    PSRunCookie cursor = runs.Begin();
    while (cursor != 0) {
        uint32_t length = 0;
        // GetRun also moves the cursor on, which is what ends the loop.
        BYTE* const* samples = runs.GetRun(cursor, length);
        ASSERT_NE(samples, nullptr);
        seen.emplace_back(length, samples[0] - a->GetMemoryPtr(), samples[1] - b->GetMemoryPtr());
    }
    ASSERT_EQ(seen.size(), 4u);
    const ptrdiff_t start = std::get<1>(seen[0]);
    for (size_t row = 0; row < seen.size(); ++row) {
        EXPECT_EQ(std::get<0>(seen[row]), 10u);
        // One row down is 32 samples of 2 bytes, 64 bytes.
        EXPECT_EQ(std::get<1>(seen[row]), start + ptrdiff_t(row) * 64);
        EXPECT_EQ(std::get<2>(seen[row]), std::get<1>(seen[row]));
    }
}

TEST_F(PointSetIteratorsTest, RunIteratorSkipsEmptySetsAndVisitsOverlapsTwice) {
    const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}}, 1, 8);
    CNDImageCollection images;
    images.Add(image.get());
    CPointSet empty;
    // Four samples from column 0 of row 1, offsets 16 to 19. The other set starts at column 2 and
    // covers 18 to 21, so 18 and 19 are shared.
    const auto left = RunSet({{{4, 0, 1}}});
    const auto overlapping = RunSet({{{4, 2, 1}}});
    // The list does not own its sets, one of which lives on the stack.
    CPointSets list(false);
    list.AddTail(&empty);
    list.AddTail(left.get());
    list.AddTail(overlapping.get());
    CPointSetRunIterator runs;
    runs.SetPointSetList(&list);
    runs.SetImages(&images);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    std::vector<int32_t> visits(16 * 8, 0);
    for (PSRunCookie cursor = runs.Begin(); cursor != 0;) {
        uint32_t length = 0;
        BYTE* sample = runs.GetRunFirstImage(cursor, length);
        ASSERT_NE(sample, nullptr);
        // Counting visits per sample, rather than marking them, makes the overlap visible as 2.
        for (uint32_t k = 0; k < length; ++k)
            ++visits[size_t(sample - data->GetMemoryPtr()) + k];
    }
    std::vector<int32_t> expected(16 * 8, 0);
    for (int32_t x : {16, 17, 20, 21})
        expected[size_t(x)] = 1;
    expected[18] = expected[19] = 2;
    EXPECT_EQ(visits, expected);

    CPointSetRunIterator nothing;
    nothing.SetImages(&images);
    // Without point sets the cursor is 0 from the start, so a loop over it is never entered.
    EXPECT_EQ(nothing.Begin(), 0u);
}

TEST_F(PointSetIteratorsTest, PlaneIteratorClipsToItsRasterAndWalksInListOrder) {
    CPointSetIterator none;
    EXPECT_FALSE(none.Begin());

    CPointSet empty;
    // The raster is 10000 wide and high: the first run is cut to 10000 - 9990 = 10 samples, and
    // the second, in row 10000, lies just below the last row and vanishes.
    const auto crossing = RunSet({{{20, 9990, 5}}, {{3, 0, 10000}}});
    const auto second = RunSet({{{2, 7, 8}}});
    CPointSetIterator iterator;
    iterator.AddPointSet(&empty);
    iterator.AddPointSet(crossing.get());
    iterator.AddPointSet(second.get());
    std::vector<std::array<int32_t, 3>> runs;
    ASSERT_TRUE(iterator.Begin());
    do {
        int32_t x = -1, y = -1, length = -1;
        // A true result from Begin or Next does not promise a run, so GetRun's own result has to
        // be checked before the values are used.
        if (iterator.GetRun(x, y, length))
            runs.push_back({x, y, length});
    } while (iterator.Next());
    EXPECT_EQ(runs, (std::vector<std::array<int32_t, 3>>{{9990, 5, 10}, {7, 8, 2}}));

    CPointSet outside;
    outside.AddRepresentation(MakeRepresentation<CRunsOutsideMap>());
    CPointSetIterator remaining;
    remaining.AddPointSet(&outside);
    // Begin goes by the cookie and reports something to visit, although no run will come.
    EXPECT_TRUE(remaining.Begin());
    int32_t x = -1, y = -1, length = -1;
    EXPECT_FALSE(remaining.GetRun(x, y, length));
    // A failing GetRun leaves the caller's variables as they were.
    EXPECT_EQ(x, -1);
    EXPECT_FALSE(remaining.Next());
}

} // namespace
