/*
 * Keeps an ordered list of ROI pointers and carries out what concerns several of them: drawing,
 * hit testing, naming, merging and splitting. The order matters: later ROIs are drawn over earlier
 * ones and hit before them, and the last one answers whether the list can be moved, scaled or
 * rotated. Lists can share the same ROIs, as a selection does with the list it was chosen from.
 * Removing therefore only unlinks a pointer, while DeleteAll destroys the objects. Merging builds
 * a new ROI that belongs to the caller.
 */
#include "roi/core/ROIs.h"

#include "foundation/gui/RectHelpers.h"
#include "numerics/core/Crc32.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Whether an outline passes through the square by two of its opposite corners: it then crosses none of
// the square's edges between their ends, where crossings count, but the other diagonal in its middle. A
// diagonal line pressed on exactly, as a line laid corner to corner on a square image is, is so found.
bool CrossesDiagonal(const CROI& roi, const SROIRect& square) {
    CPointSet* points = roi.GetPointSet();
    const double topLeft[2] = {square.left, square.top}, bottomRight[2] = {square.right, square.bottom};
    const double topRight[2] = {square.right, square.top}, bottomLeft[2] = {square.left, square.bottom};
    return points &&
           (points->IntersectsLine(topLeft, bottomRight) || points->IntersectsLine(topRight, bottomLeft));
}

} // namespace

// Copies keep their names, numbers and colours. If one fails, the copies made so far are deleted
// explicitly, because the list holds plain pointers.
std::unique_ptr<CROIs> CROIs::Clone() const {
    auto clone = std::make_unique<CROIs>();
    if (!AppendTo(*clone, false, false, true)) {
        clone->DeleteAll();
        return nullptr;
    }
    return clone;
}

// Collects clones of the contours as they are, without a context, name or real-world values;
// MergeIntoPolygon sets up a complete ROI. One contour that cannot be cloned gives up the whole
// merge rather than leaving a gap.
std::unique_ptr<CROI> CROIs::CreateMergedROI() const {
    if (m_rois.empty())
        return nullptr;
    auto shape = std::make_unique<CPointSet>();
    for (const CROI* roi : m_rois) {
        CPointSet* pointSet = roi ? roi->GetPointSet() : nullptr;
        for (int32_t i = 0; pointSet && i < pointSet->GetContourCount(); ++i) {
            TPSRepPtr<CPSRepresentation> contour = pointSet->GetContour(i)->Clone();
            if (!contour)
                return nullptr;
            shape->AddRepresentation(std::move(contour));
        }
    }
    auto merged = std::make_unique<CROI>();
    merged->SetPointSet(std::move(shape));
    return merged;
}

void CROIs::Translate(const double* delta) {
    for (CROI* roi : m_rois)
        roi->Translate(delta);
}

void CROIs::Scale(const double* factors, const double* fixedPoint) {
    for (CROI* roi : m_rois)
        roi->Scale(factors, fixedPoint);
}

void CROIs::Rotate(const double* delta) {
    for (CROI* roi : m_rois)
        roi->Rotate(delta);
}

void CROIs::Draw(CDC& dc) {
    // Whatever the ROIs select or set in the device context is undone by the matching
    // RestoreDC(-1), which returns to the state saved last.
    dc.SaveDC();
    // A scale bar's label keeps clear of every bar and of the labels drawn before it.
    std::vector<RECT> taken;
    // All bars are gathered before anything is drawn, so that an early label also avoids a bar
    // further down the list.
    for (CROI* roi : m_rois)
        if (roi->IsVisible() && roi->m_scaleBar)
            taken.push_back(roi->DrawnScaleBarBand());
    for (CROI* roi : m_rois)
        if (roi->IsVisible() && roi->m_scaleBar)
            roi->DrawClearOf(dc, taken);
        else if (roi->IsVisible())
            roi->Draw(dc);
    dc.RestoreDC(-1);
}

