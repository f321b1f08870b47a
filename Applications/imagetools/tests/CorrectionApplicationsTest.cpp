// The deconvolution, the 4Pi side-lobe filter and the phase correction opened by their tree paths on
// images of the real store: the values their validators keep, what their forms show and what their
// buttons do.
#include "Applications/imagetools/App_Application_ImageTool_4PIDeconvFilter.h"
#include "Applications/imagetools/App_Application_ImageTool_Deconvolution.h"
#include "Applications/imagetools/App_Application_ImageTool_PSF.h"
#include "Applications/imagetools/App_Application_ImageTool_PhaseCorrection.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormView_SourceImage.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "Applications/imagetools/tests/FormItems.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/Quantity.h"
#include "foundation/Unit.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/processing/NDILToolCPPhaseCorrection.h"

#include <QComboBox>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using documents_testing::SDimension;
namespace T = CorrectionToolFormTemplates;
using namespace form_items;

// Gives each test one experiment and helpers to add images to it and to find an application's
// buttons by their text.
class CorrectionApplicationsTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the experiment is added to the store it prepares.
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
    }

    // A new 8-bit image shown in the experiment's viewer; with a z spacing in metres when one is given.
    CString Image(
        const wchar_t* name, const std::vector<SDimension>& dimensions, double zSpacing = 0,
        const documents_testing::SampleFill& fill = [](uint64_t i) { return BYTE(i % 251); }) {
        CNDMultiDimImage& image = AddImage(*experiment, name, dimensions, 1, fill);
        image.GetDescription()->SetBitsPerSample(8);
        const CUnit metre = CUnitMap::GetInstance().ParseUnit(L"m");
        for (int32_t i = 0; i < image.GetDescription()->GetDimensionCount(); ++i) {
            // The length spans the gaps between planes, one fewer than the planes: 12 planes at
            // 0.1e-6 m give 1.1e-6 m, so the spacing comes out as 0.1e-6 m again. Dimensions other
            // than z keep what AddImage gave them.
            CNDDimensionSingle* dimension = image.GetDescription()->GetDimension(i);
            if (zSpacing > 0 && dimension->GetDegreeOfFreedom().GetKind() == NDKind::Z)
                dimension->SetOriginAndLength(CQuantity(0, metre),
                                              CQuantity(zSpacing * (dimension->GetSize() - 1), metre));
        }
        // Every new image becomes the selected one of the active viewer, so the image made last is
        // the one "Use selected image" picks up.
        auto& window = *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
        window.SelectImage(name);
        window.Activate();
        // Callers get the image's path, not its bare name, because the tree selection and the
        // image parameters hold paths.
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    // Visibility is judged relative to the application, so a button hidden inside it is passed
    // over even if its text matches. The result is null when none is left, which callers assert
    // before they click.
    static QAbstractButton* Button(QWidget& app, const QString& text) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }

    CModelExperiment* experiment = nullptr;
};

// Deconvolution.

using Deconvolution = CApp_Application_ImageTool_Deconvolution;

TEST_F(CorrectionApplicationsTest, EachDeconvolutionLeafFixesItsMethodAndItsSliderWhichAResetKeeps) {
    const CString source = Image(L"Volume", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}});
    // The Wiener filter stands last on purpose: it is still the current application after the
    // loop, and the checks on the regularisation form and on Reset below work on it.
    const std::pair<const wchar_t*, int32_t> leaves[] = {
        {L"__PseudoInverseFilter1", 0}, {L"__PseudoInverseFilter2", 1}, {L"__WienerFilter", 2}};
    for (const auto& [leaf, method] : leaves) {
        auto* app = Open<Deconvolution>(leaf, source);
        ASSERT_NE(app, nullptr) << leaf;
        EXPECT_EQ(app->GetMethod(), method);
        EXPECT_EQ(Read<int32_t>(*app, L"Method"), method);
    }
    // The slider's maximum differs per method, so the same stored value means another percentage
    // under each.
    EXPECT_EQ(Deconvolution::RegularisationOf(0).maximum, 0.011);
    EXPECT_EQ(Deconvolution::RegularisationOf(1).maximum, 0.1);
    EXPECT_EQ(Deconvolution::RegularisationOf(2).maximum, 0.01);
    EXPECT_STREQ(Deconvolution::RegularisationOf(2).helpKey, L"__RegularisationWienerFilter");

    // The Wiener filter's edit shows its slider's range as 0 to 100 %.
    auto* app = dynamic_cast<Deconvolution*>(manager->GetCurrentApplication());
    ASSERT_NE(app->GetRegularisationForm(), nullptr);
    QWidget& form = *app->GetRegularisationForm();
    EXPECT_EQ(Text(form, AppFormTemplates::kEdit), QStringLiteral("100"));
    // The Wiener slider ends at 0.01, so 0.005 is half of its range and the edit shows 50.
    Write(*app, L"Regularisation1", 0.005);
    EXPECT_EQ(Text(form, AppFormTemplates::kEdit), QStringLiteral("50"));

    // Reset, as Apply, waits for a PSF.
    Write(*app, L"PSF_Image", source);
    // A method foreign to this leaf is written first; without it the check after Reset would pass
    // even if Reset did nothing.
    Write(*app, L"Method", int32_t{0});
    ASSERT_NE(Button(*app, QStringLiteral("Reset")), nullptr);
    Button(*app, QStringLiteral("Reset"))->click();
    // The click's effects are posted, so the queue has to be emptied before the parameter is read.
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"Method"), 2);
    SaveArtifact(*app, "deconvolution.png");
}

