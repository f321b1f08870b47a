/*
 * Draws an imaging pane either as a flat picture with regions, scale bar and section cross, or as
 * a 3-D scene rendered into an OpenGL window or a bitmap. Draw takes the locks, picks the branch,
 * and leaves the changed rectangle and the drawn labels in members. The flat branch fills a tool
 * context, renders through it and resets it within one call. The 3-D branch builds m_scene once,
 * then refreshes it from the state at each draw before rendering. Region drawing takes its
 * coordinates from PrepareROIContext, as does the lookup for a point.
 */
#include "render3d/scene/MIVPaneImaging.h"

#include "Applications/core/BLOBCache.h"
#include "foundation/ToolCtrlProgress.h"
#include "foundation/gui/Axis2D.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/VolumeRotation.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "render3d/core/GridData.h"
#include "render3d/core/MIVContext.h"
#include "render3d/scene/AuxiliaryViewModes.h"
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
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Imaging panes of all viewers draw one at a time.
std::recursive_mutex& DrawingLock() {
    // Recursive, so that a draw entered again on the same thread does not block on the lock it
    // already holds.
    static std::recursive_mutex lock;
    return lock;
}

// The part of the pane a changed region of the image covers.
RECT ChangedRect(const CNDVToolBase& tool, const CNDMultiDimImage& image, const RECT& pane,
                 const CNDVChangedRegion& region) {
    // The whole image is fitted into the pane, the region is mapped into that fit, and the result
    // is cut to the pane. A region beside the pane comes out with right not above left, or bottom
    // not above top; Draw2D tests for that before it copies.
    RECT place;
    tool.FitImageRect(place, pane, image.GetImageRect());
    const RECT changed = CNDVTool2DViewer::UpdateRect(place, image.GetImageRect(), region);
    return RECT{std::max(changed.left, pane.left), std::max(changed.top, pane.top),
                std::min(changed.right, pane.right), std::min(changed.bottom, pane.bottom)};
}

// The colour of the lines through the section position.
constexpr COLORREF kOrthoCrossColour = 0x403E3F;

// The view extent's eight words hold the corners of a rectangle as four doubles.
struct ViewExtent {
    double left, top, right, bottom;
};

ViewExtent ViewExtentOf(const CMIVContext& context) {
    // The words are copied instead of being read through a double pointer, which would break the
    // aliasing rules. The assertion holds the two layouts to the same size, so the copy neither
    // overruns the source nor leaves a corner unset.
    static_assert(sizeof(ViewExtent) == sizeof(CMIVContext::ViewExtent));
    ViewExtent extent;
    std::memcpy(&extent, context.GetViewExtent().data(), sizeof extent);
    return extent;
}

// The scales of the image's first two dimensions along the top and the left edge of its picture.
void DrawImageAxes(CDC& dc, const CNDMultiDimImage& image, const RECT& picture) {
    for (int32_t dimension = 0; dimension < 2; ++dimension) {
        // Dimension 0 runs along the top edge with its ticks pointing down, dimension 1 along the
        // left edge with its ticks pointing right. A dimension the image does not have is skipped
        // without stopping the other.
        CNDDimensionSingle single;
        if (!image.GetDimension(dimension, single))
            continue;
        C2DAxis axis;
        axis.m_start = POINT{picture.left, picture.top};
        axis.m_end = dimension == 0 ? POINT{picture.right, picture.top} : POINT{picture.left, picture.bottom};
        axis.m_tickDirection = dimension == 0 ? POINT{0, 1} : POINT{1, 0};
        axis.m_centredTicks = false;
        axis.SetMin(single.GetRange().GetMinimum().GetValue());
        axis.SetMax(single.GetRange().GetMaximum().GetValue());
        axis.Draw(dc);
    }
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
    // Null both when there is no mesh and when the frame is of another type, so callers can take
    // null to mean that there is no surface.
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
    // Without grid data the axes keep the unit cube given to them by the scene's constructor.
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
    // The grid's lengths label the axes, while the box takes its size from the frame's extent in
    // the scene; the two need not be the same numbers.
    const C3DVector& extent = frame.GetExtent();
    const float lengths[3] = {extent.x, extent.y, extent.z};
    coord.SetExtent(lengths);
}

// The image and the colour table at the index of a collection pair; null where there is none.
std::pair<CNDMultiDimImage*, CNDMultiDimImage*> ImageAndTable(CNDImageCollection* images,
                                                              CNDImageCollection* tables, int32_t index) {
    const auto at = [index](CNDImageCollection* collection) -> CNDMultiDimImage* {
        // A missing collection, an index outside it and an empty slot all give null, so a caller
        // has one thing to test. The image and the table are looked up independently: an image
        // without a table comes back beside a null.
        return collection && index >= 0 && index < collection->GetCount() && collection->GetAt(index)
                   ? collection->GetAt(index)->AsMultiDimImage()
                   : nullptr;
    };
    return {at(images), at(tables)};
}

