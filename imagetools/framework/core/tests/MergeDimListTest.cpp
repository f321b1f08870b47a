/*
 * Checks how CITMergeDimList pairs the dimensions of two images for a merge, and the functions
 * that do its arithmetic. BuildFromImages makes one entry for each dimension, holding the start
 * and extent in either image and the number of elements in the result. An extent covers whole
 * elements, count times spacing, whereas a dimension of several elements stores the distance from
 * its first to its last. The geometry tests use plain numbers, and the list tests apply the same
 * rules to stored images.
 */
#include "imagetools/framework/core/MergeDimList.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

namespace {

class MergeDimListTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    MergeDimListTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}

    // The list holds values of several classes. The cast picks out the dimension entries, and
    // whatever else is in the list is named "channels".
    static std::vector<CString> Names(const CITMergeDimList& list) {
        std::vector<CString> names;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            if (const auto* dimension = dynamic_cast<const CImageToolMergeDimensions*>(list.GetAt(i))) {
                SMergeDimensionEntry entry;
                dimension->GetEntry(entry);
                names.push_back(entry.name);
            } else {
                names.push_back(L"channels");
            }
        }
        return names;
    }
};

// Sets just the name and the element count. The other fields keep their defaults, so comparing two
// such entries rests on these two values.
SMergeDimensionEntry Named(const wchar_t* name, int32_t elements) {
    SMergeDimensionEntry entry;
    entry.name = name;
    entry.ResultElements = elements;
    return entry;
}

TEST(MergeDimListEntriesTest, TheFrontMostDimensionEntryOfTheKindIsFoundPastOtherValues) {
    CITMergeDimList list;
    CImageToolMergeChannels channels;
    list.Add(channels);
    CImageToolDimensionSelection selection;
    // A selection that is also named t stands ahead of the dimension entries and must not be
    // mistaken for one.
    selection.SetSelection(L"t", 1, 2, 1);
    list.Add(selection);
    for (const SMergeDimensionEntry& entry : {Named(L"x", 1), Named(L"t", 2), Named(L"t", 3)}) {
        CImageToolMergeDimensions dimension;
        dimension.SetEntry(entry);
        list.Add(dimension);
    }
    SMergeDimensionEntry found;
    ASSERT_TRUE(list.GetDimensionEntry(NDKind::T, found));
    // Two entries are named t, with 2 and 3 elements. The one added first wins.
    EXPECT_EQ(found, Named(L"t", 2));

    // A kind without entry leaves the output as it was.
    SMergeDimensionEntry untouched = Named(L"keep", 7);
    EXPECT_FALSE(list.GetDimensionEntry(NDKind::Z, untouched));
    EXPECT_EQ(untouched, Named(L"keep", 7));
    SMergeChannelEntry pair{5, 6};
    EXPECT_TRUE(list.FindChannelEntry(pair));
    // The 5 and 6 are overwritten with the values of the channel entry that was added unset.
    EXPECT_EQ(pair, (SMergeChannelEntry{0, 0}));
}

TEST(MergeDimListGeometryTest, ExtentsCountsAndRangesOfTwoDimensions) {
    double origin = 0, extent = 0;
    // Five elements with a length of 8 have four gaps of 2, so the extent is 5 x 2 = 10. A single
    // element has no gap, and its length of 8 is taken as the extent unchanged.
    ASSERT_TRUE(MergeGetDimensionExtent(Dimension(NDKind::X, 5, Q(1, L""), Q(8, L"")), origin, extent));
    EXPECT_EQ(origin, 1.0);
    EXPECT_EQ(extent, 10.0);
    ASSERT_TRUE(MergeGetDimensionExtent(Dimension(NDKind::X, 1, Q(1, L""), Q(8, L"")), origin, extent));
    EXPECT_EQ(extent, 8.0);

    // Spacing 1 and 1.5 take the finer, 1 and 3 the coarser.
    EXPECT_EQ(MergeResultElementCount(0, 10, 10, 0, 15, 10), 15u);
    // The joint range 0 to 30 at the coarser spacing of 3 gives 10 elements. In the case above, 0
    // to 15 at the finer spacing of 1 gives 15.
    EXPECT_EQ(MergeResultElementCount(0, 10, 10, 0, 30, 10), 10u);
    EXPECT_EQ(MergeResultElementCount(0, 10, 10, 0, 10, 10), 10u);
    // With no extent on either side there is no spacing to compare, and the larger count is used.
    EXPECT_EQ(MergeResultElementCount(0, 0, 3, 0, 0, 4), 4u);
    // A source without elements gives 0, whatever the other one has.
    EXPECT_EQ(MergeResultElementCount(0, 10, 0, 0, 10, 10), 0u);

    double start = 0, end = 0;
    // The arguments are start and extent pairs: 0 to 4 and 10 to 12 join to 0 to 12, with the gap
    // between them included.
    MergeUnionRange(0, 4, 10, 2, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0.0, 12.0));
    // Two negative extents, 4 down to 0 and 12 down to 10, keep their direction, so the union
    // starts at 12 and ends at 0. With mixed directions, as below, it runs upwards.
    MergeUnionRange(4, -4, 12, -2, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(12.0, 0.0));
    MergeUnionRange(4, -4, 10, 2, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0.0, 12.0));
}

