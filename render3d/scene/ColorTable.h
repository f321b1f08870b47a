#pragma once
// A colour table of 256 to 65536 entries, drawn as a colour bar into a rectangle of the scene: the first
// entry at the rectangle's fourth corner, the last at its first, framed in the frame colour.

#include "render3d/core/Color3D.h"
#include "render3d/core/ColorEntries.h"
#include "render3d/core/Rect3D.h"

#include <cstdint>
#include <vector>

class C3DColorTable : public C3DColorEntries {
public:
    void SetColor(const C3DColor& color) { m_frameColor = color; }
    void SetRect(const C3DRect& rect) { m_rect = rect; }
    const C3DRect& GetRect() const { return m_rect; }
    // Nothing without entries.
    virtual void Draw();

private:
    C3DRect m_rect;
    C3DColor m_frameColor{1.0f, 1.0f, 1.0f, 1.0f};
};