// How the view is turned, for a screen reader: its three angles in whole degrees.
QString TurnText(const C3DTransformation& transformation) {
    const C3DVector& angles = transformation.GetRotation();
    // std::lround rounds halves away from zero, so 12.5 is read out as 13 and -12.5 as -13.
    return QStringLiteral("3-D view turned %1, %2, %3 degrees")
        .arg(std::lround(angles.x))
        .arg(std::lround(angles.y))
        .arg(std::lround(angles.z));
}

// The axes' labels as the view writes them, for a screen reader: across, up (the values), in depth.
QString AxesText(const C3DFrameCoordinateSystem& coord) {
    QStringList labels;
    for (int32_t axis = 0; axis < 3; ++axis)
        labels.push_back(QString::fromStdWString(coord.GetLabel(axis)));
    return QStringLiteral("axes ") + labels.join(QStringLiteral(", "));
}

} // namespace

CMIVPaneImaging::CMIVPaneImaging(const CMIVPaneDescr& descr) : CMIVPane(descr) {}

// Defined here, where SScene is a complete type, because deleting the scene through its unique_ptr
// needs the full definition.
CMIVPaneImaging::~CMIVPaneImaging() = default;

// Either rendering bit is enough, and the 3-D cytofluorogram counts by its display flag whatever
// the rendering method is. Draw uses the answer to choose the branch and to ask for the hidden
// window or do without it.
bool CMIVPaneImaging::Is3D() const {
    return (GetDescr().renderingMethod & (eRender25D | eRender3D)) != 0 ||
           GetDescr().displayFlag == CMIVState::kFlagCyto3D;
}

// Shrinks a size in proportion until neither side exceeds 2000 and the area is at most three
// million pixels; a size within both limits passes unchanged. 4000 x 2000 becomes 2000 x 1000 and
// stops there. 4000 x 4000 first becomes 2000 x 2000, four million pixels, and is then scaled by
// the root of 0.75, about 0.866, to 1732 x 1732.
SIZE CMIVPaneImaging::PrintBitmapSize(int32_t width, int32_t height) {
    constexpr int32_t kSide = 2000;
    constexpr double kArea = 3000000.0;
    // An empty size is answered before the aspect is formed, which would otherwise divide by the
    // height.
    if (width <= 0 || height <= 0)
        return SIZE{0, 0};
    SIZE size{width, height};
    if (width > kSide || height > kSide) {
        // The longer side is set to the limit and the other follows from the aspect: 1000 x 4000
        // has the aspect 0.25 and becomes 500 x 2000.
        const double aspect = double(width) / height;
        size = width >= height ? SIZE{kSide, int32_t(kSide / aspect)} : SIZE{int32_t(kSide * aspect), kSide};
    }
    // A square side of 2000 still holds more pixels than a printer's bitmap may: shrink both sides.
    const double area = double(size.cx) * size.cy;
    if (area > kArea) {
        const double scale = std::sqrt(kArea / area);
        // The conversion drops the fraction, so rounding cannot push the product back over the
        // limit.
        size = SIZE{int32_t(size.cx * scale), int32_t(size.cy * scale)};
    }
    return size;
}

void CMIVPaneImaging::Draw(const CNDGenericRange* updateRange, CIToolCtrl_Progress* progress) {
    // The order is the shared drawing lock, then this pane's, then the context's. Code that takes
    // more than one of them has to keep to it, or two threads could wait for each other.
    const std::lock_guard all(DrawingLock());
    const std::lock_guard pane(Lock());
    // Stays empty after a full draw or a 3-D one. The flat branches fill it when they are given an
    // update range they can use.
    m_changedRect = RECT{0, 0, 0, 0};
    CMIVContext* context = GetContext();
    CDC* dc = GetDeviceContext();
    if (context && dc) {
        const std::lock_guard shown(*context);
        const uint32_t flag = GetDescr().displayFlag;
        m_drawnLabels.clear();
        if (Is3D()) {
            // Paper takes the scene through a bitmap; the window stays for the screen.
            if (!dc->IsPrinting())
                EnsureHiddenWindow(true);
            Draw3D(*dc);
        } else {
            EnsureHiddenWindow(false);
            // When the cytofluorogram flag is set, the diagram is tried first. If it has no data,
            // the ordinary picture takes its place, but not when that flag stands alone: then
            // nothing is painted.
            if (!((flag & CMIVState::kFlagCyto2D) && DrawCytofluorogram2D(*dc, updateRange)) &&
                flag != CMIVState::kFlagCyto2D)
                Draw2D(*dc, updateRange);
        }
        // Comes after the branches because they gather the labels. A 3-D draw gathers none here,
        // so an empty list is recorded in place of the flat picture's texts.
        RecordLabels(*dc);
        DrawSelectionFrame();
    }
    // Completed even when there was no context or device context to draw with, so the progress
    // does not stay open.
    if (progress)
        progress->Complete();
}

