#include "render3d/scene/MIVPaneImaging.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"
#include "render3d/core/MIVContext.h"
#include "render3d/scene/FrameCoordinateSystem.h"
#include "render3d/scene/Light.h"
#include "render3d/scene/PaneImage.h"
#include "render3d/scene/SceneProcessor.h"
#include "render3d/scene/TargetFinderMarker.h"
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

// The frames of a 3-D picture; the nodes name their children without owning them.
struct CMIVPaneImaging::SScene {
    SScene() {
        light1.SetPosition(1, 1, 1);
        light2.SetPosition(0, 1, 0);
        root.AddChild(&light1);
        root.AddChild(&light2);
        root.AddChild(&data);
        // Last of the data group: the axes turn with the data and are drawn over it.
        data.AddChild(&coord);
        // Until the data frames give their extent, the box of the unit cube.
        const float unit[3] = {1, 1, 1};
        coord.SetExtent(unit);
        coord.SetFlags(C3DFrameCoordinateSystem::kBoundingBox);
    }
    C3DFrame root{"Root"};
    C3DLight light1{"Light1", 0};
    C3DLight light2{"Light2", 1};
    C3DFrame data{"DataGroup"};
    C3DFrameCoordinateSystem coord{"Coord"};
};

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

CMIVPaneImaging::SScene& CMIVPaneImaging::PrepareScene(bool printing) {
    if (!m_scene)
        m_scene = std::make_unique<SScene>();
    CMIVState* state = GetState();
    if (state) {
        m_scene->data.SetTransformation(&state->Get3DTransformation());
        m_scene->data.SetInteractive(state->IsInteracting());
    }
    const COLORREF foreground = GetContext()->GetForegroundColorRef();
    const float shade = printing && GetGValue(foreground) > 0x80 ? 0.0f : 1.0f;
    m_scene->coord.SetColor(shade, shade, shade, 1.0f);
    return *m_scene;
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
    processor.Render(m_scene->root);
}

void CMIVPaneImaging::Draw3D(CDC& dc) {
    const RECT inner = GetInnerRect();
    const int32_t width = inner.right - inner.left;
    const int32_t height = inner.bottom - inner.top;
    if (width <= 0 || height <= 0)
        return;
    PrepareScene(dc.IsPrinting());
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
