/*
 * Archives calibration records into memory and reads them back, checking the exact bytes on the
 * way. Two helpers run the same serialize function in opposite directions, one on a storing
 * archive and one on a loading archive. One test covers the record layout and both forms of the
 * count, the other a count that claims more records than the remaining bytes can hold.
 */
#include "drivers/scanhead/core/SPCalibrationDataRecord.h"

#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/HermeticTest.h"

namespace {

using SPCalibrationDataRecordTest = platform::testing::HermeticTest;

std::vector<BYTE> Stored(CSPCalibrationDataRecordArray records) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    SerializeCalibrationRecords(archive, records);
    // The archive buffers its output, so the stream's bytes are complete only after the flush.
    archive.Flush();
    return stream.Bytes();
}

CSPCalibrationDataRecordArray Loaded(const std::vector<BYTE>& bytes) {
    platform::MemoryArchiveStream stream(bytes);
    CArchive archive(stream, CArchive::load);
    CSPCalibrationDataRecordArray records;
    SerializeCalibrationRecords(archive, records);
    return records;
}

TEST_F(SPCalibrationDataRecordTest, RecordsArchiveAs32BytesAfterTheirCount) {
    CSPCalibrationDataRecord record(500.0, 1.5, -2.0);
    record.Reset();
    EXPECT_EQ(record.m_dWavelength + record.m_dLeftPosition + record.m_dRightPosition, 0.0);

    EXPECT_EQ(Stored({}), (std::vector<BYTE>{0, 0}));
    const std::vector<BYTE> one = Stored({{1.0, 2.0, 3.0}});
    ASSERT_EQ(one.size(), 2u + 32u);
    // The first 8 bytes of a record carry none of its values and are written as zero. The three
    // doubles fill the other 24.
    EXPECT_EQ(std::vector<BYTE>(one.begin() + 2, one.begin() + 10), std::vector<BYTE>(8, 0));
    // 1.0 little-endian.
    EXPECT_EQ(std::vector<BYTE>(one.begin() + 10, one.begin() + 18),
              (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    const CSPCalibrationDataRecordArray back = Loaded(one);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].m_dRightPosition, 3.0);

    // More records than a 16-bit count holds take the escape.
    const CSPCalibrationDataRecordArray many(70000, CSPCalibrationDataRecord(1.0, 2.0, 3.0));
    const std::vector<BYTE> escaped = Stored(many);
    // 70000 is 0x11170, so the marker 0xFFFF is followed by the 32-bit count 70 11 01 00, low byte
    // first.
    EXPECT_EQ(std::vector<BYTE>(escaped.begin(), escaped.begin() + 6),
              (std::vector<BYTE>{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(Loaded(escaped).size(), 70000u);
}

TEST_F(SPCalibrationDataRecordTest, ACountBeyondTheBytesLeftIsRefusedWithoutAChange) {
    std::vector<BYTE> bytes = Stored({{1.0, 2.0, 3.0}});
    // The count becomes 0xFFFE, 65534 records of 32 bytes, while only 32 bytes follow. 0xFFFF
    // would select the escape instead.
    bytes[0] = 0xFE;
    bytes[1] = 0xFF;
    platform::MemoryArchiveStream stream(bytes);
    CArchive archive(stream, CArchive::load);
    // These values differ from the stored ones, so a cleared or partly loaded array would show up
    // below.
    CSPCalibrationDataRecordArray records = {{4.0, 5.0, 6.0}};
    EXPECT_THROW(SerializeCalibrationRecords(archive, records), CArchiveException);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_dWavelength, 4.0);
}

} // namespace
