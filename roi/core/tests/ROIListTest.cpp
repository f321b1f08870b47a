/*
 * Exercises ROI lists and the container around them: numbering, naming, colours, checksums,
 * grouping, stacking order, hit tests and edits of the selection. A container owns the ROIs given
 * to it, while the CROIs built to describe a selection just borrow pointers and may go out of
 * scope without freeing anything. Tests that fill a bare list with released ROIs therefore end
 * with DeleteAll. List order is drawing order: the head lies at the back and the tail on top.
 */
#include "numerics/core/Crc32.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

class ROIListTest : public platform::testing::HermeticTest {
protected:
    // Owned by the container from here on.
    CROI* Add(CROIContainer& container, std::unique_ptr<CROI> roi) {
        // The returned pointer is a plain view: it stays usable just as long as the container
        // keeps the ROI.
        CROI* added = roi.release();
        added->SetContext(Context(512, 512), true);
        container.AddROI(added);
        return added;
    }
};

// Lists the pointers from back to front, so an expected order can be compared by identity.
std::vector<CROI*> Order(CROIs& rois) {
    return std::vector<CROI*>(rois.begin(), rois.end());
}

// Gaps are filled before the range grows: 1, 2, 4 leave 3 free, and 2, 3 leave 1. The order of the
// ROIs does not matter, as 3, 1, 2 give 4, and an empty list starts at 1.
TEST_F(ROIListTest, TheFreeNumberIsTheLowestOneNotTaken) {
    struct Case {
        std::vector<LONG> numbers;
        LONG free;
    };
    for (const Case& c : {Case{{1, 2, 4}, 3}, Case{{}, 1}, Case{{2, 3}, 1}, Case{{3, 1, 2}, 4}}) {
        CROIs rois;
        for (LONG number : c.numbers) {
            rois.AddTail(ShapeROI<CPSRepSquare>(1, 1, 0, 0).release());
            (*std::prev(rois.end()))->SetNumber(number, false);
        }
        EXPECT_EQ(rois.GetFreeNumber(), c.free) << c.numbers.size();
        // The ROIs were released into the list, so nothing else would free them.
        rois.DeleteAll();
    }
}

// Source numbers 40 to 44 become 1 to 5 in the target, with names and colours to match. Copies are
// appended, which is why both lists are deleted at the end.
TEST_F(ROIListTest, AppendingRenumbersAndGivesEachNumberItsHue) {
    CROIs source, target;
    for (int i = 0; i < 5; ++i) {
        source.AddTail(ShapeROI<CPSRepSquare>(1, 1, 0, 0).release());
        (*std::prev(source.end()))->SetNumber(40 + i, false);
    }
    ASSERT_TRUE(source.AppendTo(target, true, true, true));
    // Fully saturated colours whose hue advances by about 133 degrees per number: roughly 133 for
    // 1, 267 for 2, and 39 for 3 after passing 360. Neighbouring numbers thus get clearly
    // different colours.
    const std::vector<COLORREF> colours{RGB(0, 255, 56), RGB(113, 0, 255), RGB(255, 166, 0), RGB(0, 255, 223),
                                        RGB(255, 0, 225)};
    int n = 0;
    for (CROI* roi : target) {
        EXPECT_EQ(roi->GetNumber(), n + 1);
        EXPECT_EQ(roi->GetName(), CString(L"ROI " + std::to_wstring(n + 1)));
        EXPECT_EQ(roi->GetColour(), colours[size_t(n)]) << n + 1;
        ++n;
    }
    EXPECT_EQ((*source.begin())->GetNumber(), 40) << "copies were renumbered, not the originals";
    source.DeleteAll();
    target.DeleteAll();
}

// The earlier ROI keeps its name; the later one gets number 2 and the name made from it.
TEST_F(ROIListTest, ANameAlreadyInTheListIsReplacedByTheDefaultName) {
    CROIContainer container;
    auto first = ShapeROI<CPSRepSquare>(1, 1, 0, 0);
    first->SetName(L"cell");
    Add(container, std::move(first));
    auto second = ShapeROI<CPSRepSquare>(1, 1, 0, 0);
    second->SetName(L"cell");
    CROI* renamed = Add(container, std::move(second));
    EXPECT_EQ(renamed->GetNumber(), 2);
    EXPECT_EQ(renamed->GetName(), CString(L"ROI 2"));
    EXPECT_EQ((*container.GetROIs()->begin())->GetName(), CString(L"cell"));
}

