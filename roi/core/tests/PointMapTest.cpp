/*
 * Exercises masks stored as runs of {length, x, y}: how shapes are rasterised into them and how
 * they are walked, joined, traced back to outlines, copied and archived. Mask builds a map from
 * literal runs and gives it a raster. Stored reads the run array back untouched, while Walk shows
 * the runs after the transformation and clipping to the raster, so each test picks the view it
 * needs. SRaster takes start and count for x, then start and count for y.
 */
#include "foundation/LErrorPtr.h"
#include "platform/classlib/Archive.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PSRepPointMap.h"
#include "roi/core/RunFormat.h"
#include "roi/core/tests/ShapeFixtures.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace roi_testing;

TPSRepPtr<CPSRepPointMapRLE> Mask(const Runs& runs, bool inverted = false, SRaster raster = {0, 64, 0, 64}) {
    auto map = MakeRepresentation<CPSRepPointMapRLE>(2, inverted);
    std::vector<WORD> values;
    for (const SRun& run : runs)
        values.insert(values.end(), {WORD(run[0]), WORD(run[1]), WORD(run[2])});
    EXPECT_TRUE(map->SetRuns(values.data(), int32_t(runs.size())));
    map->SetRasterDescriptions(raster.Get());
    return map;
}

// Unpacks three words per run straight from the array, so neither clipping nor a transformation
// shows here.
Runs Stored(const CPSRepPointMapRLE& map) {
    Runs runs;
    for (int32_t i = 0; i < map.GetRunCount(); ++i)
        runs.push_back({map.GetRuns()[3 * i], map.GetRuns()[3 * i + 1], map.GetRuns()[3 * i + 2]});
    return runs;
}

TPSRepPtr<CPSRepContour2D> Rectangle(double sx, double sy, double tx, double ty) {
    CPSRepSquare square;
    square.SetTransformation(Placed(sx, sy, tx, ty));
    return square.CreateContour();
}

class PointMapTest : public platform::testing::HermeticTest {};

TEST_F(PointMapTest, CrossingPairsBecomeRunsCutAtZero) {
    const SRowSpan cut = SpanFromCrossings(-3.2, 5.0);
    EXPECT_EQ(cut.length, 6);
    EXPECT_EQ(cut.x, 0);
    const SRowSpan thin = SpanFromCrossings(4.1, 4.2);
    EXPECT_EQ(thin.length, 1) << "at least one pixel";
    // Wrapping to sixteen bits would turn 70000 into 4464, a valid but wrong column.
    EXPECT_EQ(ClipRunValue(70000), 0xFFFF) << "clipped, not wrapped";
    EXPECT_EQ(ClipRunValue(-5), 0);
}

TEST_F(PointMapTest, ARectangleCoversExactlyItsPixels) {
    // Size (10, 4) centred at (20, 30) spans x 15 to 25 and y 28 to 32, so columns 15 to 24 of
    // rows 28 to 31 are set, 40 pixels.
    auto map = Rectangle(10, 4, 20, 30)->CreatePointMap(SRaster(0, 64, 0, 64).Get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Walk(*map), (Runs{{10, 15, 28}, {10, 15, 29}, {10, 15, 30}, {10, 15, 31}}));
    EXPECT_EQ(map->GetPointCount(), 40);

    CPSRepContour2D flat;
    // The segment is 0.2 high and its middle is (13, 5.2), which gives pixel 13 of row 5.
    const double ends[2][2] = {{10, 5.1}, {16, 5.3}};
    flat.AddVertex(ends[0]);
    flat.AddVertex(ends[1]);
    const int32_t segment[2] = {0, 1};
    flat.AddSegment(segment, 2);
    EXPECT_EQ(Walk(*flat.CreatePointMap(SRaster(0, 64, 0, 64).Get())), (Runs{{1, 13, 5}}))
        << "less than half a row high: one pixel at the centre";
}

TEST_F(PointMapTest, AMaskTracedAndRasterisedAgainStaysInPlace) {
    for (const Runs& runs : {Runs{{3, 2, 5}, {5, 1, 6}, {1, 1, 7}, {1, 4, 7}},
                             Runs{{3, 0, 0}, {1, 0, 1}, {1, 2, 1}, {3, 0, 2}}}) {
        auto mask = Mask(runs);
        TPSRepPtr<CPSRepPointMapRLE> result;
        for (TPSRepPtr<CPSRepContour>& outline : mask->CreateContours()) {
            auto map = outline->CreatePointMap(SRaster(0, 64, 0, 64).Get());
            // The first outline's map collects the others. For the ring the second outline is the
            // hole, and its union has to take pixel (1, 1) out again.
            if (!result)
                result = std::move(map);
            else
                ASSERT_TRUE(result->Union(*map));
        }
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Stored(*result), runs);
    }
}

