#pragma once
// Answers whether points, or whole cells of a regular grid, lie inside any contour of a set of point
// sets. The contours are borrowed: the point sets must outlive the tester and stay unchanged.

#include "platform/wintypes.h"
#include "roi/core/PSRepContour.h"

#include <cstdint>
#include <vector>

class CPointSet;
class CPointSets;

class CPSPointInsideTester {
public:
    CPSPointInsideTester() = default;
    virtual ~CPSPointInsideTester() = default;
    CPSPointInsideTester(const CPSPointInsideTester&) = delete;
    CPSPointInsideTester& operator=(const CPSPointInsideTester&) = delete;

    // The contours of all point sets, each brought up to date; the dimension is the last set's.
    void SetPointSets(CPointSets& pointSets);
    void SetPointSet(CPointSet& pointSet);

    // Each contour's image box, dimension values per contour.
    void GetBoundingBoxes(std::vector<double>& minima, std::vector<double>& maxima, int32_t& count) const;
    bool IsInside(const double* point) const;
    // The dimension of the contours' points, 0 before any are set.
    int32_t GetDimension() const { return m_dimension; }
    // One byte per cell, dimension 0 fastest, the grid starting at 0: 0 when all corners of the cell
    // are inside, 1 when all are outside, 2 when the outline cuts it. Owned by the tester until the
    // next call; null for counts below 1, widths that are not positive or a grid too large.
    const BYTE* BuildCellMask(const int32_t* counts, const double* widths);

private:
    void Clear();
    void Collect(CPointSet& pointSet);

    std::vector<CPSRepContour*> m_contours;
    std::vector<double> m_boxMinima;
    std::vector<double> m_boxMaxima;
    int32_t m_dimension = 0;
    std::vector<BYTE> m_cellMask;
};
