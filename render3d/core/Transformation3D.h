#pragma once
// Where a scene stands in front of the camera: translation, scale, centre and rotation angles, two
// quaternions and a view matrix applied after everything else. GetMatrix composes the model-view
// matrix the renderer loads.

#include "render3d/core/Matrix.h"
#include "render3d/core/Quaternion.h"
#include "render3d/core/Vector3D.h"

class C3DTransformation {
public:
    // Translation 0, scale 1, centre 0, no rotation, reset quaternions, identity view matrix.
    C3DTransformation() { Reset(); }
    virtual ~C3DTransformation() = default;
    C3DTransformation(const C3DTransformation&) = default;
    C3DTransformation& operator=(const C3DTransformation&) = default;

    // Every field back to its initial value except the result matrix.
    void Reset();
    void SetTranslation(float x, float y, float z) { m_translation.Set(x, y, z); }
    void SetTranslation(const C3DVector& translation) { m_translation = translation; }
    // Degrees about the x, y and z axes.
    void SetRotation(float x, float y, float z) { m_angles.Set(x, y, z); }
    void SetRotation(const C3DVector& angles) { m_angles = angles; }
    // The point about which the object is scaled and rotated.
    void SetCenter(float x, float y, float z) { m_center.Set(x, y, z); }
    void SetCenter(const C3DVector& center) { m_center = center; }
    void SetScale(float x, float y, float z) { m_scale.Set(x, y, z); }
    void SetViewMatrix(const CMatrix& view) { m_view = view; }
    CMatrix GetViewMatrix() const { return m_view; }
    CQuaternion GetRotationQuaternion() const { return m_q1; }
    const C3DVector& GetTranslation() const { return m_translation; }
    const C3DVector& GetScale() const { return m_scale; }
    const C3DVector& GetCenter() const { return m_center; }
    const C3DVector& GetRotation() const { return m_angles; }
    // Adds the degrees to the rotation about the x and the y axis.
    void Rotate(double degreesX, double degreesY);

    // V · T(t + c) · Rx · Ry · Rz · S² · T(−c), recomputed at each call: the scale enters squared.
    const CMatrix* GetMatrix();
    // Scales by 1 + d keeping the ratios of the three factors; the x factor stays at least 1e-14.
    void Zoom(double d);
    // Accumulates a parent's placement: translations, centres and angles add, scales multiply, the
    // parent's quaternion and view matrix act after this one's.
    void Combine(const C3DTransformation& other);

    // Compares everything but the result and the view matrix.
    bool operator==(const C3DTransformation& other) const;

private:
    C3DVector m_translation;
    C3DVector m_scale;
    C3DVector m_center;
    C3DVector m_angles;
    CQuaternion m_q1;
    CQuaternion m_q2;
    CMatrix m_matrix;
    CMatrix m_view;
};
