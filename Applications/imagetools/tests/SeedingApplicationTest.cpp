// The seeding applications opened by their tree paths on images of the real store: each leaf's method,
// the seed position that the volume validator keeps inside the source and the volume-position form
// shows, the threshold and variance forms, and the sectioning view as the "Position" preview.
#include "Applications/imagetools/App_Application_ImageTool_Seeding.h"

#include "Applications/core/App_PreViewManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "Applications/imagetools/tests/FormItems.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "viewer/appviewer/App_ViewerLayouter_Sectioning.h"

#include <QComboBox>

namespace {

using documents_testing::SDimension;
namespace T = CorrectionToolFormTemplates;
using namespace form_items;
using Seeding = CApp_Application_ImageTool_Seeding;

// Each test builds its images in one shared experiment and hands their paths to Open or to the
// manager's source selection.
class SeedingApplicationTest : public ApplicationManagerTest {
protected:
    // The base set-up must run first, since the experiment is added to the environment it
    // prepares.
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
    }
    // Adds an image to the experiment and returns its path, the form in which a source is chosen.
    // Pixel values repeat from 0 to 199, so no pixel reaches the 8-bit maximum of 255.
    CString Image(const wchar_t* name, const std::vector<SDimension>& dimensions) {
        CNDMultiDimImage& image =
            AddImage(*experiment, name, dimensions, 1, [](uint64_t i) { return BYTE(i % 200); });
        image.GetDescription()->SetBitsPerSample(8);
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    // Reads the three axes as one value, so that a single comparison shows whether a change to one
    // axis moved the others.
    static std::array<int32_t, 3> Position(Seeding& app) {
        return {Read<int32_t>(app, L"XPosition"), Read<int32_t>(app, L"YPosition"),
                Read<int32_t>(app, L"ZPosition")};
    }
    static QComboBox* Combo(QWidget& form, UINT id) { return form_items::Find<QComboBox>(form, id); }

    // Set in SetUp before any test body runs; the fixture only points to it and never deletes it.
    CModelExperiment* experiment = nullptr;
};

TEST_F(SeedingApplicationTest, EachLeafStartsWithItsMethodAndAResetRestoresIt) {
    // Opened before any image is chosen: a new source starts at the first channel.
    struct SCase {
        const wchar_t* leaf;
        int32_t method;
        bool separate;
        // Here -1 stands for all channels and 0 for the first one.
        int32_t channel;
    };
    // The threshold seeding keeps the operation's defaults for the channels.
    const SCase cases[] = {
        {L"__SeedingBW", 1, true, 0}, {L"__Seeding", 1, false, -1}, {L"__SeedingTresh", 0, true, 0}};
    for (const SCase& expected : cases) {
        auto* app = Open<Seeding>(expected.leaf);
        ASSERT_NE(app, nullptr) << expected.leaf;
        EXPECT_EQ(Read<int32_t>(*app, L"SeedingMethode"), expected.method) << expected.leaf;
        EXPECT_EQ(Read<bool>(*app, L"SepareteChannels"), expected.separate) << expected.leaf;
        EXPECT_EQ(Read<int32_t>(*app, L"ChannelNr"), expected.channel) << expected.leaf;
        // The method decides which form exists: method 0 has the threshold form and no variance
        // form, method 1 the reverse.
        EXPECT_EQ(app->GetThresholdForm() != nullptr, expected.method == 0);
        EXPECT_EQ(app->GetVarianceForm() != nullptr, expected.method == 1);
    }
    auto* app = Open<Seeding>(L"__SeedingTresh", Image(L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}}));
    ASSERT_NE(app, nullptr);
    // Moves the method away from the leaf's own value 0; without this the reset would have nothing
    // to restore and the last check would pass by itself.
    Write(*app, L"SeedingMethode", int32_t{1});
    auto* resetApply = VisibleForm<CApp_FormView_ImageTool_Reset_Apply>(*app);
    ASSERT_NE(resetApply, nullptr);
    Press(*resetApply, CApp_FormView_ImageTool_Reset_Apply::kResetId);
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"SeedingMethode"), 0);
}

