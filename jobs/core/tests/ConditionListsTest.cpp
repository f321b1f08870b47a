/*
 * Pins down the arithmetic, pairing, ordering and archive format of the laser-line, detector and
 * compensation lists. Small builders make entries with known values, and ValuesOf flattens laser
 * lines into rows of numbers so that a table of cases can be compared in one loop. Detector
 * archives go through Stored and Loaded, which run the list's own Serialize over a stream in
 * memory. Failing calls are also checked for what they leave behind: an emptied result after a
 * refused collection, an untouched list after a refused archive or index.
 */
#include "jobs/core/ConditionLists.h"

#include "platform/classlib/Archive.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ConditionListsTest = platform::testing::HermeticTest;

// The kind is fixed at 10, so two lines built here never fail to pair because of their AOTF; a
// test of that case changes the kind afterwards.
SLaserLineSetting Line(LONG wavelength, LONG intensity, LONG welvar = -1) {
    SLaserLineSetting line;
    line.Wavelength = wavelength;
    line.Intensity = intensity;
    line.WelvarValue = welvar;
    line.AotfKind = 10;
    return line;
}

SDetectorCondition Condition(LONG channel, LONG highVoltage, LONG offset) {
    SDetectorCondition condition;
    condition.Channel = channel;
    condition.HighVoltage = highVoltage;
    condition.Offset = offset;
    return condition;
}

// Scale divides by the factor, adds one half and drops the fraction: 5 / 2 = 2.5 becomes 3, and 4
// / 2 = 2 stays 2. A value of -1 gets no special treatment, so -0.5 + 0.5 turns it into 0.
TEST_F(ConditionListsTest, ScalingRoundsHalfUpAndTruncatesTowardZero) {
    CLaserLineSettingArray lines{Line(488, 5), Line(514, 4, -1)};
    lines.Scale(2.0);
    EXPECT_EQ(lines[0].Intensity, 3);
    EXPECT_EQ(lines[1].Intensity, 2);
    EXPECT_EQ(lines[1].WelvarValue, 0);
    // A factor of zero is ignored instead of being divided by, so the result of the previous call
    // remains.
    lines.Scale(0.0);
    EXPECT_EQ(lines[0].Intensity, 3);
}

TEST_F(ConditionListsTest, DifferencesHoldTheChangedEntriesOfMatchingLists) {
    const CDetectorConditionArray a{Condition(1, 300, 10), Condition(2, 50, 5)};
    const CDetectorConditionArray b{Condition(2, 50, 5), Condition(1, 100, 4)};
    CDetectorConditionArray difference{Condition(9, 9, 9)};
    // Entries pair by channel, not by position: channel 1 gives 300 - 100 = 200 and 10 - 4 = 6,
    // while channel 2 is equal on both sides and drops out. The preset entry for channel 9 must
    // vanish.
    ASSERT_TRUE(difference.CollectDifference(a, b));
    EXPECT_EQ(difference, (CDetectorConditionArray{Condition(1, 200, 6)}));
    EXPECT_TRUE(difference.CollectDifference(a, a));
    EXPECT_TRUE(difference.empty());
    // Two entries against one cannot pair, nor can channel 2 against channel 3. The answer matters
    // because the result is empty here just as it is for equal lists, which answer true.
    EXPECT_FALSE(difference.CollectDifference(a, CDetectorConditionArray{Condition(1, 0, 0)}));
    EXPECT_TRUE(difference.empty());
    EXPECT_FALSE(
        difference.CollectDifference(a, CDetectorConditionArray{Condition(1, 0, 0), Condition(3, 0, 0)}));

    CLaserLineSettingArray lines{Line(488, 10), Line(561, 7)};
    lines.AddMatching(CLaserLineSettingArray{Line(488, 5), Line(514, 100)});
    EXPECT_EQ(lines[0].Intensity, 15);
    EXPECT_EQ(lines[1].Intensity, 7);
}

