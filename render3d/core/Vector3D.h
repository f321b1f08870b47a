#pragma once
// Three floats for translations, scale factors, rotation angles, centres and directions of the 3-D code.

#include <array>
#include <cmath>

class C3DVector {
public:
    C3DVector() = default;
    C3DVector(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    void Set(float xValue, float yValue, float zValue) {
        x = xValue;
        y = yValue;
        z = zValue;
    }
    void Zero() { Set(0.0f, 0.0f, 0.0f); }
    void Add(const C3DVector& v) {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void Subtract(const C3DVector& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    C3DVector Sum(const C3DVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    C3DVector Difference(const C3DVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    // Each component times the factor in double precision.
    C3DVector Scaled(double factor) const {
        return {float(x * factor), float(y * factor), float(z * factor)};
    }
    // Each component times the inverse of the divisor.
    C3DVector Divided(double divisor) const { return Scaled(1.0 / divisor); }
    C3DVector Quotient(float divisor) const { return Scaled(1.0f / divisor); }
    C3DVector Cross(const C3DVector& v) const {
        return {y * v.z - v.y * z, v.x * z - x * v.z, v.y * x - y * v.x};
    }
    double Dot(const C3DVector& v) const { return double(x) * v.x + double(y) * v.y + double(z) * v.z; }
    float Length() const { return float(std::sqrt(double(x) * x + double(y) * y + double(z) * z)); }
    // To unit length; a zero vector stays as it is.
    void Normalize() {
        const float length = Length();
        if (length > 0.0f) {
            const float inverse = 1.0f / length;
            Set(x * inverse, y * inverse, z * inverse);
        }
    }
    std::array<float, 4> ToHomogeneous(float w) const { return {x, y, z, w}; }
    // This vector minus the other, written into the result, which is returned.
    C3DVector& Subtract(const C3DVector& v, C3DVector& result) const {
        result.Set(x - v.x, y - v.y, z - v.z);
        return result;
    }
    bool IsEqual(const C3DVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator==(const C3DVector& v) const { return IsEqual(v); }

    // Degrees into [0, 360]: 360 itself stays 360.
    static void WrapAngle(float& degrees) {
        while (degrees < 0.0f)
            degrees += 360.0f;
        while (degrees > 360.0f)
            degrees -= 360.0f;
    }
    void WrapAngles() {
        WrapAngle(x);
        WrapAngle(y);
        WrapAngle(z);
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
