#pragma once
// A closed polygon with integer vertices in the pixel frame of an image plane, and that frame.

#include "foundation/QuantityRange.h"
#include "platform/wintypes.h"

#include <vector>

struct SND2DFrame {
    // 50 by 50 pixels, both ranges 0 to 50 without a unit.
    SND2DFrame();
    SND2DFrame(LONG width, LONG height, const CQuantityRange& xRange, const CQuantityRange& yRange)
        : width(width), height(height), xRange(xRange), yRange(yRange) {}

    LONG width;
    LONG height;
    CQuantityRange xRange;
    CQuantityRange yRange;
};

struct SNDVertex {
    LONG x = 0;
    LONG y = 0;
};

class CND2DPolygon : public std::vector<SNDVertex> {
public:
    CND2DPolygon() = default;
    virtual ~CND2DPolygon() = default;

    const SND2DFrame& GetFrame() const { return m_frame; }
    void SetFrame(const SND2DFrame& frame) { m_frame = frame; }
    // Right and bottom lie just outside the vertices.
    RECT GetBoundingRect() const;
    // Moves every vertex when the moved centre of the bounding rectangle stays in the frame.
    virtual void Offset(LONG dx, LONG dy);

private:
    SND2DFrame m_frame;
};
