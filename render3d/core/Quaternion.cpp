/*
 * Converts between axis-angle form and quaternion components, and composes rotations in place.
 */
#include "render3d/core/Quaternion.h"

#include "render3d/core/Vector3D.h"

#include <cmath>

void CQuaternion::SetAxisAngle(float ax, float ay, float az, float angle) {
    const float s = std::sin(angle * 0.5f);
    C3DVector axis(ax * s, ay * s, az * s);
    axis.Normalize();
    x = axis.x;
    y = axis.y;
    z = axis.z;
    w = std::cos(angle * 0.5f);
}

void CQuaternion::GetAxisAngle(float& ax, float& ay, float& az, float& angle) const {
    ax = x;
    ay = y;
    az = z;
    // acos needs w within -1 to 1, otherwise the angle is NaN; w = 0 gives pi.
    angle = 2.0f * std::acos(w);
}

void CQuaternion::Multiply(const CQuaternion& q) {
    // Every result below needs all four old components, so they are copied before being
    // overwritten.
    const float x0 = x, y0 = y, z0 = z, w0 = w;
    x = x0 * q.w + w0 * q.x + z0 * q.y - y0 * q.z;
    y = y0 * q.w + w0 * q.y + x0 * q.z - z0 * q.x;
    z = z0 * q.w + w0 * q.z + y0 * q.x - x0 * q.y;
    w = w0 * q.w - x0 * q.x - y0 * q.y - z0 * q.z;
}
