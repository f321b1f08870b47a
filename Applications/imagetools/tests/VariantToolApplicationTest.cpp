// The tools offered in ready-made variants, opened by their tree paths on images of the real store:
// each leaf's settings, the forms that follow the source image, the reset to the leaf's settings, the
// real run and the chooser's thumbnails made from each leaf's settings.

#include "Applications/imagetools/App_Application_ImageTool_FreeProjection.h"
#include "Applications/imagetools/App_Application_ImageTool_Leveling.h"
#include "Applications/imagetools/App_Application_ImageTool_Local_Threshold.h"
#include "Applications/imagetools/App_Application_ImageTool_Morphologie.h"
#include "Applications/imagetools/App_Application_ImageTool_Topo.h"
#include "Applications/imagetools/App_Application_ImageTool_Wavelet_Denoising.h"

#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_Application_ImageToolSelection.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_FreeProjection.h"
#include "Applications/imagetool_forms/FreeProjectionFormTemplates.h"
#include "Applications/imagetool_forms/VariantToolFormTemplates.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/processing/PreviewImageCreating.h"
#include "platform/texts/CutTexts.h"
#include "platform/testing/DialogRecorder.h"
#include "shell/views/GLPreviewWindows.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

using documents_testing::SDimension;
namespace T = VariantToolFormTemplates;
using Morphologie = CApp_Application_ImageTool_Morphologie;
using Wavelet = CApp_Application_ImageTool_Wavelet_Denoising;
using WaveletForm = CApp_FormView_ImageTool_Wavelet_Denoising;
using Projection = CApp_Application_ImageTool_FreeProjection;
namespace P = FreeProjectionFormTemplates;

// The tools tested here share one idea: a leaf of the tree carries a fixed setup in its
// description, the opened tool starts with it, and a reset returns to it. The helpers put an image
// into the experiment, find controls by id, caption or form class, and read the tool's values back
// after an input.
class VariantToolApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
    }

    // An image of the experiment, shown in its window: a bright square (200, or the largest value of
    // fewer bits) in the middle of each plane, 20 around it.
    CString Image(const wchar_t* name, const std::vector<SDimension>& dimensions, int32_t bits = 8) {
        // The first dimension has to be X, and its size also serves as the height when the row is
        // computed. The pattern therefore sits in the middle of each plane for square planes. For
        // a width of 16 the bright columns are those above 4 and below 12, that is 5 to 11, a
        // square of 7 x 7.
        const uint32_t width = dimensions[0].size;
        // With 8 bits min(200, 255) gives 200, with 6 bits min(200, 63) gives 63, so the bright
        // value stays within the bits announced below.
        const BYTE bright = BYTE(std::min(200, (1 << bits) - 1));
        CNDMultiDimImage& image = AddImage(*experiment, name, dimensions, 1, [width, bright](uint64_t i) {
            const uint64_t x = i % width, y = (i / width) % width;
            return x > width / 4 && x < 3 * width / 4 && y > width / 4 && y < 3 * width / 4 ? bright
                                                                                            : BYTE(20);
        });
        image.GetDescription()->SetBitsPerSample(bits);
        CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
        window.SelectImage(name);
        window.Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    CNDMultiDimImage* ImageNamed(const CString& name) const {
        return ApplicationManagerTest::ImageNamed(*experiment, name);
    }

    // Looks for the control id and also finds hidden buttons, while Button below goes by the
    // caption and wants a button that would be visible in the window.
    static QAbstractButton* ButtonIn(QWidget& root, UINT id) {
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
            if (GetDlgCtrlID(*button) == id)
                return button;
        return nullptr;
    }
    static QAbstractButton* Button(QWidget& root, const QString& text) {
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&root))
                return button;
        return nullptr;
    }
    // The forms of the type in their order on screen (the forms declare no meta-object of their own).
    template <class Form> static std::vector<Form*> Forms(QWidget& root) {
        std::vector<Form*> forms;
        for (QWidget* widget : root.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<Form*>(widget))
                forms.push_back(form);
        // findChildren gives the order in the object tree, so the forms are sorted by their upper
        // edge in the coordinates of the root. The tests rely on it when they take a form by its
        // index, for example the z size as the third. Two forms at the same height have no fixed
        // order.
        std::sort(forms.begin(), forms.end(), [&root](Form* a, Form* b) {
            return a->mapTo(&root, QPoint(0, 0)).y() < b->mapTo(&root, QPoint(0, 0)).y();
        });
        return forms;
    }
    static QLineEdit* EditIn(QWidget& root, UINT id) {
        for (QLineEdit* edit : root.findChildren<QLineEdit*>())
            if (GetDlgCtrlID(*edit) == id)
                return edit;
        return nullptr;
    }
    // What the edit of the form keeps of a typed value once the user leaves it.
    static void Type(QLineEdit& edit, const char* text) {
        edit.setText(text);
        // Setting the text alone does not hand the value over; the form takes it when the focus
        // leaves. sendEvent delivers at once and does not take ownership, so the event can live on
        // the stack.
        QFocusEvent leaving(QEvent::FocusOut);
        QApplication::sendEvent(&edit, &leaving);
    }
    static bool EditEnabled(QWidget& form) {
        // The first edit stands for the whole form. A form without an edit counts as disabled, so
        // an expected enabled form that lost its edit fails.
        const QList<QLineEdit*> edits = form.findChildren<QLineEdit*>();
        return !edits.isEmpty() && edits.front()->isEnabled();
    }
    static void SaveArtifact(QWidget& window, const char* name) {
        // Lets pending layout and paint events finish, so that the picture shows the state the
        // test has just reached.
        QApplication::processEvents();
        QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
    }

    // The chooser on the gallery shows one thumbnail of the current image per numbered leaf, each drawn
    // from the leaf's own settings once its placeholder time is over.
    void ExpectGalleryOfCurrentImage(const wchar_t* galleryId, const wchar_t* leafPrefix, int leaves,
                                     const char* artifact,
                                     const std::vector<SDimension>& dimensions = {
                                         {NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}}) {
        // The image has to exist and be selected before the gallery is opened, since the
        // thumbnails draw from the current image. A failed ASSERT ends this helper and leaves the
        // remaining leaves unchecked.
        const CString source = Image(L"Scan", dimensions);
        const CApp_Application_Tree::SNode* gallery = Find(manager->GetTree().GetRoot(), galleryId);
        ASSERT_NE(gallery, nullptr);
        manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().documentTreeSel, source);
        WriteManager(manager->GetParamIds().applicationTreeSel, manager->GetTree().GetNodePath(gallery));
        auto* chooser = dynamic_cast<CApp_Application_ImageToolSelection*>(manager->GetCurrentApplication());
        ASSERT_NE(chooser, nullptr);
        CWnd_ImagePreView_ToolPreview* grid = chooser->GetToolPreview();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetThumbnailCount(), leaves);
        for (int leaf = 1; leaf <= leaves; ++leaf) {
            CString treeId;
            // The ids are the prefix with a number from 1, for example "__Erosion1" to
            // "__Erosion15". An id of 0 from the grid means that it has no such entry.
            treeId.Format(L"%s%d", leafPrefix, leaf);
            const uint32_t id = grid->FindEntryId(treeId);
            ASSERT_NE(id, 0u) << treeId.GetString();
            CThumbnailWnd* thumbnail = grid->FindThumbnail(id);
            ASSERT_NE(thumbnail, nullptr);
            EXPECT_EQ(thumbnail->GetSourceText(), source);
            // The first grab paints the placeholder. The timer is then fired by hand, so the test
            // need not wait for it, and the second grab paints the thumbnail with the preview of
            // the leaf.
            thumbnail->grab();
            QMetaObject::invokeMethod(&thumbnail->PendingTimer(), "timeout");
            thumbnail->grab();
            EXPECT_NE(thumbnail->GetPreviewImage(), nullptr) << treeId.GetString();
        }
        SaveArtifact(*chooser->GetAppWindow(), artifact);
    }

    CModelExperiment* experiment = nullptr;
};

// ---- morphology

