// The image window's ROI sets: each set's container, its cached count, its drawing and the questions
// and invalidation that go to every set.

#include "render3d/core/MIVROISets.h"

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/tests/ROIFixtures.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A container whose ROIs answer the queries below a limit.
class CAnsweringContainer : public CROIContainer {
public:
    // Query 4 is the highest one answered with yes and 5 the first answered with no; the tests use
    // just these two.
    bool AnswersQuery(int32_t query) override { return query < 5; }
};

// A set whose container exists from the start. Both accessors return the same member, so code that
// creates a container on demand and code that only looks for an existing one reach the same
// object.
class CAnsweringSet : public CMIVROISet {
public:
    using CMIVROISet::CMIVROISet;
    CROIContainer* GetContainer() override { return &m_container; }

protected:
    CROIContainer* ExistingContainer() const override { return &m_container; }

private:
    // Mutable because the const accessor hands out a pointer to a container that can be changed.
    mutable CAnsweringContainer m_container;
};

TEST(MIVROISetTest, AContainerIsMadeOnceAndItsCountIsKeptWhileHeld) {
    CMIVROISet set(e_ROISET_QUANTIFY_PROFILE);
    EXPECT_EQ(set.GetKind(), e_ROISET_QUANTIFY_PROFILE);
    set.SetKind(e_ROISET_CF2D);
    EXPECT_EQ(set.GetKind(), e_ROISET_CF2D);
    // Asking for the count must not create the container; the next check depends on that.
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_FALSE(set.HasContainer());
    CROIContainer* container = set.GetContainer();
    EXPECT_EQ(set.GetContainer(), container);

    container->AddROI(roi_testing::ShapeROI<CPSRepSquare>(1, 1, 3, 3).release());
    EXPECT_EQ(set.GetCount(), 1);
    // While held, the container already has two regions but the set still answers with the count
    // it read before, 1. Releasing the hold lets the next question read 2.
    container->SetHeld(true);
    container->AddROI(roi_testing::ShapeROI<CPSRepSquare>(2, 2, 5, 5).release());
    EXPECT_EQ(set.GetCount(), 1) << "held";
    container->SetHeld(false);
    EXPECT_EQ(set.GetCount(), 2);

    // Reads and clears the change mark left by the added regions, so that the mark found below can
    // only stem from the invalidation.
    container->HasChanged(true);
    set.Invalidate();
    EXPECT_TRUE(container->HasChanged(true)) << "an invalidation counts as a change";
}

class MIVROISetDrawingTest : public platform::testing::GuiTest {};

// The drawing gives the labels drawn, with those given before: none for a region without its label shown.
TEST_F(MIVROISetDrawingTest, DrawingGivesTheContainerTheImageContextAndLeavesTheDeviceContextAsItWas) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QImage untouched = image.copy();
    CMIVROISet set(e_ROISET_QUANTIFY_PROFILE);
    const CROIContext context = roi_testing::Context(20, 20, 20.0, 20.0);
    // Starts with one entry, so that a Draw which cleared or replaced the list instead of
    // appending would be caught.
    std::vector<SROILabel> labels{{L"before", RECT{}}};
    const auto draw = [&] {
        CDC dc(image);
        set.Draw(dc, context, true, labels);
        // SaveDC returns the depth of the saved state, so 1 means that Draw left no state of its
        // own on the stack.
        EXPECT_EQ(dc.SaveDC(), 1) << "the saved state was restored";
    };
    draw();
    EXPECT_EQ(image, untouched) << "no container, nothing drawn";

    CROI* region = roi_testing::ShapeROI<CPSRepSquare>(10, 10, 10, 10).release();
    set.GetContainer()->AddROI(region);
    draw();
    EXPECT_NE(image, untouched);
    EXPECT_TRUE(set.GetContainer()->GetContext() == context);
    // The region was drawn but its label flag is off, so the list still has just the earlier
    // entry.
    ASSERT_EQ(labels.size(), 1u);

    region->m_labelFlag = true;
    draw();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, L"before");
    EXPECT_EQ(labels[1].text, std::wstring(region->GetName().Str()));
    EXPECT_GT(labels[1].place.right, labels[1].place.left);
}

// A selected region shows its handles only where they are asked for: a picture without them shows the
// region as an unselected one is shown.
TEST_F(MIVROISetDrawingTest, TheSelectionsHandlesAreDrawnOnlyWhenAsked) {
    CMIVROISet set(e_ROISET_QUANTIFY_PROFILE);
    const CROIContext context = roi_testing::Context(40, 40, 40.0, 40.0);
    CROI* region = roi_testing::ShapeROI<CPSRepSquare>(20, 20, 10, 10).release();
    set.GetContainer()->AddROI(region);
    const auto drawn = [&](bool withHandles) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::black);
        CDC dc(image);
        std::vector<SROILabel> labels;
        set.Draw(dc, context, withHandles, labels);
        return image;
    };
    // Handles are asked for here too, which shows that asking alone changes nothing as long as no
    // region is selected.
    const QImage unselected = drawn(true);
    set.GetContainer()->GetSelection()->SelectROI(region, false);
    EXPECT_NE(drawn(true), unselected) << "no handles drawn on the selected region";
    EXPECT_EQ(drawn(false), unselected);
}

TEST(MIVROISetsTest, TheQuestionsAndTheInvalidationGoToEverySetsContainer) {
    // Null for the other kinds makes the collection fall back to a plain set, so only the CF3D set
    // answers queries.
    CMIVROISets::SetSetCreator([](EROISet kind) -> std::unique_ptr<CMIVROISet> {
        return kind == e_ROISET_CF3D ? std::make_unique<CAnsweringSet>(kind) : nullptr;
    });
    CMIVROISets sets;
    // The sets were made in the constructor above, so the static creator can be cleared at once
    // and does not leak into other tests.
    CMIVROISets::SetSetCreator(nullptr);
    EXPECT_TRUE(sets.AnyContainerReports(4));
    EXPECT_FALSE(sets.AnyContainerReports(5));
    EXPECT_FALSE(sets.AnySelectionReports(4)) << "a plain selection answers nothing";

    // Gives CF1D a container before the invalidation, while CF2D stays without one for the last
    // check.
    sets.GetSet(e_ROISET_CF1D)->GetContainer();
    // Clears the change marks in all sets first, so that the marks found afterwards come from
    // InvalidateAll.
    sets.HasChanged(true);
    sets.InvalidateAll();
    EXPECT_TRUE(sets.GetSet(e_ROISET_CF1D)->GetContainer()->HasChanged(false));
    EXPECT_TRUE(sets.GetSet(e_ROISET_CF3D)->GetContainer()->HasChanged(false));
    EXPECT_FALSE(sets.GetSet(e_ROISET_CF2D)->HasContainer()) << "invalidating makes no container";
}

} // namespace
