/*
 * Checks the phase table and the splines it is made of. A table gets its curves from
 * CreatePhaseTable or from a stored record, SetPhaseCorrectionPoint changes single knots, and
 * Evaluate picks a curve by speed code and asks it for the phase at a zoom. Unusable input tends
 * to give a neutral answer (0, -1 or null) instead of an error, while bad counts and unknown
 * record versions throw. The archive tests patch stored bytes by offset, so they depend on the
 * exact record layout.
 */
#include "devices/logical/PhaseArray.h"
#include "devices/framework/testing/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

using PhaseArrayTest = DeviceTest;

// A curve through the knots (zoom, phase), set up as a natural spline.
CSpline Curve(std::initializer_list<std::pair<double, double>> knots) {
    CSpline curve(LONG(knots.size()), 0);
    std::vector<double> zooms;
    for (const auto& knot : knots)
        zooms.push_back(knot.first);
    curve.Init(zooms, 0, 0.0);
    // Values are addressed by zoom, not by index, so two knots at the same zoom write to the same
    // place. The phase is cast to LONG, which drops a fraction.
    for (const auto& [zoom, phase] : knots)
        curve.SetPointValue(zoom, LONG(phase));
    // The second derivatives are computed from the knot values, so this has to follow the last
    // SetPointValue.
    curve.SetupNaturalSpline();
    return curve;
}

TEST_F(PhaseArrayTest, CreatedTableIsCalibratedAndTakesCorrectionPoints) {
    CPhaseArray table;
    LONG curves = 0;
    LONG knots = 0;
    // A table that was never created reports -1 for both sizes, which tells it apart from a
    // created one.
    table.GetSize(curves, knots);
    EXPECT_EQ(curves, -1);
    EXPECT_EQ(knots, -1);
    EXPECT_EQ(table.Evaluate(400, 4.0), 0);

    table.CreatePhaseTable(3, 6);
    EXPECT_TRUE(table.IsCalibrated());
    EXPECT_EQ(table.Evaluate(400, 4.0), 2047);
    // No curve has speed code 300; the answer is 0, not the value of a neighbouring curve.
    EXPECT_EQ(table.Evaluate(300, 4.0), 0);

    table.SetPhaseCorrectionPoint(950, 8, 2100);
    EXPECT_EQ(table.GetCurve(2)->GetKnotX(3), 8.0);
    EXPECT_EQ(table.GetCurve(2)->GetKnotValue(3), 2100.0);
    EXPECT_EQ(table.GetCurve(2)->GetPointValue(8.0), 2100);
    // Neither point has a target: 300 is no speed of the table and 5 is no knot zoom. Both calls
    // are ignored, and the loop proves that the first two curves still hold 2047 at all knots.
    table.SetPhaseCorrectionPoint(300, 8, 1000);
    table.SetPhaseCorrectionPoint(400, 5, 1000);
    for (LONG curve = 0; curve < 2; ++curve)
        for (double zoom : CPhaseArray::kZoomKnots)
            EXPECT_EQ(table.GetCurve(curve)->GetPointValue(zoom), 2047) << curve << " " << zoom;
    EXPECT_EQ(table.GetCurve(1)->GetPointValue(5.0), -1);
    EXPECT_EQ(table.GetCurve(1)->GetKnotX(6), -1.0);
    // An index past the end gives null, a negative one throws.
    EXPECT_EQ(table.GetCurve(3), nullptr);
    EXPECT_THROW(table.GetCurve(-1), std::invalid_argument);

    table.SetCalibrated(false);
    EXPECT_EQ(table.Evaluate(400, 4.0), 0);
}

TEST_F(PhaseArrayTest, CurvesHoldTheirSixKnotsAndSpeedCountsAreBounded) {
    CPhaseArray table;
    // The requested 2 knots are not honoured: the curve still gets six.
    table.CreatePhaseTable(1, 2);
    LONG curves = 0;
    LONG knots = 0;
    table.GetSize(curves, knots);
    EXPECT_EQ(curves, 1);
    EXPECT_EQ(knots, 6);
    EXPECT_EQ(table.GetCurve(0)->GetPointValue(32.0), 2047);
    // The limits are 1 and 3 curves. A refused call must leave the existing table as it was, hence
    // the size check after each.
    for (LONG count : {0, 4, -1}) {
        EXPECT_EQ(ErrorOf([&] { table.CreatePhaseTable(count, 6); })->code, E_VAL_OUTOFRANGE) << count;
        table.GetSize(curves, knots);
        EXPECT_EQ(curves, 1);
    }
}

TEST_F(PhaseArrayTest, NaturalSplineThroughUnevenKnots) {
    // By hand: the middle second derivative of (1, 0), (2, 1), (4, 0) is -1.5.
    const CSpline curve = Curve({{1, 0}, {2, 1}, {4, 0}});
    // Halfway between knots h apart, the spline is the mean of the two values minus h²/16 times
    // the sum of the second derivatives. Here h is 1: 0.5 + 1.5/16 = 0.59375. At 3.0 h is 2: 0.5 +
    // 4 * 1.5/16 = 0.875.
    EXPECT_DOUBLE_EQ(curve.Evaluate(1.5), 0.59375);
    EXPECT_DOUBLE_EQ(curve.Evaluate(3.0), 0.875);
    EXPECT_DOUBLE_EQ(curve.Evaluate(2.0), 1.0);
    // Beyond the last knot the end polynomial goes on.
    EXPECT_DOUBLE_EQ(curve.Evaluate(5.0), -0.875);
}

