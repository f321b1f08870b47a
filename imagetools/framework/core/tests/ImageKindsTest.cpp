/*
 * Checks the questions that sort images by their dimensions and by the unit of their samples.
 * Small stored images are asked about one by one, then in collections, where the answer depends on
 * the members and an empty collection is a case of its own.
 */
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
    // For x-t the order counts: x must come first and t second, so t-x is refused. Channels do not
    // help to make an image three-dimensional: x-t-ch has three extended dimensions and is not,
    // while x-y-t is. A stack needs y and z as well as x, and more than one plane in z.
    const struct {
        const char* name;
        std::vector<TestAxis> axes;
        bool xt, threeDimensional, xyzStack;
    } cases[] = {
        {"x-y", {{NDKind::X, 4}, {NDKind::Y, 4}}, false, false, false},
        {"x-t-ch", {{NDKind::X, 4}, {NDKind::T, 4}, {NDKind::Channel, 2}}, true, false, false},
        {"t-x", {{NDKind::T, 4}, {NDKind::X, 4}}, false, false, false},
        {"x-y-z of one plane with channels",
         {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 1}, {NDKind::Channel, 3}},
         false,
         false,
         false},
        {"x-y-z of ten planes with channels",
         {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 10}, {NDKind::Channel, 3}},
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
        EXPECT_EQ(IsXTImageOrCollection(image.get()), c.xt) << c.name;
        EXPECT_EQ(IsThreeDimensionalImage(image.get()), c.threeDimensional) << c.name;
        EXPECT_EQ(IsXYZStackImage(image.get()), c.xyzStack) << c.name;
    }
    // Null is answered with false and not treated like an empty collection, which passes as x-t in
    // the next test.
    EXPECT_FALSE(IsXTImage(nullptr));
    EXPECT_FALSE(IsXTImageOrCollection(nullptr));
    EXPECT_FALSE(AreAllXTImages(nullptr));
    EXPECT_FALSE(HasLengthSampleUnit(nullptr));
}

TEST_F(ImageKindsTest, ACollectionAnswersForItsMembers) {
    const auto xt = StoredImage({{NDKind::X, 4}, {NDKind::T, 4}, {NDKind::Z, 2}}, 1, 8);
    const auto xy = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    const auto stack = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 5}}, 1, 8);
    CNDImageCollection empty;
    // With no member to fail, an empty collection counts as all x-t. The questions about three
    // dimensions and stacks answer false for it, so they need at least one member.
    EXPECT_TRUE(AreAllXTImages(&empty));
    EXPECT_TRUE(IsXTImageOrCollection(&empty));
    EXPECT_FALSE(IsThreeDimensionalImage(&empty));
    EXPECT_FALSE(IsXYZStackImage(&empty));
    CNDImageCollection stacks;
    stacks.Add(stack.get());
    stacks.Add(stack.get());
    EXPECT_TRUE(IsXYZStackImage(&stacks));
    CNDImageCollection mixed;
    mixed.Add(xt.get());
    EXPECT_TRUE(AreAllXTImages(&mixed));
    // The members of a collection need only three extended dimensions to pass as a stack.
    EXPECT_TRUE(IsXYZStackImage(&mixed));
    mixed.Add(xy.get());
    // One x-y member is enough to turn the answer, although the first member still passes.
    EXPECT_FALSE(AreAllXTImages(&mixed));
    EXPECT_FALSE(IsThreeDimensionalImage(&mixed));
}

TEST_F(ImageKindsTest, WavelengthAndTimeDimensionsAreFound) {
    const auto spectral = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Lambda, 6}}, 1, 8);
    const auto series = StoredImage({{NDKind::X, 4}, {NDKind::T, 4}}, 1, 8);
    EXPECT_TRUE(HasLambdaDimension(spectral.get()));
    EXPECT_FALSE(HasTimeDimension(spectral.get()));
    // The index is the place in the image's dimension order, counted from 0; -1 means that there
    // is none.
    EXPECT_EQ(GetLambdaDimensionIndex(spectral.get()), 2);
    EXPECT_FALSE(HasLambdaDimension(series.get()));
    EXPECT_TRUE(HasTimeDimension(series.get()));
    EXPECT_EQ(GetLambdaDimensionIndex(series.get()), -1);
}

TEST_F(ImageKindsTest, LengthSamplesHaveTheMetreAsTheirOnlyUnit) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 2, 16);
    EXPECT_FALSE(HasLengthSampleUnit(image.get()));
    // Prefixes scale the values; the unit stays the base unit.
    const struct {
        // The unit must match as a whole: 1/m contains the metre and is still no length, and
        // neither is an empty unit.
        const wchar_t *prefix, *unit;
        bool length;
    } cases[] = {
        {L"", L"m", true}, {L"n", L"m", true}, {L"", L"", false}, {L"", L"1/m", false}, {L"", L"s", false}};
    for (const auto& c : cases) {
        CQuantity minimum, maximum;
        minimum.SetWithPrefix(0, c.prefix, c.unit);
        maximum.SetWithPrefix(500, c.prefix, c.unit);
        // The unit is taken from the range of the sample description, so each case replaces that
        // range on the same image before asking.
        image->GetDescription()->GetSampleDescription().SetRange(CQuantityRange(minimum, maximum));
        EXPECT_EQ(HasLengthSampleUnit(image.get()), c.length) << testing::PrintToString(std::wstring(c.unit));
    }
}

} // namespace