TEST_F(ConditionListsTest, CompensationEntriesStayInPositionOrder) {
    CIntensityCompensationArray entries;
    for (const LONG position : {20, 10, 30, 10}) {
        SIntensityCompensationInfo entry;
        entry.ZPosition = position;
        // The mode carries the insertion number, which makes the order of the two entries at
        // position 10 visible: the later one goes behind the earlier, giving modes 1 and 3.
        entry.ZUseMode = LONG(entries.size());
        entries.InsertSorted(std::move(entry));
    }
    std::vector<std::pair<LONG, LONG>> order;
    for (const SIntensityCompensationInfo& entry : entries)
        order.emplace_back(entry.ZPosition, entry.ZUseMode);
    EXPECT_EQ(order, (std::vector<std::pair<LONG, LONG>>{{10, 1}, {10, 3}, {20, 0}, {30, 2}}));
    // Without a mode the first entry of the position is found; asking for mode 3 passes over index
    // 0. A position between two entries gives -1, not the place where it would be inserted.
    EXPECT_EQ(entries.Find(10), 0);
    EXPECT_EQ(entries.Find(10, 3), 1);
    EXPECT_EQ(entries.Find(15), -1);

    // The -1 of a failed Find can be passed on: it is refused like the index one past the end, and
    // the list stays as it was.
    EXPECT_FALSE(entries.RemoveEntry(-1));
    EXPECT_FALSE(entries.RemoveEntry(LONG(entries.size())));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries.RemoveEntry(0));
    EXPECT_EQ(entries.front().ZUseMode, 3);
}

// Line 488 with normal values 10 / 300 and ROI values 4 / 500; line 561 with 0 / -1 and 7 / 20.
CLaserLineSettingArray TwoSets() {
    SLaserLineSetting blue = Line(488, 10, 300);
    blue.RoiIntensity = 4;
    blue.RoiWelvarValue = 500;
    // Double mode and value set are on for the blue line only, so an operation that wrongly writes
    // a constant into them shows in one of the two rows.
    blue.DoubleMode = 1;
    blue.ValueSet = 1;
    SLaserLineSetting yellow = Line(561, 0, -1);
    yellow.RoiIntensity = 7;
    yellow.RoiWelvarValue = 20;
    return {blue, yellow};
}

// Intensity, ROI intensity, beam-splitter value, ROI beam-splitter value, double mode, value set.
using LineValues = std::vector<std::vector<LONG>>;

// Wavelength and AOTF kind are not part of a row, so comparisons through this function do not
// notice a change in them.
LineValues ValuesOf(const CLaserLineSettingArray& lines) {
    LineValues values;
    for (const SLaserLineSetting& line : lines)
        values.push_back({line.Intensity, line.RoiIntensity, line.WelvarValue, line.RoiWelvarValue,
                          line.DoubleMode, line.ValueSet});
    return values;
}

