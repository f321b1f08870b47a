/*
 * Checks the rules that decide whether a command is offered, without any real window. A fixture
 * installs a fake situation as the one the CanExecute functions consult; it hands out a fake
 * window per model and reports application states such as busy or scanning. The tests are mostly
 * tables that pair a command with the answer, number or state it should depend on, and switch that
 * one thing while the rest stays fixed. Since all rows of a table share one window, each loop sets
 * or clears what it touches before the next row.
 */
#include "automation/CommandAvailability.h"

#include "automation/core/Model.h"
#include "automation/core/ModelDependend.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// An image window whose every answer the test sets.
struct SFakeWindow final : CImageWindowQueries {
    bool nextFrame = false, previousFrame = false, firstFrame = false, lastFrame = false;
    bool toggleMovie = false, selectSlice = false, zoom = false, navigation3D = false, deleteROIs = false;
    bool fromImageA = false, fromImageB = false, directRender = false;
    bool quantificationViewer = false, exportQuantification = false;
    // By the numbers in the command table below, 0 and 1 are the two select modes and the others
    // define a shape.
    int32_t roiInteractionMode = 0;
    // Each set holds the numbers the window says yes to, so an empty set refuses everything.
    // Filling in a single number shows which one a command really asks for.
    std::set<int32_t> channels, quantificationMethods, roiInteractions;
    std::set<uint32_t> additions;
    // Null until a test puts an image in, and GetImage then reports a window without one. The
    // window owns the image and lends out a plain pointer.
    std::unique_ptr<CNDMultiDimImage> image;

    bool CanGoToNextFrame() const override { return nextFrame; }
    bool CanGoToPreviousFrame() const override { return previousFrame; }
    bool CanGoToFirstFrame() const override { return firstFrame; }
    bool CanGoToLastFrame() const override { return lastFrame; }
    bool CanToggleMovie() const override { return toggleMovie; }
    bool CanSelectSlice() const override { return selectSlice; }
    bool CanZoom() const override { return zoom; }
    bool IsChannelAvailable(int32_t channel) const override { return channels.count(channel) > 0; }
    bool CanSetQuantificationMethod(int32_t method) const override {
        return quantificationMethods.count(method) > 0;
    }
    bool CanSetROIInteraction(int32_t mode) const override { return roiInteractions.count(mode) > 0; }
    bool CanShowAddition(uint32_t flag) const override { return additions.count(flag) > 0; }
    bool CanSet3DNavigation() const override { return navigation3D; }
    bool CanDeleteROIs() const override { return deleteROIs; }
    bool CanCalculateFromImageA() const override { return fromImageA; }
    bool CanCalculateFromImageB() const override { return fromImageB; }
    bool IsDirectRender() const override { return directRender; }
    int32_t GetROIInteractionMode() const override { return roiInteractionMode; }
    CNDAImage* GetImage() const override { return image.get(); }
    bool HasQuantificationViewer() const override { return quantificationViewer; }
    // Export needs a viewer to be there as well, so exportQuantification can stay true while a
    // test switches just the viewer.
    bool CanExportQuantification() const override { return quantificationViewer && exportQuantification; }
};

// The program around the windows: which window belongs to which model (null: the active window).
struct SFakeSituation final : CCommandSituation {
    // The windows are borrowed, not owned, and have to outlive their entry.
    std::map<CModel*, SFakeWindow*> windows;
    bool busy = false, annotations = false, roiScan = false, zoomIn = false, bleach = false;

    const CImageWindowQueries* GetImageViewer(CModel* model) override {
        // A model without an entry gives null, meaning no window. Looking up with find matters, as
        // operator[] would add an entry for each model asked about.
        const auto found = windows.find(model);
        return found == windows.end() ? nullptr : found->second;
    }
    bool IsBusy() const override { return busy; }
    bool HasCurrentAnnotations() const override { return annotations; }
    bool IsRoiScanEnabled() const override { return roiScan; }
    bool IsZoomInEnabled() const override { return zoomIn; }
    bool IsBleachEnabled() const override { return bleach; }
};

class CommandAvailabilityTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The call returns the situation it replaces. Null here shows that no earlier test left
        // one installed.
        EXPECT_EQ(SetCommandSituation(&situation), nullptr);
    }
    void TearDown() override {
        // Taken out before the fixture's members are destroyed, since the installed pointer leads
        // to one of them. Getting the same address back shows that nobody replaced it during the
        // test.
        EXPECT_EQ(SetCommandSituation(nullptr), &situation);
        HermeticTest::TearDown();
    }

    // Uses the null key, under which commands called without a model look for their window.
    void OpenActiveWindow() { situation.windows[nullptr] = &active; }

    SFakeSituation situation;
    SFakeWindow active;
};

using Availability = std::function<bool()>;

// Carries a command into a table with a name for failure texts. Functions without parameters fit
// in directly; the others are wrapped in a lambda that fixes the model and, where there is one,
// the value.
struct SNamedCommand {
    const char* name;
    Availability canExecute;
};

TEST_F(CommandAvailabilityTest, CommandsFollowTheWindowTheAnnotationAndTheBusyState) {
    struct SSituation {
        const char* name;
        bool window, annotations, quantification, busy, movie;
    };
    const SSituation situations[] = {
        {"no window", false, false, false, false, false},
        {"no window, an annotation", false, true, false, false, false},
        {"a window", true, false, false, false, false},
        {"a window and an annotation", true, true, false, false, false},
        {"a quantification", true, false, true, false, false},
        {"a quantification and an annotation", true, true, true, false, false},
        {"a busy application", true, false, false, true, false},
        {"a movie", true, false, false, false, true},
    };
    // One letter per situation above: T available, F not.
    const std::pair<SNamedCommand, const char*> rows[] = {
        {{"SetGallery", [] { return CanExecuteSetGallery(nullptr); }}, "FFTTTTTT"},
        {{"SetMeshLOD", [] { return CanExecuteSetMeshLOD(nullptr); }}, "FFTTTTTT"},
        {{"PrintActivePane", CanExecutePrintActivePane}, "FFTTTTTT"},
        {{"SetCytoVisibleElements", CanExecuteSetCytoVisibleElements}, "FFTTTTTT"},
        {{"RememberViewerSnapShot", CanExecuteRememberViewerSnapShot}, "TTTTTTTT"},
        {{"RememberActivePaneImage", CanExecuteRememberActivePaneImage}, "TTTTTTTT"},
        {{"RememberActivePaneSnapShot", CanExecuteRememberActivePaneSnapShot}, "TTTTTTTT"},
        {{"Print", CanExecutePrint}, "FTTTTTTF"},
        {{"PrintQuantification", CanExecutePrintQuantification}, "FFFFTTFF"},
        {{"ExportQuantification", CanExecuteExportQuantification}, "FFFFTTFF"},
        {{"SetRendereringMethod", [] { return CanExecuteSetRendereringMethod(nullptr); }}, "FFTTTTFT"},
        {{"SetCalculationMethod 1", [] { return CanExecuteSetCalculationMethod(nullptr, 1); }}, "FFTTTTTT"},
        {{"SetRendereringAndCalculationMethod 1",
          [] { return CanExecuteSetRendereringAndCalculationMethod(nullptr, 1); }},
         "FFTTTTFT"},
    };
    // The index picks both the situation and the letter in each row, so a new situation needs one
    // more letter at the same place in all strings. For Print, "FTTTTTTF", index 0 is no window,
    // index 1 an annotation alone and index 7 a movie.
    for (size_t s = 0; s < std::size(situations); ++s) {
        const SSituation& at = situations[s];
        // Every state is written anew in each round, because the window and the situation keep
        // what the previous round set.
        situation.windows.clear();
        if (at.window)
            OpenActiveWindow();
        situation.annotations = at.annotations;
        situation.busy = at.busy;
        active.quantificationViewer = at.quantification;
        // Left true throughout: the fake combines it with the viewer, so the export row follows
        // the quantification column alone.
        active.exportQuantification = true;
        active.directRender = at.movie;
        for (const auto& [command, expected] : rows)
            EXPECT_EQ(command.canExecute(), expected[s] == 'T') << command.name << " with " << at.name;
    }
}