TEST_F(PointMapTest, TheWalkClipsToTheRasterAndFollowsAMove) {
    // The raster holds columns 2 and 3 of row 0, so the first run loses three of its five pixels
    // and the run in row 1 does not show.
    auto map = Mask({{5, 0, 0}, {5, 0, 1}}, false, SRaster(2, 2, 0, 1));
    EXPECT_EQ(Walk(*map), (Runs{{2, 2, 0}}));
    EXPECT_EQ(map->GetPointCount(), 5) << "stored lengths up to the last run in the raster";

    // Columns 0 to 4 become 3 to 7, of which the raster keeps column 3. The next move, to 5 to 9,
    // leaves nothing.
    map->SetTransformation(Placed(1, 1, 3, 0));
    EXPECT_EQ(Walk(*map), (Runs{{1, 3, 0}})) << "moved by 3 before clipping";
    map->SetTransformation(Placed(1, 1, 5, 0));
    EXPECT_TRUE(Walk(*map).empty());
    EXPECT_EQ(map->GetPointCount(), 0);

    auto noRaster = MakeRepresentation<CPSRepPointMapRLE>(2, false);
    const WORD run[3] = {4, 0, 0};
    noRaster->SetRuns(run, 1);
    EXPECT_EQ(noRaster->GetFirstRun(), 0u) << "no raster descriptions";
}

TEST_F(PointMapTest, APlaneIsOneFullRowPerLine) {
    CPSRepPlane plane;
    EXPECT_EQ(plane.GetFirstRun(), 0u);
    // The raster starts at column 7 and row 9, yet the plane's runs count from 0 in both
    // directions.
    plane.SetRasterDescriptions(SRaster(7, 4, 9, 3).Get());
    EXPECT_EQ(Walk(plane), (Runs{{4, 0, 0}, {4, 0, 1}, {4, 0, 2}}));
    plane.SetRasterDescriptions(SRaster(0, 4, 0, 0).Get());
    EXPECT_TRUE(Walk(plane).empty()) << "no rows";
}

TEST_F(PointMapTest, UnionsCombineRegionsAndHoles) {
    struct Case {
        Runs a;
        bool aInverted;
        Runs b;
        bool bInverted;
        Runs result;
        bool inverted;
        const char* what;
    };
    // A normal region joined with a hole loses the hole's pixels, whichever side holds it: columns
    // 0 to 9 without 3 and 4 leave runs of 3 and 5, and the result is not inverted. Two holes
    // merge their runs and stay inverted.
    const Case cases[] = {
        {{{10, 0, 0}}, false, {{2, 3, 0}}, true, {{3, 0, 0}, {5, 5, 0}}, false, "a minus the hole b"},
        {{{4, 0, 0}},
         false,
         {{4, 2, 0}, {1, 0, 2}},
         false,
         {{6, 0, 0}, {1, 0, 2}},
         false,
         "overlap gives one run"},
        {{{2, 3, 0}}, true, {{10, 0, 0}}, false, {{3, 0, 0}, {5, 5, 0}}, false, "b minus the hole a"},
        {{{2, 0, 0}}, true, {{2, 4, 0}}, true, {{2, 0, 0}, {2, 4, 0}}, true, "two holes stay one"},
    };
    for (const Case& c : cases) {
        auto a = Mask(c.a, c.aInverted);
        auto b = Mask(c.b, c.bInverted);
        ASSERT_TRUE(a->Union(*b));
        EXPECT_EQ(Stored(*a), c.result) << c.what;
        EXPECT_EQ(a->IsInverted(), c.inverted) << c.what;
    }
    auto empty = Mask({});
    auto other = Mask({});
    empty->Union(*other);
    EXPECT_EQ(empty->GetRunCount(), 0);
}

TEST_F(PointMapTest, OutlinesRunAlongThePixelEdges) {
    auto wide = Mask({{3, 2, 5}})->CreateContours();
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_FALSE(wide[0]->IsInverted());
    // Corners lie on pixel edges, so three pixels from column 2 in row 5 span x 2 to 5 and y 5 to
    // 6. This list repeats its first two points at the end, while the single pixel below gives
    // just its four corners.
    EXPECT_EQ(ImagePoints(*wide[0]), (std::vector<double>{2, 5, 2, 6, 5, 6, 5, 5, 2, 5, 2, 6}));

    auto single = Mask({{1, 2, 5}})->CreateContours();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(ImagePoints(*single[0]), (std::vector<double>{2, 5, 2, 6, 3, 6, 3, 5}));
    EXPECT_TRUE(single[0]->IsClosed());
}

