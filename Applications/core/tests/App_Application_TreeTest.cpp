/*
 * Checks the tree of applications: how paths lead to nodes, which description each leaf gets and
 * how the hardware decides what the applications group holds. A tree is built once in its
 * constructor, asking the registered makers for descriptions and the hardware model for its
 * devices. Makers and hardware therefore have to be set up before the tree is constructed, and the
 * tests follow that order. The rest of the checks only read the finished tree.
 */
#include "Applications/core/App_Application_Tree.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/testing/RecordingApplication.h"
#include "automation/core/testing/NullHardwareFace.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using SNode = CApp_Application_Tree::SNode;

// Gives the ids of the direct children in tree order, so a comparison checks the order as well as
// the names.
std::vector<CString> ChildNames(const SNode* node) {
    std::vector<CString> names;
    for (const auto& child : node->children)
        names.push_back(child->data.treeId);
    return names;
}

// Visits a node before its children and goes down recursively. The node must not be null.
void ForEachNode(const SNode* node, const std::function<void(const SNode*)>& visit) {
    visit(node);
    for (const auto& child : node->children)
        ForEachNode(child.get(), visit);
}

TEST(AppApplicationTreeTest, FindNodeEndsAtTheDeepestNodeThePathReachesByExactNames) {
    const CApp_Application_Tree tree;
    // The walk stops at the first name it cannot match and ignores the remainder: with
    // "__Processing\__Nope\__X" it stays on __Processing and does not look for __X. Case counts,
    // so "__processing" does not leave the root. The result is thus a node even for an unknown
    // path.
    const struct {
        const wchar_t* path;
        const wchar_t* found;
    } cases[] = {
        {L"__Processing\\__Edit\\__Merge", L"__Merge"},
        {L"__Processing\\__Nope\\__X", L"__Processing"},
        {L"__Processing\\__Multicolour\\__Unmixing", L"__Unmixing"},
        {L"__Quantify", L"__Quantify"},
        {L"", L"__Root"},
        {L"__nope", L"__Root"},
        {L"__processing", L"__Root"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.FindNode(c.path)->data.treeId, CString(c.found)) << CString(c.path).ToUtf8();
    EXPECT_EQ(tree.GetNodePath(tree.GetRoot()), CString());

    int nodes = 0;
    ForEachNode(tree.GetRoot(), [&](const SNode* node) {
        ++nodes;
        // Path and lookup must be inverses for the whole tree. Two siblings with the same id would
        // break this, because the lookup could reach only one of them.
        EXPECT_EQ(tree.FindNode(tree.GetNodePath(node)), node) << tree.GetNodePath(node).ToUtf8();
    });
    // Guards the loop above, which would pass without checking much if the tree were nearly empty.
    EXPECT_GT(nodes, 300);
    EXPECT_EQ(ChildNames(tree.GetRoot()), (std::vector<CString>{L"__Processing", L"__Quantify",
                                                                L"__Applications", L"__OtherOperations"}));
    EXPECT_EQ(tree.GetExperimentBrowserPath(), CString(L"__OtherOperations\\__ExperimentBrowser"));
    EXPECT_EQ(tree.GetZResolutionPath(), CString(L"__OtherOperations\\__ZResolutionApp"));
}

TEST(AppApplicationTreeTest, TheMergeLeafsDescriptionComesFromTheMakerOfItsClassWithItsKeyAndPath) {
    SApplicationLog log;
    CString askedPath;
    // This maker is asked for leaves of its class and declines by returning null. It picks out the
    // path of one of them, __Blur7, to show what a maker is told.
    CApp_DescriptionMakers::Register(L"CApp_Application_ImageTool_Filtering",
                                     [&](const CString& treeId, const CString& path) {
                                         if (treeId == L"__Blur7")
                                             askedPath = path;
                                         return std::unique_ptr<SApplicationDescription>();
                                     });
    // Must exist before the tree, which takes its descriptions from the makers while it is being
    // built.
    const CRecordingMaker merging(L"CApp_Application_ImageTool_Merging", log);
    const CApp_Application_Tree tree;
    // An empty function replaces the maker, whose lambda holds a reference to the local askedPath
    // and must not be called after this test ends.
    CApp_DescriptionMakers::Register(L"CApp_Application_ImageTool_Filtering", {});

    const SApplicationDescription* description =
        tree.FindNode(L"__Processing\\__Edit\\__Merge")->data.description;
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetNodeId(), 0x90000520u);
    // CreateApplication hands over a raw pointer that the caller owns, so it goes into a
    // unique_ptr at once.
    std::unique_ptr<CApp_Application> application(description->CreateApplication());
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetTreeId(), CString(L"__Merge"));
    EXPECT_EQ(log.events, std::vector<std::string>{"create __Merge"});
    // The maker that made nothing left its leaf a placeholder that creates nothing.
    EXPECT_EQ(askedPath, CString(L"__Processing\\__Filter\\__FilterLinear\\__Blur\\__BlurGallery\\__Blur7"));
    const SNode* blur = tree.FindNode(L"__Processing\\__Filter\\__FilterLinear\\__Blur");
    // The sub path is the child group that holds the gallery, the same "__BlurGallery" that
    // follows __Blur in the path recorded above.
    EXPECT_EQ(blur->data.subPath, CString(L"__BlurGallery"));
    EXPECT_EQ(blur->data.galleryFlag, 1);
    // The leaf does have a description, so callers need no null check for that, but they must
    // expect a null application from it.
    EXPECT_EQ(tree.FindNode(askedPath)->data.description->CreateApplication(), nullptr);
}