TEST_F(ConditionListsTest, ValueSetOperationsRewriteEveryLine) {
    struct Case {
        const char* name;
        std::function<void(CLaserLineSettingArray&)> apply;
        LineValues expected;
    };
    // A negative value set leaves each line's own in place. The clearing calls always write 0 as
    // the intensity; their argument chooses between -1 and 0 for the beam-splitter values.
    // ClearIntensities resets the double mode as well, ClearRoiValues does not. MaxSets compares
    // column by column, so the blue line ends with 10 from its normal set and 500 from its ROI
    // set.
    const Case cases[] = {
        {"SetValueSet 2", [](auto& l) { l.SetValueSet(2); }, {{10, 4, 300, 500, 1, 2}, {0, 7, -1, 20, 0, 2}}},
        {"SetValueSet -1",
         [](auto& l) { l.SetValueSet(-1); },
         {{10, 4, 300, 500, 1, 1}, {0, 7, -1, 20, 0, 0}}},
        {"ClearIntensities none",
         [](auto& l) { l.ClearIntensities(true); },
         {{0, 0, -1, -1, 0, 1}, {0, 0, -1, -1, 0, 0}}},
        {"ClearIntensities zero",
         [](auto& l) { l.ClearIntensities(false); },
         {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}}},
        {"ClearRoiValues none",
         [](auto& l) { l.ClearRoiValues(true); },
         {{10, 0, 300, -1, 1, 1}, {0, 0, -1, -1, 0, 0}}},
        {"ClearRoiValues zero",
         [](auto& l) { l.ClearRoiValues(false); },
         {{10, 0, 300, 0, 1, 1}, {0, 0, -1, 0, 0, 0}}},
        {"SwapSets", [](auto& l) { l.SwapSets(); }, {{4, 10, 500, 300, 1, 1}, {7, 0, 20, -1, 0, 0}}},
        {"CopyNormalToRoi",
         [](auto& l) { l.CopyNormalToRoi(); },
         {{10, 10, 300, 300, 1, 1}, {0, 0, -1, -1, 0, 0}}},
        {"CopyRoiToNormal",
         [](auto& l) { l.CopyRoiToNormal(); },
         {{4, 4, 500, 500, 1, 1}, {7, 7, 20, 20, 0, 0}}},
        {"MaxSets", [](auto& l) { l.MaxSets(); }, {{10, 10, 500, 500, 1, 1}, {7, 7, 20, 20, 0, 0}}},
    };
    for (const Case& c : cases) {
        // The operations work in place, so each case needs its own pair of lines.
        CLaserLineSettingArray lines = TwoSets();
        c.apply(lines);
        EXPECT_EQ(ValuesOf(lines), c.expected) << c.name;
    }
}

TEST_F(ConditionListsTest, CollectionsAnswerFalseForListsThatDoNotPair) {
    const CLaserLineSettingArray a = TwoSets();
    CLaserLineSettingArray b = TwoSets();
    b[1].Intensity = 9;
    // Reversing the list shows that lines pair by what they are, not by their index.
    std::reverse(b.begin(), b.end());
    CLaserLineSettingArray otherLine = TwoSets();
    // The wavelength stays 488, so the differing kind alone has to break the pair.
    otherLine[0].AotfKind = 20;
    CLaserLineSettingArray otherSet = TwoSets();
    otherSet[0].ValueSet = 0;
    const CLaserLineSettingArray shorter{a[0]};

    struct Case {
        const char* name;
        bool (CLaserLineSettingArray::*collect)(const CLaserLineSettingArray&, const CLaserLineSettingArray&);
        const CLaserLineSettingArray& b;
        bool answer;
        LineValues result;
    };
    const Case cases[] = {
        {"changed", &CLaserLineSettingArray::CollectChanged, b, true, {{9, 7, -1, 20, 0, 0}}},
        {"changed of equal lists", &CLaserLineSettingArray::CollectChanged, a, true, {}},
        {"changed of a shorter list", &CLaserLineSettingArray::CollectChanged, shorter, false, {}},
        {"changed without a match", &CLaserLineSettingArray::CollectChanged, otherLine, false, {}},
        {"difference", &CLaserLineSettingArray::CollectDifference, b, true, {{-9, 0, 0, 0, 0, 0}}},
        {"difference of equal lists", &CLaserLineSettingArray::CollectDifference, a, true, {}},
        {"maximum",
         &CLaserLineSettingArray::CollectMaximum,
         b,
         true,
         {{10, 4, 300, 500, 1, 1}, {9, 7, -1, 20, 0, 0}}},
        {"maximum with another value set", &CLaserLineSettingArray::CollectMaximum, otherSet, false, {}},
        {"maximum of a shorter list", &CLaserLineSettingArray::CollectMaximum, shorter, false, {}},
    };
    for (const Case& c : cases) {
        // The leftover line reveals a collection that returns without emptying its target, in the
        // refused cases too.
        CLaserLineSettingArray result{Line(1, 1)};
        EXPECT_EQ((result.*c.collect)(a, c.b), c.answer) << c.name;
        EXPECT_EQ(ValuesOf(result), c.result) << c.name;
    }

    // The maximum takes the double mode of either list.
    CLaserLineSettingArray single = TwoSets();
    single[0].DoubleMode = 0;
    CLaserLineSettingArray maximum;
    // The first list has the double mode off and the second has it on, so a maximum that copied
    // the flag from its first argument would give 0.
    ASSERT_TRUE(maximum.CollectMaximum(single, a));
    EXPECT_EQ(maximum[0].DoubleMode, 1);
}

