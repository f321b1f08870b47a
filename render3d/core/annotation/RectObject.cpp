/*
 * Keeps a rectangle in logical page units, converts it to pixels when drawing, and stores it with
 * its pen, colour and flags. The corners may be in any order until EndCreate sorts them, so
 * drawing and hit testing work on a normalized copy.
 */
#include "render3d/core/annotation/RectObject.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/classlib/Archive.h"
#include "platform/dc/DC.h"
#include "render3d/core/annotation/PageMapping.h"

#include <algorithm>

IMPLEMENT_SERIAL(CRectObject, CDrawObject, 1)

void CRectObject::Serialize(CArchive& archive) {
    constexpr LONG kVersion = 0;
    if (archive.IsStoring()) {
        archive << kVersion << LONG(m_penStyle) << LONG(m_penWidth) << DWORD(m_color);
        SerializeRect(archive, m_rect);
        archive << LONG(m_shapeFlags);
        return;
    }
    LONG version = 0;
    archive >> version;
    if (version != kVersion)
        return;
    DWORD color = 0;
    // The fields are read in exactly the order they were written; another version leaves the
    // object's values as they were.
    archive >> m_penStyle >> m_penWidth >> color;
    SerializeRect(archive, m_rect);
    archive >> m_shapeFlags;
    m_color = color;
}

void CRectObject::Draw(CDC& dc, const CPageMapping& mapping) {
    const int level = dc.SaveDC();
    const RECT device = NormalizedRect(mapping.ToDevice(m_rect));
    if (IsSelected() && !dc.IsPrinting())
        m_track.Draw(dc, m_rect, mapping);
    // A thin pen can scale to nothing: width 1 with 3 units to a pixel rounds to 0 and is raised
    // to 1 pixel.
    const int32_t width = std::max(1, mapping.SizeToDevice(SIZE{m_penWidth, m_penWidth}).cx);
    dc.SelectPen(LogPen{m_penStyle, width, m_color});
    dc.SelectBrush((m_shapeFlags & kFilled) != 0 ? LogBrush{false, m_color} : LogBrush{true});
    // The corner measure is a quarter of each half side: a box of 100 by 60 pixels gives 50 / 4 =
    // 12 and 30 / 4 = 7.
    if ((m_shapeFlags & kRounded) != 0)
        dc.RoundRect(device, POINT{((device.left + device.right) / 2 - device.left) / 4,
                                   ((device.top + device.bottom) / 2 - device.top) / 4});
    else
        dc.Rectangle(device);
    dc.RestoreDC(level);
}

bool CRectObject::SelectAt(POINT point, const CPageMapping&) {
    // The inside counts as a hit for a hollow rectangle too.
    return PtInRect(NormalizedRect(m_rect), point);
}

bool CRectObject::GetBoundRect(RECT& rect) const {
    // The caller gets the rectangle even when the answer is false.
    rect = m_rect;
    return (m_shapeFlags & kFilled) != 0 && (m_shapeFlags & kRounded) == 0 && !IsSelected();
}

void CRectObject::Offset(SIZE delta) {
    m_rect = OffsetRect(m_rect, delta.cx, delta.cy);
}

void CRectObject::EndCreate(POINT point) {
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    m_rect = NormalizedRect(m_rect);
}
