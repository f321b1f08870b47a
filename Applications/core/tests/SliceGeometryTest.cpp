/*
 * Checks the slice geometry helpers with plain numbers and then a preview's dimension lists and
 * position texts. The first two tests call free functions that write their results through
 * reference arguments. The last one reads from a stub preview that publishes fixed dimensions when
 * it is built.
 */
#include "Applications/core/SliceGeometry.h"

#include "Applications/core/App_PreView.h"
#include "Applications/core/testing/Dimensions.h"

#include <gtest/gtest.h>

namespace {

TEST(SliceGeometryTest, TheDisplaySizeKeepsThePhysicalAspectInsideTheArea) {
    struct Case {
        SIZE available;
        double width;
        double height;
        bool fits;
        SIZE size;
    };
    const Case cases[] = {
        {{400, 400}, 512, 256, true, {400, 200}},
        {{400, 400}, 256, 512, true, {200, 400}},
        {{1024, 1024}, 512, 100, true, {1024, 200}},
        // Halves round away from zero; nothing is thinner than a pixel.
        {{3, 3}, 2, 1, true, {3, 2}},
        {{100, 100}, 10000, 1, true, {100, 1}},
        {{400, 400}, 0, 256, false, {0, 0}},
        {{0, 400}, 512, 256, false, {0, 0}},
    };
    for (const Case& c : cases) {
        // Starting at -1 proves that a refused fit writes 0 by 0 itself instead of leaving the
        // caller's size as it was.
        SIZE size{-1, -1};
        EXPECT_EQ(FitDisplaySize(c.available, c.width, c.height, size), c.fits) << c.width << "x" << c.height;
        EXPECT_EQ(size.cx, c.size.cx) << c.width << "x" << c.height;
        EXPECT_EQ(size.cy, c.size.cy) << c.width << "x" << c.height;
    }
}

TEST(SliceGeometryTest, TheSliceAspectFallsBackToTheOtherLengthAndToElementCounts) {
    double width = 0;
    double height = 0;
    ComputeSliceAspect(MakeDimension(NDKind::X, 512, 512e-6, L"m"),
                       MakeDimension(NDKind::Y, 256, 128e-6, L"m"), width, height);
    EXPECT_DOUBLE_EQ(width, 512e-6);
    EXPECT_DOUBLE_EQ(height, 128e-6);
    // One length of zero discards the other too: Y's 10e-6 m is not used, and both sides come back
    // as 1.0, a square.
    ComputeSliceAspect(MakeDimension(NDKind::X, 512, 0.0, L"m"), MakeDimension(NDKind::Y, 256, 10e-6, L"m"),
                       width, height);
    EXPECT_DOUBLE_EQ(width, 1.0);
    EXPECT_DOUBLE_EQ(height, 1.0);
    // Metres and seconds have no common scale, so the element counts 512 and 100 give the aspect.
    ComputeSliceAspect(MakeDimension(NDKind::X, 512, 512e-6, L"m"), MakeDimension(NDKind::T, 100, 10.0, L"s"),
                       width, height);
    EXPECT_DOUBLE_EQ(width, 512);
    EXPECT_DOUBLE_EQ(height, 100);
}

// Publishes four dimensions in its constructor and refuses to render, so the test depends on no
// image.
struct FixedPreView : CApp_PreView {
    FixedPreView() {
        PublishDimensions({MakeDimension(NDKind::X, 8, 8e-6, L"m"), MakeDimension(NDKind::Y, 8, 8e-6, L"m"),
                           MakeDimension(NDKind::Z, 11, 10e-6, L"m"),
                           MakeDimension(NDKind::T, 1, 2.0, L"s")});
    }
    bool Render(const CLSubject&, const CLSubject&, int32_t, int32_t, SIZE, SPreViewRenderResult&) override {
        return false;
    }
};

TEST(SliceGeometryTest, APreviewListsItsSliceAndOtherDimensionsAndFormatsTheirPositions) {
    FixedPreView preview;
    const CLSubject slice = preview.GetSliceDimensions();
    const CLSubject other = preview.GetOtherDimensions();
    ASSERT_EQ(slice.GetParamCount(), 2);
    ASSERT_EQ(other.GetParamCount(), 2);
    CNDDegreeOfFreedom degreeOfFreedom;
    uint32_t count = 0;
    // X and Y make up the slice, so entry 0 of the others is Z with its 11 elements.
    ASSERT_TRUE(GetDimensionEntry(other, 0, degreeOfFreedom, count));
    EXPECT_EQ(degreeOfFreedom.GetKind(), NDKind::Z);
    EXPECT_EQ(count, 11u);

    CString text;
    // Looks for the digit alone, which leaves the unit and the number format open.
    ASSERT_TRUE(preview.FormatPosition(NDKind::Z, 5, text));
    EXPECT_NE(text.Find(L"5"), -1) << text.ToUtf8();
    // A single element stands at the dimension's length.
    ASSERT_TRUE(preview.FormatPosition(NDKind::T, 1, text));
    EXPECT_NE(text.Find(L"2"), -1) << text.ToUtf8();
    // No channel dimension was published, so there is no position to format.
    EXPECT_FALSE(preview.FormatPosition(NDKind::Channel, 0, text));
    // Starts at 0, so the expected 1 can come only from the preview's subject.
    uint32_t status = 0;
    preview.GetOwnSubject().GetValue(preview.GetDataStatusId(), status);
    EXPECT_EQ(status, 1u);
}

} // namespace
