/*
 * Checks image descriptions in the two forms they are stored in, data blocks and the experiment
 * store's own structures, and then how they are copied and how experiment records sit among their
 * settings. Cells() builds the reference description, whose block must equal a fixture byte for
 * byte; ReadOneBlock feeds original or altered bytes back in. Several tests compute offsets from
 * the end of that fixture or from its sample description, so Cells(), the fixture and these
 * offsets have to change together. Equality of descriptions does not cover the name and comment,
 * which is why names are checked separately.
 */
#include "TestValues.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/tests/BlockFixtures.h"

#include "automation/core/SettingStrings.h"
#include "platform/testing/HermeticTest.h"

namespace {

using KetraVessamo::CVeskChannelDescription;
using KetraVessamo::CVeskDimensionDescription;
using KetraVessamo::CVeskImageDescription;

class ImageDescriptionTest : public platform::testing::HermeticTest {};

// The description whose block is the fixture image_description.hex.
std::unique_ptr<CNDImageDescription> Cells() {
    // Later tests count on this order of dimensions: X at 0, Y at 1 and a channel dimension of
    // size 2 at index 2.
    auto description = std::make_unique<CNDImageDescription>(true);
    CNDSampleDescription& sample = description->GetSampleDescription();
    sample.SetBytesPerSample(2);
    sample.SetBitsPerSample(12);
    // 4095 is 2^12 - 1, the largest value of the 12 bits used out of each 2-byte sample.
    sample.SetMaximumValue(4095, L"");
    sample.SetMinimumValue(0, L"");
    description->AddDimension(Dimension(NDKind::X, 512, Q(0, L"m"), Q(0.0256, L"m")), 0);
    description->AddDimension(Dimension(NDKind::Y, 512, Q(-0.001, L"m"), Q(0.0256, L"m")), 0);
    description->AddDimension(Dimension(NDKind::Channel, 2), 0);
    description->SetNameAndComment(L"Cells", L"");
    // Makes the XML <RootNode><Note>hi</Note></RootNode>, 36 characters, a length on which offsets
    // in the block tests depend.
    description->GetChildNode(u"Note").CreateAndAppendChildNode(KetraVessamo::NODE_TEXT, u"").SetText(u"hi");
    return description;
}

CString XmlOf(CNDImageDescription& description) {
    KetraVessamo::CVeskString xml;
    // Goes through the document's own writer, so tests compare the text that results and not the
    // node structure.
    description.GetXMLDocument().GetXMLAsString(xml);
    return CString::FromUtf16(std::u16string_view(xml.GetStr()));
}

// Reads the description from a block set holding only this block.
bool ReadOneBlock(CNDImageDescription& description, DWORD tag, DWORD version,
                  const std::vector<BYTE>& bytes) {
    // A fresh block set keeps other blocks out: whatever the description holds afterwards comes
    // from these bytes or from its defaults.
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    accumulator.AddBlock(tag, version, DWORD(bytes.size()), bytes.data());
    return description.ReadFromDataBlocks(accumulator);
}

TEST_F(ImageDescriptionTest, DescriptionBlockMatchesItsFixtureBothWays) {
    const auto cells = Cells();
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    ASSERT_TRUE(cells->WriteToDataBlocks(accumulator));
    // Writing is compared with the fixture, not with a later read, so a format change made alike
    // in writer and reader still shows up.
    EXPECT_EQ(BlockBytes(accumulator, CNDImageDescription::kBlockTag),
              ReadHexFixture("image_description.hex"));
    EXPECT_EQ(BlockVersion(accumulator, CNDImageDescription::kBlockTag), 3002u);

    CNDImageDescription read;
    // Literal numbers instead of the constants pin the tag and version that stored blocks carry.
    ASSERT_TRUE(ReadOneBlock(read, 20, 3002, ReadHexFixture("image_description.hex")));
    EXPECT_TRUE(read == *cells);
    EXPECT_EQ(read.GetName(), L"Cells");
    EXPECT_EQ(XmlOf(read), L"<RootNode><Note>hi</Note></RootNode>");
    // No lookup table block was in the set, and the attachment still has 32 entries.
    EXPECT_EQ(read.GetLUTAttachment()->GetSize(), 32);
}

TEST_F(ImageDescriptionTest, OlderBlocksHaveNoXmlAndUnknownVersionsAreRefused) {
    std::vector<BYTE> bytes = ReadHexFixture("image_description.hex");
    // The XML closes the block: a 4-byte field, then 36 characters and a terminator of 2 bytes
    // each, 78 bytes in all.
    const size_t xmlBytes = 4 + 37 * 2;
    std::vector<BYTE> older(bytes.begin(), bytes.end() - std::ptrdiff_t(xmlBytes));
    CNDImageDescription read;
    // Version 3001 ends before the XML, so cutting those bytes off gives a complete older block.
    // Reading it leaves an empty root node.
    ASSERT_TRUE(ReadOneBlock(read, 20, 3001, older));
    EXPECT_EQ(read.GetName(), L"Cells");
    EXPECT_EQ(XmlOf(read), L"<RootNode/>");

    // The bytes are the good ones, so the version alone causes the refusal, and it comes before
    // any dimension is taken over.
    for (const DWORD version : {DWORD(3000), DWORD(3003), DWORD(2000)}) {
        CNDImageDescription refused;
        EXPECT_FALSE(ReadOneBlock(refused, 20, version, bytes)) << version;
        EXPECT_EQ(refused.GetDimensionCount(), 0);
    }
    CNDImageDescription unparsable;
    // A node from before the read shows whether old XML survives when the new text cannot be
    // parsed. It must not.
    unparsable.GetChildNode(u"Old");
    // "</RootNode>" with its slash turned into a "<" does not parse.
    std::vector<BYTE> broken = bytes;
    // Counted from the end: 2 bytes of terminator and 22 bytes for the 11 characters of the end
    // tag put its "<" at size - 24 and its slash at size - 22. Overwriting the low byte is enough
    // for an ASCII character.
    broken[bytes.size() - 22] = '<';
    // XML that does not parse is no reason to refuse the block; the description is read and gets
    // an empty root.
    ASSERT_TRUE(ReadOneBlock(unparsable, 20, 3002, broken));
    EXPECT_EQ(XmlOf(unparsable), L"<RootNode/>");
    // Dropping the last 2 bytes leaves the text shorter than stored, and that does make the read
    // fail.
    std::vector<BYTE> truncated(bytes.begin(), bytes.end() - 2);
    EXPECT_FALSE(ReadOneBlock(*std::make_unique<CNDImageDescription>(), 20, 3002, truncated));
}

// A damaged description is refused when it is read, with what is wrong, before any later code meets it.
TEST_F(ImageDescriptionTest, DamagedDescriptionsAreRefusedWithWhatIsWrong) {
    const std::vector<BYTE> bytes = ReadHexFixture("image_description.hex");
    // The dimensions follow the sample description: version, count, then the first one's kind and size.
    const size_t dimensions = WrittenBytes(Cells()->GetSampleDescription()).size();
    // The fields are 4 bytes each: the version at dimensions + 0, then the count at + 4 and the
    // first dimension's kind at + 8 and size at + 12.
    const size_t count = dimensions + 4, kind = dimensions + 8, size = dimensions + 12;
    // Counted from the start of the block, where the sample description stands.
    const size_t bytesPerSample = 8;
    struct Case {
        const char* damage;
        size_t offset; // of a u32 to overwrite
        uint32_t value;
        size_t kept; // bytes kept of the block, all when 0
        std::wstring problem;
    };
    // Messages number dimensions from 1. The size 0xFFFFFFF6 is read as signed, 2^32 - 10 becoming
    // -10. The two cut cases write the count 3 that is already there, so the cut is their sole
    // damage: kind + 2 ends the block halfway through the first kind, dimensions + 2 halfway
    // through the version.
    for (const Case& c : {
             Case{"unknown kind", kind, 0x0000FF78, 0, L"has dimension 1 of the unknown kind 0x0000FF78"},
             Case{"unknown kind of two letters", kind, 0x00790078, 0,
                  L"has dimension 1 of the unknown kind 0x00790078"},
             Case{"zero size", size, 0, 0, L"has dimension 1 of size 0"},
             Case{"negative size", size, 0xFFFFFFF6, 0, L"has dimension 1 of size -10"},
             Case{"more dimensions than allowed", count, 16, 0, L"declares 16 dimensions, more than 15"},
             Case{"cut in a dimension", count, 3, kind + 2, L"has dimension 1 cut short"},
             Case{"cut before the dimensions", count, 3, dimensions + 2, L"has its dimensions cut short"},
             Case{"no bytes per sample", bytesPerSample, 0, 0, L"declares 0 bytes per sample"},
         }) {
        SCOPED_TRACE(c.damage);
        std::vector<BYTE> damaged = bytes;
        // Low byte first, as the block stores its numbers: 16 is written as 10 00 00 00.
        for (size_t i = 0; i < 4; ++i)
            damaged[c.offset + i] = BYTE(c.value >> (8 * i));
        // Cutting has to come after the overwriting. In the case cut before the dimensions the
        // count lies at dimensions + 4, beyond the dimensions + 2 bytes kept, and would be written
        // outside the vector.
        if (c.kept > 0)
            damaged.resize(c.kept);
        // ReadOneBlock does not pass on the problem text, so the block set is built here.
        CIODataAkkumulator accumulator;
        accumulator.AddBlockSet();
        accumulator.AddBlock(CNDImageDescription::kBlockTag, 3002, DWORD(damaged.size()), damaged.data());
        CNDImageDescription read;
        CString problem;
        EXPECT_FALSE(read.ReadFromDataBlocks(accumulator, &problem));
        EXPECT_EQ(std::wstring(problem.GetString()), c.problem);
        // The refused description stays empty; it does not keep the dimensions read before the
        // damage was met.
        EXPECT_EQ(read.GetDimensionCount(), 0);
    }
}

// The store holds at most 2^32 - 1 bytes of an image: a description of more is told with its sizes, and
// sizes whose product passes 64 bits are more too.
TEST_F(ImageDescriptionTest, ADescriptionOfMoreSamplesThanTheStoreHoldsIsToldWithItsSizes) {
    // 65536 x 32768 samples of 2 bytes are 2^32 bytes, one more than allowed.
    CNDImageDescription wide;
    wide.SetBytesPerSample(2);
    wide.AddDimension(Dimension(NDKind::X, 65536), 0);
    wide.AddDimension(Dimension(NDKind::Y, 32768), 0);
    // A dimension of size 1 adds nothing to the product, and the message leaves it out.
    wide.AddDimension(Dimension(NDKind::Channel, 1), 0);
    EXPECT_EQ(
        std::wstring(CNDMultiDimImage::WhyNotStorable(wide).GetString()),
        L"declares 65536 x 32768 samples, more than the experiment store holds for one image (4294967295 "
        L"bytes, samples of 2 bytes)");
    CNDImageDescription many;
    // If the product were allowed to wrap, a huge image could look small enough to store. Here it
    // matters that there is a message, not what it says.
    for (int32_t i = 0; i < CNDDimensionArray::kMaxDimensions; ++i)
        many.AddDimension(Dimension(NDKind::X, CNDDimensionArray::kMaxSize), 0);
    EXPECT_FALSE(CNDMultiDimImage::WhyNotStorable(many).IsEmpty());
    // An empty text means storable: Cells() needs 512 x 512 x 2 x 2 bytes, 1048576.
    EXPECT_TRUE(CNDMultiDimImage::WhyNotStorable(*Cells()).IsEmpty());
}

TEST_F(ImageDescriptionTest, AllBlocksRoundTripWithSequencesLutsBandsAndTimes) {
    auto cells = Cells();
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    luts->Add(CNDLUTDescription::FromName(L"Red"));
    luts->Add(CNDLUTDescription::FromName(L"Glow,Inverted"));
    // The description takes over the attachment, so luts must not be used after this line.
    cells->SetLUTAttachment(std::move(luts));
    // Reset sets the number of bands, one for each of the two channels, and has to precede
    // SetBand, whose index 1 is the second of them.
    cells->GetChannelAttachment()->Reset(2);
    cells->GetChannelAttachment()->SetBand(1, Q(5e-7, L"m"), Q(5.5e-7, L"m"));
    auto times = std::make_unique<CNDTimeInfo>();
    // The time information gets the dimensions first, and then a time stamp is added to it.
    times->SetDimensionArray(cells->GetDimensionArray());
    times->AddTimeStamp(std::make_unique<CNDTimeStamp>());
    cells->SetTimeInfo(std::move(times));
    SSequenceInfo first;
    first.name = L"Sequence 1";
    SSequenceInfo second;
    second.name = L"Sequence 2";
    cells->AddSequenceInfo(first);
    cells->AddSequenceInfo(second);

    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    ASSERT_TRUE(cells->WriteToDataBlocks(accumulator));
    CNDImageDescription read;
    ASSERT_TRUE(read.ReadFromDataBlocks(accumulator));
    EXPECT_TRUE(read == *cells);
    // Lookup tables, time stamps and sequences are compared one by one, so a block lost on the way
    // shows up by itself.
    EXPECT_TRUE(*read.GetLUTAttachment() == *cells->GetLUTAttachment());
    EXPECT_EQ(read.GetTimeInfo()->GetTimeStampCount(), 1);
    ASSERT_EQ(read.GetSequenceInfoCount(), 2);
    SSequenceInfo info;
    ASSERT_TRUE(read.GetSequenceInfo(1, info));
    EXPECT_TRUE(info == second);
    // Two sequences have the indexes 0 and 1; asking for 2 returns false and does not throw.
    EXPECT_FALSE(read.GetSequenceInfo(2, info));

    std::vector<BYTE> sequences = BlockBytes(accumulator, CNDImageDescription::kSequenceTag);
    // Byte 4 is the low byte of the count of names, which was 2. The reader must notice that the
    // data ends early and refuse the block.
    sequences[4] = 200; // more names than the block holds
    EXPECT_FALSE(ReadOneBlock(*std::make_unique<CNDImageDescription>(), 90, 2000, sequences));
}

TEST_F(ImageDescriptionTest, StoreDescriptionOfPlanarChannels) {
    CNDImageDescription description;
    description.SetBytesPerSample(2);
    description.SetBitsPerSample(16);
    description.AddDimension(Dimension(NDKind::X, 512), 0);
    description.AddDimension(Dimension(NDKind::Y, 512), 0);
    description.AddDimension(Dimension(NDKind::Channel, 3), 0);
    // The channel dimension has no letter in the code text.
    EXPECT_EQ(description.GetDimensionCodeText(), L"xy");
    description.GetLUTAttachment()->SetDefault();
    CVeskImageDescription stored;
    ASSERT_TRUE(description.ToVeskImageDescription(stored));
    // Channels leave the list of dimensions and become channel descriptions of their own, so x, y
    // and channel give 2 dimensions and 3 channels.
    ASSERT_EQ(stored.GetNumberOfDimensions(), 2);
    EXPECT_EQ(stored.GetDimDescription(0).Increment.m_Bytes, 2u);
    // A line is 512 x 2 = 1024 bytes and a plane 512 x 1024 = 524288. Channel planes follow each
    // other, which puts channel 2 at 1048576.
    EXPECT_EQ(stored.GetDimDescription(1).Increment.m_Bytes, 1024u);
    ASSERT_EQ(stored.GetNumberOfChannels(), 3);
    EXPECT_EQ(stored.GetChannelDescription(1).Offset.m_Bytes, 524288u);
    EXPECT_EQ(stored.GetChannelDescription(2).Offset.m_Bytes, 1048576u);
    EXPECT_EQ(VeskStringToString(stored.GetChannelDescription(2).LUTName), L"Blue");

    // With RGB samples the three channels are the colours inside one sample, at byte offsets 0, 1
    // and 2 and with the tags 1 to 3.
    description.GetSampleDescription().SetKind(NDSampleKind::Rgb);
    ASSERT_TRUE(description.ToVeskImageDescription(stored));
    // The target still held three channels from the conversion before; a count of 3 and not 6
    // shows that they are replaced.
    ASSERT_EQ(stored.GetNumberOfChannels(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored.GetChannelDescription(i).ChannelTag, i + 1);
        EXPECT_EQ(stored.GetChannelDescription(i).Offset.m_Bytes, ULONG(i));
    }

    CNDImageDescription logical;
    logical.AddDimension(Dimension(NDKind::X, 4), 0);
    logical.AddDimension(Dimension(NDKind::LogicalChannel, 2), 0);
    logical.AddDimension(Dimension(CNDDegreeOfFreedom::FromCode(L"rt"), 3), 0);
    ASSERT_TRUE(logical.ToVeskImageDescription(stored));
    // A logical channel dimension also turns into store channels, although FindChannelDimension
    // does not report it.
    EXPECT_EQ(stored.GetNumberOfChannels(), 2);
    EXPECT_EQ(logical.FindChannelDimension(), nullptr);
    EXPECT_EQ(stored.GetNumberOfDimensions(), 1); // x and the unknown kind share identifier 1
}

TEST_F(ImageDescriptionTest, StoreDescriptionConvertsBackToTheSameDescription) {
    auto cells = Cells();
    cells->GetSampleDescription().SetQuantityName(L"I1");
    // The range of the channel dimension is made equal to that of the samples before the trip, and
    // the comparison at the end has to hold with it.
    cells->GetDimension(2)->SetRange(cells->GetSampleDescription().GetRange());
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromName(L"Red"));
    luts->Add(CNDLUTDescription::FromName(L"Glow,Inverted"));
    cells->SetLUTAttachment(std::move(luts));
    // Time becomes dimension 3, behind the channels, so that its index differs between the two
    // forms.
    cells->AddDimension(Dimension(NDKind::T, 3, Q(0, L"s"), Q(2.5, L"s")), 0);
    CVeskImageDescription stored;
    ASSERT_TRUE(cells->ToVeskImageDescription(stored));
    // Built from the stored description, so the conversion has to be done first.
    const KetraVessamo::CVeskTimeStampList times(stored);
    // The list has a default entry besides its elements. The default's scanner records become the
    // settings of the description, and the elements become its sequences.
    CVeskAttachmentHardwareSettingList settings;
    settings.m_default.m_name = KetraVessamo::CVeskString(u"default");
    CScannerSettingRecord zoom;
    zoom.Set(L"Zoom", CLVariant(LONG(2)), 0, L"", L"Zoom");
    settings.m_default.m_scannerSetting.AddRecord(zoom);
    settings.push_back(
        CHardwareSetting(KetraVessamo::CVeskString(u"Seq 1"), CScannerSetting(), CFilterSetting()));
    CNDChannelAttachment bands;
    bands.Reset(2);
    // Both sides get two reset bands, so the bands start out equal.
    cells->GetChannelAttachment()->Reset(2);
    CVeskAttachmentImageXMLDocument xml;
    xml.SetFromDocument(cells->GetXMLDocument());
    const auto back =
        CNDImageDescription::FromVesk(KetraVessamo::CVeskString(u"Cells"), KetraVessamo::CVeskString(u"c"),
                                      stored, times, settings, bands, xml);
    // Holds although the comments differ, "c" here and an empty one in Cells().
    EXPECT_TRUE(*back == *cells);
    EXPECT_EQ(back->GetName(), L"Cells");
    EXPECT_EQ(back->GetComment(), L"c");
    ASSERT_EQ(back->GetLUTAttachment()->GetSize(), 2);
    EXPECT_EQ(back->GetLUTAttachment()->ElementAt(1).GetFullName(), L"Glow,Inverted");
    // Counted without the channels: x, y and t are 0, 1 and 2 in the store, while t is at index 3
    // in cells.
    EXPECT_EQ(back->GetTimeInfo()->GetTimeDimension(), 2);
    EXPECT_EQ(back->GetScannerSetting()->count(L"Zoom"), 1u);
    // The default entry does not count as a sequence, which leaves "Seq 1".
    ASSERT_EQ(back->GetSequenceInfoCount(), 1);
    SSequenceInfo sequence;
    back->GetSequenceInfo(0, sequence);
    EXPECT_EQ(sequence.name, L"Seq 1");
    EXPECT_EQ(XmlOf(*back), L"<RootNode><Note>hi</Note></RootNode>");
}

