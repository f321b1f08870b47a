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
    selection.SetSelection(L"t", 1, 2, 1);
    list.Add(selection);
    for (const SMergeDimensionEntry& entry : {Named(L"x", 1), Named(L"t", 2), Named(L"t", 3)}) {
        CImageToolMergeDimensions dimension;
        dimension.SetEntry(entry);
        list.Add(dimension);
    }
    SMergeDimensionEntry found;
    ASSERT_TRUE(list.GetDimensionEntry(NDKind::T, found));
    EXPECT_EQ(found, Named(L"t", 2));

    // A kind without entry leaves the output as it was.
    SMergeDimensionEntry untouched = Named(L"keep", 7);
    EXPECT_FALSE(list.GetDimensionEntry(NDKind::Z, untouched));
    EXPECT_EQ(untouched, Named(L"keep", 7));
    SMergeChannelEntry pair{5, 6};
    EXPECT_TRUE(list.FindChannelEntry(pair));
    EXPECT_EQ(pair, (SMergeChannelEntry{0, 0}));
}

TEST(MergeDimListGeometryTest, ExtentsCountsAndRangesOfTwoDimensions) {
    double origin = 0, extent = 0;
    ASSERT_TRUE(MergeGetDimensionExtent(Dimension(NDKind::X, 5, Q(1, L""), Q(8, L"")), origin, extent));
    EXPECT_EQ(origin, 1.0);
    EXPECT_EQ(extent, 10.0);
    ASSERT_TRUE(MergeGetDimensionExtent(Dimension(NDKind::X, 1, Q(1, L""), Q(8, L"")), origin, extent));
    EXPECT_EQ(extent, 8.0);

    // Spacing 1 and 1.5 take the finer, 1 and 3 the coarser.
    EXPECT_EQ(MergeResultElementCount(0, 10, 10, 0, 15, 10), 15u);
    EXPECT_EQ(MergeResultElementCount(0, 10, 10, 0, 30, 10), 10u);
    EXPECT_EQ(MergeResultElementCount(0, 10, 10, 0, 10, 10), 10u);
    EXPECT_EQ(MergeResultElementCount(0, 0, 3, 0, 0, 4), 4u);
    EXPECT_EQ(MergeResultElementCount(0, 10, 0, 0, 10, 10), 0u);

    double start = 0, end = 0;
    MergeUnionRange(0, 4, 10, 2, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0.0, 12.0));
    MergeUnionRange(4, -4, 12, -2, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(12.0, 0.0));
    MergeUnionRange(4, -4, 10, 2, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0.0, 12.0));
}

TEST_F(MergeDimListTest, ImagesOfTheSameDimensionsGiveOneEntryEachInImageOnesOrder) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}}, 1, 8);
    const auto second =
        StoredImage({{NDKind::X, 4, Q(100, L"")}, {NDKind::Y, 3}, {NDKind::Channel, 1}}, 1, 8);
    CITMergeDimList list;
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
    ASSERT_TRUE(reversed.AddDimensionsOfImage(2, CImageAnalyser(second.get()), CImageAnalyser(first.get())));
    SMergeDimensionEntry fromSecond;
    ASSERT_TRUE(reversed.GetDimensionEntry(NDKind::X, fromSecond));
    EXPECT_EQ(fromSecond.Start1, 0.0);
    EXPECT_EQ(fromSecond.Start2, 100.0);
    EXPECT_EQ(fromSecond.Length1, x.Length1);
    EXPECT_EQ(fromSecond.ResultElements, x.ResultElements);
}

TEST_F(MergeDimListTest, MissingDimensionsAndInvalidImagesAreNoMerge) {
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    const auto stack = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8);
    CITMergeDimList planes;
    EXPECT_FALSE(planes.BuildFromImages(plane.get(), plane.get()));
    EXPECT_EQ(planes.GetCount(), 2);
    for (const auto& [one, two] :
         {std::pair{plane.get(), stack.get()}, std::pair{stack.get(), plane.get()}}) {
        CITMergeDimList list;
        EXPECT_FALSE(list.BuildFromImages(one, two));
    }
    CNDMultiDimImage invalid;
    EXPECT_FALSE(planes.BuildFromImages(&invalid, plane.get()));
    EXPECT_FALSE(planes.BuildFromImages(stack.get(), nullptr));
    EXPECT_EQ(Names(planes), (std::vector<CString>{L"x", L"y"}));
}

} // namespace
