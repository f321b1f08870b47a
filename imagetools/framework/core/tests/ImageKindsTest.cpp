#include "imagetools/framework/core/ImageKinds.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

namespace {

class ImageKindsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageKindsTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}
};

TEST_F(ImageKindsTest, TheKindFollowsTheExtendedDimensions) {
    const struct {
        const char* name;
        std::vector<TestAxis> axes;
        bool xt, threeExtended, xyzStack;
    } cases[] = {
        {"x-y", {{NDKind::X, 4}, {NDKind::Y, 4}}, false, false, false},
        {"x-t", {{NDKind::X, 4}, {NDKind::T, 4}}, true, false, false},
        {"x-y-z with channels",
         {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}, {NDKind::Z, 3}},
         false,
         true,
         true},
        // Three extended dimensions without z.
        {"x-y-t", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}}, false, true, false},
        {"x-t-z", {{NDKind::X, 4}, {NDKind::T, 4}, {NDKind::Z, 2}}, true, true, false},
    };
    for (const auto& c : cases) {
        const auto image = StoredImage(c.axes, 1, 8);
        EXPECT_EQ(IsXTImage(image.get()), c.xt) << c.name;
        EXPECT_EQ(HasThreeExtendedDimensions(image.get()), c.threeExtended) << c.name;
        EXPECT_EQ(IsXYZStack(image.get()), c.xyzStack) << c.name;
    }
    EXPECT_FALSE(IsXTImage(nullptr));
    EXPECT_FALSE(HasHeightValues(nullptr));
}

TEST_F(ImageKindsTest, ACollectionAnswersForItsElements) {
    const auto xt = StoredImage({{NDKind::X, 4}, {NDKind::T, 4}, {NDKind::Z, 2}}, 1, 8);
    const auto xy = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    CNDImageCollection empty;
    EXPECT_TRUE(IsXTImage(&empty));
    EXPECT_FALSE(HasThreeExtendedDimensions(&empty));
    CNDImageCollection both;
    both.Add(xt.get());
    EXPECT_TRUE(IsXTImage(&both));
    EXPECT_TRUE(IsXYZStack(&both));
    both.Add(xy.get());
    EXPECT_FALSE(IsXTImage(&both));
    EXPECT_FALSE(HasThreeExtendedDimensions(&both));
}

TEST_F(ImageKindsTest, HeightsAreSamplesOfALength) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 2, 16);
    EXPECT_FALSE(HasHeightValues(image.get()));
    CQuantityRange heights;
    heights.Set(0, 5e-6, L"m");
    image->GetDescription()->GetSampleDescription().SetRange(heights);
    EXPECT_TRUE(HasHeightValues(image.get()));
}

} // namespace