TEST_F(CorrectionApplicationsTest, TheRegularisationStaysWithinZeroAndOne) {
    auto* app = Open<Deconvolution>(L"__WienerFilter", Image(L"Volume", {{NDKind::X, 8}, {NDKind::Y, 8}}));
    ASSERT_NE(app, nullptr);
    // Both bounds belong to the range, so 1.0 stays as it is. NaN needs its own case because every
    // ordered comparison with it is false, and a plain comparison with the limits would let it
    // through. The limit is the parameter's own and lies far above the Wiener slider's maximum of
    // 0.01.
    const std::pair<double, double> cases[] = {
        {1.5, 1.0}, {-0.2, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {0.25, 0.25}, {1.0, 1.0}};
    for (const auto& [written, kept] : cases) {
        Write(*app, L"Regularisation1", written);
        EXPECT_EQ(Read<double>(*app, L"Regularisation1"), kept) << written;
    }
}

TEST_F(CorrectionApplicationsTest, ThePSFButtonOpensTheGeneratorOfTheSameGroup) {
    auto* app = Open<Deconvolution>(L"__WienerFilter", Image(L"Volume", {{NDKind::X, 8}, {NDKind::Y, 8}}));
    ASSERT_NE(app, nullptr);
    // The shown one: the Cancel button of a run waits hidden.
    auto* form = VisibleForm<CApp_FormView_ImageTool_DoButton>(*app);
    ASSERT_NE(form, nullptr);
    Press(*form, CApp_FormView_ImageTool_DoButton::kButtonId);
    Deliver();
    CString path;
    manager->GetSubject().GetValue(manager->GetParamIds().applicationTreeSel, path);
    // Only the last part of the path changes, from the Wiener leaf to the generator; the group in
    // front of it is kept.
    EXPECT_EQ(path, CString(L"__Processing\\__Deconvolution\\__GeneratePSF"));
    EXPECT_NE(dynamic_cast<CApp_Application_ImageTool_PSF*>(manager->GetCurrentApplication()), nullptr);

    EXPECT_EQ(Deconvolution::SiblingPath(L"__A\\__B", L"__C"), CString(L"__A\\__C"));
    // A path without a group has no sibling, and an empty group before the backslash counts as
    // none.
    EXPECT_FALSE(Deconvolution::SiblingPath(L"__WienerFilter", L"__C"));
    EXPECT_FALSE(Deconvolution::SiblingPath(L"\\__WienerFilter", L"__C"));
}

TEST_F(CorrectionApplicationsTest, UseSelectedImageTakesTheViewersImageAsThePSF) {
    const CString source = Image(L"Volume", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto* app = Open<Deconvolution>(L"__WienerFilter", source);
    ASSERT_NE(app, nullptr);
    // Made after the application was opened, so this image and not the volume is now selected in
    // the viewer.
    const CString psf = Image(L"Measured PSF", {{NDKind::X, 8}, {NDKind::Y, 8}});
    // The parameter starts at another image, so that taking the selected one shows as a change.
    Write(*app, L"PSF_Image", source);
    auto* form = VisibleForm<CApp_FormView_SourceImage>(*app);
    ASSERT_NE(form, nullptr);
    Press(*form, AppFormTemplates::kUseSelected);
    Deliver();
    EXPECT_EQ(Read<CString>(*app, L"PSF_Image"), psf);
    // The flag acts as a push button: it falls back to false once the image has been taken, ready
    // for the next press.
    EXPECT_FALSE(Read<bool>(*app, L"UseSelectedImage"));
}

TEST_F(CorrectionApplicationsTest,
       ThePSFDataNameNoImageUntilAPSFIsChosenAndThenThatPSFInTheNextDeconvolution) {
    // The remembered images and own choices are static and outlive a test, so a PSF chosen in an
    // earlier test would otherwise turn up here.
    CITParamValidator::RememberedImages().fill(CString());
    CITParamValidator::OwnChoices().clear();
    const CString scan = Image(L"Scan", {{NDKind::X, 8}, {NDKind::Y, 8}});
    // Another tool's second image, chosen last, is no PSF.
    CITParamValidator::RememberedImages()[1] = Image(L"Mask", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto* wiener = Open<Deconvolution>(L"__WienerFilter", scan);
    ASSERT_NE(wiener, nullptr);
    // Neither the open scan nor the remembered mask may be offered as a PSF.
    EXPECT_EQ(Read<CString>(*wiener, L"PSF_Image"), CString());
    EXPECT_FALSE(Read<bool>(*wiener, L"ApplicationDataValid")) << "nothing to deconvolve with";
    auto* form = VisibleForm<CApp_FormView_SourceImage>(*wiener);
    ASSERT_NE(form, nullptr);
    auto* shown = form_items::Find<QComboBox>(*form, AppFormTemplates::kSourceCombo);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentText(), QString()) << "the form names no PSF either";

    const CString psf = Image(L"Measured PSF", {{NDKind::X, 8}, {NDKind::Y, 8}});
    Write(*wiener, L"PSF_Image", psf);
    EXPECT_TRUE(Read<bool>(*wiener, L"ApplicationDataValid"));
    // Only the end is compared, as the combo box may put more text before the image's name.
    EXPECT_TRUE(shown->currentText().endsWith(QStringLiteral("Measured PSF")))
        << shown->currentText().toStdString();
    // Another method on the same scan starts with the PSF chosen in the Wiener filter, so the
    // choice is shared between the deconvolution leaves.
    auto* inverse = Open<Deconvolution>(L"__PseudoInverseFilter1", scan);
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(Read<CString>(*inverse, L"PSF_Image"), psf);
}

// 4Pi side-lobe filter.

using FourPi = CApp_Application_ImageTool_4PIDeconvFilter;

TEST_F(CorrectionApplicationsTest, TheSideLobeFormsShowPercentPixelsAndTheDistanceAsALength) {
    // The z spacing of 0.1e-6 m is what turns the distances in pixels into lengths further down.
    auto* app = Open<FourPi>(L"__4PI_Deconv_Filter",
                             Image(L"Stack", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 12}}, 0.1e-6));
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetSideLobeForm(2), nullptr);
    QWidget& first = *app->GetSideLobeForm(1);
    QWidget& second = *app->GetSideLobeForm(2);
    EXPECT_EQ(Text(first, T::kRatioEdit), QStringLiteral("40"));
    EXPECT_EQ(Text(first, T::kDistanceEdit), QStringLiteral("10"));
    EXPECT_EQ(Text(second, T::kRatioEdit), QStringLiteral("0"));
    EXPECT_EQ(Text(second, T::kDistanceEdit), QStringLiteral("0"));
    EXPECT_EQ(Text(second, T::kDistanceLength), QStringLiteral("0 nm"));
    // A tolerance is needed because the spacing is worked out from the dimension's length and
    // size, which need not give the exact decimal.
    EXPECT_NEAR(Read<double>(*app, L"PixelFactor"), 0.1e-6, 1e-15);
    const CUnit metre = CUnitMap::GetInstance().ParseUnit(L"m");
    // The default distance of 10 pixels times 0.1e-6 m is 1e-6 m.
    EXPECT_EQ(Text(first, T::kDistanceLength).toStdWString(), CQuantity(1e-6, metre).Format().GetString());
    // The line above compares with the library's own formatting and would accept whichever unit
    // that picks; this one insists on micrometres.
    EXPECT_NE(Text(first, T::kDistanceLength).indexOf(QStringLiteral("µm")), -1);

    Type(first, T::kRatioEdit, "50");
    Deliver();
    // The edit shows a positive percentage while the parameter holds a negative fraction, so a
    // typed 50 is stored as -0.5.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"Factor1"), -0.5);
    SaveArtifact(*app, "4pi-filter.png");
}

