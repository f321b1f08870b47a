/*
 * Fixes the conventions of the vector, quaternion and camera types that the rest of the render
 * code computes with. Several of them differ from what a reader may expect: 360 degrees is kept, a
 * quaternion stores its axis at unit length, its reset value is not the identity, and a product
 * puts the argument on the left. The camera tests then check the defaults and the view matrix that
 * follow from these types.
 */
#include "render3d/core/Camera.h"
#include "render3d/core/Quaternion.h"
#include "render3d/core/Vector3D.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(ValueTypesTest, AnglesWrapIntoZeroTo360WithTheUpperEndKept) {
    // Positive angles come down by full turns until they are at most 360, so 720 ends at 360.
    // Negative ones go up until they are no longer below zero, so -720 ends at 0.
    const std::pair<float, float> cases[] = {{-30, 330}, {370, 10}, {360, 360},
                                             {720, 360}, {0, 0},    {-720, 0}};
    for (const auto& [degrees, wrapped] : cases) {
        float value = degrees;
        C3DVector::WrapAngle(value);
        EXPECT_EQ(value, wrapped) << degrees;
    }
    C3DVector angles(-30, 370, 720);
    angles.WrapAngles();
    EXPECT_EQ(angles, C3DVector(330, 10, 360));
}

TEST(ValueTypesTest, VectorArithmetic) {
    const C3DVector a(1, 2, 3), b(4, 5, 6);
    // The components are 2*6 - 3*5, 3*4 - 1*6 and 1*5 - 2*4.
    EXPECT_EQ(a.Cross(b), C3DVector(-3, 6, -3));
    EXPECT_EQ(C3DVector(1, 0, 0).Cross(C3DVector(0, 1, 0)), C3DVector(0, 0, 1)) << "right-handed";
    EXPECT_DOUBLE_EQ(a.Dot(b), 32.0);
    EXPECT_EQ(b.Difference(a), C3DVector(3, 3, 3));
    EXPECT_EQ(b.Quotient(2), C3DVector(2, 2.5f, 3));
    C3DVector c = b;
    c.Subtract(a);
    EXPECT_EQ(c, C3DVector(3, 3, 3));
    EXPECT_EQ(a.ToHomogeneous(1), (std::array<float, 4>{1, 2, 3, 1}));

    C3DVector zero;
    // There is no direction to keep, and dividing by the length would give NaN.
    zero.Normalize();
    EXPECT_EQ(zero, C3DVector(0, 0, 0)) << "a zero vector stays";
    C3DVector v(3, 0, 4);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6, 1e-7);
    EXPECT_NEAR(v.z, 0.8, 1e-7);
}

TEST(ValueTypesTest, AQuaternionStoresTheUnitAxisAndGivesBackAxisAndAngle) {
    CQuaternion q;
    // The axis of length 2 is stored at length 1. The w component is the cosine of half the angle,
    // and half of pi gives 0.
    q.SetAxisAngle(0, 0, 2, float(std::numbers::pi));
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 1.0f);
    EXPECT_NEAR(q.w, 0.0, 1e-7);
    float ax = 0, ay = 0, az = 0, angle = 0;
    q.GetAxisAngle(ax, ay, az, angle);
    EXPECT_EQ(C3DVector(ax, ay, az), C3DVector(0, 0, 1));
    EXPECT_NEAR(angle, std::numbers::pi, 1e-6);

    EXPECT_TRUE(CQuaternion(0, 0, 2, float(std::numbers::pi)).IsEqual(q)) << "the constructor sets the same";
    // The sine of -pi/4 is about -0.71, yet z is -1: just the sign reaches the stored axis, not
    // the size of the sine.
    const CQuaternion reversed(0, 0, 1, float(-std::numbers::pi / 2));
    EXPECT_NEAR(reversed.z, -1.0, 1e-7) << "a negative half-angle sine reverses the axis";
}

TEST(ValueTypesTest, TheResetValueTimesItselfIsMinusOne) {
    CQuaternion q;
    q.Multiply(CQuaternion());
    EXPECT_TRUE(q.IsEqual([] {
        CQuaternion expected;
        expected.x = expected.y = expected.z = 0.0f;
        expected.w = -1.0f;
        return expected;
    }()));
}

TEST(ValueTypesTest, TheProductIsTheArgumentTimesThis) {
    // Sets the components one by one, because the constructor with four numbers takes an axis and
    // an angle.
    const auto make = [](float x, float y, float z, float w) {
        CQuaternion q;
        q.x = x;
        q.y = y;
        q.z = z;
        q.w = w;
        return q;
    };
    CQuaternion q = make(1, 2, 3, 4);
    q.Multiply(make(5, 6, 7, 8));
    // With the argument on the left, w = 8*4 - (5*1 + 6*2 + 7*3) = -6 and x = 8*1 + 4*5 + (6*3 -
    // 7*2) = 32. The opposite order flips the bracket and gives x = 24.
    EXPECT_TRUE(q.IsEqual(make(32, 32, 56, -6)));
}

TEST(ValueTypesTest, CamerasStartAtTheirDefaults) {
    const CPerspectiveCamera perspective;
    EXPECT_EQ(perspective.nearPlane, 0.0001f);
    EXPECT_EQ(perspective.farPlane, 1000000.0f);
    EXPECT_EQ(perspective.aspect, 1.0f);
    // The field of view is kept in radians.
    EXPECT_NEAR(perspective.fieldOfView * 180 / std::numbers::pi, 20.0, 1e-5);
    EXPECT_EQ(perspective.initialFieldOfView, perspective.fieldOfView);
    const COrthoCamera ortho;
    EXPECT_EQ(ortho.viewWidth * ortho.aspect, 2.0f);
    EXPECT_EQ(ortho.viewHeight, 2.0f);
    EXPECT_EQ(ortho.centerX, 0.0f);
    EXPECT_EQ(ortho.centerY, 0.0f);

    // Starts away from the expected value, so the check fails if GetPosition writes nothing.
    C3DVector position(1, 1, 1);
    perspective.placement.GetPosition(position);
    EXPECT_EQ(position, C3DVector(0, 0, 0));
    CQuaternion orientation(1, 0, 0, 1);
    perspective.placement.GetOrientation(orientation);
    EXPECT_TRUE(orientation.IsEqual(CQuaternion()));
}

TEST(ValueTypesTest, ThePerspectiveViewMatrixPlacesAndTurnsByThePosition) {
    CPerspectiveCamera camera;
    camera.placement.SetPosition(1, 2, 3);
    camera.placement.SetOrientation(0, 0, 1, float(std::numbers::pi));
    CMatrix m;
    camera.GetViewMatrix(m);
    // The turn acts before the shift: (1, 0, 0) becomes (-1, 0, 0), and adding the position gives
    // (0, 2, 3).
    const CMatrix::Vector4 moved = m.Transform({1, 0, 0, 1});
    EXPECT_NEAR(moved[0], 0.0, 1e-6) << "a half turn about z takes x to -x";
    EXPECT_NEAR(moved[1], 2.0, 1e-6);
    EXPECT_NEAR(moved[2], 3.0, 1e-6);
    EXPECT_EQ(moved[3], 1.0f);

    CMatrix untouched = CMatrix::Identity();
    // A mark that would disappear if the matrix were reset or overwritten.
    untouched[3] = 7.0f;
    COrthoCamera().GetViewMatrix(untouched);
    EXPECT_EQ(untouched[3], 7.0f) << "the orthographic camera leaves the matrix as it is";
}

} // namespace
