// The linear filtering opened by the tree paths of its leaves on images of the real store: the leaf's
// settings, one direction check box per dimension, the cut-off wavelength and Apply.
#include "Applications/imagetools/App_Application_ImageTool_Filtering.h"

#include "Applications/imagetool_forms/App_Application_ImageToolSelection.h"
#include "Applications/imagetool_forms/LinearFilterFormTemplates.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using documents_testing::SDimension;
using DimInfo = CApp_FormView_ImageTool_LinearFilter_Dimension::SFilterDimInfo;
namespace T = LinearFilterFormTemplates;

// Fixture with one experiment for the tests that need a running application. Image adds and
// selects a source, Open starts the filtering from a given leaf, and the static helpers read the
// direction list and find check boxes, buttons and other controls.
class FilteringApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
    }

    CString Image(const wchar_t* name, const std::vector<SDimension>& dimensions) {
        // The samples stay below 251 and so fit a byte; sample 7 is 259 % 251 = 8. Neighbours
        // differ strongly, which gives the filters something to work on.
        CNDMultiDimImage& image =
            AddImage(*experiment, name, dimensions, 1, [](uint64_t i) { return BYTE((i * 37) % 251); });
        image.GetDescription()->SetBitsPerSample(8);
        // Relies on the experiment having a CModelViews with a first window. The image is selected
        // before the window is activated.
        auto& window = *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
        window.SelectImage(name);
        window.Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    // Three directions plus two channels, four dimensions in all; the depth can be changed to get
    // a second image of another shape.
    static std::vector<SDimension> Volume(uint32_t depth = 4) {
        return {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, depth}, {NDKind::Channel, 2}};
    }
    CNDMultiDimImage* ImageNamed(const CString& name) const {
        return ApplicationManagerTest::ImageNamed(*experiment, name);
    }

    // Turns the parameter's nested list into pairs of name and setting, in list order. An entry of
    // another type fails the expectation but is still added with default values, so the number of
    // entries stays right.
    static std::vector<std::pair<CString, DimInfo>> Entries(CApp_Application_ImageTool& app) {
        const CLSubject list = Read<CLSubject>(app, L"FilterDimCheckBoxes");
        std::vector<std::pair<CString, DimInfo>> entries;
        for (int i = 0; i < list.GetParamCount(); ++i) {
            DimInfo info;
            EXPECT_TRUE(list.GetValueByName(list.GetNameAt(i), info));
            entries.emplace_back(list.GetNameAt(i), info);
        }
        return entries;
    }
    // The dimension forms' check boxes, in their order on screen.
    static std::vector<QCheckBox*> DirectionBoxes(QWidget& app) {
        std::vector<std::pair<int, QCheckBox*>> found;
        // Dimension forms share one control id, so several boxes match. Hidden ones are left out.
        for (QCheckBox* box : app.findChildren<QCheckBox*>())
            if (GetDlgCtrlID(*box) == T::kDimensionCheck && box->isVisibleTo(&app))
                found.emplace_back(box->mapTo(&app, QPoint(0, 0)).y(), box);
        // Qt returns children in the order of the object tree, which need not be the order on
        // screen. Sorting by the height within the application makes index 0 the topmost box.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QCheckBox*> boxes;
        for (const auto& entry : found)
            boxes.push_back(entry.second);
        return boxes;
    }
    // Unlike Button, this takes hidden controls too and returns the first match or null, so the
    // root should be the one form that holds the id.
    template <class Item> static Item* ItemIn(QWidget& root, UINT id) {
        for (Item* item : root.findChildren<Item*>())
            if (GetDlgCtrlID(*item) == id)
                return item;
        return nullptr;
    }
    static QAbstractButton* Button(QWidget& app, const QString& text) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }
    // The leaf is a parameter here, since one application class serves blur, sharpen and high-pass
    // leaves with different start settings.
    CApp_Application_ImageTool_Filtering* Open(const wchar_t* treeId, const CString& source) {
        return ApplicationManagerTest::Open<CApp_Application_ImageTool_Filtering>(treeId, source);
    }
    static void SaveArtifact(QWidget& window, const char* name) {
        QApplication::processEvents();
        QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
    }

    CModelExperiment* experiment = nullptr;
};