TEST(AppApplicationTreeTest, EachDescriptionHasTheKindAndToolOperationOfItsClassAndSettings) {
    const CApp_Application_Tree tree;
    // Kind 1 goes with an image tool description and an operation id. For the other kinds the
    // operation column is 0 and is not compared. Different leaves may share an operation, as the
    // two with 42005 do.
    const struct {
        const wchar_t* path;
        int kind;
        int operation;
    } cases[] = {
        {L"__Processing\\__Arithmetics\\__ImageArithmetics\\__LogicalImageImage", 1, 42006},
        {L"__Processing\\__Arithmetics\\__ConstantArithmetics\\__ArithImageConstGray", 1, 42013},
        {L"__Processing\\__Edit\\__Merge", 1, 42014},
        {L"__Processing\\__ExtendedFocus\\__ProjMaximumSmallRot", 1, 42003},
        {L"__Processing\\__Visual\\__VisualMovie\\__ProjSFPMovie", 1, 42005},
        {L"__Processing\\__Visual\\__VisualProjections\\__ProjHCCDOFFree", 1, 42028},
        {L"__Processing\\__Visual\\__VisualProjections\\__ProjSFPShadowFree\\__ShadowSFPGallery\\__"
         L"ShadowSFP3",
         1, 42005},
        {L"__Processing\\__Multicolour\\__PointUnmixing", 1, 42009},
        {L"__Processing\\__Deconvolution\\__PSF_Analyser", 2, 0},
        {L"__Quantify\\__QProfile", 3, 0},
        {L"__OtherOperations\\__ExperimentBrowser", 2, 0},
    };
    for (const auto& c : cases) {
        const SNode* node = tree.FindNode(c.path);
        ASSERT_NE(node->data.description, nullptr) << CString(c.path).ToUtf8();
        // FindNode also returns a node for a path it can follow only part of the way, so comparing
        // the path proves that the leaf itself was reached and not one of its parents.
        EXPECT_EQ(tree.GetNodePath(node), CString(c.path));
        EXPECT_EQ(node->data.description->GetKind(), c.kind) << CString(c.path).ToUtf8();
        const auto* tool = dynamic_cast<const SImageToolDescription*>(node->data.description);
        EXPECT_EQ(tool != nullptr, c.kind == 1);
        if (tool) {
            EXPECT_EQ(tool->GetOperationId(), c.operation) << CString(c.path).ToUtf8();
        }
    }
    EXPECT_EQ(ChildNames(tree.FindNode(L"__Processing\\__Visual\\__VisualStereo")),
              (std::vector<CString>{L"__ProjAverageStereo", L"__ProjMaximumStereo",
                                    L"__ProjTransparentStereo", L"__ProjSFPStereo"}));
}