// Describes a stack of 512 x 512 x 10 with two channels of 16 bits. The caller chooses the byte
// increments and the offset of the second channel, and these decide where the channel dimension
// belongs.
CVeskImageDescription TwoChannelStack(ULONG xBytes, ULONG yBytes, ULONG zBytes, ULONG channelOffset) {
    CVeskImageDescription stored;
    // Each entry is the dimension's identifier, then its number of elements and its increment in
    // bytes.
    const std::pair<int32_t, std::pair<ULONG, ULONG>> dims[] = {
        {1, {512, xBytes}}, {2, {512, yBytes}}, {3, {10, zBytes}}};
    for (const auto& [id, sizeAndBytes] : dims) {
        CVeskDimensionDescription dimension;
        dimension.DimID = KetraVessamo::EDimIdentifier(id);
        dimension.NumberOfElements = sizeAndBytes.first;
        dimension.Length = 1e-4;
        dimension.Unit = KetraVessamo::CVeskString(u"m");
        dimension.Increment = KetraVessamo::CVeskMemoryIncrement(sizeAndBytes.second, 0);
        stored.AddDimDescription(dimension, true);
    }
    CVeskChannelDescription channel;
    channel.Resolution = 16;
    channel.Max = 65535;
    stored.AddChannelDescription(channel, false);
    // The same object is changed and added again, so the first channel keeps the offset it was
    // added with.
    channel.Offset = KetraVessamo::CVeskMemoryIncrement(channelOffset, 0);
    stored.AddChannelDescription(channel, false);
    return stored;
}

