/*
 * Finds the eigenvalues and eigenvectors of a symmetric matrix, either by Jacobi rotations or by
 * Householder reduction to tridiagonal form followed by QL iteration. The matrix entry points
 * check the shape, lay a 1-based row table over the matrix and let the kernels overwrite it. The
 * table shows the transpose, which makes no difference to a symmetric input but leaves the
 * eigenvectors in rows. PrincipalComponents selects from the QL result, working on a copy;
 * OrthonormalizeColumns stands apart as a Gram-Schmidt process.
 */
#include "numerics/core/SymmetricEigen.h"

#include "numerics/core/DecompositionKernels.h"
#include "numerics/core/FixedVector.h"
#include "numerics/core/IndexRangeStorage.h"
#include "numerics/core/MatrixAlgebra.h"
#include "numerics/core/NumericAlgebraHelpers.h"
#include "numerics/core/NumericError.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Sweeps are passes over the whole upper triangle; QL iterations are counted afresh for each
// eigenvalue.
constexpr int kJacobiSweeps = 50;
constexpr int kQLIterations = 30;

// The same as c * g - s * h and s * g + c * h, because 1 - s * tau equals c. Written as a
// correction to the old value, it loses less to rounding.
void Rotate(double** a, int i, int j, int k, int l, double s, double tau) {
    const double g = a[i][j];
    const double h = a[k][l];
    a[i][j] = g - s * (h + g * tau);
    a[k][l] = h + s * (g - h * tau);
}

// One Jacobi rotation annihilating a[p][q].
void AnnihilateOffDiagonal(double** a, int n, double* d, double* z, double** v, int p, int q, double g) {
    const double h = d[q] - d[p];
    double t;
    // When a[p][q] is negligible beside h, theta would be huge and its square could overflow;
    // a[p][q] / h is the limit 1 / (2 * theta).
    if (std::fabs(h) + g == std::fabs(h)) {
        t = a[p][q] / h;
    } else {
        const double theta = 0.5 * h / a[p][q];
        // The smaller root of t² + 2 * theta * t - 1 = 0, which keeps the angle within 45 degrees.
        // Diagonals 2 and 2 with a[p][q] = 1 give theta 0, t 1 and shift 1, so d becomes 1 and 3.
        t = 1 / (std::fabs(theta) + std::sqrt(1 + theta * theta));
        if (theta < 0)
            t = -t;
    }
    const double c = 1 / std::sqrt(1 + t * t);
    const double s = t * c;
    const double tau = s / (1 + c);
    const double shift = t * a[p][q];
    z[p] -= shift;
    z[q] += shift;
    d[p] -= shift;
    d[q] += shift;
    a[p][q] = 0;
    // Three loops, so that the row index stays below the column index: only the upper triangle is
    // kept up to date.
    for (int j = 1; j < p; ++j)
        Rotate(a, j, p, j, q, s, tau);
    for (int j = p + 1; j < q; ++j)
        Rotate(a, p, j, j, q, s, tau);
    for (int j = q + 1; j <= n; ++j)
        Rotate(a, p, j, q, j, s, tau);
    for (int j = 1; j <= n; ++j)
        Rotate(v, j, p, j, q, s, tau);
}

// Square, and symmetric by the one-pair test; a 1 x 1 matrix has no pair to test.
bool IsAcceptedSymmetric(const CLMatrix<double>& a) {
    if (a.GetRows() < 1 || a.GetRows() != a.GetColumns())
        return false;
    return a.GetRows() == 1 || a(0, 1) == a(1, 0);
}

CLMatrix<double> Zeros(int32_t rows, int32_t columns) {
    CLMatrix<double> zeros;
    zeros.Create(rows, columns);
    return zeros;
}

// Column 1..n vector of n doubles as an n x 1 matrix.
CLMatrix<double> ColumnOf(const double* values, int n) {
    CLMatrix<double> column = Zeros(n, 1);
    for (int i = 0; i < n; ++i)
        column(i, 0) = values[i + 1];
    return column;
}

// The release takes the index bounds again, so the deleter carries the upper one.
struct ZeroedVectorRelease {
    int high;
    void operator()(double* v) const { IndexRange::free_vector(v, 1, high); }
};
using ZeroedVector = std::unique_ptr<double, ZeroedVectorRelease>;
ZeroedVector MakeZeroedVector(int n) {
    return ZeroedVector(IndexRange::zeroed_vector(1, n), ZeroedVectorRelease{n});
}

} // namespace

