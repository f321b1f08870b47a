#include "render3d/scene/MIVPaneImaging.h"

#include "Applications/core/BLOBCache.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "platform/dc/DC.h"
#include "render3d/core/GridData.h"
#include "render3d/core/MIVContext.h"
#include "render3d/scene/FrameCoordinateSystem.h"
#include "render3d/scene/FrameIsolines.h"
#include "render3d/scene/FrameMesh.h"
#include "render3d/scene/FramePixelCloud.h"
#include "render3d/scene/Light.h"
#include "render3d/scene/PaneImage.h"
#include "render3d/scene/SceneProcessor.h"
#include "render3d/scene/TargetFinderMarker.h"
#include "render3d/scene/VolumeFrames.h"
#include "roi/core/ROIContext.h"
#include "viewer/core/TargetFinder.h"
#include "viewer/ndtools/NDVTools.h"

#include <QOpenGLWidget>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Imaging panes of all viewers draw one at a time.
std::recursive_mutex& DrawingLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The part of the pane a changed region of the image covers.
RECT ChangedRect(const CNDVToolBase& tool, const CNDMultiDimImage& image, const RECT& pane,
                 const CNDVChangedRegion& region) {
    RECT place;
    tool.FitImageRect(place, pane, image.GetImageRect());
    const RECT changed = CNDVTool2DViewer::UpdateRect(place, image.GetImageRect(), region);
    return RECT{std::max(changed.left, pane.left), std::max(changed.top, pane.top),
                std::min(changed.right, pane.right), std::min(changed.bottom, pane.bottom)};
}

} // namespace

// The frames of a 3-D picture; the nodes name their children without owning them. The mesh is the
// mesh context's too: the last of the two holders deletes it.
struct CMIVPaneImaging::SScene {
    SScene() {
        light1.SetPosition(1, 1, 1);
        light2.SetPosition(0, 1, 0);
        root.AddChild(&light1);
        root.AddChild(&light2);
        root.AddChild(&data);
        // Until the data frames give their extent, the box of the unit cube.
        const float unit[3] = {1, 1, 1};
        coord.SetExtent(unit);
        coord.SetFlags(C3DFrameCoordinateSystem::kBoundingBox);
    }
    C3DFrameMesh* Mesh() const { return dynamic_cast<C3DFrameMesh*>(mesh.get()); }

    C3DFrame root{"Root"};
    C3DLight light1{"Light1", 0};
    C3DLight light2{"Light2", 1};
    C3DFrame data{"DataGroup"};
    C3DFrameCoordinateSystem coord{"Coord"};
    std::shared_ptr<C3DFrame> mesh;
    std::unique_ptr<C3DFrameIsolines> isolines;
    std::unique_ptr<C3DFrameVolumePreView> preview;
    std::unique_ptr<C3DFrameVolumeView> volume;
    std::unique_ptr<C3DFrameCytofluorogram> cyto;
};

namespace {

// The axes of a height grid: its three lengths in their units, named as the grid names them, and the
// value axis with the grid's colours.
void ShowGridAxes(C3DFrameCoordinateSystem& coord, const C3DFrameGrid& frame) {
    const C3DGridData* grid = frame.GetGridData();
    if (!grid)
        return;
    const CString units[3] = {grid->GetUnitText0(), grid->GetUnitText1(), grid->GetUnitText2()};
    const CString names[3] = {grid->GetCaption0(), grid->GetCaption1(), grid->GetCaption2()};
    for (int32_t axis = 0; axis < 3; ++axis) {
        coord.SetRange(axis, 0.0, grid->GetExtents()[size_t(axis)], 0.0);
        coord.SetUnit(axis, std::wstring(units[axis].GetString()));
        coord.SetName(axis, std::wstring(names[axis].GetString()));
    }
    if (const C3DColorEntries* colours = grid->GetColorTable())
        coord.SetColorTable(1, colours->GetCount(), colours->GetEntries().data());
    const C3DVector& extent = frame.GetExtent();
    const float lengths[3] = {extent.x, extent.y, extent.z};
    coord.SetExtent(lengths);
}

// The image and the colour table at the index of a collection pair; null where there is none.
std::pair<CNDMultiDimImage*, CNDMultiDimImage*> ImageAndTable(CNDImageCollection* images,
                                                              CNDImageCollection* tables, int32_t index) {
    const auto at = [index](CNDImageCollection* collection) -> CNDMultiDimImage* {
        return collection && index >= 0 && index < collection->GetCount() && collection->GetAt(index)
                   ? collection->GetAt(index)->AsMultiDimImage()
                   : nullptr;
    };
    return {at(images), at(tables)};
}

} // namespace

