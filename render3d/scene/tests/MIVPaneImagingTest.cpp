/*
 * Takes an imaging pane through three stages of growing cost: pure calculations and flat drawing,
 * scenes built without any window, and real OpenGL pictures read back from the pane's hidden
 * window. The fixtures keep the images in m_images, push them into the context as stages, and
 * install one pane that shares m_state. Drawing is what builds the scene and carries the state
 * into its frames, so a test changes the state, draws, and then looks frames up by name. On the
 * way out the context is reset before the images and the viewer window go.
 */
#include "render3d/scene/MIVPaneImaging.h"

#include "Applications/core/BLOBCache.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPaneWindow.h"
#include "render3d/core/tests/GridImages.h"
#include "render3d/scene/FrameCoordinateSystem.h"
#include "render3d/scene/FrameIsolines.h"
#include "render3d/scene/FrameMesh.h"
#include "render3d/scene/MIVOpenGLWnd.h"
#include "render3d/scene/TargetFinderMarker.h"
#include "render3d/scene/tests/SceneGL.h"
#include "viewer/core/TargetFinder.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

TEST(MIVPaneImagingTest, APrintedPaneGoesThroughABitmapOfAtMost2000PixelsASideAndThreeMillionInAll) {
    // Width and height in, width and height out. 3000 x 1000 is cut to 2000 wide, and 1000 * 2000
    // / 3000 truncates to 666. 2000 x 1500 is exactly three million and stays. 1900 x 1900 has
    // sides within 2000 but 3.61 million pixels, so both sides shrink to 1732, the whole part of
    // the root of three million. An empty side makes both zero.
    const std::array<std::array<int32_t, 4>, 6> cases{{
        {3000, 1000, 2000, 666},
        {1000, 3000, 666, 2000},
        {1500, 1500, 1500, 1500},
        {2000, 1500, 2000, 1500},
        {1900, 1900, 1732, 1732},
        {0, 100, 0, 0},
    }};
    for (const auto& c : cases) {
        const SIZE size = CMIVPaneImaging::PrintBitmapSize(c[0], c[1]);
        EXPECT_EQ((std::array{size.cx, size.cy}), (std::array{c[2], c[3]})) << c[0] << " x " << c[1];
    }
}

TEST(MIVPaneImagingTest, ThePictureKindFollowsTheRenderingMethodAndTheCytofluorogramFlag) {
    struct SCase {
        int32_t rendering;
        uint32_t flag;
        bool is3D;
    };
    // The rendering method alone decides for the first three. The last two keep the flat method
    // and differ in the flag: the 3D cytofluorogram turns the pane into a 3D one, the 2D flag does
    // not.
    for (const SCase& c :
         {SCase{eRender2D, 0, false}, SCase{eRender25D, 0, true}, SCase{eRender3D, 0, true},
          SCase{eRender2D, CMIVState::kFlagCyto3D, true}, SCase{eRender2D, CMIVState::kFlagCyto2D, false}}) {
        const CMIVPaneImaging pane(CMIVPaneDescr{0, 1, eCalcRawData, 1, c.flag, c.rendering});
        EXPECT_EQ(pane.Is3D(), c.is3D) << c.rendering << " " << c.flag;
    }
}