// Needs neither window nor image, as ForLeaf works out the settings from the leaf's name alone.
TEST(FilteringSettingsTest, EachLeafStartsWithItsKindKernelAndFactor) {
    struct SCase {
        const wchar_t* leaf;
        EITLinearFilteringFilterTyp kind;
        int32_t kernel;
        double factor;
    };
    // In the numbered blur and high-pass rows the kernel is twice the number plus one: 1 gives 3,
    // 7 gives 15, 15 gives 31. In the numbered sharpening rows the factor is the number plus one,
    // while the kernels are 3, 7 and 13.
    const SCase cases[] = {
        {L"__Blur", eITCSmoothFilter, 13, 0.0},          {L"__Sharpen", eITCSharpFilter, 3, 6.0},
        {L"__Highpass", eITCHighPassFilter, 13, 0.0},    {L"__Blur1", eITCSmoothFilter, 3, 0.0},
        {L"__Blur7", eITCSmoothFilter, 15, 0.0},         {L"__Highpass15", eITCHighPassFilter, 31, 0.0},
        {L"__SharpenDetails1", eITCSharpFilter, 3, 2.0}, {L"__SharpenMidBand3", eITCSharpFilter, 7, 4.0},
        {L"__SharpenCoarse5", eITCSharpFilter, 13, 6.0}, {L"__Roughness", eITCHighPassFilter, 13, 0.0},
        {L"__Waviness", eITCSmoothFilter, 13, 0.0},
    };
    for (const SCase& c : cases) {
        const std::optional<SFilteringSettings> settings = SFilteringSettings::ForLeaf(c.leaf);
        // Ends the test before an empty optional is read.
        ASSERT_TRUE(settings.has_value()) << c.leaf;
        EXPECT_EQ(settings->kind, c.kind) << c.leaf;
        EXPECT_EQ(settings->kernelSize, c.kernel) << c.leaf;
        EXPECT_EQ(settings->sharpFactor, c.factor) << c.leaf;
        // A leaf names no directions; they come from the dimensions of the image once there is
        // one.
        EXPECT_TRUE(settings->directions.empty());
    }
    // Numbers just outside the range, the gallery node and a leaf of another tool must give no
    // settings at all, not default ones.
    for (const wchar_t* other :
         {L"__Blur16", L"__SharpenMidBand6", L"__Blur0", L"__BlurGallery", L"__Median"})
        EXPECT_FALSE(SFilteringSettings::ForLeaf(other).has_value()) << other;
}

TEST_F(FilteringApplicationTest, ASharpeningLeafStartsWithItsSettingsAndShowsTheFactorSlider) {
    const CString source = Image(L"Cells", Volume());
    auto* app = Open(L"__SharpenMidBand3", source);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<EITLinearFilteringFilterTyp>(*app, L"FilterTyp"), eITCSharpFilter);
    EXPECT_EQ(Read<int32_t>(*app, L"KernelSize"), 7);
    EXPECT_EQ(Read<double>(*app, L"SharpFactor"), 4.0);
    ASSERT_NE(app->GetSharpFactorForm(), nullptr);
    EXPECT_TRUE(app->GetSharpFactorForm()->isVisible());

    // A reset brings the leaf's settings back.
    Write(*app, L"KernelSize", int32_t(21));
    // The kernel size was moved away from 7 first, otherwise the reset could not be told from
    // doing nothing.
    app->OnReset();
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"KernelSize"), 7);

    auto* blur = Open(L"__Blur", source);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(Read<int32_t>(*blur, L"KernelSize"), 13);
    // For a blur leaf the factor form is not created, so the result is null and not a hidden form.
    EXPECT_EQ(blur->GetSharpFactorForm(), nullptr);
}

TEST_F(FilteringApplicationTest, EveryDimensionButTheChannelsGetsACheckBoxAndTheFirstTwoAreTicked) {
    const CString source = Image(L"Cells", Volume());
    auto* app = Open(L"__Blur", source);
    ASSERT_NE(app, nullptr);
    const auto entries = Entries(*app);
    // The image has four dimensions, but the channels are no filter direction and get no entry.
    ASSERT_EQ(entries.size(), 3u);
    const uint32_t kinds[] = {NDKind::X, NDKind::Y, NDKind::Z};
    for (size_t i = 0; i < 3; ++i) {
        // Entries are named by position from zero, so Dimension_2 is z here.
        CString name;
        name.Format(L"Dimension_%d", int(i));
        EXPECT_EQ(entries[i].first, name);
        EXPECT_EQ(entries[i].second, (DimInfo{CNDDegreeOfFreedom::GetName(kinds[i]), i < 2}));
    }
    // This list holds just the kinds that are ticked, derived from the entries checked above.
    EXPECT_EQ(Read<std::vector<uint32_t>>(*app, L"FilterDimDOFs"),
              (std::vector<uint32_t>{NDKind::X, NDKind::Y}));

    std::vector<QCheckBox*> boxes = DirectionBoxes(*app);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2]->text(),
              "  " + QString::fromStdWString(CNDDegreeOfFreedom::GetName(NDKind::Z).GetString()) +
                  " - Dimension");
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[2]->isChecked());
    SaveArtifact(*app, "linear-filtering.png");

    // Ticking z filters along it too; the ticks stay through further cycles.
    boxes[2]->click();
    // The tick reaches the parameters only with the delivered changes, so the list is read after
    // this.
    Deliver();
    EXPECT_EQ(Read<std::vector<uint32_t>>(*app, L"FilterDimDOFs"),
              (std::vector<uint32_t>{NDKind::X, NDKind::Y, NDKind::Z}));
    // An unrelated change runs another cycle, which must not rebuild the entries with their first
    // ticks.
    Write(*app, L"KernelSize", int32_t(5));
    EXPECT_TRUE(Entries(*app)[2].second.filter);

    // Another image starts from its first two dimensions again.
    const CString other = Image(L"Other", Volume(6));
    // The image is changed through the document tree while the application stays open, so the
    // pointer to it remains in use.
    WriteManager(manager->GetParamIds().documentTreeSel, other);
    EXPECT_EQ(Read<std::vector<uint32_t>>(*app, L"FilterDimDOFs"),
              (std::vector<uint32_t>{NDKind::X, NDKind::Y}));
    // The boxes are looked up again, as those found earlier need not outlive the change of image.
    boxes = DirectionBoxes(*app);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(boxes[2]->isChecked());
}