TEST_F(ROIListTest, TheEmptyListsChecksumCoversAHundredZeroWords) {
    const uint32_t zeros[100] = {};
    CCrc32 crc;
    crc.Update(zeros, sizeof zeros);
    EXPECT_EQ(CROIs().GetChecksum(), crc.GetValue());
    // The literal pins the value itself, so a change in CCrc32 that altered both sides of the
    // comparison above would still be noticed.
    EXPECT_EQ(CROIs().GetChecksum(), 0xB9DDF2F3u);
    CROIContainer container;
    EXPECT_EQ(container.GetChecksum(), 0u) << "no list yet";
    Add(container, ShapeROI<CPSRepSquare>(10, 10, 50, 50));
    EXPECT_NE(container.GetChecksum(), crc.GetValue());
}

// Passing true acknowledges the change and clears it after reporting, while false just looks.
// Deleting all ROIs counts as a change even when the container holds none.
TEST_F(ROIListTest, ANewContainerHasChangedUntilAcknowledged) {
    CROIContainer container;
    EXPECT_TRUE(container.HasChanged(false));
    EXPECT_TRUE(container.HasChanged(true));
    EXPECT_FALSE(container.HasChanged(true));
    container.DeleteAllROIs();
    EXPECT_TRUE(container.HasChanged(true));
}

// Grouping replaces the two ROIs by one with two contours. Numbers 1 and 2 are still taken when
// the new one is chosen, hence 3. Splitting gives one ROI per contour and selects the parts, so a
// second split finds nothing to divide.
TEST_F(ROIListTest, GroupingMakesOneNumberedSelectedPolygonAndSplittingUndoesIt) {
    CROIContainer container;
    CROI* a = Add(container, PolygonROI(Square(10, 10, 20, 20)));
    CROI* b = Add(container, PolygonROI(Square(40, 10, 50, 20)));
    CROIs both;
    both.AddTail(a);
    both.AddTail(b);
    container.SelectROIs(both, false);
    ASSERT_TRUE(container.MergeSelection());
    ASSERT_EQ(container.GetROICount(), 1);
    CROI* merged = *container.GetROIs()->begin();
    EXPECT_EQ(merged->GetContourCount(), 2);
    EXPECT_EQ(merged->GetNumber(), 3) << "numbered while the grouped ROIs were still listed";
    EXPECT_EQ(merged->GetColour(), ROIColourOfNumber(3));
    EXPECT_TRUE(container.IsSingleSelection());
    SROIRect box;
    merged->GetBoundingBox(box);
    // The union of the squares 10 to 20 and 40 to 50 along x, both 10 to 20 along y.
    EXPECT_EQ(box, (SROIRect{10, 10, 50, 20})) << "the contours stay where they were";

    ASSERT_TRUE(container.CanSplitSelection());
    ASSERT_TRUE(container.SplitSelection());
    ASSERT_EQ(container.GetROICount(), 2);
    for (CROI* part : *container.GetROIs())
        EXPECT_EQ(part->GetContourCount(), 1);
    EXPECT_FALSE(container.SplitSelection()) << "two single-contour ROIs selected";
}

// Inversion alternates with nesting depth: the square 0 to 100 is filled, 20 to 80 is a hole in
// it, and 40 to 60 inside the hole is filled again. ROIs that lie side by side have no nesting, so
// the merge is refused.
TEST_F(ROIListTest, GroupingAsABagelMakesHolesOfTheInnerROIsButNotOfTheirInsides) {
    CROIContainer container;
    CROIs all;
    for (const auto& square : {Square(0, 0, 100, 100), Square(20, 20, 80, 80), Square(40, 40, 60, 60)})
        all.AddTail(Add(container, PolygonROI(square)));
    container.SelectROIs(all, false);
    ASSERT_TRUE(container.CanMergeWithHoles());
    ASSERT_TRUE(container.MergeSelectionWithHoles());
    CROI* bagel = *container.GetROIs()->begin();
    ASSERT_EQ(bagel->GetContourCount(), 3);
    std::vector<bool> inverted;
    for (int i = 0; i < 3; ++i)
        inverted.push_back(bagel->GetPointSet()->GetContour(i)->IsInverted());
    EXPECT_EQ(inverted, (std::vector<bool>{false, true, false}));

    CROIContainer apart;
    CROIs separate;
    separate.AddTail(Add(apart, PolygonROI(Square(0, 0, 10, 10))));
    separate.AddTail(Add(apart, PolygonROI(Square(20, 0, 30, 10))));
    apart.SelectROIs(separate, false);
    EXPECT_FALSE(apart.CanMergeWithHoles());
    EXPECT_FALSE(apart.MergeSelectionWithHoles());
    EXPECT_EQ(apart.GetROICount(), 2) << "nothing changes";
}