TEST_F(CommandAvailabilityTest, AQuantificationThatCannotBeExportedOffersNoExport) {
    OpenActiveWindow();
    // The export flag keeps its default of false, so a viewer is open but refuses export. Printing
    // needs just the viewer and stays available.
    active.quantificationViewer = true;
    EXPECT_FALSE(CanExecuteExportQuantification());
    EXPECT_TRUE(CanExecutePrintQuantification());
}

TEST_F(CommandAvailabilityTest, CommandsWithTheirOwnQueryFollowIt) {
    // Each row names the member of the fake window that its command should follow. Calculation
    // methods 4 and 16 share the answer for image B, while both commands with method 2 use the one
    // for image A.
    const std::pair<SNamedCommand, bool SFakeWindow::*> rows[] = {
        {{"NextFrame", [] { return CanExecuteNextFrame(nullptr); }}, &SFakeWindow::nextFrame},
        {{"PreviousFrame", [] { return CanExecutePreviousFrame(nullptr); }}, &SFakeWindow::previousFrame},
        {{"FirstFrame", [] { return CanExecuteFirstFrame(nullptr); }}, &SFakeWindow::firstFrame},
        {{"LastFrame", [] { return CanExecuteLastFrame(nullptr); }}, &SFakeWindow::lastFrame},
        {{"ToggleMovie", [] { return CanExecuteToggleMovie(nullptr); }}, &SFakeWindow::toggleMovie},
        {{"SelectASlice", [] { return CanExecuteSelectASlice(nullptr); }}, &SFakeWindow::selectSlice},
        {{"ViewerZoom", [] { return CanExecuteViewerZoom(nullptr); }}, &SFakeWindow::zoom},
        {{"Set3DNavigationMode", [] { return CanExecuteSet3DNavigationMode(nullptr); }},
         &SFakeWindow::navigation3D},
        {{"DeleteROIs", [] { return CanExecuteDeleteROIs(nullptr); }}, &SFakeWindow::deleteROIs},
        {{"SetCalculationMethod 2", [] { return CanExecuteSetCalculationMethod(nullptr, 2); }},
         &SFakeWindow::fromImageA},
        {{"SetCalculationMethod 4", [] { return CanExecuteSetCalculationMethod(nullptr, 4); }},
         &SFakeWindow::fromImageB},
        {{"SetCalculationMethod 16", [] { return CanExecuteSetCalculationMethod(nullptr, 16); }},
         &SFakeWindow::fromImageB},
        {{"SetRendereringAndCalculationMethod 2",
          [] { return CanExecuteSetRendereringAndCalculationMethod(nullptr, 2); }},
         &SFakeWindow::fromImageA},
    };
    for (const auto& [command, answer] : rows) {
        // A row passes through five states: no window, answer true, answer false, answer true
        // again, and busy. The true and false steps show that the answer is asked for on each call
        // and is not kept.
        situation.windows.clear();
        EXPECT_FALSE(command.canExecute()) << command.name << " without a window";
        OpenActiveWindow();
        active.*answer = true;
        EXPECT_TRUE(command.canExecute()) << command.name;
        active.*answer = false;
        EXPECT_FALSE(command.canExecute()) << command.name;
        active.*answer = true;
        situation.busy = true;
        // Of the rows above only SetRendereringAndCalculationMethod has this prefix. It is refused
        // while the application is busy, and the plain calculation methods and the rest are not.
        const bool waitsForIdle = std::string(command.name).starts_with("SetRenderering");
        EXPECT_EQ(command.canExecute(), !waitsForIdle) << command.name << " while busy";
        situation.busy = false;
        // The window is shared by all rows, so a left-over true could make a later row pass for
        // the wrong reason.
        active.*answer = false;
    }
    OpenActiveWindow();
    // Calculation methods are single values, 1, 2, 4, 8 and 16 in these tests. A combination such
    // as 3 or 5, or a number beyond them, is refused even with a window open.
    for (const int32_t method : {0, 3, 5, 32, -1})
        EXPECT_FALSE(CanExecuteSetCalculationMethod(nullptr, method)) << method;
}

