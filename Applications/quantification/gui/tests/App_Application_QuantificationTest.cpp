/*
 * Opens the four quantification kinds through the application manager and checks their published
 * values, buttons, tabs, reports and floating frames. The tests write values into a window's own
 * subject, run its change manager and read back what the application made of them. Window state
 * passes from one window to the next of the same kind, so several tests open two windows of a kind
 * with another kind between them. The deferred deletes are flushed by hand, because destructors
 * also save state.
 */
#include "Applications/quantification/gui/App_Quantification_Kinds.h"

#include "Applications/core/App_GraphParams.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "Applications/quantification/gui/App_PersistentInformation_Quantification.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "Applications/quantification/gui/App_QuantTabBtn.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "Applications/quantification/gui/App_QuantWindowState.h"
#include "Applications/quantification/gui/App_Quantification_TabWnd.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using documents_testing::SDimension;
using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

const std::vector<SDimension> kPlane{{NDKind::X, 16}, {NDKind::Y, 12}};

// Adds the quantification and table managers to the application manager's fixture. They are
// created after the base set-up and released before the base tear-down, in the reverse order of
// their creation.
class QuantificationApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        CApp_QuantificationManager::CreateInstance();
        CApp_TableManager::CreateInstance();
    }
    void TearDown() override {
        // The application manager goes first, and the deferred deletes run next, so that windows
        // queued for deletion are destroyed while the table and quantification managers still
        // exist.
        manager.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CApp_TableManager::ReleaseInstance();
        CApp_QuantificationManager::ReleaseInstance();
        ApplicationManagerTest::TearDown();
    }
    // An experiment with one image of the dimensions, shown in its active window; its path.
    CString ShownImage(const std::vector<SDimension>& dimensions) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Image", dimensions, 1, [](uint64_t i) { return BYTE(i % 200); });
        auto& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        window.SelectImage(L"Image");
        window.Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(&experiment, ImageNamed(experiment, L"Image"));
    }
    // Runs the window's change manager once before returning, so that a test reads values the
    // application has already reacted to. A failed open is recorded here but still returns null,
    // so the caller has to assert on the pointer before using it.
    CApp_Application_Quantification* OpenKind(const wchar_t* treeId, const CString& source = CString()) {
        auto* app = Open<CApp_Application_Quantification>(treeId, source);
        EXPECT_NE(app, nullptr) << treeId;
        if (app)
            app->GetOwnChangeManager().Update();
        return app;
    }
    // A missing name, or a value that cannot be read as the type, fails the test and yields a
    // value-initialised result, so the test goes on with 0, false or an empty object.
    template <typename V> static V Value(CApp_Application_Quantification& app, const wchar_t* name) {
        V value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValueByName(name, value)) << name;
        return value;
    }
    // The update after the write lets the application react before the method returns. Values it
    // puts back, such as a button that reads false again, can therefore be checked on the next
    // line.
    template <typename V>
    static void Set(CApp_Application_Quantification& app, const wchar_t* name, const V& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValueByName(name, value)) << name;
        app.GetOwnChangeManager().Update();
    }
    // Collects the ids in the order of the subject's parameters, so comparing the result with a
    // list checks the order of the buttons as well as their set.
    static std::vector<int32_t> Buttons(CApp_Application_Quantification& app) {
        const CLSubject buttons = Value<CLSubject>(app, L"QuantifyButtons");
        std::vector<int32_t> ids;
        for (int i = 0; i < buttons.GetParamCount(); ++i) {
            int32_t id = 0;
            buttons.GetValueByName(buttons.GetNameAt(i), id);
            ids.push_back(id);
        }
        return ids;
    }
    CString TreeSelection() const {
        CString path;
        manager->GetSubject().GetValue(manager->GetParamIds().applicationTreeSel, path);
        return path;
    }
    // Goes from the window's published description to the set with that id in the shared manager.
    // The result is null when the manager has no such set; the container belongs to the set, not
    // to the caller.
    static CROIContainer* ROIsOf(CApp_Application_Quantification& app) {
        const auto description = Value<SROISetDescription>(app, L"ROI_ROISetDesc");
        CApp_ROISet* set = GetROISetManager().GetObject(description.id);
        return set ? &set->GetROIContainer() : nullptr;
    }
};

