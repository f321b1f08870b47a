/*
 * Checks how a ROI collection model passes selections to the ROI set it was last given, and
 * refresh requests to a window model above it. The set is attached by pointer and may lack a
 * container until a selection needs one. Models are created with new and given up through Release,
 * since they are reference counted.
 */
#include "automation/windows/ModelROISets.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

// A model above the ROI collection that counts the refreshes it is asked for.
class CCountingModel : public CModel {
public:
    void UpdateGUI() override { ++updates; }
    int updates = 0;
};

class ModelROIsTest : public platform::testing::HermeticTest {};

TEST_F(ModelROIsTest, ANewCollectionHoldsNoRegions) {
    auto* rois = new CModelROIs;
    EXPECT_EQ(rois->GetCount(), 0);
    rois->Release();
}

TEST_F(ModelROIsTest, TheLastSetGivenIsTheOneSelectedIn) {
    CMIVROISet first(e_ROISET_CF2D), second(e_ROISET_QUANTIFY_LIVECELL);
    CROI* region = ShapeROI<CPSRepSquare>(10, 10, 20, 20).release();
    second.GetContainer()->AddROI(region);
    auto* rois = new CModelROIs;
    rois->SetROISet(&first);
    rois->SetROISet(&second);
    CROIs listed;
    listed.AddTail(region);
    rois->SelectROIs(listed, false);
    EXPECT_TRUE(second.GetContainer()->GetSelection()->Contains(region));
    // Asking HasContainer does not create a container, so this shows that the replaced set was
    // left untouched by the selection.
    EXPECT_FALSE(first.HasContainer());
    rois->Release();
}

TEST_F(ModelROIsTest, SelectingInASetWithoutAContainerMakesTheEmptyContainerFirst) {
    CMIVROISet set(e_ROISET_CF2D);
    auto* rois = new CModelROIs;
    rois->SetROISet(&set);
    ASSERT_FALSE(set.HasContainer());
    CROIs none;
    // Even an empty list has to create the container, because the selection is kept there.
    rois->SelectROIs(none, true);
    ASSERT_TRUE(set.HasContainer());
    EXPECT_EQ(set.GetContainer()->GetROICount(), 0);
    EXPECT_TRUE(set.GetContainer()->HasChanged(false)) << "the selection counted a change";
    rois->Release();
}

TEST_F(ModelROIsTest, WithoutASetOrParentsTheOperationsDoNothing) {
    auto* rois = new CModelROIs;
    CROIs none;
    rois->SelectROIs(none, false);
    rois->UpdateViewer();
    EXPECT_EQ(rois->GetCount(), 0);
    rois->Release();
}

TEST_F(ModelROIsTest, TheRefreshReachesTheWindowThreeLinksUpPassingOverTheListOfSets) {
    auto* window = new CCountingModel;
    auto* sets = new CCountingModel;
    auto* set = new CModelROISet;
    sets->SetParent(window);
    set->SetParent(sets);
    // The links run from the ROI model to its set, to the list of sets, to the window. Only the
    // last may count a refresh.
    set->GetROIsModel()->UpdateViewer();
    EXPECT_EQ(window->updates, 1);
    EXPECT_EQ(sets->updates, 0);
    window->Release();
}

} // namespace