TEST_F(SeedingApplicationTest, AFlatImageLeavesTheZPositionAtZeroAndDisabled) {
    auto* app = Open<Seeding>(L"__SeedingBW", Image(L"Plane", {{NDKind::X, 40}, {NDKind::Y, 30}}));
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetPositionForm(), nullptr);
    QWidget& form = *app->GetPositionForm();
    EXPECT_EQ(Text(form, T::kPositionLabels[0]), QStringLiteral("x-Position:"));
    EXPECT_EQ(Text(form, T::kPositionLabels[2]), QStringLiteral("z-Position:"));
    EXPECT_EQ(Text(form, T::kPositionEdits[2]), QStringLiteral("0"));
    EXPECT_FALSE(Enabled(form, T::kPositionEdits[2]));
    EXPECT_TRUE(Enabled(form, T::kPositionEdits[0]));
    // The seed starts at half of each size, 40 / 2 = 20 and 30 / 2 = 15. An axis the image lacks
    // stays at 0.
    EXPECT_EQ(Position(*app), (std::array<int32_t, 3>{20, 15, 0}));
    // The x edit stops at the last column.
    Type(form, T::kPositionEdits[0], "100");
    Deliver();
    // Positions count from zero, so with 40 columns the typed 100 is cut to 39. An edit is limited
    // to the nearest valid value, unlike a direct parameter write, which recentres.
    EXPECT_EQ(Read<int32_t>(*app, L"XPosition"), 39);
    // Neither a further dimension nor its label.
    EXPECT_EQ(Text(form, T::kFurtherLabel), QString());
    ASSERT_NE(Combo(form, T::kFurtherCombo), nullptr);
    EXPECT_EQ(Combo(form, T::kFurtherCombo)->currentText(), QStringLiteral("No Entry"));
}

TEST_F(SeedingApplicationTest, ANewSourceRecentresTheSeedAndStartsAtTheFirstChannelAndFrame) {
    auto* app = Open<Seeding>(
        L"__Seeding",
        Image(L"Series",
              {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 6}, {NDKind::Channel, 2}, {NDKind::T, 5}}));
    ASSERT_NE(app, nullptr);
    // Half of 16, 8 and 6 gives 8, 4 and 3.
    EXPECT_EQ(Position(*app), (std::array<int32_t, 3>{8, 4, 3}));
    QWidget& form = *app->GetPositionForm();
    EXPECT_EQ(Text(form, T::kFurtherLabel), QStringLiteral("t - Number"));

    // Inside the image a position stays, all channels too; one past the last recentres every axis.
    Write(*app, L"XPosition", int32_t{2});
    Write(*app, L"ChannelNr", int32_t{-1});
    // Frame 4 is the last of the five and must be accepted without touching the position or the
    // channel.
    Write(*app, L"FourthDimNr", int32_t{4});
    EXPECT_EQ(Position(*app), (std::array<int32_t, 3>{2, 4, 3}));
    EXPECT_EQ(Read<int32_t>(*app, L"ChannelNr"), -1);
    // Rows run from 0 to 7, so 8 is the first invalid value. Only y is wrong, yet x also goes from
    // 2 back to 8.
    Write(*app, L"YPosition", int32_t{8});
    EXPECT_EQ(Position(*app), (std::array<int32_t, 3>{8, 4, 3}));
    // With frames 0 to 4, a 5 falls back to the first frame instead of being cut to the last.
    Write(*app, L"FourthDimNr", int32_t{5});
    EXPECT_EQ(Read<int32_t>(*app, L"FourthDimNr"), 0);

    Write(*app, L"ChannelNr", int32_t{-1});
    // Channel and frame are set to valid values other than the start values, so the resets checked
    // below can only come from the new source.
    Write(*app, L"FourthDimNr", int32_t{2});
    WriteManager(manager->GetParamIds().documentTreeSel,
                 Image(L"Other", {{NDKind::X, 10}, {NDKind::Y, 10}, {NDKind::Z, 10}, {NDKind::Channel, 3}}));
    // The old seed (8, 4, 3) would also fit into this 10 x 10 x 10 image, so the move to (5, 5, 5)
    // shows that a new source recentres even a valid position.
    EXPECT_EQ(Position(*app), (std::array<int32_t, 3>{5, 5, 5}));
    EXPECT_EQ(Read<int32_t>(*app, L"ChannelNr"), 0);
    EXPECT_EQ(Read<int32_t>(*app, L"FourthDimNr"), 0);
}