TEST_F(VariantToolApplicationTest, EveryMorphologyLeafCarriesItsOperationMaskAndSize) {
    struct SCase {
        const wchar_t* treeId;
        std::optional<SMorphologySetup> setup;
    };
    // A setup is operation, mask and size. The numbered leaves run through three masks with five
    // sizes each: 1 to 5 have mask 2, 6 to 10 mask 1, 11 to 15 mask 0, with sizes 2, 4, 6, 8, 10
    // in each five. Leaf 8 is thus the third of the second five: mask 1, size 6. Leaves without a
    // number have mask 2 and size 7. The numbers 0 and 16, a gallery and an unknown name have no
    // setup.
    const SCase cases[] = {{L"__Erosion", SMorphologySetup{0, 2, 7}},
                           {L"__Erosion1", SMorphologySetup{0, 2, 2}},
                           {L"__Erosion5", SMorphologySetup{0, 2, 10}},
                           {L"__Dilation6", SMorphologySetup{1, 1, 2}},
                           {L"__Open10", SMorphologySetup{2, 1, 10}},
                           {L"__Close11", SMorphologySetup{3, 0, 2}},
                           {L"__TopHat13", SMorphologySetup{4, 0, 6}},
                           {L"__BottomHat15", SMorphologySetup{5, 0, 10}},
                           {L"__Median", SMorphologySetup{6, 2, 7}},
                           {L"__Median8", SMorphologySetup{6, 1, 6}},
                           {L"__Erosion0", std::nullopt},
                           {L"__Erosion16", std::nullopt},
                           {L"__ErosionGallery", std::nullopt},
                           {L"__Blur1", std::nullopt}};
    for (const SCase& entry : cases) {
        EXPECT_EQ(Morphologie::SAppDescription::SetupOf(entry.treeId), entry.setup) << entry.treeId;
        if (!entry.setup)
            continue;
        // The tree's leaf was made by the same rule.
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), entry.treeId);
        ASSERT_NE(node, nullptr) << entry.treeId;
        // The tree stores descriptions by their base type; the cast proves that the leaf belongs
        // to the morphology tool before its setup is read.
        const auto* description = dynamic_cast<const Morphologie::SAppDescription*>(node->data.description);
        ASSERT_NE(description, nullptr) << entry.treeId;
        EXPECT_EQ(description->GetSetup(), *entry.setup) << entry.treeId;
        // The leaves share one operation id. Erosion, median and the others differ in the setup
        // and not in the operation that is started.
        EXPECT_EQ(description->GetOperationId(), 42019);
    }
}

TEST_F(VariantToolApplicationTest, MorphologyFormsFollowTheSourceAndResetRestoresTheLeaf) {
    const CString plane = Image(L"Plane", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 2}});
    // Leaf 8 stands for dilation (1) with mask 1 and size 6. On a plane the size counts for x and
    // y, while z stays at 1.
    auto* app = Open<Morphologie>(L"__Dilation8", plane);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<int32_t>(*app, L"OperationTyp"), 1);
    EXPECT_EQ(Read<int32_t>(*app, L"MaskTyp"), 1);
    EXPECT_EQ(Read<int32_t>(*app, L"xMaskSize"), 6);
    EXPECT_EQ(Read<int32_t>(*app, L"yMaskSize"), 6);
    EXPECT_EQ(Read<int32_t>(*app, L"zMaskSize"), 1);
    EXPECT_TRUE(ButtonIn(*app, T::kMaskCross)->isChecked());

    // A plane has x and y but no z: the z size cannot be edited.
    EXPECT_TRUE(Read<bool>(*app, L"MorphXExist"));
    EXPECT_TRUE(Read<bool>(*app, L"MorphYExist"));
    EXPECT_FALSE(Read<bool>(*app, L"MorphZExist"));
    // Four forms from top to bottom: the sizes in x, y and z, then the repetitions, which do not
    // depend on an axis and stay editable.
    const std::vector<CApp_FormViewSliderEdit*> sizes = Forms<CApp_FormViewSliderEdit>(*app);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_TRUE(EditEnabled(*sizes[0]));
    EXPECT_TRUE(EditEnabled(*sizes[1]));
    EXPECT_FALSE(EditEnabled(*sizes[2]));
    EXPECT_TRUE(EditEnabled(*sizes[3]));
    EXPECT_EQ(Read<int32_t>(*app, L"MorphMaxX"), 32);
    // A size beyond the image's extent falls back to the smallest.
    Write(*app, L"xMaskSize", int32_t{33});
    EXPECT_EQ(Read<int32_t>(*app, L"xMaskSize"), 1);

    // The mask form writes the shape; without editing it cannot.
    ButtonIn(*app, T::kMaskCube)->click();
    EXPECT_EQ(Read<int32_t>(*app, L"MaskTyp"), 0);
    // Locks the controls and is lifted again below, because the reset that follows is checked on
    // an editable tool.
    Write(*app, L"ApplicationEditAllowed", false);
    for (UINT id : {T::kMaskCube, T::kMaskCross, T::kMaskSphere})
        EXPECT_FALSE(ButtonIn(*app, id)->isEnabled()) << id;
    Write(*app, L"ApplicationEditAllowed", true);

    // The reset brings back the leaf's operation, mask and size.
    Write(*app, L"OperationTyp", int32_t{4});
    Write(*app, L"yMaskSize", int32_t{3});
    Write(*app, L"zMaskSize", int32_t{5});
    Button(*app, QStringLiteral("Reset"))->click();
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"OperationTyp"), 1);
    EXPECT_EQ(Read<int32_t>(*app, L"MaskTyp"), 1);
    EXPECT_EQ(Read<int32_t>(*app, L"xMaskSize"), 6);
    EXPECT_EQ(Read<int32_t>(*app, L"yMaskSize"), 6);
    EXPECT_EQ(Read<int32_t>(*app, L"zMaskSize"), 1);
    EXPECT_TRUE(ButtonIn(*app, T::kMaskCross)->isChecked());
    SaveArtifact(*app, "morphology.png");
}

TEST_F(VariantToolApplicationTest, AnAxisOfOneElementIsNoValidMaskAxis) {
    // The image does have an x dimension, but a mask along a single element would have no
    // neighbours. The flag, and with it the edit, therefore depends on the size of the axis and
    // not just on its presence.
    const CString line = Image(L"Line", {{NDKind::X, 1}, {NDKind::Y, 16}, {NDKind::Z, 4}});
    auto* app = Open<Morphologie>(L"__Erosion", line);
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(Read<bool>(*app, L"MorphXExist"));
    EXPECT_TRUE(Read<bool>(*app, L"MorphYExist"));
    EXPECT_TRUE(Read<bool>(*app, L"MorphZExist"));
    EXPECT_EQ(Read<int32_t>(*app, L"MorphMaxZ"), 4);
    const std::vector<CApp_FormViewSliderEdit*> sizes = Forms<CApp_FormViewSliderEdit>(*app);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_FALSE(EditEnabled(*sizes[0]));
    EXPECT_TRUE(EditEnabled(*sizes[2]));
}

TEST_F(VariantToolApplicationTest, ARepetitionCountTypedOutsideItsRangeIsBroughtBackInside) {
    const CString plane = Image(L"Plane", {{NDKind::X, 32}, {NDKind::Y, 32}});
    auto* app = Open<Morphologie>(L"__Erosion", plane);
    ASSERT_NE(app, nullptr);
    const std::vector<CApp_FormViewSliderEdit*> forms = Forms<CApp_FormViewSliderEdit>(*app);
    ASSERT_EQ(forms.size(), 4u);
    // The fourth form holds the repetitions, stored as "Count".
    const QList<QLineEdit*> edits = forms[3]->findChildren<QLineEdit*>();
    ASSERT_FALSE(edits.isEmpty());
    QLineEdit& repetitions = *edits.front();
    const struct {
        const char* typed;
        int32_t kept;
    } cases[] = {{"99999", 30}, {"12", 12}, {"0", 1}, {"30", 30}};
    // The limits 1 and 30 belong to the range: 99999 becomes 30, 0 becomes 1, and 30 itself is
    // kept. The edit has to show the kept number too, so that the operator sees what will be used.
    for (const auto& entry : cases) {
        Type(repetitions, entry.typed);
        Deliver();
        EXPECT_EQ(Read<int32_t>(*app, L"Count"), entry.kept) << entry.typed;
        EXPECT_EQ(repetitions.text(), QString::number(entry.kept)) << entry.typed;
    }
}

TEST_F(VariantToolApplicationTest, MorphologyApplyRunsTheOperationOnTheWholeStack) {
    const CString stack = Image(L"Stack", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 3}});
    // Leaf 13 is the third of the last five: mask 0 with size 6.
    auto* app = Open<Morphologie>(L"__Erosion13", stack);
    ASSERT_NE(app, nullptr);
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    CNDMultiDimImage* result = ImageNamed(output + L"_00");
    ASSERT_NE(result, nullptr) << output.GetString();
    // A 6 x 6 cube erodes the bright square of 7 x 7 to its middle and keeps the dark frame.
    const std::vector<BYTE> samples = Samples(*result);
    // Three planes of 16 x 16 bytes make 768 samples, so the result has the size of the whole
    // stack and not of the plane on screen.
    ASSERT_EQ(samples.size(), 16u * 16u * 3u);
    // The square covers 5 to 11 on both axes. Six elements around 8 are 5 to 10 or 6 to 11, wholly
    // bright, so the minimum stays 200. Six around 5 begin at 2 or 3 and touch the dark frame, so
    // the corner of the square turns to 20.
    EXPECT_EQ(samples[8 * 16 + 8], 200);
    EXPECT_EQ(samples[5 * 16 + 5], 20);
    EXPECT_EQ(samples[0], 20);
}

TEST_F(VariantToolApplicationTest, TheMorphologyThumbnailAppliesTheLeafsMaskOnce) {
    // The setup {0, 2, 7} becomes a mask of 7 x 7 x 1, since a thumbnail is a plane. The centre is
    // half the size rounded down, 7 / 2 = 3 and 1 / 2 = 0, and the operation runs once.
    const CPreviewImageCreating_Morphologie seven({0, 2, 7});
    const CNDILToolCPMorphology::SParameters parameters = seven.ToolParameters();
    EXPECT_EQ((std::array{parameters.maskSizeX, parameters.maskSizeY, parameters.maskSizeZ}),
              (std::array{7, 7, 1}));
    EXPECT_EQ((std::array{parameters.centreX, parameters.centreY, parameters.centreZ}),
              (std::array{3, 3, 0}));
    EXPECT_EQ(parameters.maskType, 2);
    EXPECT_EQ(parameters.iterations, 1);
}

