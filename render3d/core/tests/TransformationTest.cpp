/*
 * Pins down the arithmetic of the placement and its matrix by sending points through the result
 * and comparing them with values worked out by hand. Most of the matrix rules show up only in the
 * order of the steps, so the cases use quarter and half turns, where a wrong order lands on a
 * clearly different point. The later tests cover zooming, inversion, axis permutation, combining
 * with a parent, equality and reset.
 */
#include "render3d/core/Transformation3D.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The point transformed as (x, y, z, 1) and divided by its fourth component.
C3DVector Apply(const CMatrix& matrix, const C3DVector& point) {
    const CMatrix::Vector4 out = matrix.Transform({point.x, point.y, point.z, 1.0f});
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// The tolerance absorbs the float error of sines and cosines, which do not come out as exact zeros
// and ones at quarter turns.
void ExpectNear(const C3DVector& actual, const C3DVector& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

TEST(TransformationTest, TheMatrixMovesPointsAsThePlacementSays) {
    const struct {
        const char* name;
        // Applied to a fresh transformation for each case, so a case states just what differs from
        // the default.
        std::function<void(C3DTransformation&)> set;
        C3DVector point;
        C3DVector expected;
    } cases[] = {
        {"default", [](C3DTransformation&) {}, {1, 2, 3}, {1, 2, 3}},
        {"scale enters squared", [](C3DTransformation& t) { t.SetScale(2, 2, 2); }, {1, 1, 1}, {4, 4, 4}},
        {"about y", [](C3DTransformation& t) { t.SetRotation(0, 90, 0); }, {0, 0, 1}, {1, 0, 0}},
        {"about x", [](C3DTransformation& t) { t.SetRotation(90, 0, 0); }, {0, 1, 0}, {0, 0, 1}},
        {"centre stays",
         [](C3DTransformation& t) {
             // The point is the centre itself, so the half turn must not move it.
             t.SetCenter(1, 0, 0);
             t.SetRotation(0, 0, 180);
         },
         {1, 0, 0},
         {1, 0, 0}},
        {"origin about the centre",
         [](C3DTransformation& t) {
             // Seen from the centre the origin lies at (-1, 0, 0). The half turn takes that to (1,
             // 0, 0), and adding the centre again gives (2, 0, 0).
             t.SetCenter(1, 0, 0);
             t.SetRotation(0, 0, 180);
         },
         {0, 0, 0},
         {2, 0, 0}},
        {"z, then y, then x, then the translation",
         [](C3DTransformation& t) {
             // The turn about z takes (1, 0, 0) to (0, 1, 0), the one about y leaves it there, and
             // the one about x takes it to (0, 0, 1). The translation by -5 then gives (0, 0, -4).
             // Another order of the turns would end on another axis.
             t.SetRotation(90, 90, 90);
             t.SetTranslation(0, 0, -5);
         },
         {1, 0, 0},
         {0, 0, -4}},
        {"the view matrix acts last",
         [](C3DTransformation& t) {
             // Translation first and view scale second give (0 + 1) * 3 = 3; the other way round
             // the result would be 1.
             t.SetTranslation(1, 0, 0);
             CMatrix view = CMatrix::Identity();
             view.Scale(3, 1, 1);
             t.SetViewMatrix(view);
         },
         {0, 0, 0},
         {3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C3DTransformation t;
        c.set(t);
        ExpectNear(Apply(*t.GetMatrix(), c.point), c.expected);
    }
    C3DTransformation identity;
    EXPECT_EQ(*identity.GetMatrix(), CMatrix::Identity());
    C3DTransformation scaled;
    scaled.SetScale(2, 2, 2);
    const CMatrix& m = *scaled.GetMatrix();
    // These are the diagonal elements. A scale of 2 enters as 4, and the last element stays 1, so
    // the scale does not disturb the homogeneous coordinate.
    EXPECT_EQ((std::array{m[0], m[5], m[10], m[15]}), (std::array{4.0f, 4.0f, 4.0f, 1.0f}));
}

TEST(TransformationTest, ZoomKeepsTheRatiosAndNeverReachesZero) {
    C3DTransformation t;
    t.SetScale(1, 2, 3);
    // The scale is multiplied by 1 plus the argument. Here that would be -1 and mirror the object,
    // so a factor of 1e-14 is used instead, and the ratios 1 : 2 : 3 survive.
    t.Zoom(-2);
    EXPECT_NEAR(t.GetScale().x, 1e-14, 1e-20);
    EXPECT_NEAR(t.GetScale().y, 2e-14, 1e-20);
    EXPECT_NEAR(t.GetScale().z, 3e-14, 1e-20);
    t.Reset();
    // From the reset scale of 1 the factor 1 + 0.5 gives 1.5 on each axis.
    t.Zoom(0.5);
    EXPECT_EQ(t.GetScale(), C3DVector(1.5f, 1.5f, 1.5f));
}

TEST(TransformationTest, InvertRefusesASingularMatrixAndTransposesARotation) {
    CMatrix singular = CMatrix::Identity();
    // Elements are stored column by column, so a row is made of every fourth one.
    singular[1] = singular[5] = singular[9] = singular[13] = 0.0f; // row 1 all zero
    const CMatrix before = singular;
    EXPECT_FALSE(singular.Invert());
    // A refused inversion must leave the matrix as it was, so that a caller can go on using it.
    EXPECT_EQ(singular, before);

    CMatrix rotation = CMatrix::Identity();
    rotation.RotateX(30);
    rotation.RotateY(-50);
    rotation.RotateZ(70);
    CMatrix inverse = rotation;
    ASSERT_TRUE(inverse.Invert());
    // The inverse of a pure rotation is its transpose, hence the swapped row and column indices on
    // the two sides.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(inverse[c * 4 + r], rotation[r * 4 + c], 1e-6) << r << "," << c;

    // Uneven scale and a translation make the transpose differ from the inverse, so this case
    // needs a full inversion.
    CMatrix general = CMatrix::Identity();
    general.Scale(2, 4, 0.5);
    general.Translate(3, -1, 7);
    general.RotateY(20);
    CMatrix product = general;
    ASSERT_TRUE(product.Invert());
    // The inverse multiplied by the matrix it came from must give the identity; the wider
    // tolerance allows for the error of both steps.
    product.Multiply(general);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], CMatrix::Identity()[i], 1e-5) << i;
}

TEST(TransformationTest, PermuteAxesTakesEachOutputFromTheNamedInput) {
    CMatrix m = CMatrix::Identity();
    // Axes are counted from 1. The first output takes input 2 and the second takes input 1, so (1,
    // 2, 3) becomes (2, 1, 3).
    m.PermuteAxes(2, 1, 3, 4);
    ExpectNear(Apply(m, {1, 2, 3}), {2, 1, 3});
    CMatrix cyclic = CMatrix::Identity();
    // The fourth argument lies outside 1 to 4 and does not disturb the other three: the outputs
    // take inputs 3, 1 and 2.
    cyclic.PermuteAxes(3, 1, 2, 9);
    ExpectNear(Apply(cyclic, {1, 2, 3}), {3, 1, 2});
}

TEST(TransformationTest, CombineAccumulatesTheParentsPlacementInItsOrder) {
    C3DTransformation child;
    child.SetTranslation(1, 0, 0);
    child.SetScale(2, 3, 4);
    child.SetRotation(10, 0, 0);
    child.SetCenter(0, 1, 0);
    CMatrix childView = CMatrix::Identity();
    childView.Translate(1, 0, 0);
    child.SetViewMatrix(childView);
    C3DTransformation parent;
    parent.SetTranslation(0, 2, 0);
    parent.SetScale(0.5f, 0.5f, 0.5f);
    parent.SetRotation(5, 20, 0);
    parent.SetCenter(0, 0, 3);
    CMatrix parentView = CMatrix::Identity();
    parentView.Scale(2, 1, 1);
    parent.SetViewMatrix(parentView);

    child.Combine(parent);
    // Translations, rotation angles and centres add up, while scales multiply: 2, 3 and 4 times
    // 0.5 give 1, 1.5 and 2.
    EXPECT_EQ(child.GetTranslation(), C3DVector(1, 2, 0));
    EXPECT_EQ(child.GetScale(), C3DVector(1, 1.5f, 2));
    EXPECT_EQ(child.GetRotation(), C3DVector(15, 20, 0));
    EXPECT_EQ(child.GetCenter(), C3DVector(0, 1, 3));
    // The child's view first, then the parent's: (0 + 1) * 2.
    ExpectNear(Apply(child.GetViewMatrix(), {0, 0, 0}), {2, 0, 0});
    // Neither transformation had its quaternion set, so the combined one is the reset value
    // multiplied by itself. That is (0, 0, 0, -1) and not the reset value again.
    CQuaternion reset;
    CQuaternion squared = reset;
    squared.Multiply(reset);
    EXPECT_TRUE(child.GetRotationQuaternion().IsEqual(squared));
    EXPECT_TRUE(squared.IsEqual([] {
        CQuaternion q;
        q.x = 0, q.y = 0, q.z = 0, q.w = -1;
        return q;
    }()));
}

TEST(TransformationTest, EqualityIgnoresTheResultAndTheViewMatrix) {
    C3DTransformation a, b;
    CMatrix view = CMatrix::Identity();
    view.Scale(5, 5, 5);
    b.SetViewMatrix(view);
    // Computing the matrix fills in b's stored result, while a has none computed yet; equality
    // must not see that difference.
    b.GetMatrix();
    EXPECT_EQ(a, b);
    // Each entry changes one part of the placement. Combining with a default transformation counts
    // as a change too, because it multiplies the quaternions and the reset value times itself is a
    // different value.
    const struct {
        const char* name;
        std::function<void(C3DTransformation&)> change;
    } differences[] = {
        {"translation", [](C3DTransformation& t) { t.SetTranslation(0, 0, 1); }},
        {"rotation", [](C3DTransformation& t) { t.SetRotation(0, 1, 0); }},
        {"scale", [](C3DTransformation& t) { t.SetScale(1, 1, 2); }},
        {"centre", [](C3DTransformation& t) { t.SetCenter(1, 0, 0); }},
        {"quaternion", [](C3DTransformation& t) { t.Combine(C3DTransformation()); }},
    };
    for (const auto& d : differences) {
        SCOPED_TRACE(d.name);
        C3DTransformation changed;
        d.change(changed);
        EXPECT_FALSE(changed == a);
    }
}

TEST(TransformationTest, ResetRestoresTheInitialPlacement) {
    C3DTransformation t;
    t.SetTranslation(4, 5, 6);
    // Copied by value: the pointer would lead to the recomputed matrix later, and the last check
    // would compare it with itself.
    const CMatrix computed = *t.GetMatrix();
    t.Reset();
    EXPECT_EQ(t, C3DTransformation());
    // Needs its own check, because the equality above leaves the view matrix out.
    EXPECT_EQ(t.GetViewMatrix(), CMatrix::Identity());
    // The pointer GetMatrix answers stays the object's own.
    EXPECT_EQ(t.GetMatrix(), t.GetMatrix());
    EXPECT_NE(*t.GetMatrix(), computed);
}

} // namespace
