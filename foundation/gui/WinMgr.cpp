/*
 * Lays out a window's controls from a flat array of WINRECT entries in which groups nest by their
 * start and end entries. InitMap() links the siblings; CalcLayout() then gives the client area to
 * the first entry, and LayoutGroup() divides it downwards, asking GetSizeInfo() for sizes that are
 * gathered upwards from the children. Results stay in each entry's rc until SetWindowPositions()
 * moves the controls. Length is the direction in which a group lines up its children and breadth
 * the one across it, so the same code serves rows and columns.
 */
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

LONG& LengthOf(SIZE& size, bool vertical) {
    return vertical ? size.cy : size.cx;
}

LONG& BreadthOf(SIZE& size, bool vertical) {
    return vertical ? size.cx : size.cy;
}

LONG LengthOf(const RECT& rect, bool vertical) {
    return vertical ? Height(rect) : Width(rect);
}

void SetLength(RECT& rect, bool vertical, LONG length) {
    if (vertical)
        rect.bottom = rect.top + length;
    else
        rect.right = rect.left + length;
}

SIZE SizeOf(const RECT& rect) {
    return SIZE{Width(rect), Height(rect)};
}

// The first child of a group, or null for an empty one.
WINRECT* FirstChild(WINRECT* group) {
    // Children follow their group directly in the array, so the next entry is the first child
    // unless it closes the group at once.
    WINRECT* first = group + 1;
    return first->IsEndOfMap() || first->IsEndGroup() ? nullptr : first;
}

// Links one list of siblings; returns the entry that ends it (a group end or the end of the map).
WINRECT* LinkSiblings(WINRECT* first) {
    WINRECT* previous = nullptr;
    WINRECT* entry = first;
    while (!entry->IsEndOfMap() && !entry->IsEndGroup()) {
        entry->prev = previous;
        entry->next = nullptr;
        if (previous)
            previous->next = entry;
        previous = entry;
        if (entry->IsGroup()) {
            // The recursion returns the nested group's end entry, and the increment below steps
            // over it, so the next sibling is linked to the group itself and not to its last
            // child. If the map ended inside the group, one more step would leave the array.
            entry = LinkSiblings(entry + 1);
            if (entry->IsEndOfMap())
                break;
        }
        ++entry;
    }
    return entry;
}

} // namespace