// The first condition that matches decides, so the order of the tests is the ranking of the modes,
// and moving one changes which regions the user edits. A scan mode that answers e_ROISET_NONE
// while the application is busy also ends the search; no lower rank steps in. The state may be
// null: the modes and the cytofluorogram flags are still honoured, while the mask and the
// quantification need it.
EROISet CMIVPaneImaging::GetAuxiliaryViewKind(const SAuxiliaryViewModes& modes) const {
    const CMIVPaneDescr& pane = GetDescr();
    const CMIVState* state = GetState();
    // The wizard's regions share the set number with the XYZ calibration's.
    if (modes.fretWizardROIs)
        return e_ROISET_XYZ_CALIBRATION;
    // The bars are moved with the select tools. A region tool the window offers while they are edited
    // (for a set that ranks before them, as Z.In's field) draws in that set, never among the bars.
    constexpr int32_t kSelectRotate = 1;
    if (modes.scaleBarEditing && (!state || state->GetViewOptions().roiInteractionMode <= kSelectRotate))
        return e_ROISET_SCALEBAR;
    // The scanner's regions are not edited while it scans with them.
    if (modes.yLineSelection)
        return modes.applicationBusy ? e_ROISET_NONE : e_ROISET_SCANFIELDDIRECTION;
    if (state && state->GetTopoViewFlag())
        return e_ROISET_TOPOLEVEL;
    if (modes.roiScan)
        return modes.applicationBusy ? e_ROISET_NONE : e_ROISET_ROISCAN;
    if (modes.zoomIn)
        return e_ROISET_ZOOMIN;
    if (modes.bleach)
        return e_ROISET_BLEACH;
    if (pane.displayFlag == CMIVState::kFlagCyto3D)
        return e_ROISET_CF3D;
    if (pane.displayFlag == CMIVState::kFlagCyto2D)
        return e_ROISET_CF2D;
    if (!state)
        return e_ROISET_NONE;
    if (state->IsMaskShown())
        return e_ROISET_CFMASK;
    // Methods 0 and 5 share one set, and so do 1 and 2, so regions drawn under one method are
    // there under the other. Numbers without a case, such as 6 and 7, give no set.
    switch (state->GetQuantificationMethod()) {
    case 0: // profile
    case 5: // materials
        return e_ROISET_QUANTIFY_PROFILE;
    case 1: // live cell
    case 2: // fast live cell
        return e_ROISET_QUANTIFY_LIVECELL;
    case 3:
        return e_ROISET_QUANTIFY_SUM_PROFILE;
    case 4:
        return e_ROISET_QUANTIFY_HISTOGRAMM;
    case 8:
        return e_ROISET_QUANTIFY_SURFACEAREA;
    case 9:
        return e_ROISET_QUANTIFY_AREAANALYSIS;
    default:
        return e_ROISET_NONE;
    }
}

// Stores in each imaging pane the set it edits and, where wanted, a second one that is merely
// shown. The second is dropped when it equals the first, which would draw the same regions twice.
// Drawing reads the stored kinds, so this has to run again after a change to anything the choice
// depends on.
void AssignROISets(CMIVContext& context, const SAuxiliaryViewModes& modes) {
    for (int32_t p = 0; p < context.GetPaneCount(); ++p)
        if (auto* imaging = dynamic_cast<CMIVPaneImaging*>(&context.GetPane(p))) {
            const EROISet kind = imaging->GetAuxiliaryViewKind(modes);
            imaging->SetAuxiliaryViewKind(kind);
            // The bleach regions a wizard evaluates are the scanner's ROI-scan regions.
            imaging->SetShownOnlyKind(
                modes.evaluatedBleachRegions && kind != e_ROISET_ROISCAN ? e_ROISET_ROISCAN : e_ROISET_NONE);
        }
}

// Sets up the mapping between image pixels and pane coordinates. imageRect runs from the first to
// the last pixel index, so a 512 x 256 image gives 0, 0, 511, 255; displayRect is where the
// picture lies in the pane. The pane must have a context. On false neither output has been
// touched.
bool CMIVPaneImaging::PrepareROIContext(CROIContext& roiContext, RECT* display) const {
    CMIVContext& context = *GetContext();
    CNDMultiDimImage* image = PaneImage(context, *this);
    CNDDimensionSingle x, y;
    if (!image || !image->GetDimension(0, x) || !image->GetDimension(1, y))
        return false;
    const RECT place = PaneImagePlace(context, GetInnerRect(), *image);
    // A pane without extent shows no pixel a region could be drawn over.
    if (place.right <= place.left || place.bottom <= place.top)
        return false;
    if (display)
        *display = place;
    // Starting from a fresh context keeps values of an earlier image out of the fields that are
    // not set below.
    roiContext = CROIContext();
    roiContext.width = x.GetSize();
    roiContext.height = y.GetSize();
    roiContext.xRange = x.GetRange();
    roiContext.yRange = y.GetRange();
    roiContext.imageRect = {0, 0, double(x.GetSize()) - 1, double(y.GetSize()) - 1};
    roiContext.displayRect = {double(place.left), double(place.top), double(place.right),
                              double(place.bottom)};
    roiContext.KeepOnImage();
    return true;
}