TEST_F(CommandAvailabilityTest, CommandsOfAValueAskForTheirOwnValue) {
    struct SRow {
        SNamedCommand command;
        // Points to the set the command's number is looked up in, so channels, quantification
        // methods and ROI interactions can share one loop.
        std::set<int32_t> SFakeWindow::*values;
        int32_t value;
    };
    const SRow rows[] = {
        {{"ViewSetChannel0", [] { return CanExecuteViewSetChannel0(nullptr); }}, &SFakeWindow::channels, 0},
        {{"ViewSetChannel1", [] { return CanExecuteViewSetChannel1(nullptr); }}, &SFakeWindow::channels, 1},
        {{"ViewSetChannel2", [] { return CanExecuteViewSetChannel2(nullptr); }}, &SFakeWindow::channels, 2},
        {{"ViewSetChannel3", [] { return CanExecuteViewSetChannel3(nullptr); }}, &SFakeWindow::channels, 3},
        {{"ViewSetChannel4", [] { return CanExecuteViewSetChannel4(nullptr); }}, &SFakeWindow::channels, 4},
        {{"ViewSetChannel5", [] { return CanExecuteViewSetChannel5(nullptr); }}, &SFakeWindow::channels, 5},
        {{"ViewSetChannel6", [] { return CanExecuteViewSetChannel6(nullptr); }}, &SFakeWindow::channels, 6},
        {{"ViewSetChannel7", [] { return CanExecuteViewSetChannel7(nullptr); }}, &SFakeWindow::channels, 7},
        {{"QuantifyProfile", [] { return CanExecuteSetQuantificationQuantifyProfile(nullptr); }},
         &SFakeWindow::quantificationMethods,
         0},
        {{"QuantifyLivecell", [] { return CanExecuteSetQuantificationQuantifyLivecell(nullptr); }},
         &SFakeWindow::quantificationMethods,
         1},
        {{"QuantifyFastLivecell", [] { return CanExecuteSetQuantificationQuantifyFastLivecell(nullptr); }},
         &SFakeWindow::quantificationMethods,
         1},
        {{"SumProfile", [] { return CanExecuteSetQuantificationSumProfile(nullptr); }},
         &SFakeWindow::quantificationMethods,
         3},
        {{"QuantifyHistogramm", [] { return CanExecuteSetQuantificationQuantifyHistogramm(nullptr); }},
         &SFakeWindow::quantificationMethods,
         4},
        {{"Materials", [] { return CanExecuteSetQuantificationMaterials(nullptr); }},
         &SFakeWindow::quantificationMethods,
         5},
        {{"CFMask", [] { return CanExecuteSetQuantificationCFMask(nullptr); }},
         &SFakeWindow::quantificationMethods,
         6},
        {{"VolumeCurve", [] { return CanExecuteSetQuantificationVolumeCurve(nullptr); }},
         &SFakeWindow::quantificationMethods,
         7},
        {{"SurfaceArea", [] { return CanExecuteSetQuantificationSurfaceArea(nullptr); }},
         &SFakeWindow::quantificationMethods,
         8},
        {{"AreaAnalysis", [] { return CanExecuteSetQuantificationAreaAnalysis(nullptr); }},
         &SFakeWindow::quantificationMethods,
         9},
        {{"QuantificationNone", [] { return CanExecuteSetQuantificationNone(nullptr); }},
         &SFakeWindow::quantificationMethods,
         -1},
        {{"SelectAndMove", CanExecuteSetROIInteractionSelectAndMove}, &SFakeWindow::roiInteractions, 0},
        {{"SelectAndRotate", CanExecuteSetROIInteractionSelectAndRotate}, &SFakeWindow::roiInteractions, 1},
        {{"DefineXT", CanExecuteSetROIInteractioneDefineXT}, &SFakeWindow::roiInteractions, 2},
        {{"DefineRect", CanExecuteSetROIInteractionDefineRect}, &SFakeWindow::roiInteractions, 3},
        {{"DefineEllipse", CanExecuteSetROIInteractioneDefineEllipse}, &SFakeWindow::roiInteractions, 4},
        {{"DefineLine", CanExecuteSetROIInteractionDefineLine}, &SFakeWindow::roiInteractions, 5},
        {{"DefinePolygon", CanExecuteSetROIInteractioneDefinePolygon}, &SFakeWindow::roiInteractions, 6},
        {{"DefinePolyline", CanExecuteSetROIInteractioneDefinePolyline}, &SFakeWindow::roiInteractions, 7},
        {{"DefinePoint", CanExecuteSetROIInteractionDefinePoint}, &SFakeWindow::roiInteractions, 9},
    };
    OpenActiveWindow();
    for (const SRow& row : rows) {
        // The range covers the lowest and the highest number in the table, -1 for no
        // quantification and 9 for the area analysis and the point. In each row exactly one round
        // of the eleven should say yes; for the histogram it is the one with 4.
        for (int32_t value = -1; value <= 9; ++value) {
            active.*row.values = {value};
            EXPECT_EQ(row.command.canExecute(), value == row.value) << row.command.name << " with " << value;
        }
        // Emptied so that the next row using the same set starts from nothing.
        active.*row.values = {};
    }

    const std::pair<SNamedCommand, uint32_t> additions[] = {
        {{"AdditionRatio", [] { return CanExecuteToggleAdditionRatio(nullptr); }}, 1},
        {{"AdditionOverlay", [] { return CanExecuteToggleAdditionOverlay(nullptr); }}, 2},
        {{"AdditionCytoOverlay", [] { return CanExecuteToggleAdditionCytoOverlay(nullptr); }}, 4},
        {{"AdditionCyto2D", [] { return CanExecuteToggleAdditionCyto2D(nullptr); }}, 8},
        {{"AdditionCyto3D", [] { return CanExecuteToggleAdditionCyto3D(nullptr); }}, 16},
    };
    for (const auto& [command, flag] : additions) {
        // The additions are single bits from 1 to 16. Showing one at a time proves that a command
        // tests its own bit: the 3D one says yes to 16 alone.
        for (const uint32_t shown : {1u, 2u, 4u, 8u, 16u}) {
            active.additions = {shown};
            EXPECT_EQ(command.canExecute(), shown == flag) << command.name << " with " << shown;
        }
    }
}