CMIVPaneImaging::CMIVPaneImaging(const CMIVPaneDescr& descr) : CMIVPane(descr) {}

CMIVPaneImaging::~CMIVPaneImaging() = default;

bool CMIVPaneImaging::Is3D() const {
    return (GetDescr().renderingMethod & (eRender25D | eRender3D)) != 0 ||
           GetDescr().displayFlag == CMIVState::kFlagCyto3D;
}

SIZE CMIVPaneImaging::PrintBitmapSize(int32_t width, int32_t height) {
    constexpr int32_t kSide = 2000;
    constexpr double kArea = 3000000.0;
    if (width <= 0 || height <= 0)
        return SIZE{0, 0};
    SIZE size{width, height};
    if (width > kSide || height > kSide) {
        const double aspect = double(width) / height;
        size = width >= height ? SIZE{kSide, int32_t(kSide / aspect)} : SIZE{int32_t(kSide * aspect), kSide};
    }
    // A square side of 2000 still holds more pixels than a printer's bitmap may: shrink both sides.
    const double area = double(size.cx) * size.cy;
    if (area > kArea) {
        const double scale = std::sqrt(kArea / area);
        size = SIZE{int32_t(size.cx * scale), int32_t(size.cy * scale)};
    }
    return size;
}

void CMIVPaneImaging::Draw(const CNDGenericRange* updateRange, CIToolCtrl_Progress* progress) {
    const std::lock_guard all(DrawingLock());
    const std::lock_guard pane(Lock());
    m_changedRect = RECT{0, 0, 0, 0};
    CMIVContext* context = GetContext();
    CDC* dc = GetDeviceContext();
    if (context && dc) {
        const std::lock_guard shown(*context);
        if (Is3D()) {
            EnsureHiddenWindow(!dc->IsPrinting());
            Draw3D(*dc);
        } else {
            EnsureHiddenWindow(false);
            if (GetDescr().displayFlag != CMIVState::kFlagCyto2D)
                Draw2D(*dc, updateRange);
        }
        DrawSelectionFrame();
    }
    if (progress)
        progress->Complete();
}

void CMIVPaneImaging::Draw2D(CDC& dc, const CNDGenericRange* updateRange) {
    CMIVContext& context = *GetContext();
    CMIVContext::SStage* stage = context.GetCurrentStage();
    // The stage holds the panes' pictures in the panes' order.
    const int32_t index = context.GetPaneSet().IndexOf(this);
    const RECT inner = GetInnerRect();
    CNDMultiDimImage* image =
        stage && index >= 0 && index < stage->images.GetCount() && stage->images.GetAt(index)
            ? stage->images.GetAt(index)->AsMultiDimImage()
            : nullptr;
    CNDAImage* lut =
        stage && index >= 0 && index < stage->luts.GetCount() ? stage->luts.GetAt(index) : nullptr;
    CNDVToolAttachmentDataImage attachment(image, lut);
    m_toolContext.Reset();
    if (image)
        m_toolContext.AddAttachment(&attachment);
    m_toolContext.SetLevelRect(inner);
    m_toolContext.m_screenBackground = context.GetBackgroundColorRef();
    m_toolContext.SetStretchToFill(context.GetStretchToFill() != 0);
    m_toolContext.SelectTool(1);
    CNDVToolBase* tool = m_toolContext.GetCurrentTool();
    tool->SetContext(&m_toolContext);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    if (updateRange && updateRange->GetDimensionCount() >= 2) {
        const CNDVChangedRegion region{{updateRange->Begin()[0], updateRange->Begin()[1]},
                                       {updateRange->End()[0], updateRange->End()[1]}};
        tool->Render(dc, &region, nullptr);
        if (image)
            m_changedRect = ChangedRect(*tool, *image, inner, region);
    } else {
        tool->Render(dc, nullptr, nullptr);
    }
    // Where the picture lies in the pane; the whole pane without one.
    RECT picture = inner;
    if (image) {
        tool->FitImageRect(picture, inner, image->GetImageRect());
        picture = RECT{std::max(picture.left, inner.left), std::max(picture.top, inner.top),
                       std::min(picture.right, inner.right), std::min(picture.bottom, inner.bottom)};
    }
    dc.RestoreDC(saved);
    tool->SetContext(nullptr);
    m_toolContext.Reset();
    if (GetDescr().layoutMode == CMIVState::kLayoutSingle)
        DrawROIs(dc);
    // A help for finding the target on the screen; printouts go without it.
    if (TargetFinderVisible && !dc.IsPrinting())
        DrawTargetFinderMarker(dc, picture);
}

