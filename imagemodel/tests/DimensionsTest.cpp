/*
 * Covers the dimension model from kinds and single dimensions up to arrays, coordinates and
 * ranges, together with the sample description and object ids. Most tests build an array with the
 * Dense helper, call one operation and compare sizes and strides. The storage tests compare
 * written bytes with hex fixtures, read them back, and patch single fields to see them refused.
 * Where an operation can fail, the tests also fix how it does so: a false result, a null pointer
 * or an exception.
 */
#include "TestValues.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDIDObject.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/tests/BlockFixtures.h"

#include "foundation/LErrorPtr.h"
#include "platform/testing/HermeticTest.h"

namespace {

class DimensionsTest : public platform::testing::HermeticTest {};

// A stride of 0 passed to Add asks for the dense stride, the product of the sizes before it. Order
// therefore matters: the first dimension listed varies fastest.
CNDDimensionArray Dense(std::initializer_list<CNDDimensionSingle> dimensions) {
    CNDDimensionArray array;
    for (const CNDDimensionSingle& dimension : dimensions)
        array.Add(dimension, 0);
    return array;
}

std::vector<uint32_t> Strides(const CNDDimensionArray& array) {
    std::vector<uint32_t> strides;
    for (int32_t i = 0; i < array.GetCount(); ++i)
        strides.push_back(array.GetDimension(i)->GetStride());
    return strides;
}

TEST_F(DimensionsTest, KindTableGivesCodesNamesRelationsAndStoreIdentifiers) {
    CNDDegreeOfFreedom dof;
    EXPECT_TRUE(dof.SetFromCode(L"ch"));
    // A kind packs its two characters with the first in the low half: c is 0x63 and h is 0x68,
    // giving 0x00680063.
    EXPECT_EQ(dof.GetKind(), 0x00680063u);
    EXPECT_EQ(dof.GetCode(), L"ch");
    // Only the first two characters are packed, so the third is dropped. The result is a kind the
    // table does not list, which SetFromCode stores and AssertValid rejects by throwing.
    dof.SetFromCode(L"abc");
    EXPECT_EQ(dof.GetKind(), NDKind::Pack(L'a', L'b'));
    EXPECT_FALSE(dof.IsValidObject());
    EXPECT_THROW(dof.AssertValid(), CLErrorPtr);
    dof.SetFromCode(L"");
    EXPECT_TRUE(dof.IsValidObject());
    // Codes are case sensitive: X and x are different kinds.
    EXPECT_EQ(CNDDegreeOfFreedom::FromCode(L"X"), 0x58u);
    EXPECT_EQ(CNDDegreeOfFreedom::FromCode(L"x"), 0x78u);
    EXPECT_EQ(CNDDegreeOfFreedom::FromCode(L"U1"), 0x00310055u);
    // An unknown code gives 0 here, whereas SetFromCode above keeps the packed characters.
    EXPECT_EQ(CNDDegreeOfFreedom::FromCode(L"q"), 0u);
    EXPECT_EQ(CNDDegreeOfFreedom::GetName(CNDDegreeOfFreedom::FromCode(L"NA")), L"");
    EXPECT_EQ(CNDDegreeOfFreedom::GetNameOfCode(L"I3"), L"Intensity");
    for (const wchar_t* coarse : {L"X", L"Y", L"Z"})
        EXPECT_EQ(CNDDegreeOfFreedom::GetRelatedKind(CNDDegreeOfFreedom::FromCode(coarse)),
                  CNDDegreeOfFreedom::FromCode(L"NX"));
    EXPECT_EQ(CNDDegreeOfFreedom::GetRelatedKind(CNDDegreeOfFreedom::FromCode(L"No")),
              CNDDegreeOfFreedom::FromCode(L"No"));
    EXPECT_TRUE(CNDDegreeOfFreedom(NDKind::Channel).HasRelatedKind());
    EXPECT_FALSE(CNDDegreeOfFreedom(NDKind::Intensity).HasRelatedKind());
    EXPECT_TRUE(CNDDegreeOfFreedom(NDKind::X) < CNDDegreeOfFreedom(NDKind::Channel));
    EXPECT_EQ(CNDDegreeOfFreedom::FindDimensionIdentifier(NDKind::X), 1);
    // X and Intensity share identifier 1, so an identifier alone does not tell which kind it came
    // from.
    EXPECT_EQ(CNDDegreeOfFreedom::FindDimensionIdentifier(NDKind::Intensity), 1);
    EXPECT_EQ(CNDDegreeOfFreedom::FindDimensionIdentifier(NDKind::Y), 2);
    EXPECT_EQ(CNDDegreeOfFreedom::FindDimensionIdentifier(NDKind::LogicalT2), 8);
    EXPECT_FALSE(CNDDegreeOfFreedom::FindDimensionIdentifier(NDKind::Channel));
}

TEST_F(DimensionsTest, SingleDimensionKeepsSizesAndGivesRelativeRanges) {
    CNDDimensionSingle dimension;
    // Size 0 exists only until a size is set: the default and its copy keep it, while SetSize(0)
    // stores 1. Copying must therefore not go through that adjustment.
    EXPECT_EQ(dimension.GetSize(), 0u);
    EXPECT_EQ(dimension.GetStride(), 1u);
    EXPECT_EQ(CNDDimensionSingle(dimension).GetSize(), 0u);
    dimension.SetSize(0);
    dimension.SetStride(0);
    EXPECT_EQ(dimension.GetSize(), 1u);
    EXPECT_EQ(dimension.GetStride(), 1u);

    struct Case {
        uint32_t kind;
        double minimum, maximum, relativeMinimum, relativeMaximum;
    };
    // Lambda keeps its absolute values. For X the end nearer to zero is subtracted from both ends:
    // -20 to -10 becomes -10 to 0, and 5 to -3 becomes 8 to 0. In the tie of 4 and -4 the second
    // end is taken, which gives 8 to 0.
    for (const Case& c :
         {Case{NDKind::Lambda, 400e-9, 700e-9, 400e-9, 700e-9}, Case{NDKind::X, -20e-6, -10e-6, -10e-6, 0},
          Case{NDKind::X, 10, 15, 0, 5}, Case{NDKind::X, -3, 5, 0, 8}, Case{NDKind::X, 5, -3, 8, 0},
          Case{NDKind::X, 4, -4, 8, 0}}) {
        // The constructor helper takes origin and length, so a range that runs downward gets a
        // negative length.
        CNDDimensionSingle d = Dimension(c.kind, 10, Q(c.minimum, L"m"), Q(c.maximum - c.minimum, L"m"));
        const CQuantityRange relative = d.GetRelativeRange();
        EXPECT_DOUBLE_EQ(relative.GetMinimum().GetValue(), c.relativeMinimum) << c.minimum;
        EXPECT_DOUBLE_EQ(relative.GetMaximum().GetValue(), c.relativeMaximum) << c.minimum;
    }
    // Origin and length must have compatible units. The new origin is nevertheless in place after
    // the exception, so a caller that catches it does not find the old state.
    EXPECT_THROW(dimension.SetOriginAndLength(Q(1, L"m"), Q(1, L"s")), CLErrorPtr);
    EXPECT_EQ(dimension.GetOrigin(), Q(1, L"m"));
}

TEST_F(DimensionsTest, SampleDescriptionMatchesItsFixtureBothWays) {
    CNDSampleDescription sample;
    sample.SetBytesPerSample(2);
    sample.SetBitsPerSample(12);
    sample.SetMaximumValue(4095, L"");
    sample.SetMinimumValue(0, L"");
    EXPECT_EQ(WrittenBytes(sample), ReadHexFixture("sample.hex"));
    CNDSampleDescription read;
    // The preset name shows that reading replaces it. A sample whose name was never set displays
    // as Intensity.
    read.SetQuantityName(L"other");
    ASSERT_TRUE(ReadAll(read, ReadHexFixture("sample.hex")));
    EXPECT_EQ(read, sample);
    EXPECT_EQ(read.GetQuantityDisplayText(), L"Intensity");
    read.SetQuantityName(L"Counts");
    EXPECT_EQ(read.GetQuantityDisplayText(), L"Counts");
}

// Every stored count is checked against the bytes that follow it.
TEST_F(DimensionsTest, ReadersRefuseOtherVersionsAndCountsBeyondTheirBytes) {
    struct Case {
        const char* fixture;
        size_t offset; // of a u32 to overwrite
        uint32_t value;
    };
    // Offset 0 holds the version in both fixtures. In dims.hex offset 4 is the number of
    // dimensions: 16 is above the limit of 15, and 4 is within it but needs more bytes than the
    // three stored dimensions supply.
    for (const Case& c :
         {Case{"sample.hex", 0, 2001}, Case{"sample.hex", 16, 0x7FFFFFFF}, Case{"sample.hex", 16, 0},
          Case{"sample.hex", 36, 3}, Case{"dims.hex", 0, 1000}, Case{"dims.hex", 4, 16},
          Case{"dims.hex", 4, 4}, Case{"dims.hex", 20, 0xFFFFFFFF}}) {
        std::vector<BYTE> bytes = ReadHexFixture(c.fixture);
        for (size_t i = 0; i < 4; ++i)
            bytes[c.offset + i] = BYTE(c.value >> (8 * i));
        CIODataBlockGenerator reader;
        reader.BeginRead(bytes.data(), DWORD(bytes.size()));
        const bool read = std::string(c.fixture) == "sample.hex" ? CNDSampleDescription().Read(reader)
                                                                 : CNDDimensionArray().Read(reader);
        EXPECT_FALSE(read) << c.fixture << " at " << c.offset;
    }
    std::vector<BYTE> truncated = ReadHexFixture("dims.hex");
    // With one byte missing the last field cannot be complete, so even a block whose counts are
    // all valid must fail.
    truncated.resize(truncated.size() - 1);
    CNDDimensionArray array;
    EXPECT_FALSE(ReadAll(array, truncated));
}

// The check of every kind stays where the array is emptied, but a destructor that throws would end the
// program: there the failed check is only logged.
TEST_F(DimensionsTest, AnArrayWithAKindOutsideTheTableRaisesWhenEmptiedAndEndsNothingWhenDestroyed) {
    // Add accepts a kind that the table does not know; the check comes only when the array is
    // emptied or destroyed.
    const CNDDimensionSingle unknown = Dimension(0x0000FF78, 4);
    CNDDimensionArray emptied = Dense({Dimension(NDKind::X, 4), unknown});
    EXPECT_THROW(emptied.RemoveAll(), CLErrorPtr);
    // The inner braces end the lifetime of the array inside the macro, so its destructor runs
    // while exceptions are being watched for.
    EXPECT_NO_THROW({ auto destroyed = std::make_unique<CNDDimensionArray>(Dense({unknown})); });
}

TEST_F(DimensionsTest, DimensionArrayWritesFullPrecisionAndReadsOlderTextsDense) {
    CNDDimensionArray array;
    array.Add(Dimension(NDKind::X, 512, Q(0, L"m"), Q(0.0256, L"m")), 0);
    // Both -0.001 and 0.0256 would change if they were written with two decimals, so these values
    // reveal any loss of precision.
    array.Add(Dimension(NDKind::Y, 512, Q(-0.001, L"m"), Q(0.0256, L"m")), 0);
    array.Add(Dimension(NDKind::Channel, 2), 0);
    EXPECT_EQ(WrittenBytes(array), ReadHexFixture("dims.hex"));
    CNDDimensionArray read;
    ASSERT_TRUE(ReadAll(read, ReadHexFixture("dims.hex")));
    EXPECT_TRUE(read == array);
    EXPECT_DOUBLE_EQ(read.GetDimension(1)->GetLength().GetValue(), 0.0256);

    // An empty array still writes its version and count: D0 07 is 0x07D0, or 2000, with the lowest
    // byte first, followed by a count of 0.
    EXPECT_EQ(WrittenBytes(CNDDimensionArray()), (std::vector<BYTE>{0xD0, 0x07, 0, 0, 0, 0, 0, 0}));

    CNDDimensionArray old;
    ASSERT_TRUE(ReadAll(old, ReadHexFixture("dims_two_decimals.hex")));
    // Lengths are taken as the text gives them: a value stored as 0.03 stays 0.03, and no lost
    // digits are made up.
    EXPECT_EQ(old.GetDimension(0)->GetLength(), Q(0.03, L"m"));
    EXPECT_EQ(old.GetDimension(0)->GetOrigin(), Q(0, L"m"));
}

TEST_F(DimensionsTest, StridesSpansAndResizing) {
    CNDDimensionArray array =
        Dense({Dimension(NDKind::X, 512), Dimension(NDKind::Y, 512), Dimension(NDKind::Channel, 3)});
    // Each stride is the previous stride times the previous size: 1, then 512, then 512 * 512 =
    // 262144. The span is 262144 * 3 = 786432.
    EXPECT_EQ(Strides(array), (std::vector<uint32_t>{1, 512, 262144}));
    EXPECT_TRUE(array.IsDensePacked());
    EXPECT_EQ(array.GetDataSpan(), 786432u);
    // A new size for one dimension moves all later strides: with 256 columns the third becomes 256
    // * 512 = 131072. Index 3 is refused below because the array has only three dimensions.
    ASSERT_TRUE(array.SetSizeAndStrides(0, 256));
    EXPECT_EQ(Strides(array), (std::vector<uint32_t>{1, 256, 131072}));
    EXPECT_FALSE(array.SetSizeAndStrides(3, 2));
    // Sizes are divided and rounded up, so a partial block still counts: 256 / 2 = 128, 512 / 3
    // gives 171 and 3 / 2 gives 2. One divisor is needed for each dimension, and a zero among them
    // is refused.
    EXPECT_TRUE(array.ReduceSizes({2, 3, 2}));
    EXPECT_EQ(array.GetDimension(0)->GetSize(), 128u);
    EXPECT_EQ(array.GetDimension(1)->GetSize(), 171u);
    EXPECT_EQ(array.GetDimension(2)->GetSize(), 2u);
    EXPECT_FALSE(array.ReduceSizes({2, 0, 1}));
    EXPECT_FALSE(array.ReduceSizes({2}));

    CNDDimensionArray gaps;
    gaps.Add(Dimension(NDKind::X, 2), 1);
    gaps.Add(Dimension(NDKind::Y, 2), 100);
    EXPECT_EQ(gaps.GetDataSpan(), 100u);
    EXPECT_FALSE(gaps.IsDensePacked());
    // Density is decided from every stride, the first one's included; a stride of 0 (as stored images
    // have on their first dimension) reads as 1.
    const struct {
        std::vector<uint32_t> strides;
        bool dense;
    } layouts[] = {{{0, 4, 12}, true},  {{1, 4, 12}, true}, {{2, 8, 24}, false}, {{3, 12, 36}, false},
                   {{1, 4, 13}, false}, {{2}, false},       {{0}, true}};
    for (const auto& layout : layouts) {
        CNDDimensionArray strided;
        // For sizes 4, 3 and 2 the dense strides are 1, 4 and 4 * 3 = 12. Strides such as 2, 8, 24
        // fit each other but start above 1, so they do not count as dense.
        const uint32_t sizes[] = {4, 3, 2};
        const uint32_t kinds[] = {NDKind::X, NDKind::Y, NDKind::Z};
        for (size_t i = 0; i < layout.strides.size(); ++i)
            strided.Add(Dimension(kinds[i], sizes[i]), layout.strides[i]);
        EXPECT_EQ(strided.IsDensePacked(), layout.dense)
            << layout.strides.front() << " " << layout.strides.size();
    }
    // Without dimensions the span is 1, the product of no sizes.
    EXPECT_EQ(CNDDimensionArray().GetDataSpan(), 1u);

    // Spans beyond 32 bits do not wrap.
    const CNDDimensionArray large = Dense({Dimension(NDKind::X, 65536), Dimension(NDKind::Y, 65536)});
    EXPECT_EQ(large.GetDataSpan(), uint64_t(1) << 32);

    // Channel values lie next to each other here, so X advances by 3 although it is listed first.
    CNDDimensionArray interleaved;
    interleaved.Add(Dimension(NDKind::X, 512), 3);
    interleaved.Add(Dimension(NDKind::Channel, 3), 1);
    CNDDimensionArray copy;
    // Assignment copies the dimensions but packs them anew, so the interleaved layout is lost: 3,
    // 1 becomes 1, 512. Code that must keep the strides uses CopyPart with false, as below. The
    // separate declaration matters, since an initialiser would call the copy constructor instead.
    copy = interleaved;
    EXPECT_EQ(Strides(copy), (std::vector<uint32_t>{1, 512}));
    EXPECT_EQ(Strides(*interleaved.CopyPart(2, false)), (std::vector<uint32_t>{3, 1}));
    // Asking for more dimensions than the array has gives null, not a shorter copy.
    EXPECT_EQ(interleaved.CopyPart(3, false), nullptr);

    CNDDimensionArray full;
    // Repeating the same kind is allowed; only the sixteenth Add fails, and the count stays at 15.
    for (int i = 0; i < CNDDimensionArray::kMaxDimensions; ++i)
        EXPECT_TRUE(full.Add(Dimension(NDKind::X, 1), 0));
    EXPECT_FALSE(full.Add(Dimension(NDKind::X, 1), 0));
    EXPECT_EQ(full.GetCount(), 15);
}

TEST_F(DimensionsTest, SingleChannelCopiesRefuseChannelsOutsideTheDimension) {
    const CNDDimensionArray array =
        Dense({Dimension(NDKind::X, 4), Dimension(NDKind::Channel, 3), Dimension(NDKind::Z, 2)});
    // The first and last valid channel of three. The copy keeps its channel dimension with size 1
    // and is packed again, so the Z stride falls from 4 * 3 = 12 to 4.
    for (int32_t channel : {0, 2}) {
        const auto copy = array.CreateSingleChannelCopy(channel);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetChannelDimension()->GetSize(), 1u);
        EXPECT_EQ(Strides(*copy), (std::vector<uint32_t>{1, 4, 4}));
    }
    EXPECT_EQ(array.CreateSingleChannelCopy(3), nullptr);
    EXPECT_EQ(array.CreateSingleChannelCopy(-1), nullptr);
    // An array without a channel dimension also gives null, even for channel 0.
    EXPECT_EQ(CNDDimensionArray().CreateSingleChannelCopy(0), nullptr);
}