TEST_F(QuantificationApplicationTest, EachKindOpensFromItsLeafWithItsDefaults) {
    struct SKind {
        const wchar_t* treeId;
        int number;
        int32_t shape;
        bool showButtons;
        bool topoTool;
        int32_t marker;
        int32_t lut;
        std::vector<int32_t> buttons;
    };
    // The histogram and the stack profile share this list; the profile has its own and the
    // material kind has no buttons at all.
    const std::vector<int32_t> regions{30013, 30014, 30015, 30010, 30011, 30003, 30004};
    const SKind kinds[] = {
        {L"__QProfile", 1, 5, true, false, 1, 2, {30012, 30019, 30010, 30011, 30003, 30004}},
        {L"__QHistogram", 2, 3, true, false, 0, 1, regions},
        {L"__QStackProfile", 3, 3, true, false, 1, 2, regions},
        {L"__QMaterial", 4, 9, false, true, 1, 2, {}},
    };
    // All four kinds open on the same image, so the differences in the table come from the kind
    // and not from the source.
    const CString source = ShownImage(kPlane);
    for (const SKind& kind : kinds) {
        CApp_Application_Quantification* app = OpenKind(kind.treeId, source);
        ASSERT_NE(app, nullptr) << kind.treeId;
        EXPECT_EQ(app->GetQuantificationKind(), kind.number) << kind.treeId;
        EXPECT_TRUE(app->isVisible());
        EXPECT_EQ(Value<EShape>(*app, L"ROI_ShapeMode"), kind.shape) << kind.treeId;
        EXPECT_EQ(Value<bool>(*app, L"ShowROIButtons"), kind.showButtons) << kind.treeId;
        EXPECT_EQ(Value<bool>(*app, L"TopoTool"), kind.topoTool) << kind.treeId;
        EXPECT_EQ(Value<App_Quantification::EMarkerOption>(*app, L"MarkerOptions"), kind.marker);
        EXPECT_EQ(Value<App_Quantification::ELUT>(*app, L"LUTOptions"), kind.lut);
        EXPECT_TRUE(Value<bool>(*app, L"ViewerStatusBar"));
        EXPECT_EQ(Buttons(*app), kind.buttons) << kind.treeId;
        EXPECT_EQ(Value<CString>(*app, L"SourceImage"), source);
        EXPECT_EQ(Value<SActiveView>(*app, L"ActiveView"), (SActiveView{5, 0, 0}));
        EXPECT_EQ(Value<CString>(*app, L"WebBrowserAdress"), CString(L"about:blank"));
        EXPECT_NE(Value<SROISetDescription>(*app, L"ROI_ROISetDesc").id, 0);
        // The graph view is among the tabs, hidden; the report button is always the last tab.
        ASSERT_NE(app->GetTabWindow(), nullptr);
        const auto& tabs = app->GetTabWindow()->GetTabs();
        ASSERT_FALSE(tabs.empty());
        // The tab window keeps 5 pixels free at the left, right and bottom and 55 at the top. An
        // application of 800 by 600 thus has a tab window of 790 by 540 at (5, 55).
        EXPECT_EQ(app->GetTabWindow()->geometry(), QRect(5, 55, app->width() - 10, app->height() - 60));
    }
    // This object is built directly from a description and never opened; the flag can be read
    // without a window on the screen.
    EXPECT_EQ(CApp_Quantification_Profile(CApp_Quantification_Profile::SAppDescription(L"__QProfile"))
                  .GetViewerFlag(),
              1);
}

TEST_F(QuantificationApplicationTest, TheProfileOfAnXTImageOffersTheRangeToolThird) {
    // The image has a time but no Y dimension. Compared with the plain profile list, 30018 is
    // inserted at the third place and the other ids keep their order.
    CApp_Application_Quantification* app =
        OpenKind(L"__QProfile", ShownImage({{NDKind::X, 16}, {NDKind::T, 8}}));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Buttons(*app), (std::vector<int32_t>{30012, 30019, 30018, 30010, 30011, 30003, 30004}));
}

TEST_F(QuantificationApplicationTest, TheLambdaAndTopographyButtonsOpenTheirToolsAndReadFalseAgain) {
    CApp_Application_Quantification* stack = OpenKind(L"__QStackProfile", ShownImage(kPlane));
    ASSERT_NE(stack, nullptr);
    EXPECT_FALSE(Value<bool>(*stack, L"LambdaTool"));
    // Pressing the button is simulated by writing true. The application has to act on it and write
    // false within the same update, so that a second press is again a change of the value.
    Set(*stack, L"LambdaButton", true);
    EXPECT_FALSE(Value<bool>(*stack, L"LambdaButton"));
    EXPECT_EQ(TreeSelection(), CString(CApp_Quantification_StackProfile::kUnmixingPath));
    Deliver();

    // The material kind is opened without a source image, so its topography button has to work
    // with no image as well.
    CApp_Application_Quantification* material = OpenKind(L"__QMaterial");
    ASSERT_NE(material, nullptr);
    Set(*material, L"TopoButton", true);
    EXPECT_FALSE(Value<bool>(*material, L"TopoButton"));
    EXPECT_EQ(TreeSelection(), CString(CApp_Quantification_Material::kTopographyPath));
    Deliver();
}