void CMIVPaneImaging::DrawROIs(CDC& dc) {
    const EROISet kind = GetAuxiliaryViewKind();
    CROIContext roiContext;
    if (kind == e_ROISET_NONE || !MakePaneROIContext(*GetContext(), *this, roiContext))
        return;
    if (CMIVROISet* set = GetContext()->GetROISet(kind)) {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(GetInnerRect());
        set->Draw(dc, roiContext);
        dc.RestoreDC(saved);
    }
}

C3DNode* CMIVPaneImaging::GetSceneRoot() const {
    return m_scene ? &m_scene->root : nullptr;
}

bool CMIVPaneImaging::BuildScene(bool printing) {
    if (!m_scene) {
        auto scene = std::make_unique<SScene>();
        const int32_t index = GetContext()->GetPaneSet().IndexOf(this);
        if (GetDescr().displayFlag == CMIVState::kFlagCyto3D) {
            if (!BuildCytofluorogram3D(*scene))
                return false;
        } else if (GetDescr().renderingMethod & eRender25D) {
            BuildMesh(*scene, index);
            scene->isolines = CreateIsolines(index);
            if (scene->isolines)
                scene->data.AddChild(scene->isolines.get());
            if (!scene->mesh && scene->isolines)
                ShowGridAxes(scene->coord, *scene->isolines);
        } else if ((GetDescr().renderingMethod & eRender3D) && !BuildVolume(*scene, index))
            return false;
        // Last of the data group: the axes turn with the data and are drawn over it.
        scene->data.AddChild(&scene->coord);
        m_scene = std::move(scene);
    }
    UpdateScene(printing);
    return true;
}

void CMIVPaneImaging::BuildMesh(SScene& scene, int32_t index) {
    scene.mesh = GetContext()->GetMeshContext().GetMesh(index);
    C3DFrameMesh* mesh = scene.Mesh();
    if (!mesh) {
        scene.mesh.reset();
        return;
    }
    scene.data.AddChild(mesh);
    ShowGridAxes(scene.coord, *mesh);
}

std::unique_ptr<C3DFrameIsolines> CMIVPaneImaging::CreateIsolines(int32_t index) {
    const C3DGridData* grid = GetContext()->GetMeshContext().GetGridData(index);
    if (!grid)
        return nullptr;
    auto isolines = std::make_unique<C3DFrameIsolines>("Isolines");
    isolines->SetGridData(grid);
    return isolines;
}

bool CMIVPaneImaging::BuildVolume(SScene& scene, int32_t index) {
    CMIVContext& context = *GetContext();
    if (context.GetStageCount() == 0 || index < 0)
        return false;
    CMIVContext::SStage& input = context.GetStage(0);
    const int32_t sources = input.images.GetCount();
    if (sources == 0)
        return false;
    const auto [source, sourceTable] = ImageAndTable(&input.images, &input.luts, index % sources);
    const auto [shown, shownTable] =
        ImageAndTable(context.GetCurrentStageInput(), context.GetCurrentStageLUTs(), index);
    if (!source || !shown)
        return false;
    const C3DColor white(1.0f, 1.0f, 1.0f, 1.0f);
    C3DVector extent;
    scene.preview = std::make_unique<C3DFrameVolumePreView>("VolumePreView");
    scene.preview->SetColor(white);
    scene.preview->SetCenter(C3DVector(0, 0, 0));
    scene.preview->SetScale(1.0f);
    if (!scene.preview->SetVolume(source, extent, sourceTable))
        return false;
    const float lengths[3] = {extent.x, extent.y, extent.z};
    scene.coord.SetExtent(lengths);
    const CImageAnalyser analyser(source);
    const uint32_t kinds[3] = {NDKind::X, NDKind::Y, NDKind::Z};
    for (int32_t axis = 0; axis < 3; ++axis) {
        CNDDimensionSingle dimension;
        if (!analyser.FindDimension(kinds[axis], dimension))
            continue;
        const SPrefixedLength length = PrefixedLength(dimension.GetLength());
        scene.coord.SetRange(axis, 0.0, length.value, 0.0);
        scene.coord.SetUnit(axis, std::wstring(length.unitText.GetString()));
    }
    scene.volume = std::make_unique<C3DFrameVolumeView>("Volume");
    scene.volume->SetColor(white);
    scene.volume->SetCenter(C3DVector(0, 0, 0));
    scene.volume->SetScale(1.0f);
    if (!scene.volume->SetImage(shown, extent, shownTable))
        return false;
    scene.data.AddChild(scene.preview.get());
    scene.data.AddChild(scene.volume.get());
    return true;
}

