/*
 * Levels a plane by fitting a polynomial surface to collected samples and subtracting it. Fit and
 * FitInROI differ only in how they gather points and the value range; both then build the design
 * matrix, solve it and apply the result. The geometry must be set beforehand, since all sample
 * addresses and loop bounds come from it. The points, matrices and range are members, so one
 * object handles one plane at a time.
 */
#include "imagetools/processing/LevelingMatrix.h"

#include "imagetools/processing/core/PointSetIterator.h"
#include "numerics/core/MatrixAlgebra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The order of the basis is a contract: each surface type uses the first 3, 4, 6 or 8 terms, and
// Apply addresses the coefficients by the same positions.
constexpr int32_t kMostTerms = 8;

// 1, x, y, x·y, x², y², x³, y³.
std::array<double, kMostTerms> Basis(double x, double y) {
    return {1.0, x, y, x * y, x * x, y * y, x * x * x, y * y * y};
}

} // namespace

int32_t CSetLevelingMatrix::GetTermCount(int32_t surfaceType) {
    switch (surfaceType) {
    case eAmplitudeFittingBilinear:
        return 4;
    case eAmplitudeFittingQuadratic:
        return 6;
    case eAmplitudeFittingCubic:
        return 8;
    default:
        return 3;
    }
}

CSetLevelingMatrix::CSetLevelingMatrix(int32_t surfaceType, std::unique_ptr<CPointList> points)
    : m_points(std::move(points)), m_terms(GetTermCount(surfaceType)) {}

// One row per point holds the basis at its x and y, and the value goes into the right-hand side.
// For a bilinear surface, the point (2, 3) gives the row 1, 2, 3, 6.
bool CSetLevelingMatrix::BuildDesignMatrix() {
    if (!m_points || m_points->GetCount() < 1)
        return false;
    const auto n = int32_t(m_points->GetCount());
    if (!m_design.Create(n, m_terms) || !m_values.Create(n, 1))
        return false;
    bool read = true;
    for (int32_t k = 0; k < n; ++k) {
        double x = 0, y = 0, value = 0;
        // GetPoint stands before the && so that it is still called after an earlier failure.
        read = m_points->GetPoint(size_t(k), x, y, value) && read;
        m_values(k, 0) = value;
        const std::array<double, kMostTerms> row = Basis(x, y);
        for (int32_t term = 0; term < m_terms; ++term)
            m_design(k, term) = row[size_t(term)];
    }
    // The matrices now hold all that Solve needs. A second build needs newly collected points.
    m_points->Clear();
    return read;
}

bool CSetLevelingMatrix::Solve() {
    return SolveLeastSquares(m_design, m_values, m_coefficients);
}

// Also gives 0 before a solution exists, as the coefficient matrix then has no such row.
double CSetLevelingMatrix::GetCoefficient(int32_t term) const {
    return term < m_terms && term < m_coefficients.GetRows() ? m_coefficients(term, 0) : 0.0;
}

void CSetLevelingMatrixImage::SetGeometry(const SLevelingAxis& sourceX, const SLevelingAxis& sourceY,
                                          const SLevelingAxis& targetX, const SLevelingAxis& targetY) {
    m_sourceX = sourceX;
    m_sourceY = sourceY;
    m_targetX = targetX;
    m_targetY = targetY;
}

// The shift is done in 64 bits so that a depth of 32 does not overflow. 12 bits give a maximum of
// 4095 and, with the default fraction 0.05, a threshold of 204. Points() relies on the list
// created here having exactly the type CTypPointList<T>.
template <typename T>
TCSetLevelingMatrixImage<T>::TCSetLevelingMatrixImage(int32_t bitsPerSample, int32_t surfaceType)
    : CSetLevelingMatrixImage(surfaceType, std::make_unique<CTypPointList<T>>()),
      m_maximumValue((uint64_t(1) << std::clamp(bitsPerSample, 1, 32)) - 1) {}

// Scans the whole plane, so after a fit in regions the lift still reflects samples outside them.
template <typename T> void TCSetLevelingMatrixImage<T>::RecordRange(const T* plane) {
    m_minimum = m_maximum = plane[0];
    for (uint32_t y = 0; y < m_sourceY.count; ++y)
        for (uint32_t x = 0; x < m_sourceX.count; ++x) {
            m_minimum = std::min(m_minimum, Sample(plane, x, y));
            m_maximum = std::max(m_maximum, Sample(plane, x, y));
        }
}

// Samples below the threshold stay out of the fit but still count for the range. With a step of 4,
// only every fourth column and row contributes to either, so the range may miss extremes between
// grid points.
template <typename T> bool TCSetLevelingMatrixImage<T>::Fit(const void* source, void* target) {
    const auto* plane = static_cast<const T*>(source);
    Points().Clear();
    const T threshold = Threshold();
    const auto step = uint32_t(std::max(1, m_step));
    m_minimum = m_maximum = plane[0];
    for (uint32_t y = 0; y < m_sourceY.count; y += step)
        for (uint32_t x = 0; x < m_sourceX.count; x += step) {
            const T v = Sample(plane, x, y);
            if (v >= threshold)
                Points().Append(int32_t(x), int32_t(y), v);
            m_minimum = std::min(m_minimum, v);
            m_maximum = std::max(m_maximum, v);
        }
    return SolveAndApply(source, target);
}

