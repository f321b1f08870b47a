/*
 * Checks the archive format, the bounds checks and the growth of the calibration point array. The
 * two format tests use Stored and Load, which run the same Serialize in opposite directions over a
 * memory stream and compare raw bytes. These pin the layout: a count, then for each point a 4-byte
 * position, 4 reserved bytes and an 8-byte value.
 */
#include "drivers/scanhead/core/CalibrationPointArray.h"

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/classlib/InvalidArgException.h"
#include "platform/testing/HermeticTest.h"

#include <cstring>

namespace {

using CalibrationPointArrayTest = platform::testing::HermeticTest;

std::vector<BYTE> Stored(CCalibrationPointArray& points) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    points.Serialize(archive);
    // The bytes are read while the archive is still open, so whatever it buffers has to be flushed
    // first.
    archive.Flush();
    return stream.Bytes();
}

void Load(CCalibrationPointArray& points, const std::vector<BYTE>& bytes) {
    platform::MemoryArchiveStream stream(bytes);
    CArchive archive(stream, CArchive::load);
    points.Serialize(archive);
}

TEST_F(CalibrationPointArrayTest, ManyPointsArchiveWithTheCountEscapeAnd16ByteRecords) {
    CCalibrationPointArray points;
    points.SetSize(70000);
    for (LONG slot = 0; slot < points.GetSize(); ++slot)
        points[slot] = {slot * 3 - 5, slot / 2.0};
    const std::vector<BYTE> bytes = Stored(points);
    // 70000 does not fit a 16-bit count, so the word 0xFFFF comes first and the count follows in
    // 32 bits: 0x00011170, low byte first. That makes 6 bytes ahead of the records.
    ASSERT_EQ(bytes.size(), 6u + 70000u * 16u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 6),
              (std::vector<BYTE>{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    // Point 1: position -2, four zero bytes, 0.5.
    const BYTE* second = bytes.data() + 6 + 16;
    LONG position = 0;
    double value = 0;
    std::memcpy(&position, second, 4);
    std::memcpy(&value, second + 8, 8);
    EXPECT_EQ(position, -2);
    EXPECT_EQ(std::vector<BYTE>(second + 4, second + 8), std::vector<BYTE>(4, 0));
    EXPECT_EQ(value, 0.5);

    CCalibrationPointArray back;
    // A point already in the array shows that a load replaces the contents; appending would give
    // 70001.
    back.Add({9, 9.0});
    Load(back, bytes);
    ASSERT_EQ(back.GetSize(), 70000);
    EXPECT_EQ(back[69999], (CCalibrationPoint{69999 * 3 - 5, 69999 / 2.0}));
    EXPECT_EQ(Stored(back), bytes);
}

TEST_F(CalibrationPointArrayTest, ReadersIgnoreTheReservedBytesAndShortCountsTakeOneWord) {
    // One word of count, then position 7, four reserved bytes that are not zero and 1.0 as a
    // double: 2 + 16 bytes.
    std::vector<BYTE> bytes{1, 0, 7, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    CCalibrationPointArray points;
    Load(points, bytes);
    ASSERT_EQ(points.GetSize(), 1);
    EXPECT_EQ(points[0], (CCalibrationPoint{7, 1.0}));
    // Storing writes zeros in the reserved bytes, so they are cleared here before the comparison.
    std::fill(bytes.begin() + 6, bytes.begin() + 10, BYTE(0));
    EXPECT_EQ(Stored(points), bytes);
}

TEST_F(CalibrationPointArrayTest, AccessOutsideTheArrayThrows) {
    CCalibrationPointArray points;
    points.SetSize(3);
    const CCalibrationPointArray& constant = points;
    for (LONG index : {-1, 3}) {
        EXPECT_THROW(points[index], CInvalidArgException) << index;
        EXPECT_THROW(constant[index], CInvalidArgException) << index;
    }
    EXPECT_THROW(points.InsertAt(-1, {}), CInvalidArgException);
    EXPECT_THROW(points.InsertAt(0, {}, 0), CInvalidArgException);
    EXPECT_THROW(points.SetAtGrow(-1, {}), CInvalidArgException);
    EXPECT_EQ(points.GetSize(), 3);
}

TEST_F(CalibrationPointArrayTest, GrowingFillsGapsWithZeroPointsAndInsertionMovesTheRestUp) {
    CCalibrationPointArray points;
    points.SetSize(0, 16);
    EXPECT_EQ(points.Add({1, 1.0}), 0);
    // Inserting two points at 3 into an array of one leaves slots 1 and 2 as the gap and fills 3
    // and 4, so the size is 5.
    points.InsertAt(3, {4, 4.0}, 2);
    ASSERT_EQ(points.GetSize(), 5);
    EXPECT_EQ(points[1], CCalibrationPoint{});
    EXPECT_EQ(points[2], CCalibrationPoint{});
    EXPECT_EQ(points[4], (CCalibrationPoint{4, 4.0}));

    // The old slots 1 to 4 move to 3 to 6.
    points.InsertAt(1, {2, 2.0}, 2);
    ASSERT_EQ(points.GetSize(), 7);
    EXPECT_EQ(points[0], (CCalibrationPoint{1, 1.0}));
    EXPECT_EQ(points[2], (CCalibrationPoint{2, 2.0}));
    EXPECT_EQ(points[3], CCalibrationPoint{});
    EXPECT_EQ(points[6], (CCalibrationPoint{4, 4.0}));

    // With 7 points, slot 7 becomes the gap and slot 8 the new point.
    points.SetAtGrow(8, {9, 9.0});
    EXPECT_EQ(points.GetSize(), 9);
    EXPECT_EQ(points[7], CCalibrationPoint{});
    points.SetSize(2, -1);
    EXPECT_EQ(points.GetSize(), 2);
}

TEST_F(CalibrationPointArrayTest, ArchivesAsAnObjectByItsClassName) {
    CCalibrationPointArray points;
    points.Add({5, 0.25});
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        // The cast picks the operator that stores an object together with its class, from which
        // the load can create the array itself; the caller then owns it.
        archive << static_cast<const CObject*>(&points);
        archive.Flush();
    }
    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive archive(input, CArchive::load);
    CCalibrationPointArray* back = nullptr;
    archive >> back;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ((*back)[0], (CCalibrationPoint{5, 0.25}));
    delete back;
}

} // namespace
