#pragma once
// A 4 x 4 matrix of floats stored column-major, the order OpenGL loads: the element in row r and
// column c is m[c * 4 + r], the translation m[12..14]. Every operation that applies a matrix acts
// after what the matrix already holds (the last call acts last on a point).

#include <array>
#include <cstddef>

class CMatrix {
public:
    using Vector4 = std::array<float, 4>;

    // All zeros, not the identity.
    CMatrix() = default;
    virtual ~CMatrix() = default;
    CMatrix(const CMatrix&) = default;
    CMatrix& operator=(const CMatrix&) = default;

    float& operator[](int index) { return m[size_t(index)]; }
    float operator[](int index) const { return m[size_t(index)]; }
    const float* Data() const { return m.data(); }
    bool operator==(const CMatrix&) const = default;

    void SetIdentity();
    // This matrix A becomes B · A in the column-vector reading: A acts first, then B.
    void Multiply(const CMatrix& b);
    void Scale(double sx, double sy, double sz);
    void Translate(double tx, double ty, double tz);
    // Right-handed rotations by the angle in degrees about the axis.
    void RotateX(double degrees);
    void RotateY(double degrees);
    void RotateZ(double degrees);
    // Output component k of a point is its input component axes[k] (1-based); a number outside 1..4
    // leaves that row as in the identity.
    void PermuteAxes(int i1, int i2, int i3, int i4);
    // False for a singular matrix, which then stays as it was.
    bool Invert();
    Vector4 Transform(const Vector4& v) const;

    static CMatrix Identity() {
        CMatrix identity;
        identity.SetIdentity();
        return identity;
    }

private:
    std::array<float, 16> m{};
};