// The counterpart of the check in the test above, where a stack profile of a plain X-Y image has
// no lambda tool; the lambda dimension makes the difference.
TEST_F(QuantificationApplicationTest, TheStackProfileOfASpectralImageHasTheLambdaTool) {
    CApp_Application_Quantification* stack =
        OpenKind(L"__QStackProfile", ShownImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Lambda, 4}}));
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(Value<bool>(*stack, L"LambdaTool"));
}

// The band of a stack profile names the time point the viewer shows where the profile runs through
// another dimension than the time, and none where it runs through the time or the image has none.
TEST_F(QuantificationApplicationTest, TheStackProfilesBandNamesTheShownTimePointOfASeriesOfStacks) {
    // In the first case Z has 4 sections against 3 time points and the profile runs through Z, so
    // the time point is named. In the second, T has 5 entries against 2 in Z and the profile runs
    // through the time. The third has the time as its one dimension besides the plane.
    const struct {
        std::vector<SDimension> dimensions;
        const char* band;
    } cases[] = {
        {{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 4}, {NDKind::T, 3}},
         "Intensities of regions through a stack or series. (t = 2 of 3)"},
        {{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 2}, {NDKind::T, 5}},
         "Intensities of regions through a stack or series."},
        {{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 3}},
         "Intensities of regions through a stack or series."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        CApp_Application_Quantification* stack = OpenKind(L"__QStackProfile", ShownImage(c.dimensions));
        ASSERT_NE(stack, nullptr);
        // The viewer at the first section of the second time point.
        CLSubject position(true);
        // X and Y are left out because they span the shown plane. Positions count from 0 while the
        // band counts from 1, so index 1 on the time axis must read as "t = 2 of 3".
        for (const SDimension& dimension : c.dimensions)
            if (dimension.kind != NDKind::X && dimension.kind != NDKind::Y)
                position.AddParamTyped<uint32_t>(CNDDegreeOfFreedom(dimension.kind).GetCode(),
                                                 dimension.kind == NDKind::T ? 1 : 0);
        Set(*stack, L"ViewerCoorPosition", position);
        // Grabbing renders the widget at once, which runs its painting code; the list of painted
        // texts is read after that, when it reflects the new position.
        stack->grab();
        std::vector<std::string> band;
        // A record is itself a list whose first entry is the text. The comparison below covers the
        // whole sequence, so an extra or missing text fails as well.
        for (const QVariant& record : stack->property("paintedTexts").toList())
            band.push_back(record.toList().value(0).toString().toStdString());
        EXPECT_EQ(band, (std::vector<std::string>{"Stack Profile", c.band}));
        stack->close();
        Deliver();
    }
}

