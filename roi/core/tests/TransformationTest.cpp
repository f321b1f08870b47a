/*
 * Tests the mapping between shape and image coordinates, its editing operations, its archive and
 * XML forms, and the matrix inversion. Points travel through numbered stages, with 0 the shape and
 * 4 the image, and swapping the two numbers gives the inverse mapping. Where a whole state has to
 * be compared, the tests use GetChecksum(false), which includes the translation. The archive tests
 * share one stored byte sequence: they compare against it, load it, or damage a copy and check
 * that the target is unchanged.
 */
#include "foundation/LErrorPtr.h"
#include "platform/classlib/Archive.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/HexFile.h"
#include "roi/core/MatrixInversion.h"
#include "roi/core/PSTransformation.h"
#include "roi/core/tests/ShapeFixtures.h"
#include "store/base/XML_DOMDocument.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using platform::MemoryArchiveStream;
using roi_testing::Placed;

class TransformationTest : public platform::testing::HermeticTest {
protected:
    static std::vector<double> Map(const CPSTransformation& t, std::vector<double> points, int from = 0,
                                   int to = 4) {
        // Source and destination are the same buffer, a private copy of the argument. The count is
        // in points, so four values are two points in two dimensions.
        t.TransformPoints(points.data(), points.data(), int32_t(points.size()) / t.GetDimension(), from, to);
        return points;
    }
    static void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
        // Leaves this helper on different lengths, before the loop could read past the shorter
        // vector.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << "component " << i;
    }
    static std::vector<BYTE> Stored(CPSTransformation& t) {
        MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        t.Serialize(archive);
        // The archive is still open when the bytes are fetched, so whatever it buffers has to be
        // pushed into the stream first.
        archive.Flush();
        return stream.Bytes();
    }
    static void Load(CPSTransformation& t, std::vector<BYTE> bytes) {
        MemoryArchiveStream stream(std::move(bytes));
        CArchive archive(stream, CArchive::load);
        t.Serialize(archive);
    }
    // Reads the file anew on each call, so a test may alter the bytes it gets.
    static std::vector<BYTE> Fixture() {
        return platform::testing::ReadHexFile(std::filesystem::path(ROI_CORE_TEST_DATA) /
                                              "transformation.hex");
    }
};

TEST_F(TransformationTest, MapsShapePointsIntoTheImageAndBack) {
    const CPSTransformation identity;
    ExpectNear(Map(identity, {3, -4}), {3, -4});
    double center[2];
    identity.GetRotationCenter(center);
    ExpectNear({center[0], center[1]}, {0, 0});

    const CPSTransformation placed = Placed(10, 4, 20, 30);
    // Size first, then translation: -0.5 * 10 + 20 = 15 and -0.5 * 4 + 30 = 28.
    ExpectNear(Map(placed, {-0.5, -0.5}), {15, 28});
    ExpectNear(Map(placed, {15, 28}, 4, 0), {-0.5, -0.5});
    // Scaling makes (2, 0) of the point and a quarter turn takes it to (0, 2), so a positive angle
    // turns the x axis towards the y axis.
    ExpectNear(Map(Placed(2, 2, 0, 0, std::numbers::pi / 2), {1, 0}), {0, 2});

    // Nine values form a 3 x 3 matrix for points extended by a 1. Stored by columns, its
    // translation is at 6 and 7, not at 2 and 5.
    double matrix[9];
    placed.GetMatrix(matrix, 0, 4);
    EXPECT_EQ(matrix[0], 10) << "column by column";
    EXPECT_EQ(matrix[4], 4);
    EXPECT_EQ(matrix[6], 20);
    EXPECT_EQ(matrix[7], 30);
}

// Stopping at stage 2 and going on from there must equal the direct way, and a rotation is
// included so that a wrong order of stages would show.
TEST_F(TransformationTest, PartialStagesComposeToTheWholeMapping) {
    const CPSTransformation t = Placed(3, 5, 7, -2, 0.3);
    const std::vector<double> scaled = Map(t, {1.5, -2}, 0, 2);
    ExpectNear(Map(t, scaled, 2, 4), Map(t, {1.5, -2}));
    ExpectNear(Map(t, Map(t, {1.5, -2}), 4, 0), {1.5, -2});
}

// Rotations about different axes do not commute, so the inverse succeeds just if it undoes them in
// the opposite order.
TEST_F(TransformationTest, ThreeDimensionalRotationsAreUndoneByTheInverse) {
    CPSTransformation t(3);
    const double size[3] = {2, 3, 4}, rotation[3] = {0.4, -0.7, 1.1}, translation[3] = {1, 2, 3};
    t.SetSize(size);
    t.SetRotation(rotation);
    t.SetTranslation(translation);
    const std::vector<double> image = Map(t, {0.25, -0.5, 0.75});
    ExpectNear(Map(t, image, 4, 0), {0.25, -0.5, 0.75});
}

