#pragma once
// The engine of the integer multi-range control: the ranges in their order along the scale, the
// scaling between values and pixels, hit zones, moves and edge drags bounded by the neighbours and
// the ranges' limits, the properties dialog of a double-clicked range, and the painting.

#include "controls/ranges/DlgRangeProps.h"
#include "platform/dc/DC.h"

#include <memory>
#include <string>
#include <vector>

class CLMultiRangeCtrl;
class QWidget;

// Values to pixels over the owner's client width less its 1-pixel border.
class CLScaling {
public:
    CLScaling(const QWidget* owner, int32_t minimum, int32_t maximum)
        : m_owner(owner), m_minimum(minimum), m_maximum(maximum) {}
    virtual ~CLScaling() = default;

    void SetScale(int32_t minimum, int32_t maximum) { m_minimum = minimum, m_maximum = maximum; }
    // An empty scale or a control without width puts every value at pixel 0.
    int32_t ValueToPixel(int32_t value) const;
    int32_t LengthToPixels(int32_t length) const;
    // The minimum on an empty scale or a control without width.
    int32_t PixelToValue(int32_t x) const;

private:
    int32_t DrawingWidth() const;
    // Pixels per value; 0 when either the scale or the width is empty.
    double Factor() const;
    int32_t Scaled(double pixels) const;

    const QWidget* m_owner;
    int32_t m_minimum;
    int32_t m_maximum;
};

class CLRange {
public:
    CLRange(int32_t id, int32_t minimumWidth, int32_t lowerLimit, int32_t upperLimit,
            const CLScaling* scaling)
        : m_id(id), m_minimumWidth(minimumWidth), m_lowerLimit(lowerLimit), m_upperLimit(upperLimit),
          m_scaling(scaling) {}
    virtual ~CLRange() = default;

    // Left p(begin), right p(end), 1 pixel inside the control's height.
    RECT Rect(int32_t clientHeight) const;
    RECT InsideZone(int32_t clientHeight) const;
    RECT BeginEdgeZone(int32_t clientHeight) const;
    RECT EndEdgeZone(int32_t clientHeight) const;
    int32_t Width() const { return m_end - m_begin; }

    int32_t m_id;
    int32_t m_minimumWidth;
    int32_t m_lowerLimit;
    int32_t m_upperLimit;
    int32_t m_begin = 0;
    int32_t m_end = 0;
    int32_t m_reportedBegin = 0;
    int32_t m_reportedEnd = 0;
    int32_t m_moveGrab = 0;
    int32_t m_moveGrabOffset = 0;
    int32_t m_edgeGrab = 0;
    int32_t m_edgeMode = 0; // 0 none, 1 begin edge, 2 end edge
    int32_t m_beginOffset = 0;
    int32_t m_endOffset = 0;
    int32_t m_requestedBegin = 0;
    int32_t m_requestedEnd = 0;

private:
    // A zone of the range's rectangle between the pixels of two values.
    RECT Zone(int32_t from, int32_t to, int32_t clientHeight) const;
    bool IsNarrow() const { return m_begin + 5 >= m_end - 5; }

    const CLScaling* m_scaling;
};

class CLMultiRangeDrawStrategy {
public:
    explicit CLMultiRangeDrawStrategy(CLMultiRangeCtrl* owner) : m_owner(owner) {}
    virtual ~CLMultiRangeDrawStrategy() = default;
    CLMultiRangeDrawStrategy(const CLMultiRangeDrawStrategy&) = delete;
    CLMultiRangeDrawStrategy& operator=(const CLMultiRangeDrawStrategy&) = delete;

    virtual void Draw(CDC& dc) = 0;

    CLMultiRangeCtrl* m_owner;
    int32_t m_globalMinimum = 0;
    int32_t m_globalMaximum = 0;
    std::wstring m_unit = L"m";
};

class CLMultiRangeDraw : public CLMultiRangeDrawStrategy {
public:
    // The lParam of a final notification; a change during a drag carries the control's window handle.
    static constexpr LPARAM kFinalNotification = 980;

    explicit CLMultiRangeDraw(CLMultiRangeCtrl* owner) : CLMultiRangeDrawStrategy(owner) {}

    void Draw(CDC& dc) override;

    void SetScale(int32_t minimum, int32_t maximum);
    // Appends a range after the last one; nothing when it would end beyond the global maximum.
    void AddRange(int32_t id, int32_t lowerLimit, int32_t upperLimit, int32_t minimumWidth);
    CLRange* Find(int32_t id) const;
    // Applies the requested values; false when a range had to be clipped against its neighbours.
    bool Validate();

    bool HitsEdge(POINT point) const;
    // Starts an edge drag (over an edge) or a move (inside a range); false when neither.
    bool StartDrag(POINT point, bool overEdge);
    bool IsMoving() const { return m_moving != nullptr; }
    bool IsResizing() const { return m_resizing != nullptr; }
    // The moved range's rectangle, empty when none moves.
    RECT MovingRect() const;
    void Move(int32_t x);
    void EdgeDrag(int32_t x);
    void EndDrag();
    WPARAM LastNotification() const { return m_lastNotification; }
    // The first range whose inside holds the point, or null.
    CLRange* RangeInside(POINT point) const { return RangeWith(point, &CLRange::InsideZone); }
    // The range's begin and end typed in the properties dialog anchored at the screen rectangle.
    void EditRange(CLRange& range, const RECT& screenRect);

    const std::vector<std::unique_ptr<CLRange>>& Ranges() const { return m_ranges; }
    CLScaling& Scaling();

private:
    CLRange* RangeWith(POINT point, RECT (CLRange::*zone)(int32_t) const) const;
    int32_t LowerBound(const CLRange& range) const;
    int32_t UpperBound(const CLRange& range) const;
    size_t IndexOf(const CLRange& range) const;
    int32_t ClientHeight() const;
    // Tells the owner of a changed range: during a drag, or finally.
    void Notify(const CLRange& range, LPARAM lParam);
    void ReportIfChanged(CLRange& range);
    void DrawBackground(CDC& dc, const RECT& client) const;

    std::vector<std::unique_ptr<CLRange>> m_ranges;
    CLRange* m_moving = nullptr;
    CLRange* m_resizing = nullptr;
    std::unique_ptr<CLScaling> m_scaling;
    std::unique_ptr<CLDlgRangeProps> m_dialog;
    WPARAM m_lastNotification = 0;
};
