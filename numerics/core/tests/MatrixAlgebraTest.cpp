/*
 * Tests the matrix operations, the index-range storage, the pseudo-inverse and the least-squares
 * solver. Small cases are compared with exact literals, while larger random ones are converted
 * through the support header and compared with results from Eigen within a tolerance. The
 * pseudo-inverse is also held to the Penrose conditions, which define it uniquely without relying
 * on the reference.
 */
#include "numerics/core/MatrixAlgebra.h"
#include "numerics/core/IndexRangeStorage.h"
#include "numerics/core/tests/MatrixTestSupport.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using namespace matrix_test;

class MatrixAlgebraTest : public platform::testing::HermeticTest {};

// The list is read row by row without a length check, so it must hold at least rows * columns
// values.
CLMatrix<double> Matrix(int32_t rows, int32_t columns, std::initializer_list<double> byRows) {
    CLMatrix<double> m;
    m.Create(rows, columns);
    auto value = byRows.begin();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            m(r, c) = *value++;
    return m;
}

TEST_F(MatrixAlgebraTest, TransposeProductsAndEquality) {
    CLMatrix<double> a = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    CLMatrix<double> t(a);
    t.Transpose();
    EXPECT_TRUE(t.IsEqual(Matrix(3, 2, {1, 4, 2, 5, 3, 6})));
    EXPECT_FALSE(t.IsEqual(a));
    EXPECT_TRUE(CLMatrix<double>().IsEqual(CLMatrix<double>()));

    CLMatrix<double> product;
    // The first argument receives the result. Its corner is 1*1 + 2*2 + 3*3 = 14.
    a.Multiply(product, t);
    EXPECT_TRUE(product.IsEqual(Matrix(2, 2, {14, 32, 32, 77})));
    // The result may be an operand.
    product.Multiply(product, product);
    EXPECT_TRUE(product.IsEqual(Matrix(2, 2, {1220, 2912, 2912, 6953})));

    double vector[2] = {1, -1};
    // Input and output are the same array. Row 0 gives 1 - 2 = -1; if that were stored before row
    // 1 was computed, row 1 would give -3 - 4 = -7 instead of 3 - 4 = -1.
    Matrix(2, 2, {1, 2, 3, 4}).MultiplyVector(vector, vector);
    EXPECT_EQ(vector[0], -1);
    EXPECT_EQ(vector[1], -1);
}

TEST_F(MatrixAlgebraTest, IndexRangeStorageIsAddressedFromItsLowBounds) {
    // The ranges cover bounds that start at one, straddle zero, hold a single element and lie
    // wholly below zero.
    for (const auto& [low, high] : {std::pair{1, 5}, {-3, 2}, {4, 4}, {-6, -2}}) {
        double* zeros = IndexRange::zeroed_vector(low, high);
        int32_t* integers = IndexRange::ivector(low, high);
        double** rows = IndexRange::dmatrix(low, high, low, high);
        ASSERT_TRUE(zeros && integers && rows);
        for (int32_t i = low; i <= high; ++i) {
            EXPECT_EQ(zeros[i], 0.0);
            integers[i] = i;
            for (int32_t j = low; j <= high; ++j)
                rows[i][j] = i * 10 + j;
        }
        EXPECT_EQ(integers[high], high);
        EXPECT_EQ(rows[high][low], high * 10 + low);
        // The free functions take the same bounds as the allocation.
        IndexRange::free_vector(zeros, low, high);
        IndexRange::free_ivector(integers, low, high);
        IndexRange::free_dmatrix(rows, low, high, low, high);
    }
    double block[6] = {1, 2, 3, 4, 5, 6};
    // The block is read row by row with three columns, so view[2][1] is block[3], which is 4.
    double** view = IndexRange::convert_matrix(block, 1, 2, 1, 3);
    EXPECT_EQ(view[2][1], 4);
    // Rows 1..2 and columns 2..3 of the view are renumbered from 0, so part[1][1] is view[2][3],
    // which is 6. The release below uses the new bounds.
    double** part = IndexRange::submatrix(view, 1, 2, 2, 3, 0, 0);
    EXPECT_EQ(part[1][1], 6);
    IndexRange::free_submatrix(part, 0, 1, 0, 1);
    IndexRange::free_convert_matrix(view, 1, 2, 1, 3);
}

// The four Penrose conditions: A P A = A, P A P = P, and A P, P A symmetric.
void ExpectPenroseConditions(const Eigen::MatrixXd& a, const Eigen::MatrixXd& p, double tolerance) {
    EXPECT_LT(MaxDifference(a * p * a, a), tolerance);
    EXPECT_LT(MaxDifference(p * a * p, p), tolerance);
    EXPECT_LT(MaxDifference((a * p).transpose(), a * p), tolerance);
    EXPECT_LT(MaxDifference((p * a).transpose(), p * a), tolerance);
}

