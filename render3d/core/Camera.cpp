/*
 * Builds the perspective camera's matrix in column-major order, with the translation in elements
 * 12 to 14.
 */
#include "render3d/core/Camera.h"

void CPerspectiveCamera::GetViewMatrix(CMatrix& m) const {
    m.SetIdentity();
    C3DVector position;
    placement.GetPosition(position);
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    CQuaternion q;
    placement.GetOrientation(q);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The terms form a pure rotation only for a unit quaternion; x = y = z = 0, w = 1 gives the
    // identity.
    m[0] = w * w + x * x - y * y - z * z;
    m[5] = w * w - x * x + y * y - z * z;
    m[10] = w * w - x * x - y * y + z * z;
    m[1] = 2.0f * (x * y + z * w);
    m[4] = 2.0f * (x * y - z * w);
    m[2] = 2.0f * (x * z - y * w);
    m[8] = 2.0f * (x * z + y * w);
    m[6] = 2.0f * (y * z + x * w);
    m[9] = 2.0f * (y * z - x * w);
}