// The magnitude is raised but the sign stays, so -0.2 becomes -1 and a mirrored shape remains
// mirrored; 0 counts as positive. A size of zero would leave the mapping without an inverse.
TEST_F(TransformationTest, SizesKeepAMagnitudeOfAtLeastOne) {
    CPSTransformation t(3);
    const double small[3] = {0.5, -0.2, 0};
    t.SetSize(small);
    ExpectNear({t.GetSize()[0], t.GetSize()[1], t.GetSize()[2]}, {1, -1, 1});
    CPSTransformation flat;
    const double zeroWidth[2] = {0, 7};
    flat.SetSize(zeroWidth);
    ExpectNear({flat.GetSize()[0], flat.GetSize()[1]}, {1, 7});
}

// With an angle of 0.6 a new centre alone would shift the image, so the translation has to
// compensate for it.
TEST_F(TransformationTest, MovingTheRotationCentreMovesNoImagePoint) {
    CPSTransformation t = Placed(10, 4, 20, 30, 0.6);
    const std::vector<double> shape = {-0.5, -0.5, 0.5, 0.25, 3, 1};
    const std::vector<double> before = Map(t, shape);
    const double pivot[2] = {17, 33};
    t.SetRotationCenter(pivot);
    ExpectNear(Map(t, shape), before);
    double center[2];
    t.GetRotationCenter(center);
    ExpectNear({center[0], center[1]}, {17, 33});
}

TEST_F(TransformationTest, ScalingAboutAPointKeepsThePointAndScalesTheExtent) {
    CPSTransformation t = Placed(10, 4, 20, 30);
    const double factors[2] = {2, 1}, fixed[2] = {15, 28};
    t.ScaleAbout(factors, fixed);
    ExpectNear(Map(t, {-0.5, -0.5}), {15, 28});
    // The width doubles from 10 to 20 away from the fixed corner at x = 15, which moves the
    // opposite corner from (25, 32) to (35, 32).
    ExpectNear(Map(t, {0.5, 0.5}), {35, 32});

    double found[2];
    const double from[2] = {25, 32}, to[2] = {30, 40}, anchor[2] = {25, 28};
    t.GetScaleFactors(from, to, anchor, found);
    EXPECT_EQ(found[0], 1) << "no extent along x between handle and anchor";
    // A factor is the ratio of the distances to the anchor: (40 - 28) / (32 - 28) = 3 along y.
    // Along x the starting distance is 0, where a division is impossible, so the factor is 1.
    EXPECT_NEAR(found[1], 3, 1e-12);
}

// The centre is (5, 5), so the points lie one pixel along x and along y from it. The angle is
// signed, from the first point to the second, and exchanging them negates it.
TEST_F(TransformationTest, RotationAngleFollowsTheDirectionAboutTheCentre) {
    const CPSTransformation t = Placed(1, 1, 5, 5);
    double angle = 0;
    const double right[2] = {6, 5}, down[2] = {5, 6};
    t.GetRotationAngle(right, down, angle);
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-9);
    t.GetRotationAngle(down, right, angle);
    EXPECT_NEAR(angle, -std::numbers::pi / 2, 1e-9);
}

// Moving changes the full checksum but not the one without translation, which identifies a shape
// and its orientation wherever it lies. Rotating changes that one too.
TEST_F(TransformationTest, ChecksumCoversTheTranslationUnlessLeftOut) {
    CPSTransformation t = Placed(10, 4, 20, 30);
    const uint32_t with = t.GetChecksum(false), without = t.GetChecksum(true);
    const double offset[2] = {1, 0};
    t.Translate(offset);
    EXPECT_NE(t.GetChecksum(false), with);
    EXPECT_EQ(t.GetChecksum(true), without);
    const double turn[2] = {0.1, 0};
    t.Rotate(turn);
    EXPECT_NE(t.GetChecksum(true), without);
}

// Fixed bytes guard the format itself: storing and loading could agree with each other after a
// change and still fail to read older data.
TEST_F(TransformationTest, ArchiveFormIsWrittenAndReadBackByteForByte) {
    CPSTransformation t = Placed(10, 4, 20, 30, 0.5);
    EXPECT_EQ(Stored(t), Fixture());

    CPSTransformation loaded;
    Load(loaded, Fixture());
    EXPECT_EQ(t.Clone()->GetChecksum(false), t.GetChecksum(false));
    EXPECT_EQ(loaded.GetChecksum(false), t.GetChecksum(false));
    EXPECT_EQ(Stored(loaded), Fixture());

    // As an object of its class, with the class's schema 1.
    MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        // Goes through the object form, which puts class information before the members; a
        // two-byte tag comes first, so the schema starts at byte 2.
        archive << static_cast<const CObject*>(&t);
        archive.Flush();
    }
    EXPECT_EQ(stream.Bytes()[2], 1) << "schema";
    MemoryArchiveStream readBack(stream.Bytes());
    CArchive archive(readBack, CArchive::load);
    CPSTransformation* object = nullptr;
    // Creates a new object from the class information and leaves it to the caller to delete.
    archive >> object;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetChecksum(false), t.GetChecksum(false));
    delete object;
}

