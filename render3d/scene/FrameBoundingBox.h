#pragma once
// A dotted wire box around a centre, in the box's colour and without lighting.

#include "render3d/core/Color3D.h"
#include "render3d/core/Node3D.h"

class C3DFrameBoundingBox : public C3DFrame {
public:
    using C3DFrame::C3DFrame;
    void SetColor(const C3DColor& color) { m_color = color; }
    void SetCenter(const C3DVector& center) { m_center = center; }
    void SetSize(const C3DVector& size) { m_size = size; }
    void Draw() override;

private:
    C3DVector m_center;
    C3DVector m_size{1.0f, 1.0f, 1.0f};
    C3DColor m_color;
};