TEST_F(VariantToolApplicationTest, TheErosionGalleryShowsFifteenThumbnailsOfTheCurrentImage) {
    // Fifteen is three masks times five sizes. The helper's default image of 64 x 64 has a channel
    // dimension, which the morphology thumbnails need.
    ExpectGalleryOfCurrentImage(L"__ErosionGallery", L"__Erosion", 15, "morphology-erosion-gallery.png");
}

// ---- local threshold

TEST_F(VariantToolApplicationTest, LocalThresholdEditsTakeWholeSizesFromOneTo400) {
    const CString plane = Image(L"Plane", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 2}});
    auto* app = Open<CApp_Application_ImageTool_Local_Threshold>(L"__LocThreshold", plane);
    ASSERT_NE(app, nullptr);
    const wchar_t* const names[] = {L"HistSize_X", L"HistSize_Y", L"HistSize_Z"};
    // The sizes the tool starts with: 101 in x and y and 1 in z, so the neighbourhood lies within
    // the plane.
    const QString shown[] = {"101", "101", "1"};
    for (int axis = 0; axis < 3; ++axis) {
        QLineEdit* edit = EditIn(*app, T::kHistogramEdits[axis]);
        ASSERT_NE(edit, nullptr) << axis;
        EXPECT_EQ(edit->text(), shown[axis]) << axis;
    }
    // Typed values: whole numbers inside the range are taken, others are brought into it.
    struct SCase {
        const char* typed;
        int32_t value;
    };
    // The limits 1 and 400 belong to the range: 401 becomes 400 and 0 becomes 1. A fraction is
    // rounded and not cut off, so 12.6 gives 13.
    for (const SCase& entry :
         {SCase{"57", 57}, SCase{"400", 400}, SCase{"401", 400}, SCase{"0", 1}, SCase{"12.6", 13}}) {
        QLineEdit* edit = EditIn(*app, T::kHistogramEdits[0]);
        Type(*edit, entry.typed);
        Deliver();
        EXPECT_EQ(Read<int32_t>(*app, names[0]), entry.value) << entry.typed;
    }
    // Without editing the sizes cannot be changed.
    Write(*app, L"ApplicationEditAllowed", false);
    // The same three edits are checked as locked, and the z edit, which the typed cases did not
    // touch, is checked after unlocking.
    for (UINT id : T::kHistogramEdits)
        EXPECT_FALSE(EditIn(*app, id)->isEnabled()) << id;
    Write(*app, L"ApplicationEditAllowed", true);
    EXPECT_TRUE(EditIn(*app, T::kHistogramEdits[2])->isEnabled());

    // Apply thresholds the image with the neighbourhood of the form.
    Write(*app, L"HistSize_X", int32_t{16});
    Write(*app, L"HistSize_Y", int32_t{16});
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_NE(ImageNamed(output + L"_00"), nullptr) << output.GetString();
    SaveArtifact(*app, "local-threshold.png");
}

// ---- leveling and topography

TEST_F(VariantToolApplicationTest, LevelingAndTopographyLeavesFixTheirMethod) {
    using Leveling = CApp_Application_ImageTool_Leveling::SAppDescription;
    using Topo = CApp_Application_ImageTool_Topo::SAppDescription;
    // The method is read from the leaf's name alone. The bare "__Leveling" and the group
    // "__ProjTopoGroup" name no method and give an empty optional, so a node that is no leaf
    // cannot pass for a default method.
    EXPECT_EQ(Leveling::InterpolationOf(L"__LevelingLinear"), eITCLinear1);
    EXPECT_EQ(Leveling::InterpolationOf(L"__LevelingBiLinear"), eITCLinear2);
    EXPECT_EQ(Leveling::InterpolationOf(L"__LevelingQuadratic"), eITCQuadratic);
    EXPECT_EQ(Leveling::InterpolationOf(L"__LevelingCubic"), eITCCubic);
    EXPECT_EQ(Leveling::InterpolationOf(L"__Leveling"), std::nullopt);
    EXPECT_EQ(Topo::MethodOf(L"__ProjTopoMaximum"), eMaximumIntensity);
    EXPECT_EQ(Topo::MethodOf(L"__ProjTopoCenterOfMass"), eCenterOfMass);
    EXPECT_EQ(Topo::MethodOf(L"__ProjTopoGroup"), std::nullopt);
    for (const wchar_t* id :
         {L"__LevelingLinear", L"__LevelingBiLinear", L"__LevelingQuadratic", L"__LevelingCubic"}) {
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), id);
        ASSERT_NE(node, nullptr) << id;
        const auto* description = dynamic_cast<const Leveling*>(node->data.description);
        ASSERT_NE(description, nullptr) << id;
        // The stored value is compared with an optional. An empty optional equals no value, so an
        // id that lost its rule would fail here as well.
        EXPECT_EQ(description->GetInterpolation(), Leveling::InterpolationOf(id));
    }
    for (const wchar_t* id : {L"__ProjTopoMaximum", L"__ProjTopoCenterOfMass"}) {
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), id);
        ASSERT_NE(node, nullptr) << id;
        const auto* description = dynamic_cast<const Topo*>(node->data.description);
        ASSERT_NE(description, nullptr) << id;
        EXPECT_EQ(description->GetMethod(), Topo::MethodOf(id));
    }
}

TEST_F(VariantToolApplicationTest, LevelingResetRestoresTheLeafsInterpolation) {
    // The samples are declared with 6 bits, which makes the largest intensity 2^6 - 1 = 63.
    const CString plane = Image(L"Plane", {{NDKind::X, 32}, {NDKind::Y, 32}}, 6);
    auto* app = Open<CApp_Application_ImageTool_Leveling>(L"__LevelingQuadratic", plane);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<EITAmplitudeFittingInterpolationTyp>(*app, L"InterpolationTyp"), eITCQuadratic);
    EXPECT_EQ(Read<int32_t>(*app, L"MaxIntensity"), 63);
    const std::vector<CApp_FormViewSliderEdit*> forms = Forms<CApp_FormViewSliderEdit>(*app);
    // Two forms from top to bottom: the first has no slider, the second holds the threshold with
    // an edit and one slider. The value 40 typed into it lies inside 0 to 63 and is kept as it is.
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_FALSE(forms[0]->HasSlider());
    ASSERT_TRUE(forms[1]->HasSlider());
    EXPECT_EQ(forms[1]->findChildren<QSlider*>().size(), 1);
    QLineEdit* threshold = forms[1]->findChildren<QLineEdit*>().front();
    Type(*threshold, "40");
    EXPECT_EQ(Read<int32_t>(*app, L"Threshold"), 40);

    // Another valid method is written, so the reset has to return to the one of this leaf,
    // quadratic, and not to a method common to the four leaves.
    Write(*app, L"InterpolationTyp", eITCLinear2);
    Button(*app, QStringLiteral("Reset"))->click();
    Deliver();
    EXPECT_EQ(Read<EITAmplitudeFittingInterpolationTyp>(*app, L"InterpolationTyp"), eITCQuadratic);

    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_NE(ImageNamed(output + L"_00"), nullptr) << output.GetString();
    SaveArtifact(*app, "leveling.png");
}

TEST_F(VariantToolApplicationTest, TopographyNeedsAStackAndItsResetRestoresTheLeafsMethod) {
    const CString plane = Image(L"Plane", {{NDKind::X, 16}, {NDKind::Y, 16}});
    auto* app = Open<CApp_Application_ImageTool_Topo>(L"__ProjTopoCenterOfMass", plane);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<EITTopoMethod>(*app, L"TopoMethod"), eCenterOfMass);
    // A plane is no stack: the tool cannot run on it.
    EXPECT_FALSE(Read<bool>(*app, L"ApplicationDataValid"));

    const CString stack = Image(L"Stack", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}});
    // The same leaf is opened again on the stack, and the pointer is replaced by the application
    // that is current from now on. The earlier one is not used again.
    app = Open<CApp_Application_ImageTool_Topo>(L"__ProjTopoCenterOfMass", stack);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationDataValid"));
    // The maximum method is a legal choice, so the return to the centre of mass below comes from
    // the reset and not from a validation.
    Write(*app, L"TopoMethod", eMaximumIntensity);
    Write(*app, L"InvertDirection", true);
    Button(*app, QStringLiteral("Reset"))->click();
    Deliver();
    EXPECT_EQ(Read<EITTopoMethod>(*app, L"TopoMethod"), eCenterOfMass);

    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_NE(ImageNamed(output + L"_00"), nullptr) << output.GetString();
    SaveArtifact(*app, "topography.png");
}

// ---- wavelet denoising