// Does the same as PrepareROIContext, but for several planes it narrows displayRect to the one
// under the point. A point between the planes or beside them gets the first plane, so the caller
// has a valid mapping there too.
bool CMIVPaneImaging::PrepareROIContextAt(CROIContext& roiContext, POINT point) const {
    if (!PrepareROIContext(roiContext))
        return false;
    // The success above has already established that the context and the image exist, so both can
    // be dereferenced here.
    const std::vector<RECT> places =
        PanePlanePlaces(*GetContext(), GetInnerRect(), *PaneImage(*GetContext(), *this));
    if (places.size() < 2)
        return true;
    const auto under = std::find_if(places.begin(), places.end(), [&](const RECT& place) {
        // Right and bottom are exclusive, so a shared border belongs to a single plane: with
        // planes from 0 to 100 and from 100 to 200, x = 100 falls in the second.
        return point.x >= place.left && point.x < place.right && point.y >= place.top &&
               point.y < place.bottom;
    });
    const RECT& place = under != places.end() ? *under : places.front();
    roiContext.displayRect = {double(place.left), double(place.top), double(place.right),
                              double(place.bottom)};
    return true;
}

// Decides whether the flat picture is first composed in a bitmap, which keeps the steps between
// the bare image and the finished drawing off the screen. Interaction or a set of regions is
// enough; overlays alone count under direct rendering with zoom mode 0. Printing draws straight to
// its own device context.
bool CMIVPaneImaging::UsesDisplayBuffer(const CDC& dc) const {
    const CMIVState* state = GetState();
    if (dc.IsPrinting() || !state)
        return false;
    return state->IsInteracting() || GetAuxiliaryViewKind() != e_ROISET_NONE ||
           GetShownOnlyKind() != e_ROISET_NONE ||
           (GetContext()->GetOverlayFlagsToDraw() != 0 && state->IsDirectRender() &&
            state->GetZoomMode() == 0);
}

void CMIVPaneImaging::Draw2D(CDC& dc, const CNDGenericRange* updateRange) {
    CMIVContext& context = *GetContext();
    CMIVContext::SStage* stage = context.GetCurrentStage();
    // The stage holds the panes' pictures in the panes' order.
    const int32_t index = context.GetPaneSet().IndexOf(this);
    const RECT inner = GetInnerRect();
    // The index is checked against each collection separately, since the tables may be fewer than
    // the images. If no image is found, drawing goes on without an attachment.
    CNDMultiDimImage* image =
        stage && index >= 0 && index < stage->images.GetCount() && stage->images.GetAt(index)
            ? stage->images.GetAt(index)->AsMultiDimImage()
            : nullptr;
    CNDAImage* lut =
        stage && index >= 0 && index < stage->luts.GetCount() ? stage->luts.GetAt(index) : nullptr;
    // The buffer spans the window from its origin, so that the pane draws at its own coordinates.
    CDC* buffered = UsesDisplayBuffer(dc) ? m_displayBuffer.GetDC(dc, inner.right, inner.bottom,
                                                                  context.GetBackgroundColorRef())
                                          : nullptr;
    // What follows draws on target. Without a buffer that is the device context itself, and the
    // copy at the end is skipped.
    CDC& target = buffered ? *buffered : dc;
    CNDVToolAttachmentDataImage attachment(image, lut);
    // The attachment is a local while the tool context is a member, so the context is reset again
    // after rendering and does not refer to the attachment beyond this call.
    m_toolContext.Reset();
    if (image)
        m_toolContext.AddAttachment(&attachment);
    m_toolContext.SetLevelRect(inner);
    m_toolContext.m_screenBackground = context.GetBackgroundColorRef();
    m_toolContext.SetStretchToFill(context.GetStretchToFill() != 0);
    m_toolContext.m_overlayFlags = context.GetOverlayFlagsToDraw();
    m_toolContext.m_label = context.GetPositionText().GetString();
    m_toolContext.SelectTool(1);
    CNDVToolBase* tool = m_toolContext.GetCurrentTool();
    tool->SetContext(&m_toolContext);
    // The gallery's image keeps its sections; the plane tool draws the one of a single image.
    const bool gallery = image && image->GetDimensionCount() > 2;
    // A range with fewer than two dimensions cannot be placed in the plane, so it leads to a full
    // draw and leaves m_changedRect empty.
    const bool partial = !gallery && updateRange && updateRange->GetDimensionCount() >= 2;
    const int saved = target.SaveDC();
    target.IntersectClipRect(inner);
    if (partial) {
        const CNDVChangedRegion region{{updateRange->Begin()[0], updateRange->Begin()[1]},
                                       {updateRange->End()[0], updateRange->End()[1]}};
        tool->Render(target, &region, nullptr);
        if (image)
            m_changedRect = ChangedRect(*tool, *image, inner, region);
    } else if (gallery) {
        // Every cell is drawn afresh, so a scan's update shows the whole pane.
        m_gallery.SetContext(&m_toolContext);
        m_gallery.Render(target, nullptr, nullptr);
        m_gallery.SetContext(nullptr);
        if (updateRange)
            m_changedRect = inner;
    } else {
        tool->Render(target, nullptr, nullptr);
    }
    // Where the picture lies in the pane; the whole pane without one.
    RECT picture = inner;
    if (image) {
        // The fitted picture can reach beyond the pane, so it is cut to it: the image axes and the
        // target marker are placed by this rectangle and should stay in view.
        tool->FitImageRect(picture, inner, image->GetImageRect());
        picture = RECT{std::max(picture.left, inner.left), std::max(picture.top, inner.top),
                       std::min(picture.right, inner.right), std::min(picture.bottom, inner.bottom)};
    }
    target.RestoreDC(saved);
    tool->SetContext(nullptr);
    m_toolContext.Reset();
    // The order of these calls is the stacking order: regions over the picture, then the scale
    // bar, then the lines of the section, and the target marker on top.
    DrawROIs(target, image, picture);
    DrawScaleBar(target, image);
    DrawOrthoCross(target);
    // A help for finding the target on the screen; printouts go without it.
    if (TargetFinderVisible && !dc.IsPrinting())
        DrawTargetFinderMarker(target, picture);
    if (buffered) {
        // The bitmap is read once nothing paints on it any more.
        m_displayBuffer.ReleaseDC();
        // A partial draw copies the changed part alone, and nothing if that part is empty. Source
        // and destination use the same coordinates because the buffer begins at the window's
        // origin.
        const RECT copied = partial ? m_changedRect : inner;
        if (copied.right > copied.left && copied.bottom > copied.top)
            dc.BitBlt(copied.left, copied.top, copied.right - copied.left, copied.bottom - copied.top,
                      m_displayBuffer.GetBitmap(), copied.left, copied.top, SRCCOPY);
    }
}