CROI* CROIs::HitTest(SROIPoint point) {
    // Backwards through the list, so that of overlapping ROIs the one drawn last, and so seen on
    // top, is found.
    for (auto it = m_rois.rbegin(); it != m_rois.rend(); ++it) {
        CROI* roi = *it;
        if (!roi->IsVisible())
            continue;
        const CROIContext context = roi->GetContext();
        // The margin of 10 is applied in display coordinates and the square then taken back to the
        // image, so the reach on screen is the same at any zoom. At 2 display pixels per image
        // pixel it is 5 image pixels to each side. Each ROI has its own context, hence the
        // conversion inside the loop.
        const SROIRect display = context.RectToDisplay({point.x, point.y, point.x, point.y}).Inflated(10, 10);
        const SROIRect around = context.RectFromDisplay(display);
        if (roi->IntersectsRectEdges(around) || CrossesDiagonal(*roi, around) || roi->HitTestOutline(around))
            return roi;
    }
    return nullptr;
}

// The last ROI answers for the whole list, and an empty list cannot be moved. CanScale and
// CanRotate follow the same rule.
bool CROIs::CanMove() const {
    return !m_rois.empty() && m_rois.back()->CanMove();
}

bool CROIs::CanScale() const {
    return !m_rois.empty() && m_rois.back()->CanScale();
}

bool CROIs::CanRotate() const {
    return !m_rois.empty() && m_rois.back()->CanRotate();
}

// True for an empty list too, as all_of is; the questions below that use any_of are false there.
bool CROIs::AllRegular() const {
    return std::all_of(m_rois.begin(), m_rois.end(), [](const CROI* roi) { return roi->IsRegularROI(); });
}

bool CROIs::IsSingleMultiContour() const {
    return m_rois.size() == 1 && m_rois.front()->GetContourCount() > 1;
}

bool CROIs::AnyRealWorldSizeOff() const {
    return std::any_of(m_rois.begin(), m_rois.end(),
                       [](const CROI* roi) { return !roi->IsRealWorldSizeOn(); });
}

bool CROIs::AnyRealWorldSizeOn() const {
    return std::any_of(m_rois.begin(), m_rois.end(),
                       [](const CROI* roi) { return roi->IsRealWorldSizeOn(); });
}

bool CROIs::CanInvert() const {
    return std::any_of(m_rois.begin(), m_rois.end(),
                       [](const CROI* roi) { return roi->AllContoursClosed(); }) &&
           std::any_of(m_rois.begin(), m_rois.end(),
                       [](const CROI* roi) { return roi->AnyContourNotInverted(); });
}

// Both conditions have to hold for every ROI. An empty list gives true, so callers that need a ROI
// must check for one.
bool CROIs::CanUninvert() const {
    return std::all_of(m_rois.begin(), m_rois.end(), [](const CROI* roi) {
        return roi->AllContoursClosed() && roi->AllContoursInverted();
    });
}

// Other lists with the same ROIs are not told: a selection sharing them must be emptied as well
// before its pointers are used again.
void CROIs::DeleteAll() {
    for (CROI* roi : m_rois)
        delete roi;
    m_rois.clear();
}

void CROIs::SetContext(const CROIContext& context, bool realWorldCheck) {
    for (CROI* roi : m_rois)
        roi->SetContext(context, realWorldCheck);
}

bool CROIs::EnableRealWorld(bool on) {
    for (CROI* roi : m_rois) {
        roi->EnableRealWorldSize(on);
        roi->EnableRealWorldPosition(on);
    }
    return true;
}

RECT CROIs::GetDisplayBounds(bool stored) const {
    RECT bounds{0, 0, 0, 0};
    for (const CROI* roi : m_rois)
        bounds = UnionRect(bounds, roi->GetDisplayRect(stored));
    return bounds;
}

