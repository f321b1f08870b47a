/*
 * Composes the model-view matrix from a stored placement. The setters, Rotate, Zoom and Combine
 * change fields without touching the result; GetMatrix builds it anew from them and returns a
 * pointer to a member, which the next call overwrites.
 */
#include "render3d/core/Transformation3D.h"

void C3DTransformation::Reset() {
    m_translation.Zero();
    m_scale.Set(1.0f, 1.0f, 1.0f);
    m_center.Zero();
    m_angles.Zero();
    m_q1.Reset();
    m_q2.Reset();
    m_view.SetIdentity();
}

void C3DTransformation::Rotate(double degreesX, double degreesY) {
    m_angles.x = float(m_angles.x + degreesX);
    m_angles.y = float(m_angles.y + degreesY);
}

const CMatrix* C3DTransformation::GetMatrix() {
    m_matrix.SetIdentity();
    m_matrix[12] -= m_center.x;
    m_matrix[13] -= m_center.y;
    m_matrix[14] -= m_center.z;
    // Each pass multiplies by the scale, so a factor of 3 enlarges 9 times and Zoom(0.1) enlarges
    // the picture 1.21 times.
    for (int i = 0; i < 2; ++i)
        m_matrix.Scale(m_scale.x, m_scale.y, m_scale.z);
    m_matrix.RotateZ(m_angles.z);
    m_matrix.RotateY(m_angles.y);
    m_matrix.RotateX(m_angles.x);
    // Added after the rotation, so the translation itself is not turned and the centre returns to
    // its place.
    m_matrix[12] += m_translation.x + m_center.x;
    m_matrix[13] += m_translation.y + m_center.y;
    m_matrix[14] += m_translation.z + m_center.z;
    m_matrix.Multiply(m_view);
    return &m_matrix;
}

void C3DTransformation::Zoom(double d) {
    double x = (1.0 + d) * m_scale.x;
    // With d = -1 the factor would become 0, and the next call would divide by it.
    if (x < 1e-14)
        x = 1e-14;
    const double ratio = x / m_scale.x;
    m_scale.Set(float(x), float(m_scale.y * ratio), float(m_scale.z * ratio));
}

void C3DTransformation::Combine(const C3DTransformation& other) {
    m_translation.Add(other.m_translation);
    m_center.Add(other.m_center);
    m_scale.Set(m_scale.x * other.m_scale.x, m_scale.y * other.m_scale.y, m_scale.z * other.m_scale.z);
    m_angles.Add(other.m_angles);
    m_q1.Multiply(other.m_q1);
    m_view.Multiply(other.m_view);
}

bool C3DTransformation::operator==(const C3DTransformation& other) const {
    return m_translation == other.m_translation && m_angles == other.m_angles && m_scale == other.m_scale &&
           m_center == other.m_center && m_q1.IsEqual(other.m_q1) && m_q2.IsEqual(other.m_q2);
}
