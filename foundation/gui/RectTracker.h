#pragma once
// A rectangle that the user moves and sizes with the mouse: eight handles and a middle, hit testing,
// its outline and handles, and a drag driven by the window's mouse events whose feedback is drawn
// (and erased by drawing it again) through DrawTrackerRect. Subclasses constrain the rectangle in
// AdjustRect.

#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"

class CRectTracker {
public:
    enum StyleFlags : UINT {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };
    static constexpr int kDefaultHandleSize = 6;

    CRectTracker() = default;
    CRectTracker(const RECT& rect, UINT style);
    virtual ~CRectTracker() = default;

    // The outline, the hatching and, with a resize style, the handles.
    void Draw(CDC& dc) const;
    int HitTest(POINT point) const;
    // The rectangle with its border and the handles that lie outside it.
    RECT GetTrueRect() const;
    RECT GetHandleRect(int handle) const;
    // One bit per handle (bit n for handle n); the side handles go when the rectangle is too small.
    virtual UINT GetHandleMask() const;

    // Starts a drag of the handle under the point; false when the point hits nothing. Nothing is drawn
    // before the mouse moves.
    bool BeginTrack(POINT point, bool allowInvert = false);
    // Starts a rubber band from the point: the bottom-right corner follows the mouse, no minimum size.
    void BeginRubberBand(POINT point, bool allowInvert = true);
    void TrackTo(CDC& dc, POINT point);
    // Ends the drag at the point; true when the rectangle changed.
    bool EndTrack(CDC& dc, POINT point);
    // Ends the drag and puts everything back as it was before it.
    void CancelTrack(CDC& dc);
    bool IsTracking() const { return m_tracking; }
    int TrackedHandle() const { return m_handle; }

    virtual void DrawTrackerRect(const RECT& rect, CDC& dc);
    // Gives a subclass the rectangle that the mouse asks for, to change before it is taken.
    virtual void AdjustRect(int handle, RECT& rect);

    RECT m_rect{0, 0, 0, 0};
    SIZE m_sizeMin{2 * kDefaultHandleSize, 2 * kDefaultHandleSize};
    UINT m_nStyle = 0;
    int m_nHandleSize = kDefaultHandleSize;

protected:
    // A subclass that changes more than the rectangle during a drag keeps that state here for a
    // cancelled drag to restore; the rectangle itself is restored by the base.
    virtual void SaveState() {}
    virtual void RestoreState() {}

private:
    void Start(int handle, POINT point, bool allowInvert, bool keepMinimum);
    void KeepMinimumSize(RECT& rect) const;
    void EraseFeedback(CDC& dc);
    bool HandlesOutside() const;
    void DrawHatch(CDC& dc, const RECT& area) const;

    bool m_tracking = false;
    int m_handle = hitNothing;
    bool m_allowInvert = false;
    bool m_keepMinimum = true;
    POINT m_startPoint{0, 0};
    RECT m_startRect{0, 0, 0, 0};
    bool m_feedbackDrawn = false;
    RECT m_feedbackRect{0, 0, 0, 0};
};