TEST(MIVPaneImagingTest, AFlatPaneDrawsTheTargetFinderOnlyWhileItIsSwitchedOnAndNotOnPaper) {
    // Declared before the context and so destroyed after it, because the pane inside the context
    // is given this state's address.
    CMIVState state;
    CMIVContext context;
    context.SetColors(0x202020, 0x00FF00);
    std::vector<std::unique_ptr<CMIVPane>> panes;
    panes.push_back(std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{0, 1, eCalcRawData, 1, 0, eRender2D}));
    context.SetPanes(std::move(panes));
    CMIVPane& pane = context.GetPane(0);
    pane.SetRect({0, 0, 300, 200});
    pane.SetState(&state);
    const RECT inner = pane.GetInnerRect();
    const POINT centre{(inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2};
    // The cross-hair's arms, away from its open middle, and the ring beside the centre.
    const std::vector<POINT> marked{
        {inner.left + 3, centre.y},
        {centre.x, inner.bottom - 3},
        {centre.x + std::min(inner.right - inner.left, inner.bottom - inner.top) / 12, centre.y}};
    // Draws the pane once onto a fresh black picture and tells for the three marked points, and
    // then for the centre, whether they have the finder's colour.
    const auto draw = [&](bool shown, bool printing) {
        // The switch is a global, so it is turned off again below and does not leak into other
        // tests.
        TargetFinderVisible = shown;
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::black);
        CDC dc(picture);
        dc.SetPrinting(printing);
        pane.SetTarget(nullptr, &dc);
        pane.Draw(nullptr, nullptr);
        // The dc ends with this call of the lambda, so the pane is detached from it first.
        pane.SetTarget(nullptr, nullptr);
        TargetFinderVisible = false;
        std::vector<bool> found;
        for (const POINT& point : marked)
            found.push_back(dc.GetPixel(point.x, point.y) == kTargetFinderColour);
        found.push_back(dc.GetPixel(centre.x, centre.y) == kTargetFinderColour);
        return found;
    };
    EXPECT_EQ(draw(true, false), (std::vector<bool>{true, true, true, false})) << "the middle stays open";
    EXPECT_EQ(draw(false, false), (std::vector<bool>{false, false, false, false}));
    // Switched on but printing gives the same answer as switched off.
    EXPECT_EQ(draw(true, true), (std::vector<bool>{false, false, false, false}));
    context.Reset();
}

TEST(MIVPaneImagingTest, TheTargetFinderStaysInsideItsAreaAndAnEmptyAreaGetsNone) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    CDC dc(picture);
    DrawTargetFinderMarker(dc, RECT{20, 30, 60, 70});
    // An area of zero width, placed outside the first one, so that anything drawn for it would be
    // counted below.
    DrawTargetFinderMarker(dc, RECT{80, 80, 80, 95});
    int outside = 0;
    // Right and bottom are exclusive: the first area owns columns 20 to 59 and rows 30 to 69, and
    // every other pixel has to stay black.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            outside += (x < 20 || x >= 60 || y < 30 || y >= 70) && dc.GetPixel(x, y) != RGB(0, 0, 0);
    EXPECT_EQ(outside, 0);
    // The arms reach the very edge: (20, 50) is the first column at middle height, (40, 69) the
    // last row at middle width.
    EXPECT_EQ(dc.GetPixel(20, 50), kTargetFinderColour);
    EXPECT_EQ(dc.GetPixel(40, 69), kTargetFinderColour);
}