TEST(MergeDimListGeometryTest, ChannelBlocksFollowEachOtherWithoutAGap) {
    struct SCase {
        int32_t start1, count1, start2, count2;
        SMergeChannelLayout layout;
    };
    for (const SCase& c : {
             // Equal starts lay the blocks over each other: channels 1 to 3 and 1 to 2 need 3
             // channels in all. Different starts put them one behind the other, as in the next
             // case with 3 + 2 = 5.
             SCase{1, 3, 1, 2, {1, 3, 1, 2, 3}},
             SCase{1, 3, 4, 2, {1, 3, 4, 5, 5}},
             SCase{1, 16, 17, 16, {1, 16, 17, 32, 32}},
             // Source 2's block moves down to follow source 1's.
             SCase{1, 16, 18, 16, {1, 16, 17, 32, 32}},
             SCase{1, 16, 17, 17, {1, 16, 17, 33, 33}},
             SCase{1, 16, 1, 17, {1, 16, 1, 17, 17}},
             // The lower start becomes 1.
             SCase{3, 2, 5, 2, {1, 2, 3, 4, 4}},
         }) {
        const SMergeChannelLayout layout = MergeChannelLayout(c.start1, c.count1, c.start2, c.count2);
        EXPECT_EQ(
            std::vector<int32_t>({layout.first1, layout.last1, layout.first2, layout.last2, layout.count}),
            std::vector<int32_t>(
                {c.layout.first1, c.layout.last1, c.layout.first2, c.layout.last2, c.layout.count}))
            << c.start1 << " " << c.count1 << " " << c.start2 << " " << c.count2;
    }
}

TEST(MergeDimListGeometryTest, ExtentsRoundTripThroughTheDimension) {
    for (int32_t count : {1, 2, 5}) {
        CNDDimensionSingle dimension = Dimension(NDKind::X, 1, Q(0, L"m"), Q(0, L"m"));
        // Five elements over 10e-6 have a spacing of 2e-6 and are stored with a length of 8e-6.
        // Reading back multiplies up to 10e-6 again, where rounding can creep in, hence the
        // comparison with tolerance.
        ASSERT_TRUE(MergeSetDimensionExtent(dimension, 2e-6, 10e-6, count));
        EXPECT_EQ(dimension.GetSize(), uint32_t(count));
        EXPECT_EQ(dimension.GetLength().GetUnitText(), CString(L"m"));
        double origin = 0, extent = 0;
        ASSERT_TRUE(MergeGetDimensionExtent(dimension, origin, extent));
        EXPECT_DOUBLE_EQ(origin, 2e-6);
        EXPECT_DOUBLE_EQ(extent, 10e-6) << count;
    }
    CNDDimensionSingle dimension;
    // A count of zero or below is refused, as it gives no spacing.
    EXPECT_FALSE(MergeSetDimensionExtent(dimension, 0, 1, 0));
    EXPECT_FALSE(MergeSetDimensionExtent(dimension, 0, 1, -3));
    double origin = 0, length = 4;
    EXPECT_FALSE(MergeLengthToExtent(0, origin, length));
}

