#pragma once
// A rotation as a quaternion: the vector part x, y, z and the scalar part w.

class CQuaternion {
public:
    CQuaternion() { Reset(); }
    // The rotation by the angle in radians about the axis.
    CQuaternion(float ax, float ay, float az, float angle) { SetAxisAngle(ax, ay, az, angle); }
    virtual ~CQuaternion() = default;
    CQuaternion(const CQuaternion&) = default;
    CQuaternion& operator=(const CQuaternion&) = default;

    // The vector part (0, 0, 1) and the scalar 0.
    void Reset() {
        x = 0.0f;
        y = 0.0f;
        z = 1.0f;
        w = 0.0f;
    }
    // The vector part becomes the unit axis (reversed when the half angle's sine is negative), the scalar
    // the half angle's cosine.
    void SetAxisAngle(float ax, float ay, float az, float angle);
    // The vector part as the axis and twice the scalar's arc cosine as the angle.
    void GetAxisAngle(float& ax, float& ay, float& az, float& angle) const;
    // This becomes q ⊗ this: q acts after this.
    void Multiply(const CQuaternion& q);
    bool IsEqual(const CQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