// The working diagonal lives in d and the rotations use up the upper triangle; a's own diagonal
// and lower half stay as given. On return column k of v belongs to d[k], in no particular order.
void JacobiEigen(double** a, int n, double* d, double** v, int& rotations) {
    rotations = 0;
    const ZeroedVector accumulator = MakeZeroedVector(n);
    const ZeroedVector change = MakeZeroedVector(n);
    if (!accumulator || !change)
        return;
    double* b = accumulator.get();
    double* z = change.get();
    for (int p = 1; p <= n; ++p) {
        for (int q = 1; q <= n; ++q)
            v[p][q] = 0;
        v[p][p] = 1;
        b[p] = d[p] = a[p][p];
    }
    for (int sweep = 1; sweep <= kJacobiSweeps; ++sweep) {
        double sum = 0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q)
                sum += std::fabs(a[p][q]);
        // An exact zero is reachable because negligible elements are set to 0 outright from the
        // fifth sweep on.
        if (sum == 0)
            return;
        // The first three sweeps rotate only the larger elements: with n = 3 and a sum of 9, those
        // above 0.2.
        const double threshold = sweep < 4 ? 0.2 * sum / (double(n) * n) : 0.0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q) {
                const double g = 100 * std::fabs(a[p][q]);
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
                    std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0;
                } else if (std::fabs(a[p][q]) > threshold) {
                    AnnihilateOffDiagonal(a, n, d, z, v, p, q, g);
                    ++rotations;
                }
            }
        // b holds the diagonal from before the sweep. Adding the sweep's collected shifts in one
        // step replaces the running values in d and their accumulated rounding.
        for (int p = 1; p <= n; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0;
        }
    }
    ReportNumericError("Too many iterations in routine JACOBI");
}

// Selection sort into falling order, moving each column of v along with its eigenvalue: 1, 3, 2
// becomes 3, 1, 2 and then 3, 2, 1.
void SortEigen(double* d, double** v, int n) {
    for (int i = 1; i < n; ++i) {
        int k = i;
        double largest = d[i];
        for (int j = i + 1; j <= n; ++j)
            if (d[j] >= largest)
                largest = d[k = j];
        if (k != i) {
            d[k] = d[i];
            d[i] = largest;
            for (int j = 1; j <= n; ++j)
                std::swap(v[j][i], v[j][k]);
        }
    }
}

// On success d holds the diagonal, e[2..n] the elements beside it, and a the orthogonal matrix of
// the reduction, which TridiagonalQL takes as its starting z. Only the lower triangle of the input
// is read.
bool ReduceTridiagonal(double** a, int n, double* d, double* e) {
    std::vector<double> sums;
    if (!AllocateScratch(sums, n))
        return false;
    // The loops run along the rows of a; where a sum goes down a column, the sums of all columns are
    // formed together row by row, each adding its terms in the same order.
    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        double h = 0;
        if (l > 1) {
            // Dividing by the sum of magnitudes keeps the squares from overflowing or vanishing. A
            // row of zeros needs no reflection and leaves h at 0.
            double scale = 0;
            for (int k = 1; k <= l; ++k)
                scale += std::fabs(a[i][k]);
            if (scale == 0) {
                e[i] = a[i][l];
            } else {
                for (int k = 1; k <= l; ++k) {
                    a[i][k] /= scale;
                    h += a[i][k] * a[i][k];
                }
                double f = a[i][l];
                // The sign is opposite to f, so f - g cannot cancel. Leaving the scale aside, the
                // row 3, 4 gives h = 25 and g = -5; its last element becomes 9 and h becomes 45,
                // half the squared length of 3, 9.
                double g = f >= 0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                a[i][l] = f - g;
                for (int j = 1; j <= l; ++j) {
                    // Column i lies outside the block still being reduced, so it can keep the
                    // vector divided by h for the accumulation below.
                    a[j][i] = a[i][j] / h;
                    g = 0;
                    for (int k = 1; k <= j; ++k)
                        g += a[j][k] * a[i][k];
                    e[j] = g;
                }
                // Adds the terms with k > j, taken from the lower triangle by symmetry; the loop
                // above summed those up to the diagonal.
                for (int k = 2; k <= l; ++k) {
                    const double weight = a[i][k];
                    const double* row = a[k];
                    for (int j = 1; j < k; ++j)
                        e[j] += row[j] * weight;
                }
                f = 0;
                for (int j = 1; j <= l; ++j) {
                    e[j] /= h;
                    f += e[j] * a[i][j];
                }
                const double hh = f / (h + h);
                for (int j = 1; j <= l; ++j) {
                    f = a[i][j];
                    // e[j] must be final before the inner loop, which reads e[1..j] for the
                    // symmetric two-sided update.
                    e[j] = g = e[j] - hh * f;
                    for (int k = 1; k <= j; ++k)
                        a[j][k] -= (f * e[k] + g * a[i][k]);
                }
            }
        } else {
            e[i] = a[i][l];
        }
        // Doubles as a mark: a nonzero h tells the accumulation that row i had a reflection.
        d[i] = h;
    }
    d[1] = 0;
    e[1] = 0;
    for (int i = 1; i <= n; ++i) {
        const int l = i - 1;
        if (d[i] != 0) {
            // The leading block already holds the product of the smaller reflections. Reflection i
            // is applied to it from its vector in row i and the vector over h in column i.
            SumRows(a, 1, l, 1, l, sums.data(), [a, i](int k) { return a[i][k]; });
            // Subtracted as the negated product, which is the same number.
            AddToRows(a, 1, l, 1, l, sums.data(), [a, i](int k) { return -a[k][i]; });
        }
        // The diagonal element is saved before row and column i turn into those of the identity,
        // ready for the next larger block.
        d[i] = a[i][i];
        a[i][i] = 1;
        for (int j = 1; j <= l; ++j)
            a[j][i] = a[i][j] = 0;
    }
    return true;
}