TEST_F(MergeDimListTest, ImagesOfTheSameDimensionsGiveOneEntryEachInImageOnesOrder) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}}, 1, 8);
    const auto second =
        StoredImage({{NDKind::X, 4, Q(100, L"")}, {NDKind::Y, 3}, {NDKind::Channel, 1}}, 1, 8);
    CITMergeDimList list;
    // The second image differs in its x origin and its channel count. Dimensions are paired by
    // kind, so neither adds an entry of its own.
    ASSERT_TRUE(list.BuildFromImages(first.get(), second.get()));
    EXPECT_EQ(Names(list), (std::vector<CString>{L"x", L"y", L"channels"}));
    // Built again, nothing is added.
    EXPECT_TRUE(list.BuildFromImages(first.get(), second.get()));
    EXPECT_EQ(list.GetCount(), 3);

    // Image 1's (origin, extent) comes first also when the entry is made walking image 2.
    SMergeDimensionEntry x;
    ASSERT_TRUE(list.GetDimensionEntry(NDKind::X, x));
    EXPECT_EQ(x.Start1, 0.0);
    EXPECT_EQ(x.Start2, 100.0);
    CITMergeDimList reversed;
    // The 2 says that the first analyser passed is that of image 2. The entry must still put image
    // 1's values into Start1 and Length1.
    ASSERT_TRUE(reversed.AddDimensionsOfImage(2, CImageAnalyser(second.get()), CImageAnalyser(first.get())));
    SMergeDimensionEntry fromSecond;
    ASSERT_TRUE(reversed.GetDimensionEntry(NDKind::X, fromSecond));
    EXPECT_EQ(fromSecond.Start1, 0.0);
    EXPECT_EQ(fromSecond.Start2, 100.0);
    EXPECT_EQ(fromSecond.Length1, x.Length1);
    EXPECT_EQ(fromSecond.ResultElements, x.ResultElements);
}

TEST_F(MergeDimListTest, ADimensionOnlyOneImageHasHoldsTheOtherInItsFirstElement) {
    // Spacings of 2 in t: origin 10, extent 3 x 2.
    const auto series = StoredImage(
        {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::T, 3, Q(10, L"s"), Q(4, L"s")}, {NDKind::Channel, 1}}, 1,
        8);
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 1}}, 1, 8);
    for (const bool seriesFirst : {true, false}) {
        CITMergeDimList list;
        ASSERT_TRUE(seriesFirst ? list.BuildFromImages(series.get(), plane.get())
                                : list.BuildFromImages(plane.get(), series.get()))
            << seriesFirst;
        SMergeDimensionEntry t;
        ASSERT_TRUE(list.GetDimensionEntry(NDKind::T, t));
        // The plane has no t, so it takes the series' origin of 10 and one spacing of 2 as its
        // extent, which is exactly the first element of the series.
        const double seriesPair[] = {10.0, 6.0}, planePair[] = {10.0, 2.0};
        const double* first = seriesFirst ? seriesPair : planePair;
        const double* second = seriesFirst ? planePair : seriesPair;
        EXPECT_EQ((std::vector<double>{t.Start1, t.Length1, t.Start2, t.Length2}),
                  (std::vector<double>{first[0], first[1], second[0], second[1]}))
            << seriesFirst;
        // The joint range is that of the series, 6 at a spacing of 2, which gives 3 elements in
        // either order.
        EXPECT_EQ(t.ResultElements, 3) << seriesFirst;
        EXPECT_EQ(list.GetCount(), 4);
    }
}

TEST_F(MergeDimListTest, MissingChannelsTooFewEntriesAndInvalidImagesAreNoMerge) {
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    const auto channels = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}}, 1, 8);
    CITMergeDimList planes;
    EXPECT_FALSE(planes.BuildFromImages(plane.get(), plane.get()));
    // The build fails for want of channels, but the x and y entries made on the way stay in the
    // list.
    EXPECT_EQ(planes.GetCount(), 2);
    for (const auto& [one, two] :
         {std::pair{plane.get(), channels.get()}, std::pair{channels.get(), plane.get()}}) {
        CITMergeDimList list;
        // Channels in just one of the two images are not enough, whichever image has them.
        EXPECT_FALSE(list.BuildFromImages(one, two));
    }
    CNDMultiDimImage invalid;
    EXPECT_FALSE(planes.BuildFromImages(&invalid, plane.get()));
    EXPECT_FALSE(planes.BuildFromImages(channels.get(), nullptr));
    // An invalid or null image is refused before the list changes. Otherwise the channels of the
    // last call's first image would have been added.
    EXPECT_EQ(Names(planes), (std::vector<CString>{L"x", L"y"}));
}

} // namespace