// The smallest number from 1 upwards that no ROI has, so gaps are filled: with 1, 2 and 4 taken it
// is 3.
LONG CROIs::GetFreeNumber() const {
    LONG number = 1;
    while (std::any_of(m_rois.begin(), m_rois.end(),
                       [number](const CROI* roi) { return roi->GetNumber() == number; }))
        ++number;
    return number;
}

// A ROI already in this list meets its own name and is reported as not unique, so ask before
// adding it.
bool CROIs::IsNameUnique(const CROI& roi) const {
    const CString name = roi.GetName();
    return std::none_of(m_rois.begin(), m_rois.end(),
                        [&](const CROI* other) { return other->GetName() == name; });
}

bool CROIs::Contains(const CROI* roi) const {
    return std::find(m_rois.begin(), m_rois.end(), roi) != m_rois.end();
}

// Unlinks the pointer without deleting the ROI, which the caller still has to see to. A pointer
// not in the list is ignored.
void CROIs::RemoveROI(const CROI* roi) {
    const auto found = std::find(m_rois.begin(), m_rois.end(), roi);
    if (found != m_rois.end())
        m_rois.erase(found);
}

// The other list must not be this one, since erasing would invalidate the iterator of the running
// loop.
void CROIs::RemoveList(const CROIs& other) {
    for (const CROI* roi : other.m_rois)
        RemoveROI(roi);
}

// A ROI with a new name keeps it and gets a number only if it has none, that is 0; a nonzero
// number is kept without comparing it to the others. With a name already taken, both name and
// number are replaced. It is added last so that it does not count in its own tests.
void CROIs::AddWithFreeNumber(CROI* roi) {
    if (IsNameUnique(*roi)) {
        if (roi->GetNumber() == 0)
            roi->SetNumber(GetFreeNumber(), false);
    } else {
        roi->SetName(CString());
        roi->SetNumber(GetFreeNumber(), true);
    }
    m_rois.push_back(roi);
}

// Without copy both lists end up with the same ROIs, and renumbering or recolouring changes the
// originals. On failure the ROIs appended so far stay in the target, and the caller has to clear
// them away, as Clone does.
bool CROIs::AppendTo(CROIs& target, bool renumber, bool recolour, bool copy) const {
    for (CROI* roi : m_rois) {
        CROI* appended = roi;
        if (copy) {
            try {
                appended = roi->Clone().release();
            } catch (const std::bad_alloc&) {
                appended = nullptr;
            }
            // Running out of memory and a clone that comes back null are treated alike.
            if (!appended)
                return false;
        }
        if (renumber || recolour) {
            // Asked anew for each ROI, after the previous one has joined the target: with 1 and 3
            // taken, two renumbered ROIs get 2 and 4. Recolouring alone uses the colour of that
            // number but leaves the ROI's own number.
            const LONG number = target.GetFreeNumber();
            if (renumber) {
                appended->SetName(CString());
                appended->SetNumber(number, true);
            }
            if (recolour)
                appended->SetColour(ROIColourOfNumber(number));
        }
        target.m_rois.push_back(appended);
    }
    return true;
}

// Shares the pointers and does not look for duplicates, unlike Select.
void CROIs::AddAll(const CROIs& other) {
    m_rois.insert(m_rois.end(), other.m_rois.begin(), other.m_rois.end());
}

// Runs over the ROIs' checksums in list order, so reordering the list counts as a change.
uint32_t CROIs::GetChecksum() const {
    CCrc32 crc;
    for (const CROI* roi : m_rois) {
        const uint32_t checksum = roi->GetChecksum();
        crc.Update(&checksum, sizeof checksum);
    }
    // These 400 zero bytes are part of the result: another length would change the checksum of
    // every list, the empty one included.
    const uint32_t zeros[100] = {};
    crc.Update(zeros, sizeof zeros);
    return crc.GetValue();
}