Eigen::MatrixXd EigenPseudoInverse(const Eigen::MatrixXd& a) {
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    Eigen::VectorXd inverted = svd.singularValues();
    // The cutoff is relative to the root mean square of the singular values. For NearlySingular
    // that is sqrt(2806 / 20), about 11.8, giving a cutoff near 1.2e-9, well above 1e-13.
    // Inverting the tiny value instead would put entries of the order of 1e13 into the result.
    const double tolerance = std::sqrt(inverted.squaredNorm() / double(inverted.size())) * 1e-10;
    for (Eigen::Index i = 0; i < inverted.size(); ++i)
        inverted(i) = inverted(i) <= tolerance ? 0.0 : 1.0 / inverted(i);
    return svd.matrixV() * inverted.asDiagonal() * svd.matrixU().transpose();
}

// A 20 x 20 matrix of singular values 1..19 and one of 1e-13 of them.
Eigen::MatrixXd NearlySingular() {
    const Eigen::HouseholderQR<Eigen::MatrixXd> left(RandomEigen(20, 20, 11));
    const Eigen::HouseholderQR<Eigen::MatrixXd> right(RandomEigen(20, 20, 12));
    Eigen::VectorXd values = Eigen::VectorXd::LinSpaced(20, 1, 20);
    // Index 7 held 8, so the other values are 1 to 7 and 9 to 20. The orthogonal factors on both
    // sides leave these as the singular values of the product.
    values(7) = 1e-13;
    const Eigen::MatrixXd u = left.householderQ();
    const Eigen::MatrixXd v = right.householderQ();
    return u * values.asDiagonal() * v.transpose();
}

TEST_F(MatrixAlgebraTest, PseudoInverseMeetsPenroseAndAgreesWithTheReference) {
    // The inputs are a tall matrix, a square one that is numerically rank deficient, and a tiny
    // one.
    for (const Eigen::MatrixXd& a : {RandomEigen(40, 20, 7), NearlySingular(), RandomEigen(3, 2, 5)}) {
        SCOPED_TRACE(a.rows());
        const CLMatrix<double> p = PseudoInverse(FromEigen(a));
        ASSERT_EQ(p.GetRows(), a.cols());
        ASSERT_EQ(p.GetColumns(), a.rows());
        ExpectPenroseConditions(a, ToEigen(p), 1e-10);
        EXPECT_LT(MaxDifference(ToEigen(p), EigenPseudoInverse(a)), 1e-9);
    }
    // Full column rank: P A is the identity.
    const Eigen::MatrixXd tall = RandomEigen(3, 2, 5);
    EXPECT_LT(MaxDifference(ToEigen(PseudoInverse(FromEigen(tall))) * tall, Eigen::MatrixXd::Identity(2, 2)),
              1e-12);
    // The tiny singular value is dropped: the rank is 19.
    const Eigen::MatrixXd near = NearlySingular();
    const Eigen::MatrixXd projector = ToEigen(PseudoInverse(FromEigen(near))) * near;
    // P A projects onto the row space, and the trace of a projector equals its rank.
    EXPECT_NEAR(projector.trace(), 19.0, 1e-9);
}

TEST_F(MatrixAlgebraTest, ZeroMatrixHasAZeroPseudoInverse) {
    CLMatrix<double> zero;
    zero.Create(3, 2);
    // The result has the transposed shape, 2 x 3, even when no singular value can be inverted.
    const CLMatrix<double> p = PseudoInverse(zero);
    EXPECT_EQ(p.GetRows(), 2);
    EXPECT_EQ(ToEigen(p).cwiseAbs().maxCoeff(), 0.0);
}

TEST_F(MatrixAlgebraTest, WideMatrixIsRefused) {
    const CLMatrix<double> wide = Matrix(2, 3, {1, 2, 3, 4, 5, 7});
    // A refused matrix comes back unchanged from PseudoInverse, whereas the solver reports refusal
    // through its return value and leaves x as it was.
    EXPECT_TRUE(PseudoInverse(wide).IsEqual(wide));
    CLMatrix<double> x = Matrix(1, 1, {42});
    EXPECT_FALSE(SolveLeastSquares(wide, Matrix(2, 1, {1, 2}), x));
    EXPECT_TRUE(x.IsEqual(Matrix(1, 1, {42})));
    // A right-hand side of the wrong length is refused as well.
    EXPECT_FALSE(SolveLeastSquares(Matrix(2, 1, {1, 2}), Matrix(3, 1, {1, 2, 3}), x));
}

TEST_F(MatrixAlgebraTest, LeastSquaresSolves) {
    // A matrix equal to its own pseudo-inverse still solves.
    CLMatrix<double> identity;
    identity.Create(3, 3);
    identity.SetIdentity();
    const CLMatrix<double> b = Matrix(3, 1, {1, -2, 3});
    CLMatrix<double> x;
    ASSERT_TRUE(SolveLeastSquares(identity, b, x));
    EXPECT_LT(MaxDifference(ToEigen(x), ToEigen(b)), 1e-15);

    const Eigen::MatrixXd a = RandomEigen(30, 4, 3);
    const Eigen::MatrixXd rhs = RandomEigen(30, 1, 4);
    ASSERT_TRUE(SolveLeastSquares(FromEigen(a), FromEigen(rhs), x));
    // With 30 equations and 4 unknowns there is no exact solution in general, so both sides are
    // least-squares solutions, unique when the columns are independent.
    EXPECT_LT(MaxDifference(ToEigen(x), a.colPivHouseholderQr().solve(rhs)), 1e-12);
}

} // namespace