namespace {

// The QL iteration of TridiagonalQL on the transpose of z.
bool TridiagonalQLTransposed(double* d, double* e, int n, double** zt) {
    // Shifted down by one, so that e[m] couples d[m] and d[m + 1].
    for (int i = 2; i <= n; ++i)
        e[i - 1] = e[i];
    e[n] = 0;
    for (int l = 1; l <= n; ++l) {
        int iterations = 0;
        int m;
        do {
            // Looks for the first coupling too small to change its diagonal neighbours' sum. If it
            // is at l itself, d[l] is an eigenvalue; if there is none, m ends at n.
            for (m = l; m < n; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd)
                    break;
            }
            if (m == l)
                break;
            if (iterations++ == kQLIterations) {
                ReportNumericError("Too many iterations in TQLI");
                return false;
            }
            double g = (d[l + 1] - d[l]) / (2 * e[l]);
            double r = Hypotenuse(g, 1);
            // g becomes d[m] minus the shift, an eigenvalue of the leading 2 x 2 block; SignOf
            // prevents cancellation in the divisor. Diagonals 2 and 2 with e[l] = 1 give the shift
            // 1, exactly an eigenvalue.
            g = d[m] - d[l] + e[l] / (g + SignOf(r, g));
            double s = 1, c = 1, p = 0;
            int i = m - 1;
            for (; i >= l; --i) {
                double f = s * e[i];
                const double b = c * e[i];
                e[i + 1] = r = Hypotenuse(f, g);
                // The rotation has vanished, so the matrix splits here: the pending p is taken off
                // and the pass is abandoned.
                if (r == 0) {
                    d[i + 1] -= p;
                    e[m] = 0;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2 * c * b;
                d[i + 1] = g + (p = s * r);
                g = c * r - b;
                double* lower = zt[i];
                double* upper = zt[i + 1];
                for (int k = 1; k <= n; ++k) {
                    f = upper[k];
                    upper[k] = s * lower[k] + c * f;
                    lower[k] = c * lower[k] - s * f;
                }
            }
            // r can also be 0 after a complete pass, so i tells the early break apart. Here
            // continue goes to the loop's test, and as m is above l the search for a split starts
            // again.
            if (r == 0 && i >= l)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0;
        } while (m != l);
    }
    return true;
}

} // namespace

bool TridiagonalQL(double* d, double* e, int n, double** z) {
    // Rotations combine two columns of z: on its transpose they run along two rows.
    CTransposedTable zt;
    if (!zt.Assign(z, n, n))
        return false;
    // The table is copied back even without convergence, so z then holds the part-way rotations. e
    // is used up in either case.
    const bool converged = TridiagonalQLTransposed(d, e, n, zt.Rows());
    zt.CopyBack(z);
    return converged;
}