// One imaging pane of a viewer's context over stored images: a volume (a stack as the input, its
// projection as the picture shown) or a height grid of the mesh context.
class ImagingPaneScene : public StoredGridTest {
protected:
    void SetUp() override {
        StoredGridTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        m_context.SetColors(0x202020, 0x00FF00);
    }
    // The stages refer to the images by plain pointers while m_images owns them, so the context
    // lets go first. The base fixture, set up first, is taken down last.
    void TearDown() override {
        m_context.Reset();
        m_images.clear();
        StoredGridTest::TearDown();
    }
    // The cast is unchecked and relies on MakePane having put a CMIVPaneImaging at index 0; call
    // that first.
    CMIVPaneImaging& Pane() { return static_cast<CMIVPaneImaging&>(m_context.GetPane(0)); }
    // Replaces the context's panes by a single one and ties it to m_state, so later changes of the
    // state reach it at the next draw.
    void MakePane(int32_t rendering, const RECT& rect, uint32_t flag = 0) {
        std::vector<std::unique_ptr<CMIVPane>> panes;
        panes.push_back(
            std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{0, 1, eCalcRawData, 1, flag, rendering}));
        m_context.SetPanes(std::move(panes));
        Pane().SetRect(rect);
        Pane().SetState(&m_state);
    }
    // Takes ownership and returns a pointer that stays valid as more images are kept: a growing
    // vector moves the unique_ptrs, not the images they point to.
    CNDMultiDimImage* Keep(std::unique_ptr<CNDMultiDimImage> image) {
        m_images.push_back(std::move(image));
        return m_images.back().get();
    }
    // The stage receives pointers to images that have to stay in m_images until the context is
    // reset. The order of the calls matters: ShowVolume pushes the input before the picture shown.
    void PushStage(std::initializer_list<CNDMultiDimImage*> images) {
        auto stage = std::make_unique<CMIVContext::SStage>();
        for (CNDMultiDimImage* image : images)
            stage->images.Add(image);
        m_context.PushStage(std::move(stage));
    }
    // A grey stack whose brightness rises with z, shown through its opaque colour projection.
    void ShowVolume() {
        CNDMultiDimImage* stack = Keep(StoredImage({{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 8}}, 1, 8));
        // The integer division gives the slice, as one slice has 32 * 32 samples. The values run
        // from 64 in slice 0 to 64 + 7 * 20 = 204 in slice 7 and so fit into 8 bits.
        WriteIntegerSamples(*stack, 1, [](size_t i) { return uint32_t(64 + i / (32 * 32) * 20); });
        CNDMultiDimImage* projection =
            Keep(StoredImage({{NDKind::X, 32}, {NDKind::Y, 32}}, 4, 32, NDSampleKind::Rgba));
        // One colour for all pixels, with full alpha in the top byte; the GL test looks for
        // 0x40C0E0 in the middle of its picture.
        WriteIntegerSamples(*projection, 4, [](size_t) { return 0xFF40C0E0u; });
        PushStage({stack});
        PushStage({projection});
    }
    // A peak in the middle of a 65 x 65 grid as the mesh, its grid and its isoline builder of pane 0.
    void ShowGrid() {
        CNDMultiDimImage* image = Keep(GridImage(65, 65, 1, 8, [](size_t i) {
            // Height 250 at column 32, row 32, falling by 8 for each sample of distance. It
            // reaches 0 at 31.25, so the corners are flat and max() keeps negative heights out of
            // the unsigned sample.
            const double x = double(i % 65) - 32;
            const double y = double(i / 65) - 32;
            return uint32_t(std::max(0.0, 250.0 - 8.0 * std::sqrt(x * x + y * y)));
        }));
        PushStage({image});
        C3DMeshContext& meshes = m_context.GetMeshContext();
        auto grid = std::make_unique<C3DGridData>();
        ASSERT_TRUE(grid->Load(image));
        CNDLookUpTable lut;
        // One entry for each value an 8-bit sample can take.
        lut.SetEntryCount(256);
        lut.FillGlow();
        ASSERT_TRUE(grid->LoadColorTable(&lut));
        auto mesh = std::make_shared<C3DFrameMesh>("Mesh");
        // Mesh and isoline builder keep working on this grid by pointer. The pointers are taken
        // while grid still owns it; the move into the mesh context below changes the owner and not
        // the address.
        mesh->SetGridData(grid.get());
        auto builder = std::make_unique<C3DIsolineBuilder>();
        builder->SetGridData(grid.get());
        meshes.AddGridData(std::move(grid));
        meshes.AddMesh(std::move(mesh));
        meshes.AddIsolineBuilder(std::move(builder));
    }
    // Null when no scene has been built yet and also when the named node is not a C3DFrame, so
    // callers check before they dereference.
    C3DFrame* SceneFrame(const char* name) {
        C3DNode* root = Pane().GetSceneRoot();
        return root ? dynamic_cast<C3DFrame*>(root->FindByName(name)) : nullptr;
    }
    // Drawn without a window, as into a bitmap: the scene is built and brought up to the state.
    void DrawWithoutWindow() {
        QImage picture(200, 150, QImage::Format_RGB32);
        CDC dc(picture);
        Pane().SetTarget(nullptr, &dc);
        Pane().Draw(nullptr, nullptr);
        // Detaches the pane from the dc, which ends with this function. The scene stays for
        // SceneFrame to look into.
        Pane().SetTarget(nullptr, nullptr);
    }

    CMIVState m_state;
    CMIVContext m_context;
    // Declared after m_context and so destroyed before it, which is why TearDown resets the
    // context explicitly instead of leaving the order to the destructors.
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
};

