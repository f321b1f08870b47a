#pragma once
// The current model-view and projection matrices and viewport, read once, to take scene points to
// window coordinates the way gluProject does (x and y in pixels from the lower left, z the depth).

#include "render3d/core/Matrix.h"
#include "render3d/core/Vector3D.h"

#include <array>

class C3DWindowProjection {
public:
    // Reads the current GL state.
    C3DWindowProjection();

    // False when the point projects to w = 0.
    bool Project(const C3DVector& p, std::array<float, 3>& out) const;
    // The point as window coordinates; the origin for a point that cannot be projected.
    std::array<float, 3> Projected(const C3DVector& p) const;
    const CMatrix& GetModelView() const { return m_modelView; }

private:
    CMatrix m_modelView;
    CMatrix m_projection;
    std::array<int, 4> m_viewport{};
};