// On success the columns of v are the eigenvectors and d, n x 1, their eigenvalues in falling
// order. a is overwritten.
bool EigenSymmetricJacobi(CLMatrix<double>& a, CLMatrix<double>& v, CLMatrix<double>& d) {
    if (!IsAcceptedSymmetric(a))
        return false;
    const int n = a.GetRows();
    v = Zeros(n, n);
    const ZeroedVector values = MakeZeroedVector(n);
    if (!values)
        return false;
    const auto aTable = BuildRowTable(a);
    const auto vTable = BuildRowTable(v);
    int rotations = 0;
    JacobiEigen(aTable.get(), n, values.get(), vTable.get(), rotations);
    SortEigen(values.get(), vTable.get(), n);
    // The kernel wrote the eigenvectors into the columns of the transpose.
    v.Transpose();
    d = ColumnOf(values.get(), n);
    return true;
}

bool EigenSymmetricQL(CLMatrix<double>& a, CLMatrix<double>& v, CLMatrix<double>& d,
                      CLMatrix<double>& dSorted) {
    if (!IsAcceptedSymmetric(a))
        return false;
    const int n = a.GetRows();
    const ZeroedVector values = MakeZeroedVector(n);
    const ZeroedVector offDiagonal = MakeZeroedVector(n);
    if (!values || !offDiagonal)
        return false;
    const auto z = BuildRowTable(a);
    if (!ReduceTridiagonal(z.get(), n, values.get(), offDiagonal.get()) ||
        !TridiagonalQL(values.get(), offDiagonal.get(), n, z.get()))
        return false;
    // Eigenvector j sits in the kernel's column j, that is in row j of A's storage.
    v = a;
    v.Transpose();
    d = ColumnOf(values.get(), n);
    // v and d were taken before this sort and keep the order of the iteration, matching each
    // other. dSorted and the rows left in a go by falling eigenvalue.
    SortEigen(values.get(), z.get(), n);
    dSorted = ColumnOf(values.get(), n);
    return true;
}

bool PrincipalComponents(const CLMatrix<double>& a, CLMatrix<double>& selected, CLMatrix<double>& all,
                         int32_t k) {
    // Cleared first, so that a failure leaves both outputs empty.
    selected = CLMatrix<double>();
    all = CLMatrix<double>();
    CLMatrix<double> work(a), v, d, dSorted;
    if (k < 1 || !EigenSymmetricQL(work, v, d, dSorted))
        return false;
    const int32_t n = v.GetRows();
    v.Transpose();
    all = v;
    // The k-th largest eigenvalue, with k cut to n. For eigenvalues 5, 1, 3 and k = 2 it is 3:
    // rows 0 and 2 of all move to rows 0 and 1 of selected, in their original order, and the last
    // row stays 0. Ties with the threshold are kept too, so more than k rows can be filled.
    const double threshold = dSorted(std::min(n, k) - 1, 0);
    selected = Zeros(n, n);
    int32_t next = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (d(i, 0) < threshold)
            continue;
        for (int32_t c = 0; c < n; ++c)
            selected(next, c) = all(i, c);
        ++next;
    }
    return true;
}

// The caller sizes q beforehand. Only the first r columns of a are used, and further columns of q
// end as 0.
bool OrthonormalizeColumns(const CLMatrix<double>& a, CLMatrix<double>& q) {
    const int32_t r = a.GetRows();
    if (a.GetColumns() < r || q.GetRows() != r || q.GetColumns() < r)
        return false;
    q.SetZero();
    const auto column = [r](const CLMatrix<double>& m, int32_t c) {
        CFixedVector values(r);
        for (int32_t i = 0; i < r; ++i)
            values[i] = m(i, c);
        return values;
    };
    std::vector<CFixedVector> basis;
    basis.reserve(size_t(r));
    for (int32_t k = 0; k < r; ++k) {
        CFixedVector next = column(a, k);
        CFixedVector projection(r);
        // Each projection is measured on the unchanged column, and their sum is subtracted once.
        // Columns (3, 4) and (1, 0) give (0.6, 0.8), then (1, 0) - (0.36, 0.48) = (0.64, -0.48),
        // normalized to (0.8, -0.6).
        for (const CFixedVector& earlier : basis)
            projection.AddScaled(earlier, next.Dot(earlier));
        next = next - projection;
        next.Normalize();
        for (int32_t i = 0; i < r; ++i)
            q(i, k) = next[i];
        basis.push_back(std::move(next));
    }
    return true;
}