// A line is found by a press anywhere along it, within 10 pixels: on it exactly, where a diagonal line
// passes through two corners of the square around the press, and beside it; not farther away.
TEST_F(ROIListTest, ALineIsHitAlongItsWholeLength) {
    struct Case {
        SROIPoint press;
        bool hit;
        const char* what;
    };
    // The line runs along y = x. From (256, 262) it is 6 / sqrt(2), about 4.2 pixels away, and
    // from (256, 290) 34 / sqrt(2), about 24, which is beyond the 10 pixel reach.
    const Case cases[] = {
        {{256, 256}, true, "on the middle of a diagonal"},
        {{200, 200}, true, "on it elsewhere"},
        {{256, 262}, true, "beside it"},
        {{256, 290}, false, "away from it"},
    };
    CROIContainer container;
    CROI* line = Add(container, ShapeROI<CPSRepLine>(256, 256, 256, 256));
    for (const Case& c : cases)
        EXPECT_EQ(container.GetROIs()->HitTest(c.press) == line, c.hit) << c.what;
}

// The press at (10, 30) lies on the left edge shared by a and b, so the stacking order and
// visibility decide between them.
TEST_F(ROIListTest, SendingToBackMovesTheSelectionToTheHeadAndHitTestsFindTheTopmostVisibleROI) {
    CROIContainer container;
    CROI* a = Add(container, PolygonROI(Square(10, 10, 60, 60)));
    CROI* b = Add(container, PolygonROI(Square(10, 10, 60, 60)));
    CROI* c = Add(container, PolygonROI(Square(200, 200, 210, 210)));
    CROIs* rois = container.GetROIs();
    EXPECT_EQ(rois->HitTest({10, 30}), b) << "drawn last, found first";
    b->SetVisible(false);
    EXPECT_EQ(rois->HitTest({10, 30}), a) << "a hidden ROI is never hit";
    EXPECT_EQ(rois->HitTest({120, 120}), nullptr);

    CROIs selected;
    selected.AddTail(c);
    container.SelectROIs(selected, false);
    EXPECT_TRUE(container.CanSendToBack());
    EXPECT_TRUE(container.SendSelectionToBack());
    // The selected ROI goes to the head and the others keep their relative order, with the hidden
    // one still in its place. The selection is empty afterwards.
    EXPECT_EQ(Order(*rois), (std::vector<CROI*>{c, a, b}));
    EXPECT_FALSE(container.HasSelection());
}

TEST_F(ROIListTest, TheAnswersOfAListAreThoseOfItsLastROI) {
    // Refuses to move, unlike a plain CROI, so the two orders of asking would give different
    // answers: as head of the list it has no say.
    struct CNoMove : CROI {
        bool CanMove() const override { return false; }
    };
    CROIs rois;
    // With no last ROI to ask, the list falls back on fixed answers, and these differ from
    // question to question.
    EXPECT_FALSE(rois.CanMove());
    EXPECT_TRUE(rois.CanUninvert());
    rois.AddTail(new CNoMove);
    rois.AddTail(new CROI);
    EXPECT_TRUE(rois.CanMove());
    rois.DeleteAll();
}

TEST_F(ROIListTest, ScalingByAHandleKeepsTheOppositeHandleInPlace) {
    CROIContainer container;
    CROI* square = Add(container, ShapeROI<CPSRepSquare>(20, 10, 50, 50));
    Add(container, ShapeROI<CPSRepSquare>(10, 10, 200, 200));
    // The rectangle covers the first ROI, whose box is 40 to 60 by 45 to 55, and stays clear of
    // the one at 200.
    container.GetSelection()->SelectInRect({30, 30, 70, 70}, *container.GetROIs(), false);
    ASSERT_TRUE(container.IsSingleSelection());
    const double factors[2] = {2, 3};
    container.ScaleSelection(factors, 4);
    SROIRect box;
    square->GetBoundingBox(box);
    // Factors 2 and 3 turn 20 x 10 into 40 x 30. Measured from the fixed corner (40, 45), the far
    // corner lands at (80, 75).
    EXPECT_EQ(box, (SROIRect{40, 45, 80, 75})) << "the top-left corner stays";
}

