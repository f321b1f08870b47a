/*
 * Checks time stamps on their own and then the time info that ties them to the dimensions of an
 * image. Dense() supplies the dimensions; a test sets them, names the time axis and adds stamps,
 * after which coordinates lead to frames. The last tests write the info to a data block, compare
 * it with a stored fixture and damage that fixture to see the reader refuse it.
 */
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/tests/BlockFixtures.h"
#include "platform/testing/SystemTime.h"

#include "platform/testing/HermeticTest.h"

#include <chrono>

namespace {

class TimeInfoTest : public platform::testing::HermeticTest {};

// Builds an array from kinds and sizes, first pair innermost. Origin and length keep their
// defaults.
CNDDimensionArray Dense(std::initializer_list<std::pair<uint32_t, uint32_t>> kindsAndSizes) {
    CNDDimensionArray array;
    for (const auto& [kind, size] : kindsAndSizes) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(size);
        array.Add(dimension, 0);
    }
    return array;
}

TEST_F(TimeInfoTest, StampsFormatParseAndMeasure) {
    CNDTimeStamp stamp;
    stamp.SetFromSystemTime(platform::testing::MakeSystemTime(2004, 3, 5, 6, 7, 8, 9));
    // Fields are padded to two digits, milliseconds too: 9 becomes 09, while 123 keeps its three.
    // Parsing accepts them unpadded.
    EXPECT_EQ(stamp.Format(), L"2004:03:05,06:07:08:09");
    EXPECT_EQ(stamp.FormatShort(), L"2004:03:05 06:07:08");
    CNDTimeStamp parsed;
    ASSERT_TRUE(parsed.Parse(L"2004:3:5,6:7:8:9"));
    EXPECT_EQ(parsed, stamp);
    EXPECT_FALSE(parsed.Parse(L""));
    CNDTimeStamp later;
    later.SetFromSystemTime(platform::testing::MakeSystemTime(2004, 3, 6, 6, 7, 9, 123));
    EXPECT_EQ(later.Format(), L"2004:03:06,06:07:09:123");
    double seconds = 0;
    ASSERT_TRUE(later.GetSecondsSince(stamp, seconds));
    // One day, one second and 123 - 9 = 114 milliseconds: 86400 + 1 + 0.114.
    EXPECT_DOUBLE_EQ(seconds, 86401.114);
    CNDTimeStamp old;
    old.SetFromSystemTime(platform::testing::MakeSystemTime(1899, 12, 29, 6, 0, 0, 0));
    // Days count from 1899-12-30, and before it the time of day is added to the magnitude: one day
    // back at 06:00 is -(1 + 0.25), not -0.75.
    EXPECT_DOUBLE_EQ(old.GetDayCount(), -1.25);
    EXPECT_EQ(old.Format(), L"1899:12:29,06:00:00:00");
    SYSTEMTIME back{};
    ASSERT_TRUE(later.GetAsSystemTime(back));
    EXPECT_EQ(back.wDay, 6);
    EXPECT_EQ(back.wMilliseconds, 123);
    EXPECT_EQ(back.wDayOfWeek, 6); // a Saturday
}

TEST_F(TimeInfoTest, InvalidDatesBecomeTheCurrentTime) {
    const auto seconds = [] {
        return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())
            .time_since_epoch()
            .count();
    };
    // Readings before and after bracket the stamp, so a clock that ticks in between does not fail
    // the test. Both are whole seconds, as the replaced stamp has no milliseconds.
    const int64_t before = seconds();
    CNDTimeStamp stamp;
    // February 30 does not exist. The 500 milliseconds given with it are dropped together with the
    // date.
    stamp.SetFromSystemTime(platform::testing::MakeSystemTime(2004, 2, 30, 0, 0, 0, 500));
    const int64_t after = seconds();
    EXPECT_TRUE(stamp.IsValidDate());
    EXPECT_EQ(stamp.GetMilliseconds(), 0);
    SYSTEMTIME time{};
    ASSERT_TRUE(stamp.GetAsSystemTime(time));
    // std::tm counts years from 1900 and months from 0.
    std::tm utc{};
    utc.tm_year = time.wYear - 1900;
    utc.tm_mon = time.wMonth - 1;
    utc.tm_mday = time.wDay;
    utc.tm_hour = time.wHour;
    utc.tm_min = time.wMinute;
    utc.tm_sec = time.wSecond;
    // timegm reads the fields as UTC, so the result does not depend on the local time zone.
    const int64_t stamped = timegm(&utc);
    EXPECT_LE(before, stamped);
    EXPECT_LE(stamped, after);
    CNDTimeStamp unparsable;
    // The result is ignored on purpose of the next check: even after a failed parse the stamp
    // holds a valid date.
    unparsable.Parse(L"garbage");
    EXPECT_TRUE(unparsable.IsValidDate());
}

