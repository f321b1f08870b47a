#pragma once
// While the operator drags a dockable bar: finds the docking slot under the cursor among the bar's
// candidate slots, preferring the docking areas of the viewer frame where slots overlap, and draws the
// bar's outline snapped to the slot (coloured) or in the bar's own floating size (white).

#include "foundation/gui/RectTracker.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// A candidate slot, in screen coordinates, and its flag.
struct CRectInfo {
    RECT rect{0, 0, 0, 0};
    BYTE flag = 0;
};

// What the tracker reads of a bar: its candidate slots, its two sizes, its side (1 or 2, the two
// orientations) and whether it floats.
struct CDockingRectInfo {
    std::vector<CRectInfo> candidates;
    bool floating = false;
    int side = 1;
    SIZE firstSize{0, 0};
    SIZE secondSize{0, 0};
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