TEST_F(ImageDescriptionTest, DimensionArraysFromStoredDescriptionsPlaceTheChannels) {
    struct Case {
        ULONG xBytes, yBytes, zBytes, channelOffset;
        std::vector<uint32_t> kinds;
    };
    // The channels go behind Z when their offset is larger than Z's increment, as 2097152 >
    // 1048576, and otherwise between Y and Z. An equal offset, 524288 in the last case, still puts
    // them before Z. So does an offset of 2, where the channels alternate sample by sample.
    const Case cases[] = {
        {2, 1024, 1048576, 524288, {NDKind::X, NDKind::Y, NDKind::Channel, NDKind::Z}},
        {4, 2048, 1048576, 2, {NDKind::X, NDKind::Y, NDKind::Channel, NDKind::Z}},
        {2, 1024, 1048576, 2097152, {NDKind::X, NDKind::Y, NDKind::Z, NDKind::Channel}},
        {2, 1024, 524288, 524288, {NDKind::X, NDKind::Y, NDKind::Channel, NDKind::Z}},
    };
    for (const Case& c : cases) {
        const auto array =
            CNDDimensionArray::FromVesk(TwoChannelStack(c.xBytes, c.yBytes, c.zBytes, c.channelOffset));
        std::vector<uint32_t> kinds;
        std::vector<uint32_t> strides;
        for (int32_t i = 0; i < array->GetCount(); ++i) {
            kinds.push_back(array->GetDimension(i)->GetDegreeOfFreedom().GetKind());
            strides.push_back(array->GetDimension(i)->GetStride());
        }
        EXPECT_EQ(kinds, c.kinds) << c.channelOffset;
        // Strides are worked out anew from the sizes. The increments passed in are not all dense,
        // since in the third case Z's 1048576 is twice a plane of 524288 bytes.
        EXPECT_TRUE(array->IsDensePacked());
        EXPECT_EQ(array->GetChannelDimension()->GetSize(), 2u);
    }
    const auto first = CNDDimensionArray::FromVesk(TwoChannelStack(2, 1024, 1048576, 524288));
    // Counted in samples, not bytes: 512 x 512 x 2 channels lie before Z, which makes 524288 where
    // the stored increment was 1048576 bytes.
    EXPECT_EQ(first->GetDimension(3)->GetStride(), 524288u);
    EXPECT_EQ(first->GetDimension(0)->GetLength(), Q(1e-4, L"m"));

    CVeskImageDescription flat;
    CVeskDimensionDescription x;
    x.DimID = KetraVessamo::EDimIdentifier(1);
    x.NumberOfElements = 8;
    flat.AddDimDescription(x, true);
    CVeskChannelDescription channel;
    channel.Resolution = 12;
    flat.AddChannelDescription(channel, false);
    const auto single = CNDDimensionArray::FromVesk(flat);
    // A single channel still gets a dimension, of size 1, so x alone turns into two dimensions.
    ASSERT_EQ(single->GetCount(), 2);
    EXPECT_EQ(single->GetDimension(1)->GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    EXPECT_EQ(single->GetDimension(1)->GetSize(), 1u);
    // 12 bits are rounded up to 2 whole bytes. With true the channel counts as RGB, which takes 3
    // bytes whatever the resolution.
    EXPECT_EQ(CNDSampleDescription::FromChannel(channel, false).GetBytesPerSample(), 2);
    EXPECT_EQ(CNDSampleDescription::FromChannel(channel, true).GetBytesPerSample(), 3);
    EXPECT_EQ(CNDSampleDescription::FromChannel(channel, true).GetKind(), NDSampleKind::Rgb);
}

TEST_F(ImageDescriptionTest, CopiesKeepWhatTheirFlagsSay) {
    auto cells = Cells();
    CScannerSettingRecord record;
    CLVariant value(CString(L"Exp"));
    record.Set(L"Experiment_Information", value, 1, L"", L"Experiment");
    cells->GetScannerSetting()->AddRecord(record);
    CScannerSettingRecord zoom;
    zoom.Set(L"Zoom", CLVariant(LONG(2)), 0, L"", L"Zoom");
    cells->GetScannerSetting()->AddRecord(zoom);
    // Takes the first two dimensions. The settings flag brings Zoom along, but with false the
    // experiment record stays behind, and without the XML flag the root node is empty.
    const auto without = cells->CopyPart(2, false, CNDImageDescription::kCopySettings);
    EXPECT_EQ(without->GetDimensionCount(), 2);
    EXPECT_EQ(without->GetScannerSetting()->count(L"Experiment_Information"), 0u);
    EXPECT_EQ(without->GetScannerSetting()->count(L"Zoom"), 1u);
    EXPECT_EQ(XmlOf(*without), L"<RootNode/>");
    const auto with = cells->Copy(true, CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML);
    EXPECT_EQ(with->GetScannerSetting()->count(L"Experiment_Information"), 1u);
    EXPECT_EQ(XmlOf(*with), L"<RootNode><Note>hi</Note></RootNode>");
    // Channels count from 0, so index 2 is past the two that exist and gives null.
    EXPECT_EQ(cells->CreateSingleChannelCopy(2), nullptr);
    const auto channel = cells->CreateSingleChannelCopy(1);
    ASSERT_NE(channel, nullptr);
    // The copy keeps its channel dimension, reduced to size 1.
    EXPECT_EQ(channel->FindChannelDimension()->GetSize(), 1u);

    CNDImageDescription target;
    target.SetNameAndComment(L"kept", L"");
    target = *cells;
    // Assignment takes over the content but not the name, and the two still compare equal.
    EXPECT_EQ(target.GetName(), L"kept");
    EXPECT_TRUE(target == *cells);
}

TEST_F(ImageDescriptionTest, SettingsAndTimesSetToNothingStayEmptyAndWritable) {
    CNDImageDescription description;
    // Null stands for "nothing set": the getters go on returning an object, so callers and the
    // block writer need no null checks.
    description.SetTimeInfo(nullptr);
    description.SetScannerSetting(nullptr);
    description.SetFilterSetting(nullptr);
    ASSERT_NE(description.GetTimeInfo(), nullptr);
    ASSERT_NE(description.GetScannerSetting(), nullptr);
    ASSERT_NE(description.GetFilterSetting(), nullptr);
    CIODataAkkumulator blocks;
    blocks.AddBlockSet();
    EXPECT_TRUE(description.WriteToDataBlocks(blocks));
}

} // namespace

