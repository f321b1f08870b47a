#pragma once
// The cameras the renderer projects with: where the camera stands and how it is turned, the clipping
// planes and aspect ratio, and what the orthographic and the perspective projection add.

#include "render3d/core/Matrix.h"
#include "render3d/core/Quaternion.h"
#include "render3d/core/Vector3D.h"

class C3DCameraPosition {
public:
    virtual ~C3DCameraPosition() = default;

    void SetPosition(float x, float y, float z) { m_position.Set(x, y, z); }
    void GetPosition(float& x, float& y, float& z) const {
        x = m_position.x;
        y = m_position.y;
        z = m_position.z;
    }
    void GetPosition(C3DVector& out) const { out = m_position; }
    // The angle in radians.
    void SetOrientation(float ax, float ay, float az, float angle) {
        m_orientation.SetAxisAngle(ax, ay, az, angle);
    }
    void GetOrientation(float& ax, float& ay, float& az, float& angle) const {
        m_orientation.GetAxisAngle(ax, ay, az, angle);
    }
    void GetOrientation(CQuaternion& out) const { out = m_orientation; }

private:
    C3DVector m_position;
    CQuaternion m_orientation;
};

class CCamera {
public:
    virtual ~CCamera() = default;
    virtual void GetViewMatrix(CMatrix& out) const = 0;

    C3DCameraPosition placement;
    float nearPlane = 0.0001f;
    float farPlane = 1000000.0f;
    // Viewport width / height.
    float aspect = 1.0f;
};

class COrthoCamera : public CCamera {
public:
    // The projection alone places the view: the matrix stays as it is.
    void GetViewMatrix(CMatrix&) const override {}

    // The visible width is the view width times the aspect ratio.
    float viewWidth = 2.0f;
    float viewHeight = 2.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
};

class CPerspectiveCamera : public CCamera {
public:
    // The camera's position as the translation, its orientation as the rotation.
    void GetViewMatrix(CMatrix& out) const override;

    // Radians, across the shorter side of the viewport.
    float fieldOfView = 0.34906584f;
    float initialFieldOfView = 0.34906584f;
};
