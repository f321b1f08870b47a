#pragma once
// While the operator drags a dockable bar: finds the docking slot under the cursor among the bar's
// candidate slots, preferring the docking areas of the viewer frame where slots overlap, and draws the
// bar's outline snapped to the slot (coloured) or in the bar's own floating size (white).

#include "foundation/gui/RectTracker.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// A candidate slot, in screen coordinates, and its flag.
struct CRectInfo {
    RECT rect{0, 0, 0, 0};
    BYTE flag = 0;
};

// The docking record of a dragged bar, which the tracker reads: its candidate slots, its orientation
// (1 horizontal, 2 vertical), its client rectangle and its floating frame's rectangle (screen
// coordinates), and whether a slot is hit anywhere inside it or only inside its inner half.
class CDockingRectInfo {
public:
    virtual ~CDockingRectInfo() = default;

    void SetOrientation(int orientation) { m_orientation = orientation; }
    int GetOrientation() const { return m_orientation; }
    void SetWholeRectHitTest(bool whole) { m_bWholeRectHitTest = whole; }
    bool IsWholeRectHitTest() const { return m_bWholeRectHitTest; }
    void SetBarRect(const RECT& rect) { m_barRect = rect; }
    RECT GetBarRect() const { return m_barRect; }
    void SetFrameRect(const RECT& rect) { m_frameRect = rect; }
    RECT GetFrameRect() const { return m_frameRect; }

    void AddRectInfo(const CRectInfo& info);
    void RemoveAllRectInfos();
    int GetRectInfoCount() const { return m_candidates ? int(m_candidates->size()) : 0; }
    // Without candidates an empty slot with the flag 1; an index outside them throws
    // std::invalid_argument.
    CRectInfo GetRectInfo(int index) const;

private:
    int m_orientation = 1;
    bool m_bWholeRectHitTest = false;
    RECT m_barRect{0, 0, 0, 0};
    RECT m_frameRect{0, 0, 0, 0};
    std::unique_ptr<std::vector<CRectInfo>> m_candidates;
};

class CMirellRectTracker : public CRectTracker {
public:
    static constexpr COLORREF kSnappedColor = RGB(0, 150, 255);
    static constexpr COLORREF kFloatingColor = RGB(255, 255, 255);
    // The two docking areas of the viewer frame that the workspace designates, when there is one.
    using DockingAreas = std::function<std::optional<std::pair<RECT, RECT>>()>;

    struct SOutline {
        RECT rect{0, 0, 0, 0}; // screen coordinates
        COLORREF color = kFloatingColor;
    };

    // Resets the grab offset; the information is not owned.
    void SetDockingInfo(const CDockingRectInfo* info);
    void SetDockingAreas(DockingAreas areas) { m_dockingAreas = std::move(areas); }
    // The window whose client coordinates the outline rectangles are in.
    void SetWindow(QWidget* window) { m_window = window; }

    RECT GetTargetRect() const { return m_targetRect; }
    RECT GetSecondRect() const { return m_secondRect; }
    bool GetFloatingFlag() const { return m_bFloating; }
    // -1 when the last hit test found no slot.
    int GetTargetIndex() const { return m_targetIndex; }

    using CRectTracker::HitTest;
    // The slot under the point (screen coordinates), an empty one when none; sets the target index.
    CRectInfo HitTest(POINT screen);
    // The outline for the rectangle R (client coordinates) with the cursor there (client coordinates);
    // remembers the target and, at the first drawing, where the cursor holds the bar.
    SOutline ComputeOutline(const RECT& rect, POINT cursor);
    void DrawTrackerRect(const RECT& rect, CDC& dc) override;

private:
    POINT ToScreen(POINT client) const;
    POINT FromScreen(POINT screen) const;
    RECT SizedAt(POINT topLeft, SIZE size, bool swap) const;

    const CDockingRectInfo* m_info = nullptr;
    DockingAreas m_dockingAreas;
    QWidget* m_window = nullptr;
    RECT m_targetRect{0, 0, 0, 0};
    RECT m_secondRect{0, 0, 0, 0};
    bool m_bFloating = false;
    int m_targetIndex = -1;
    POINT m_grabOffset{0, 0};
};
