#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/HermeticTest.h"

#include <vector>

namespace {

class NDILSubSpaceIteratorTest : public platform::testing::HermeticTest {
protected:
    // x 512, y 512, z 10, t 5: a description only, no samples.
    static std::unique_ptr<CNDMultiDimImage> Image() {
        auto image = std::make_unique<CNDMultiDimImage>();
        for (const auto& [kind, size] :
             {std::pair{NDKind::X, 512u}, {NDKind::Y, 512u}, {NDKind::Z, 10u}, {NDKind::T, 5u}}) {
            CNDDimensionSingle dimension;
            dimension.GetDegreeOfFreedom().SetKind(kind);
            dimension.SetSize(size);
            image->AddDimension(dimension, 0);
        }
        return image;
    }
};

TEST_F(NDILSubSpaceIteratorTest, TheFirstOuterDimensionVariesFastest) {
    const auto image = Image();
    CNDILSubSpaceIterator planes;
    ASSERT_TRUE(planes.Attach(image.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    EXPECT_EQ(planes.GetCount(), 50);
    EXPECT_EQ(planes.GetOuterDimensionCount(), 2);
    ASSERT_TRUE(planes.SetPosition(13));
    EXPECT_EQ(planes.GetRange().Begin().Entries(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(planes.GetRange().End().Entries(), (std::vector<int32_t>{3, 1}));
    EXPECT_FALSE(planes.SetPosition(50));
    EXPECT_EQ(planes.GetIndex(), 13);

    ASSERT_TRUE(planes.SetPosition(49));
    EXPECT_FALSE(planes.Next());
    ASSERT_TRUE(planes.First());
    EXPECT_TRUE(planes.Next());
    EXPECT_EQ(planes.GetIndex(), 1);

    ASSERT_TRUE(planes.AttachWithDescription(3));
    EXPECT_EQ(planes.GetCount(), 5);
    ASSERT_TRUE(planes.AttachWithDescription(4));
    EXPECT_EQ(planes.GetCount(), 1);
    EXPECT_TRUE(planes.GetRange().Begin().Entries().empty());
}

TEST_F(NDILSubSpaceIteratorTest, NothingAttachedOffersNoSubSpace) {
    CNDILSubSpaceIterator planes;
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

} // namespace