TEST_F(FilteringApplicationTest, TheKernelSizeShowsItsCutOffWavelengthOnceThereIsAnImage) {
    // Without an image there is nothing to show and nothing to edit.
    auto* app = Open(L"__Blur", CString());
    ASSERT_NE(app, nullptr);
    QWidget* form = app->GetFilterForm();
    ASSERT_NE(form, nullptr);
    // Looked up within the filter form and not the whole application, since ItemIn takes the first
    // control with the id.
    auto* label = ItemIn<QLabel>(*form, T::kWavelengthValue);
    auto* edit = ItemIn<QLineEdit>(*form, T::kKernelEdit);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(label->text(), QString());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(Entries(*app).empty());

    WriteManager(manager->GetParamIds().documentTreeSel, Image(L"Cells", Volume()));
    // Label and edit are the ones found before there was an image, so the form must be updated in
    // place. The wavelength does not grow in step with the kernel: from 3 to 301 it rises only
    // from 3.77 to 46.22, and a kernel of 1 gives zero.
    for (const auto& [kernel, text] :
         {std::pair{3, " 3.77 Pixel"}, {301, " 46.22 Pixel"}, {1, " 0.00 Pixel"}}) {
        Write(*app, L"KernelSize", int32_t(kernel));
        EXPECT_EQ(label->text(), QString(text)) << kernel;
    }
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(FilteringApplicationTest, ApplyPutsTheFilteredImageIntoTheExperiment) {
    const CString source = Image(L"Cells", Volume());
    auto* app = Open(L"__Blur1", source);
    ASSERT_NE(app, nullptr);
    // Read before Apply, so that it is the name this run starts with.
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    QAbstractButton* apply = Button(*app, QStringLiteral("Apply"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    // The stored image carries the output name with _00 added.
    CNDMultiDimImage* filtered = ImageNamed(output + L"_00");
    ASSERT_NE(filtered, nullptr) << output.GetString();
    // Filtering keeps the channels and the depth, so the result has four dimensions like the
    // source.
    EXPECT_EQ(filtered->GetDimensionCount(), 4);
}

TEST_F(FilteringApplicationTest, TheBlurGalleryShowsEachLeafsFilterOfTheCurrentImage) {
    const CString source = Image(L"Cells", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 2}});
    WriteManager(manager->GetParamIds().documentTreeSel, source);
    const CApp_Application_Tree::SNode* gallery = Find(manager->GetTree().GetRoot(), L"__BlurGallery");
    ASSERT_NE(gallery, nullptr);
    WriteManager(manager->GetParamIds().applicationTreeSel, manager->GetTree().GetNodePath(gallery));
    // Selecting the gallery node opens a chooser and not the filtering itself, so the cast also
    // checks which application has come up.
    auto* chooser = dynamic_cast<CApp_Application_ImageToolSelection*>(manager->GetCurrentApplication());
    ASSERT_NE(chooser, nullptr);
    CWnd_ImagePreView_ToolPreview* grid = chooser->GetToolPreview();
    ASSERT_NE(grid, nullptr);
    // One thumbnail for each of the leaves __Blur1 to __Blur15 that the loop goes through.
    ASSERT_EQ(grid->GetThumbnailCount(), 15);
    std::vector<CThumbnailWnd*> thumbnails;
    for (int number = 1; number <= 15; ++number) {
        CString leaf;
        leaf.Format(L"__Blur%d", number);
        // Leaves count from 1 and image sources from 0, so __Blur1 belongs to source 0. The source
        // made here is only asked for its type and is not kept.
        EXPECT_NE(dynamic_cast<CPreviewImageCreating_Filtering*>(grid->CreateImageSource(number - 1).get()),
                  nullptr)
            << number;
        thumbnails.push_back(grid->FindThumbnail(grid->FindEntryId(leaf)));
        ASSERT_NE(thumbnails.back(), nullptr) << number;
        // Fires the timer's signal at once instead of waiting for it to run out. It goes through
        // the meta-object because timeout is a private signal that outside code cannot emit
        // directly.
        QMetaObject::invokeMethod(&thumbnails.back()->PendingTimer(), "timeout");
    }
    // Drawing the thumbnails makes their previews.
    SaveArtifact(*chooser, "linear-filtering-gallery.png");
    // Has to come after the picture was taken, as a thumbnail has no preview before it is drawn.
    for (CThumbnailWnd* thumbnail : thumbnails)
        EXPECT_NE(thumbnail->GetPreviewImage(), nullptr) << thumbnail->GetLabelText().GetString();
}

} // namespace