TEST_F(VariantToolApplicationTest, EveryWaveletLeafCarriesItsBasisAndThreshold) {
    struct SCase {
        const wchar_t* treeId;
        std::optional<SWaveletDenoisingSetup> setup;
    };
    // A setup is basis, option, threshold and a flag that offers the choice of basis; the flag is
    // set for the general tool leaf alone. A number picks the threshold, and it does so for the
    // three bases in the same way: 1 is 0.1, 2 is 0.5, 4 is 5, 7 is 30 and 10 is 60. Without a
    // number the threshold is 20. Here the numbers end at 10, so 11 has no setup.
    const SCase cases[] = {
        {L"__FilterWaveletTool", SWaveletDenoisingSetup{eITHaar, 1, 20.0, true}},
        {L"__Haar", SWaveletDenoisingSetup{eITHaar, 1, 20.0, false}},
        {L"__Haar1", SWaveletDenoisingSetup{eITHaar, 1, 0.1, false}},
        {L"__Haar10", SWaveletDenoisingSetup{eITHaar, 1, 60.0, false}},
        {L"__Daubechies", SWaveletDenoisingSetup{eITDaubechies_10, 1, 20.0, false}},
        {L"__Daubechies2", SWaveletDenoisingSetup{eITDaubechies_10, 1, 0.5, false}},
        {L"__Daubechies7", SWaveletDenoisingSetup{eITDaubechies_10, 1, 30.0, false}},
        {L"__Pseudocoiflet", SWaveletDenoisingSetup{eITPseudocoiflet_4_4, 1, 20.0, false}},
        {L"__Pseudocoiflet4", SWaveletDenoisingSetup{eITPseudocoiflet_4_4, 1, 5.0, false}},
        {L"__Pseudocoiflet9", SWaveletDenoisingSetup{eITPseudocoiflet_4_4, 1, 50.0, false}},
        {L"__Haar0", std::nullopt},
        {L"__Haar11", std::nullopt},
        {L"__HaarGallery", std::nullopt},
        {L"__FilterWavelet", std::nullopt}};
    for (const SCase& entry : cases)
        EXPECT_EQ(Wavelet::SAppDescription::SetupOf(entry.treeId), entry.setup) << entry.treeId;
    // The tree holds all thirty-four leaves, each made by the same rule.
    std::vector<CString> leaves = {L"__FilterWaveletTool", L"__Haar", L"__Daubechies", L"__Pseudocoiflet"};
    // Three bases with ten numbers each, added to the four leaves without a number, make 34.
    for (const wchar_t* basis : {L"__Haar", L"__Daubechies", L"__Pseudocoiflet"})
        for (int number = 1; number <= 10; ++number) {
            CString id;
            id.Format(L"%s%d", basis, number);
            leaves.push_back(id);
        }
    ASSERT_EQ(leaves.size(), 34u);
    for (const CString& id : leaves) {
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), id);
        ASSERT_NE(node, nullptr) << id.GetString();
        const auto* description = dynamic_cast<const Wavelet::SAppDescription*>(node->data.description);
        ASSERT_NE(description, nullptr) << id.GetString();
        // The description in the tree is compared with the rule that reads the id, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(description->GetSetup(), Wavelet::SAppDescription::SetupOf(id)) << id.GetString();
        EXPECT_EQ(description->GetOperationId(), 42021);
    }
}

TEST_F(VariantToolApplicationTest,
       WaveletLeafWithoutBasisChoiceSetsItsBasisAndResetKeepsTheAutomaticPreview) {
    const CString plane = Image(L"Plane", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 2}});
    // The number 5 stands for a threshold of 10. The basis is fixed by the leaf, hence no combo
    // box may appear.
    auto* app = Open<Wavelet>(L"__Daubechies5", plane);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Forms<CApp_FormViewComboBox>(*app).empty());
    EXPECT_TRUE(app->findChildren<QComboBox*>().isEmpty());
    EXPECT_EQ(Read<EITWaveletDenoisingFilterTyp>(*app, L"Basis"), eITDaubechies_10);
    EXPECT_EQ(Read<int32_t>(*app, L"Thresholding_Option"), 1);
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"rel_Threshold"), 10.0);
    EXPECT_TRUE(ButtonIn(*app, T::kSoft)->isChecked());
    QLineEdit* threshold = EditIn(*app, T::kThresholdEdit);
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(threshold->text(), QStringLiteral("10.00"));

    // The method follows the buttons; the threshold takes 0 to 1000 with two decimals.
    ButtonIn(*app, T::kHard)->click();
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"Thresholding_Option"), 0);
    struct SCase {
        const char* typed;
        double value;
    };
    // Values are rounded to two decimals and kept from 0 to 1000: 3.456 becomes 3.46, 1234.5
    // becomes 1000 and -2 becomes 0. The case 0.01 shows that the smallest step is not lost. The
    // comparison allows 1e-9 because a decimal fraction is not exact in binary.
    for (const SCase& entry : {SCase{"3.456", 3.46}, SCase{"1000", 1000.0}, SCase{"1234.5", 1000.0},
                               SCase{"-2", 0.0}, SCase{"0.01", 0.01}}) {
        Type(*threshold, entry.typed);
        Deliver();
        EXPECT_NEAR(Read<double>(*app, L"rel_Threshold"), entry.value, 1e-9) << entry.typed;
    }
    ASSERT_EQ(Forms<WaveletForm>(*app).size(), 1u);
    EXPECT_EQ(Forms<WaveletForm>(*app).front()->findChildren<QSlider*>().size(), 1);
    // Without editing neither the method nor the threshold can be changed.
    Write(*app, L"ApplicationEditAllowed", false);
    EXPECT_FALSE(ButtonIn(*app, T::kHard)->isEnabled());
    EXPECT_FALSE(threshold->isEnabled());
    Write(*app, L"ApplicationEditAllowed", true);
    EXPECT_TRUE(threshold->isEnabled());

    // A reset brings back the leaf's values and leaves the automatic preview as it is.
    Write(*app, L"ApplicationAutoPrev", true);
    Write(*app, L"Basis", eITHaar);
    Button(*app, QStringLiteral("Reset"))->click();
    Deliver();
    EXPECT_EQ(Read<EITWaveletDenoisingFilterTyp>(*app, L"Basis"), eITDaubechies_10);
    EXPECT_EQ(Read<int32_t>(*app, L"Thresholding_Option"), 1);
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"rel_Threshold"), 10.0);
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationAutoPrev"));
    EXPECT_TRUE(ButtonIn(*app, T::kSoft)->isChecked());
    // Switched off again, so that the run below starts without automatic previews.
    Write(*app, L"ApplicationAutoPrev", false);

    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    CNDMultiDimImage* result = ImageNamed(output + L"_00");
    ASSERT_NE(result, nullptr) << output.GetString();
    // 32 x 32 elements in 2 channels: the result has a denoised plane for both channels.
    EXPECT_EQ(Samples(*result).size(), 32u * 32u * 2u);
    SaveArtifact(*app, "wavelet-denoising.png");
}

TEST_F(VariantToolApplicationTest, TheWaveletToolLeafOffersTheThirteenBases) {
    const CString plane = Image(L"Plane", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 1}});
    auto* app = Open<Wavelet>(L"__FilterWaveletTool", plane);
    ASSERT_NE(app, nullptr);
    const QList<QComboBox*> combos = app->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 1);
    QComboBox& bases = *combos.front();
    // The combo box is the sole one in the window, which is why it can be taken without an id. The
    // first and last text fix the order of the list, on which the index used below depends.
    ASSERT_EQ(bases.count(), 13);
    EXPECT_EQ(bases.itemText(0), QStringLiteral("Battle-Lemarie"));
    EXPECT_EQ(bases.itemText(12), QStringLiteral("Pseudocoiflet4_4"));
    EXPECT_EQ(bases.currentText(), QStringLiteral("Haar"));
    // The choice and the basis follow each other.
    Write(*app, L"Basis", eITDaubechies_6);
    EXPECT_EQ(bases.currentText(), QStringLiteral("Daubechies6"));
    bases.setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user. The
    // signal is therefore emitted by hand after the index has been set; without it the tool would
    // not learn of the choice.
    emit bases.activated(2);
    Deliver();
    EXPECT_EQ(Read<EITWaveletDenoisingFilterTyp>(*app, L"Basis"), eITCoiflet_2);
    Button(*app, QStringLiteral("Reset"))->click();
    Deliver();
    EXPECT_EQ(Read<EITWaveletDenoisingFilterTyp>(*app, L"Basis"), eITHaar);
    EXPECT_EQ(bases.currentText(), QStringLiteral("Haar"));
    // The combo box stands above the wavelet form.
    ASSERT_EQ(Forms<WaveletForm>(*app).size(), 1u);
    // Both positions are mapped into the tool's window, since each widget's own position counts
    // from its parent.
    EXPECT_LT(bases.mapTo(app, QPoint(0, 0)).y(),
              Forms<WaveletForm>(*app).front()->mapTo(app, QPoint(0, 0)).y());
    SaveArtifact(*app, "wavelet-denoising-bases.png");
}