bool CMIVPaneImaging::BuildCytofluorogram3D(SScene& scene) {
    CMIVContext& context = *GetContext();
    CBLOBCache& cache = context.GetBLOBCache();
    CNDIAPackedHistogram* frequencies = cache.GetSecondRangeSubset();
    CNDAImage* colours = cache.GetColourTable();
    if (!frequencies || !colours)
        return false;
    CMIVState* state = GetState();
    const int32_t scale = state ? state->GetCytoFreqScale() : 0;
    scene.cyto = std::make_unique<C3DFrameCytofluorogram>("Cyto");
    scene.cyto->SetData(frequencies, colours->AsMultiDimImage(), true, unsigned(std::max(scale, 0)),
                        state ? state->GetViewOptions().cyto3DRenderQuality : 0);
    scene.data.AddChild(scene.cyto.get());
    CNDImageCollection* channels = context.GetStage1Collection();
    const int32_t dimensions = frequencies->GetChannelCount();
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (channels && axis < channels->GetCount() && channels->GetAt(axis)) {
            scene.coord.SetName(axis, L"Ch" + std::to_wstring(axis + 1));
            scene.coord.SetRange(axis, 0.0, 255.0, 0.0);
            scene.coord.SetAxisLength(axis, 1.0f);
        } else if (dimensions == 2) {
            // The counts of two channels stand as heights over their plane.
            scene.coord.SetName(axis, L"Freq");
            scene.coord.SetRange(axis, 0.0, double(scale), 0.0);
            scene.coord.SetAxisLength(axis, 0.5f);
        } else if (dimensions == 1 && axis == 1) {
            scene.coord.SetRange(axis, 0.0, 0.0, 0.0);
            scene.coord.SetAxisLength(axis, 1.0f);
        } else {
            scene.coord.SetRange(axis, 0.0, 0.0, 0.0);
            scene.coord.SetAxisLength(axis, 0.0f);
        }
    }
    return true;
}

void CMIVPaneImaging::UpdateScene(bool printing) {
    SScene& scene = *m_scene;
    const COLORREF foreground = GetContext()->GetForegroundColorRef();
    const float shade = printing && GetGValue(foreground) > 0x80 ? 0.0f : 1.0f;
    scene.coord.SetColor(shade, shade, shade, 1.0f);
    CMIVState* state = GetState();
    if (!state)
        return;
    scene.data.SetTransformation(&state->Get3DTransformation());
    scene.coord.SetFlags(int32_t(state->GetViewOptions().coordSystemElements3D));
    scene.coord.SetVisible(true);
    if (scene.cyto)
        return;
    if (GetDescr().renderingMethod & eRender25D)
        Update25D(scene, *state);
    else if (scene.volume) {
        const bool interacting = state->IsInteracting();
        scene.preview->SetVisible(interacting);
        // The data group turns the projection with the view.
        scene.volume->SetVisible(!interacting);
        scene.coord.SetVisible(interacting);
        scene.coord.SetFlags(C3DFrameCoordinateSystem::kBoundingBox);
    }
}

