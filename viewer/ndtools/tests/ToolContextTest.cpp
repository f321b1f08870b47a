/*
 * Checks how a tool context keeps its attachments and tools, without drawing. An attachment pairs
 * an image or a collection with a colour table; a collection's attachment makes a sub-attachment
 * for one member at a time. Descending into a collection pushes that sub-attachment as a new
 * level, and popping or resetting removes it again. The images and the attachments made by the
 * tests live on the stack, and the context only points to them.
 */
#include "viewer/ndtools/NDVTools.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/HermeticTest.h"

#include <stdexcept>

namespace {

// No image store is set up, since the images here are default-constructed and none of their
// samples is read.
class ToolContextTest : public platform::testing::HermeticTest {};

// An image that is neither one image nor a collection.
class OtherImage : public CNDAImage {
public:
    void SetNameAndComment(const CString&, const CString&) override {}
    CString GetName() const override { return CString(); }
    CString GetComment() const override { return CString(); }
    bool IsModified() const override { return false; }
};

TEST_F(ToolContextTest, AMemberOfACollectionOfTablesGetsItsOwnTable) {
    CNDMultiDimImage images[3];
    CNDMultiDimImage tables[3];
    CNDImageCollection members;
    CNDImageCollection memberTables;
    for (int i = 0; i < 3; ++i) {
        members.Add(&images[i]);
        memberTables.Add(&tables[i]);
    }
    // With a collection of tables, member and table are matched by index: member 2 gets table 2.
    CNDVToolAttachmentDataCollection perMember(&members, &memberTables);
    auto* second = dynamic_cast<CNDVToolAttachmentDataImage*>(perMember.CreateSubAttachment(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImage(), &images[2]);
    EXPECT_EQ(second->GetLUT(), &tables[2]);
    // A single table is shared instead, so member 1 also gets table 0.
    CNDVToolAttachmentDataCollection shared(&members, &tables[0]);
    auto* first = dynamic_cast<CNDVToolAttachmentDataImage*>(shared.CreateSubAttachment(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLUT(), &tables[0]);
    // With three members the last index is 2; index 3 is one past the end.
    EXPECT_THROW(shared.CreateSubAttachment(3), std::invalid_argument);
}

TEST_F(ToolContextTest, AMemberOfAnotherKindIsAnInternalError) {
    OtherImage other;
    CNDImageCollection members;
    members.Add(&other);
    // A null table is accepted; what fails below is the kind of the member.
    CNDVToolAttachmentDataCollection collection(&members, nullptr);
    // The error is caught by hand because its contents are compared. File name and line number are
    // fixed expected values, so they are part of the behaviour under test.
    try {
        collection.CreateSubAttachment(0);
        FAIL() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), CString(L"Internal Error (LLASSERT)"));
        EXPECT_EQ(error->GetFile(), CString(L"viewcontext"));
        EXPECT_EQ(error->GetLine(), 155);
    }
    // The failed call leaves no sub-attachment behind.
    EXPECT_EQ(collection.GetSubAttachment(), nullptr);
}

TEST_F(ToolContextTest, OnlyALevelOfCollectionsIsDescendedInto) {
    CNDMultiDimImage image;
    CNDImageCollection members;
    members.Add(&image);
    CNDVToolAttachmentDataCollection collection(&members, nullptr);
    CNDVToolAttachmentDataImage single(&image, nullptr);
    CNDVToolContext context;
    context.AddAttachment(&collection);
    context.AddAttachment(&single);
    // One collection beside one image makes a mixed level: it counts neither as all collections
    // nor as all images, and the descent below leaves the depth at 0 without an error.
    EXPECT_EQ(context.GetLevelAttachments().IsAllCollections(), nullptr);
    EXPECT_EQ(context.GetLevelAttachments().IsAllImages(), nullptr);
    context.DescendIntoCollection(0, RECT{1, 2, 3, 4});
    EXPECT_EQ(context.GetDepth(), 0);

    context.Reset();
    // With the collection alone the same call succeeds. The new level takes the rectangle passed
    // in and holds an attachment for the member, here a single image.
    context.AddAttachment(&collection);
    context.DescendIntoCollection(0, RECT{1, 2, 3, 4});
    EXPECT_EQ(context.GetDepth(), 1);
    EXPECT_EQ(context.GetLevelRect().right, 3);
    EXPECT_NE(context.GetLevelAttachments().IsAllImages(), nullptr);
    context.PopLevel();
    // Popping the level also removes the sub-attachment that the descent made.
    EXPECT_EQ(collection.GetSubAttachment(), nullptr);
}

TEST_F(ToolContextTest, ResetAfterTwoDescentsDeletesBothSubAttachments) {
    CNDMultiDimImage image;
    CNDImageCollection inner;
    inner.Add(&image);
    CNDImageCollection outer;
    // A collection within a collection: the first descent yields another collection attachment,
    // which the second can enter to reach the image.
    outer.Add(&inner);
    CNDVToolAttachmentDataCollection top(&outer, nullptr);
    CNDVToolContext context;
    context.AddAttachment(&top);
    context.m_label = L"label";
    context.DescendIntoCollection(0, RECT{0, 0, 10, 10});
    ASSERT_NE(dynamic_cast<CNDVToolAttachmentDataCollection*>(top.GetSubAttachment()), nullptr);
    context.DescendIntoCollection(0, RECT{0, 0, 5, 5});
    ASSERT_EQ(context.GetDepth(), 2);
    ASSERT_NE(context.GetLevelAttachments().IsAllImages(), nullptr);
    // One Reset unwinds both levels from depth 2 to 0 and empties the base level and the label as
    // well.
    EXPECT_TRUE(context.Reset());
    EXPECT_EQ(context.GetDepth(), 0);
    EXPECT_EQ(top.GetSubAttachment(), nullptr);
    EXPECT_EQ(context.GetLevelAttachments().GetSize(), 0);
    EXPECT_TRUE(context.m_label.empty());
}

TEST_F(ToolContextTest, ThereAreSixteenLevelsAndNoMore) {
    CNDMultiDimImage image;
    CNDVToolAttachmentDataImage attachment(&image, nullptr);
    CNDVToolContext context;
    // The context starts with level 0 in place, so 15 pushes fill the 16 levels. The same
    // attachment may stand on several levels.
    for (int level = 1; level < CNDVToolContext::kLevelCount; ++level)
        context.PushLevel(&attachment, RECT{0, 0, level, level});
    EXPECT_EQ(context.GetDepth(), 15);
    // The refused push leaves the depth as it was.
    EXPECT_THROW(context.PushLevel(&attachment, RECT{}), std::invalid_argument);
    EXPECT_EQ(context.GetDepth(), 15);
    // A level made by a push holds one attachment, at index 0.
    EXPECT_THROW(context.GetLevelAttachments().GetAt(1), std::invalid_argument);
}

TEST_F(ToolContextTest, ToolsAreSelectedByIndexAndFoundByDimensionCount) {
    CNDVToolContext context;
    EXPECT_EQ(context.GetCurrentTool(), nullptr);
    EXPECT_EQ(context.FindToolForDimensionCount(3), nullptr);
    context.SelectTool(1);
    CNDVToolBase* twoD = context.GetCurrentTool();
    ASSERT_NE(twoD, nullptr);
    EXPECT_TRUE(twoD->AcceptsDimensionCount(2));
    // The valid indices are 0 to 2; another index is ignored and the current tool stays selected.
    context.SelectTool(3);
    EXPECT_EQ(context.GetCurrentTool(), twoD);
    context.SelectTool(2);
    EXPECT_TRUE(context.GetCurrentTool()->AcceptsDimensionCount(25));
    // The search covers tools that are not selected too: the two-dimensional tool is still found
    // while another one is current.
    EXPECT_EQ(context.FindToolForDimensionCount(25), context.GetCurrentTool());
    EXPECT_EQ(context.FindToolForDimensionCount(2), twoD);
    ASSERT_NE(context.FindToolForDimensionCount(1), nullptr);
    EXPECT_TRUE(context.FindToolForDimensionCount(1)->AcceptsDimensionCount(1));
    // The 3D tool accepts three dimensions but takes no part in the search; it is reached through
    // Get3DTool only.
    EXPECT_EQ(context.FindToolForDimensionCount(3), nullptr);
    EXPECT_TRUE(context.Get3DTool()->AcceptsDimensionCount(3));
}

TEST_F(ToolContextTest, ListsFindAttachmentsByTheirExactType) {
    CNDMultiDimImage image;
    CNDVToolAttachmentDataImage single(&image, nullptr);
    CNDVToolAttachmentModifier modifier;
    CNDVToolContext context;
    context.AddAttachment(&modifier);
    context.AddAttachment(&single);
    context.AddAttachment(&context); // neither data nor modifier: ignored
    EXPECT_EQ(context.GetModifiers().GetSize(), 1);
    EXPECT_EQ(context.GetLevelAttachments().GetSize(), 1);
    EXPECT_EQ(context.GetLevelAttachments().FindByType(typeid(CNDVToolAttachmentDataImage)), &single);
    // The lookup compares exact types, so asking for the general data type does not return the
    // image attachment.
    EXPECT_EQ(context.GetLevelAttachments().FindByType(typeid(CNDVToolAttachmentData)), nullptr);
    auto* tool = context.FindToolForDimensionCount(2);
    // Set before SetContext, which copies the level's rectangle into the tool's own edges.
    context.SetLevelRect(RECT{5, 6, 7, 8});
    tool->SetContext(&context);
    EXPECT_EQ(tool->right, 7);
    EXPECT_EQ(tool->GetFirstImageAttachment(), &single);
    EXPECT_EQ(tool->GetModifiers()->GetAt(0), &modifier);
    // A null context detaches the tool, which then has no attachments to offer.
    tool->SetContext(nullptr);
    EXPECT_EQ(tool->GetCurrentAttachments(), nullptr);
}

} // namespace
