/*
 * Turns the position of a dragged bar into a docking slot and an outline. DrawTrackerRect asks
 * ComputeOutline for the outline in screen coordinates, ComputeOutline asks HitTest for the slot,
 * and the result is converted back to the window for painting. SetDockingInfo must come before
 * each new drag, because the grab offset measured in the first outline is kept until then.
 */
#include "viewer/core/MirellRectTracker.h"

#include <QCursor>
#include <QWidget>
#include <stdexcept>

namespace {

constexpr RECT kEmpty{0, 0, 0, 0};
constexpr int kBorder = 2;

RECT Shrunk(const RECT& rect, LONG dx, LONG dy) {
    return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

SIZE SizeOf(const RECT& rect) {
    return {Width(rect), Height(rect)};
}

} // namespace

void CDockingRectInfo::AddRectInfo(const CRectInfo& info) {
    // The list is made at the first slot and then kept even when emptied, which is how GetRectInfo
    // tells a record that never had slots from an emptied one.
    if (!m_candidates)
        m_candidates = std::make_unique<std::vector<CRectInfo>>();
    m_candidates->push_back(info);
}

void CDockingRectInfo::RemoveAllRectInfos() {
    if (m_candidates)
        m_candidates->clear();
}

CRectInfo CDockingRectInfo::GetRectInfo(int index) const {
    if (!m_candidates)
        return {{0, 0, 0, 0}, 1};
    if (index < 0 || index >= int(m_candidates->size()))
        throw std::invalid_argument("CDockingRectInfo::GetRectInfo: no candidate at this index");
    return (*m_candidates)[size_t(index)];
}

void CMirellRectTracker::SetDockingInfo(const CDockingRectInfo* info) {
    m_info = info;
    // A zero offset means that it has not been measured yet.
    m_grabOffset = {0, 0};
}

// The first pass lets the last matching slot win; the second runs only when several match and
// docking areas are known.
CRectInfo CMirellRectTracker::HitTest(POINT screen) {
    m_targetIndex = -1;
    const int count = m_info != nullptr ? m_info->GetRectInfoCount() : 0;
    if (count == 0)
        return {};
    CRectInfo result;
    int hits = 0;
    for (int n = 0; n < count; ++n) {
        const CRectInfo candidate = m_info->GetRectInfo(n);
        const RECT& slot = candidate.rect;
        // A docked bar must come well inside a slot; a floating one anywhere in it.
        const RECT hot =
            m_info->IsWholeRectHitTest() ? slot : Shrunk(slot, Width(slot) / 4, Height(slot) / 4);
        if (PtInRect(hot, screen)) {
            result = candidate;
            m_targetIndex = n;
            ++hits;
        }
    }
    if (hits < 2 || !m_dockingAreas)
        return result;
    const auto areas = m_dockingAreas();
    if (!areas)
        return result;
    // Slots are compared for exact equality with the areas less 2 pixels a side: the area {98, 98,
    // 302, 202} matches the slot {100, 100, 300, 200}.
    const RECT first = Shrunk(areas->first, 2, 2);
    const RECT second = Shrunk(areas->second, 2, 2);
    for (int n = 0; n < count; ++n) {
        const CRectInfo candidate = m_info->GetRectInfo(n);
        const RECT& slot = candidate.rect;
        // Here the whole slot counts, without the inner margin of the first pass.
        if ((slot == first || slot == second) && PtInRect(slot, screen)) {
            m_targetIndex = n;
            return candidate;
        }
    }
    return result;
}

RECT CMirellRectTracker::SizedAt(POINT topLeft, SIZE size, bool swap) const {
    const SIZE used = swap ? SIZE{size.cy, size.cx} : size;
    return {topLeft.x, topLeft.y, topLeft.x + used.cx, topLeft.y + used.cy};
}

CMirellRectTracker::SOutline CMirellRectTracker::ComputeOutline(const RECT& rect, POINT cursor) {
    m_bFloating = m_info != nullptr && m_info->IsWholeRectHitTest();
    m_secondRect = kEmpty;
    const POINT topLeft{rect.left, rect.top};
    // While the offset is (0, 0), as when the cursor sits exactly on the corner, it is measured
    // again at the next call.
    if (m_grabOffset.x == 0 && m_grabOffset.y == 0)
        m_grabOffset = {cursor.x - topLeft.x, cursor.y - topLeft.y};
    // The tested point is the bar's corner plus the grab offset, so after the first call the
    // cursor argument no longer decides the slot.
    const CRectInfo slot = HitTest(ToScreen({topLeft.x + m_grabOffset.x, topLeft.y + m_grabOffset.y}));
    const int side = m_info != nullptr ? m_info->GetOrientation() : 1;
    // Whether width and height change places: never on side 1, always on side 2.
    auto byTheSide = [side](SIZE size) {
        return (size.cx > size.cy && side == 2) || (size.cx <= size.cy && side != 1);
    };

    SOutline outline;
    RECT client = rect;
    if (Width(slot.rect) == 0) {
        outline.color = kFloatingColor;
        // The floating flag is set only with a docking record, so m_info can be read in these
        // branches.
        if (m_bFloating) {
            m_targetRect = kEmpty;
            const SIZE frame = SizeOf(m_info->GetFrameRect());
            client = SizedAt(topLeft, frame, byTheSide(frame));
        }
    } else {
        outline.color = kSnappedColor;
        m_targetRect = slot.rect;
        // The slot is already in screen coordinates, so it returns before the conversion below.
        if (!m_bFloating) {
            outline.rect = slot.rect;
            return outline;
        }
        const SIZE size = SizeOf(m_info->GetBarRect());
        // A flagged slot leaves the outline at the bar's corner; an unflagged one moves it by the
        // grab offset and, on side 1, turns any size that is not square.
        if (slot.flag != 0)
            client = SizedAt(topLeft, size, byTheSide(size));
        else
            client = SizedAt({topLeft.x + m_grabOffset.x, topLeft.y + m_grabOffset.y}, size,
                             side == 1 && size.cx != size.cy);
    }
    const POINT origin = ToScreen({client.left, client.top});
    outline.rect = {origin.x, origin.y, origin.x + Width(client), origin.y + Height(client)};
    return outline;
}

void CMirellRectTracker::DrawTrackerRect(const RECT& rect, CDC& dc) {
    const QPoint cursor = m_window != nullptr ? m_window->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    const SOutline outline = ComputeOutline(rect, {cursor.x(), cursor.y()});
    // Drawn on the window: back to its client coordinates.
    const POINT origin = FromScreen({outline.rect.left, outline.rect.top});
    const RECT frame{origin.x, origin.y, origin.x + Width(outline.rect), origin.y + Height(outline.rect)};
    // The four strips lie inside the frame, so the outline never paints beyond its rectangle.
    dc.FillSolidRect({frame.left, frame.top, frame.right, frame.top + kBorder}, outline.color);
    dc.FillSolidRect({frame.left, frame.bottom - kBorder, frame.right, frame.bottom}, outline.color);
    dc.FillSolidRect({frame.left, frame.top, frame.left + kBorder, frame.bottom}, outline.color);
    dc.FillSolidRect({frame.right - kBorder, frame.top, frame.right, frame.bottom}, outline.color);
}

POINT CMirellRectTracker::ToScreen(POINT client) const {
    if (m_window == nullptr)
        return client;
    const QPoint screen = m_window->mapToGlobal(QPoint(client.x, client.y));
    return {screen.x(), screen.y()};
}

POINT CMirellRectTracker::FromScreen(POINT screen) const {
    if (m_window == nullptr)
        return screen;
    const QPoint client = m_window->mapFromGlobal(QPoint(screen.x, screen.y));
    return {client.x(), client.y()};
}