TEST_F(PointMapTest, PixelsTouchingAtACornerLieOnSeparateOutlines) {
    auto outlines = Mask({{2, 0, 0}, {1, 0, 1}, {1, 2, 1}})->CreateContours();
    ASSERT_EQ(outlines.size(), 2u);
    // Pixels (1, 0) and (2, 1) share the corner (2, 1), which therefore appears in both lists. The
    // point (0, 1) is kept although it lies on a straight edge.
    EXPECT_EQ(ImagePoints(*outlines[0]),
              (std::vector<double>{0, 0, 0, 1, 0, 2, 1, 2, 1, 1, 2, 1, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(ImagePoints(*outlines[1]), (std::vector<double>{2, 1, 2, 2, 3, 2, 3, 1}));
    EXPECT_FALSE(outlines[1]->IsInverted());
}

TEST_F(PointMapTest, SeparateRegionsKeepOuterOutlinesAndHolesAreInverted) {
    struct Case {
        Runs runs;
        std::vector<bool> inverted;
        const char* what;
    };
    // The order of the outlines matters here: an outer outline comes before its hole, and the
    // island inside the hole after both.
    const Case cases[] = {
        {{{2, 0, 0}, {2, 0, 3}}, {false, false}, "one above the other with empty rows between"},
        {{{2, 0, 0}, {2, 0, 1}, {2, 5, 1}}, {false, false}, "side by side"},
        {{{3, 0, 0}, {1, 0, 1}, {1, 2, 1}, {3, 0, 2}}, {false, true}, "a ring around a hole"},
        {{{5, 0, 0}, {1, 0, 1}, {1, 4, 1}, {1, 0, 2}, {1, 2, 2}, {1, 4, 2}, {1, 0, 3}, {1, 4, 3}, {5, 0, 4}},
         {false, true, false},
         "an island inside a hole"},
    };
    for (const Case& c : cases) {
        auto outlines = Mask(c.runs)->CreateContours();
        ASSERT_EQ(outlines.size(), c.inverted.size()) << c.what;
        for (size_t i = 0; i < outlines.size(); ++i)
            EXPECT_EQ(outlines[i]->IsInverted(), c.inverted[i]) << c.what << ", outline " << i;
    }
}

TEST_F(PointMapTest, RunsBeyondTheCapacityGiveAnEmptyMap) {
    // 300 rows of one run each on a raster one pixel wide: room for 256 runs only.
    auto map = Rectangle(1, 300, 0.5, 150)->CreatePointMap(SRaster(0, 1, 0, 300).Get());
    // A map that runs out of room is emptied rather than cut short, and the caller gets an object,
    // not null.
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetRunCount(), 0);
    auto fits = Rectangle(1, 200, 0.5, 100)->CreatePointMap(SRaster(0, 1, 0, 300).Get());
    EXPECT_EQ(fits->GetRunCount(), 200);
}

TEST_F(PointMapTest, CoordinatesBeyondSixteenBitsAreClipped) {
    auto map = Rectangle(10, 2, 70005, 31)->CreatePointMap(SRaster(0, 100000, 0, 64).Get());
    ASSERT_EQ(map->GetRunCount(), 2);
    // The left edge is 70005 - 5 = 70000, clipped to 0xFFFF, while the length stays 10.
    EXPECT_EQ(Stored(*map)[0], (SRun{10, 0xFFFF, 30}));
}

TEST_F(PointMapTest, ACopyIsWalkedWhereTheOriginalIs) {
    auto map = Rectangle(4, 2, 20, 30)->CreatePointMap(SRaster(0, 64, 0, 64).Get());
    TPSRepPtr<CPSRepresentation> clone = map->Clone();
    auto* copy = dynamic_cast<CPSRepPointMapRLE*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // Without raster descriptions a walk finds no run, so equal walks show that the copy took them
    // along.
    EXPECT_EQ(Walk(*copy), Walk(*map));
    EXPECT_EQ(Walk(*copy), (Runs{{4, 18, 29}, {4, 18, 30}}));
    EXPECT_EQ(Mask({})->Clone(), nullptr) << "a map without runs is not copied";
}

TEST_F(PointMapTest, RasterDescriptionArchiveForm) {
    CPSRasterDescription description;
    description.SetStart(-3);
    description.SetCount(512);
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        description.Serialize(archive);
        archive.Flush();
    }
    // Version 1, then start -3 and count 512, each as four bytes with the lowest first.
    EXPECT_EQ(stream.Bytes(), (std::vector<BYTE>{1, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0, 2, 0, 0}));

    auto load = [](std::vector<BYTE> bytes) {
        CPSRasterDescription loaded;
        loaded.SetCount(7);
        platform::MemoryArchiveStream input(std::move(bytes));
        CArchive archive(input, CArchive::load);
        loaded.Serialize(archive);
        return loaded;
    };
    EXPECT_EQ(load(stream.Bytes()).GetFirst(), -3);
    EXPECT_EQ(load(stream.Bytes()).GetLast(), 508);
    EXPECT_EQ(load({2, 0, 0, 0}).GetCount(), 7) << "another version reads nothing";
    try {
        // The count bytes stand for -1, which must throw rather than be stored.
        load({1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
        ADD_FAILURE() << "a negative count was read";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), DWORD(0x2000000D));
    }
}

} // namespace
