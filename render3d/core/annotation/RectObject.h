#pragma once
// A rectangle on an annotation page: framed with a pen, filled with its colour or hollow, with square
// or rounded corners.

#include "render3d/core/annotation/DrawObject.h"
#include "render3d/core/annotation/ShapeTrack.h"

class CRectObject : public CDrawObject {
    DECLARE_SERIAL(CRectObject)
public:
    static constexpr int32_t kRounded = 1;
    static constexpr int32_t kFilled = 2;

    CRectObject() : m_shapeFlags(0) {}
    CRectObject(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : m_rect{left, top, right, bottom}, m_shapeFlags(kFilled) {}

    // Version 0: pen style, pen width, colour, the rectangle and the shape flags.
    void Serialize(CArchive& archive) override;
    void Draw(CDC& dc, const CPageMapping& mapping) override;
    bool SelectAt(POINT point, const CPageMapping& mapping) override;
    // A filled rectangle with square corners that is not selected hides what lies under it.
    bool GetBoundRect(RECT& rect) const override;
    void Offset(SIZE delta) override;
    void BeginCreate(POINT point) override { m_rect = RECT{point.x, point.y, point.x, point.y}; }
    void TrackCreate(CDC* band, POINT point, const CPageMapping& mapping) override {
        TrackCreatedFrame(band, m_rect, point, mapping);
    }
    void EndCreate(POINT point) override;
    bool IsRectObject() const override { return true; }
    void AppendMenuItems(std::vector<platform::MenuItem>& items) const override { AppendPenItems(items); }
    // The corner and side handles size the rectangle.
    int HitTestHandle(POINT point, const CPageMapping& mapping) const override {
        return m_track.HitTestHandle(m_rect, point, mapping);
    }
    void BeginTrack(POINT point, const CPageMapping& mapping) override {
        m_track.Begin(m_rect, point, mapping);
    }
    void TrackMove(CDC* band, POINT point, int handle, const CPageMapping& mapping) override {
        m_track.Move(band, point, handle, mapping);
    }
    void EndTrack() override { m_track.End(m_rect); }

    const RECT& GetRect() const { return m_rect; }
    int32_t GetShapeFlags() const override { return m_shapeFlags; }
    void SetShapeFlags(int32_t flags) override { m_shapeFlags = flags; }
    int32_t GetPenStyle() const override { return m_penStyle; }
    int32_t GetPenWidth() const override { return m_penWidth; }
    void SetPenStyle(int32_t style) override { m_penStyle = style; }
    void SetPenWidth(int32_t width) override { m_penWidth = width; }

private:
    int32_t m_penStyle = 0;
    int32_t m_penWidth = 1;
    RECT m_rect{};
    int32_t m_shapeFlags;
    CShapeTrack m_track{CRectTracker::resizeOutside | CRectTracker::dottedLine, false};
};
