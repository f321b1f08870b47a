/*
 * Exercises the scene tree's nodes and frames and the base interaction translator: name search,
 * child ownership, placement, update flags and target frames. Where deletion matters, a frame
 * subclass adds to a counter of the test from its destructor, so the tests can tell a child that
 * was deleted from one that was merely detached. Children on the stack are detached, while those
 * made with new are given up to DeleteChildren.
 */
#include "render3d/core/InteractionTranslator.h"
#include "render3d/core/Node3D.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the deletions of its instances.
class CCountedFrame : public C3DFrame {
public:
    CCountedFrame(std::string name, int& deleted) : C3DFrame(std::move(name)), m_deleted(deleted) {}
    ~CCountedFrame() override { ++m_deleted; }

private:
    // Refers to a local of the test, which must therefore be declared before the frame and outlive
    // it.
    int& m_deleted;
};

TEST(SceneTreeTest, FindByNameIgnoresCaseAndAnswersTheFirstDepthFirstMatch) {
    int deleted = 0;
    C3DNode root("Root");
    auto* group = new C3DNode("Group");
    auto* deep = new CCountedFrame("DataGroup", deleted);
    auto* later = new CCountedFrame("DATAGROUP", deleted);
    group->AddChild(deep);
    EXPECT_EQ(root.AddChild(group), 0);
    EXPECT_EQ(root.AddChild(later), 1);

    // Both names match when case is ignored. The search goes through the first child's subtree
    // before it looks at the second child, so the deeper node wins.
    EXPECT_EQ(root.FindByName("datagroup"), deep);
    EXPECT_EQ(root.FindByName("root"), &root);
    // A name must match in full; the beginning of "DataGroup" is not enough.
    EXPECT_EQ(root.FindByName("Data"), nullptr);
    EXPECT_EQ(root.GetChild(1), later);
    EXPECT_THROW(root.GetChild(2), std::invalid_argument);
    EXPECT_THROW(root.GetChild(-1), std::invalid_argument);

    root.DeleteChildren();
    // The two counted frames sit at different depths, so a count of 2 shows that the deletion also
    // reaches the children of group, which itself is a plain node and not counted.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST(SceneTreeTest, ANodeLetsGoOfItsChildrenWithoutDeletingThem) {
    int deleted = 0;
    // Lives on the stack: a parent that deleted it would raise the counter to 1 and destroy it a
    // second time at the end of the test.
    CCountedFrame child("Child", deleted);
    {
        C3DNode parent("Parent");
        parent.AddChild(&child);
    }
    EXPECT_EQ(deleted, 0);
    C3DNode parent("Parent");
    parent.AddChild(&child);
    parent.RemoveAllChildren();
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST(SceneTreeTest, AFrameOwnsACopyOfItsPlacementAndNullRemovesIt) {
    C3DFrame frame("Frame");
    EXPECT_TRUE(frame.IsVisible());
    EXPECT_EQ(frame.GetTransformation(), nullptr);
    C3DTransformation placement;
    placement.SetTranslation(0, 0, 2);
    frame.SetTransformation(&placement);
    // Changing the source afterwards tells a copy from a kept pointer, which would now show (9, 9,
    // 9).
    placement.SetTranslation(9, 9, 9);
    ASSERT_NE(frame.GetTransformation(), nullptr);
    EXPECT_EQ(frame.GetTransformation()->GetTranslation(), C3DVector(0, 0, 2));
    frame.SetTransformation(nullptr);
    EXPECT_EQ(frame.GetTransformation(), nullptr);
}

TEST(SceneTreeTest, CentringOnAPointKeepsTheRestOfThePlacement) {
    C3DFrame frame("Frame");
    frame.CenterOn({1, 2, 3});
    ASSERT_NE(frame.GetTransformation(), nullptr);
    // The frame had no placement, so CenterOn has to make one. Here the point enters as a negated
    // translation.
    EXPECT_EQ(frame.GetTransformation()->GetTranslation(), C3DVector(-1, -2, -3));
    frame.GetTransformation()->SetRotation(0, 0, 90);
    frame.CenterOn({0.5f, 0, 0});
    EXPECT_EQ(frame.GetTransformation()->GetCenter(), C3DVector(0.5f, 0, 0));
    EXPECT_EQ(frame.GetTransformation()->GetRotation(), C3DVector(0, 0, 90));
    // Point and centre coincide, so the rotation about the centre leaves it in place and the
    // translation alone brings it to the origin.
    const CMatrix::Vector4 centre = frame.GetTransformation()->GetMatrix()->Transform({0.5f, 0, 0, 1});
    EXPECT_NEAR(centre[0], 0.0, 1e-6) << "the centre comes to the origin";
}

TEST(SceneTreeTest, TheUpdateFlagReachesTheFramesBelowButNotPastAPlainNode) {
    C3DFrame root("Root");
    C3DFrame child("Child");
    C3DNode plain("Plain");
    C3DFrame belowPlain("BelowPlain");
    root.AddChild(&child);
    root.AddChild(&plain);
    plain.AddChild(&belowPlain);
    root.SetUpdateFlag(true);
    EXPECT_TRUE(root.GetUpdateFlag());
    EXPECT_TRUE(child.GetUpdateFlag());
    // The flag is handed from frame to frame. The plain node in between does not pass it on, so
    // this frame stays unmarked although it is a descendant of root.
    EXPECT_FALSE(belowPlain.GetUpdateFlag());
}

TEST(SceneTreeTest, TheBaseTranslatorMovesItsTargetFrameOnly) {
    auto* translator = new C3DInteractionTranslator;
    EXPECT_EQ(translator->GetNavigationMode(), 1);
    EXPECT_EQ(translator->GetTransformation(), nullptr);
    C3DTransformation turned;
    turned.SetRotation(10, 20, 30);
    // No target frame is set yet, and the call must cope with that. The same call is repeated once
    // there is a frame to move.
    translator->SetTransformation(turned);
    C3DFrame frame("DataGroup");
    translator->SetTargetFrame(&frame);
    translator->SetTransformation(turned);
    ASSERT_NE(frame.GetTransformation(), nullptr);
    EXPECT_EQ(*frame.GetTransformation(), turned);
    translator->Release();
}

} // namespace