TEST_F(CorrectionApplicationsTest, AFlatSourceOrARunInProgressLeavesPreviewAndApplyDisabled) {
    const CString stack = Image(L"Stack", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 6}}, 0.2e-6);
    auto* app = Open<FourPi>(L"__4PI_Deconv_Filter", stack);
    ASSERT_NE(app, nullptr);
    // Both buttons are fetched once and used to the end, which works because the same application
    // stays open while its source changes.
    QAbstractButton* preview = Button(*app, QStringLiteral("Preview"));
    QAbstractButton* apply = Button(*app, QStringLiteral("Apply"));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_TRUE(apply->isEnabled());

    // A run takes the edit permission away: the z spacing must not give it back.
    Write(*app, L"ApplicationEditAllowed", false);
    EXPECT_FALSE(Read<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
    EXPECT_FALSE(apply->isEnabled());
    // Giving the permission back enables Apply again, which shows that the run alone had disabled
    // it.
    Write(*app, L"ApplicationEditAllowed", true);
    EXPECT_TRUE(apply->isEnabled());

    // The plane has no z dimension, so the pixel factor drops to 0 and the distance of the first
    // side lobe reads 0 nm whatever its pixel count.
    WriteManager(manager->GetParamIds().documentTreeSel, Image(L"Plane", {{NDKind::X, 8}, {NDKind::Y, 8}}));
    EXPECT_FALSE(Read<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
    EXPECT_EQ(Read<double>(*app, L"PixelFactor"), 0.0);
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(Text(*app->GetSideLobeForm(1), T::kDistanceLength), QStringLiteral("0 nm"));
}

// Phase correction.

using Phase = CApp_Application_ImageTool_PhaseCorrection;

TEST_F(CorrectionApplicationsTest, TheViewerImagesWidthSetsTheDisplacementsLimitsAndEachNewImageResetsIt) {
    auto* app = Open<Phase>(L"__PhaseCorrection", Image(L"Wide", {{NDKind::X, 512}, {NDKind::Y, 4}}));
    ASSERT_NE(app, nullptr);
    // An image 512 pixels wide allows a shift of 128 to either side.
    EXPECT_EQ(Read<int32_t>(*app, L"MinDisplacement"), -128);
    EXPECT_EQ(Read<int32_t>(*app, L"MaxDisplacement"), 128);
    EXPECT_EQ(Read<int32_t>(*app, L"Displacement"), 0);
    // The value lies within the limits and is kept, so the later 0 can only come from the change
    // of image.
    Write(*app, L"Displacement", int32_t{7});
    EXPECT_EQ(Read<int32_t>(*app, L"Displacement"), 7);
    // The second image is equally wide and leaves the limits unchanged, so the reset must follow
    // from the new image and not from new limits.
    WriteManager(manager->GetParamIds().documentTreeSel,
                 Image(L"Also wide", {{NDKind::X, 512}, {NDKind::Y, 8}}));
    EXPECT_EQ(Read<int32_t>(*app, L"Displacement"), 0);
    EXPECT_EQ(Read<int32_t>(*app, L"MaxDisplacement"), 128);
}

TEST_F(CorrectionApplicationsTest, WithoutAValidImageTheLimitsStayAtOne) {
    // No source is passed, so the tree selection is written as an empty path and the tool opens
    // without an image.
    auto* app = Open<Phase>(L"__PhaseCorrection");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<int32_t>(*app, L"MinDisplacement"), -1);
    EXPECT_EQ(Read<int32_t>(*app, L"MaxDisplacement"), 1);
}

