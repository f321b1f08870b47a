#pragma once
// A shaded band between two draggable edge lines that selects an x interval of a chart.

#include "foundation/gui/GrObject.h"

class CRangeControl : public CLGrObject {
public:
    CRangeControl() = default;

    void SetTransform(CLScaleTransform* transform) override;
    void Paint(CDC& dc) override;
    int GetDrawOrder() const override { return kDrawOrderRangeControl; }
    // Rebuilds the body from the edges.
    void Update() override { RebuildBody(); }

    void SetLeft(double pixelX);
    void SetRight(double pixelX);
    void SetBoth(double pixelX);
    // Move only when x lies within the plot (any x without a transform).
    bool MoveLeft(double pixelX);
    bool MoveRight(double pixelX);
    void GetEdges(int32_t& left, int32_t& right) const;
    double GetLeftValue() const { return m_leftValue; }
    double GetRightValue() const { return m_rightValue; }

    // Grab the edge whose handle holds the point.
    bool IsLeftGrabbed(int32_t x, int32_t y);
    bool IsRightGrabbed(int32_t x, int32_t y);
    bool IsGrabbed(int32_t x, int32_t y) { return IsLeftGrabbed(x, y) || IsRightGrabbed(x, y); }
    bool IsOverHandle(int32_t x, int32_t y) const;
    // Drags the left edge from wherever the pointer is.
    void GrabLeft() { m_leftGrabbed = true; }
    bool LeftGrabbed() const { return m_leftGrabbed; }
    bool RightGrabbed() const { return m_rightGrabbed; }
    bool HitBody(int32_t x, int32_t y) const;
    void ReleaseAll();
    void SetVisible(bool visible) { m_visible = visible; }

    void SetMark(int32_t value);
    void SetMarkEnd(int32_t value) { m_markEnd = value; }
    bool HasMark() const { return m_hasMark; }
    void GetMark(int32_t& start, int32_t& end) const;

    // Two pairs of numbers the owner keeps with the control.
    void SetPair(int32_t a, int32_t b, int which);
    void GetPair(int32_t& a, int32_t& b, bool sorted) const;
    void GetSecondPair(int32_t& a, int32_t& b) const;

private:
    void RebuildBody();
    bool WithinPlot(double pixelX) const;
    double ValueOf(int32_t pixelX) const;
    RECT HandleAt(int32_t x) const { return RECT{x - 3, m_plotTop, x + 3, m_plotBottom}; }

    RECT m_body{0, 0, 0, 0};
    bool m_leftGrabbed = false;
    bool m_rightGrabbed = false;
    bool m_hasMark = false;
    int32_t m_left = 0;
    int32_t m_right = 0;
    int32_t m_plotTop = 0;
    int32_t m_plotBottom = 0;
    RECT m_leftHandle{0, 0, 0, 0};
    RECT m_rightHandle{0, 0, 0, 0};
    double m_leftValue = 0;
    double m_rightValue = 0;
    int32_t m_pair[2][2] = {{0, 0}, {0, 0}};
    int32_t m_markStart = 0;
    int32_t m_markEnd = 0;
    bool m_visible = true;
};