TEST_F(ConditionListsTest, CommonLinesAreMatchingLinesLitInBothLists) {
    const CLaserLineSettingArray a{Line(488, 10), Line(561, 0), Line(0, 5)};
    // Only 488 counts: 561 is dark, and an entry with wavelength 0 is no line, whatever its
    // intensity.
    EXPECT_EQ(CLaserLineSettingArray::CountCommonLines(a, a), 1);
    EXPECT_EQ(CLaserLineSettingArray::CountCommonLines(a, {Line(488, 1), Line(561, 8), Line(633, 5)}), 1);
    EXPECT_EQ(CLaserLineSettingArray::CountCommonLines(a, {Line(488, 0), Line(561, 8), Line(0, 5)}), 0);
    EXPECT_EQ(CLaserLineSettingArray::CountCommonLines(a, {Line(488, 10)}), 0);
}

// Channel 3, active, 700 V, offset -20, external dynamics 5 / 6 on, reference correction, value set 1,
// as 32-bit Windows laid the record out: padding after Active and after ReferenceCorrection.
const std::vector<BYTE> kConditionRecord = {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xBC, 0x02, 0x00,
                                            0x00, 0xEC, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00,
                                            0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};

// Holds the same values as kConditionRecord, so the two have to be changed together.
SDetectorCondition RecordedCondition() {
    SDetectorCondition condition = Condition(3, 700, -20);
    condition.Active = 1;
    condition.ExtDynGain = 5;
    condition.ExtDynOffset = 6;
    condition.ExtDynActive = 1;
    condition.ReferenceCorrection = 1;
    condition.ValueSet = 1;
    return condition;
}

// The bytes are taken while the archive is still open, so this relies on Serialize's output having
// reached the stream by then.
std::vector<BYTE> Stored(CDetectorConditionArray conditions) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    conditions.Serialize(archive);
    return stream.Bytes();
}

// The second argument is the list's content before loading, which lets a test check whether
// loading replaces it or appends to it.
CDetectorConditionArray Loaded(std::vector<BYTE> bytes, CDetectorConditionArray into = {}) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    into.Serialize(archive);
    return into;
}