TEST(AppApplicationTreeTest, TheApplicationsGroupFollowsTheSystemTypeAndTheDevicesOfTheHardware) {
    using SHardware = CApp_Application_Tree::SHardware;
    // The full set for a system with an FCS device and without a spectrum analyzer. The last case
    // below differs from it at two places: __FCS_PbDIM is missing and __Spectrometer_View is added
    // at the end.
    const std::vector<CString> nine{L"__FRAP_XYT_ROI", L"__FRAP_XT_ROI",    L"__FLIP",
                                    L"__FRET_PbDIM",   L"__FRET_SEM_PbDIM", L"__FCS_PbDIM",
                                    L"App Demo",       L"__APP_CAMERA",     L"__APP_PHYSIOLOGY"};
    // The system type is looked at before the devices: with -1 the group stays empty although both
    // devices are present, and with 1 they add nothing to the single leaf.
    const struct {
        SHardware hardware;
        std::vector<CString> leaves;
    } cases[] = {
        {{-1, true, true}, {}},
        {{1, true, true}, {L"__FRET_SEM_PbDIM"}},
        {{3, false, false}, {}},
        {{5, false, false}, {}},
        {{7, true, false}, nine},
        {{100, false, true},
         {L"__FRAP_XYT_ROI", L"__FRAP_XT_ROI", L"__FLIP", L"__FRET_PbDIM", L"__FRET_SEM_PbDIM", L"App Demo",
          L"__APP_CAMERA", L"__APP_PHYSIOLOGY", L"__Spectrometer_View"}},
    };
    for (const auto& c : cases) {
        const CApp_Application_Tree tree(c.hardware);
        const SNode* applications = tree.FindNode(L"__Applications");
        EXPECT_EQ(ChildNames(applications), c.leaves) << c.hardware.systemType;
        if (c.hardware.systemType == 1) {
            EXPECT_EQ(applications->children.front()->data.nodeId, 0x90000362u);
        }
    }
}

TEST(AppApplicationTreeTest, TheHardwareModelAnswersTheTreesQuestionsWhileItLives) {
    // Without a hardware model the system type is -1, which gives the applications group no
    // leaves.
    EXPECT_EQ(CApp_Application_Tree::SHardware::FromHardwareModel().systemType, -1);
    // Constructing the object is enough to make it the model that is asked. The spectrum analyzer
    // is not overridden and is reported as absent.
    class CSystemSeven : public CNullHardwareFace {
        LONG GetSystemType() const override { return 7; }
        bool HasFCSDevice() const override { return true; }
    } hardware;
    const auto asked = CApp_Application_Tree::SHardware::FromHardwareModel();
    EXPECT_EQ(asked.systemType, 7);
    EXPECT_TRUE(asked.hasFCSDevice);
    EXPECT_FALSE(asked.hasSpectrumAnalyzer);
    // A tree made without arguments asks the model itself. Type 7 with an FCS device gives the
    // nine leaves listed in the previous test.
    EXPECT_EQ(CApp_Application_Tree().FindNode(L"__Applications")->children.size(), 9u);
}

TEST(AppApplicationTreeTest, SelectionsAreEqualWhateverTheirImages) {
    const CApp_ApplicationSelection selection{L"__FLIP", nullptr, 1046, 0x90000364, CString(), 0};
    auto otherImage = selection;
    otherImage.imageIndex = 0;
    EXPECT_EQ(selection, otherImage);
    // Each function alters one field that takes part in the comparison. It works on a fresh copy,
    // so a difference can come only from that field.
    for (auto change : std::vector<std::function<void(CApp_ApplicationSelection&)>>{
             [](auto& s) { s.treeId = L"__FRAP"; }, [](auto& s) { s.nodeId = 1; },
             [](auto& s) { s.subPath = L"__Gallery"; }, [](auto& s) { s.galleryFlag = 1; }}) {
        auto changed = selection;
        change(changed);
        EXPECT_FALSE(selection == changed);
    }
}

} // namespace
