/*
 * Tests the client's data classes on their own, without a service: image descriptions, time stamps
 * and their lists, string vectors and attachments. Small builders make dimensions, channels and
 * whole stacks, from which the tests derive frame counts, byte spans and frame indices. Several
 * tests write an object to XML and compare what is read back, others feed hand-written XML to see
 * what is skipped, replaced or refused. The time stamp lists build on the image descriptions,
 * since the description sets how many stamps fit.
 */
#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"
#include "store/base/XML_DOMDocument.h"
#include "store/client/VeskAttachment.h"
#include "store/client/VeskImageDescription.h"
#include "store/client/VeskStringVector.h"
#include "store/client/VeskTimeStampList.h"
#include "store/client/tests/NoteAttachment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace KetraVessamo {
namespace {

// The values matter, because the hand-written XML below names dimensions by the same numbers in
// its DimID attributes.
constexpr EDimIdentifier kX = EDimIdentifier(1);
constexpr EDimIdentifier kY = EDimIdentifier(2);
constexpr EDimIdentifier kZ = EDimIdentifier(3);
constexpr EDimIdentifier kT = EDimIdentifier(4);

CVeskDimensionDescription Dimension(EDimIdentifier id, ULONG elements, ULONG bytes, ULONG bits = 0) {
    CVeskDimensionDescription dimension;
    dimension.DimID = id;
    dimension.NumberOfElements = elements;
    dimension.Increment = CVeskMemoryIncrement(bytes, bits);
    return dimension;
}

CVeskChannelDescription Channel(EChannelTag tag, ULONG resolution, ULONG offsetBytes = 0,
                                ULONG offsetBits = 0) {
    CVeskChannelDescription channel;
    channel.ChannelTag = tag;
    channel.Resolution = resolution;
    channel.Offset = CVeskMemoryIncrement(offsetBytes, offsetBits);
    return channel;
}

// 512 x 512 bytes per plane, z planes, the channels one plane after another.
CVeskImageDescription Stack(int channels, ULONG planes) {
    CVeskImageDescription description;
    // Channel c starts c * 262144 bytes into the memory, the size of one plane, and gets tag c +
    // 1.
    for (int c = 0; c < channels; ++c)
        description.AddChannelDescription(Channel(EChannelTag(c + 1), 8, ULONG(c) * 512 * 512), false);
    description.AddDimDescription(Dimension(kX, 512, 1), false);
    description.AddDimDescription(Dimension(kY, 512, 512), false);
    // One z step passes over the planes of all channels: with two channels it is 524288 bytes, so
    // the second channel's plane lies inside the step.
    description.AddDimDescription(Dimension(kZ, planes, ULONG(channels) * 512 * 512), false);
    return description;
}

CXML_DOMNode Parse(CXML_DOMDocument& document, const char16_t* xml) {
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void.
    EXPECT_TRUE(document.LoadXML(xml));
    return document.GetRootElementNode();
}

class VeskImageDescriptionTest : public platform::testing::HermeticTest {};

// The dimensions go in as x, y, z with increments 512, 2 and 1024, and are expected back as y, x,
// z, the smallest increment first.
TEST_F(VeskImageDescriptionTest, KeepsDimensionsSortedByIncrementAndRefusesDuplicatesAndIdZero) {
    CVeskImageDescription description;
    EXPECT_TRUE(description.AddDimDescription(Dimension(kX, 10, 512), false));
    EXPECT_TRUE(description.AddDimDescription(Dimension(kY, 10, 2), false));
    EXPECT_TRUE(description.AddDimDescription(Dimension(kZ, 10, 1024), false));
    EXPECT_FALSE(description.AddDimDescription(Dimension(kY, 99, 4096), false));
    // Refused although replacing is allowed, so the refusal comes from the identifier and not from
    // a duplicate.
    EXPECT_FALSE(description.AddDimDescription(Dimension(VeskDimNone, 5, 1), true));
    ASSERT_EQ(description.GetNumberOfDimensions(), 3);
    EXPECT_EQ(description.GetDimDescription(0).Increment.m_Bytes, 2u);
    EXPECT_EQ(description.GetDimDescription(1).Increment.m_Bytes, 512u);
    EXPECT_EQ(description.GetDimDescription(2).Increment.m_Bytes, 1024u);
    // Still 10 and not 99: the refused duplicate left the stored dimension unchanged.
    EXPECT_EQ(description.GetDimDescription(kY).NumberOfElements, 10u);
    // Replacing re-sorts: y now lies outermost.
    EXPECT_TRUE(description.AddDimDescription(Dimension(kY, 7, 4096), true));
    EXPECT_EQ(description.GetDimDescription(2).DimID, kY);

    // Looking up by position and by identifier fail differently: a position outside 0 to 2 throws
    // out_of_range, an absent identifier throws CVeskException.
    EXPECT_THROW(description.GetDimDescription(3), std::out_of_range);
    EXPECT_THROW(description.GetDimDescription(-1), std::out_of_range);
    EXPECT_THROW(description.GetDimDescription(kT), CVeskException);
    EXPECT_THROW(description.GetChannelDescription(VeskChannelNone), CVeskException);
    EXPECT_FALSE(description.HasDimension(VeskDimNone));
}

TEST_F(VeskImageDescriptionTest, ChannelsKeepTheirOrderAndAreReplacedOnlyWhenAsked) {
    CVeskImageDescription description;
    EXPECT_TRUE(description.AddChannelDescription(Channel(VeskChannelBlue, 8), false));
    EXPECT_TRUE(description.AddChannelDescription(Channel(VeskChannelRed, 8), false));
    EXPECT_FALSE(description.AddChannelDescription(Channel(VeskChannelRed, 12), false));
    // Blue and red alone are not enough; the image counts as RGB once green has joined, in
    // whatever order the three were added.
    EXPECT_FALSE(description.IsRGBImage());
    EXPECT_TRUE(description.AddChannelDescription(Channel(VeskChannelGreen, 8), false));
    EXPECT_TRUE(description.IsRGBImage());
    EXPECT_TRUE(description.AddChannelDescription(Channel(VeskChannelRed, 12), true));
    // The replaced red channel stays at position 1, where it was first added, since channels are
    // not sorted as dimensions are.
    EXPECT_EQ(description.GetChannelDescription(1).Resolution, 12u);
    EXPECT_EQ(description.GetChannelDescription(0).ChannelTag, VeskChannelBlue);
    // Untagged channels never collide.
    EXPECT_TRUE(description.AddChannelDescription(Channel(VeskChannelNone, 8), false));
    EXPECT_TRUE(description.AddChannelDescription(Channel(VeskChannelNone, 8), false));
    EXPECT_EQ(description.GetNumberOfChannels(), 5);
    // With five channels the last position is 4, so 5 is the first one out of range.
    EXPECT_THROW(description.SetChannelDescription(Channel(VeskChannelRed, 8), 5), std::out_of_range);
}

TEST_F(VeskImageDescriptionTest, RoundTripsThroughXml) {
    CVeskImageDescription description = Stack(2, 10);
    // The channel is a copy; the changes reach the description only through SetChannelDescription
    // below.
    CVeskChannelDescription channel = description.GetChannelDescription(1);
    channel.NameOfMeasuredQuantity = u"Intensity";
    channel.Min = -1.5;
    channel.Max = 4095;
    channel.Unit = u"V";
    channel.LUTName = u"Green";
    channel.IsLUTInverted = true;
    channel.DataType = 3;
    description.SetChannelDescription(channel, 1);
    CVeskDimensionDescription z = description.GetDimDescription(kZ);
    z.Origin = 1e-6;
    z.Length = 2.5e-5;
    z.Unit = u"m";
    // A bit part beside the byte increment, so that losing it in the XML would break the
    // comparison.
    z.Increment.m_Bits = 3;
    description.AddDimDescription(z, true);

    const CVeskImageDescription copy(description.ToXML());
    EXPECT_TRUE(copy == description);
    EXPECT_EQ(copy.GetChannelDescription(1).LUTName, CVeskString(u"Green"));
}

TEST_F(VeskImageDescriptionTest, ReadsXmlLeniently) {
    CXML_DOMDocument document;
    const CXML_DOMNode node = Parse(document, u"<ImageDescription><Channels>"
                                              u"<ChannelDescription ChannelTag='1' Resolution='12'/>"
                                              u"<ChannelDescription ChannelTag='1' IsLUTInverted='7'/>"
                                              u"<Other/></Channels><Dimensions>"
                                              u"<DimensionDescription DimID='0' BytesInc='1'/>"
                                              u"<DimensionDescription DimID='2' BytesInc='512'/>"
                                              u"<DimensionDescription DimID='1' BytesInc='1'/>"
                                              u"</Dimensions></ImageDescription>");
    const CVeskImageDescription description(node);
    ASSERT_EQ(description.GetNumberOfChannels(), 1);
    // Any number other than the usual 1 would do here: the 7 is read as true.
    EXPECT_TRUE(description.GetChannelDescription(0).IsLUTInverted);
    // The second element gives no Resolution and gets the default 8 instead of keeping the 12 of
    // the first: a duplicate replaces the whole channel and is not merged into it.
    EXPECT_EQ(description.GetChannelDescription(0).Resolution, 8u); // the later duplicate replaced it
    // The default maximum fits the default resolution: 2 to the power of 8, less 1.
    EXPECT_EQ(description.GetChannelDescription(0).Max, 255.0);
    // The entry with DimID 0 was dropped. The other two come back sorted by increment, x before y,
    // although the XML lists y first.
    ASSERT_EQ(description.GetNumberOfDimensions(), 2);
    EXPECT_EQ(description.GetDimDescription(0).DimID, kX);

    CXML_DOMDocument other;
    EXPECT_THROW(CVeskImageDescription(Parse(other, u"<Image/>")), CVeskException);
}

TEST_F(VeskImageDescriptionTest, FramesAndPlanarChannels) {
    // A frame is one x-y plane of one channel, so 2 channels with 10 planes each make 20.
    EXPECT_EQ(Stack(2, 10).GetNumberOfFrames(), 20u);
    EXPECT_EQ(Stack(1, 10).GetNumberOfFrames(), 10u);
    EXPECT_TRUE(Stack(2, 10).ChannelsArePlanar());

    CVeskImageDescription interleaved;
    interleaved.AddChannelDescription(Channel(VeskChannelRed, 8, 0), false);
    interleaved.AddChannelDescription(Channel(VeskChannelGreen, 8, 1), false);
    interleaved.AddDimDescription(Dimension(kX, 512, 3), false);
    // Green starts at byte 1, inside the x step of 3 bytes, so the channels alternate from pixel
    // to pixel. This layout is answered with an exception, not with false.
    EXPECT_THROW(interleaved.ChannelsArePlanar(), CVeskException);
}

TEST_F(VeskImageDescriptionTest, SpannedBytesCountIncrementsBitsOffsetsAndOneValue) {
    CVeskImageDescription frame;
    frame.AddChannelDescription(Channel(VeskChannelRed, 12), false);
    frame.AddDimDescription(Dimension(kX, 512, 2), false);
    frame.AddDimDescription(Dimension(kY, 512, 1024), false);
    // The last value starts at 511 * 2 + 511 * 1024 = 524286, and its 12 bits take 2 more bytes.
    EXPECT_EQ(frame.GetSpannedBytes(), 524288u);

    CVeskImageDescription bits;
    bits.AddChannelDescription(Channel(VeskChannelRed, 1), false);
    bits.AddDimDescription(Dimension(kX, 100, 0, 1), false);
    // 100 bits packed together would fit into 13 bytes. The 14 agree with 99 one-bit steps rounded
    // up to 13 bytes, plus one byte for the value itself.
    EXPECT_EQ(bits.GetSpannedBytes(), 14u);

    // Products that pass 32 bits are counted in full rather than wrapped.
    CVeskImageDescription huge;
    huge.AddDimDescription(Dimension(kX, 0x10000, 1), false);
    // The last y step starts at 0x10000 * 0x10000, exactly 2 to the power of 32, which would wrap
    // to 0 in 32 bits.
    huge.AddDimDescription(Dimension(kY, 0x10001, 0x10000), false);
    EXPECT_GT(huge.GetSpannedBytes(), 0xFFFFFFFFULL);
}

class VeskTimeStampTest : public platform::testing::HermeticTest {};

ULARGE_INTEGER Words(DWORD high, DWORD low) {
    ULARGE_INTEGER value{};
    value.u.HighPart = high;
    value.u.LowPart = low;
    return value;
}

TEST_F(VeskTimeStampTest, ComparesAndCountsInSixtyFourBits) {
    const CVeskTimeStamp high(Words(1, 0));
    const CVeskTimeStamp low(Words(0, 0xFFFFFFFF));
    EXPECT_TRUE(high > low);
    EXPECT_TRUE(low < high && low <= high && high >= low && !(high == low));
    // 0x100000000 less 0xFFFFFFFF is 1, which needs a borrow from the high word.
    EXPECT_TRUE(high - low == CVeskTimeStamp(Words(0, 1)));
    CVeskTimeStamp sum(Words(0, 0xFFFFFFF0));
    // The low words add up to 0x100000010: 0x10 stays, and the carry makes the high word 0 + 2 + 1
    // = 3.
    sum += CVeskTimeStamp(Words(2, 0x20));
    EXPECT_EQ(sum.GetHighWord(), 3u);
    EXPECT_EQ(sum.GetLowWord(), 0x10u);
    // Taking 0x11 from a low word of 0x10 borrows again, so the high word falls to 2 and the low
    // word becomes 0xFFFFFFFF.
    sum -= CVeskTimeStamp(Words(0, 0x11));
    EXPECT_EQ(sum.GetHighWord(), 2u);
    EXPECT_EQ(sum.GetLowWord(), 0xFFFFFFFFu);
}

TEST_F(VeskTimeStampTest, ConvertsToUtcCalendarTimeAndRoundTripsThroughXml) {
    // 2000-01-01 00:00:00.000 UTC, and 2024-02-29 13:14:15.678.
    const uint64_t y2k = 125911584000000000ULL;
    const CVeskTimeStamp first(Words(DWORD(y2k >> 32), DWORD(y2k)));
    const SYSTEMTIME a = first.GetAsSysTime();
    EXPECT_EQ(a.wYear, 2000);
    EXPECT_EQ(a.wMonth, 1);
    EXPECT_EQ(a.wDay, 1);
    // SYSTEMTIME counts the days of the week from Sunday as 0, so 6 is a Saturday.
    EXPECT_EQ(a.wDayOfWeek, 6);
    EXPECT_EQ(a.wHour + a.wMinute + a.wSecond + a.wMilliseconds, 0);
    // From the first of January 2000 to the 29th of February 2024 there are 8825 days: 24 * 365, 6
    // leap days and 59 days of 2024. The unit is 100 nanoseconds, so a second is 10000000 and 678
    // milliseconds are 6780000.
    const uint64_t leap = y2k + (uint64_t(8825) * 86400 + 13 * 3600 + 14 * 60 + 15) * 10000000 + 6780000;
    const SYSTEMTIME b = CVeskTimeStamp(Words(DWORD(leap >> 32), DWORD(leap))).GetAsSysTime();
    EXPECT_EQ(b.wYear, 2024);
    EXPECT_EQ(b.wMonth, 2);
    EXPECT_EQ(b.wDay, 29);
    EXPECT_EQ(b.wHour, 13);
    EXPECT_EQ(b.wMinute, 14);
    EXPECT_EQ(b.wSecond, 15);
    EXPECT_EQ(b.wMilliseconds, 678);

    const CXML_DOMNode node = first.ToXML();
    CVeskString text;
    ASSERT_TRUE(node.GetNodeAsString(text));
    EXPECT_NE(text.ToUtf8().find("HighInteger=\"" + std::to_string(y2k >> 32) + "\" LowInteger="),
              std::string::npos);
    EXPECT_TRUE(CVeskTimeStamp(node) == first);
}

TEST_F(VeskTimeStampTest, TheDefaultIsNow) {
    const CVeskTimeStamp now;
    EXPECT_GE(now.GetAsSysTime().wYear, 2024);
}

TEST_F(VeskTimeStampTest, AListHoldsOneStampPerFrameAndRoundTrips) {
    CVeskTimeStampList list(Stack(2, 10));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(list.AddTimeStamp(CVeskTimeStamp(Words(0, DWORD(i)))));
    // The 20 frames of the description already have their stamps, so one more is refused.
    EXPECT_FALSE(list.AddTimeStamp(CVeskTimeStamp(Words(0, 99))));
    EXPECT_EQ(list.GetNumberOfTimeStamps(), 20);
    // Position 20 is one past the end: reading there throws, while writing there just returns
    // false.
    EXPECT_THROW(list.GetTimeStamp(20), CVeskException);
    EXPECT_FALSE(list.SetTimeStamp(20, CVeskTimeStamp()));
    EXPECT_TRUE(list.SetTimeStamp(3, CVeskTimeStamp(Words(7, 7))));
    // Only the number of frames counts here: one channel with 20 planes matches two channels with
    // 10.
    EXPECT_TRUE(list.IsCompatibleWith(Stack(1, 20)));
    EXPECT_FALSE(list.IsCompatibleWith(Stack(1, 19)));

    const CVeskTimeStampList copy(Stack(2, 10), list.ToXML());
    EXPECT_TRUE(copy == list);
    EXPECT_FALSE(copy == CVeskTimeStampList(Stack(2, 10)));

    // A longer list read for the description keeps only what fits; other children are skipped.
    CXML_DOMDocument document;
    CXML_DOMNode node(document, NODE_ELEMENT, u"TimeStampList");
    node.CreateAndAppendChildNode(NODE_ELEMENT, u"Other");
    for (int i = 0; i < 25; ++i)
        node.CopyAndAppendChildNode(CVeskTimeStamp(Words(0, DWORD(i))).ToXML());
    // Of the stamps 0 to 24 the first 20 are kept, so the last one has the low word 19.
    const CVeskTimeStampList kept(Stack(2, 10), node);
    ASSERT_EQ(kept.GetNumberOfTimeStamps(), 20);
    EXPECT_EQ(kept.GetTimeStamp(19).GetLowWord(), 19u);
    // The first child is the Other element; a node of the wrong name gives an empty list instead
    // of an exception.
    EXPECT_EQ(CVeskTimeStampList(Stack(2, 10), node.GetChildNode(0)).GetNumberOfTimeStamps(), 0);
}

TEST_F(VeskTimeStampTest, FrameIndicesCountOnlyTheDimensionsBeyondOneFrame) {
    struct Case {
        int channels;
        int channel;
        int z;
        int expected;
    };
    // One channel: the plane. Two planar channels: the channel inside each plane step.
    for (const Case& c : {Case{1, 0, 3, 3}, Case{1, 0, 9, 9}, Case{2, 1, 3, 7}, Case{2, 0, 9, 18}}) {
        const CVeskImageDescription description = Stack(c.channels, 10);
        const CVeskTimeStampList list(description);
        CVeskDimIndexMap position;
        position[kZ] = c.z;
        const int index = list.CalculateFrameIndex(c.channel, position);
        EXPECT_EQ(index, c.expected) << c.channels << " channels, channel " << c.channel << ", z " << c.z;
        EXPECT_LT(ULONG(index), description.GetNumberOfFrames());
    }
    const CVeskTimeStampList list(Stack(2, 10));
    CVeskDimIndexMap position;
    position[kZ] = 3;
    // Here the channel is given by its tag rather than its position. Green is the second channel's
    // tag, so the result is again 7; a tag that is absent or none gives -1.
    EXPECT_EQ(list.CalculateFrameIndex(VeskChannelGreen, position), 7);
    EXPECT_EQ(list.CalculateFrameIndex(VeskChannelNone, position), -1);
    EXPECT_EQ(list.CalculateFrameIndex(EChannelTag(9), position), -1);
    // Channels stored outside every other dimension are counted last.
    CVeskImageDescription outer;
    outer.AddChannelDescription(Channel(VeskChannelRed, 8, 0), false);
    outer.AddChannelDescription(Channel(VeskChannelGreen, 8, 512 * 512 * 10), false);
    outer.AddDimDescription(Dimension(kX, 512, 1), false);
    outer.AddDimDescription(Dimension(kY, 512, 512), false);
    outer.AddDimDescription(Dimension(kZ, 10, 512 * 512), false);
    // The second channel starts after all 10 planes, so its plane 3 has the index 10 + 3.
    EXPECT_EQ(CVeskTimeStampList(outer).CalculateFrameIndex(1, position), 13);
}

class VeskStringVectorTest : public platform::testing::HermeticTest {};

TEST_F(VeskStringVectorTest, HoldsItsColumnsAndRefusesOthers) {
    CVeskStringVector vector(3);
    CVeskString value(u"x");
    ASSERT_EQ(vector.GetNumberOfColumns(), 3);
    EXPECT_TRUE(vector.GetColumn(2, value));
    // A column that was never set reads as an empty text and overwrites the x put there before.
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_FALSE(vector.SetColumn(3, u"no"));
    EXPECT_FALSE(vector.SetColumn(-1, u"no"));
    EXPECT_TRUE(vector.SetColumn(1, u"yes"));
    EXPECT_TRUE(vector.GetColumn(1, value));
    EXPECT_EQ(value, CVeskString(u"yes"));
    // A negative number of columns is taken as none.
    vector.Reset(-2);
    EXPECT_EQ(vector.GetNumberOfColumns(), 0);
}

using testing::NoteAttachment;

class VeskAttachmentTest : public platform::testing::HermeticTest {};

TEST_F(VeskAttachmentTest, WritesItsNameAndApplicationAndChecksThemOnReading) {
    NoteAttachment note;
    note.text = u"focus drifted";
    const CXML_DOMNode node = note.ToXML();
    CVeskString xml;
    ASSERT_TRUE(node.GetNodeAsString(xml));
    EXPECT_NE(xml.ToUtf8().find("<Attachment Name=\"Note\" Application=\"Quorvel\""), std::string::npos);
    NoteAttachment back;
    EXPECT_TRUE(back.FromXML(node));
    EXPECT_EQ(back.text, note.text);

    CXML_DOMDocument document;
    // The name and the text are right, but the application differs, and that alone makes the
    // reading fail.
    EXPECT_FALSE(back.FromXML(Parse(document, u"<Attachment Name='Note' Application='Other' Text='x'/>")));
    // A node without content is refused with false, not with an exception.
    EXPECT_FALSE(back.FromXML(CXML_DOMNode()));
}

} // namespace
} // namespace KetraVessamo