std::vector<BYTE> Concatenated(std::initializer_list<std::vector<BYTE>> parts) {
    std::vector<BYTE> bytes;
    for (const std::vector<BYTE>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST_F(ConditionListsTest, ADetectorListIsArchivedAsItsCountAndThe32ByteRecords) {
    const CDetectorConditionArray conditions{RecordedCondition(), Condition(1, 0, 0)};
    // Two entries make 2 + 2 * 32 = 66 bytes. The second record is its channel in 4 bytes followed
    // by 28 zeros.
    const std::vector<BYTE> bytes =
        Concatenated({{0x02, 0x00}, kConditionRecord, {0x01, 0, 0, 0}, std::vector<BYTE>(28, 0)});
    EXPECT_EQ(Stored(conditions), bytes);
    EXPECT_EQ(Loaded(bytes, {Condition(9, 9, 9)}), conditions);
    // A stored count of zero still replaces the old content, leaving an empty list.
    EXPECT_EQ(Loaded({0x00, 0x00}, {Condition(9, 9, 9)}), CDetectorConditionArray{});

    // Padding bytes are not read.
    std::vector<BYTE> padded = Concatenated({{0x01, 0x00}, kConditionRecord});
    // The 2 skips the count. Byte 5 of the record follows Active at byte 4, and byte 26 follows
    // ReferenceCorrection at byte 25, so both lie in the padding.
    padded[2 + 5] = padded[2 + 26] = 0xAA;
    EXPECT_EQ(Loaded(padded), CDetectorConditionArray{RecordedCondition()});
}

TEST_F(ConditionListsTest, ADetectorCountBeyondTheDataIsRefusedAndTheListStays) {
    // In turn: two records announced but one present, a count field filled with FF, a record one
    // byte short, and a count cut in half.
    const std::vector<BYTE> damaged[] = {
        Concatenated({{0x02, 0x00}, kConditionRecord}),
        Concatenated({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, kConditionRecord}),
        Concatenated({{0x01, 0x00}, std::vector<BYTE>(kConditionRecord.begin(), kConditionRecord.end() - 1)}),
        {0x01},
    };
    for (const std::vector<BYTE>& bytes : damaged) {
        platform::MemoryArchiveStream stream(bytes);
        CArchive archive(stream, CArchive::load);
        // This entry has to survive the exception, so loading must not clear or partly fill the
        // list before the data has proved complete.
        CDetectorConditionArray conditions{Condition(9, 9, 9)};
        try {
            conditions.Serialize(archive);
            ADD_FAILURE() << bytes.size() << " bytes were read";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.GetCause(), CArchiveException::endOfFile);
        }
        EXPECT_EQ(conditions, CDetectorConditionArray{Condition(9, 9, 9)});
    }
}

TEST_F(ConditionListsTest, MergedShutterUseKeepsEveryFlagThatAnySettingSet) {
    SShutterUse use;
    use.UseVisibleShutter = 1;
    use.Clear();
    EXPECT_EQ(use, SShutterUse{});
    SShutterUse chaser;
    chaser.UseChaserUVShutter = 1;
    use.Merge(chaser);
    EXPECT_EQ(use, chaser);
    SShutterUse visible;
    visible.UseVisibleShutter = 1;
    use.Merge(visible);
    // Merging only ever adds flags, so an empty use merged last takes nothing away.
    use.Merge(SShutterUse{});
    EXPECT_EQ(use.UseVisibleShutter, 1);
    EXPECT_EQ(use.UseChaserUVShutter, 1);
    EXPECT_EQ(use.UseUVShutter + use.UseMPShutter + use.UseChaserVisibleShutter, 0);
}

} // namespace

TEST_F(ConditionListsTest, SetAtGrowFillsTheGapWithZeroLinesAndAddAppendsInFieldOrder) {
    CLaserLineSettingArray lines;
    EXPECT_EQ(lines.Add(488, 1, 200, 50, 7, 8, 1, 1, 10), 0);
    // The list holds one line, so writing index 3 grows it to four and creates indices 1 and 2 as
    // fillers.
    lines.SetAtGrow(3, Line(633, 90));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (SLaserLineSetting{488, 1, 200, 50, 7, 8, 1, 1, 10}));
    // Fillers are zero in every field, so code that takes -1 as the sign of a missing
    // beam-splitter value does not find that sign in them.
    for (size_t gap : {1u, 2u})
        EXPECT_EQ(lines[gap], (SLaserLineSetting{0, 0, 0, 0, 0, 0, 0, 0, 0}))
            << "no default -1 in a new line";
    EXPECT_EQ(lines[3].Wavelength, 633);
    EXPECT_EQ(lines.Add(561, 2, 0, 0, -1, -1, 0, 0, 20), 4);
    lines.SetAtGrow(0, Line(405, 3));
    EXPECT_EQ(lines[0].Wavelength, 405) << "an index inside replaces";
    EXPECT_EQ(lines.size(), 5u);
    // A negative index throws before the list is touched, so the size stays 5.
    EXPECT_THROW(lines.SetAtGrow(-1, Line(1, 1)), std::invalid_argument);
    EXPECT_EQ(lines.size(), 5u);
}
