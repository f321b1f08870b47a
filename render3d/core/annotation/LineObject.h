#pragma once
// A line on an annotation page with an arrow head at either end or both: colour, pen width and dash
// style, round or flat ends.

#include "render3d/core/annotation/DrawObject.h"

// A point turned clockwise by a compass angle in degrees, as the arrow heads are turned.
class CRotate {
public:
    // False for an angle below 0 or above 360; angle 0 leaves the point as it is.
    static bool RotatePoint(int32_t x, int32_t y, double angle, POINT& result);
    // The same on doubles, unrounded; angle 0 leaves the vector as it is.
    static bool RotateVector(double x, double y, double angle, double& resultX, double& resultY);
};

// An arrow head: its length and width, and the compass direction (degrees clockwise from straight up)
// in which its tip points.
struct CArrow {
    int32_t length = 120;
    int32_t width = 60;
    double angle = 0;

    // The direction from a to b.
    void SetDirection(POINT a, POINT b);
    // The filled triangle with its tip at the point; nothing for an angle outside 0 to 360.
    void Draw(CDC& dc, const CPageMapping& mapping, POINT tip, COLORREF color) const;
};

class CLineObject : public CDrawObject {
    DECLARE_SERIAL(CLineObject)
public:
    CLineObject() : CLineObject(100, 100, 200, 200, 0, 120, 60) {}
    CLineObject(int32_t startX, int32_t startY, int32_t endX, int32_t endY, COLORREF color,
                int32_t headLength, int32_t headWidth);

    // Version 0: colour, a reserved word, the points, pen width, both heads, round ends, pen style and
    // the two arrow flags. The heads' directions are recomputed from the points after loading.
    void Serialize(CArchive& archive) override;
    void Draw(CDC& dc, const CPageMapping& mapping) override;
    bool SelectAt(POINT point, const CPageMapping& mapping) override;
    bool GetBoundRect(RECT& rect) const override;
    void Offset(SIZE delta) override;
    void BeginCreate(POINT point) override;
    // The new line's band is drawn in the pen's inverse, so that it shows on any background.
    void TrackCreate(CDC* band, POINT point, const CPageMapping& mapping) override;
    void EndCreate(POINT point) override;
    bool IsLineObject() const override { return true; }
    void AppendMenuItems(std::vector<platform::MenuItem>& items) const override { AppendPenItems(items); }
    // The middle square wins over the ends, so that a short line can still be moved.
    int HitTestHandle(POINT point, const CPageMapping& mapping) const override;
    void BeginTrack(POINT point, const CPageMapping& mapping) override;
    // Moves the dragged end, or both for the middle, as long as both ends stay on the page; the rubber
    // band (inverted dots) is erased and drawn again at the new place.
    void TrackMove(CDC* band, POINT point, int handle, const CPageMapping& mapping) override;
    void EndTrack() override;

    POINT GetStart() const { return m_start; }
    POINT GetEnd() const { return m_end; }
    const CArrow& GetStartHead() const { return m_startHead; }
    const CArrow& GetEndHead() const { return m_endHead; }
    bool HasRoundEnds() const { return m_roundEnds; }
    int32_t GetPenWidth() const override { return m_penWidth; }
    int32_t GetPenStyle() const override { return m_penStyle; }
    void SetPenWidth(int32_t width) override { m_penWidth = width; }
    void SetPenStyle(int32_t style) override { m_penStyle = style; }
    bool GetRoundEnds() const override { return m_roundEnds; }
    void SetRoundEnds(bool round) override { m_roundEnds = round; }
    int32_t GetStartArrow() const override { return m_startArrow; }
    int32_t GetEndArrow() const override { return m_endArrow; }
    void SetStartArrow(int32_t flag) override { m_startArrow = flag; }
    void SetEndArrow(int32_t flag) override { m_endArrow = flag; }
    int32_t GetArrowLengthStep() const override { return m_startHead.length / kArrowLengthStep; }
    int32_t GetArrowWidthStep() const override { return m_startHead.width / kArrowWidthStep; }
    void SetArrowLengthStep(int32_t step) override;
    void SetArrowWidthStep(int32_t step) override;

private:
    static constexpr int32_t kArrowLengthStep = 40;
    static constexpr int32_t kArrowWidthStep = 20;

    void UpdateDirections();
    void DrawBand(CDC& dc, const CPageMapping& mapping) const;
    void DrawCreationBand(CDC& dc, const CPageMapping& mapping) const;
    bool IsOnPage(POINT point) const;

    int32_t m_penStyle = 0;
    int32_t m_penWidth = 6;
    bool m_roundEnds = true;
    POINT m_end{};
    POINT m_start{};
    CArrow m_endHead;
    CArrow m_startHead;
    int32_t m_startArrow = 1;
    int32_t m_endArrow = 0;
    // The geometry while a handle is dragged, and the last mouse position applied.
    POINT m_trackStart{};
    POINT m_trackEnd{};
    POINT m_trackPoint{};
    bool m_bandShown = false;
};
