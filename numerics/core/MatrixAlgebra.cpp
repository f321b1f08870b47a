#include "numerics/core/MatrixAlgebra.h"

#include "numerics/core/DecompositionKernels.h"
#include "numerics/core/NumericAlgebraHelpers.h"
#include "numerics/core/NumericError.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::unique_ptr<double* []> BuildRowTable(CLMatrix<double>& matrix) {
    const int32_t columns = matrix.GetColumns();
    std::unique_ptr<double*[]> table(new double*[size_t(columns) + 1]);
    table[0] = nullptr;
    double* buffer = matrix.GetBuffer();
    for (int32_t k = 1; k <= columns; ++k)
        table[k] = buffer + int64_t(k - 1) * matrix.GetRows() - 1;
    return table;
}

namespace {

    // Columns first..n of rows from..to of a get factor(sum) times a[k][pivot] added, each column's sum
    // taken over rows sumFrom..to of a[k][pivot] a[k][j] before any column changes.
    template <typename Factor>
    void ApplyColumnReflection(double** a, int sumFrom, int from, int to, int pivot, int first, int n,
                               double* sums, Factor factor) {
        const auto pivotColumn = [a, pivot](int k) { return a[k][pivot]; };
        SumRows(a, sumFrom, to, first, n, sums, pivotColumn);
        for (int j = first; j <= n; ++j)
            sums[j] = factor(sums[j]);
        AddToRows(a, from, to, first, n, sums, pivotColumn);
    }

    // Householder reduction to bidiagonal form; w gets the diagonal, rv1 the super-diagonal. Answers the
    // largest |w| + |rv1|, the scale of the convergence tests. sums is scratch of n + 1 elements.
    double Bidiagonalize(double** a, int m, int n, double* w, double** v, double* rv1, double* sums) {
        double g = 0, scale = 0, anorm = 0;
        int l = 0;
        for (int i = 1; i <= n; ++i) {
            l = i + 1;
            rv1[i] = scale * g;
            double s = 0;
            g = scale = 0;
            if (i <= m) {
                for (int k = i; k <= m; ++k)
                    scale += std::fabs(a[k][i]);
                if (scale != 0) {
                    for (int k = i; k <= m; ++k) {
                        a[k][i] /= scale;
                        s += a[k][i] * a[k][i];
                    }
                    double f = a[i][i];
                    g = -SignOf(std::sqrt(s), f);
                    const double h = f * g - s;
                    a[i][i] = f - g;
                    ApplyColumnReflection(a, i, i, m, i, l, n, sums, [h](double sum) { return sum / h; });
                    for (int k = i; k <= m; ++k)
                        a[k][i] *= scale;
                }
            }
            w[i] = scale * g;
            g = s = scale = 0;
            if (i <= m && i != n) {
                for (int k = l; k <= n; ++k)
                    scale += std::fabs(a[i][k]);
                if (scale != 0) {
                    for (int k = l; k <= n; ++k) {
                        a[i][k] /= scale;
                        s += a[i][k] * a[i][k];
                    }
                    const double f = a[i][l];
                    g = -SignOf(std::sqrt(s), f);
                    const double h = f * g - s;
                    a[i][l] = f - g;
                    for (int k = l; k <= n; ++k)
                        rv1[k] = a[i][k] / h;
                    for (int j = l; j <= m; ++j) {
                        s = 0;
                        for (int k = l; k <= n; ++k)
                            s += a[j][k] * a[i][k];
                        for (int k = l; k <= n; ++k)
                            a[j][k] += s * rv1[k];
                    }
                    for (int k = l; k <= n; ++k)
                        a[i][k] *= scale;
                }
            }
            anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
        }
        // The right-hand transformations into v.
        for (int i = n; i >= 1; --i) {
            if (i < n) {
                if (g != 0) {
                    for (int j = l; j <= n; ++j)
                        v[j][i] = (a[i][j] / a[i][l]) / g;
                    SumRows(v, l, n, l, n, sums, [a, i](int k) { return a[i][k]; });
                    AddToRows(v, l, n, l, n, sums, [v, i](int k) { return v[k][i]; });
                }
                for (int j = l; j <= n; ++j)
                    v[i][j] = v[j][i] = 0;
            }
            v[i][i] = 1;
            g = rv1[i];
            l = i;
        }
        // The left-hand transformations into a.
        for (int i = std::min(m, n); i >= 1; --i) {
            l = i + 1;
            g = w[i];
            for (int j = l; j <= n; ++j)
                a[i][j] = 0;
            if (g != 0) {
                g = 1 / g;
                const double pivot = a[i][i];
                ApplyColumnReflection(a, l, i, m, i, l, n, sums,
                                      [pivot, g](double sum) { return (sum / pivot) * g; });
                for (int j = i; j <= m; ++j)
                    a[j][i] *= g;
            } else {
                for (int j = i; j <= m; ++j)
                    a[j][i] = 0;
            }
            ++a[i][i];
        }
        return anorm;
    }

    // Plane rotation of elements 1..count of two rows: (y, z) -> (y c + z s, z c - y s).
    void RotateRows(double* first, double* second, int count, double c, double s) {
        for (int j = 1; j <= count; ++j) {
            const double y = first[j];
            const double z = second[j];
            first[j] = y * c + z * s;
            second[j] = z * c - y * s;
        }
    }

