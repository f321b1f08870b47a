#pragma once
// Polygons and polylines: vertices in shape coordinates, placed by the representation's transformation,
// and segments as runs of vertex indices. The vertices in image coordinates and the bounding boxes are
// derived and rebuilt lazily, when the checksum over the transformation and the modification count
// says the contour changed.

#include "roi/core/PSRepresentation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CGrowingMemBlock;
class CPSRasterDescription;
class CPSRepPointMapRLE;
namespace KetraVessamo {
class CXML_DOMNode;
}

struct CPSSegment {
    int32_t firstIndex = 0; // position of the first vertex index in the index list
    int32_t indexCount = 0;
    // Slices of the contour's per-segment tables, attached by PrepareSegments.
    double* plane = nullptr;
    double* boxMinimum = nullptr;
    double* boxMaximum = nullptr;
};

// Whether the open segments p0-p1 and q0-q1 cross; end points and parallel segments do not count.
bool SegmentsCross(const double* p0, const double* p1, const double* q0, const double* q1);

class CPSRepContour : public CPSRepresentation {
public:
    CPSRepContour(int32_t dimension, bool inverted);

    TPSRepPtr<CPSRepresentation> Clone() const override;
    void Update() override;
    // Transformation, vertices and segments; the target rebuilds its derived data.
    bool CopyTo(CPSRepresentation& target) const override;

    // The contour rasterised into a run-length map on the raster (one description per dimension);
    // null when no run buffer can be had.
    virtual TPSRepPtr<CPSRepPointMapRLE> CreatePointMap(const CPSRasterDescription* descriptions);
    // With merge, the arrays are widened to take the box in; else the box is copied into them.
    virtual void GetBoundingBox(double* minimum, double* maximum, bool merge);
    virtual void GetShapeBoundingBox(double* minimum, double* maximum, bool merge);
    // Image point against the contour as of its last update.
    virtual bool IsInside(const double* /*point*/) const { return false; }
    virtual bool IntersectsLine(const double* /*a*/, const double* /*b*/) { return false; }
    // Rectangles are left, top, right, bottom.
    virtual bool IsInsideRect(const double* rectangle);
    virtual bool IsInsideContour(CPSRepContour& other);
    virtual bool IsClosed() const { return true; }
    virtual bool IsInverted() const { return m_inverted; }
    virtual void SetInverted(bool inverted) { m_inverted = inverted; }
    // Moves size and position into the transformation: the shape vertices fill the unit square about
    // the origin while their images stay where they were (on an identity transformation).
    virtual void NormalizeToBounds();
    virtual void NormalizeToRect(const double* rectangle);
    virtual void ShapeToImage(const double* /*source*/, double* /*target*/, int32_t /*count*/) const {}
    virtual void ImageToShape(const double* /*source*/, double* /*target*/, int32_t /*count*/) const {}
    // Writes the runs into the buffer, committing it as it goes; 0 when more than capacity runs would
    // be needed or the buffer cannot grow.
    virtual int32_t Rasterize(CGrowingMemBlock& /*buffer*/, int32_t /*capacity*/, int32_t /*rowLimit*/) {
        return 0;
    }

    void AddVertex(const double* shapePoint);
    void AddVertexImage(const double* imagePoint);
    void SetVertex(int32_t index, const double* imagePoint);
    // Drops the segments that use the vertex and renumbers the indices above it.
    void RemoveVertex(int32_t index);
    int32_t GetVertexCount();
    int32_t GetRawVertexCount() const { return int32_t(m_shapeVertices.size()) / Stride(); }
    const double* GetVertices();
    const double* GetVertex(int32_t index);
    const double* GetRawVertex(int32_t index) const;

    // Returns the segment's position.
    int32_t AddSegment(const int32_t* indices, int32_t count);
    // Replaces the vertex index at a position of the index list; nothing outside it.
    void SetSegmentIndex(int32_t position, int32_t vertex);
    int32_t GetSegmentCount() const { return int32_t(m_segments.size()); }
    const CPSSegment* GetSegments() const { return m_segments.data(); }
    const int32_t* GetSegmentIndices() const { return m_indices.data(); }
    void PrepareSegments();

    double GetLength(double scaleX, double scaleY);
    // The area the edges enclose, positive when they turn from x towards y; 0 unless closed.
    double GetSignedArea(double scaleX, double scaleY);
    // Where the line at y (or x) crosses the edges, unsorted; the closing coordinate also counts the
    // upper ends of the edges there.
    std::vector<double> GetRowCrossings(double y, double closingY);
    std::vector<double> GetColumnCrossings(double x, double closingX);
    // The contour's stamp: its placement and its outline (vertices and segments).
    uint32_t GetChecksum() const;

protected:
    int32_t Stride() const { return std::max(GetDimension(), 1); }
    // f(a, b) for every edge between consecutive vertices of a segment, in image coordinates.
    template <typename F> void ForEachEdge(F&& f) const;
    std::vector<double> CollectCrossings(int axis, double at, double closing);
    const double* ImageMinimum() const { return m_imageMinimum.data(); }
    const double* ImageMaximum() const { return m_imageMaximum.data(); }
    void Touch() { ++m_modificationCount; }

private:
    // What the image-coordinate cache was built from: the placement and the count of edits, cheap to
    // ask on every vertex read (every edit of the contour counts one).
    uint32_t CacheStamp() const;
    void Rebuild();

    std::vector<double> m_shapeVertices;
    std::vector<int32_t> m_indices;
    std::vector<CPSSegment> m_segments;
    std::vector<double> m_imageVertices;
    std::vector<double> m_planeTable;
    std::vector<double> m_minimumTable;
    std::vector<double> m_maximumTable;
    std::vector<double> m_imageMinimum;
    std::vector<double> m_imageMaximum;
    std::vector<double> m_shapeMinimum;
    std::vector<double> m_shapeMaximum;
    int32_t m_modificationCount = -1;
    uint32_t m_stamp = 0xFFFFFFFF;
    // GetChecksum's last answer, with the placement and the count of edits it was made for: a mask's
    // outline has a vertex per step of its edge, too many to hash again on every ask.
    mutable bool m_checksumKnown = false;
    mutable int32_t m_checksumEdits = 0;
    mutable uint32_t m_checksumPlacement = 0;
    mutable uint32_t m_checksum = 0;
    bool m_inverted;
};

class CPSRepContour2D : public CPSRepContour {
public:
    explicit CPSRepContour2D(bool inverted = false) : CPSRepContour(2, inverted) {}
    // From a "POLYGONDATA" element: its "Vertex" children joined in order, and the last to the first
    // when "IsClosed" is 1. Vertices without finite "X" and "Y" are left out.
    explicit CPSRepContour2D(const KetraVessamo::CXML_DOMNode& element);

    TPSRepPtr<CPSRepresentation> Clone() const override;
    bool IsInside(const double* point) const override;
    bool IntersectsLine(const double* a, const double* b) override;
    bool IsClosed() const override;
    void ShapeToImage(const double* source, double* target, int32_t count) const override;
    void ImageToShape(const double* source, double* target, int32_t count) const override;
    int32_t Rasterize(CGrowingMemBlock& buffer, int32_t capacity, int32_t rowLimit) override;

    // Appends a "POLYGONDATA" element with the shape vertices.
    void WritePolygonData(KetraVessamo::CXML_DOMNode& parent) const;

private:
    void MapPoints(const double* source, double* target, int32_t count, bool inverse) const;
};
