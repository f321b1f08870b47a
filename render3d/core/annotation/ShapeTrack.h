#pragma once
// Sizing a shape's rectangle by the tracker's corner and side handles: the handle under a point, the
// drag's feedback on the band context and the rectangle the drag ends with, in logical units.

#include "render3d/core/annotation/AnnotationTracker.h"
#include "render3d/core/annotation/PageMapping.h"

class CShapeTrack {
public:
    // The tracker's style flags; with keepAspect a corner keeps the rectangle's width over height.
    CShapeTrack(UINT style, bool keepAspect) : m_style(style), m_keepAspect(keepAspect) {}

    // A corner or side handle of the rectangle under the logical point, or CDrawObject::kNoHandle: the
    // middle moves the shape as every shape moves.
    int HitTestHandle(const RECT& rect, POINT point, const CPageMapping& mapping) const;
    // The tracker's frame and handles around the rectangle, which show a selected shape and where it sizes.
    void Draw(CDC& dc, const RECT& rect, const CPageMapping& mapping) const;
    void Begin(const RECT& rect, POINT point, const CPageMapping& mapping);
    void Move(CDC* band, POINT point, int handle, const CPageMapping& mapping);
    // The rectangle the drag gives; false, with the rectangle untouched, when nothing changed.
    bool End(RECT& rect);

private:
    CAnnotationTracker OnDevice(const RECT& rect, const CPageMapping& mapping) const;

    UINT m_style;
    bool m_keepAspect;
    CAnnotationTracker m_tracker;
    CPageMapping m_mapping;
    POINT m_point{};
    // The rectangle when the drag began, in logical units and on the device.
    RECT m_startRect{};
    RECT m_startDevice{};
    int m_handle = CRectTracker::hitNothing;
};
