#include "render3d/core/Quaternion.h"

void CQuaternion::Multiply(const CQuaternion& q) {
    const float x0 = x, y0 = y, z0 = z, w0 = w;
    x = x0 * q.w + w0 * q.x + z0 * q.y - y0 * q.z;
    y = y0 * q.w + w0 * q.y + x0 * q.z - z0 * q.x;
    z = z0 * q.w + w0 * q.z + y0 * q.x - x0 * q.y;
    w = w0 * q.w - x0 * q.x - y0 * q.y - z0 * q.z;
}