TEST_F(PhaseArrayTest, UnusableKnotsEvaluateAsNoCurve) {
    EXPECT_EQ(CSpline().Evaluate(2.0), 0.0);
    EXPECT_EQ(Curve({{3, 100}}).Evaluate(7.0), 100.0);
    // Two knots at one zoom would mean a division by a zero interval, and descending knots break
    // the interval search; both give 0.
    EXPECT_EQ(Curve({{1, 5}, {1, 9}, {2, 3}}).Evaluate(1.5), 0.0);
    EXPECT_EQ(Curve({{4, 5}, {2, 9}}).Evaluate(3.0), 0.0);

    // A knot read from a file that is no number.
    CSpline nan = Curve({{1, 5}, {2, 9}});
    std::vector<BYTE> bytes = DeviceTest::Store(nan);
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // The record header is three DWORDs and one byte, 13 bytes in all, with the doubles behind it.
    // This overwrites the sixth double.
    std::memcpy(&bytes[13 + 5 * 8], &notANumber, 8);
    CSpline read;
    Load(read, bytes);
    EXPECT_EQ(read.Evaluate(1.5), 0.0);
    EXPECT_EQ(read.GetPointValue(2.0), -1);

    CPhaseArray table;
    table.CreatePhaseTable(1, 6);
    EXPECT_EQ(table.Evaluate(220, std::numeric_limits<double>::infinity()), 0);
}

TEST_F(PhaseArrayTest, RecordsRoundTripAndOlderFormsRead) {
    CPhaseArray table;
    table.CreatePhaseTable(2, 6);
    table.SetPhaseCorrectionPoint(400, 16, 2500);
    const std::vector<BYTE> bytes = Store(table);
    CPhaseArray copy;
    Load(copy, bytes);
    EXPECT_TRUE(copy.IsCalibrated());
    EXPECT_EQ(copy.GetCurve(1)->GetPointValue(16.0), 2500);
    EXPECT_EQ(Store(copy), bytes);

    // Version 1: the same without the flag, read as not calibrated.
    std::vector<BYTE> first(bytes.begin(), bytes.end() - 1);
    // The record begins with its version as a little-endian DWORD, so changing the first byte is
    // enough.
    first[0] = 1;
    Load(copy, first);
    EXPECT_FALSE(copy.IsCalibrated());
    EXPECT_EQ(copy.GetCurve(1)->GetId(), 400);

    // Version 0: 2 curves of 3 knots, the skipped blocks, the speed codes; in front of what is held.
    ArchiveBytes old;
    old.Dword(0).Dword(2).Dword(3);
    for (int i = 0; i < 6 + 3; ++i)
        old.Dword(DWORD(i));
    old.Dword(220).Dword(950);
    Load(copy, old.Get());
    LONG curves = 0;
    LONG knots = 0;
    copy.GetSize(curves, knots);
    // The version 1 load replaced the contents with 2 curves, and version 0 puts its 2 in front: 2
    // + 2 = 4. The held curve 220 thereby moves from index 0 to index 2.
    EXPECT_EQ(curves, 4);
    EXPECT_EQ(knots, 3);
    EXPECT_EQ(copy.GetCurve(1)->GetId(), 950);
    EXPECT_EQ(copy.GetCurve(1)->GetKnotX(2), 0.0);
    EXPECT_EQ(copy.GetCurve(2)->GetId(), 220);
    EXPECT_FALSE(copy.IsCalibrated());
    Load(copy, ArchiveBytes().Dword(0).Dword(0).Dword(5).Get());
    copy.GetSize(curves, knots);
    EXPECT_EQ(curves, 4);

    std::vector<BYTE> newer = bytes;
    newer[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(PhaseArrayTest, SplineRecordsResetElementZeroAndBoundTheirKnotCounts) {
    CSpline curve = Curve({{1, 10}, {2, 20}});
    std::vector<BYTE> bytes = Store(curve);
    const double stray = 7.0;
    // Offset 13 is element zero. The stray 7.0 must not survive loading, so storing again gives
    // the bytes of the untouched curve.
    std::memcpy(&bytes[13], &stray, 8);
    CSpline read;
    Load(read, bytes);
    EXPECT_EQ(Store(read), Store(curve));

    // A count of knots far beyond the data ends with the data, not in a huge allocation.
    ArchiveBytes huge;
    huge.Dword(1).Dword(0x7FFFFFF0).Dword(0).Raw({0});
    EXPECT_ANY_THROW(Load(read, huge.Get()));
    EXPECT_EQ(
        ErrorOf([&] { Load(read, ArchiveBytes().Dword(1).Dword(DWORD(-2)).Dword(0).Raw({0}).Get()); })->code,
        E_HW_INVALIDMACHINEDAT);
}

} // namespace