// Every sample of a run is taken, whatever the threshold or step width; the threshold matters
// again only in Apply. Regions that yield no point make BuildDesignMatrix return false, and the
// target is left unwritten.
template <typename T>
bool TCSetLevelingMatrixImage<T>::FitInROI(const void* source, void* target, CPointSetIterator& regions) {
    const auto* plane = static_cast<const T*>(source);
    Points().Clear();
    if (regions.Begin()) {
        do {
            int32_t x = 0, y = 0, length = 0;
            // The casts turn negative coordinates into large values, so one comparison rejects
            // both sides. The continue still evaluates regions.Next(), so the walk goes on.
            if (!regions.GetRun(x, y, length) || uint32_t(x) >= m_sourceX.count ||
                uint32_t(y) >= m_sourceY.count)
                continue;
            // A run reaching past the right edge is cut there.
            for (int32_t k = 0; k < length && uint32_t(x + k) < m_sourceX.count; ++k)
                Points().Append(x + k, y, Sample(plane, uint32_t(x + k), uint32_t(y)));
        } while (regions.Next());
    }
    RecordRange(plane);
    return SolveAndApply(source, target);
}

template <typename T> bool TCSetLevelingMatrixImage<T>::SolveAndApply(const void* source, void* target) {
    return BuildDesignMatrix() && Solve() && Apply(source, target);
}

template <typename T> bool TCSetLevelingMatrixImage<T>::Apply(const void* source, void* target) {
    // Terms the surface type lacks come back as 0, so the full cubic expression below serves every
    // type.
    std::array<double, kMostTerms> c{};
    for (int32_t term = 0; term < kMostTerms; ++term)
        c[size_t(term)] = GetCoefficient(term);
    const auto* plane = static_cast<const T*>(source);
    auto* output = static_cast<T*>(target);
    const T threshold = Threshold();
    // Puts the surface at mid-range so that negative deviations survive in an unsigned type. With
    // a range from 100 to 300 the lift is 100: a sample 20 above the surface gives 120, one 150
    // below is clamped to 0.
    const double lift = (double(m_maximum) - double(m_minimum)) * 0.5;
    const double highest = double(m_maximumValue);
    const uint32_t width = m_sourceX.count;
    // The line's x positions as doubles, its samples gathered where they are not adjacent and its results,
    // so that the surface is evaluated along plain arrays the compiler runs in vector lanes.
    std::vector<double> positions(width);
    for (uint32_t xi = 0; xi < width; ++xi)
        positions[xi] = double(xi);
    std::vector<T> gathered(m_sourceX.stride == 1 ? 0 : width), leveled(width);
    for (uint32_t yi = 0; yi < m_sourceY.count; ++yi) {
        const double y = yi;
        // The terms of y alone, once a line; then the surface in x in Horner form.
        const double constant = c[0] + y * (c[2] + y * (c[5] + y * c[7]));
        const double linear = c[1] + c[3] * y;
        const T* line = &Sample(plane, 0, yi);
        if (m_sourceX.stride != 1) {
            for (uint32_t xi = 0; xi < width; ++xi)
                gathered[xi] = Sample(plane, xi, yi);
            line = gathered.data();
        }
        T lowest = std::numeric_limits<T>::max();
        for (uint32_t xi = 0; xi < width; ++xi) {
            const double x = positions[xi];
            const double surface = constant + x * (linear + x * (c[4] + x * c[6]));
            // Clamping comes before the cast, since converting a double outside the range of T is
            // undefined. The cast truncates: 120.9 becomes 120.
            leveled[xi] = T(std::clamp(lift + (double(line[xi]) - surface), 0.0, highest));
            lowest = std::min(lowest, line[xi]);
        }
        T* out = output + uint64_t(yi) * m_targetY.stride;
        // When no sample of the line is below the threshold and the target is dense, the line is
        // copied whole. Otherwise pixels are written singly, and those below the threshold keep
        // what the target already held.
        if (lowest >= threshold && m_targetX.stride == 1) {
            std::copy(leveled.begin(), leveled.end(), out);
            continue;
        }
        for (uint32_t xi = 0; xi < width; ++xi)
            if (line[xi] >= threshold)
                out[uint64_t(xi) * m_targetX.stride] = leveled[xi];
    }
    return true;
}

// The depth is passed on as well as selecting the type: 12 bits use uint16_t but still clamp at
// 4095.
std::unique_ptr<CSetAmplitudeFittingMarixFactory>
CSetAmplitudeFittingMarixFactory::ForBits(int32_t bitsPerSample) {
    if (bitsPerSample <= 8)
        return std::make_unique<TCSetAmplitudeFittingMarixFactory<uint8_t>>(bitsPerSample);
    if (bitsPerSample <= 16)
        return std::make_unique<TCSetAmplitudeFittingMarixFactory<uint16_t>>(bitsPerSample);
    if (bitsPerSample <= 32)
        return std::make_unique<TCSetAmplitudeFittingMarixFactory<uint32_t>>(bitsPerSample);
    return nullptr;
}

// The member templates are defined in this source file, so a further sample type in the factory
// needs its own instantiation here to link.
template class TCSetLevelingMatrixImage<uint8_t>;
template class TCSetLevelingMatrixImage<uint16_t>;
template class TCSetLevelingMatrixImage<uint32_t>;