QEvent::Type WM_WINMGR() {
    // Registered on the first call and kept, so senders and receivers compare against the same
    // number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// True means that the event was of this type, even if its code was another one and fill did not
// run. The result 1 marks the query as answered; when the parent sets it, AskForSizeInfo() does
// not ask the control.
bool AnswerSizeQuery(QEvent* event, const std::function<void(SIZEINFO&)>& fill) {
    if (event->type() != WM_WINMGR())
        return false;
    auto& request = static_cast<CWinMgrEvent&>(*event);
    if (request.Notification().hdr.code == NMWINMGR::GET_SIZEINFO) {
        fill(request.Notification().sizeinfo);
        request.SetResult(1);
    }
    return true;
}

CWinMgr::CWinMgr(WINRECT* map) {
    SetWindowMap(map);
}

void CWinMgr::SetWindowMap(WINRECT* map) {
    m_map = map;
    if (m_map)
        InitMap(m_map);
}

// The walks over the map have no length to go by and stop at its end entry, so each map must have
// one. The return value points just behind it.
WINRECT* CWinMgr::InitMap(WINRECT* first) {
    WINRECT* end = LinkSiblings(first);
    // A group end without a group at the top level: skip it and link what follows as well.
    while (!end->IsEndOfMap())
        end = LinkSiblings(end + 1);
    return end + 1;
}

WINRECT* CWinMgr::FindWindowEntry(UINT id) const {
    // Id 0 marks an entry without a control and can occur many times, so it is not searched for.
    if (!m_map || id == 0)
        return nullptr;
    for (WINRECT* entry = m_map; !entry->IsEndOfMap(); ++entry)
        if (entry->nID == id && !entry->IsEndGroup())
            return entry;
    return nullptr;
}

WINRECT* CWinMgr::FindParentGroup(const WINRECT* wanted) const {
    if (!m_map || !wanted)
        return nullptr;
    // A stack of the groups still open is kept during the walk; its top at the wanted entry is the
    // parent. Null stands for a top-level entry as well as for one that is not in this map.
    std::vector<WINRECT*> open;
    for (WINRECT* entry = m_map; !entry->IsEndOfMap(); ++entry) {
        if (entry == wanted)
            return open.empty() ? nullptr : open.back();
        if (entry->IsEndGroup()) {
            if (!open.empty())
                open.pop_back();
        } else if (entry->IsGroup()) {
            open.push_back(entry);
        }
    }
    return nullptr;
}

bool CWinMgr::CalcLayout(const RECT& client, QWidget& parent) {
    if (!m_map || m_map->IsEndOfMap())
        return false;
    // Only the first entry receives the client area, so it has to be the group that holds the
    // others if the layout is to reach them.
    m_map->rc = client;
    if (m_map->IsGroup())
        LayoutGroup(m_map, parent);
    return SetWindowPositions(parent);
}

void CWinMgr::GetWindowPositions(QWidget& parent) {
    if (!m_map)
        return;
    for (WINRECT* entry = m_map; !entry->IsEndOfMap(); ++entry)
        if (QWidget* control = GetDlgItem(parent, entry->nID)) {
            // QRect::right() is left + width - 1, while a RECT ends one past its last pixel. The
            // edges are therefore built from the size: left 10 and width 50 give right 60, not 59.
            const QRect geometry = control->geometry();
            entry->rc = RECT{geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                             geometry.top() + geometry.height()};
        }
}

// Takes the controls' present sizes as the wanted ones, so it belongs before the first layout
// changes them. Width and height share param as two 16-bit halves, which GetSizeInfo() splits
// again: 80 by 24 is stored as 24 * 65536 + 80.
void CWinMgr::InitToFitSizes(QWidget& parent) {
    GetWindowPositions(parent);
    if (!m_map)
        return;
    for (WINRECT* entry = m_map; !entry->IsEndOfMap(); ++entry)
        if (!entry->IsGroup() && !entry->IsEndGroup() && entry->SizeType() == WRCT_TOFIT)
            entry->param = LONG(MAKELONG(WORD(Width(entry->rc)), WORD(Height(entry->rc))));
}

bool CWinMgr::SetWindowPositions(QWidget& parent) {
    if (!m_map)
        return false;
    std::vector<std::pair<QWidget*, QRect>> moves;
    // The result tells whether the map names any id, not whether a control was found for it.
    bool anyId = false;
    for (WINRECT* entry = m_map; !entry->IsEndOfMap(); ++entry) {
        if (entry->IsEndGroup())
            continue;
        anyId |= entry->nID != 0;
        if (entry->nID == 0)
            continue;
        if (QWidget* control = GetDlgItem(parent, entry->nID))
            moves.emplace_back(control, ToQRect(NormalizedRect(entry->rc)));
    }
    if (!anyId)
        return false;
    // Repainting waits until every control stands in its new place.
    const bool updates = parent.updatesEnabled();
    parent.setUpdatesEnabled(false);
    for (const auto& [control, rect] : moves) {
        control->setGeometry(rect);
        control->update();
    }
    for (WINRECT* entry = m_map; !entry->IsEndOfMap(); ++entry)
        if (entry->nID == 0 && !entry->IsEndGroup())
            parent.update(ToQRect(NormalizedRect(entry->rc)));
    // The earlier state is put back instead of plain true, so a parent whose updates the caller
    // had switched off stays that way.
    parent.setUpdatesEnabled(updates);
    return true;
}

void CWinMgr::AskForSizeInfo(SIZEINFO& info, const WINRECT* entry, QWidget& control, QWidget& parent) const {
    // The values worked out so far go along, so a receiver need change only those it cares about.
    // The parent is asked first and can answer for its controls; the control is asked only if the
    // result stays 0. sendEvent() returns after delivery, which lets these objects live on the
    // stack.
    NMWINMGR notification{};
    notification.hdr = NMHDR{nullptr, entry->nID, NMWINMGR::GET_SIZEINFO};
    notification.sizeinfo = info;
    CWinMgrEvent toParent(entry->nID, notification);
    QCoreApplication::sendEvent(&parent, &toParent);
    if (toParent.Result() == 0) {
        CWinMgrEvent toControl(entry->nID, notification);
        QCoreApplication::sendEvent(&control, &toControl);
    }
    info = notification.sizeinfo;
}

void CWinMgr::GetSizeInfo(SIZEINFO& info, WINRECT* entry, QWidget& parent) {
    WINRECT* group = FindParentGroup(entry);
    // These defaults hold for whatever the entry, its children or its control do not set: no
    // minimum, no limit, and the present size as the desired one.
    info.szAvail = group ? SizeOf(group->rc) : SizeOf(entry->rc);
    info.szMin = SIZE{0, 0};
    info.szMax = SIZE{kWinMgrUnlimited, kWinMgrUnlimited};
    info.szDesired = SizeOf(entry->rc);

    if (entry->IsGroup()) {
        // Lengths add up and the largest breadth counts. Children with minimum sizes 50 by 20 and
        // 80 by 30 in a top-down group give 80 by 50, and margins of 5 make it 90 by 60.
        const bool vertical = entry->IsTopDown();
        info.szDesired = SIZE{0, 0};
        bool anyChild = false;
        LONG maxLength = 0;
        for (WINRECT* child = FirstChild(entry); child; child = child->next) {
            SIZEINFO part{};
            GetSizeInfo(part, child, parent);
            anyChild = true;
            BreadthOf(info.szMin, vertical) =
                std::max(BreadthOf(info.szMin, vertical), BreadthOf(part.szMin, vertical));
            LengthOf(info.szMin, vertical) += LengthOf(part.szMin, vertical);
            BreadthOf(info.szMax, vertical) =
                std::min(BreadthOf(info.szMax, vertical), BreadthOf(part.szMax, vertical));
            // Cutting the sum keeps a group with one unlimited child at exactly kWinMgrUnlimited.
            maxLength = std::min(maxLength + LengthOf(part.szMax, vertical), kWinMgrUnlimited);
            BreadthOf(info.szDesired, vertical) =
                std::max(BreadthOf(info.szDesired, vertical), BreadthOf(part.szDesired, vertical));
            LengthOf(info.szDesired, vertical) += LengthOf(part.szDesired, vertical);
        }
        // For an empty group maxLength is 0 and would force it to nothing, so the unlimited
        // default stays.
        if (anyChild)
            LengthOf(info.szMax, vertical) = maxLength;
        const LONG mx = entry->MarginX();
        const LONG my = entry->MarginY();
        // A negative margin is only a wish: -4 adds 8 to the desired size and nothing to the
        // minimum, while 4 adds 8 to both.
        info.szMin.cx += std::max(2 * mx, LONG(0));
        info.szMin.cy += std::max(2 * my, LONG(0));
        info.szDesired.cx += std::abs(2 * mx);
        info.szDesired.cy += std::abs(2 * my);
    } else if (group) {
        const bool vertical = group->IsTopDown();
        SIZE groupSize = SizeOf(group->rc);
        switch (entry->SizeType()) {
        case WRCT_FIXED:
            // A param of 30 sets minimum, desired and maximum length to 30; with -30 the minimum
            // is 0, so the entry may shrink when space is short.
            LengthOf(info.szDesired, vertical) = LengthOf(info.szMax, vertical) = std::abs(entry->param);
            LengthOf(info.szMin, vertical) = std::max(entry->param, LONG(0));
            break;
        case WRCT_PCT:
            // The percentage refers to the group's whole rectangle, margins included, and not to
            // what the siblings leave: 25 in a group 400 long asks for 100.
            LengthOf(info.szDesired, vertical) =
                LONG(int64_t(LengthOf(groupSize, vertical)) * entry->param / 100);
            BreadthOf(info.szDesired, vertical) = BreadthOf(groupSize, vertical);
            break;
        case WRCT_TOFIT:
            if (entry->param != 0)
                info.szDesired = SIZE{LOWORD(DWORD(entry->param)), HIWORD(DWORD(entry->param))};
            break;
        default:
            break;
        }
    }

    if (QWidget* control = GetDlgItem(parent, entry->nID)) {
        // A hidden control in a visible parent wants no space, though the limits below still hold
        // it to its minimum. Before the parent is visible, the hidden state is not considered.
        if (control->isHidden() && parent.isVisible()) {
            info.szDesired = SIZE{0, 0};
        } else {
            AskForSizeInfo(info, entry, *control, parent);
        }
    }
    // The minimum is applied last and wins over a smaller maximum.
    info.szDesired.cx = std::max(std::min(info.szDesired.cx, info.szMax.cx), info.szMin.cx);
    info.szDesired.cy = std::max(std::min(info.szDesired.cy, info.szMax.cy), info.szMin.cy);
}

void CWinMgr::LayoutGroup(WINRECT* group, QWidget& parent) {
    const bool vertical = group->IsTopDown();
    RECT inner = group->rc;
    // Half the size is the most a margin can take, so the inner rectangle does not turn inside out
    // in a small window.
    const LONG mx = std::min(LONG(std::abs(group->MarginX())), Width(inner) / 2);
    const LONG my = std::min(LONG(std::abs(group->MarginY())), Height(inner) / 2);
    inner = InflatedRect(inner, -std::max(mx, LONG(0)), -std::max(my, LONG(0)));
    LONG remaining = LengthOf(inner, vertical);

    // The first pass grants minimum lengths in map order, the second lets children grow from what
    // remains. In a row 300 wide without margins, a fixed 40, a 50 percent and a rest child
    // without minimums of their own start with 40, 0 and 0; the second then grows by 150 and the
    // rest takes the last 110.
    for (WINRECT* child = FirstChild(group); child; child = child->next) {
        SIZEINFO info{};
        GetSizeInfo(info, child, parent);
        const LONG length = std::clamp(LengthOf(info.szMin, vertical), LONG(0), std::max(remaining, LONG(0)));
        child->rc = inner;
        SetLength(child->rc, vertical, length);
        remaining -= length;
    }
    // The rest child comes after all others, or it would use up the space they still want. If a
    // group has several, only the last grows and the others keep their minimum.
    WINRECT* lastRest = nullptr;
    for (WINRECT* child = FirstChild(group); child; child = child->next) {
        if (child->SizeType() == WRCT_REST)
            lastRest = child;
        else
            CalcChildSize(child, vertical, remaining, parent);
    }
    if (lastRest)
        CalcChildSize(lastRest, vertical, remaining, parent);

    // A nested group divides its own rc, so that must be final before the recursion.
    PositionChildren(group, inner, vertical);
    for (WINRECT* child = FirstChild(group); child; child = child->next)
        if (child->IsGroup())
            LayoutGroup(child, parent);
}

void CWinMgr::CalcChildSize(WINRECT* child, bool vertical, LONG& remaining, QWidget& parent) {
    SIZEINFO info{};
    GetSizeInfo(info, child, parent);
    const LONG current = LengthOf(child->rc, vertical);
    const LONG wanted =
        child->SizeType() == WRCT_REST ? remaining + current : LengthOf(info.szDesired, vertical);
    // A child only grows here, and by no more than is left: at 40, wanting 100 with 25 remaining,
    // it ends at 65.
    const LONG extra = std::max(std::min(wanted - current, remaining), LONG(0));
    SetLength(child->rc, vertical, current + extra);
    remaining -= extra;
}

void CWinMgr::PositionChildren(WINRECT* group, const RECT& inner, bool vertical) {
    LONG position = vertical ? inner.top : inner.left;
    for (WINRECT* child = FirstChild(group); child; child = child->next) {
        const LONG length = LengthOf(child->rc, vertical);
        child->rc = vertical ? RECT{inner.left, position, inner.right, position + length}
                             : RECT{position, inner.top, position + length, inner.bottom};
        position += length;
    }
}

void CWinMgr::GetMinMaxSize(QWidget& parent, WINRECT* root, SIZEINFO& info) {
    GetSizeInfo(info, root, parent);
    // Qt keeps a window's non-client parts (caption, menu, sizing frame) in its frame.
    if (parent.isVisible() && parent.isWindow()) {
        // The difference between the two sizes is what the frame adds; it raises only the minimum.
        const QSize frame = parent.frameGeometry().size() - parent.geometry().size();
        info.szMin.cx += frame.width();
        info.szMin.cy += frame.height();
    }
}

void CWinMgr::OnGetMinMaxInfo(QWidget& parent, WINRECT* root, MINMAXINFO& info) {
    SIZEINFO size{};
    GetMinMaxSize(parent, root, size);
    info.ptMinTrackSize = POINT{size.szMin.cx, size.szMin.cy};
    info.ptMaxTrackSize = POINT{size.szMax.cx, size.szMax.cy};
}

void CWinMgr::MoveSplitter(WINRECT* splitter, LONG dx, LONG dy, QWidget& parent) {
    WINRECT* group = FindParentGroup(splitter);
    WINRECT* before = splitter ? splitter->prev : nullptr;
    WINRECT* after = splitter ? splitter->next : nullptr;
    if (!group || !before || !after)
        return;
    if (group->IsTopDown()) {
        before->rc.bottom += dy;
        after->rc.top += dy;
        splitter->rc = OffsetRect(splitter->rc, 0, dy);
    } else {
        before->rc.right += dx;
        after->rc.left += dx;
        splitter->rc = OffsetRect(splitter->rc, dx, 0);
    }
    // The children of a resized group still fill its old rectangle, so they are laid out again.
    for (WINRECT* pane : {before, after})
        if (pane->IsGroup())
            LayoutGroup(pane, parent);
}