// Rebuilds every contour as a plain polygon of vertices and segments, so shapes of different kinds
// end up in one ROI. The sources are only read. A list without contours still gives a ROI, with an
// empty point set.
std::unique_ptr<CROI> CROIs::MergeIntoPolygon() const {
    auto merged = std::make_unique<CROI>();
    auto pointSet = std::make_unique<CPointSet>();
    CROIContext context;
    bool contextTaken = false;
    for (CROI* roi : m_rois) {
        for (int i = 0; i < roi->GetContourCount(); ++i) {
            CPSRepContour* source = roi->GetPointSet()->GetContour(i);
            // The inverted flag is carried over, which is how the holes marked by MergeWithHoles
            // survive the merge.
            auto polygon = MakeRepresentation<CPSRepContour2D>(source->IsInverted());
            const int count = source->GetVertexCount();
            for (int k = 0; k < count; ++k) {
                polygon->AddVertex(source->GetVertex(k));
                if (k > 0) {
                    const int32_t segment[2] = {k - 1, k};
                    polygon->AddSegment(segment, 2);
                }
            }
            // Joins the last vertex to the first: four vertices give 0-1, 1-2, 2-3 and 3-0. A
            // single vertex gets no segment, as it would only lead back to itself.
            if (source->IsClosed() && count > 1) {
                const int32_t segment[2] = {count - 1, 0};
                polygon->AddSegment(segment, 2);
            }
            pointSet->AddRepresentation(std::move(polygon));
            // The merged ROI can have just one context and takes that of the first ROI with a
            // contour.
            if (!contextTaken) {
                context = roi->GetContext();
                contextTaken = true;
            }
        }
    }
    merged->m_xEditable = merged->m_yEditable = true;
    merged->SetContext(context, true);
    merged->SetPointSet(std::move(pointSet));
    // The order counts from here on: the box is measured on the contours as copied, these are then
    // normalised to it, and centre, real-world values and point maps are derived from the result.
    // Point maps built earlier would describe the points before normalising.
    SROIRect box;
    merged->GetBoundingBox(box);
    const double rectangle[4] = {box.left, box.top, box.right, box.bottom};
    merged->GetPointSet()->NormalizeContoursToRect(rectangle);
    merged->CentreRotation();
    merged->DerivedRealWorldFromShape();
    merged->GetPointSet()->BuildPointMaps();
    merged->m_labelFlag = true;
    merged->SetName(CString());
    merged->m_lineWidth = 2;
    return merged;
}

// Marks the holes on the ROIs of this list themselves, so the sources stay changed after the
// merge. Null if no single ROI encloses all the others. With A around B around C, B lies only in A
// and becomes a hole, while C also lies in B and is filled.
std::unique_ptr<CROI> CROIs::MergeWithHoles() {
    CROI* outermost = FindOutermost();
    if (!outermost)
        return nullptr;
    for (CROI* roi : m_rois) {
        if (roi == outermost)
            continue;
        // Directly inside the outermost ROI a ROI becomes a hole; inside a hole it stays filled.
        const bool insideAnother = std::any_of(m_rois.begin(), m_rois.end(), [&](CROI* other) {
            return other != outermost && other != roi && roi->IsInside(*other);
        });
        roi->SetInvertedOnClosedContours(!insideAnother);
    }
    return MergeIntoPolygon();
}

std::unique_ptr<CROI> CROIs::SplitFirst() {
    if (m_rois.empty() || m_rois.front()->GetContourCount() <= 1)
        return nullptr;
    // Ownership passes from the list to this pointer and at the end to the caller, who receives
    // the ROI that was split.
    std::unique_ptr<CROI> first(m_rois.front());
    std::vector<std::unique_ptr<CROI>> parts = first->SplitIntoContours();
    // Taken out before the parts are added, so that its name and number are free again when
    // AddWithFreeNumber compares them. The parts go to the end of the list, which then owns them.
    m_rois.pop_front();
    for (std::unique_ptr<CROI>& part : parts) {
        part->SetInvertedOnClosedContours(false);
        AddWithFreeNumber(part.release());
    }
    return first;
}

