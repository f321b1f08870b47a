#pragma once
// Shapes given by parameters only: a fixed unit shape (point, square, x-t band, circle, line) placed by
// the representation's transformation, traced as a contour where one is needed.

#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepresentation.h"

class CPSRepParametric : public CPSRepresentation {
public:
    explicit CPSRepParametric(int32_t dimension) : CPSRepresentation(dimension) {}

    TPSRepPtr<CPSRepresentation> Clone() const override;
    // A new contour of the unit shape under this shape's transformation, or null.
    virtual TPSRepPtr<CPSRepContour2D> CreateContour() const { return nullptr; }
};

class CPSRepParametric2D : public CPSRepParametric {
public:
    CPSRepParametric2D() : CPSRepParametric(2) {}

    TPSRepPtr<CPSRepresentation> Clone() const override;
};

class CPSRepCircle : public CPSRepParametric2D {
public:
    TPSRepPtr<CPSRepresentation> Clone() const override;
    // 72 vertices, five degrees apart, on the circle of diameter 1.
    TPSRepPtr<CPSRepContour2D> CreateContour() const override;
};

// The axis-aligned square from -0.5 to 0.5 before rotation.
class CPSRepSquare : public CPSRepParametric2D {
public:
    TPSRepPtr<CPSRepresentation> Clone() const override;
    TPSRepPtr<CPSRepContour2D> CreateContour() const override;
};

// A band one unit wide in x that reaches 2^18 units up and down in y: the whole time axis of an x-t image.
class CPSRepXTSquare : public CPSRepSquare {
public:
    TPSRepPtr<CPSRepresentation> Clone() const override;
    TPSRepPtr<CPSRepContour2D> CreateContour() const override;
};

// The single vertex (0.5, 0.5): the centre of the pixel at the origin.
class CPSRepPoint : public CPSRepSquare {
public:
    TPSRepPtr<CPSRepresentation> Clone() const override;
    TPSRepPtr<CPSRepContour2D> CreateContour() const override;
};

// The segment from (-0.5, -0.5) to (0.5, 0.5).
class CPSRepLine : public CPSRepParametric2D {
public:
    TPSRepPtr<CPSRepresentation> Clone() const override;
    TPSRepPtr<CPSRepContour2D> CreateContour() const override;
};