TEST_F(TimeInfoTest, FrameIndexCountsInProductsOfThePreviousSizes) {
    CNDTimeInfo info;
    const CNDDimensionArray dims =
        Dense({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::T, 10}, {NDKind::Z, 3}, {NDKind::Lambda, 2}});
    ASSERT_TRUE(info.SetDimensionArray(&dims));
    ASSERT_TRUE(info.SetTimeDimension(2));
    // Index 5 is one past the last dimension. The refusal leaves the time axis at 2, on which the
    // cases below depend.
    EXPECT_FALSE(info.SetTimeDimension(5));
    // One stamp for each frame: 10 * 3 * 2 = 60.
    for (int i = 0; i < 60; ++i)
        info.AddTimeStamp(std::make_unique<CNDTimeStamp>());
    struct Case {
        CNDGenericCoordinate coordinate;
        int32_t frame;
    };
    // T counts by 1, Z by 10 and Lambda by 30: {0, 0, 7, 2} is 7 + 20 = 27 and {0, 0, 9, 2, 1} is
    // 9 + 20 + 30 = 59. Lambda 2 gives 60, past the end, hence -1. T = 10 exceeds its own size but
    // still gives 10, since the limit applies to the total. A missing or negative time index gives
    // -1.
    for (const Case& c :
         {Case{{0, 0, 7}, 7}, Case{{0, 0, 7, 2}, 27}, Case{{0, 0, 9, 2, 1}, 59}, Case{{0, 0, 0, 0, 2}, -1},
          Case{{0, 0, 10}, 10}, Case{{0, 0}, -1}, Case{{0, 0, -1}, -1}})
        EXPECT_EQ(info.GetFrameIndex(c.coordinate), c.frame);
    EXPECT_EQ(info.GetTimeStampAt({0, 0, 60}), nullptr);
    EXPECT_EQ(info.GetTimeStampAt({0, 0, 1}), info.GetTimeStamp(1));
    // An index out of range throws here, while the lookup by coordinate above answers null.
    EXPECT_THROW(info.GetTimeStamp(60), std::invalid_argument);

    CNDTimeInfo tenFrames;
    const CNDDimensionArray xyt = Dense({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::T, 10}});
    tenFrames.SetDimensionArray(&xyt);
    tenFrames.SetTimeDimension(2);
    for (int i = 0; i < 10; ++i)
        tenFrames.AddTimeStamp(std::make_unique<CNDTimeStamp>());
    EXPECT_EQ(tenFrames.GetFrameIndex({0, 0, 7}), 7);
    // The coordinate that gave frame 10 among 60 is out of range among 10.
    EXPECT_EQ(tenFrames.GetFrameIndex({0, 0, 10}), -1);
    EXPECT_EQ(tenFrames.GetTimeStampAt({0, 0, 10}), nullptr);
}

TEST_F(TimeInfoTest, StoreTimesNeedThreeDimensionsForATimeAxis) {
    const CNDDimensionArray xy = Dense({{NDKind::X, 4}, {NDKind::Y, 4}});
    const CNDTimeInfo flat(&xy, {platform::testing::MakeSystemTime(2004, 3, 5, 6, 7, 8, 9)});
    // Two dimensions leave no place for a time axis, yet the stamp is kept.
    EXPECT_EQ(flat.GetTimeDimension(), -1);
    EXPECT_EQ(flat.GetTimeStampCount(), 1);
    const CNDDimensionArray xyt = Dense({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 1}});
    // The third dimension becomes the time axis even when no times are given.
    EXPECT_EQ(CNDTimeInfo(&xyt, {}).GetTimeDimension(), 2);
    EXPECT_EQ(
        CNDTimeInfo(nullptr, {platform::testing::MakeSystemTime(2004, 3, 5, 6, 7, 8, 9)}).GetTimeStampCount(),
        0);
}