CROI* CROIs::FindOutermost() const {
    const int index = FindOutermostIndex();
    return index < 0 ? nullptr : *std::next(m_rois.begin(), index);
}

// The first ROI that has all the others inside it, or -1. A ROI is not tested against itself, so a
// list of one gives 0; two that merely overlap give -1.
int CROIs::FindOutermostIndex() const {
    int index = 0;
    for (CROI* candidate : m_rois) {
        if (std::all_of(m_rois.begin(), m_rois.end(),
                        [&](CROI* other) { return other == candidate || other->IsInside(*candidate); }))
            return index;
        ++index;
    }
    return -1;
}

// Selection.

bool CROISelection::SetDrawMode(int mode) {
    // Tells whether the mode has changed: exchange returns the old mode, which is compared with
    // the new one.
    return std::exchange(m_drawMode, mode) != mode;
}

void CROISelection::Draw(CDC& dc) {
    dc.SaveDC();
    // The ROIs come first, so that no handle is covered by a ROI later in the list.
    CROIs::Draw(dc);
    DrawHandles(dc);
    dc.RestoreDC(-1);
}

void CROISelection::DrawHandles(CDC& dc) {
    for (CROI* roi : *this) {
        // Asked before anything is called on the ROI, as the selection holds plain pointers to
        // objects that other lists can delete.
        if (!CLValidObject<0>::IsValid(roi))
            continue;
        if (m_drawMode == kFrameHandles || m_drawMode == kEdgeAndCornerHandles) {
            if (m_showTracker)
                roi->DrawTracker(dc);
        }
        if (m_drawMode == kFrameHandles) {
            roi->DrawHandles(dc, 0, 0, 1);
        } else if (m_drawMode == kEdgeAndCornerHandles) {
            roi->DrawHandles(dc, 0, 1, 2);
            roi->DrawHandles(dc, 1, 0, 2);
        }
    }
}

// Searches from the front, while HitTest starts at the back, so among overlapping handles the ROI
// selected earliest wins. Without a hit the handle is set to -1, whatever the last ROI returned.
CROI* CROISelection::HitTestHandle(SROIPoint point, int& handle) {
    for (CROI* roi : *this) {
        handle = roi->HitTestHandle(point);
        if (handle >= 0)
            return roi;
    }
    handle = -1;
    return nullptr;
}

// Unless adding, the selection is emptied first, so the list passed in must not be the selection
// itself. A ROI already selected is not entered twice.
void CROISelection::Select(const CROIs& rois, bool add) {
    if (!add)
        RemoveAll();
    for (CROI* roi : rois)
        if (!Contains(roi))
            AddTail(roi);
}

// A null ROI without add simply clears the selection.
void CROISelection::SelectROI(CROI* roi, bool add) {
    if (!add)
        RemoveAll();
    if (roi && !Contains(roi))
        AddTail(roi);
}

// Without add the old selection goes even when the rectangle touches nothing.
void CROISelection::SelectInRect(const SROIRect& rect, const CROIs& rois, bool add) {
    if (!add)
        RemoveAll();
    for (CROI* roi : rois)
        if (roi->HitTestOutline(rect) && !Contains(roi))
            AddTail(roi);
}

void CROISelection::ScaleAboutOppositeHandle(const double* factors, int handle) {
    if (IsEmpty())
        return;
    // The eight handles are numbered so that the opposite one is four further on: 1 gives 5, and 6
    // gives 10 % 8 = 2. Any other number becomes -1.
    const int opposite = handle >= 0 && handle < 8 ? (handle + 4) % 8 : -1;
    double fixedPoint[3] = {};
    // The first ROI's handle supplies the fixed point for the whole selection, so all ROIs are
    // scaled about one common point.
    GetHead()->GetShapeHandle(opposite, fixedPoint);
    Scale(factors, fixedPoint);
}
