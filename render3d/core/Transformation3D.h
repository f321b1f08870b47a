#pragma once
// The view transformation of a 3-D rendering: a 4 x 4 matrix in row order that turns the volume in
// front of the viewer.

#include <array>

class C3DTransformation {
public:
    using Matrix = std::array<double, 16>;

    // The identity.
    C3DTransformation();
    // Turns by the first angle about the x axis, then by the second about the y axis (degrees).
    void Rotate(double degreesX, double degreesY);
    const Matrix& GetMatrix() const { return m_matrix; }
    bool operator==(const C3DTransformation& other) const = default;

private:
    Matrix m_matrix;
};
