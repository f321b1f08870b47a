#pragma once
// Three floats for translations, scale factors, rotation angles and centres of the 3-D code.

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
    C3DVector Sum(const C3DVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    // Each component times the factor in double precision.
    C3DVector Scaled(double factor) const {
        return {float(x * factor), float(y * factor), float(z * factor)};
    }
    // Each component times the inverse of the divisor.
    C3DVector Divided(double divisor) const { return Scaled(1.0 / divisor); }
    float Length() const { return float(std::sqrt(double(x) * x + double(y) * y + double(z) * z)); }
    // This vector minus the other, written into the result, which is returned.
    C3DVector& Subtract(const C3DVector& v, C3DVector& result) const {
        result.Set(x - v.x, y - v.y, z - v.z);
        return result;
    }
    bool IsEqual(const C3DVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator==(const C3DVector& v) const { return IsEqual(v); }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
