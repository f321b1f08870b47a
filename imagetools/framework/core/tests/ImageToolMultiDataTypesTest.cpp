/*
 * Checks the values an image tool passes around as text, and the lists that hold them. Selections
 * and merge entries write themselves as separated items and read themselves back; Items builds
 * such texts by hand, and RoundTrip sends a value through its text into a new one. The list tests
 * cover cloning, search by class and the question whether a channel is selected.
 */
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"
#include "imagetools/framework/core/TextList.h"

#include <clocale>
#include <gtest/gtest.h>
#include <vector>

namespace {

const CString kSeparator = CTextList::kSeparator;

// The separator follows each item, the last one included, as Join writes it.
CString Items(std::initializer_list<const wchar_t*> items) {
    CString text;
    for (const wchar_t* item : items)
        text += CString(item) + kSeparator;
    return text;
}

// Writes the value, reads the text into a default value, and answers that value.
template <typename T> T RoundTrip(const T& value) {
    CString text;
    value.ToString(text);
    // Starting from a default value, a field that the text fails to carry shows up as a difference
    // from the original.
    T read;
    EXPECT_TRUE(read.FromString(text)) << text.Str();
    return read;
}

TEST(TextListTest, ElementsTravelAsOneTextAndEmptyPiecesAreDropped) {
    CTextList list;
    list.assign({L"a", L"bc"});
    CString text;
    ASSERT_TRUE(list.Join(text));
    EXPECT_EQ(text, Items({L"a", L"bc"}));
    CTextList read;
    const std::pair<CString, std::vector<CString>> cases[] = {
        {text, {L"a", L"bc"}},
        {CString(L"a") + kSeparator + kSeparator + L"b" + kSeparator, {L"a", L"b"}},
        {CString(L"a") + kSeparator + L"bc", {L"a", L"bc"}},
        {CString(), {}},
    };
    for (const auto& [encoded, pieces] : cases) {
        // The same list is read into each time, so Split must replace the earlier elements: the
        // empty text has to leave none. A text without a separator at its end still yields its
        // last piece.
        ASSERT_TRUE(read.Split(encoded));
        EXPECT_EQ(std::vector<CString>(read.begin(), read.end()), pieces) << encoded.Str();
    }
    ASSERT_TRUE(CTextList().Join(text));
    EXPECT_EQ(text, CString());
}

TEST(ImageToolMultiDataTypesTest, EveryValueReadsBackWhatItWrites) {
    // Numbers are written and read the same whatever the program's locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The German locale uses a decimal comma. Where the system does not have it, setlocale changes
    // nothing and the test runs on in the current locale.
    CImageToolDimensionSelection dimension;
    dimension.SetSelection(L"t", 3, 10, 2);
    EXPECT_EQ(RoundTrip(dimension), dimension);

    CImageToolChannelSelection channels;
    channels.SetChannelFlag(2, true);
    channels.SetChannelFlag(4, false);
    EXPECT_EQ(RoundTrip(channels), channels);

    CImageToolMergeChannels mergeChannels;
    mergeChannels.SetEntry({3, -2});
    EXPECT_EQ(RoundTrip(mergeChannels), mergeChannels);

    CImageToolMergeDimensions mergeDimensions;
    mergeDimensions.SetEntry({L"z", 1.5, -2.25e-6, 0.0, 1e10, 7});
    CString text;
    mergeDimensions.ToString(text);
    // Floating-point fields are written with six decimals and an exponent, so about seven digits
    // survive the trip; values with more would not read back equal.
    EXPECT_EQ(text, Items({L"z", L"1.500000e+00", L"-2.250000e-06", L"0.000000e+00", L"1.000000e+10", L"7"}));
    EXPECT_EQ(RoundTrip(mergeDimensions), mergeDimensions);
    // The locale belongs to the whole process and must be set back for later tests. The checks
    // above are EXPECT and not ASSERT, so this is reached even when one fails.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(ImageToolMultiDataTypesTest, ATextOfTheWrongItemCountLeavesTheValue) {
    CImageToolDimensionSelection unnamed;
    // An empty name makes an empty piece, which splitting drops, so too few items arrive and the
    // text is refused.
    unnamed.SetSelection(L"", 1, 2, 1);
    CString text;
    unnamed.ToString(text);
    CImageToolDimensionSelection read;
    read.SetSelection(L"z", 4, 5, 6);
    const CImageToolDimensionSelection before = read;
    EXPECT_FALSE(read.FromString(text));
    EXPECT_EQ(read, before);
    CImageToolMergeChannels channels;
    EXPECT_FALSE(channels.FromString(Items({L"1", L"2", L"3"})));

    // Only the last item decides; an unreadable earlier one keeps its field.
    CImageToolMergeDimensions merge;
    merge.SetEntry({L"x", 9.0, 1.0, 1.0, 1.0, 1});
    EXPECT_TRUE(merge.FromString(Items({L"t", L"none", L"2", L"3e0", L"4.5", L"12ab"})));
    // The item none is no number, so the second field keeps its 9.0; 12ab is read up to its first
    // letter and gives 12.
    SMergeDimensionEntry entry;
    merge.GetEntry(entry);
    EXPECT_EQ(entry, (SMergeDimensionEntry{L"t", 9.0, 2.0, 3.0, 4.5, 12}));
}

TEST(ImageToolMultiDataTypesTest, ChannelFlagsAreCountedFromOne) {
    CImageToolChannelSelection selection;
    ASSERT_TRUE(selection.FromString(Items({L"1", L"0", L"1"})));
    EXPECT_EQ(selection.GetChannelCount(), 3);
    int32_t selected = 0;
    selection.GetSelectedCount(selected);
    EXPECT_EQ(selected, 2);
    bool flag = true;
    // Channel 0 does not exist: the call fails and also sets the flag to false. Channel 4, past
    // the three stored flags, is no failure and simply reads as not selected.
    EXPECT_FALSE(selection.GetChannelFlag(0, flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(selection.GetChannelFlag(3, flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(selection.GetChannelFlag(4, flag));
    EXPECT_FALSE(flag);

    // Reading stops at the first item that is no number and keeps the flags before it.
    EXPECT_FALSE(selection.FromString(Items({L"1", L"x", L"1"})));
    // The failed reading has already replaced the three earlier flags, so only the one before x is
    // left.
    EXPECT_EQ(selection.GetChannelCount(), 1);
    EXPECT_TRUE(selection.FromString(CString()));
    EXPECT_EQ(selection.GetChannelCount(), 0);

    EXPECT_FALSE(selection.SetChannelFlag(0, true));
    // Setting channel 5 in an empty selection creates channels 1 to 4 as not selected.
    ASSERT_TRUE(selection.SetChannelFlag(5, true));
    CString text;
    selection.ToString(text);
    EXPECT_EQ(text, Items({L"0", L"0", L"0", L"0", L"1"}));
}

TEST(ImageToolMultiDataTypesTest, TheCountOfADimensionSelectionFollowsItsStep) {
    // The count is the length of the range over the step, rounded down: 3 to 10 has 8 entries, and
    // 8 / 2 = 4. It does not fall to 0 when the step exceeds the range, as in 1 / 5, and a step of
    // 0 counts as 1.
    const std::tuple<int32_t, int32_t, int32_t, int32_t> cases[] = {
        {3, 10, 2, 4}, {1, 10, 3, 3}, {1, 1, 5, 1}, {2, 9, 1, 8}, {2, 9, 0, 8}};
    for (const auto& [first, last, step, expected] : cases) {
        CImageToolDimensionSelection selection;
        selection.SetSelection(L"z", first, last, step);
        int32_t count = 0;
        selection.GetCount(count);
        EXPECT_EQ(count, expected) << first << ".." << last << " by " << step;
    }
}

TEST(ImageToolMultiDataTypesTest, AListHoldsClonesAndFindsValuesByTheirExactClass) {
    CITDimensionList list;
    // A list without a channel selection restricts nothing, so any channel counts as selected.
    EXPECT_TRUE(list.IsChannelSelected(7));
    CImageToolDimensionSelection dimension;
    dimension.SetSelection(L"z", 1, 3, 1);
    CImageToolChannelSelection channels;
    channels.SetChannelFlag(2, true);
    ASSERT_TRUE(list.Add(dimension));
    ASSERT_TRUE(list.Add(channels));
    const CImageToolDimensionSelection added = dimension;
    // Changing the original after Add must not reach the list, which holds its own clone.
    dimension.SetSelection(L"t", 1, 1, 1);
    EXPECT_EQ(*static_cast<CImageToolDimensionSelection*>(list.GetAt(0)), added);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);

    EXPECT_EQ(list.FindByType(typeid(CImageToolChannelSelection)), 1);
    // The second argument is the index to start from: the dimension selection sits at 0, so a
    // search from 1 misses it. The base class matches no element, because only the exact class
    // counts.
    EXPECT_EQ(list.FindByType(typeid(CImageToolDimensionSelection), 1), -1);
    EXPECT_EQ(list.FindByType(typeid(CImageToolMultiDataTyp)), -1);
    EXPECT_EQ(list.FindByType(typeid(CImageToolChannelSelection), 2), -1);
    ASSERT_NE(list.GetChannelSelection(), nullptr);
    EXPECT_TRUE(list.IsChannelSelected(2));
    EXPECT_FALSE(list.IsChannelSelected(1));
    // Once a channel selection is in the list, channels beyond its flags count as not selected.
    EXPECT_FALSE(list.IsChannelSelected(3));
    EXPECT_FALSE(list.IsChannelSelected(0));

    CITDimensionList copy;
    copy = list;
    ASSERT_EQ(copy.GetCount(), 2);
    // The copy has clones of its own, equal in value at other addresses, so emptying it leaves the
    // first list with both values.
    EXPECT_NE(copy.GetAt(1), list.GetAt(1));
    EXPECT_EQ(*copy.GetChannelSelection(), channels);
    copy.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(list.GetCount(), 2);
}

} // namespace
