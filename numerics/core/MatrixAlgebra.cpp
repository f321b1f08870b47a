#include "numerics/core/MatrixAlgebra.h"

#include "numerics/core/IndexRangeStorage.h"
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

    // Householder reduction to bidiagonal form; w gets the diagonal, rv1 the super-diagonal. Answers the
    // largest |w| + |rv1|, the scale of the convergence tests.
    double Bidiagonalize(double** a, int m, int n, double* w, double** v, double* rv1) {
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
                    for (int j = l; j <= n; ++j) {
                        s = 0;
                        for (int k = i; k <= m; ++k)
                            s += a[k][i] * a[k][j];
                        f = s / h;
                        for (int k = i; k <= m; ++k)
                            a[k][j] += f * a[k][i];
                    }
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
                    for (int j = l; j <= n; ++j) {
                        double s = 0;
                        for (int k = l; k <= n; ++k)
                            s += a[i][k] * v[k][j];
                        for (int k = l; k <= n; ++k)
                            v[k][j] += s * v[k][i];
                    }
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
                for (int j = l; j <= n; ++j) {
                    double s = 0;
                    for (int k = l; k <= m; ++k)
                        s += a[k][i] * a[k][j];
                    const double f = (s / a[i][i]) * g;
                    for (int k = i; k <= m; ++k)
                        a[k][j] += f * a[k][i];
                }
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

    // Plane rotation of columns first and second of rows 1..count: (y, z) -> (y c + z s, z c - y s).
    void RotateColumns(double** a, int count, int first, int second, double c, double s) {
        for (int j = 1; j <= count; ++j) {
            const double y = a[j][first];
            const double z = a[j][second];
            a[j][first] = y * c + z * s;
            a[j][second] = z * c - y * s;
        }
    }

    // Implicit-shift QR on the bidiagonal form, at most 30 iterations per singular value.
    bool Diagonalize(double** a, int m, int n, double* w, double** v, double* rv1, double anorm) {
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
                        RotateColumns(a, m, nm, i, c, s);
                    }
                }
                double z = w[k];
                if (l == k) {
                    if (z < 0) {
                        w[k] = -z;
                        for (int j = 1; j <= n; ++j)
                            v[j][k] = -v[j][k];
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
                    RotateColumns(v, n, j, i, c, s);
                    z = Hypotenuse(f, h);
                    w[j] = z;
                    if (z != 0) {
                        c = f / z;
                        s = h / z;
                    }
                    f = c * g + s * y;
                    x = c * y - s * g;
                    RotateColumns(a, m, j, i, c, s);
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
    double* rv1 = IndexRange::vector(1, n);
    if (!rv1)
        return false;
    const double anorm = Bidiagonalize(a, m, n, w, v, rv1);
    const bool converged = Diagonalize(a, m, n, w, v, rv1, anorm);
    IndexRange::free_vector(rv1, 1, n);
    return converged;
}

bool TryPseudoInverse(const CLMatrix<double>& a, CLMatrix<double>& result) {
    const int32_t m = a.GetRows();
    const int32_t n = a.GetColumns();
    if (m == 0 || n == 0)
        return false;
    // Transposed, u's row table presents A itself to the kernel.
    CLMatrix<double> u(a);
    u.Transpose();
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
    CLMatrix<double> inverted;
    inverted.Create(n, n);
    for (int32_t i = 0; i < n; ++i) {
        const double value = w[size_t(i) + 1];
        // At or below the tolerance, so that a zero matrix gives zeros rather than infinities.
        inverted(i, i) = value <= tolerance ? 0.0 : 1.0 / value;
    }
    result = v * inverted * u;
    return true;
}

CLMatrix<double> PseudoInverse(const CLMatrix<double>& a) {
    CLMatrix<double> result;
    return TryPseudoInverse(a, result) ? result : a;
}

bool SolveLeastSquares(CLMatrix<double> a, const CLMatrix<double>& b, CLMatrix<double>& x) {
    CLMatrix<double> inverse;
    if (b.GetRows() != a.GetRows() || b.GetColumns() != 1 || !TryPseudoInverse(a, inverse))
        return false;
    x = inverse * b;
    return true;
}
