/*
 * Checks how an iterator splits one image into sub-spaces, steps through them and gives views of
 * their samples. Attach names the image, and a second call then decides how many leading
 * dimensions form the sub-space; the remaining outer dimensions supply the positions. Counting,
 * stepping and position texts need only a description, so those tests run on images without
 * samples. Views need stored samples, which is why the reference test has a fixture of its own.
 */
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/testing/HermeticTest.h"

#include <vector>

namespace {

class NDILSubSpaceIteratorTest : public platform::testing::HermeticTest {
protected:
    // x 512, y 512, z 10, t 5: a description only, no samples.
    static std::unique_ptr<CNDMultiDimImage> Image() {
        return Described(
            {{NDKind::X, 512u, 0}, {NDKind::Y, 512u, 0}, {NDKind::Z, 10u, 0}, {NDKind::T, 5u, 0}});
    }
    // Kind, size and stride (0 for packed behind the dimension before) of each dimension.
    static std::unique_ptr<CNDMultiDimImage>
    Described(std::initializer_list<std::tuple<uint32_t, uint32_t, uint32_t>> dimensions) {
        auto image = std::make_unique<CNDMultiDimImage>();
        for (const auto& [kind, size, stride] : dimensions) {
            CNDDimensionSingle dimension;
            dimension.GetDegreeOfFreedom().SetKind(kind);
            dimension.SetSize(size);
            image->AddDimension(dimension, stride);
        }
        return image;
    }
};

TEST_F(NDILSubSpaceIteratorTest, TheFirstOuterDimensionVariesFastest) {
    const auto image = Image();
    CNDILSubSpaceIterator planes;
    ASSERT_TRUE(planes.Attach(image.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    // x and y form the plane, which leaves 10 * 5 = 50 positions.
    EXPECT_EQ(planes.GetCount(), 50);
    EXPECT_EQ(planes.GetOuterDimensionCount(), 2);
    ASSERT_TRUE(planes.SetPosition(13));
    // 13 = 3 + 10 * 1, so z is 3 and t is 1. Begin and end agree because a position is a single
    // element of each outer dimension.
    EXPECT_EQ(planes.GetRange().Begin().Entries(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(planes.GetRange().End().Entries(), (std::vector<int32_t>{3, 1}));
    // 49 is the last valid index. A refused move keeps the current position, as do Next at the end
    // and Previous at the start.
    EXPECT_FALSE(planes.SetPosition(50));
    EXPECT_EQ(planes.GetIndex(), 13);

    ASSERT_TRUE(planes.Last());
    EXPECT_EQ(planes.GetIndex(), 49);
    EXPECT_FALSE(planes.Next());
    EXPECT_TRUE(planes.Previous());
    EXPECT_EQ(planes.GetIndex(), 48);
    ASSERT_TRUE(planes.First());
    EXPECT_FALSE(planes.Previous());
    EXPECT_EQ(planes.GetIndex(), 0);
    EXPECT_TRUE(planes.Next());
    EXPECT_EQ(planes.GetIndex(), 1);

    // Counted from the outermost dimension.
    CNDDimensionSingle outer;
    // This numbering runs against that of the range entries: index 0 is t here, while entry 0 of
    // the range is z.
    ASSERT_TRUE(planes.GetOuterDimension(0, outer));
    EXPECT_EQ(outer.GetDegreeOfFreedom().GetKind(), NDKind::T);
    ASSERT_TRUE(planes.GetOuterDimension(1, outer));
    EXPECT_EQ(outer.GetDegreeOfFreedom().GetKind(), NDKind::Z);
    EXPECT_FALSE(planes.GetOuterDimension(2, outer));
    EXPECT_FALSE(planes.GetOuterDimension(-1, outer));

    // The argument is the number of leading dimensions inside the sub-space: 3 leaves only t with
    // its 5 positions, and 4 leaves nothing outside, so there is one position with an empty range.
    ASSERT_TRUE(planes.AttachWithDescription(3));
    EXPECT_EQ(planes.GetCount(), 5);
    ASSERT_TRUE(planes.AttachWithDescription(4));
    EXPECT_EQ(planes.GetCount(), 1);
    EXPECT_TRUE(planes.GetRange().Begin().Entries().empty());
}

TEST_F(NDILSubSpaceIteratorTest, NothingAttachedOffersNoSubSpace) {
    CNDILSubSpaceIterator planes;
    // A null image is refused, and the calls after it must cope with an iterator that has no
    // image.
    EXPECT_FALSE(planes.Attach(nullptr));
    EXPECT_FALSE(planes.AttachBlockwise());
    EXPECT_EQ(planes.GetCount(), 0);
    EXPECT_FALSE(planes.First());
    EXPECT_EQ(planes.CreateSubImage(), nullptr);

    // A source without stored samples has sub-spaces but no views of them.
    const auto image = Image();
    ASSERT_TRUE(planes.Attach(image.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    EXPECT_EQ(planes.CreateSubImage(), nullptr);
}

TEST_F(NDILSubSpaceIteratorTest, AContiguousWalkTakesTheLongestPackedLeadingDimensions) {
    CNDILSubSpaceIterator blocks;
    const auto dense = Described({{NDKind::X, 4, 0}, {NDKind::Y, 3, 0}, {NDKind::Z, 5, 0}});
    ASSERT_TRUE(blocks.Attach(dense.get()));
    ASSERT_TRUE(blocks.AttachContiguous());
    // With strides packed throughout, all 4 * 3 * 5 = 60 samples form one block.
    EXPECT_EQ(blocks.GetCount(), 1);
    EXPECT_EQ(blocks.GetSubSpaceDescription()->GetDimensionCount(), 3);

    // z lies 16 samples apart, behind x and y's 12: planes of x and y.
    const auto gapped = Described({{NDKind::X, 4, 1}, {NDKind::Y, 3, 4}, {NDKind::Z, 5, 16}});
    ASSERT_TRUE(blocks.Attach(gapped.get()));
    ASSERT_TRUE(blocks.AttachContiguous());
    EXPECT_EQ(blocks.GetCount(), 5);
    EXPECT_EQ(blocks.GetSubSpaceDescription()->GetDimensionCount(), 2);

    // x itself has a stride of 2, so not even one line is contiguous. The call fails and leaves no
    // sub-space to count or view.
    const auto sparse = Described({{NDKind::X, 4, 2}, {NDKind::Y, 3, 10}});
    ASSERT_TRUE(blocks.Attach(sparse.get()));
    EXPECT_FALSE(blocks.AttachContiguous());
    EXPECT_EQ(blocks.GetCount(), 0);
    EXPECT_EQ(blocks.CreateSubImageReference(), nullptr);
}

TEST_F(NDILSubSpaceIteratorTest, ThePositionTextNamesTheOuterDimensionsOutermostFirst) {
    auto image = std::make_unique<CNDMultiDimImage>();
    image->AddDimension(Dimension(NDKind::X, 8, Q(0, L"m"), Q(8e-6, L"m")), 0);
    image->AddDimension(Dimension(NDKind::Y, 8, Q(0, L"m"), Q(8e-6, L"m")), 0);
    image->AddDimension(Dimension(NDKind::Z, 10, Q(0, L"m"), Q(9e-6, L"m")), 0);
    image->AddDimension(Dimension(NDKind::T, 5, Q(0, L"s"), Q(8, L"s")), 0);
    CNDILSubSpaceIterator planes;
    ASSERT_TRUE(planes.Attach(image.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    // Index 32 is z element 2 and t element 3.
    ASSERT_TRUE(planes.SetPosition(2 + 10 * 3));
    const std::wstring text = planes.GetPositionText();
    const size_t separator = text.find(L" ; ");
    ASSERT_NE(separator, std::wstring::npos) << text;
    EXPECT_EQ(text.substr(0, 2), L"t=") << text;
    // The last argument of the dimension is spread over size - 1 steps: t gives 3 * 8 / 4 = 6 s,
    // and z gives 2 * 9 / 9 = 2 µm.
    EXPECT_NE(text.find(L"6.000"), std::wstring::npos) << text;
    // The separator is three characters long, so the name of the next dimension starts 3 behind
    // it.
    EXPECT_EQ(text.substr(separator + 3, 2), L"z=") << text;
    EXPECT_NE(text.find(L"2.000"), std::wstring::npos) << text;

    // A stack round 0 names each of its sections in the unit of its ends, the middle one too.
    auto around = std::make_unique<CNDMultiDimImage>();
    around->AddDimension(Dimension(NDKind::X, 8, Q(0, L"m"), Q(8e-6, L"m")), 0);
    around->AddDimension(Dimension(NDKind::Y, 8, Q(0, L"m"), Q(8e-6, L"m")), 0);
    // The two quantities are start and length, not start and end: five sections from -2 µm over 4
    // µm are 1 µm apart, so section 2 lies at 0. A value of 0 gives no hint of a fitting unit by
    // itself, which makes it the case to watch.
    around->AddDimension(Dimension(NDKind::Z, 5, Q(-2e-6, L"m"), Q(4e-6, L"m")), 0);
    ASSERT_TRUE(planes.Attach(around.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    for (const auto& [section, shown] : {std::pair{0, L"-2.000 µm"}, std::pair{2, L"0.000 µm"}}) {
        ASSERT_TRUE(planes.SetPosition(section));
        EXPECT_NE(planes.GetPositionText().find(shown), std::wstring::npos) << planes.GetPositionText();
    }

    // Only the dimensions of more than one element are named.
    const auto single = Described({{NDKind::X, 4, 0}, {NDKind::Y, 3, 0}, {NDKind::Z, 1, 0}});
    // The iterator is attached anew for each image, and the sub-space has to be chosen again after
    // each Attach.
    ASSERT_TRUE(planes.Attach(single.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    EXPECT_EQ(planes.GetPositionText(), L"");
}

class NDILSubSpaceReferenceTest : public tool_testing::StoreTest {};

TEST_F(NDILSubSpaceReferenceTest, AReferenceViewsTheSamplesOfTheCurrentSubSpace) {
    // 2-byte samples, x 4, y 3, z 5, t 3: sample i holds i.
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}, {NDKind::T, 3}}, 2, 16);
    WriteSamples<uint16_t>(*image, [](size_t i) { return i; });
    CNDILSubSpaceIterator planes;
    ASSERT_TRUE(planes.Attach(image.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    EXPECT_EQ(planes.GetCount(), 15);
    ASSERT_TRUE(planes.SetPosition(7));
    // 7 = 2 + 5 * 1: z is 2 and t is 1.
    EXPECT_EQ(planes.GetRange().Begin().Entries(), (std::vector<int32_t>{2, 1}));
    EXPECT_FALSE(planes.SetPosition(15));
    EXPECT_FALSE(planes.SetPosition(-1));
    EXPECT_EQ(planes.GetIndex(), 7);

    std::unique_ptr<CNDMultiDimImage> plane = planes.CreateSubImageReference();
    ASSERT_NE(plane, nullptr);
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(plane->GetDataPointer(KetraVessamo::VeskFlushSync));
        ASSERT_NE(data, nullptr);
        auto* samples = reinterpret_cast<uint16_t*>(data->GetMemoryPtr());
        // Each plane has 12 samples, so plane 7 covers samples 84 to 95.
        EXPECT_EQ(samples[0], 12 * 7);
        EXPECT_EQ(samples[11], 12 * 7 + 11);
        samples[5] = 9999;
    }
    planes.ReleaseSubImageReference(std::move(plane));
    VeskHeld<KetraVessamo::CVeskMemoryAccess> whole(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    // The value written at sample 5 of the view turns up at sample 84 + 5 = 89 of the image, so
    // the view shares the image's memory and is no copy.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(whole->GetMemoryPtr())[12 * 7 + 5], 9999);

    // The view of the extraction run is the same.
    std::unique_ptr<CNDMultiDimImage> extracted = planes.CreateSubImage();
    ASSERT_NE(extracted, nullptr);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(extracted->GetDataPointer(KetraVessamo::VeskFlushNone));
    // The position is still 7, so this view must show the changed sample too.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(data->GetMemoryPtr())[5], 9999);
}

} // namespace