TEST_F(TimeInfoTest, BlockMatchesItsFixtureBothWays) {
    CNDTimeInfo info;
    const CNDDimensionArray dims = Dense({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::T, 2}});
    info.SetDimensionArray(&dims);
    info.SetTimeDimension(2);
    for (const SYSTEMTIME& time : {platform::testing::MakeSystemTime(2004, 3, 5, 6, 7, 8, 9),
                                   platform::testing::MakeSystemTime(2004, 3, 5, 6, 7, 9, 123)}) {
        auto stamp = std::make_unique<CNDTimeStamp>();
        stamp->SetFromSystemTime(time);
        info.AddTimeStamp(std::move(stamp));
    }
    // The marker owns its own copy of the stamp and its coordinate, so it has to be moved into the
    // info.
    CNDTimeMarker marker{std::make_unique<CNDTimeStamp>(*info.GetTimeStamp(0)),
                         std::make_unique<CNDGenericCoordinate>(CNDGenericCoordinate{3, -1})};
    info.AddMarker(std::move(marker));

    CIODataAkkumulator accumulator;
    // Every accumulator here gets a block set before blocks are written to it or read from it.
    accumulator.AddBlockSet();
    ASSERT_TRUE(info.WriteToDataBlocks(accumulator));
    EXPECT_EQ(BlockBytes(accumulator, CNDTimeInfo::kBlockTag), ReadHexFixture("timeinfo.hex"));
    EXPECT_EQ(BlockVersion(accumulator, CNDTimeInfo::kBlockTag), 2000u);

    CNDTimeInfo read;
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_EQ(read.GetTimeDimension(), 2);
    ASSERT_EQ(read.GetTimeStampCount(), 2);
    EXPECT_EQ(*read.GetTimeStamp(1), *info.GetTimeStamp(1));
    EXPECT_TRUE(*read.GetDimensionArray() == dims);
    ASSERT_EQ(read.GetMarkerCount(), 1);
    EXPECT_TRUE(read.GetMarker(0).coordinate->IsEqual({3, -1}));

    // Markers hold their parts in unique_ptrs, so assignment has to copy what they point to.
    CNDTimeInfo copy;
    copy = read;
    EXPECT_EQ(copy.GetMarkerCount(), 1);
    EXPECT_EQ(*copy.GetTimeStamp(0), *info.GetTimeStamp(0));

    // An info without any content still writes a block, of twelve bytes.
    CIODataAkkumulator empty;
    empty.AddBlockSet();
    ASSERT_TRUE(CNDTimeInfo().WriteToDataBlocks(empty));
    EXPECT_EQ(BlockBytes(empty, CNDTimeInfo::kBlockTag),
              (std::vector<BYTE>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST_F(TimeInfoTest, DamagedBlocksAreRefusedAndLeaveTheInfoAsItWas) {
    const std::vector<BYTE> good = ReadHexFixture("timeinfo.hex");
    // Each case overwrites four bytes at an offset of the good block and names the version it is
    // filed under. The last one writes the 3 dimensions the block already has, so only its version
    // is wrong.
    struct Case {
        size_t offset;
        uint32_t value;
        DWORD version;
    };
    // dimension count, stamp count, marker count, coordinate entries, and another version
    for (const Case& c : {Case{0, 16, 2000}, Case{44, 4, 2000}, Case{44, 0x40000000, 2000},
                          Case{176, 2, 2000}, Case{180, 0x7FFFFFFF, 2000}, Case{0, 3, 2001}}) {
        // A fresh copy for each case, so that damage does not add up.
        std::vector<BYTE> bytes = good;
        // Stores the value low byte first: 0x40000000 becomes 00 00 00 40.
        for (size_t i = 0; i < 4; ++i)
            bytes[c.offset + i] = BYTE(c.value >> (8 * i));
        CIODataAkkumulator accumulator;
        accumulator.AddBlockSet();
        accumulator.AddBlock(CNDTimeInfo::kBlockTag, c.version, DWORD(bytes.size()), bytes.data());
        CNDTimeInfo info;
        EXPECT_FALSE(info.ReadFromDataBlocks(accumulator)) << c.offset;
        // A refused block must leave nothing half read, neither stamps nor a time axis.
        EXPECT_EQ(info.GetTimeStampCount(), 0);
        EXPECT_EQ(info.GetTimeDimension(), -1);
    }
    CIODataAkkumulator none;
    none.AddBlockSet();
    CNDTimeInfo info;
    // A missing block is no error, unlike a damaged one.
    EXPECT_TRUE(info.ReadFromDataBlocks(none));
}

} // namespace
