/*
 * Owns the shapes of a page and turns mouse input into selecting, dragging, resizing and
 * reordering them. A press records its point and decides whether a handle or the selection is
 * being dragged; moves then draw only an inverted band, and the release applies the change through
 * EndTrack or OnLButtonUp, or selects through SelectAt. The grabbed pointer does not own its
 * shape, so whatever removes shapes must clear it as well. Vector order is both paint order and,
 * read backwards, hit order.
 */
#include "render3d/core/annotation/DrawList.h"

#include "platform/classlib/Archive.h"
#include "platform/dc/DC.h"

#include <algorithm>

namespace {

// An empty first rectangle yields the second, so the zero rectangle a group starts from does not
// stretch the frame to the page origin.
RECT UnionOf(const RECT& a, const RECT& b) {
    if (IsRectEmpty(a))
        return b;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

// The returned reference stays good while the list holds the shape, since growth of the vector
// moves the pointers and not the shapes.
CDrawObject& CDrawList::AddObject(std::unique_ptr<CDrawObject> object) {
    object->SetTextScale(m_textScale);
    object->SetPageSize(m_pageWidth, m_pageHeight);
    m_objects.push_back(std::move(object));
    return *m_objects.back();
}

void CDrawList::Serialize(CArchive& archive) {
    constexpr LONG kVersion = 0;
    if (archive.IsStoring()) {
        archive << kVersion << LONG(m_pageWidth) << LONG(m_pageHeight) << LONG(m_textScale)
                << LONG(m_objects.size());
        for (const auto& object : m_objects)
            archive.WriteObject(object.get());
        return;
    }
    LONG version = 0;
    archive >> version;
    if (version != kVersion)
        return;
    LONG count = 0;
    // The page size and text scale must be read before the shapes, because AddObject hands them to
    // each one.
    archive >> m_pageWidth >> m_pageHeight >> m_textScale >> count;
    for (LONG i = 0; i < count; ++i) {
        CDrawObject* read = nullptr;
        archive >> read;
        if (!read)
            continue;
        // Takes ownership at once; the raw pointer stays usable below because AddObject keeps the
        // same object.
        std::unique_ptr<CDrawObject> object(read);
        // Text boxes keep the scale they were stored with.
        const int32_t storedScale = object->GetTextScale();
        AddObject(std::move(object));
        if (read->IsTextObject())
            read->SetTextScale(storedScale);
    }
}

// Loading accepts any page size, so a caller that needs these bounds has to ask after Serialize.
bool CDrawList::HasSanePageSize() const {
    const auto sane = [](int32_t side) { return side >= kLeastPageSide && side <= kGreatestPageSide; };
    return sane(m_pageWidth) && sane(m_pageHeight);
}

// The zoom is a divisor, so smaller values enlarge: 1000 gives 410 by 584 pixels and 500 gives 820
// by 1168. ChangeZoom keeps it at 1 or more, which rules out a division by zero here.
CPageMapping CDrawList::ScreenMapping() const {
    return CPageMapping{m_scrollPosition, SIZE{m_pageWidth, m_pageHeight}, POINT{0, 0},
                        SIZE{kScreenWidthAtZoomOne / m_zoom, kScreenHeightAtZoomOne / m_zoom}};
}

CPageMapping CDrawList::TargetMapping(const RECT& target) const {
    return CPageMapping{POINT{0, 0}, SIZE{m_pageWidth, m_pageHeight}, POINT{target.left, target.top},
                        SIZE{target.right - target.left, target.bottom - target.top}};
}

void CDrawList::Draw(CDC& dc, const CPageMapping& mapping) {
    const int level = dc.SaveDC();
    // Back to front, a selected shape in its place too: a picture chosen stays behind the text over it.
    for (const auto& object : m_objects)
        object->Draw(dc, mapping);
    if (m_groupMode && !dc.IsPrinting() && !IsRectEmpty(m_groupRect)) {
        dc.SelectBrush(LogBrush{true});
        dc.Rectangle(mapping.ToDevice(m_groupRect));
    }
    dc.RestoreDC(level);
}

void CDrawList::ExcludeOpaqueObjects(CDC& dc, const CPageMapping& mapping) const {
    for (const auto& object : m_objects) {
        RECT rect{};
        if (object->GetBoundRect(rect))
            dc.ExcludeClipRect(NormalizedRect(mapping.ToDevice(rect)));
    }
}

void CDrawList::OnLButtonDown(POINT point, const CPageMapping& mapping) {
    m_lastPoint = point;
    m_bandShown = false;
    // Handles are offered only for a single grabbed shape. This must be set before IsTracking is
    // asked, as that reads the handle.
    m_grabbedHandle =
        m_grabbed && !m_groupMode ? m_grabbed->HitTestHandle(point, mapping) : CDrawObject::kNoHandle;
    if (IsTracking())
        m_grabbed->BeginTrack(point, mapping);
    m_dragsSelection = IsTracking() || HitsSelection(point, mapping);
}

void CDrawList::OnMouseMove(CDC* band, POINT point, const CPageMapping& mapping) {
    if (IsTracking()) {
        m_grabbed->TrackMove(band, point, m_grabbedHandle, mapping);
        return;
    }
    if (!m_groupMode || !band || !m_dragsSelection)
        return;
    const int level = CDrawObject::SelectBandPen(*band);
    // Drawing the old frame a second time inverts it away. On the first move after a press there
    // is none, and drawing it would leave a stray frame.
    if (m_bandShown)
        band->Rectangle(mapping.ToDevice(m_bandRect));
    // Measured from the press and not from the previous move, so nothing accumulates: a press at
    // (100, 100) and a move to (130, 90) shift the frame by (30, -10).
    const SIZE delta{point.x - m_lastPoint.x, point.y - m_lastPoint.y};
    m_bandRect = RECT{m_groupRect.left + delta.cx, m_groupRect.top + delta.cy, m_groupRect.right + delta.cx,
                      m_groupRect.bottom + delta.cy};
    band->Rectangle(mapping.ToDevice(m_bandRect));
    m_bandShown = true;
    band->RestoreDC(level);
}

void CDrawList::EndTrack() {
    if (!IsTracking())
        return;
    m_grabbed->EndTrack();
    m_grabbedHandle = CDrawObject::kNoHandle;
}

void CDrawList::OnLButtonUp(POINT point) {
    if (!m_dragsSelection)
        return;
    const SIZE delta{point.x - m_lastPoint.x, point.y - m_lastPoint.y};
    for (const auto& object : m_objects)
        if (object->IsSelected())
            object->Offset(delta);
    // The frame moves along with the shapes, and the start point below moves to the release, so
    // that a repeated call does not apply the same distance twice.
    m_groupRect = RECT{m_groupRect.left + delta.cx, m_groupRect.top + delta.cy, m_groupRect.right + delta.cx,
                       m_groupRect.bottom + delta.cy};
    m_lastPoint = point;
}

bool CDrawList::SelectAt(UINT flags, POINT point, const CPageMapping& mapping) {
    m_groupMode = (flags & kShiftKey) != 0;
    // A click into the text box being edited leaves the typing there.
    if (!m_groupMode && m_grabbed && m_grabbed->IsTextObject() && m_grabbed->SelectAt(point, mapping))
        return true;
    m_groupRect = RECT{0, 0, 0, 0};
    // Once a shape is chosen the loop still runs on, because shapes further back may be selected
    // and have to be let go.
    bool selected = false;
    // From the front: a click reaches the shape drawn last at the point, not one it covers.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        const auto& object = *it;
        if (!m_groupMode && object->IsSelected()) {
            // A click on the selected shape, or anywhere else, first lets it go.
            object->SetSelected(false);
            // Cleared only for the shape let go, since m_grabbed may already point to a shape in
            // front that was chosen earlier in this pass.
            if (object.get() == m_grabbed)
                m_grabbed = nullptr;
            // Skips the hit test, so a click on the selected shape does not choose it again but
            // can reach one lying beneath it.
            continue;
        }
        if ((m_groupMode || !selected) && object->SelectAt(point, mapping)) {
            object->SetSelected(true);
            m_grabbed = object.get();
            selected = true;
        }
        RECT bounds{};
        if (m_groupMode && object->IsSelected()) {
            object->GetBoundRect(bounds);
            m_groupRect = UnionOf(m_groupRect, NormalizedRect(bounds));
        }
    }
    // A group has no single grabbed shape, which also keeps handles out of play until the next
    // plain click or Grab.
    if (m_groupMode)
        m_grabbed = nullptr;
    return m_groupMode || selected;
}

bool CDrawList::HitsSelection(POINT point, const CPageMapping& mapping) const {
    return std::any_of(m_objects.begin(), m_objects.end(), [&](const std::unique_ptr<CDrawObject>& object) {
        return object->IsSelected() && object->SelectAt(point, mapping);
    });
}

// The shape must already be in this list, as only a bare pointer to it is kept.
void CDrawList::Grab(CDrawObject& object) {
    for (const auto& listed : m_objects)
        listed->SetSelected(listed.get() == &object);
    m_grabbed = &object;
    m_grabbedHandle = CDrawObject::kNoHandle;
    m_groupMode = false;
    m_groupRect = RECT{0, 0, 0, 0};
}

// From 1000 a delta of -100 gives 900 and a page of 455 by 648 pixels; from 50 the same delta
// gives -50, which is raised to 1.
int32_t CDrawList::ChangeZoom(int32_t delta) {
    m_zoom += delta;
    if (m_zoom >= kDefaultZoom)
        m_scrollPosition = POINT{0, 0};
    if (m_zoom < 1)
        m_zoom = 1;
    return m_zoom;
}

// Clears the pointer and handle whether or not a shape is found; with nothing grabbed the result
// is null, and callers then do nothing.
std::unique_ptr<CDrawObject> CDrawList::TakeGrabbed() {
    m_grabbedHandle = CDrawObject::kNoHandle;
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [this](const auto& object) { return object.get() == m_grabbed; });
    m_grabbed = nullptr;
    if (found == m_objects.end())
        return nullptr;
    std::unique_ptr<CDrawObject> taken = std::move(*found);
    m_objects.erase(found);
    return taken;
}

void CDrawList::RemoveAll() {
    m_grabbed = nullptr;
    m_grabbedHandle = CDrawObject::kNoHandle;
    m_groupMode = false;
    m_objects.clear();
}

void CDrawList::DeleteGrabbed() {
    // The returned owner is discarded, which destroys the shape.
    TakeGrabbed();
}

void CDrawList::BringToFront() {
    if (std::unique_ptr<CDrawObject> object = TakeGrabbed()) {
        object->SetSelected(false);
        // Put back directly and not through AddObject, which would overwrite the text scale that a
        // loaded text box keeps.
        m_objects.push_back(std::move(object));
    }
}

void CDrawList::SendToBack() {
    if (std::unique_ptr<CDrawObject> object = TakeGrabbed()) {
        object->SetSelected(false);
        m_objects.insert(m_objects.begin(), std::move(object));
    }
}
