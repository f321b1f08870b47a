#pragma once
// A rotation as a quaternion: the vector part x, y, z and the scalar part w.

class CQuaternion {
public:
    CQuaternion() { Reset(); }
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
    // This becomes q ⊗ this: q acts after this.
    void Multiply(const CQuaternion& q);
    bool IsEqual(const CQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
