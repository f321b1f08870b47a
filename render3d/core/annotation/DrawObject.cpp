/*
 * Supplies what the shapes share: archiving of rectangles and points, applying a property chosen
 * by the user, and the inverted frames shown during a drag. Both frame methods save the context
 * before changing it, and the level they get back must be restored once drawing is done.
 */
#include "render3d/core/annotation/DrawObject.h"

#include "platform/classlib/Archive.h"
#include "platform/dc/DC.h"
#include "render3d/core/annotation/PageMapping.h"

IMPLEMENT_SERIAL(CDrawObject, CObject, 1)

void CDrawObject::SerializeRect(CArchive& archive, RECT& rect) {
    // The order left, top, right, bottom is the stored layout, so both branches must change
    // together.
    if (archive.IsStoring())
        archive << LONG(rect.left) << LONG(rect.top) << LONG(rect.right) << LONG(rect.bottom);
    else
        archive >> rect.left >> rect.top >> rect.right >> rect.bottom;
}

void CDrawObject::SerializePoint(CArchive& archive, POINT& point) {
    if (archive.IsStoring())
        archive << LONG(point.x) << LONG(point.y);
    else
        archive >> point.x >> point.y;
}

void CDrawObject::AppendPenItems(std::vector<platform::MenuItem>& items) {
    items.push_back({kStyleCommand, L"Style"});
    items.push_back({kColorCommand, L"Color"});
}

// The alternatives are tried in turn, and each branch returns, so the std::get for the font below
// cannot meet another type.
bool CDrawObject::ApplyProperty(const ShapeProperty& value) {
    if (const auto* color = std::get_if<SShapeColor>(&value)) {
        // A picture shows its own pixels.
        if (IsBitmapObject())
            return false;
        m_color = color->color;
        return true;
    }
    if (const auto* pen = std::get_if<SShapePenWidth>(&value)) {
        if (!IsLineObject() && !IsRectObject())
            return false;
        SetPenWidth(pen->width);
        return true;
    }
    const auto& font = std::get<SShapeFont>(value);
    // The record is only a probe: its contents are dropped, and the answer tells whether the shape
    // has a font.
    LOGFONTW current{};
    if (!GetFontRecord(current))
        return false;
    SetFontRecord(font.font);
    m_color = font.color;
    return true;
}

int CDrawObject::SelectBandPen(CDC& dc) {
    const int level = dc.SaveDC();
    // Inverts what is on the surface, so the pen's colour value has no influence on the band.
    dc.SetROP2(R2_NOT);
    dc.SelectPen(LogPen{PS_DOT, 1, 0});
    dc.SelectBrush(LogBrush{true});
    return level;
}

// The first corner stays in left and top, so a drag up or left gives swapped edges. From (500,
// 500) to (300, 400) the rectangle keeps right 300 and bottom 400, and only its device copy is
// normalized for drawing.
void CDrawObject::TrackCreatedFrame(CDC* band, RECT& rect, POINT corner, const CPageMapping& mapping) {
    if (!band) {
        rect.right = corner.x;
        rect.bottom = corner.y;
        return;
    }
    const int level = band->SaveDC();
    band->SetROP2(R2_NOT);
    band->SelectPen(LogPen{PS_SOLID, 1, 0});
    band->SelectBrush(LogBrush{true});
    // Must come before the corner changes, as erasing needs the rectangle exactly as it was last
    // drawn.
    if (m_creationBandShown)
        band->Rectangle(NormalizedRect(mapping.ToDevice(rect)));
    rect.right = corner.x;
    rect.bottom = corner.y;
    band->Rectangle(NormalizedRect(mapping.ToDevice(rect)));
    m_creationBandShown = true;
    band->RestoreDC(level);
}