// Passes the labels gathered in this draw, with their places, on to the record of the parent
// window. Printed labels are left out because their places are on the paper, not in the window.
void CMIVPaneImaging::RecordLabels(const CDC& dc) const {
    QWidget* view = GetParentWindow();
    if (!view || dc.IsPrinting())
        return;
    QList<QPair<QString, QRect>> texts;
    for (const SROILabel& label : m_drawnLabels)
        texts.push_back({QString::fromStdWString(label.text), ToQRect(label.place)});
    const QRect pane = ToQRect(GetInnerRect());
    platform::RecordPaintedTexts(*view, pane, texts, pane);
}

// Draws up to two sets, the shown-only one beneath the pane's own. The view extent, the image axes
// and the edited scale bars belong to the pane's own set, so the function ends early when there is
// none.
void CMIVPaneImaging::DrawROIs(CDC& dc, const CNDMultiDimImage* image, const RECT& picture) {
    const EROISet kind = GetAuxiliaryViewKind(), shownOnlyKind = GetShownOnlyKind();
    CROIContext roiContext;
    // In the gallery layout a set that is measured on a single pane is not drawn. The shown-only
    // set is not subject to this.
    const bool measuredElsewhere =
        GetDescr().layoutMode == CMIVState::kLayoutGallery && IsSinglePaneMeasurementSet(kind);
    CMIVROISet* set = kind == e_ROISET_NONE || measuredElsewhere ? nullptr : GetContext()->GetROISet(kind);
    CMIVROISet* shownOnly = shownOnlyKind == e_ROISET_NONE ? nullptr : GetContext()->GetROISet(shownOnlyKind);
    if ((!set && !shownOnly) || !PrepareROIContext(roiContext))
        return;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(GetInnerRect());
    // A gallery shows the regions over each of its planes, but for those of a quantification of a single
    // pane. A region is measured in its image's pixels alone, so it is drawn on the plane's picture
    // alone, never on the pane's background beside it.
    const auto overEachPlane = [&](CMIVROISet& drawn) {
        CROIContext planeContext = roiContext;
        for (const RECT& place :
             image ? PanePlanePlaces(*GetContext(), GetInnerRect(), *image) : std::vector<RECT>{}) {
            planeContext.displayRect = {double(place.left), double(place.top), double(place.right),
                                        double(place.bottom)};
            // IntersectClipRect can only shrink the clip. Without a save and restore around each
            // plane, the clips of two separate planes would meet in nothing and the second would
            // stay empty.
            const int onPlane = dc.SaveDC();
            dc.IntersectClipRect(place);
            drawn.Draw(dc, planeContext, DrawsMarksOn(dc), m_drawnLabels);
            dc.RestoreDC(onPlane);
        }
    };
    if (shownOnly)
        overEachPlane(*shownOnly);
    if (!set) {
        dc.RestoreDC(saved);
        return;
    }
    // The scale bar goes over everything else.
    if (kind != e_ROISET_SCALEBAR)
        overEachPlane(*set);
    const ViewExtent extent = ViewExtentOf(*GetContext());
    // An extent without area shows no frame, and neither does a set without regions.
    if (extent.right > extent.left && extent.bottom > extent.top && set->GetContainer()->GetROICount() > 0) {
        // A white pen in XOR mode inverts what lies beneath, so the frame shows on dark and bright
        // pixels alike. The copy mode is put back at once because the axes and the scale bars are
        // drawn on the same device context.
        dc.SetROP2(R2_XORPEN);
        dc.SelectPen(LogPen{PS_DASH, 1, 0xFFFFFF});
        dc.SelectBrush(LogBrush{true});
        dc.Rectangle(
            RECT{int32_t(extent.left), int32_t(extent.top), int32_t(extent.right), int32_t(extent.bottom)});
        dc.SetROP2(R2_COPYPEN);
    }
    const CMIVState* state = GetState();
    if (image && state && state->IsInteracting() && state->GetLayoutMode() == CMIVState::kLayoutSingle)
        DrawImageAxes(dc, *image, picture);
    // The bars were passed over above and are drawn last, mapped to the whole picture instead of
    // to single planes.
    if (kind == e_ROISET_SCALEBAR && GetDescr().layoutMode == CMIVState::kLayoutSingle)
        set->Draw(dc, roiContext, DrawsMarksOn(dc), m_drawnLabels);
    dc.RestoreDC(saved);
}