TEST_F(VariantToolApplicationTest, TheWaveletThumbnailDenoisesPlanesWithTheLeafsSettings) {
    const CPreviewImageCreating_Wavelet_Denoising creator({eITPseudocoiflet_4_4, 0, 40.0, false});
    const CNDILToolCPWavelet_Denoising::SParameters parameters = creator.ToolParameters();
    // The thumbnail is a plane, so denoising runs along x and y and not along z. Basis, threshold
    // and option pass through unchanged; option 0 differs from the 1 of the leaves to show that it
    // is not a constant.
    EXPECT_EQ(parameters.axes, (std::array{true, true, false}));
    EXPECT_EQ(parameters.basis, eITPseudocoiflet_4_4);
    EXPECT_DOUBLE_EQ(parameters.threshold, 40.0);
    EXPECT_EQ(parameters.option, 0);
}

TEST_F(VariantToolApplicationTest, TheHaarGalleryShowsTenThumbnailsOfTheCurrentImage) {
    // Ten thumbnails and not fifteen: the wavelet leaves vary just the threshold and have no mask
    // to choose.
    ExpectGalleryOfCurrentImage(L"__HaarGallery", L"__Haar", 10, "wavelet-haar-gallery.png");
}

// ---- free projection

TEST_F(VariantToolApplicationTest, FreeProjectionDescriptionsNormaliseTheirRecordAndPickTheOperation) {
    using Description = CApp_Application_ImageTool_FreeProjection::SAppDescription;
    SFreeProjectionSetup stereoDepth;
    // Both flags are set in one chained assignment. Depth coding and stereo exclude each other,
    // and the description has to resolve the conflict.
    stereoDepth.hccdof = stereoDepth.stereoOn = true;
    SFreeProjectionSetup fixedView;
    fixedView.freeRotation = false;
    fixedView.xRotation = 30.0;
    fixedView.yRotation = 40.0;
    fixedView.zRotation = 50.0;
    // Copied with its three angles; the one difference to the fixed view is the flag, so the flag
    // alone decides whether the angles survive.
    SFreeProjectionSetup freeView = fixedView;
    freeView.freeRotation = true;
    SFreeProjectionSetup light;
    light.sfp = light.hccdof = true;
    struct SCase {
        const char* name;
        SFreeProjectionSetup given;
        bool stereo;
        std::array<double, 3> rotations;
        int operation;
    };
    // The description corrects its record when it is made. Depth coding drops stereo and uses
    // 42028. A fixed view loses its angles, so 30, 40, 50 become 0, 0, 0, while a free view keeps
    // them; both use 42003. With both shading flags set the light model comes first and gives
    // 42005.
    for (const SCase& entry : {SCase{"HCCDOF with stereo", stereoDepth, false, {0, 0, 0}, 42028},
                               SCase{"fixed view", fixedView, false, {0, 0, 0}, 42003},
                               SCase{"free view", freeView, false, {30, 40, 50}, 42003},
                               SCase{"SFP before HCCDOF", light, false, {0, 0, 0}, 42005}}) {
        const Description description(entry.given, L"__Any");
        const SFreeProjectionSetup& setup = description.GetSetup();
        EXPECT_EQ(setup.stereoOn, entry.stereo) << entry.name;
        EXPECT_EQ((std::array{setup.xRotation, setup.yRotation, setup.zRotation}), entry.rotations)
            << entry.name;
        EXPECT_EQ(description.GetOperationId(), entry.operation) << entry.name;
    }
}

TEST_F(VariantToolApplicationTest, TheProjectionGroupsHoldTheirLeavesWithTheGroupsFlags) {
    const auto leavesOf = [this](const wchar_t* groupId) {
        const CApp_Application_Tree::SNode* group = Find(manager->GetTree().GetRoot(), groupId);
        std::vector<const CApp_Application_Tree::SNode*> leaves;
        // A group that is not in the tree gives an empty list, so the count below reports it and
        // nothing is dereferenced.
        if (group)
            for (const auto& child : group->children)
                leaves.push_back(child.get());
        return leaves;
    };
    using Description = CApp_Application_ImageTool_FreeProjection::SAppDescription;
    struct SCase {
        const wchar_t* group;
        size_t count;
        const wchar_t* suffix;
        bool animation, stereo, freeRotation;
    };
    // The five groups hold 6 + 6 + 4 + 4 + 6 = 26 leaves. In the first four the suffix of the id
    // and the flags of the setup have to say the same. The extended focus has no common suffix,
    // and taking 0 characters from the right compares two empty texts.
    for (const SCase& entry : {SCase{L"__VisualProjections", 6, L"Free", false, false, true},
                               SCase{L"__VisualMovie", 6, L"Movie", true, false, true},
                               SCase{L"__VisualStereo", 4, L"Stereo", false, true, true},
                               SCase{L"__VisualStereoMovies", 4, L"StereoMovie", true, true, true},
                               SCase{L"__ExtendedFocus", 6, L"", false, false, false}}) {
        const auto leaves = leavesOf(entry.group);
        ASSERT_EQ(leaves.size(), entry.count) << entry.group;
        for (const CApp_Application_Tree::SNode* leaf : leaves) {
            const CString id = leaf->data.treeId;
            const auto* description = dynamic_cast<const Description*>(leaf->data.description);
            ASSERT_NE(description, nullptr) << id.GetString();
            EXPECT_EQ(id.Right(CString(entry.suffix).GetLength()), entry.suffix) << id.GetString();
            EXPECT_EQ(description->GetSetup().freeRotation, entry.freeRotation) << id.GetString();
            if (entry.freeRotation) {
                EXPECT_EQ(description->GetSetup().animationOn, entry.animation) << id.GetString();
                EXPECT_EQ(description->GetSetup().stereoOn, entry.stereo) << id.GetString();
            } else {
                // The extended focus has either a fixed stereo pair or a small animation.
                EXPECT_NE(description->GetSetup().animationOn, description->GetSetup().stereoOn)
                    << id.GetString();
            }
        }
    }
    const auto setupOf = [this](const wchar_t* treeId) {
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), treeId);
        // The cast is tried only on a found node. Without a description the default setup is
        // returned, so a missing leaf shows as a wrong value and does not end the test with a
        // crash.
        const auto* description = node ? dynamic_cast<const Description*>(node->data.description) : nullptr;
        return description ? description->GetSetup() : SFreeProjectionSetup{};
    };
    EXPECT_EQ(setupOf(L"__ProjAverageFree").projectionOption, 1);
    EXPECT_EQ(setupOf(L"__ProjMaximumMovie").projectionOption, 0);
    EXPECT_TRUE(setupOf(L"__ProjHCCDOFFree").hccdof);
    EXPECT_TRUE(setupOf(L"__ProjSFPShadowMovie").shadowOn);
    EXPECT_DOUBLE_EQ(setupOf(L"__ProjSFPShadowMovie").xLightRotation, 5.0);
    EXPECT_EQ(setupOf(L"__ProjTransparentStereoFix").projectionOption, 2);
    EXPECT_TRUE(setupOf(L"__ProjTransparentStereoFix").stereoOn);
    EXPECT_TRUE(setupOf(L"__ProjTransparentSmallRot").animationOn);
    // Leaf n of the transparent gallery has the factor n / 15: about 0.067 for the first and
    // exactly 1 for the last.
    EXPECT_DOUBLE_EQ(setupOf(L"__ProjTransp1").transparentFactor, 1.0 / 15);
    EXPECT_DOUBLE_EQ(setupOf(L"__ProjTransp15").transparentFactor, 1.0);
    EXPECT_DOUBLE_EQ(setupOf(L"__SFPMaterials15").lightFactor, 1.0);
    // The light moves outwards over the gallery. The two angles of leaf 1 lie hypot(0.4952,
    // 0.4463) = 0.667 from the centre, those of leaf 15 lie 10 from it. The numbers are given with
    // four decimals, hence the tolerance of 1e-4.
    EXPECT_NEAR(setupOf(L"__ShadowSFP1").xLightRotation, 0.4952, 1e-4);
    EXPECT_NEAR(setupOf(L"__ShadowSFP1").yLightRotation, 0.4463, 1e-4);
    EXPECT_NEAR(setupOf(L"__ShadowSFP15").xLightRotation, -0.0637, 1e-4);
    EXPECT_NEAR(setupOf(L"__ShadowSFP15").yLightRotation, 9.9998, 1e-4);
    // A gallery leaf takes its visual group's flags from its path.
    EXPECT_EQ(Description::SetupOf(L"__ProjTransp3", L"__Processing\\__Visual\\__VisualStereoMovies\\"
                                                     L"__ProjTransparentStereoMovie\\__ProjTranspGallery")
                  ->animationOn,
              true);
    // The id alone does not say enough, since "__ProjTransp3" occurs below several groups. Below
    // the stereo movies it is animated, below the stereo group it is not, so SetupOf needs the
    // path as its second argument.
    EXPECT_EQ(
        Description::SetupOf(L"__ProjTransp3", L"__Processing\\__Visual\\__VisualStereo\\x")->animationOn,
        false);
    // Depth coding has no stereo form, so this combination has no setup. The same holds for number
    // 16, as the gallery ends at 15.
    EXPECT_EQ(Description::SetupOf(L"__ProjHCCDOFStereo", L"__Processing\\__Visual\\__VisualStereo"),
              std::nullopt);
    EXPECT_EQ(Description::SetupOf(L"__ProjTransp16", L"__Processing\\__Visual\\__VisualMovie"),
              std::nullopt);
}