TEST_F(ImagingPaneScene, TheHeightScaleTheStateDoesNotKnowYetIsTheFramesOwnAndAKnownOneIsApplied) {
    ShowGrid();
    MakePane(eRender25D, {0, 0, 200, 150});
    // The rows build on each other, since pane and frame live through all of them. -1 marks a
    // scale the state does not know: row one takes the frame's 0.5 into the state. Row two applies
    // 2, which row three's refused 0 leaves in the frame. Row four switches to the depth map,
    // whose unknown scale is filled from the frame's 2, and row five applies 3 there while the
    // mesh scale keeps its 2.
    const struct {
        int32_t calculation;
        double meshScale, topoScale;
        float frameScale;
        double meshAfter, topoAfter;
    } cases[] = {
        {eCalcRawData, -1.0, -1.0, 0.5f, 0.5, -1.0}, // a grid without lengths starts at 0.5
        {eCalcRawData, 2.0, -1.0, 2.0f, 2.0, -1.0},
        {eCalcRawData, 0.0, -1.0, 2.0f, 0.0, -1.0}, // no height at all is refused
        {eCalcDepthMap, 2.0, -1.0, 2.0f, 2.0, 2.0}, // a depth map has a scale of its own
        {eCalcDepthMap, 2.0, 3.0, 3.0f, 2.0, 3.0},
    };
    for (const auto& c : cases) {
        // Set before each draw, because drawing may write a scale back into the state.
        m_state.SetCalculationMethod(c.calculation);
        m_state.GetMeshOptions().heightScale = c.meshScale;
        m_state.GetViewOptions().topoScaleHeight = c.topoScale;
        DrawWithoutWindow();
        auto* mesh = dynamic_cast<C3DFrameMesh*>(SceneFrame("Mesh"));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetZScale(), c.frameScale)
            << c.calculation << " " << c.meshScale << " " << c.topoScale;
        EXPECT_EQ(m_state.GetMeshOptions().heightScale, c.meshAfter) << c.calculation << " " << c.meshScale;
        EXPECT_EQ(m_state.GetViewOptions().topoScaleHeight, c.topoAfter)
            << c.calculation << " " << c.topoScale;
    }
}

TEST_F(ImagingPaneScene, TheMethodShowsTheMeshOrTheIsolinesWithTheStatesOptions) {
    ShowGrid();
    MakePane(eRender25D, {0, 0, 200, 150});
    m_state.GetMeshOptions().levelOfDetail = 2;
    m_state.GetMeshOptions().isolineInterval = 0.25;
    m_state.GetMeshOptions().minimumIsolineLength = 3.0;
    m_state.GetMeshOptions().clipping = true;
    // With interacting set and duringMotion clear, neither frame is visible, whatever the method.
    // In the other rows exactly one of the two is.
    const struct {
        int32_t method;
        bool interacting, duringMotion;
        bool mesh, isolines;
    } cases[] = {
        {e25DSurface, false, true, true, false},   {e25DWire, false, true, true, false},
        {e25DPlateau, false, true, true, false},   {e25DIsolines, false, true, false, true},
        {e25DSurface, true, true, true, false},    {e25DSurface, true, false, false, false},
        {e25DIsolines, true, false, false, false},
    };
    for (const auto& c : cases) {
        m_state.Set25DMethod(c.method);
        m_state.SetInteracting(c.interacting);
        m_state.GetViewOptions().render3DVolatile = c.duringMotion;
        DrawWithoutWindow();
        auto* mesh = dynamic_cast<C3DFrameMesh*>(SceneFrame("Mesh"));
        auto* isolines = dynamic_cast<C3DFrameIsolines*>(SceneFrame("Isolines"));
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(isolines, nullptr);
        EXPECT_EQ(mesh->IsVisible(), c.mesh) << c.method << " " << c.interacting << " " << c.duringMotion;
        EXPECT_EQ(isolines->IsVisible(), c.isolines)
            << c.method << " " << c.interacting << " " << c.duringMotion;
        // Mode and step are compared for a visible mesh at rest; during a drag the frame may draw
        // coarser than levelOfDetail asks.
        if (c.mesh && !c.interacting) {
            // Holds because the method's constants and the mesh's draw modes share their numbers.
            EXPECT_EQ(mesh->GetDrawMode(), c.method);
            EXPECT_EQ(mesh->GetStep(), 2);
        }
    }
    auto* isolines = dynamic_cast<C3DFrameIsolines*>(SceneFrame("Isolines"));
    // The same object as in the mesh context and not a copy, so the frame draws what that builder
    // computes.
    EXPECT_EQ(isolines->GetBuilder(), m_context.GetMeshContext().GetIsolineBuilder(0));
    // 0.25 has an exact binary form, so the double option and the float spacing can be compared
    // without a tolerance.
    EXPECT_EQ(isolines->GetSpacing(), 0.25f);
    // Drawing without a window is enough to make the builder compute its contours.
    EXPECT_EQ(isolines->GetBuilder()->GetState(), C3DIsolineBuilder::kContoursBuilt);
    m_state.SetInteracting(false);
}