TEST_F(CorrectionApplicationsTest, AutoWritesTheSearchedShiftAtEachPress) {
    constexpr uint32_t kWidth = 64;
    // A ramp whose odd lines lag three pixels behind the even ones.
    const CString source = Image(L"Bidirectional", {{NDKind::X, kWidth}, {NDKind::Y, 16}}, 0, [](uint64_t i) {
        // In an odd line, x = 10 gives shifted = 7 and the value 20 + 21 + 0 = 41, the same as x =
        // 7 in an even line. The remainder term adds a sawtooth, so that lines have structure to
        // match besides the slope. Only the start of an odd line needs the clamp: x = 0 gives 20 -
        // 9 - 15 = -4, stored as 0.
        const int64_t x = int64_t(i % kWidth), y = int64_t(i / kWidth);
        const int64_t shifted = y % 2 ? x - 3 : x;
        return BYTE(std::clamp<int64_t>(20 + 3 * shifted + (shifted % 7) * 5, 0, 255));
    });
    auto* app = Open<Phase>(L"__PhaseCorrection", source);
    ASSERT_NE(app, nullptr);
    // The button is held against the tool's own estimate, and the next line checks only the size
    // of that estimate, which leaves its sign to the tool.
    const int32_t expected =
        CNDILToolCPPhaseCorrection::EstimateDisplacement(*ImageNamed(*experiment, L"Bidirectional"));
    EXPECT_EQ(std::abs(expected), 3);
    ASSERT_NE(app->GetForm(), nullptr);
    // The second round proves that the button works again: the displacement is set back to 0, and
    // "Auto" must have returned to false, or the next press would not be a change.
    for (int press = 0; press < 2; ++press) {
        Write(*app, L"Displacement", int32_t{0});
        Press(*app->GetForm(), T::kAuto);
        Deliver();
        EXPECT_EQ(Read<int32_t>(*app, L"Displacement"), expected) << press;
        EXPECT_FALSE(Read<bool>(*app, L"Auto")) << press;
    }
    SaveArtifact(*app, "phase-correction.png");
}

