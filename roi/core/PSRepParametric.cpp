/*
 * Turns parametric shapes into polylines. Each CreateContour supplies the vertices of its unit
 * shape as x, y pairs in shape coordinates, and one shared helper joins them and places the
 * result. Size, position and rotation come from the shape's transformation alone, so the vertex
 * lists are constants. The Clone overrides each pass a fresh object of their own class to
 * CloneInto.
 */
#include "roi/core/PSRepParametric.h"

#include <cmath>
#include <vector>

namespace {

// The contour through the vertices in order, closed back to the first when asked, placed by the shape's
// transformation.
TPSRepPtr<CPSRepContour2D> TraceUnitShape(const CPSRepresentation& shape, const std::vector<double>& vertices,
                                          bool closed) {
    auto contour = MakeRepresentation<CPSRepContour2D>(false);
    const int32_t count = int32_t(vertices.size() / 2);
    for (int32_t i = 0; i < count; ++i)
        contour->AddVertex(&vertices[2 * size_t(i)]);
    // A single vertex gets no segment, so a point yields a contour with one vertex and no edges.
    for (int32_t i = 0; i + 1 < count; ++i) {
        const int32_t segment[2] = {i, i + 1};
        contour->AddSegment(segment, 2);
    }
    if (closed && count > 1) {
        const int32_t segment[2] = {count - 1, 0};
        contour->AddSegment(segment, 2);
    }
    CPSTransformation transformation;
    // The placement is set before Update, which derives the image coordinates from it.
    contour->SetTransformation(shape.GetTransformation(transformation));
    contour->Update();
    return contour;
}

std::vector<double> Rectangle(double halfWidth, double halfHeight) {
    return {-halfWidth, -halfHeight, -halfWidth, halfHeight, halfWidth, halfHeight, halfWidth, -halfHeight};
}

} // namespace

TPSRepPtr<CPSRepresentation> CPSRepParametric::Clone() const {
    return CloneInto(new CPSRepParametric(GetDimension()));
}

TPSRepPtr<CPSRepresentation> CPSRepParametric2D::Clone() const {
    return CloneInto(new CPSRepParametric2D);
}

TPSRepPtr<CPSRepresentation> CPSRepCircle::Clone() const {
    return CloneInto(new CPSRepCircle);
}

TPSRepPtr<CPSRepContour2D> CPSRepCircle::CreateContour() const {
    // Minus five degrees in radians. With x from the sine and y from the cosine, i = 0 gives (0,
    // 0.5) and i = 18 gives (-0.5, 0). The start is not repeated at the end, because the closing
    // segment joins vertex 71 to vertex 0.
    constexpr double kStep = -0.08726646259972222;
    std::vector<double> vertices;
    for (int i = 0; i < 72; ++i) {
        vertices.push_back(0.5 * std::sin(i * kStep));
        vertices.push_back(0.5 * std::cos(i * kStep));
    }
    return TraceUnitShape(*this, vertices, true);
}

TPSRepPtr<CPSRepresentation> CPSRepSquare::Clone() const {
    return CloneInto(new CPSRepSquare);
}

TPSRepPtr<CPSRepContour2D> CPSRepSquare::CreateContour() const {
    return TraceUnitShape(*this, Rectangle(0.5, 0.5), true);
}

TPSRepPtr<CPSRepresentation> CPSRepXTSquare::Clone() const {
    return CloneInto(new CPSRepXTSquare);
}

TPSRepPtr<CPSRepContour2D> CPSRepXTSquare::CreateContour() const {
    return TraceUnitShape(*this, Rectangle(0.5, 262144), true);
}

TPSRepPtr<CPSRepresentation> CPSRepPoint::Clone() const {
    return CloneInto(new CPSRepPoint);
}

TPSRepPtr<CPSRepContour2D> CPSRepPoint::CreateContour() const {
    return TraceUnitShape(*this, {0.5, 0.5}, false);
}

TPSRepPtr<CPSRepresentation> CPSRepLine::Clone() const {
    return CloneInto(new CPSRepLine);
}

TPSRepPtr<CPSRepContour2D> CPSRepLine::CreateContour() const {
    return TraceUnitShape(*this, {-0.5, -0.5, 0.5, 0.5}, false);
}