namespace {

TEST_F(ImageDescriptionTest, ExperimentRecordsLiveAmongTheScannerSettings) {
    CNDImageDescription description;
    CString name;
    CString text;
    DWORD id = 0;
    EXPECT_FALSE(description.GetExperimentInformation(name, text, id));
    ASSERT_TRUE(description.SetExperimentInformation(L"Run", L"first", 7));
    // Setting the information again replaces the record; the scanner settings do not collect a
    // second one.
    ASSERT_TRUE(description.SetExperimentInformation(L"Run", L"second", 8));
    EXPECT_EQ(description.GetScannerSetting()->count(L"Experiment_Information"), 1u);
    ASSERT_TRUE(description.GetExperimentInformation(name, text, id));
    EXPECT_EQ(text, L"second");
    EXPECT_EQ(id, 8u);
    // With a number in place of the value it was given, the record is still there but cannot be
    // read as information, and the getter returns false.
    description.FindExperimentInformation()->m_Variant = CLVariant(LONG(5));
    EXPECT_FALSE(description.GetExperimentInformation(name, text, id));

    const CLVariant gain(LONG(3));
    ASSERT_TRUE(description.SetExperimentParameter(L"Gain", &gain, L"V", 1));
    // A parameter without a value is a record too and counts below.
    ASSERT_TRUE(description.SetExperimentParameter(L"Offset", nullptr, L"", 2));
    ASSERT_TRUE(description.SetExperimentParameter(L"Gain", &gain, L"mV", 3));
    // Parameters share one key and are told apart by name. Gain was set twice and replaced, so
    // Gain and Offset make 2.
    EXPECT_EQ(description.GetScannerSetting()->count(L"Experiment_Parameter"), 2u);
    CLVariant value;
    CString unit;
    ASSERT_TRUE(description.GetExperimentParameter(L"Gain", value, unit, id));
    EXPECT_EQ(unit, L"mV");
    EXPECT_EQ(id, 3u);
    // Names are compared with regard to case.
    EXPECT_FALSE(description.GetExperimentParameter(L"gain", value, unit, id));

    description.AddDimension(CNDDimensionSingle(), 0);
    // Asking for the settings is not enough: with false both kinds of experiment record are left
    // out.
    const auto copy = description.Copy(false, CNDImageDescription::kCopySettings);
    EXPECT_EQ(copy->FindExperimentInformation(), nullptr);
    EXPECT_EQ(copy->FindExperimentParameter(L"Gain"), nullptr);
}

} // namespace
