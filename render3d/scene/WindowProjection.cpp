/*
 * Takes a snapshot of the GL matrices and viewport in the constructor, so an instance has to be
 * made with the context current and the wanted placement loaded; later changes do not reach it.
 */
#include "render3d/scene/WindowProjection.h"

#include <GL/gl.h>

C3DWindowProjection::C3DWindowProjection() {
    std::array<float, 16> values{};
    glGetFloatv(GL_MODELVIEW_MATRIX, values.data());
    for (int i = 0; i < 16; ++i)
        m_modelView[i] = values[size_t(i)];
    glGetFloatv(GL_PROJECTION_MATRIX, values.data());
    for (int i = 0; i < 16; ++i)
        m_projection[i] = values[size_t(i)];
    glGetIntegerv(GL_VIEWPORT, m_viewport.data());
}

bool C3DWindowProjection::Project(const C3DVector& p, std::array<float, 3>& out) const {
    const CMatrix::Vector4 c = m_projection.Transform(m_modelView.Transform(p.ToHomogeneous(1.0f)));
    if (c[3] == 0.0f)
        return false;
    // Dividing by w gives -1 to 1 across the view: in a viewport 400 wide starting at 0, the value
    // 0 lands on 200.
    out[0] = (c[0] / c[3] + 1.0f) * float(m_viewport[2]) * 0.5f + float(m_viewport[0]);
    out[1] = (c[1] / c[3] + 1.0f) * float(m_viewport[3]) * 0.5f + float(m_viewport[1]);
    out[2] = (c[2] / c[3] + 1.0f) * 0.5f;
    return true;
}

std::array<float, 3> C3DWindowProjection::Projected(const C3DVector& p) const {
    std::array<float, 3> out{0.0f, 0.0f, 0.0f};
    Project(p, out);
    return out;
}
