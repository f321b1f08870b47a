// The tool chooser on the program's tree of operations: a group's children as thumbnails, and the
// clicks that walk the tree and open a leaf's application.

#include "Applications/imagetool_forms/App_Application_ImageToolSelection.h"
#include "Applications/imagetools/App_Application_ImageTool_Calculation.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/PreviewImageCreating.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the chooser through the manager's parameters: a test writes a tree path, the manager
// answers with its current application, and the preview grid is compared with the children of the
// node at that path. The expected counts come from the manager's own tree, not from fixed numbers.
// Input goes the other way, from a thumbnail or gallery call on the grid back to the path
// parameter, which is read after Deliver. The chooser and its grid are kept while the path moves
// from group to group, so one grid pointer serves a whole walk.
class ImageToolSelectionTest : public ApplicationManagerTest {
protected:
    CString Path() const {
        CString path;
        manager->GetSubject().GetValue(manager->GetParamIds().applicationTreeSel, path);
        return path;
    }
    void SetPath(const CString& path) { WriteManager(manager->GetParamIds().applicationTreeSel, path); }
    // Null when the current application has another type, for example after a leaf has opened its
    // own tool.
    CApp_Application_ImageToolSelection* Chooser() const {
        return dynamic_cast<CApp_Application_ImageToolSelection*>(manager->GetCurrentApplication());
    }
    // The path must exist, as the found node is dereferenced at once. The empty path stands for
    // the root, and a group's path is given without a trailing separator.
    const CApp_Application_Tree::SNode& Node(const CString& path) const {
        return *manager->GetTree().FindNode(path);
    }
};

TEST_F(ImageToolSelectionTest, AGroupShowsOneThumbnailPerChildKnownByItsTreeId) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Scan", {{NDKind::X, 16}, {NDKind::Y, 16}}, 1,
                                       [](uint64_t i) { return BYTE(i * 7); });
    const CString source = CSpezExperimentsAnalyser::MakeImagePath(&experiment, &image);
    // Chosen before the group is opened, so the image path is already there when the thumbnails
    // are made.
    manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().documentTreeSel, source);
    SetPath(L"__Processing");
    CApp_Application_ImageToolSelection* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    CWnd_ImagePreView_ToolPreview* grid = chooser->GetToolPreview();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(GetDlgCtrlID(*grid), CApp_Application_ImageToolSelection::kPreviewControlId);
    // The grid begins directly under the strip kept for the help tip.
    EXPECT_EQ(grid->y(), CApp_ApplicationFrameWnd::kHelpTipHeight);

    const CApp_Application_Tree::SNode& processing = Node(L"__Processing");
    ASSERT_GT(processing.children.size(), 1u);
    EXPECT_EQ(grid->GetThumbnailCount(), int(processing.children.size()));
    for (const auto& child : processing.children) {
        // Id 0 means no such entry, so the test stops before looking up a thumbnail with it.
        const uint32_t id = grid->FindEntryId(child->data.treeId);
        ASSERT_NE(id, 0u) << child->data.treeId.GetString();
        CThumbnailWnd* thumbnail = grid->FindThumbnail(id);
        EXPECT_TRUE(thumbnail->isEnabled());
        // Every thumbnail previews the image chosen in the experiment tree.
        CString shown;
        grid->GetOwnSubject().GetValue(thumbnail->GetSourceId(), shown);
        EXPECT_EQ(shown, source);
    }
    // A group has no description, so no preview creator.
    EXPECT_EQ(grid->CreateImageSource(0), nullptr);
    // The count itself is one past the last index, so it must give a null source and, below, no
    // image information.
    EXPECT_EQ(grid->CreateImageSource(grid->GetThumbnailCount()), nullptr);
    CWnd_ImagePreView::SImageInfo info;
    EXPECT_FALSE(grid->GetImageInfo(grid->GetThumbnailCount(), info));
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(chooser->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/imagetool-chooser.png"));
}

TEST_F(ImageToolSelectionTest, ClicksWalkTheTreeHoveringDoesNotAndALeafsClickOpensIt) {
    // Visiting a group first makes the empty path a real change of the parameter.
    SetPath(L"__Processing");
    SetPath(CString());
    CApp_Application_ImageToolSelection* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    CWnd_ImagePreView_ToolPreview* grid = chooser->GetToolPreview();
    EXPECT_EQ(grid->GetThumbnailCount(), int(Node(CString()).children.size()));

    // Hovering makes an entry current and leaves the path alone.
    const uint32_t processing = grid->FindEntryId(L"__Processing");
    ASSERT_NE(processing, 0u);
    grid->OnThumbnailHovered(processing, 0);
    // Leaving with id 0 does not clear the current entry, which stays the last one hovered.
    grid->OnThumbnailHovered(0, 0);
    Deliver();
    EXPECT_EQ(grid->GetCurrentEntry().treeId, CString(L"__Processing"));
    EXPECT_EQ(Path(), CString());

    // A top-level click writes the tree id without a leading separator.
    QTest::mouseClick(grid->FindThumbnail(processing), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(Path(), CString(L"__Processing"));
    // The same chooser object is refilled for the group, so the grid pointer taken above stays in
    // use.
    ASSERT_EQ(Chooser(), chooser);
    EXPECT_EQ(grid->GetThumbnailCount(), int(Node(L"__Processing").children.size()));

    // The gallery route goes into the entry's sub-path: separator, id, separator.
    grid->OnGallerySelected(grid->FindEntryId(L"__Arithmetics"));
    Deliver();
    EXPECT_EQ(Path(), CString(L"__Processing\\__Arithmetics\\"));
    EXPECT_EQ(grid->GetThumbnailCount(), int(Node(L"__Processing\\__Arithmetics").children.size()));

    SetPath(L"__Processing\\__Arithmetics\\__ImageArithmetics");
    const uint32_t leaf = grid->FindEntryId(L"__ArithImageImageGray");
    ASSERT_NE(leaf, 0u);
    // A leaf has a description: its thumbnail still shows, with no preview of its own.
    EXPECT_EQ(grid->GetThumbnailCount(),
              int(Node(L"__Processing\\__Arithmetics\\__ImageArithmetics").children.size()));
    QTest::mouseClick(grid->FindThumbnail(leaf), Qt::LeftButton);
    Deliver();
    // The parent path had no trailing separator, so the click adds one before the leaf's id and
    // none after it.
    EXPECT_EQ(Path(), CString(L"__Processing\\__Arithmetics\\__ImageArithmetics\\__ArithImageImageGray"));
    EXPECT_NE(dynamic_cast<CApp_Application_ImageTool_Calculation*>(manager->GetCurrentApplication()),
              nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ImageToolSelectionTest, TheChooserPublishesNoViewerAndNoHardwareControls) {
    SetPath(L"__Processing");
    ASSERT_NE(Chooser(), nullptr);
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    for (uint32_t id : {ids.viewerMode, ids.activeViewer, ids.hardwareControl, ids.hardwareStatus}) {
        // Starts from a value other than the expected one, so a read that delivers nothing fails
        // the check.
        uint32_t value = 99;
        manager->GetSubject().GetValue(id, value);
        EXPECT_EQ(value, 0u) << manager->GetSubject().GetParamName(id).GetString();
    }
}

} // namespace