TEST_F(ImagingPaneScene, AVolumeSceneNeedsItsImagesAndShowsTheCoarseVolumeOnlyWhileTheViewTurns) {
    // The pane exists before its images. The first draw finds none and leaves the root null, and a
    // later draw tries again, so the scene appears once the stages are there.
    MakePane(eRender3D, {0, 0, 200, 150});
    DrawWithoutWindow();
    EXPECT_EQ(Pane().GetSceneRoot(), nullptr) << "no images, no scene";
    ShowVolume();
    for (const bool interacting : {false, true}) {
        m_state.SetInteracting(interacting);
        DrawWithoutWindow();
        ASSERT_NE(SceneFrame("Volume"), nullptr);
        // The two volume frames take turns, and the coordinate frame goes with the coarse one.
        EXPECT_EQ(SceneFrame("VolumePreView")->IsVisible(), interacting);
        EXPECT_EQ(SceneFrame("Volume")->IsVisible(), !interacting);
        EXPECT_EQ(SceneFrame("Coord")->IsVisible(), interacting);
    }
    m_state.SetInteracting(false);
}

TEST_F(ImagingPaneScene, A3DCytofluorogramShowsTheCachesFrequenciesOverTheChannelAxes) {
    // The flat rendering method together with the 3D flag: the flag alone has to lead to a scene.
    MakePane(eRender2D, {0, 0, 200, 150}, CMIVState::kFlagCyto3D);
    // The same as the larger of the two counts added below, so that count reaches the top of the
    // scale.
    m_state.SetCytoFreqScale(40);
    DrawWithoutWindow();
    EXPECT_EQ(Pane().GetSceneRoot(), nullptr) << "nothing computed yet";

    // Two images make two channels, matching the two values in each histogram entry below.
    CNDMultiDimImage* first = Keep(GridImage(4, 4, 1, 8, [](size_t) { return 1; }));
    CNDMultiDimImage* second = Keep(GridImage(4, 4, 1, 8, [](size_t) { return 2; }));
    PushStage({first, second});
    PushStage({first, second});
    // Handed to the cached object further down and not deleted here.
    auto* frequencies = new CNDIAPackedHistogram;
    ASSERT_TRUE(frequencies->Allocate(2, 2, 8, 1));
    const uint16_t low[2] = {10, 20};
    const uint16_t high[2] = {200, 100};
    // The count comes first, then one value per channel: 5 pixels have the pair (10, 20) and 40
    // have (200, 100).
    frequencies->AddCount(5, low);
    frequencies->AddCount(40, high);
    // The cache takes a reference of its own.
    CBLOBCache& cache = m_context.GetBLOBCache();
    CCachedObject* cached = new CCachedPackedHistogram(frequencies);
    cache.Insert(CBLOBCache::kSecondRangeSubset, 0x51, cached);
    cached->Release();
    // A table of two colours for the two histogram entries. release() gives the image to the
    // cached object, so it must not also go into m_images.
    cached = new CCachedNDImage(StoredImage({{NDKind::X, 2}}, 4, 32, NDSampleKind::Rgba).release());
    cache.Insert(CBLOBCache::kColourTable, 0x52, cached);
    cached->Release();
    DrawWithoutWindow();
    ASSERT_NE(SceneFrame("Cyto"), nullptr) << "made once the cache holds the frequencies";
    auto* coord = dynamic_cast<C3DFrameCoordinateSystem*>(SceneFrame("Coord"));
    ASSERT_NE(coord, nullptr);
    // Both channels along the base, the counts up to the frequency scale as half as high.
    EXPECT_FLOAT_EQ(coord->GetMainAxis(0).GetLength(), 1.0f);
    EXPECT_FLOAT_EQ(coord->GetMainAxis(1).GetLength(), 1.0f);
    EXPECT_FLOAT_EQ(coord->GetMainAxis(2).GetLength(), 0.5f);
}

