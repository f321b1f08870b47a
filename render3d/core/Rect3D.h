#pragma once
// A quadrilateral in space given by four corners in cyclic order: the colour bars, the mesh's column
// footprints and the faces of the coordinate system.

#include "render3d/core/Vector3D.h"

#include <array>

class C3DRect {
public:
    C3DRect() = default;
    C3DRect(const C3DVector& p1, const C3DVector& p2, const C3DVector& p3, const C3DVector& p4)
        : corners{p1, p2, p3, p4} {}
    // The fourth corner is the corner plus both edges.
    C3DRect(const C3DVector& corner, const C3DVector& edge1, const C3DVector& edge2)
        : C3DRect(corner, corner.Sum(edge1), corner.Sum(edge1).Sum(edge2), corner.Sum(edge2)) {}
    virtual ~C3DRect() = default;
    C3DRect(const C3DRect&) = default;
    C3DRect& operator=(const C3DRect&) = default;

    C3DRect Translated(const C3DVector& v) const {
        return {corners[0].Sum(v), corners[1].Sum(v), corners[2].Sum(v), corners[3].Sum(v)};
    }
    C3DRect TranslatedBack(const C3DVector& v) const {
        return {corners[0].Difference(v), corners[1].Difference(v), corners[2].Difference(v),
                corners[3].Difference(v)};
    }
    // Edge i runs from corner i to the next one, cyclically; indices outside 0..3 give a zero vector.
    C3DVector GetEdge(int index, bool normalize) const {
        if (index < 0 || index > 3)
            return {};
        C3DVector edge = corners[size_t((index + 1) % 4)].Difference(corners[size_t(index)]);
        if (normalize)
            edge.Normalize();
        return edge;
    }
    // Signed: the face normal of the first three corners dotted with the vector from p to a corner.
    double DistanceToPlane(const C3DVector& p) const {
        C3DVector normal = corners[0].Difference(corners[1]).Cross(corners[2].Difference(corners[1]));
        normal.Normalize();
        return normal.Dot(corners[0].Difference(p));
    }

    std::array<C3DVector, 4> corners{};
};