void CMIVPaneImaging::Update25D(SScene& scene, CMIVState& state) {
    const int32_t method = state.Get25DMethod();
    C3DFrameMesh* mesh = scene.Mesh();
    if (mesh)
        mesh->SetVisible(method == e25DSurface || method == e25DWire || method == e25DPlateau);
    if (scene.isolines)
        scene.isolines->SetVisible(method == e25DIsolines);
    C3DFrameGrid* shown = mesh && mesh->IsVisible()                       ? static_cast<C3DFrameGrid*>(mesh)
                          : scene.isolines && scene.isolines->IsVisible() ? scene.isolines.get()
                                                                          : nullptr;
    if (!shown)
        return;
    CMIVState::SMeshOptions& options = state.GetMeshOptions();
    const bool interacting = state.IsInteracting();
    if (!interacting) {
        if (shown == mesh) {
            const EROISet kind = GetAuxiliaryViewKind();
            CMIVROISet* regions = kind == e_ROISET_NONE ? nullptr : GetContext()->GetROISet(kind);
            mesh->SetRegionContainer(regions ? regions->GetContainer() : nullptr);
            mesh->SetStep(options.levelOfDetail, true);
            mesh->SetDrawMode(method);
        } else {
            if (!scene.isolines->GetBuilder())
                scene.isolines->SetBuilder(GetContext()->GetMeshContext().GetIsolineBuilder(
                    GetContext()->GetPaneSet().IndexOf(this)));
            scene.isolines->SetSpacing(float(options.isolineInterval));
            scene.isolines->SetMinPointCount(float(options.minimumIsolineLength));
        }
    }
    // A negative scale is not known yet: the frame's own default becomes the state's.
    double& heightScale = state.GetCalculationMethod() == eCalcDepthMap
                              ? state.GetViewOptions().topoScaleHeight
                              : options.heightScale;
    if (heightScale < 0)
        heightScale = shown->GetZScale();
    else
        shown->SetZScale(float(heightScale));
    const C3DVector& extent = shown->GetExtent();
    const float lengths[3] = {extent.x, extent.y, extent.z};
    scene.coord.SetExtent(lengths);
    if (mesh) {
        mesh->SetClipping(options.clipping);
        mesh->SetClipRange(float(options.clipLow), float(options.clipHigh));
    }
    if (interacting)
        shown->SetVisible(state.GetViewOptions().render3DVolatile);
}

void CMIVPaneImaging::Render(C3DSceneProcessor& processor, COLORREF background) {
    if (processor.GetRenderer() == nullptr)
        return;
    const CMIVState* state = GetState();
    if (GetDescr().renderingMethod == eRender3D || (state && state->Get3DProjectionType() == 1))
        processor.SetOrthographic();
    else
        processor.SetPerspective();
    processor.SetBackgroundColor(C3DColor(background, 1.0f));
    // Slow frames draw coarser while the view is dragged.
    processor.SetInteractive(state && state->IsInteracting());
    processor.Render(m_scene->root);
}

void CMIVPaneImaging::Draw3D(CDC& dc) {
    const RECT inner = GetInnerRect();
    const int32_t width = inner.right - inner.left;
    const int32_t height = inner.bottom - inner.top;
    if (width <= 0 || height <= 0)
        return;
    if (!BuildScene(dc.IsPrinting()))
        return;
    auto* window = dynamic_cast<QOpenGLWidget*>(GetHiddenWindow());
    if (window) {
        // The widget's context exists once it was shown; until then the next draw renders.
        if (!window->context())
            return;
        if (!m_windowProcessor) {
            m_windowProcessor = std::make_unique<C3DSceneProcessor>();
            m_windowProcessor->SetWindow(window);
        }
        if (width != m_viewportWidth || height != m_viewportHeight) {
            m_viewportWidth = width;
            m_viewportHeight = height;
            m_windowProcessor->SetViewportSize(width, height);
            m_windowProcessor->SetSceneExtent(C3DVector(2, 2, 2));
        }
        Render(*m_windowProcessor, 0x000000);
        window->update();
        return;
    }
    const SIZE size = dc.IsPrinting() ? PrintBitmapSize(width, height) : SIZE{width, height};
    QImage bitmap(size.cx, size.cy, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    {
        CDC bitmapDC(bitmap);
        C3DSceneProcessor processor;
        processor.SetDC(&bitmapDC);
        processor.SetViewportSize(size.cx, size.cy);
        processor.SetSceneExtent(C3DVector(2, 2, 2));
        Render(processor, dc.IsPrinting() ? GetContext()->GetForegroundColorRef() : COLORREF(0x000000));
    }
    dc.StretchBlt(inner.left, inner.top, width, height, bitmap, 0, 0, size.cx, size.cy, SRCCOPY);
}