TEST_F(ROIListTest, StripesCoverTheInsideInBandsCentredInTheBox) {
    auto square = PolygonROI(Square(0, 0, 20, 20));
    // Pitch and width come in pairs here, one pair per family, unlike CreateGridROI, which takes
    // both distances first. One pitch that is too small rejects the whole request, although the
    // other pair is usable.
    EXPECT_EQ(square->CreateStripes(false, 1, 1, 10, 2), nullptr) << "a pitch below 2";
    EXPECT_EQ(square->CreateStripes(true, 10, 2, 10, 2), nullptr);
    std::unique_ptr<CROI> stripes = square->CreateStripes(false, 10, 2, 10, 2);
    ASSERT_NE(stripes, nullptr);
    ASSERT_EQ(stripes->GetContourCount(), 4);
    std::vector<SROIRect> bands;
    for (int i = 0; i < 4; ++i) {
        double minimum[2], maximum[2];
        stripes->GetPointSet()->GetContour(i)->GetBoundingBox(minimum, maximum, false);
        bands.push_back({minimum[0], minimum[1], maximum[0], maximum[1]});
    }
    EXPECT_EQ(bands, (std::vector<SROIRect>{{0, 4, 20, 6}, {0, 14, 20, 16}, {4, 0, 6, 20}, {14, 0, 16, 20}}));
}

// The copy replaces the original in the selection and is shifted by the offset, from 50 to 55
// along x. The original remains first in the list, unmoved.
TEST_F(ROIListTest, DuplicatesAreSelectedAndMoved) {
    CROIContainer container;
    CROIs selected;
    selected.AddTail(Add(container, ShapeROI<CPSRepSquare>(10, 10, 50, 50)));
    container.SelectROIs(selected, false);
    const double offset[2] = {5, 7};
    ASSERT_TRUE(container.DuplicateSelection(offset));
    ASSERT_EQ(container.GetROICount(), 2);
    CROI* copy = container.GetSelection()->GetHead();
    EXPECT_NE(copy, *container.GetROIs()->begin());
    EXPECT_EQ(copy->GetTranslation().x(), 55);
    EXPECT_EQ((*container.GetROIs()->begin())->GetTranslation().x(), 50);
}

} // namespace

namespace {

// An empty list gives null. The polygon already holds image coordinates, but the square is a small
// shape placed by a transformation, so merging has to apply that transformation to its contour.
TEST_F(ROIListTest, AMergedROIHoldsEveryContourWhereItsROIPlacedIt) {
    CROIs rois;
    EXPECT_EQ(rois.CreateMergedROI(), nullptr);
    auto polygon = PolygonROI(Square(10, 10, 20, 20));
    auto placed = ShapeROI<CPSRepSquare>(10, 10, 55, 65);
    rois.AddTail(polygon.get());
    rois.AddTail(placed.get());
    const std::unique_ptr<CROI> merged = rois.CreateMergedROI();
    ASSERT_NE(merged, nullptr);
    CPointSet* shape = merged->GetPointSet();
    ASSERT_EQ(shape->GetContourCount(), 2);
    double minimum[2] = {}, maximum[2] = {};
    shape->GetBoundingBox(minimum, maximum);
    double expectedMinimum[2] = {}, expectedMaximum[2] = {};
    placed->GetPointSet()->GetBoundingBox(expectedMinimum, expectedMaximum);
    EXPECT_DOUBLE_EQ(minimum[0], 10.0);
    EXPECT_DOUBLE_EQ(minimum[1], 10.0);
    EXPECT_DOUBLE_EQ(maximum[0], expectedMaximum[0]);
    EXPECT_DOUBLE_EQ(maximum[1], expectedMaximum[1]);
    // The polygon ends at 20, so a larger maximum shows that the placed square really contributed
    // its image position.
    EXPECT_GT(maximum[0], 20.0);
}

} // namespace
