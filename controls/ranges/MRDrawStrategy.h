#pragma once
// The geometry and painting of the second multi-range control: the axis, the value-to-pixel mapping
// (linear or logarithmic), each range's rectangle, grips, arrow marks and hit zones, and the drawing
// of background, bodies and arrows. The horizontal strategy is the one in use.

#include "platform/dc/DC.h"

#include <Qt>
#include <optional>

namespace MultiRange2 {

class CMultiRangeCtrl;
class CMRRange;

// What a point on a range grabs.
enum HitKind : int32_t { HitNone = 0, HitBegin = 1, HitEnd = 2, HitWhole = 3 };

class CMRDrawStrategy {
public:
    CMRDrawStrategy() = default;
    virtual ~CMRDrawStrategy() = default;
    CMRDrawStrategy(const CMRDrawStrategy&) = delete;
    CMRDrawStrategy& operator=(const CMRDrawStrategy&) = delete;

    void SetControl(CMultiRangeCtrl* control) { m_control = control; }

    virtual int32_t AxisCoordinate(POINT point) const;
    virtual void AxisExtent(const RECT& rect, int32_t& start, int32_t& end) const;
    virtual std::optional<Qt::CursorShape> CursorForHit(int32_t kind) const;
    virtual void DrawBackground(CDC& dc, const RECT& rect);
    virtual void DrawOuterArrows(CDC& dc, const CMRRange& range);
    virtual void DrawInnerArrows(CDC& dc, const CMRRange& range);
    virtual void DrawBody(CDC& dc, const CMRRange& range);
    virtual void DrawArrows(CDC& dc, const CMRRange& range);
    virtual int32_t HitTest(const CMRRange& range, int32_t x, int32_t y) const;
    virtual double ValueToPixel(double value) const;
    virtual RECT EndGripRect(const CMRRange& range) const;
    virtual RECT BeginGripRect(const CMRRange& range) const;
    virtual RECT RangeRect(const CMRRange& range) const;
    virtual RECT EndZone(const CMRRange& range) const;
    virtual RECT BeginZone(const CMRRange& range) const;
    virtual RECT BodyZone(const CMRRange& range) const;
    virtual RECT LeftArrowRect(const CMRRange& range) const;
    virtual RECT RightArrowRect(const CMRRange& range) const;

    // The value at an axis coordinate; the minimum on an empty scale or axis.
    double PixelToValue(int32_t coordinate) const;
    // The control's client rectangle less its 1-pixel border.
    RECT InnerRect() const;

protected:
    // The axis' pixel extent and the scale's ends.
    struct Axis {
        int32_t start = 0;
        int32_t end = 0;
        double minimum = 0.0;
        double maximum = 0.0;
    };
    Axis AxisOfScale() const;
    // Whether the range is too narrow to hold its arrow marks.
    bool ArrowsOutside(const CMRRange& range) const;

    CMultiRangeCtrl* m_control = nullptr;
};

class CMRDrawStrategyHorizontal : public CMRDrawStrategy {
public:
    CMRDrawStrategyHorizontal();

    int32_t AxisCoordinate(POINT point) const override { return point.x; }
    void AxisExtent(const RECT& rect, int32_t& start, int32_t& end) const override;
    std::optional<Qt::CursorShape> CursorForHit(int32_t kind) const override;
    void DrawBackground(CDC& dc, const RECT& rect) override;
    void DrawBody(CDC& dc, const CMRRange& range) override;
    void DrawArrows(CDC& dc, const CMRRange& range) override;
    RECT EndGripRect(const CMRRange& range) const override;
    RECT BeginGripRect(const CMRRange& range) const override;
    RECT RangeRect(const CMRRange& range) const override;
    RECT EndZone(const CMRRange& range) const override;
    RECT BeginZone(const CMRRange& range) const override;
    RECT BodyZone(const CMRRange& range) const override;
    RECT LeftArrowRect(const CMRRange& range) const override;
    RECT RightArrowRect(const CMRRange& range) const override;

private:
    // The grips' width: a third of the range, at most 8 pixels.
    static LONG GripWidth(const RECT& rect);

    LogBrush m_halftone;
};

} // namespace MultiRange2