TEST_F(CommandAvailabilityTest, CommandsOfAModelAskAboutThatModelsWindow) {
    // Serves just as a key: the situation looks windows up by the model's address.
    CModel window;
    SFakeWindow other;
    other.nextFrame = true;
    other.channels = {3};
    other.quantificationMethods = {4};
    other.roiInteractions = {3};
    // The only entry is the one for this model. There is no active window, so commands called with
    // null find none.
    situation.windows[&window] = &other;
    EXPECT_TRUE(CanExecuteSetGallery(&window));
    EXPECT_TRUE(CanExecuteNextFrame(&window));
    EXPECT_TRUE(CanExecuteViewSetChannel3(&window));
    EXPECT_TRUE(CanExecuteSetQuantificationQuantifyHistogramm(&window));
    // The ROI interactions act on the active window, which there is none of.
    EXPECT_FALSE(CanExecuteSetROIInteractionDefineRect());
    EXPECT_FALSE(CanExecuteSetGallery(nullptr));
    EXPECT_FALSE(CanExecutePrintActivePane());
}

// Builds an image from pairs of kind and size, in the order given. It has dimensions but no sample
// data, which is enough for a rule that looks at its shape. The same kind may appear twice.
std::unique_ptr<CNDMultiDimImage> ImageOf(const std::vector<std::pair<uint32_t, uint32_t>>& dimensions) {
    auto image = std::make_unique<CNDMultiDimImage>();
    for (const auto& [kind, size] : dimensions) {
        CNDDimensionSingle dimension;
        dimension.SetDegreeOfFreedom(CNDDegreeOfFreedom(kind));
        dimension.SetSize(size);
        EXPECT_TRUE(image->AddDimension(dimension, 0));
    }
    return image;
}