// Sets values that differ from the defaults in the first window, opens another kind in between and
// then a second window of the first kind. Scale, marker and active view must come over; scan
// state, counters and buttons must not.
TEST_F(QuantificationApplicationTest, ASecondWindowOfAKindStartsWithTheFirstOnesValuesAndROIs) {
    const CString source = ShownImage(kPlane);
    CApp_Application_Quantification* first = OpenKind(L"__QHistogram", source);
    ASSERT_NE(first, nullptr);
    SApp_ScaleParams scale;
    scale.m_autoX = false;
    scale.m_xHigh = 42;
    Set(*first, L"ScaleParam", scale);
    Set(*first, L"MarkerOptions", App_Quantification::eMarkerRange);
    Set(*first, L"ActiveView", SActiveView{0, 5, 0});
    // These three run-time values are given non-default contents on purpose: if they were carried
    // over, the second window would show true, 3 and 4 instead of false, 0 and 0.
    Set(*first, L"IsSystemScanning", true);
    Set(*first, L"ScanEndCount", int32_t{3});
    Set(*first, L"FrameEndCount", int32_t{4});
    // A list with a single button replaces the seven of the kind, so the count of 7 checked later
    // proves that the second window built its own list.
    CLSubject oneButton(true);
    oneButton.AddParamTyped<int32_t>(L"Button1", 30012);
    Set(*first, L"QuantifyButtons", oneButton);
    ASSERT_NE(ROIsOf(*first), nullptr);
    // The release hands the ownership of the ROI to the container.
    ROIsOf(*first)->AddROI(roi_testing::PolygonROI(roi_testing::Square(1, 1, 5, 5)).release());
    // The id is taken now, since the first window is not to be used any more once the deferred
    // deletes below have run.
    const int32_t firstSet = Value<SROISetDescription>(*first, L"ROI_ROISetDesc").id;

    // Another kind keeps its own defaults.
    CApp_Application_Quantification* profile = OpenKind(L"__QProfile", source);
    ASSERT_NE(profile, nullptr);
    // Destroys windows that are queued for deletion, so that whatever their destructors save is in
    // place before the next window opens.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Value<App_Quantification::EMarkerOption>(*profile, L"MarkerOptions"), 1);
    EXPECT_TRUE(Value<SApp_ScaleParams>(*profile, L"ScaleParam").m_autoX);

    CApp_Application_Quantification* second = OpenKind(L"__QHistogram", source);
    ASSERT_NE(second, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Value<SApp_ScaleParams>(*second, L"ScaleParam"), scale);
    EXPECT_EQ(Value<App_Quantification::EMarkerOption>(*second, L"MarkerOptions"),
              App_Quantification::eMarkerRange);
    EXPECT_EQ(Value<SActiveView>(*second, L"ActiveView"), (SActiveView{0, 5, 0}));
    // The run-time values and the buttons are the new window's own.
    EXPECT_FALSE(Value<bool>(*second, L"IsSystemScanning"));
    EXPECT_EQ(Value<int32_t>(*second, L"ScanEndCount"), 0);
    EXPECT_EQ(Value<int32_t>(*second, L"FrameEndCount"), 0);
    EXPECT_EQ(Buttons(*second).size(), 7u);
    // Its own ROI set, holding the ROI drawn in the first.
    const int32_t secondSet = Value<SROISetDescription>(*second, L"ROI_ROISetDesc").id;
    EXPECT_NE(secondSet, firstSet);
    ASSERT_NE(ROIsOf(*second), nullptr);
    // One ROI under a different set id shows that the contents were copied: a shared set would
    // have the same id, and a fresh one would be empty.
    EXPECT_EQ(ROIsOf(*second)->GetROICount(), 1);
    EXPECT_EQ(Value<CString>(*second, L"SourceImage"), source);
}

