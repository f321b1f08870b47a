/*
 * Checks the QL and Jacobi eigenvalue solvers, their sorting step, the selection of principal
 * components and column orthonormalisation. Random matrices are compared with Eigen's solver and
 * with the defining equation A·v = λ·v, while small diagonal matrices give results that can be
 * read off directly. The QL solver overwrites its input, so tests keep the original for the
 * comparison. Sorted eigenvectors lie in rows, unsorted ones in columns, and the checks must
 * respect that difference.
 */
#include "numerics/core/SymmetricEigen.h"
#include "numerics/core/MatrixAlgebra.h"
#include "numerics/core/tests/MatrixTestSupport.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace matrix_test;

class SymmetricEigenTest : public platform::testing::HermeticTest {};

Eigen::VectorXd ReferenceDescending(const CLMatrix<double>& a) {
    // Eigen returns the eigenvalues in rising order, so they are re-sorted to match the falling
    // order of the solvers under test.
    Eigen::VectorXd values = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(ToEigen(a)).eigenvalues();
    std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

// Writes the diagonal alone and relies on Create leaving zeros everywhere else.
CLMatrix<double> Diagonal(std::initializer_list<double> values) {
    CLMatrix<double> m;
    m.Create(int32_t(values.size()));
    int32_t i = 0;
    for (double value : values) {
        m(i, i) = value;
        ++i;
    }
    return m;
}

TEST_F(SymmetricEigenTest, QLDecomposesAndSortsLikeTheReference) {
    const CLMatrix<double> original = RandomSymmetric(20, 21);
    CLMatrix<double> a(original), v, d, dSorted;
    ASSERT_TRUE(EigenSymmetricQL(a, v, d, dSorted));
    const Eigen::MatrixXd vectors = ToEigen(v);
    const Eigen::MatrixXd reference = ToEigen(original);
    // Column k of v belongs to entry k of the unsorted d. Scaling each column by its eigenvalue
    // must equal A times that column, which also holds whatever sign a vector has.
    EXPECT_LT(MaxDifference(reference * vectors, vectors * ToEigen(d).col(0).asDiagonal()), 1e-10);
    EXPECT_LT(MaxDifference(ToEigen(dSorted).col(0), ReferenceDescending(original)), 1e-10);
    // A's storage holds the sorted eigenvectors in rows.
    const Eigen::MatrixXd sortedRows = ToEigen(a);
    // Row k pairs with dSorted(k, 0); the row is transposed to a column before A is applied.
    for (int k = 0; k < 20; ++k)
        EXPECT_LT((reference * sortedRows.row(k).transpose() - dSorted(k, 0) * sortedRows.row(k).transpose())
                      .cwiseAbs()
                      .maxCoeff(),
                  1e-10);
}

TEST_F(SymmetricEigenTest, JacobiGivesTheSameEigenvalues) {
    const CLMatrix<double> original = RandomSymmetric(12, 31);
    CLMatrix<double> a(original), v, d;
    ASSERT_TRUE(EigenSymmetricJacobi(a, v, d));
    // Nothing sorts d here, so Jacobi itself must deliver the eigenvalues in falling order.
    EXPECT_LT(MaxDifference(ToEigen(d).col(0), ReferenceDescending(original)), 1e-10);
    const Eigen::MatrixXd vectors = ToEigen(v);
    EXPECT_LT(MaxDifference(ToEigen(original) * vectors, vectors * ToEigen(d).col(0).asDiagonal()), 1e-10);
}

TEST_F(SymmetricEigenTest, OneByOneAndAsymmetricMatrices) {
    CLMatrix<double> one = Diagonal({-2.5}), v, d, dSorted;
    ASSERT_TRUE(EigenSymmetricQL(one, v, d, dSorted));
    EXPECT_TRUE(v.IsEqual(Diagonal({1})));
    EXPECT_TRUE(d.IsEqual(Diagonal({-2.5})));
    EXPECT_TRUE(dSorted.IsEqual(Diagonal({-2.5})));
    // Refilled because the QL call used this matrix as its output storage.
    one = Diagonal({-2.5});
    ASSERT_TRUE(EigenSymmetricJacobi(one, v, d));
    EXPECT_TRUE(v.IsEqual(Diagonal({1})));
    EXPECT_TRUE(d.IsEqual(Diagonal({-2.5})));

    CLMatrix<double> asymmetric = Diagonal({1, 2});
    // Only one of the two mirrored cells is set, which breaks the symmetry.
    asymmetric(0, 1) = 1;
    CLMatrix<double> untouchedV, untouchedD, untouchedSorted;
    EXPECT_FALSE(EigenSymmetricQL(asymmetric, untouchedV, untouchedD, untouchedSorted));
    EXPECT_FALSE(EigenSymmetricJacobi(asymmetric, untouchedV, untouchedD));
    // Counts can't be negative, so a sum of 0 proves that all three outputs stayed empty after the
    // refusals.
    EXPECT_EQ(untouchedV.GetCount() + untouchedD.GetCount() + untouchedSorted.GetCount(), 0);
    CLMatrix<double> wide;
    wide.Create(2, 3);
    EXPECT_FALSE(EigenSymmetricQL(wide, untouchedV, untouchedD, untouchedSorted));
}

TEST_F(SymmetricEigenTest, NonFiniteInputEndsWithFalse) {
    CLMatrix<double> a = RandomSymmetric(5, 3), v, d, dSorted;
    // Both mirrored cells get the NaN, so the matrix isn't lopsided in its finite values.
    a(2, 3) = a(3, 2) = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(EigenSymmetricQL(a, v, d, dSorted));
    EXPECT_EQ(v.GetCount(), 0);
}

TEST_F(SymmetricEigenTest, SortPutsTheLaterOfEqualValuesFirst) {
    CLMatrix<double> vectors = Diagonal({1, 1, 1});
    vectors(0, 1) = 5; // marks the kernel's column 1 (stored row 0)
    const auto table = BuildRowTable(vectors);
    // The kernel counts from 1, so element 0 is unused. Values 2, 1, 2 belong to columns 1 to 3
    // and end up in the column order 3, 1, 2.
    double values[4] = {0, 2, 1, 2};
    SortEigen(values, table.get(), 3);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 2);
    EXPECT_EQ(values[3], 1);
    // The former third column leads; the first follows.
    EXPECT_EQ(table[3][1], 1);
    // Old column 1 is now column 2 and has brought its mark of 5 along, so whole vectors move with
    // their values.
    EXPECT_EQ(table[1][2], 1);
    EXPECT_EQ(table[2][2], 5);
}