TEST_F(VariantToolApplicationTest, TheTransparentGalleryShowsFifteenProjectionsOfTheCurrentStack) {
    // A projection needs depth, so the helper's default plane is replaced by a stack of six
    // planes. The two channels also satisfy the thumbnails that depend on a channel dimension.
    ExpectGalleryOfCurrentImage(L"__ProjTranspGallery", L"__ProjTransp", 15, "free-projection-gallery.png",
                                {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 6}, {NDKind::Channel, 2}});
}

TEST_F(VariantToolApplicationTest, TheShadowGalleryShowsFifteenLitProjectionsOfTheCurrentStack) {
    ExpectGalleryOfCurrentImage(L"__ShadowSFPGallery", L"__ShadowSFP", 15, "free-projection-shadow-gallery.png",
                                {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 6}, {NDKind::Channel, 2}});
}

// The free projection's window, opened from its leaf on a stack.
class FreeProjectionWindowTest : public VariantToolApplicationTest {
protected:
    // The bits are handed through to the image and set the largest value the threshold may take:
    // 255 for 8 bits, 63 for 6.
    Projection* OpenOnStack(const wchar_t* treeId, int32_t bits = 8) {
        const CString stack =
            Image(L"Stack", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 6}, {NDKind::Channel, 2}}, bits);
        return Open<Projection>(treeId, stack);
    }
    // The captions of the tabs and, per page, the names of its form classes.
    static std::vector<QString> TabCaptions(Projection& app) {
        std::vector<QString> captions;
        for (int tab = 0; tab < app.GetTabControl()->count(); ++tab)
            captions.push_back(app.GetTabControl()->tabText(tab));
        return captions;
    }
    template <class Form> static Form* FormOn(Projection& app, int page) {
        // The search is limited to one page, because the slider form occurs on the factor page as
        // well as on the options page. The result is the topmost form of the class there, or null
        // when the page or the form is missing.
        QWidget* window = app.GetPages().Tabs().GetPage(page);
        const std::vector<Form*> forms = window ? Forms<Form>(*window) : std::vector<Form*>{};
        return forms.empty() ? nullptr : forms.front();
    }
};

TEST_F(FreeProjectionWindowTest, EachLeafShowsItsPagesInTheirOrder) {
    using Options = CApp_FormView_ImageTool_FreePrj_Options;
    using Stereo = CApp_FormView_ImageTool_FreeProjection_Stereo;
    using Depth = CApp_FormView_ImageTool_FreeProjection_HCCDOF;
    struct SCase {
        const wchar_t* treeId;
        std::vector<const wchar_t*> pages;
        bool stereo, depth;
    };
    const SCase cases[] = {
        {L"__ProjMaximumFree", {L"__FreePrjTabSheetRotation", L"__FreePrjTabSheetOption"}, false, false},
        {L"__ProjAverageFree", {L"__FreePrjTabSheetRotation", L"__FreePrjTabSheetOption"}, false, false},
        {L"__ProjTransparentFree",
         {L"__FreePrjTabSheetRotation", L"__FreePrjTabSheetFactor", L"__FreePrjTabSheetOption"},
         false,
         false},
        {L"__ProjSFPMovie",
         {L"__FreePrjTabSheetRotation", L"__FreePrjTabSheetAnimation", L"__FreePrjTabSheetLight",
          L"__FreePrjTabSheetOption"},
         false,
         false},
        {L"__ProjMaximumStereo", {L"__FreePrjTabSheetRotation", L"__FreePrjTabSheetOption"}, true, false},
        {L"__ProjHCCDOFFree", {L"__FreePrjTabSheetRotation", L"__FreePrjTabSheetOption"}, false, true},
        // A fixed view has neither a rotation nor an animation page.
        {L"__ProjAverageSmallRot", {L"__FreePrjTabSheetOption"}, false, false},
    };
    for (const SCase& entry : cases) {
        Projection* app = OpenOnStack(entry.treeId);
        ASSERT_NE(app, nullptr) << entry.treeId;
        std::vector<QString> expected;
        // The captions are taken from the help texts by their keys, so the test checks which pages
        // appear and in what order and does not depend on the wording.
        for (const wchar_t* key : entry.pages) {
            CString caption, tip;
            manager->GetContextHelpText(key, caption, tip);
            expected.push_back(QString::fromStdWString(caption.GetString()));
        }
        EXPECT_EQ(TabCaptions(*app), expected) << entry.treeId;
        // The options page comes last in each of these cases: index 3 for the four pages of
        // "__ProjSFPMovie" and index 0 for a fixed view, which has no other page. The stereo and
        // depth forms stand on this page and must be absent where the case does not name them.
        const int options = int(entry.pages.size()) - 1;
        EXPECT_NE(FormOn<Options>(*app, options), nullptr) << entry.treeId;
        EXPECT_EQ(FormOn<Stereo>(*app, options) != nullptr, entry.stereo) << entry.treeId;
        EXPECT_EQ(FormOn<Depth>(*app, options) != nullptr, entry.depth) << entry.treeId;
        EXPECT_EQ(Read<int32_t>(*app, L"ProjectionThreshold"), 163) << entry.treeId;
    }
}

TEST_F(FreeProjectionWindowTest, EveryProjectionCardShowsItsTextsWholeOnEveryPage) {
    for (const wchar_t* group : {L"__VisualProjections", L"__VisualMovie", L"__VisualStereo",
                                 L"__VisualStereoMovies", L"__ExtendedFocus"}) {
        const CApp_Application_Tree::SNode* node = Find(manager->GetTree().GetRoot(), group);
        ASSERT_NE(node, nullptr) << group;
        for (const auto& leaf : node->children) {
            const CString id = leaf->data.treeId;
            // Each leaf below the five groups is opened anew on a stack, since its pages and forms
            // depend on its setup.
            Projection* app = OpenOnStack(id);
            ASSERT_NE(app, nullptr) << id.GetString();
            for (int tab = 0; tab < app->GetTabControl()->count(); ++tab) {
                // The page is brought to the front and the events are handled before the texts are
                // measured, so that the layout is that of the page on screen. The message names
                // the leaf and the page along with the texts that are cut.
                app->GetTabControl()->setCurrentIndex(tab);
                QApplication::processEvents();
                const QStringList cut = platform::CutTexts(*host);
                EXPECT_TRUE(cut.isEmpty()) << id.GetString() << " page " << tab << ":\n"
                                           << cut.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}

TEST_F(FreeProjectionWindowTest, TheStereoPairTakesEyeAnglesFromOneTo400AndAChannelOfTheImage) {
    Projection* app = OpenOnStack(L"__ProjMaximumStereo");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Read<bool>(*app, L"StereoOn"));
    // The stereo form stands on the options page, which is the last tab. The page is selected
    // first, as an operator would do before typing.
    const int options = app->GetTabControl()->count() - 1;
    app->GetTabControl()->setCurrentIndex(options);
    auto* stereo = FormOn<CApp_FormView_ImageTool_FreeProjection_Stereo>(*app, options);
    ASSERT_NE(stereo, nullptr);
    QLineEdit* eyeAngle = EditIn(*stereo, P::kEyeAngleEdit);
    ASSERT_NE(eyeAngle, nullptr);
    EXPECT_EQ(eyeAngle->text(), "6");
    // The limits are 1 and 400: 500 becomes 400 and 0 becomes 1, while 12 is taken as typed.
    for (const auto& [typed, value] : {std::pair{"12", 12.0}, std::pair{"500", 400.0}, std::pair{"0", 1.0}}) {
        Type(*eyeAngle, typed);
        Deliver();
        EXPECT_EQ(Read<double>(*app, L"StereoEyeAngle"), value) << typed;
    }
    auto* channels = dynamic_cast<QComboBox*>(GetDlgItem(*stereo->ItemWindow(), P::kChannelCombo));
    ASSERT_NE(channels, nullptr);
    // One entry for each of the stack's two channels; the index from 0 is what the tool stores as
    // the projection channel.
    EXPECT_EQ(channels->count(), 2);
    channels->setCurrentIndex(1);
    // Setting the index does not emit activated, so the signal is sent through the meta-object as
    // if the user had chosen the second entry.
    QMetaObject::invokeMethod(channels, "activated", Q_ARG(int, 1));
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"StereoProjectionChannel"), 1);
    SaveArtifact(*app, "free-projection-stereo.png");
}