// Draws the scale bars when the state shows them, whichever set the pane edits. RGB and RGBA
// images get them in overlay panes alone, and the gallery layout goes without.
void CMIVPaneImaging::DrawScaleBar(CDC& dc, const CNDMultiDimImage* image) {
    const CMIVState* state = GetState();
    const CMIVPaneDescr& descr = GetDescr();
    // The bar measures the first section; the others have other axes.
    if (!state || !image || !image->GetDescription() || !state->IsScaleBarShown() ||
        state->GetLayoutMode() == CMIVState::kLayoutGallery ||
        (descr.calculationMethod == eCalcOrthoSection && GetContext()->GetPaneSet().IndexOf(this) > 0))
        return;
    const uint32_t kind = image->GetDescription()->GetSampleDescription().GetKind();
    CMIVROISet* bars = GetContext()->GetROISet(e_ROISET_SCALEBAR);
    CROIContext roiContext;
    if (!bars || (descr.displayFlag != CMIVState::kFlagOverlay &&
                  (kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba)))
        return;
    if (!PrepareROIContext(roiContext))
        return;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(GetInnerRect());
    bars->Draw(dc, roiContext, DrawsMarksOn(dc), m_drawnLabels);
    dc.RestoreDC(saved);
}

void CMIVPaneImaging::DrawOrthoCross(CDC& dc) {
    if (GetDescr().calculationMethod != eCalcOrthoSection || !GetState())
        return;
    CMIVContext& context = *GetContext();
    // The index selects a row of kAxes further down, so it has to lie between 0 and 2. Pane 0 gets
    // its cross from any input, the other two need a volume as the first input image.
    const int32_t index = context.GetPaneSet().IndexOf(this);
    CNDImageCollection* input = context.GetStageCount() > 0 ? &context.GetStage(0).images : nullptr;
    CNDMultiDimImage* source =
        input && input->GetCount() > 0 && input->GetAt(0) ? input->GetAt(0)->AsMultiDimImage() : nullptr;
    // The other panes of a plane show its profiles, which the cross does not cross.
    if (index < 0 || index > 2 || (index > 0 && !(source && CVolumeRotation::IsVolume(*source))))
        return;
    const std::array<float, 3>& cross = GetState()->GetOrthoCross();
    // Pane 0 cuts at (x, y), pane 1 at (z, y), pane 2 at (x, z).
    static constexpr std::array<std::array<int, 2>, 3> kAxes{{{0, 1}, {2, 1}, {0, 2}}};
    const RECT inner = GetInnerRect();
    // The position is taken as fractions of the inner rectangle. With a cross of (0.25, 0.5,
    // 0.75), pane 1 uses z across and y down: in a pane 400 wide and 200 high at the origin the
    // lines meet at x = 300, y = 100.
    const int32_t x =
        inner.left + int32_t(cross[size_t(kAxes[size_t(index)][0])] * float(inner.right - inner.left));
    const int32_t y =
        inner.top + int32_t(cross[size_t(kAxes[size_t(index)][1])] * float(inner.bottom - inner.top));
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    dc.SelectPen(LogPen{PS_SOLID, 1, kOrthoCrossColour});
    dc.MoveTo(inner.left, y);
    dc.LineTo(inner.right, y);
    dc.MoveTo(x, inner.top);
    dc.LineTo(x, inner.bottom);
    dc.RestoreDC(saved);
}