// Floats two views, closes one copy and leaves the other open. The record of the open copy must
// survive a window of another kind, which must not show it, and bring back one frame in the next
// histogram.
TEST_F(QuantificationApplicationTest, AFrameStillOpenAtTheCloseReopensWithTheNextWindowOfTheKindOnly) {
    const CString source = ShownImage(kPlane);
    CApp_Application_Quantification* first = OpenKind(L"__QHistogram", source);
    ASSERT_NE(first, nullptr);
    // Floats the views of one kind as a click on the button's float square would: the low word
    // carries the tab id, the high word the command. Tabs without a view are passed over.
    // SendMessage returns after the message is handled, so the frame can be looked up straight
    // away.
    const auto floatTab = [](CApp_Application_Quantification& app, int kind) {
        for (const auto& tab : app.GetTabWindow()->GetTabs())
            if (tab.view && tab.view->GetViewKind() == kind)
                SendMessage(app.GetTabWindow(), WM_COMMAND,
                            MAKEWPARAM(WORD(tab.id), WORD(CQuantTabBtn::kFloatCommand)), 0);
    };
    floatTab(*first, CApp_QuantView::eGraph);
    floatTab(*first, CApp_QuantView::eViewer);
    // The graph was floated first, so its frame is expected at index 0 and the viewer's at index
    // 1.
    std::vector<CApp_QuantFrameWnd*> frames = first->GetTabWindow()->GetFloatingFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The operator closes the graph's copy; the viewer's stays open.
    frames[0]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CApp_Application_Quantification* profile = OpenKind(L"__QProfile", source);
    ASSERT_NE(profile, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(profile->GetTabWindow()->GetFloatingFrames().empty());

    CApp_Application_Quantification* second = OpenKind(L"__QHistogram", source);
    ASSERT_NE(second, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frames = second->GetTabWindow()->GetFloatingFrames();
    ASSERT_EQ(frames.size(), 1u);
    // The number is the least one free among the open frames of the view's kind. No other viewer
    // frame is open in the new window, so it is 1.
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("Quantification Viewer (1)"));
}

TEST_F(QuantificationApplicationTest,
       AReportRequestWritesOneReportIntoThePrivateFolderAndWithdrawingItDeletesIt) {
    CApp_Application_Quantification* app = OpenKind(L"__QHistogram", ShownImage(kPlane));
    ASSERT_NE(app, nullptr);
    // A change to 1 writes the report and publishes its path as the browser's address, which until
    // then is "about:blank".
    Set(*app, L"m_ReportNow", int32_t{1});
    const CString first = Value<CString>(*app, L"WebBrowserAdress");
    ASSERT_NE(first, CString(L"about:blank"));
    const fs::path report(first.ToUtf8());
    EXPECT_EQ(report.filename(), "QuantReport.xml");
    EXPECT_EQ(report.parent_path(), CApp_Application_Quantification::ReportFolder());
    EXPECT_TRUE(fs::exists(report));
    // The mask leaves the nine permission bits, and these must equal 0700: the owner may do
    // everything, group and others nothing.
    EXPECT_EQ(fs::status(report.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    CApp_Report* writer = app->GetReport();
    // The same request again is no new request.
    Set(*app, L"m_ReportNow", int32_t{1});
    // Comparing the writer's address shows that setting the value it already has did not create a
    // second report.
    EXPECT_EQ(app->GetReport(), writer);

    // Going back to 0 drops the writer and deletes the file. It also makes the next 1 a change
    // again, so a new report can be requested.
    Set(*app, L"m_ReportNow", int32_t{0});
    EXPECT_EQ(app->GetReport(), nullptr);
    EXPECT_FALSE(fs::exists(report));
    Set(*app, L"m_ReportNow", int32_t{1});
    EXPECT_TRUE(fs::exists(fs::path(Value<CString>(*app, L"WebBrowserAdress").ToUtf8())));
}

TEST_F(QuantificationApplicationTest, AReportFolderOpenToOthersIsRefusedAndTheAddressStays) {
    // Another user could have made the folder, or a link to a folder of theirs, before the first report.
    const fs::path planted = fs::temp_directory_path() / "planted";
    fs::create_directories(planted);
    // This must be the same path that ReportFolder builds from the temporary directory and the
    // user id; with another name the link would never be met.
    const fs::path folder =
        fs::temp_directory_path() / ("varnok-quantification-" + std::to_string(::getuid()));
    // A folder left by an earlier report has to go first, because creating the link throws when
    // the path exists.
    fs::remove_all(folder);
    fs::create_directory_symlink(planted, folder);
    // An empty path is the sign of refusal; the link is not followed even though its target is a
    // usable folder.
    EXPECT_TRUE(CApp_Application_Quantification::ReportFolder().empty());

    CApp_Application_Quantification* app = OpenKind(L"__QHistogram", ShownImage(kPlane));
    ASSERT_NE(app, nullptr);
    Set(*app, L"m_ReportNow", int32_t{1});
    EXPECT_EQ(Value<CString>(*app, L"WebBrowserAdress"), CString(L"about:blank"));
    // The operator is told once, and the folder behind the link stays empty, so nothing was
    // written through it.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(fs::is_empty(planted));
    // Removes the link itself and not its target, so that a later report can create a real folder
    // under this name.
    fs::remove(folder);
}

// The flag combines two conditions and is recomputed in the update after a write. Here the data
// stays valid, so the flag follows the edit permission down to false and back to true.
TEST_F(QuantificationApplicationTest, TheCombinedFlagFollowsValidAndEditAllowed) {
    CApp_Application_Quantification* app = OpenKind(L"__QHistogram", ShownImage(kPlane));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Value<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
    Set(*app, L"ApplicationEditAllowed", false);
    EXPECT_FALSE(Value<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
    Set(*app, L"ApplicationEditAllowed", true);
    EXPECT_TRUE(Value<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
}

TEST_F(QuantificationApplicationTest, TheKindsPublishTheirStatus) {
    CApp_Application_Quantification* app = OpenKind(L"__QHistogram");
    ASSERT_NE(app, nullptr);
    bool reset = false;
    manager->GetSubject().GetValue(manager->GetParamIds().needResetButton, reset);
    EXPECT_TRUE(reset);
    // Starts at 5, and the flag above at false, so that the expected 0 and true can only come from
    // the manager's subject and not from the initial values.
    uint32_t viewer = 5;
    manager->GetSubject().GetValue(manager->GetParamIds().activeViewer, viewer);
    EXPECT_EQ(viewer, 0u);
}

} // namespace