TEST_F(DimensionsTest, ReselArrayConvertsEveryDimensionWithoutExtent) {
    // X has a length of 0 and Y a real one, so only X is converted. It becomes kind Nx and takes
    // its size, 8, as its length in resels, while Y must come through unchanged.
    const CNDDimensionArray array = Dense({Dimension(NDKind::X, 8, Q(0, L"m"), Q(0, L"m")),
                                           Dimension(NDKind::Y, 4, Q(0, L"m"), Q(1e-6, L"m"))});
    const auto resels = array.CreateReselArray();
    ASSERT_EQ(resels->GetCount(), 2);
    EXPECT_EQ(resels->GetDimension(0)->GetDegreeOfFreedom().GetKind(), CNDDegreeOfFreedom::FromCode(L"Nx"));
    EXPECT_EQ(resels->GetDimension(0)->GetLength().GetValue(), 8);
    EXPECT_EQ(resels->GetDimension(0)->GetOrigin().GetUnitText(), CQuantity(Q(0, L"Resel")).GetUnitText());
    EXPECT_TRUE(*resels->GetDimension(1) == *array.GetDimension(1));
}

TEST_F(DimensionsTest, SplitRangeTakesTheWholeLeadingDimensions) {
    const CNDDimensionArray array =
        Dense({Dimension(NDKind::X, 512), Dimension(NDKind::Y, 512), Dimension(NDKind::Z, 10)});
    struct Case {
        CNDGenericCoordinate begin, end;
        bool split;
        int32_t leading;
        CNDGenericCoordinate restBegin, restEnd;
    };
    // Ends are inclusive, so 0 to 511 covers a size of 512. Whole dimensions are taken from the
    // front until the first partial one: with Y starting at 10 only X is leading, and Y and Z form
    // the rest. The split fails if the first dimension is already partial or if either end has the
    // wrong number of entries.
    const Case cases[] = {
        {{0, 0, 3}, {511, 511, 5}, true, 2, {3}, {5}},
        {{0, 10, 3}, {511, 511, 5}, true, 1, {10, 3}, {511, 5}},
        {{0, 0, 0}, {511, 511, 9}, true, 3, {}, {}},
        {{1, 0, 0}, {511, 511, 9}, false, 0, {}, {}},
        {{0, 0}, {511, 511}, false, 0, {}, {}},
        {{0, 0, 0}, {511, 511}, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // Both pointers start out null in every case, so a failed split can be seen to leave the
        // rest unset.
        std::unique_ptr<CNDGenericRange> rest;
        std::unique_ptr<CNDDimensionArray> leading;
        ASSERT_EQ(array.SplitRange(CNDGenericRange(c.begin, c.end), rest, leading), c.split);
        if (!c.split) {
            EXPECT_EQ(rest, nullptr);
            continue;
        }
        EXPECT_EQ(leading->GetCount(), c.leading);
        // When every dimension is whole, the rest is an empty range and not a null pointer, so it
        // can be used without a check.
        EXPECT_TRUE(rest->Begin().IsEqual(c.restBegin));
        EXPECT_TRUE(rest->End().IsEqual(c.restEnd));
    }
}

TEST_F(DimensionsTest, CoordinatesAndRangesAtTheirBoundaries) {
    CNDGenericCoordinate c{1};
    // Arguments are put in front one after the other, 5 and then 6, so the last one given ends up
    // first.
    c.Prepend(5, 6);
    EXPECT_EQ(c.Entries(), (std::vector<int32_t>{6, 5, 1}));
    EXPECT_THROW(c.Append(c), std::invalid_argument);
    EXPECT_THROW(c.GetAt(3), std::invalid_argument);
    EXPECT_THROW(c.GetAt(-1), std::invalid_argument);

    struct SumCase {
        CNDGenericCoordinate coordinate;
        int32_t n;
        bool inclusive;
        int32_t sum;
    };
    // Sums the entries before index n, and entry n too if inclusive: for 2, 3, 4 and n = 1 that is
    // 5 with it and 2 without. An index of -1 and an empty coordinate give 0, but an index past
    // the end of a filled coordinate throws.
    for (const SumCase& s :
         {SumCase{{2, 3, 4}, 1, true, 5}, SumCase{{2, 3, 4}, 1, false, 2}, SumCase{{2, 3, 4}, 0, false, 0},
          SumCase{{2, 3, 4}, 0, true, 2}, SumCase{{}, 0, true, 0}, SumCase{{7}, -1, true, 0}})
        EXPECT_EQ(s.coordinate.Sum(s.n, s.inclusive), s.sum);
    EXPECT_THROW(CNDGenericCoordinate({1, 2}).Sum(2, true), std::invalid_argument);

    struct OrderCase {
        CNDGenericCoordinate a, b;
        bool greater;
    };
    // The last entry decides first, as it belongs to the slowest dimension: 0, 2 is greater than
    // 9, 1 because 2 > 1. Coordinates of different length are not greater in either direction, so
    // two false results do not mean that they are equal.
    for (const OrderCase& o : {OrderCase{{9, 1}, {0, 2}, false}, OrderCase{{0, 2}, {9, 1}, true},
                               OrderCase{{1, 2}, {1, 2, 7}, false}, OrderCase{{1, 2, 7}, {1, 2}, false},
                               OrderCase{{}, {}, false}, OrderCase{{-1}, {-2}, true}})
        EXPECT_EQ(o.a.IsGreater(o.b), o.greater);

    // An entry of -1 in the argument matches any value, and entries beyond the coordinate's own
    // length are ignored. An argument shorter than the coordinate throws.
    EXPECT_TRUE(CNDGenericCoordinate({3, 4}).Matches({-1, 4, 9}));
    EXPECT_FALSE(CNDGenericCoordinate({3, 4}).Matches({2, -1}));
    EXPECT_TRUE(CNDGenericCoordinate().Matches({}));
    EXPECT_THROW(CNDGenericCoordinate({3, 4}).Matches({3}), std::invalid_argument);

    struct TailCase {
        CNDGenericCoordinate begin, end;
        int32_t k;
        CNDGenericCoordinate tailBegin;
    };
    // The tail drops the first k dimensions: k = 1 turns 1, 2, 3 into 2, 3, and k equal to the
    // count leaves an empty range. In the first case the two ends differ in length, and the tail
    // is empty too.
    for (const TailCase& t : {TailCase{{0, 0}, {9}, 0, {}}, TailCase{{1, 2, 3}, {4, 5, 6}, 1, {2, 3}},
                              TailCase{{1, 2, 3}, {4, 5, 6}, 2, {3}}, TailCase{{1, 2, 3}, {4, 5, 6}, 3, {}},
                              TailCase{{}, {}, 0, {}}}) {
        const CNDGenericRange range(t.begin, t.end);
        const auto tail = range.CreateTail(t.k);
        EXPECT_TRUE(tail->Begin().IsEqual(t.tailBegin)) << t.k;
        EXPECT_EQ(tail->GetDimensionCount(), t.tailBegin.GetSize());
    }
    // Ends of different length have no common dimension count, which is reported as -1.
    EXPECT_EQ(CNDGenericRange({0, 0}, {9}).GetDimensionCount(), -1);
    const CNDGenericRange box({1, 2, 3}, {4, 5, 6});
    // The head keeps the first k dimensions, the counterpart of the tail. Zero is allowed and
    // gives an empty range, while more dimensions than the range has is an error.
    EXPECT_EQ(box.CreateHead(0)->GetDimensionCount(), 0);
    EXPECT_TRUE(box.CreateHead(2)->End().IsEqual({4, 5}));
    EXPECT_THROW(box.CreateHead(4), std::invalid_argument);
    CNDGenericRange single;
    single.PrependDimension(7, 7);
    EXPECT_EQ(single.GetDimensionCount(), 1);
    CNDGenericCoordinate begin;
    begin.AssignBegin(single);
    EXPECT_TRUE(begin.IsEqual({7}));
}

TEST_F(DimensionsTest, IdentifiedObjectsTakeSuccessiveIds) {
    CNDIDObject first;
    CNDIDObject second;
    CNDIDObject third;
    // Ids are compared only with the first one, because other objects may have drawn numbers
    // earlier. No other object may be created between these three.
    EXPECT_EQ(second.GetID(), first.GetID() + 1);
    EXPECT_EQ(third.GetID(), first.GetID() + 2);
    EXPECT_EQ(third.GetCheckSum(0xFFFFFFFF), third.GetID());
}

} // namespace