// A shown viewer window with one imaging pane whose hidden window is the renderer's.
class MIVPaneImagingGLTest : public platform::testing::TOpenGLTest<ImagingPaneScene> {
protected:
    void SetUp() override {
        TOpenGLTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so its failure has
        // to be asked for here before any window is made.
        if (HasFatalFailure())
            return;
        CMIVOpenGLWnd::Install();
        m_viewer = std::make_unique<QWidget>();
        m_viewer->resize(300, 200);
        m_viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_viewer.get()));
    }
    // The pane's hidden window is a child of the viewer, and Qt deletes children with their
    // parent. So the context drops the pane while the viewer still exists. After an early return
    // from SetUp, m_viewer is null and its reset does nothing.
    void TearDown() override {
        m_context.Reset();
        m_viewer.reset();
        CMIVPaneWindowFactory::SetCreator(nullptr);
        TOpenGLTest::TearDown();
    }
    void DrawOnto(QImage& picture, QWidget* parent) {
        CDC dc(picture);
        Pane().SetTarget(parent, &dc);
        Pane().Draw(nullptr, nullptr);
        // Takes the dc away but leaves the parent, unlike DrawWithoutWindow, so the hidden window
        // can stay for the next draw.
        Pane().SetTarget(parent, nullptr);
    }
    // The hidden window's picture after a second draw: the first makes the window, which has its
    // context once shown.
    QImage Rendered() {
        QImage picture(300, 200, QImage::Format_RGB32);
        DrawOnto(picture, m_viewer.get());
        auto* window = dynamic_cast<QOpenGLWidget*>(Pane().GetHiddenWindow());
        // No window gives a null image, which the tests catch with isNull or with a pixel count of
        // zero.
        if (!window)
            return {};
        // This picture is dropped; the one returned comes from the grab after the second draw.
        window->grabFramebuffer();
        DrawOnto(picture, m_viewer.get());
        return window->grabFramebuffer();
    }
    // Masks the alpha byte out, so opaque black does not count as lit.
    static int LitPixels(const QImage& picture) {
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                lit += (picture.pixel(x, y) & 0xFFFFFF) != 0;
        return lit;
    }
    static void Save(const QImage& picture, const char* name) {
        std::filesystem::create_directories(RENDER3D_SCENE_ARTIFACT_DIR);
        EXPECT_TRUE(
            picture.save(QString::fromStdString(std::string(RENDER3D_SCENE_ARTIFACT_DIR) + "/" + name)));
    }

    std::unique_ptr<QWidget> m_viewer;
};

TEST_F(MIVPaneImagingGLTest, AVolumePaneDrawsThroughItsHiddenWindowAndA2DPaneRemovesIt) {
    ShowVolume();
    MakePane(eRender3D, {0, 0, 300, 200});
    const QImage rendered = Rendered();
    auto* window = dynamic_cast<QOpenGLWidget*>(Pane().GetHiddenWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("Ostrel PaneWnd"));
    // The inner rectangle leaves 2 pixels on each side: 300 - 4 by 200 - 4.
    EXPECT_EQ(window->geometry(), QRect(2, 2, 296, 196));
    ASSERT_FALSE(rendered.isNull());
    // Black, although the context's background colour is 0x202020.
    EXPECT_EQ(rendered.pixel(1, 1) & 0xFFFFFF, 0u) << "the opaque black background";
    EXPECT_EQ(rendered.pixel(rendered.width() / 2, rendered.height() / 2) & 0xFFFFFF, 0x40C0E0u)
        << "the projection's blue, green and red bytes in the middle";
    Save(rendered, "imaging-pane-3d.png");

    QImage picture(300, 200, QImage::Format_RGB32);
    // The same pane is turned into a flat one. Its window goes with the next draw, not with the
    // new description.
    Pane().SetDescr(CMIVPaneDescr{0, 1, eCalcRawData, 1, 0, eRender2D});
    DrawOnto(picture, m_viewer.get());
    EXPECT_EQ(Pane().GetHiddenWindow(), nullptr);
    // Looks at the viewer's real children too: the widget has to be gone by now and not merely
    // forgotten by the pane.
    EXPECT_TRUE(m_viewer->findChildren<QOpenGLWidget*>().isEmpty());
}

