/*
 * Gathers the contours of one or several point sets, with their image boxes one after another, and
 * answers inside questions against all of them together. Setting point sets first clears the
 * contours gathered before. BuildCellMask then classifies each grid cell by asking IsInside about
 * its corners, in the dimension of the set collected last.
 */
#include "roi/core/PSPointInsideTester.h"

#include "roi/core/PointSet.h"

#include <algorithm>
#include <new>

namespace {

// Far more cells than a histogram's grid ever has.
constexpr int64_t kMaximumCells = 1 << 24;
constexpr int32_t kMaximumDimension = 3;

} // namespace

void CPSPointInsideTester::SetPointSets(CPointSets& pointSets) {
    Clear();
    for (int32_t i = 0; i < pointSets.GetCount(); ++i)
        Collect(*pointSets.GetAt(i));
}

void CPSPointInsideTester::SetPointSet(CPointSet& pointSet) {
    Clear();
    Collect(pointSet);
}

void CPSPointInsideTester::Clear() {
    m_contours.clear();
    m_boxMinima.clear();
    m_boxMaxima.clear();
}

void CPSPointInsideTester::Collect(CPointSet& pointSet) {
    m_dimension = pointSet.GetDimension();
    for (int32_t i = 0; i < pointSet.GetContourCount(); ++i) {
        CPSRepContour* contour = pointSet.GetContour(i);
        const size_t dimension = size_t(contour->GetDimension());
        m_boxMinima.resize(m_boxMinima.size() + dimension);
        m_boxMaxima.resize(m_boxMaxima.size() + dimension);
        // The new box goes into the values just appended, and false overwrites their zeros instead
        // of merging with them. The call also brings the contour up to date, which the const
        // IsInside does not do later.
        contour->GetBoundingBox(m_boxMinima.data() + m_boxMinima.size() - dimension,
                                m_boxMaxima.data() + m_boxMaxima.size() - dimension, false);
        m_contours.push_back(contour);
    }
}

void CPSPointInsideTester::GetBoundingBoxes(std::vector<double>& minima, std::vector<double>& maxima,
                                            int32_t& count) const {
    minima = m_boxMinima;
    maxima = m_boxMaxima;
    count = int32_t(m_contours.size());
}

bool CPSPointInsideTester::IsInside(const double* point) const {
    return std::any_of(m_contours.begin(), m_contours.end(),
                       [point](const CPSRepContour* contour) { return contour->IsInside(point); });
}

const BYTE* CPSPointInsideTester::BuildCellMask(const int32_t* counts, const double* widths) {
    m_cellMask.clear();
    const int32_t dimension = m_dimension;
    if (dimension < 1 || dimension > kMaximumDimension)
        return nullptr;
    int64_t cells = 1;
    for (int32_t k = 0; k < dimension; ++k) {
        // Written as a negated comparison so that a NaN width is refused too.
        if (counts[k] < 1 || !(widths[k] > 0))
            return nullptr;
        cells *= counts[k];
        // Tested after each factor, so the product cannot overflow: at most 2^24 times a 32-bit
        // count stays below 2^55.
        if (cells > kMaximumCells)
            return nullptr;
    }
    try {
        m_cellMask.assign(size_t(cells), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (int64_t cell = 0; cell < cells; ++cell) {
        int32_t index[kMaximumDimension] = {0, 0, 0};
        // Splits the cell number into grid indices: with counts 4 and 3, cell 6 has index (2, 1).
        for (int64_t rest = cell, k = 0; k < dimension; rest /= counts[k], ++k)
            index[k] = int32_t(rest % counts[k]);
        bool anyInside = false, anyOutside = false;
        for (int32_t corner = 0; corner < (1 << dimension); ++corner) {
            double point[kMaximumDimension];
            // Bit k of the corner number picks the far side in dimension k: in a plane, corner 2
            // has the near x and the far y.
            for (int32_t k = 0; k < dimension; ++k)
                point[k] = index[k] * widths[k] + ((corner >> k) & 1) * widths[k];
            (IsInside(point) ? anyInside : anyOutside) = true;
        }
        m_cellMask[size_t(cell)] = anyInside && anyOutside ? 2 : anyInside ? 0 : 1;
    }
    return m_cellMask.data();
}