TEST_F(FreeProjectionWindowTest, AFixedViewAnimatesTenViewsTurningByFifteenDegrees) {
    Projection* app = OpenOnStack(L"__ProjMaximumSmallRot");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Read<bool>(*app, L"AnimationOn"));
    // A fixed view has no animation page, so its movement comes from the leaf: 10 views with 15
    // degrees from one to the next, under the free angle option.
    EXPECT_EQ(Read<int32_t>(*app, L"AnimationNumber"), 10);
    EXPECT_EQ(Read<double>(*app, L"ZAnimationDegree"), 0.0);
    EXPECT_EQ(Read<EITRotationOptionTyp>(*app, L"Rotation_Option"), eITCRotateFreeAngle);
    EXPECT_EQ(Read<double>(*app, L"FreeRotationDegree"), 15.0);
    EXPECT_EQ(Read<double>(*app, L"DepthFactor"), 1.0);
    EXPECT_EQ(Read<EITProjectionTyp>(*app, L"Projection_Option"), eITCMaxProjection);

    // A global reset brings the leaf's settings back.
    Write(*app, L"AnimationNumber", int32_t{3});
    Write(*app, L"Projection_Option", eITCTransparentProjection);
    Button(*app, QStringLiteral("Reset"))->click();
    Deliver();
    EXPECT_EQ(Read<int32_t>(*app, L"AnimationNumber"), 10);
    EXPECT_EQ(Read<EITProjectionTyp>(*app, L"Projection_Option"), eITCMaxProjection);
}

TEST_F(FreeProjectionWindowTest, TheDepthColourCodingHasNoStereoPair) {
    Projection* app = OpenOnStack(L"__ProjHCCDOFFree");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetOperationId(), 42028);
    EXPECT_FALSE(app->GetSetup().stereoOn);
    // The depth-coding operation has no stereo switch to set.
    EXPECT_EQ(app->GetOwnSubject().FindParamByName(L"StereoOn"), nullptr);
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationDataValid"));
}

TEST_F(FreeProjectionWindowTest, ATabShowsItsPageAndNoSelectionChangesNothing) {
    Projection* app = OpenOnStack(L"__ProjTransparentFree");
    ASSERT_NE(app, nullptr);
    CLTabDialogContainer& pages = app->GetPages().Tabs().Container();
    EXPECT_EQ(pages.GetCurrentPage(), 0);
    // This leaf has three pages: rotation, factor and options. The container has to follow the
    // tab, showing page 2 and hiding page 0.
    app->GetTabControl()->setCurrentIndex(2);
    EXPECT_EQ(pages.GetCurrentPage(), 2);
    EXPECT_TRUE(pages.GetPage(2)->isVisible());
    EXPECT_FALSE(pages.GetPage(0)->isVisible());
    // As the tab control reports when it has no tab.
    QMetaObject::invokeMethod(app->GetTabControl(), "currentChanged", Q_ARG(int, -1));
    EXPECT_EQ(pages.GetCurrentPage(), 2);
    // The factor page shows the transparent factor in per cent.
    app->GetTabControl()->setCurrentIndex(1);
    CApp_FormViewSliderEdit* factor = FormOn<CApp_FormViewSliderEdit>(*app, 1);
    ASSERT_NE(factor, nullptr);
    // The edit shows a hundred times the stored factor: 0.9 is shown as 90, and a typed 45 is
    // stored as 0.45.
    EXPECT_EQ(factor->findChildren<QLineEdit*>().front()->text(), "90");
    Type(*factor->findChildren<QLineEdit*>().front(), "45");
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"TransparentFactor"), 0.45);
}

TEST_F(FreeProjectionWindowTest, TheThresholdEditStopsAtTheLargestValueAndItsSliderSpansTheSame) {
    // Opened with 6 bits, so that the limit is 63 and differs from the 255 of the other tests. A
    // fixed limit in the form would be noticed.
    Projection* app = OpenOnStack(L"__ProjMaximumFree", 6);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<int32_t>(*app, L"MaxIntensity"), 63);
    const int options = app->GetTabControl()->count() - 1;
    app->GetTabControl()->setCurrentIndex(options);
    CApp_FormViewSliderEdit* threshold = FormOn<CApp_FormViewSliderEdit>(*app, options);
    ASSERT_NE(threshold, nullptr);
    QLineEdit* edit = threshold->findChildren<QLineEdit*>().front();
    QSlider* slider = threshold->findChildren<QSlider*>().front();
    struct SCase {
        const char* typed;
        int32_t value;
    };
    // 300 is cut to the largest value 63 and -5 to 0, while 63 itself is kept.
    for (const SCase& entry : {SCase{"40", 40}, SCase{"300", 63}, SCase{"63", 63}, SCase{"-5", 0}}) {
        Type(*edit, entry.typed);
        Deliver();
        EXPECT_EQ(Read<int32_t>(*app, L"ProjectionThreshold"), entry.value) << entry.typed;
    }
    // The thumb stands where the value lies between 0 and the largest value, 63.
    for (int typed : {63, 21}) {
        Type(*edit, std::to_string(typed).c_str());
        Deliver();
        // The thumb's place is a share of the slider's own span: 63 / 63 puts it at the end and 21
        // / 63 at one third. A deviation of one slider position is allowed for rounding.
        const double expected = slider->minimum() + (slider->maximum() - slider->minimum()) * typed / 63.0;
        EXPECT_NEAR(slider->value(), expected, 1.0) << typed;
    }
}

TEST_F(FreeProjectionWindowTest, OnlyTheFreeAngleEnablesTheAngleEdit) {
    Projection* app = OpenOnStack(L"__ProjMaximumMovie");
    ASSERT_NE(app, nullptr);
    // On a movie leaf the animation page follows the rotation page.
    app->GetTabControl()->setCurrentIndex(1);
    auto* animation = FormOn<CApp_FormView_ImageTool_FreeProjection_Animation>(*app, 1);
    ASSERT_NE(animation, nullptr);
    QLineEdit* angle = EditIn(*animation, P::kAngleEdit);
    QLineEdit* frames = EditIn(*animation, P::kFramesEdit);
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(frames, nullptr);
    struct SCase {
        UINT button;
        EITRotationOptionTyp option;
        bool angleEnabled;
    };
    // The free angle is chosen twice, the second time after two fixed turns, to show that the
    // angle edit is enabled again and not just left enabled. The number of frames matters to each
    // option, so its edit stays open throughout.
    for (const SCase& entry :
         {SCase{P::kFreeAngle, eITCRotateFreeAngle, true}, SCase{P::kHalfTurn, eITCRotateHalfTurn, false},
          SCase{P::kQuarterTurn, eITCRotateQuaterTurn, false},
          SCase{P::kFreeAngle, eITCRotateFreeAngle, true}, SCase{P::kFullTurn, eITCRotateFullTurn, false}}) {
        ButtonIn(*animation, entry.button)->click();
        Deliver();
        EXPECT_EQ(Read<EITRotationOptionTyp>(*app, L"Rotation_Option"), entry.option) << entry.button;
        EXPECT_EQ(angle->isEnabled(), entry.angleEnabled) << entry.button;
        EXPECT_TRUE(frames->isEnabled()) << entry.button;
    }
    // Without editing nothing can be changed, whatever the option.
    Write(*app, L"Rotation_Option", eITCRotateFreeAngle);
    Write(*app, L"ApplicationEditAllowed", false);
    EXPECT_FALSE(angle->isEnabled());
    EXPECT_FALSE(frames->isEnabled());
    EXPECT_FALSE(ButtonIn(*animation, P::kHalfTurn)->isEnabled());
    Write(*app, L"ApplicationEditAllowed", true);
    EXPECT_TRUE(angle->isEnabled());

    // The orientation view turns with the animation's settings.
    CGLRotationViewWnd* view = animation->GetRotationView();
    ASSERT_NE(view, nullptr);
    // The view shows the source image itself, and it animates from the start because the movie
    // leaf switches the animation on. Clearing "AnimationOn" stops it.
    EXPECT_EQ(view->GetImage(), ImageNamed(L"Stack"));
    EXPECT_TRUE(view->IsAnimating());
    Write(*app, L"AnimationOn", false);
    EXPECT_FALSE(view->IsAnimating());
}