// Returns false before painting anything when the stage has no diagrams or no tables for this
// pane, so that Draw can still fall back to the ordinary picture.
bool CMIVPaneImaging::DrawCytofluorogram2D(CDC& dc, const CNDGenericRange* updateRange) {
    CMIVContext& context = *GetContext();
    CMIVContext::SStage* stage = context.GetCurrentStage();
    const int32_t index = context.GetPaneSet().IndexOf(this);
    if (!stage || index < 0 || index >= stage->images.GetCount() || index >= stage->luts.GetCount())
        return false;
    CNDImageCollection* diagrams =
        stage->images.GetAt(index) ? stage->images.GetAt(index)->AsImageCollection() : nullptr;
    CNDImageCollection* luts =
        stage->luts.GetAt(index) ? stage->luts.GetAt(index)->AsImageCollection() : nullptr;
    if (!diagrams || !luts)
        return false;
    const RECT inner = GetInnerRect();
    const CMIVState* state = GetState();
    // The number of tables decides the layout. Without a state the arranger's own choice of
    // elements is passed back to it and so stays as it was.
    m_arranger.LayoutInPane(inner, luts->GetCount(),
                            state ? state->GetViewOptions().cytoVisibleElements
                                  : m_arranger.m_visibleElements);
    m_arranger.m_images = diagrams;
    m_arranger.m_luts = luts;
    m_arranger.m_histograms = m_arranger.m_visibleElements & (CCytofluorogramArranger::kHistograms |
                                                              CCytofluorogramArranger::kMaskedHistograms)
                                  ? m_histograms
                                  : nullptr;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    // On paper the ground takes the foreground colour, so a scheme of white on black prints on
    // white.
    dc.FillSolidRect(inner,
                     dc.IsPrinting() ? context.GetForegroundColorRef() : context.GetBackgroundColorRef());
    m_arranger.Draw(dc);
    DrawCytofluorogramMasks(dc, *luts);
    dc.RestoreDC(saved);
    // The collections are lent to the arranger for this one drawing. Clearing the pointers keeps
    // it from reaching a collection that the stage has replaced by the next draw.
    m_arranger.m_images = m_arranger.m_luts = m_arranger.m_histograms = nullptr;
    if (updateRange)
        m_changedRect = inner;
    return true;
}

void CMIVPaneImaging::DrawCytofluorogramMasks(CDC& dc, CNDImageCollection& luts) {
    const CMIVState* state = GetState();
    CMIVROISet* set = GetContext()->GetROISet(e_ROISET_CF2D);
    auto* table = luts.GetCount() > 0 ? dynamic_cast<CNDLookUpTable*>(luts.GetAt(0)) : nullptr;
    if (!state || !state->IsMaskShown() || !set || !table || table->GetEntryCount() == 0)
        return;
    // The regions lie in sample values, one table entry per value.
    const double top = double(table->GetEntryCount()) - 1;
    // The same regions are drawn into each tile, with just the place changing. A table of 256
    // entries lets them span 0 to 255 on both axes, stretched over the tile.
    for (int32_t tile = 0; tile < m_arranger.GetTileCount(); ++tile) {
        const RECT place = m_arranger.GetImageRect(tile);
        CROIContext roiContext;
        roiContext.width = roiContext.height = table->GetEntryCount();
        roiContext.imageRect = {0, 0, top, top};
        roiContext.boundsRect = roiContext.imageRect;
        roiContext.displayRect = {double(place.left), double(place.top), double(place.right),
                                  double(place.bottom)};
        set->Draw(dc, roiContext, DrawsMarksOn(dc), m_drawnLabels);
    }
}

// Null until a 3-D draw has succeeded in building the scene.
C3DNode* CMIVPaneImaging::GetSceneRoot() const {
    return m_scene ? &m_scene->root : nullptr;
}

// Builds the scene the first time and keeps it; later calls merely update it. It is assembled in a
// local pointer, so a failed build leaves m_scene null and the next draw tries again. A
// cytofluorogram or volume without data fails, while a 2.5-D pane without a grid still gets a
// scene with its axes.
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
        // A frame that is not a mesh is let go too, so that BuildScene takes the axes from the
        // isolines instead.
        scene.mesh.reset();
        return;
    }
    scene.data.AddChild(mesh);
    ShowGridAxes(scene.coord, *mesh);
}

// The frame receives its grid here, but its builder only in Update25D, at the first draw at rest
// that shows the isolines.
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
    // There may be more panes than input images, so the index wraps around: with 2 sources, pane 3
    // previews source 1. The current stage has an entry for each pane, so there the index is used
    // as it stands.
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
    // Comes before the axes and the projection because it delivers the extent that both of them
    // use.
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
    // Both frames become children of the data group; UpdateScene then shows one of them at a time.
    scene.data.AddChild(scene.preview.get());
    scene.data.AddChild(scene.volume.get());
    return true;
}