TEST_F(SymmetricEigenTest, PrincipalComponentsSelectByTheKthLargestEigenvalue) {
    // Unsorted order of a diagonal matrix is its diagonal.
    const CLMatrix<double> tie = Diagonal({3, 1, 3});
    CLMatrix<double> selected, all;
    ASSERT_TRUE(PrincipalComponents(tie, selected, all, 1));
    EXPECT_TRUE(all.IsEqual(Diagonal({1, 1, 1})));
    // With k = 1 the threshold is the largest eigenvalue, 3, and both vectors that reach it are
    // selected. They fill the first two rows; the third row stays zero, as the result keeps the
    // full size.
    CLMatrix<double> twoRows = Diagonal({1, 0, 0});
    twoRows(1, 1) = 0;
    twoRows(1, 2) = 1;
    EXPECT_TRUE(selected.IsEqual(twoRows));

    // A k beyond the three eigenvalues selects everything.
    ASSERT_TRUE(PrincipalComponents(Diagonal({2, 1, 3}), selected, all, 7));
    EXPECT_TRUE(selected.IsEqual(all));

    // k counts from 1. A k of 0 is refused, and both outputs, filled by the calls before, are
    // emptied.
    EXPECT_FALSE(PrincipalComponents(tie, selected, all, 0));
    EXPECT_EQ(selected.GetCount() + all.GetCount(), 0);
}

TEST_F(SymmetricEigenTest, GramSchmidtOrthonormalizes) {
    for (const int rows : {6, 1001}) {
        SCOPED_TRACE(rows);
        CLMatrix<double> a = FromEigen(RandomEigen(rows, rows, uint32_t(rows)));
        // A zero column can't be normalised; it must come out as exact zeros without spoiling the
        // columns after it.
        for (int32_t r = 0; r < rows; ++r)
            a(r, 2) = 0;
        CLMatrix<double> q;
        q.Create(rows);
        ASSERT_TRUE(OrthonormalizeColumns(a, q));
        Eigen::MatrixXd basis = ToEigen(q);
        EXPECT_EQ(basis.col(2).cwiseAbs().maxCoeff(), 0.0);
        // Products with a few columns, the first, the zero one, later ones and the last, stand for QᵀQ.
        const std::vector<int> probes = {0, 1, 2, rows / 2, rows - 1};
        // Each expected column is a column of the identity, except for probe 2: the zeroed column
        // has product 0 even with itself.
        Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(rows, Eigen::Index(probes.size()));
        for (size_t i = 0; i < probes.size(); ++i)
            expected(probes[i], Eigen::Index(i)) = probes[i] == 2 ? 0.0 : 1.0;
        // Classical Gram-Schmidt loses orthogonality with the condition number; random matrices of these
        // sizes stay well within this bound.
        EXPECT_LT(MaxDifference(basis.transpose() * basis(Eigen::all, probes), expected),
                  rows > 100 ? 1e-6 : 1e-12);
    }
    CLMatrix<double> a, tooSmall;
    a.Create(3);
    // The output must already have the input's shape; it isn't resized to fit.
    tooSmall.Create(3, 2);
    EXPECT_FALSE(OrthonormalizeColumns(a, tooSmall));
}

} // namespace