    // Implicit-shift QR on the bidiagonal form, at most 30 iterations per singular value. at and vt are
    // the transposes of U (n x m) and V, so that each rotation of two columns runs along two rows.
    bool Diagonalize(double** at, int m, int n, double* w, double** vt, double* rv1, double anorm) {
        for (int k = n; k >= 1; --k) {
            for (int its = 1; its <= 30; ++its) {
                bool cancel = true;
                int l = k;
                int nm = 0;
                for (; l >= 1; --l) {
                    nm = l - 1;
                    // rv1[1] is always 0, so w[0] is never read.
                    if (std::fabs(rv1[l]) + anorm == anorm) {
                        cancel = false;
                        break;
                    }
                    if (std::fabs(w[nm]) + anorm == anorm)
                        break;
                }
                if (cancel) {
                    double c = 0, s = 1;
                    for (int i = l; i <= k; ++i) {
                        const double f = s * rv1[i];
                        rv1[i] = c * rv1[i];
                        if (std::fabs(f) + anorm == anorm)
                            break;
                        const double g = w[i];
                        const double h = Hypotenuse(f, g);
                        w[i] = h;
                        c = g / h;
                        s = -f / h;
                        RotateRows(at[nm], at[i], m, c, s);
                    }
                }
                double z = w[k];
                if (l == k) {
                    if (z < 0) {
                        w[k] = -z;
                        for (int j = 1; j <= n; ++j)
                            vt[k][j] = -vt[k][j];
                    }
                    break;
                }
                if (its == 30) {
                    ReportNumericError("No convergence in 30 SVDCMP iterations");
                    return false;
                }
                double x = w[l];
                nm = k - 1;
                double y = w[nm];
                double g = rv1[nm];
                double h = rv1[k];
                double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
                g = Hypotenuse(f, 1);
                f = ((x - z) * (x + z) + h * ((y / (f + SignOf(g, f))) - h)) / x;
                double c = 1, s = 1;
                for (int j = l; j <= nm; ++j) {
                    const int i = j + 1;
                    g = rv1[i];
                    y = w[i];
                    h = s * g;
                    g = c * g;
                    z = Hypotenuse(f, h);
                    rv1[j] = z;
                    c = f / z;
                    s = h / z;
                    f = x * c + g * s;
                    g = g * c - x * s;
                    h = y * s;
                    y *= c;
                    RotateRows(vt[j], vt[i], n, c, s);
                    z = Hypotenuse(f, h);
                    w[j] = z;
                    if (z != 0) {
                        c = f / z;
                        s = h / z;
                    }
                    f = c * g + s * y;
                    x = c * y - s * g;
                    RotateRows(at[j], at[i], m, c, s);
                }
                rv1[l] = 0;
                rv1[k] = f;
                w[k] = x;
            }
        }
        return true;
    }

} // namespace

bool DecomposeSingularValues(double** a, int m, int n, double* w, double** v) {
    if (m < n) {
        ReportNumericError("SVDCMP: You must augment A with extra zero rows");
        return false;
    }
    std::vector<double> rv1, sums;
    if (!AllocateScratch(rv1, n) || !AllocateScratch(sums, n))
        return false;
    const double anorm = Bidiagonalize(a, m, n, w, v, rv1.data(), sums.data());
    CTransposedTable at, vt;
    if (!at.Assign(a, m, n) || !vt.Assign(v, n, n))
        return false;
    const bool converged = Diagonalize(at.Rows(), m, n, w, vt.Rows(), rv1.data(), anorm);
    at.CopyBack(a);
    vt.CopyBack(v);
    return converged;
}

bool TryPseudoInverse(const CLMatrix<double>& a, CLMatrix<double>& result) {
    const int32_t m = a.GetRows();
    const int32_t n = a.GetColumns();
    if (m == 0 || n == 0)
        return false;
    // Transposed, u's row table presents A itself to the kernel. Written straight from A, as a tall
    // design matrix is megabytes that an in-place transpose would copy twice more.
    CLMatrix<double> u;
    if (!u.Create(n, m))
        return false;
    for (int32_t r = 0; r < m; ++r)
        for (int32_t c = 0; c < n; ++c)
            u(c, r) = a(r, c);
    CLMatrix<double> v;
    v.Create(n, n);
    std::vector<double> w(size_t(n) + 1, 0.0);
    const auto uTable = BuildRowTable(u);
    const auto vTable = BuildRowTable(v);
    if (!DecomposeSingularValues(uTable.get(), m, n, w.data(), vTable.get()))
        return false;
    // Written through its row table, v held the transpose of the right singular vectors; u's storage
    // holds the transpose of the left ones.
    v.Transpose();
    double squares = 0;
    for (int32_t i = 1; i <= n; ++i)
        squares += w[size_t(i)] * w[size_t(i)];
    const double tolerance = std::sqrt(squares / n) * 1e-10;
    // V diag(1 / w) U^T, the diagonal applied to V's columns.
    for (int32_t c = 0; c < n; ++c) {
        const double value = w[size_t(c) + 1];
        // At or below the tolerance, so that a zero matrix gives zeros rather than infinities.
        const double inverse = value <= tolerance ? 0.0 : 1.0 / value;
        for (int32_t r = 0; r < n; ++r)
            v(r, c) *= inverse;
    }
    result = v * u;
    return true;
}

CLMatrix<double> PseudoInverse(const CLMatrix<double>& a) {
    CLMatrix<double> result;
    return TryPseudoInverse(a, result) ? result : a;
}

bool SolveLeastSquares(const CLMatrix<double>& a, const CLMatrix<double>& b, CLMatrix<double>& x) {
    CLMatrix<double> inverse;
    if (b.GetRows() != a.GetRows() || b.GetColumns() != 1 || !TryPseudoInverse(a, inverse))
        return false;
    x = inverse * b;
    return true;
}