bool CMIVPaneImaging::BuildCytofluorogram3D(SScene& scene) {
    CMIVContext& context = *GetContext();
    CBLOBCache& cache = context.GetBLOBCache();
    // The histogram and its colours come from the context's cache. If either is not there yet, the
    // build fails and is tried again at the next draw.
    CNDIAPackedHistogram* frequencies = cache.GetSecondRangeSubset();
    CNDAImage* colours = cache.GetColourTable();
    if (!frequencies || !colours)
        return false;
    CMIVState* state = GetState();
    const int32_t scale = state ? state->GetCytoFreqScale() : 0;
    scene.cyto = std::make_unique<C3DFrameCytofluorogram>("Cyto");
    // A negative scale is raised to 0 before the conversion to unsigned, where -1 would otherwise
    // turn into 4294967295.
    scene.cyto->SetData(frequencies, colours->AsMultiDimImage(), true, unsigned(std::max(scale, 0)),
                        state ? state->GetViewOptions().cyto3DRenderQuality : 0);
    scene.data.AddChild(scene.cyto.get());
    CNDImageCollection* channels = context.GetStage1Collection();
    const int32_t dimensions = frequencies->GetChannelCount();
    for (int32_t axis = 0; axis < 3; ++axis) {
        // An axis with a channel behind it runs from 0 to 255 at full length. With two channels,
        // axes 0 and 1 become Ch1 and Ch2, and axis 2 shows the frequency at half length. With
        // one, axis 1 keeps its full length but has an empty range, and axis 2 shrinks to nothing.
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
    // The green part stands for the brightness of the foreground, which is the ground colour on
    // paper. Above 0x80 the axes are printed black, otherwise white; on the screen the ground is
    // black and they stay white.
    const float shade = printing && GetGValue(foreground) > 0x80 ? 0.0f : 1.0f;
    scene.coord.SetColor(shade, shade, shade, 1.0f);
    CMIVState* state = GetState();
    if (!state)
        return;
    // Set on the group, so the data and the axes turn together while the lights, children of the
    // root, stay where they are.
    scene.data.SetTransformation(&state->Get3DTransformation());
    scene.coord.SetFlags(int32_t(state->GetViewOptions().coordSystemElements3D));
    scene.coord.SetVisible(true);
    // The frequency scale and the render quality were handed over when the scene was built, so a
    // change to them shows once it is built anew.
    if (scene.cyto)
        return;
    if (GetDescr().renderingMethod & eRender25D)
        Update25D(scene, *state);
    else if (scene.volume) {
        // While the user drags, the preview and a plain bounding box are drawn; at rest the
        // projection stands alone. The box replaces the axis elements chosen in the view options.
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
    // The method makes at most one of the two frames visible. If the frame it calls for does not
    // exist, shown is null and the options are left untouched.
    C3DFrameGrid* shown = mesh && mesh->IsVisible()                       ? static_cast<C3DFrameGrid*>(mesh)
                          : scene.isolines && scene.isolines->IsVisible() ? scene.isolines.get()
                                                                          : nullptr;
    if (!shown)
        return;
    CMIVState::SMeshOptions& options = state.GetMeshOptions();
    const bool interacting = state.IsInteracting();
    // Regions, level of detail, draw mode and isoline settings wait until the interaction ends;
    // until then the frame keeps those of the last draw at rest.
    if (!interacting) {
        if (shown == mesh) {
            // The scale bars measure the planes; the surface raises no walls of them.
            const EROISet kind = GetAuxiliaryViewKind();
            CMIVROISet* regions =
                kind == e_ROISET_NONE || kind == e_ROISET_SCALEBAR ? nullptr : GetContext()->GetROISet(kind);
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
    // heightScale refers to one of two fields of the state, so depth maps keep a scale of their
    // own, and the default written here is found again by later draws.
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
    // Has to come last: shown is chosen by visibility, so hiding the frame earlier would skip the
    // options above. The next call sets the visibility from the method again.
    if (interacting)
        shown->SetVisible(state.GetViewOptions().render3DVolatile);
}

// Needs a scene that BuildScene has completed. A pane whose method is exactly eRender3D is drawn
// in parallel projection; for the others the projection type in the state decides.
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
    // Printing, and a pane without an OpenGL window, take the route through a bitmap further down.
    auto* window = dc.IsPrinting() ? nullptr : dynamic_cast<QOpenGLWidget*>(GetHiddenWindow());
    if (window) {
        // The widget's context exists once it was shown; until then the next draw renders.
        if (!window->context())
            return;
        // The processor for the window is kept from draw to draw, unlike the one for the bitmap,
        // which lives for a single draw.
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
        if (CMIVState* state = GetState())
            window->setAccessibleName(TurnText(state->Get3DTransformation()));
        window->setAccessibleDescription(AxesText(m_scene->coord));
        // Rendering outside paintGL does not put the picture on the screen by itself; update()
        // schedules the repaint that does.
        window->update();
        return;
    }
    // On the screen the bitmap has the pane's size and is copied one to one. On paper it may be
    // smaller and is stretched: a pane of 4000 x 4000 is rendered at 1732 x 1732 and enlarged
    // about 2.3 times.
    const SIZE size = dc.IsPrinting() ? PrintBitmapSize(width, height) : SIZE{width, height};
    QImage bitmap(size.cx, size.cy, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    {
        // The inner block ends the painting before the bitmap is read. The processor is declared
        // after the device context it draws on, so it is destroyed first.
        CDC bitmapDC(bitmap);
        C3DSceneProcessor processor;
        processor.SetDC(&bitmapDC);
        processor.SetViewportSize(size.cx, size.cy);
        processor.SetSceneExtent(C3DVector(2, 2, 2));
        Render(processor, dc.IsPrinting() ? GetContext()->GetForegroundColorRef() : COLORREF(0x000000));
    }
    dc.StretchBlt(inner.left, inner.top, width, height, bitmap, 0, 0, size.cx, size.cy, SRCCOPY);
}
