#pragma once
// The trackers of the image views. CTrackerMove moves a region given in image pixels over the image
// shown in a window area and cannot be resized; CTrackerSelect is a rubber band kept inside its
// bounds; CTrackerDragHandle adds lines to handle points; CTrackerConstrainedRect draws a frame, an
// ellipse or a pair of lines spanned by a fixed anchor and the dragged region's centre.

#include "foundation/CSize.h"
#include "foundation/gui/RectTracker.h"

class CTrackerMove : public CRectTracker {
public:
    static constexpr int kHandleSize = 5;

    CTrackerMove(const RECT& windowArea, const CSize& imageSize, const RECT& region);

    void DrawTrackerRect(const RECT& rect, CDC& dc) override;
    void AdjustRect(int handle, RECT& rect) override;

    // The tracked rectangle in image pixels.
    const RECT& GetRegion() const { return m_region; }
    // A window rectangle back in image pixels, kept inside the image.
    RECT WindowToRegion(const RECT& windowRect) const;
    // An image point in window pixels.
    POINT ImageToWindow(POINT point) const;

protected:
    void SaveState() override;
    void RestoreState() override;

    RECT m_windowArea;
    RECT m_imageRect;
    RECT m_trackerRect{0, 0, 0, 0};
    RECT m_region;

private:
    void Place();

    RECT m_savedRegion{0, 0, 0, 0};
};

class CTrackerSelect : public CRectTracker {
public:
    CTrackerSelect(const RECT& bounds, int32_t x, int32_t y);

    void AdjustRect(int handle, RECT& rect) override;

private:
    RECT m_bounds;
};

class CTrackerDragHandle : public CTrackerMove {
public:
    using CTrackerMove::CTrackerMove;

    // The points (window pixels) stay the caller's; null removes a line.
    void SetHandlePoint(const POINT* point) { m_handlePoint = point; }
    void SetSecondPoint(const POINT* point) { m_secondPoint = point; }

    void DrawTrackerRect(const RECT& rect, CDC& dc) override;

private:
    const POINT* m_handlePoint = nullptr;
    const POINT* m_secondPoint = nullptr;
};

class CTrackerConstrainedRect : public CTrackerDragHandle {
public:
    enum EMode : int32_t { kModeFrame = 0, kModeVerticalLines = 1, kModeEllipse = 2 };

    CTrackerConstrainedRect(const RECT& windowArea, const CSize& imageSize, const RECT& region);

    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    const POINT& GetAnchor() const { return m_anchor; }

    void DrawTrackerRect(const RECT& rect, CDC& dc) override;
    // The shape's rectangle: centred on the anchor, reaching to the last centre; in the mode of the
    // vertical lines it is unbounded vertically.
    void GetConstraintRect(RECT& rect) const;

private:
    RECT SpannedRect() const;

    int32_t m_mode = kModeFrame;
    POINT m_anchor;
    POINT m_lastCentre;
};