TEST_F(CommandAvailabilityTest, TheOrthogonalSectionNeedsASpatialVolume) {
    using namespace NDKind;
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> dimensions;
        bool available;
    };
    // Channels and dimensions of one element do not count against the image: a T of 1 passes where
    // a T of 5 fails. What remains has to be spatial and at most three dimensions, so a second Z
    // of 2 makes a fourth and fails, and so does a wavelength series of 8.
    const Case cases[] = {
        {"x, y, z and channels", {{X, 64}, {Y, 64}, {Channel, 3}, {Z, 10}}, true},
        {"x, y, z and a time series", {{X, 64}, {Y, 64}, {Z, 10}, {T, 5}}, false},
        {"x, y, z and a single time point", {{X, 64}, {Y, 64}, {Z, 10}, {T, 1}}, true},
        {"x, y, z and a fourth spatial dimension", {{X, 64}, {Y, 64}, {Z, 10}, {Z, 2}}, false},
        {"a plane", {{X, 64}, {Y, 64}}, true},
        {"x and a wavelength series", {{X, 64}, {Lambda, 8}}, false},
        {"no dimension above one element", {{X, 1}, {Channel, 2}}, true},
    };
    OpenActiveWindow();
    for (const Case& c : cases) {
        // The assignment also frees the image of the previous case, so nothing may hold on to the
        // pointer GetImage returned.
        active.image = ImageOf(c.dimensions);
        EXPECT_EQ(CanExecuteSetCalculationMethod(nullptr, 8), c.available) << c.what;
        EXPECT_EQ(CanExecuteSetRendereringAndCalculationMethod(nullptr, 8), c.available) << c.what;
    }

    active.image = ImageOf({{X, 64}, {Y, 64}, {Z, 10}});
    // Available to begin with, so each refusal below is due to the one state switched on before
    // it. That is why the ROI scan is switched off again before zoom-in is tried.
    ASSERT_TRUE(CanExecuteSetCalculationMethod(nullptr, 8));
    situation.roiScan = true;
    EXPECT_FALSE(CanExecuteSetCalculationMethod(nullptr, 8)) << "during ROI scan";
    situation.roiScan = false;
    situation.zoomIn = true;
    EXPECT_FALSE(CanExecuteSetCalculationMethod(nullptr, 8)) << "during zoom-in";
    situation.zoomIn = false;
    active.image.reset();
    EXPECT_FALSE(CanExecuteSetCalculationMethod(nullptr, 8)) << "without an image";
}

TEST_F(CommandAvailabilityTest, TheROIWizardNeedsRectanglesOutsideTheSelectModes) {
    EXPECT_TRUE(CanExecuteToggleROIWizard()) << "without a window";
    OpenActiveWindow();
    for (int32_t mode = 0; mode <= 9; ++mode) {
        active.roiInteractionMode = mode;
        // The wizard is for modes that define a shape, so the two select modes, 0 and 1, rule it
        // out even where rectangles are possible.
        const bool defining = mode != 0 && mode != 1;
        for (const bool rectangles : {false, true}) {
            // 3 is the number of the rectangle interaction, as in the DefineRect row above. With
            // mode 5 and this set the wizard is offered; with mode 5 and the empty set it is not.
            active.roiInteractions = rectangles ? std::set<int32_t>{3} : std::set<int32_t>{};
            situation.bleach = false;
            EXPECT_EQ(CanExecuteToggleROIWizard(), defining && rectangles)
                << "mode " << mode << ", rectangles " << rectangles;
            // Bleaching overrides both conditions: the wizard is offered in every mode, with or
            // without rectangles. The flag is cleared at the start of each round for that reason.
            situation.bleach = true;
            EXPECT_TRUE(CanExecuteToggleROIWizard()) << "bleaching, mode " << mode;
        }
    }
}

// A window that shows one model.
class CModelWindow : public CModelDependend {};

TEST_F(CommandAvailabilityTest, AWindowDependsOnTheModelLastSet) {
    CModelWindow window;
    EXPECT_EQ(window.GetModel(), nullptr);
    CModel model;
    // The model is set through the base type and read back through the window, as code that knows
    // just the base would do it.
    CModelDependend& dependend = window;
    EXPECT_EQ(dependend.SetModel(&model), &model);
    EXPECT_EQ(window.GetModel(), &model);
    // Null is a valid argument and detaches the window. SetModel returns the model now set, so
    // null comes back here.
    EXPECT_EQ(dependend.SetModel(nullptr), nullptr);
    EXPECT_EQ(window.GetModel(), nullptr);
}

} // namespace
