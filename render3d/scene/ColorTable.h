#pragma once
// A colour table of 256 to 65536 entries, drawn as a colour bar into a rectangle of the scene: the first
// entry at the rectangle's fourth corner, the last at its first, framed in the frame colour.

#include "render3d/core/Color3D.h"
#include "render3d/core/Rect3D.h"

#include <cstdint>
#include <vector>

class C3DColorTable {
public:
    virtual ~C3DColorTable() = default;

    // False for a count outside 256..65536, which keeps the table, and for null entries, which clear it.
    // The entries are blue, green, red and alpha bytes; every alpha becomes 255.
    bool Load(int32_t count, const uint32_t* entries);
    int32_t GetCount() const { return int32_t(m_entries.size()); }
    const std::vector<uint32_t>& GetEntries() const { return m_entries; }
    void SetColor(const C3DColor& color) { m_frameColor = color; }
    void SetRect(const C3DRect& rect) { m_rect = rect; }
    const C3DRect& GetRect() const { return m_rect; }
    // Nothing without entries.
    virtual void Draw();

private:
    std::vector<uint32_t> m_entries;
    C3DRect m_rect;
    C3DColor m_frameColor{1.0f, 1.0f, 1.0f, 1.0f};
};
