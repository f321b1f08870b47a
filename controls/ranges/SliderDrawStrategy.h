#pragma once
// The geometry and painting of the range slider: the two step arrows, the two paging areas, the bar
// of the selected window and its two handles, laid out along the slider's axis. The horizontal and
// the vertical painter differ in the axis, the handles' grip lines and the arrow glyphs.

#include "foundation/gui/DisplayBuffer.h"

#include <Qt>

class CLRangeControl;

class CLSliderDrawStrategy {
public:
    explicit CLSliderDrawStrategy(CLRangeControl* owner) : m_owner(owner) {}
    virtual ~CLSliderDrawStrategy() = default;
    CLSliderDrawStrategy(const CLSliderDrawStrategy&) = delete;
    CLSliderDrawStrategy& operator=(const CLSliderDrawStrategy&) = delete;

    virtual void Layout() = 0;
    virtual bool HitLowerHandle(POINT point) const = 0;
    virtual bool HitUpperHandle(POINT point) const = 0;
    virtual void FrameLowArrow(CDC& dc) = 0;
    virtual void FrameHighArrow(CDC& dc) = 0;
    // The change of value that a pointer movement stands for; 0 without an owner or a track.
    virtual double PixelsToValue(int32_t dx, int32_t dy) const = 0;
    virtual void DrawHandle(CDC& dc, const RECT& handle) = 0;
    virtual void DrawLowArrow(CDC& dc) = 0;
    virtual void DrawHighArrow(CDC& dc) = 0;
    virtual void DrawBackground(CDC& dc);
    virtual void DrawRange(CDC& dc);

    void SetClientRect(const RECT& rect);
    bool HitBar(POINT point) const;
    bool HitLowArrow(POINT point) const;
    bool HitHighArrow(POINT point) const;
    bool HitLowPage(POINT point) const;
    bool HitHighPage(POINT point) const;
    Qt::CursorShape GetCursor(POINT point);
    void Paint(CDC& target, bool smallUpPressed, bool smallDownPressed, bool largeUpPressed,
               bool largeDownPressed);

    // A negative size makes the arrows as long as the slider is thick.
    void SetArrowSize(int32_t size) { m_arrowSize = size; }
    int32_t GetArrowSize() const { return m_arrowSize; }
    int32_t GetTrackLength() const { return m_trackLength; }
    const RECT& ClientRect() const { return m_client; }
    const RECT& LowArrow() const { return m_lowArrow; }
    const RECT& HighArrow() const { return m_highArrow; }
    const RECT& LowPage() const { return m_lowPage; }
    const RECT& HighPage() const { return m_highPage; }
    const RECT& LowerHandle() const { return m_lowerHandle; }
    const RECT& UpperHandle() const { return m_upperHandle; }
    const RECT& Bar() const { return m_bar; }

protected:
    // Pixels from the track's start to the value; 10 without an owner.
    int32_t ValueToPixels(double value) const;
    // The pixels that a length of the scale takes on the track; 0 on an empty scale or without owner.
    int32_t LengthToPixels(double length) const;
    // The owner's scale span over the track, 0 when either is empty.
    double ValuePerPixel() const;

    Qt::CursorShape m_handleCursor = Qt::ArrowCursor;
    Qt::CursorShape m_secondCursor = Qt::ArrowCursor;
    CDisplayBuffer m_buffer;
    RECT m_client{};
    RECT m_lowArrow{};
    RECT m_highArrow{};
    RECT m_lowPage{};
    RECT m_highPage{};
    RECT m_lowerHandle{};
    RECT m_upperHandle{};
    RECT m_bar{};
    int32_t m_trackLength = 0;
    int32_t m_arrowSize = 20;
    CLRangeControl* m_owner;
};

class CLSliderDrawStrategyX : public CLSliderDrawStrategy {
public:
    explicit CLSliderDrawStrategyX(CLRangeControl* owner);

    void Layout() override;
    bool HitLowerHandle(POINT point) const override;
    bool HitUpperHandle(POINT point) const override;
    void FrameLowArrow(CDC& dc) override;
    void FrameHighArrow(CDC& dc) override;
    double PixelsToValue(int32_t dx, int32_t dy) const override;
    void DrawHandle(CDC& dc, const RECT& handle) override;
    void DrawLowArrow(CDC& dc) override;
    void DrawHighArrow(CDC& dc) override;
};

class CLSliderDrawStrategyY : public CLSliderDrawStrategy {
public:
    explicit CLSliderDrawStrategyY(CLRangeControl* owner);

    void Layout() override;
    bool HitLowerHandle(POINT point) const override;
    bool HitUpperHandle(POINT point) const override;
    void FrameLowArrow(CDC& dc) override;
    void FrameHighArrow(CDC& dc) override;
    double PixelsToValue(int32_t dx, int32_t dy) const override;
    void DrawHandle(CDC& dc, const RECT& handle) override;
    void DrawLowArrow(CDC& dc) override;
    void DrawHighArrow(CDC& dc) override;

    // Kept for painters derived from this one.
    Qt::CursorShape SecondCursor() const { return m_secondCursor; }
};