TEST_F(CorrectionApplicationsTest, InvalidDataDisableEveryPhaseControl) {
    auto* app = Open<Phase>(L"__PhaseCorrection", Image(L"Wide", {{NDKind::X, 64}, {NDKind::Y, 4}}));
    ASSERT_NE(app, nullptr);
    QWidget& form = *app->GetForm();
    const UINT items[] = {
        T::kInterpolate,        T::kTrim, T::kOriginal, T::kDisplacementEdit, T::kDisplacementSpin,
        T::kDisplacementSlider, T::kAuto};
    // All controls are checked as enabled first, so that the disabled state afterwards is known to
    // come from the lost permission.
    for (UINT item : items)
        EXPECT_TRUE(Enabled(form, item)) << item;
    Write(*app, L"ApplicationEditAllowed", false);
    for (UINT item : items)
        EXPECT_FALSE(Enabled(form, item)) << item;
}

// Each tool's run takes the application's values: Apply keeps its result in the experiment.
TEST_F(CorrectionApplicationsTest, ApplyKeepsEachToolsResultInTheExperiment) {
    const std::vector<SDimension> volume = {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 8}};
    const CString stack = Image(L"Stack", volume, 0.1e-6);
    // With 256 samples per plane, index 1024 is the first sample of plane 4. That single bright
    // point on a background of 1 serves as the PSF, in the same size and spacing as the stack.
    const CString psf =
        Image(L"PSF", volume, 0.1e-6, [](uint64_t i) { return BYTE(i == 8 * 16 * 16 / 2 ? 200 : 1); });
    // Each case names a leaf and sets what its tool needs beyond the source image; an empty
    // function means that the defaults will do.
    struct SCase {
        const wchar_t* leaf;
        std::function<void(CApp_Application_ImageTool&)> set;
    };
    const SCase cases[] = {
        {L"__WienerFilter", [&](CApp_Application_ImageTool& app) { Write(app, L"PSF_Image", psf); }},
        {L"__4PI_Deconv_Filter", [](CApp_Application_ImageTool&) {}},
        {L"__PhaseCorrection",
         [](CApp_Application_ImageTool& app) { Write(app, L"Displacement", int32_t{2}); }},
    };
    // Counted after the stack and the PSF were added; the loop then raises it by one per tool, so
    // a run that kept no image or more than one fails.
    int32_t images = experiment->GetImageCollection()->GetCount();
    for (const SCase& tool : cases) {
        // Opened through the common base class, because the loop uses only parameters and buttons
        // that the tools share.
        auto* app = Open<CApp_Application_ImageTool>(tool.leaf, stack);
        ASSERT_NE(app, nullptr) << tool.leaf;
        tool.set(*app);
        CString output;
        // The output name is read before Apply, so the check below uses the name that was set when
        // the run began.
        ASSERT_TRUE(app->GetOwnSubject().GetValueByName(L"ImageTool_OutputFileName", output));
        QAbstractButton* apply = Button(*app, QStringLiteral("Apply"));
        ASSERT_NE(apply, nullptr) << tool.leaf;
        apply->click();
        Deliver();
        // Message boxes are recorded instead of shown, so a complaint from the run would appear in
        // this list.
        EXPECT_TRUE(boxes.Shown().empty()) << tool.leaf;
        EXPECT_EQ(experiment->GetImageCollection()->GetCount(), ++images) << tool.leaf;
        // The result is stored under the output name with "_00" appended.
        EXPECT_NE(ImageNamed(*experiment, output + L"_00"), nullptr) << tool.leaf;
    }
}

} // namespace