TEST_F(MIVPaneImagingGLTest, MeshAndIsolinePanesRenderTheirGrids) {
    ShowGrid();
    MakePane(eRender25D, {0, 0, 300, 200});
    const QImage surface = Rendered();
    ASSERT_FALSE(surface.isNull());
    // At least a twentieth of the picture, 3000 of 60000 pixels, has to be covered by the surface.
    EXPECT_GT(LitPixels(surface), 300 * 200 / 20);
    Save(surface, "mesh-pane.png");

    for (const int32_t method : {e25DWire, e25DPlateau, e25DIsolines}) {
        m_state.Set25DMethod(method);
        const QImage picture = Rendered();
        // Lines cover far less than a surface, so the bound is lower, and the comparison with the
        // surface shows that the method really changed the picture.
        EXPECT_GT(LitPixels(picture), 300) << method;
        EXPECT_NE(picture, surface) << method;
    }
    EXPECT_EQ(static_cast<C3DFrameIsolines*>(SceneFrame("Isolines"))->GetBuilder(),
              m_context.GetMeshContext().GetIsolineBuilder(0));

    // A drag on the view reaches the frames, which then draw coarser.
    m_state.Set25DMethod(e25DSurface);
    // True and then false, so that the end of the drag is seen to reach the frame as well as its
    // start.
    for (const bool interacting : {true, false}) {
        m_state.SetInteracting(interacting);
        Rendered();
        EXPECT_EQ(SceneFrame("Mesh")->IsInteractive(), interacting);
    }
}

TEST_F(MIVPaneImagingGLTest, APrintedVolumePaneTakesNoWindowAndFillsItsRectangleWithTheForeground) {
    ShowVolume();
    // Without the 2 pixels on each side the inner rectangle is 3000 x 1000, which is over the
    // limit of 2000 pixels a side.
    MakePane(eRender3D, {0, 0, 3004, 1004});
    QImage page(3004, 1004, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The braces end the dc before the page is read, so all drawing on the image is finished
        // by then.
        CDC dc(page);
        dc.SetPrinting(true);
        // The viewer is offered as the parent, and printing still has to do without a hidden
        // window.
        Pane().SetTarget(m_viewer.get(), &dc);
        Pane().Draw(nullptr, nullptr);
        Pane().SetTarget(m_viewer.get(), nullptr);
    }
    EXPECT_EQ(Pane().GetHiddenWindow(), nullptr);
    EXPECT_EQ(page.pixel(3, 3) & 0xFFFFFF, 0x00FF00u) << "the foreground behind the printed scene";
    // Near the far corner (3001, 1001) of the inner rectangle. A 2000 x 666 bitmap copied without
    // stretching would leave this pixel white.
    EXPECT_EQ(page.pixel(3000, 1000) & 0xFFFFFF, 0x00FF00u) << "stretched to the inner rectangle";
    EXPECT_EQ(page.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside it";
}

TEST_F(MIVPaneImagingGLTest, AVolumePanePrintedWithoutItsWindowKeepsItAndFillsThePrintersArea) {
    ShowVolume();
    MakePane(eRender3D, {0, 0, 300, 200});
    QImage screen(300, 200, QImage::Format_RGB32);
    // One draw on the screen makes the window whose survival is checked at the end.
    DrawOnto(screen, m_viewer.get());
    QWidget* window = Pane().GetHiddenWindow();
    ASSERT_NE(window, nullptr);
    // A 3000 x 1000 area goes through a bitmap of 2000 x 666.
    QImage page(3004, 1004, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(page);
        dc.SetPrinting(true);
        // The area comes in as an argument, and the pane's own rectangle is not touched: its right
        // side is still 300 afterwards.
        Pane().DrawInto(dc, RECT{2, 2, 3002, 1002});
    }
    EXPECT_EQ(page.pixel(3, 3) & 0xFFFFFF, 0x00FF00u) << "the foreground behind the printed scene";
    EXPECT_EQ(page.pixel(3000, 1000) & 0xFFFFFF, 0x00FF00u) << "stretched over the whole area";
    // One pixel before the area's corner at (2, 2), so it shows whether the fill stops at the
    // edge.
    EXPECT_EQ(page.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside it";
    // Compared as a pointer: a window destroyed and made anew would not do.
    EXPECT_EQ(Pane().GetHiddenWindow(), window) << "the screen keeps its window";
    EXPECT_EQ(window->geometry(), QRect(2, 2, 296, 196));
    EXPECT_EQ(Pane().GetRect().right, 300);
}

} // namespace