TEST_F(TransformationTest, AnotherArchiveVersionLeavesTheTransformationAsItWas) {
    CPSTransformation t = Placed(3, 3, 1, 1);
    const uint32_t before = t.GetChecksum(false);
    std::vector<BYTE> bytes = Fixture();
    // Byte 0 belongs to the version. An unknown one is passed over without an error, in contrast
    // to the damaged contents in the next test.
    bytes[0] = 2;
    Load(t, bytes);
    EXPECT_EQ(t.GetChecksum(false), before);
}

TEST_F(TransformationTest, ArchivesWithWrongCountsOrDimensionsAreRefused) {
    struct Damage {
        size_t offset;
        BYTE value;
        const char* what;
    };
    const Damage cases[] = {
        {8, 3, "size count other than n"},
        {68, 1, "translation count other than n"},
        {4, 0, "dimension 0"},
        {4, 4, "dimension 4"},
        {19, 0x7F, "size not finite"}, // with byte 18 the first size component becomes NaN
    };
    for (const Damage& damage : cases) {
        std::vector<BYTE> bytes = Fixture();
        bytes[damage.offset] = damage.value;
        // The first size component fills bytes 12 to 19, lowest byte first. It is 10, whose byte
        // 18 is 0x24; with 0x7F alone in byte 19 the number would be huge but still finite, so
        // 0xF8 is needed to fill the exponent.
        if (damage.offset == 19)
            bytes[18] = 0xF8;
        CPSTransformation t = Placed(3, 3, 1, 1);
        const uint32_t before = t.GetChecksum(false);
        try {
            Load(t, bytes);
            ADD_FAILURE() << damage.what << " was read";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetCode(), DWORD(0x2000000D)) << damage.what;
        }
        // Loading must check everything before it assigns anything: the error may not leave a
        // half-read transformation behind.
        EXPECT_EQ(t.GetChecksum(false), before) << damage.what;
    }
}

TEST_F(TransformationTest, ElementGivesThePlacementWithRotationCentreAndClampedSize) {
    KetraVessamo::CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(
        u"<TRANSFORMATION><Size X=\"10\" Y=\"0.5\"/><RotationCenter X=\"20\" Y=\"30\"/>"
        u"<Rotation X=\"0\" Y=\"0\"/><Translation X=\"20\" Y=\"30\"/></TRANSFORMATION>")));
    const CPSTransformation t(document.GetRootElementNode());
    ExpectNear({t.GetSize()[0], t.GetSize()[1]}, {10, 1});
    // The height of 0.5 was raised to 1, so the corner lies at 30 - 0.5 = 29.5 and not at 29.75.
    ExpectNear(Map(t, {-0.5, -0.5}), {15, 29.5});

    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(
        u"<TRANSFORMATION><Size X=\"nan\" Y=\"4\"/><Translation X=\"5\"/></TRANSFORMATION>")));
    const CPSTransformation damaged(document.GetRootElementNode());
    // One size component is not a number and the translation lacks its Y. Each point is taken
    // whole or not at all, so the valid 4 and 5 are dropped as well.
    EXPECT_EQ(damaged.GetChecksum(false), CPSTransformation().GetChecksum(false))
        << "incomplete or non-finite points keep the identity's values";
}

TEST(MatrixInversionTest, InvertsWithFullPivotingAndReportsWhatFails) {
    // A zero on the diagonal needs pivoting.
    const double m[9] = {0, 2, 0, 1, 0, 0, 0, 0, 4};
    double inverse[9];
    ASSERT_EQ(InvertMatrix(m, inverse, 3), MatrixInverted);
    const double expected[9] = {0, 1, 0, 0.5, 0, 0, 0, 0, 0.25};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(inverse[i], expected[i]) << i;

    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is 6, -7, -2, 4 divided by 10. Tenths
    // are not exact in binary, hence the tolerance.
    const double general[4] = {4, 7, 2, 6};
    double out[4];
    ASSERT_EQ(InvertMatrix(general, out, 2), MatrixInverted);
    EXPECT_NEAR(out[0], 0.6, 1e-12);
    EXPECT_NEAR(out[1], -0.7, 1e-12);
    EXPECT_NEAR(out[2], -0.2, 1e-12);
    EXPECT_NEAR(out[3], 0.4, 1e-12);

    // The second row is twice the first, so the determinant is 0. That is reported apart from an
    // order of 0 or a null matrix, where there is nothing to invert.
    const double singular[4] = {1, 2, 2, 4};
    EXPECT_EQ(InvertMatrix(singular, out, 2), MatrixSingular);
    EXPECT_EQ(InvertMatrix(general, out, 0), MatrixMissing);
    EXPECT_EQ(InvertMatrix(nullptr, out, 2), MatrixMissing);
}

} // namespace