TEST_F(SeedingApplicationTest, TheThresholdsStopAtTheSourcesLargestValueAndTheVarianceShowsInPercent) {
    auto* app =
        Open<Seeding>(L"__SeedingTresh", Image(L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 2}}));
    ASSERT_NE(app, nullptr);
    // The limit follows from the 8 bits per sample, not from the pixels: the 128 pixels of this
    // image only hold 0 to 127.
    EXPECT_EQ(Read<int32_t>(*app, L"MaxIntensity"), 255);
    ASSERT_NE(app->GetThresholdForm(), nullptr);
    for (const auto& [edit, name] :
         {std::pair{T::kLowerEdit, L"LowerThreshold"}, {T::kUpperEdit, L"UpperThreshold"}}) {
        // Each edit is tested alone with a value far above the limit, and the stored parameter is
        // checked rather than the text.
        Type(*app->GetThresholdForm(), edit, "3000");
        Deliver();
        EXPECT_EQ(Read<int32_t>(*app, name), 255) << edit;
    }

    auto* variance = Open<Seeding>(L"__SeedingBW", Image(L"More", {{NDKind::X, 8}, {NDKind::Y, 8}}));
    ASSERT_NE(variance, nullptr);
    ASSERT_NE(variance->GetVarianceForm(), nullptr);
    EXPECT_EQ(Read<double>(*variance, L"RelVariance"), 0.5);
    // The parameter holds the fraction 0.5 while the edit shows it times 100.
    EXPECT_EQ(Text(*variance->GetVarianceForm(), AppFormTemplates::kEdit), QStringLiteral("50"));
}

TEST_F(SeedingApplicationTest, TheSectioningViewIsThePositionPreviewAndTheFormFollowsTheEnablingFlag) {
    auto* app = Open<Seeding>(
        L"__SeedingBW",
        Image(L"Stack", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 8}, {NDKind::Channel, 2}}));
    ASSERT_NE(app, nullptr);
    CApp_PreViewManager* views = app->GetPreviewManager();
    ASSERT_NE(views, nullptr);
    // Asserted before the first entry is read, as indexing an empty list would be undefined.
    ASSERT_FALSE(views->GetEntries().empty());
    EXPECT_EQ(views->GetEntries()[0].title, CString(L"Position"));
    EXPECT_EQ(views->GetSelectedId(), CApp_PreViewManager::kPreviewId);

    QWidget& form = *app->GetPositionForm();
    // The image has a z dimension and two channels, so the z edit and the channel box start
    // enabled and the flag alone can explain their change. On a flat image the z edit would be
    // disabled from the start.
    const UINT items[] = {T::kPositionEdits[0], T::kPositionEdits[2], T::kChannelCombo, T::kFurtherCombo};
    for (UINT item : items)
        EXPECT_TRUE(Enabled(form, item)) << item;
    Write(*app, L"ApplicationEditAllowed", false);
    for (UINT item : items)
        EXPECT_FALSE(Enabled(form, item)) << item;
}

TEST_F(SeedingApplicationTest, ApplyGrowsTheRegionFromTheSeedIntoANewImage) {
    auto* app =
        Open<Seeding>(L"__SeedingTresh", Image(L"Cells", {{NDKind::X, 12}, {NDKind::Y, 12}, {NDKind::Z, 4}}));
    ASSERT_NE(app, nullptr);
    // The range 0 to 255 admits every 8-bit value, so the seed and all its neighbours qualify and
    // the result does not depend on the pixel under the seed.
    Write(*app, L"LowerThreshold", int32_t{0});
    Write(*app, L"UpperThreshold", int32_t{255});
    CString output;
    // The name is read before Apply, so the lookup uses the one this run started with.
    ASSERT_TRUE(app->GetOwnSubject().GetValueByName(L"ImageTool_OutputFileName", output));
    auto* resetApply = VisibleForm<CApp_FormView_ImageTool_Reset_Apply>(*app);
    ASSERT_NE(resetApply, nullptr);
    Press(*resetApply, CApp_FormView_ImageTool_Reset_Apply::kApplyId);
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    // The new image lands in the same experiment under the output name with _00 appended;
    // searching for the bare name would not match it.
    EXPECT_NE(ImageNamed(*experiment, output + L"_00"), nullptr);
}

} // namespace