TEST_F(FreeProjectionWindowTest, TheRotationViewFollowsTheAnglesOfItsPage) {
    Projection* app = OpenOnStack(L"__ProjAverageFree");
    ASSERT_NE(app, nullptr);
    auto* rotation = FormOn<CApp_FormView_ImageTool_FreeProjection_Rotation>(*app, 0);
    ASSERT_NE(rotation, nullptr);
    CGLRotationViewWnd* view = rotation->GetRotationView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetDlgCtrlID(*view), CApp_FormView_ImageTool_FreeProjection_AnimRot::kViewId);
    // The view takes the place of this control from the form's template, which therefore has to be
    // hidden. The next but one test builds the form from a template without it.
    EXPECT_FALSE(GetDlgItem(*rotation->ItemWindow(), P::kViewPlaceholder)->isVisible());
    Type(*EditIn(*rotation, P::kXEdit), "30");
    // Two limits act in turn: the edit cuts 400 to 360, and the validator of the value then turns
    // the full turn into 0. The view must show the stored angles, so it gets 30, 0, 0 and not the
    // typed numbers.
    Type(*EditIn(*rotation, P::kYEdit), "400");
    Deliver();
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"XRotation"), 30.0);
    // Beyond a full turn the edit stops at 360, which the validator keeps within half a turn.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"YRotation"), 0.0);
    EXPECT_EQ(view->GetRotation(), (std::array<float, 3>{30.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(view->IsAnimating());
}

TEST_F(FreeProjectionWindowTest, AFormWithoutThePlaceholderHasNoViewAndStillBindsItsValues) {
    // The mask template of the morphology tool serves as one that lacks the placeholder. The form
    // then creates no view, and its code has to cope with a null view while the six values stay
    // bound to its subject.
    CApp_FormView_ImageTool_FreeProjection_AnimRot form(nullptr, T::kMorphMask, false);
    EXPECT_EQ(form.GetOwnIDs().size(), 6u);
    ASSERT_TRUE(form.Create(RECT{0, 0, 200, 100}, host.get(), 1));
    EXPECT_EQ(form.GetRotationView(), nullptr);
    // Written and read back through the form's own subject, which shows that the binding does not
    // depend on the view.
    EXPECT_TRUE(form.GetOwnSubject().SetValueByName(L"XRotation", 12.0));
    double x = 0;
    EXPECT_TRUE(form.GetOwnSubject().GetValueByName(L"XRotation", x));
    EXPECT_EQ(x, 12.0);
}

TEST_F(FreeProjectionWindowTest, TheLightPreviewShowsTheDirectionOfTheLightEdits) {
    Projection* app = OpenOnStack(L"__ProjSFPFree");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetOperationId(), 42005);
    // A free view has no animation page, so the light page comes second here.
    app->GetTabControl()->setCurrentIndex(1);
    auto* light = FormOn<CApp_FormView_ImageTool_FreeProjection_SFP>(*app, 1);
    ASSERT_NE(light, nullptr);
    CGLLightPreViewWnd* preview = light->GetLightPreview();
    ASSERT_NE(preview, nullptr);
    // The preview takes the x angle with its sign turned, so an angle of 0 may arrive as -0.
    // Floating point comparison treats both zeros as equal.
    EXPECT_EQ(preview->GetLightDirection(), (std::array<float, 3>{-0.0f, 0.0f, 0.0f}));
    Type(*EditIn(*light, P::kLightXEdit), "35");
    Deliver();
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"XLightRotation"), 35.0);
    // 35 in the edit gives -35 in the preview. The y angle keeps its sign, as the -20 written
    // below shows, so the two axes must not be treated alike.
    EXPECT_EQ(preview->GetLightDirection(), (std::array<float, 3>{-35.0f, 0.0f, 0.0f}));
    Write(*app, L"YLightRotation", -20.0);
    EXPECT_EQ(preview->GetLightDirection(), (std::array<float, 3>{-35.0f, -20.0f, 0.0f}));
    ButtonIn(*light, P::kCastShadow)->click();
    Deliver();
    EXPECT_TRUE(Read<bool>(*app, L"ShadowON"));
    SaveArtifact(*app, "free-projection-light.png");
}

TEST_F(FreeProjectionWindowTest, TheDepthLUTIsChosenInTheLUTSelectionAndShownOnItsButton) {
    Projection* app = OpenOnStack(L"__ProjHCCDOFFree");
    ASSERT_NE(app, nullptr);
    const int options = app->GetTabControl()->count() - 1;
    app->GetTabControl()->setCurrentIndex(options);
    auto* depth = FormOn<CApp_FormView_ImageTool_FreeProjection_HCCDOF>(*app, options);
    ASSERT_NE(depth, nullptr);
    CApp_Button_DepthLUT* button = depth->GetLUTButton();
    ASSERT_NE(button, nullptr);
    const CString before = Read<CNDLUTDescription>(*app, L"HCCDOF_LUT_Desc").GetFullName();
    EXPECT_EQ(button->GetLUT().GetFullName(), before);
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    ASSERT_GT(catalogue->GetLUTCount(), 1);
    // The test needs a table that differs from the present one, otherwise the change could not be
    // seen. If the first in the catalogue is the present one, the second is taken, which is why
    // more than one is required above.
    CString chosen = catalogue->GetLUTDescription(0).GetFullName();
    if (chosen == before)
        chosen = catalogue->GetLUTDescription(1).GetFullName();

    platform::testing::DialogRecorder dialogs;
    // The answers are used in the order in which they are queued: the first click is cancelled,
    // the second chooses the table. The recorder has to exist before the first click.
    dialogs.Answer(platform::DialogAnswer{IDCANCEL, {}});
    dialogs.AnswerRecord({{CDlgLutSelect::kItemLUT, chosen.Str()}});
    button->click();
    Deliver();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgLutSelect::kId);
    // After the cancel both the stored value and the button still show the old table; the number
    // of asked dialogs proves that the selection was really opened.
    EXPECT_EQ(Read<CNDLUTDescription>(*app, L"HCCDOF_LUT_Desc").GetFullName(), before);
    EXPECT_EQ(button->GetLUT().GetFullName(), before);

    button->click();
    Deliver();
    EXPECT_EQ(Read<CNDLUTDescription>(*app, L"HCCDOF_LUT_Desc").GetFullName(), chosen);
    EXPECT_EQ(button->GetLUT().GetFullName(), chosen);
    // The count is taken first, because grab makes the button paint itself. A higher count shows
    // that the button draws its own face with the table.
    const int paints = button->GetPaintCount();
    button->grab();
    EXPECT_GT(button->GetPaintCount(), paints);
    SaveArtifact(*app, "free-projection-depth-colours.png");
}

TEST_F(FreeProjectionWindowTest, ApplyProjectsTheStackIntoANewImageWithEachOperation) {
    for (const wchar_t* treeId :
         {L"__ProjMaximumFree", L"__ProjTransparentStereo", L"__ProjSFPShadowFree", L"__ProjHCCDOFFree"}) {
        // The tool is opened again for each leaf, and its output name is read anew, so a result of
        // an earlier pass is not taken for the present one. Shading and depth coding have their
        // own operations, 42005 and 42028.
        Projection* app = OpenOnStack(treeId);
        ASSERT_NE(app, nullptr) << treeId;
        const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
        Button(*app, QStringLiteral("Apply"))->click();
        Deliver();
        EXPECT_TRUE(boxes.Shown().empty()) << treeId;
        EXPECT_NE(ImageNamed(output + L"_00"), nullptr) << treeId << " " << output.GetString();
    }
    // The tool of the last pass is asked from the manager, as the pointer of the loop is out of
    // scope here.
    SaveArtifact(*manager->GetCurrentApplication()->GetAppWindow(), "free-projection-window.png");
}

// ---- thumbnails

TEST_F(VariantToolApplicationTest, ThumbnailsAreMadeOnlyOfImagesWithAChannelDimension) {
    const CString two = Image(L"Two", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, 2}});
    const CString flat = Image(L"Flat", {{NDKind::X, 32}, {NDKind::Y, 32}});
    // The height map needs a stack: a plane gives none, with channels or without.
    for (EITTopoMethod method : {eMaximumIntensity, eCenterOfMass})
        for (const auto& [name, path] : {std::pair{L"Two", two}, std::pair{L"Flat", flat}}) {
            // The source is declared before the creator, which is given a pointer to it. Locals
            // are destroyed in reverse order, so the source outlives its user.
            CPreviewImageSource source;
            ASSERT_TRUE(source.Prepare(path, ImageNamed(name))) << name;
            CPreviewImageCreating_Topo creator(method);
            creator.SetImageSource(&source);
            EXPECT_EQ(creator.CreatePreview(), nullptr) << int(method) << " " << name;
        }
    // A stack with channels gives a height map by either method.
    const CString stack =
        Image(L"Stack", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 16}, {NDKind::Channel, 2}});
    // With 16 planes and two channels both conditions are met, so a null here would point to the
    // method and not to the image.
    for (EITTopoMethod method : {eMaximumIntensity, eCenterOfMass}) {
        CPreviewImageSource source;
        ASSERT_TRUE(source.Prepare(stack, ImageNamed(L"Stack")));
        CPreviewImageCreating_Topo creator(method);
        creator.SetImageSource(&source);
        EXPECT_NE(creator.CreatePreview(), nullptr) << int(method);
    }
    const Morphologie::SAppDescription morphology({0, 2, 7}, L"__Erosion");
    const CApp_Application_ImageTool_Local_Threshold::SAppDescription localThreshold(L"__LocThreshold");
    const Wavelet::SAppDescription wavelet({eITDaubechies_10, 1, 5.0, false}, L"__Daubechies4");
    // The three descriptions are used through their common base, as the gallery sees them. Each is
    // tried with both planes, and the one without a channel dimension must give no picture.
    for (const SImageToolDescription* description :
         std::initializer_list<const SImageToolDescription*>{&morphology, &localThreshold, &wavelet})
        for (const auto& [name, path, made] :
             {std::tuple{L"Two", two, true}, std::tuple{L"Flat", flat, false}}) {
            CPreviewImageSource source;
            ASSERT_TRUE(source.Prepare(path, ImageNamed(name)));
            // The description returns a new creator that belongs to the caller, so it is put under
            // a unique_ptr at once.
            const std::unique_ptr<CPreviewImageCreating> creator(description->CreatePreviewCreator());
            ASSERT_NE(creator, nullptr);
            creator->SetImageSource(&source);
            EXPECT_EQ(creator->CreatePreview() != nullptr, made)
                << description->GetTreeId().GetString() << " " << name;
        }
}

} // namespace
