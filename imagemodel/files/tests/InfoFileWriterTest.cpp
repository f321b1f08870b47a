/*
 * Checks the text listing that CIOInfoFileWriter produces for an experiment container. The helpers
 * build images and parameter blocks, put them into block sets, write these to cells.xvk with
 * CIOXvkFileWriter, and then have the info writer turn that file into cells.txt, which is compared
 * as bytes. The container has to be written and closed before the info writer's Create, because
 * Create reads it from disk. A fixed clock keeps the date lines constant. The later tests feed
 * hand-made blocks to the same path to pin down missing, cut-off and unknown data, overwriting,
 * and failures.
 */
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/IOInfoFileWriter.h"
#include "imagemodel/files/IOXvkFileWriter.h"
#include "imagemodel/files/XvkBlocks.h"
#include "imagemodel/files/tests/ContainerFiles.h"
#include "imagemodel/tests/TestValues.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/SystemTime.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::MakeSystemTime;

// Monday, December 21, 2026, 09:05.
std::tm FixedTime() {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so 126 is 2026 and 11 is December. Nothing
    // here normalises the struct, so weekday and day of year must be kept in step by hand: 1 is
    // Monday with Sunday as 0, and December 21 is day 355 of a common year, hence 354 counted from
    // 0.
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 21;
    time.tm_wday = 1;
    time.tm_yday = 354;
    time.tm_hour = 9;
    time.tm_min = 5;
    return time;
}

// Every line of the file: its text and CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// What SectionsOf cuts off the front of a listing. The date and time lines follow from FixedTime
// and must change with it; the version is the hexadecimal form of 0x26000000, the version word
// that written containers carry.
const std::string kHeader =
    Lines({"Varnok",
           "This file is intended for read-only purposes changes here will not affect "
           "the images.",
           "Date:\t Monday, December 21, 2026", "Time:\t 09:05", "", "File Version:\t 26000000"});

// Builds a one-byte, 8-bit image of 4 x 3 pixels and two channels. DimensionDescription spells out
// the same numbers as text, so the two functions must be changed together.
std::unique_ptr<CNDImageDescription> Image(const wchar_t* name, const wchar_t* comment) {
    auto image = std::make_unique<CNDImageDescription>(true);
    CNDSampleDescription& sample = image->GetSampleDescription();
    sample.SetBytesPerSample(1);
    sample.SetBitsPerSample(8);
    sample.SetMaximumValue(255, L"");
    sample.SetMinimumValue(0, L"");
    sample.SetQuantityName(L"Intensity");
    // The first quantity is the origin and the second the length: the listing shows 0 m and 0.0256
    // m for this dimension. The channel dimension below is given neither, and is listed with
    // length 256 and origin 0, both without a unit.
    image->AddDimension(Dimension(NDKind::X, 4, Q(0, L"m"), Q(0.0256, L"m")), 0);
    image->AddDimension(Dimension(NDKind::Y, 3, Q(-0.001, L"m"), Q(0.0192, L"m")), 0);
    image->AddDimension(Dimension(NDKind::Channel, 2), 0);
    image->SetNameAndComment(name, comment);
    return image;
}

// The section that describes an image made by Image().
std::string DimensionDescription(int index) {
    // Just the image index varies. The numbers 120, 121 and 6815843 are how the listing shows the
    // kinds X, Y and Channel, in the order in which Image() adds them.
    return Lines({"DIMENSION DESCRIPTION #" + std::to_string(index), "Pixel Size in Byte:  \t1",
                  "Resolution in Bit:   \t8", "Max Value:           \t255", "Min Value:           \t0",
                  "Label:               \tIntensity", "Number of Dimensions:\t3", "Dimension_0:    \t120",
                  "Logical Size:    \t4", "Physical Length: \t0.0256 m", "Physical Origin: \t0 m",
                  "Dimension_1:    \t121", "Logical Size:    \t3", "Physical Length: \t0.0192 m",
                  "Physical Origin: \t-0.001 m", "Dimension_2:    \t6815843", "Logical Size:    \t2",
                  "Physical Length: \t256", "Physical Origin: \t0"});
}

CScannerSettingRecord ScannerRecord(const wchar_t* identifier, const VARIANT& value, const wchar_t* unit,
                                    const wchar_t* description) {
    CScannerSettingRecord record;
    record.Set(identifier, value, 0, unit, description);
    return record;
}

CFilterSettingRecord FilterRecord(const wchar_t* description, const VARIANT& value) {
    // Class, object and attribute are the same for each record; the tests tell filter records
    // apart by their value, such as 650.5 for the image and 700 for its sequence.
    CFilterSettingRecord record;
    record.m_csClassName = L"PMT";
    record.m_csObjectName = L"PMT 1";
    record.m_csAttribute = L"Gain";
    record.m_csDescription = description;
    record.m_Variant = value;
    return record;
}

// The first image of the experiment: settings, times, a LUT and one sequence.
std::unique_ptr<CNDImageDescription> FirstImage() {
    auto image = Image(L"Series001", L"Cells");
    image->GetFilterSetting()->AddRecord(FilterRecord(L"Gain", COleVariant(650.5)));
    // The three scanner records are added as Zoom, Pinhole, Mode, but the listing expects Mode,
    // Pinhole, Zoom. The order of adding is therefore not the order of the lines.
    image->GetScannerSetting()->AddRecord(ScannerRecord(L"Zoom", COleVariant(LONG(4)), L"", L"Zoom"));
    // Stored in metres and listed in micrometres: 2e-6 m is expected as 2.000000 under the unit
    // [µm].
    image->GetScannerSetting()->AddRecord(ScannerRecord(L"Pinhole", COleVariant(2e-6), L"m", L"Pinhole"));
    image->GetScannerSetting()->AddRecord(ScannerRecord(L"Mode", COleVariant(L"xyz"), L"", L"Scan Mode"));
    // Two stamps, as many as there are channels; the listing names stamped dimension 2, which is
    // the index of the channel dimension. The second stamp is given no milliseconds and is listed
    // with 00 at the end, while the first ends in 250.
    auto times = std::make_unique<CNDTimeInfo>(
        image->GetDimensionArray(), std::vector<SYSTEMTIME>{MakeSystemTime(2026, 12, 21, 9, 0, 1, 250),
                                                            MakeSystemTime(2026, 12, 21, 9, 0, 2)});
    auto markerStamp = std::make_unique<CNDTimeStamp>();
    markerStamp->SetDateTime(2026, 12, 21, 9, 0, 3);
    // The marker takes ownership of both its stamp and its coordinate, so markerStamp is null
    // afterwards. The coordinate 1 2 0 is listed before the time.
    times->AddMarker(CNDTimeMarker{std::move(markerStamp),
                                   std::make_unique<CNDGenericCoordinate>(CNDGenericCoordinate{1, 2, 0})});
    // Ownership passes to the image here and leaves times null, so the marker has to be added
    // before this line.
    image->SetTimeInfo(std::move(times));
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    luts->Add(CNDLUTDescription::FromName(L"Green"));
    // The name carries the flag: this one is expected as the name Glow with Inverted 1, whereas
    // plain Green gives Inverted 0.
    luts->Add(CNDLUTDescription::FromName(L"Glow,Inverted"));
    image->SetLUTAttachment(std::move(luts));
    // The sequence has settings of its own, with values unlike those of the image (gain 700
    // against 650.5, zoom 8 against 4), so a listing that mixed up the two levels would fail the
    // comparison.
    SSequenceInfo sequence;
    sequence.name = L"Sequence A";
    sequence.filterSetting.AddRecord(FilterRecord(L"Gain", COleVariant(700.0)));
    sequence.scannerSetting.AddRecord(ScannerRecord(L"Zoom", COleVariant(LONG(8)), L"", L"Zoom"));
    image->AddSequenceInfo(sequence);
    return image;
}

// Keeps the container and its listing side by side under Root() and offers two ways in: Listing
// for a filled accumulator, SectionsOf for loose blocks.
class InfoFileWriterTest : public platform::testing::HermeticTest {
protected:
    std::filesystem::path Container() const { return Root() / "cells.xvk"; }

    void WriteContainer(CIODataAkkumulator& accumulator) const {
        CIOXvkFileWriter writer;
        // WriteBlocks starts at the current set, and after filling an accumulator that need not be
        // the first one. Without the rewind, earlier sets would be missing from the file.
        accumulator.FirstBlockSet();
        // A failed ASSERT leaves just this function, which is why it returns void; the caller goes
        // on and fails at its own checks.
        ASSERT_TRUE(writer.Create(ToCString(Container())));
        ASSERT_TRUE(writer.WriteBlocks(accumulator));
        ASSERT_TRUE(writer.Close(true));
    }

    // The information file of the container, as bytes.
    std::string Listing(CIODataAkkumulator& accumulator) const {
        // The order matters: the info writer opens the container by its path, so the file must be
        // complete by then. Close comes before the bytes are read back, so that the whole listing
        // is on disk.
        WriteContainer(accumulator);
        CIOInfoFileWriter writer(FixedTime);
        EXPECT_TRUE(writer.Create(ToCString(Container())));
        EXPECT_TRUE(writer.Close(true));
        const std::vector<BYTE> bytes = ReadFileBytes(Root() / "cells.txt");
        return std::string(bytes.begin(), bytes.end());
    }

    // The listing of one set holding the blocks, without the header lines.
    std::string SectionsOf(const std::vector<SBlockCopy>& blocks) const {
        CIODataAkkumulator accumulator;
        AddSets(accumulator, {blocks});
        const std::string listing = Listing(accumulator);
        // EXPECT does not stop the test, so the next line must cope with a listing shorter than
        // the header. Taking the smaller size as the start gives an empty string there, where
        // substr with a start past the end would throw std::out_of_range.
        EXPECT_EQ(listing.substr(0, kHeader.size()), kHeader);
        return listing.substr(std::min(kHeader.size(), listing.size()));
    }
};

SBlockCopy Parameters(DWORD tag, CIOValueFinder& parameters) {
    // MakeBlock hands out a span, which owns nothing. The bytes are copied into a vector so that
    // the returned block does not depend on the finder's memory.
    const std::span<const BYTE> block = parameters.MakeBlock();
    return {tag, 2000, std::vector<BYTE>(block.begin(), block.end())};
}

TEST_F(InfoFileWriterTest, ASmallExperimentIsListedSectionBySection) {
    CIODataAkkumulator accumulator;
    // AddBlockSet opens the set that the following calls add to, one set for each image. The
    // experiment texts and the experiment header go into the first set alone, so their two
    // sections appear once in the listing.
    accumulator.AddBlockSet();
    SXvkExperimentTexts texts;
    texts.imageCount = 2;
    texts.format = SFileFormat{L"Series with 'tif'-files ", L"xvk", L"tif", L"TIFF"};
    ASSERT_TRUE(texts.AddTo(accumulator));
    ASSERT_TRUE(FirstImage()->WriteToDataBlocks(accumulator));
    SXvkExperimentHeader header;
    header.imageCount = 2;
    header.extension = L"tif";
    ASSERT_TRUE(header.AddTo(accumulator));
    SXvkPlaneFileList planes;
    planes.width = 4;
    planes.length = 3;
    planes.names = {L"cells_Series001_ch00.tif", L"cells_Series001_ch01.tif"};
    // The field width for names comes from the header, because the plane file list does not store
    // it and a reader has to take it from there.
    ASSERT_TRUE(planes.AddTo(accumulator, header.nameUnits));
    accumulator.AddBlockSet();
    ASSERT_TRUE(Image(L"Series002", L"")->WriteToDataBlocks(accumulator));
    planes.names = {L"cells_Series002_ch00.tif", L"cells_Series002_ch01.tif"};
    ASSERT_TRUE(planes.AddTo(accumulator, header.nameUnits));

    // The comparison is byte for byte, so tabs, padding spaces and the spelling of the labels all
    // count. Sections come in the order in which the blocks were added, and the number after # is
    // the image's index from 0. The second image shows what missing data looks like: hardware and
    // LUT sections say that they are not available, the scanner section is a bare title, and the
    // stamped dimension is -1. The starred line stands between two images and not after the last.
    EXPECT_EQ(
        Listing(accumulator),
        kHeader +
            Lines({"", "EXPERIMENT INFORMATION", "Number of Images: 2",
                   "Type:          \tSeries with 'tif'-files ", ""}) +
            DimensionDescription(0) +
            Lines({"Series Name:\tSeries001",
                   "Description:\tCells",
                   "",
                   "HARDWARE PARAMETER #0",
                   "Gain\t\t650.500000",
                   "",
                   "SCANNER INFORMATION #0",
                   "Scan Mode\txyz",
                   "Pinhole\t[µm]\t\t2.000000",
                   "Zoom\t\t4",
                   "",
                   "TIME INFORMATION #0",
                   "Stamped Dimension:\t2",
                   "Stamp_0:    \t2026:12:21,09:00:01:250",
                   "Stamp_1:    \t2026:12:21,09:00:02:00",
                   "Time-Marker_0 [Coordinate] [Time]: 1 2 0 2026:12:21,09:00:03:00",
                   "",
                   "LUT DESCRIPTION #0",
                   "LUT_0",
                   "Name:                   \tGreen",
                   "Inverted (1=yes / 0=no):\t0",
                   "LUT_1",
                   "Name:                   \tGlow",
                   "Inverted (1=yes / 0=no):\t1",
                   "",
                   "SEQUENTIAL INFORMATION #0",
                   "Sequence Count: \t1",
                   "Name of Sequence 1:\tSequence A",
                   "",
                   "HARDWARE PARAMETER #0 SEQUENCE 1",
                   "Gain\t\t700.000000",
                   "",
                   "SCANNER INFORMATION #0 SEQUENCE 1",
                   "Zoom\t\t8",
                   "",
                   "SERIES INFORMATION #0",
                   "Number of Series:\t 2",
                   "",
                   "IMAGES INFORMATION #0",
                   "Number of Images: \t2",
                   "Image Width:      \t4",
                   "Iamge Length:     \t3",
                   "Bits per Sample:  \t8",
                   "Samples per Pixel:\t1",
                   "",
                   "*************************************** NEXT IMAGE *********************************"}) +
            DimensionDescription(1) +
            Lines({"Series Name:\tSeries002",
                   "Description:\t",
                   "",
                   "HARDWARE PARAMETER #1",
                   "-- not available --",
                   "",
                   "SCANNER INFORMATION #1",
                   "",
                   "TIME INFORMATION #1",
                   "Stamped Dimension:\t-1",
                   "",
                   "LUT DESCRIPTION #1",
                   "-- not available --",
                   "",
                   "SEQUENTIAL INFORMATION #1",
                   "Sequence Count: \t0",
                   "",
                   "IMAGES INFORMATION #1",
                   "Number of Images: \t2",
                   "Image Width:      \t4",
                   "Iamge Length:     \t3",
                   "Bits per Sample:  \t8",
                   "Samples per Pixel:\t1"}));
}

TEST_F(InfoFileWriterTest, ParameterSectionsFollowTheirForm) {
    CIOValueFinder empty;
    CIOValueFinder values;
    VARIANT zoom;
    VariantInit(&zoom);
    zoom.vt = VT_I4;
    zoom.lVal = 4;
    values.AddValue(L"nZoom", zoom, nullptr, L"Zoom");
    // Gives the existing entry a text besides its number; it is expected between description and
    // value, as in Zoom, x, 4.
    values.SetString(L"nZoom", L"x");
    // Expected as 255 and not 1: VARIANT_TRUE is -1, or 0xFFFF, and its low byte is 255.
    values.AddValue(L"bFlag", COleVariant(LONG(1), VT_BOOL), nullptr, L"Flag");
    values.AddValue(L"cByte", COleVariant(BYTE(7)), nullptr, L"Byte");
    values.AddValue(L"tcText", COleVariant(L"on"), nullptr, L"");
    // The short is expected in neither kind of section. The text value above shows up under
    // hardware alone, the flag and the byte under scanner alone.
    values.AddShort(L"nShort", 3, L"Short");

    // The same values go through both forms. Tags 700 and 200 belong to sequence 1, tags 701 and
    // 201 to sequence 2, and tags 30 and 50 to the image itself. The sections are numbered #-1
    // because no dimension description comes before them. An empty hardware block gets a line
    // saying so, an empty scanner block just its title.
    EXPECT_EQ(SectionsOf({Parameters(700, values), Parameters(200, values), Parameters(701, empty),
                          Parameters(201, empty), Parameters(30, values), Parameters(50, empty)}),
              Lines({"",
                     "HARDWARE PARAMETER #-1 SEQUENCE 1",
                     "Zoom\tx\t4",
                     "\ton",
                     "",
                     "SCANNER INFORMATION #-1 SEQUENCE 1",
                     "Zoom\tx\t4",
                     "Flag\t\t255",
                     "Byte\t\t7",
                     "",
                     "HARDWARE PARAMETER #-1 SEQUENCE 2",
                     "-- not available --",
                     "",
                     "SCANNER INFORMATION #-1 SEQUENCE 2",
                     "",
                     "HARDWARE PARAMETER #-1",
                     "Zoom\tx\t4",
                     "\ton",
                     "",
                     "SCANNER INFORMATION #-1"}));
}

TEST_F(InfoFileWriterTest, EmptyLinesAndTitlesHaveTheirBytes) {
    CIODataAkkumulator accumulator;
    accumulator.AddBlockSet();
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromName(L"Red"));
    luts->WriteToDataBlocks(accumulator);
    const std::string sections = SectionsOf(CopySets(accumulator)[0]);
    // The blank line before a section is a bare CR LF.
    EXPECT_EQ(sections.substr(0, 2), "\r\n");
    // The search text starts with the LF of the line before, so this also proves that nothing
    // stands in front of the title.
    EXPECT_NE(sections.find("\nLUT_0\r\n"), std::string::npos);
}

TEST_F(InfoFileWriterTest, DamagedPayloadsEndTheirSectionOnly) {
    // Words are stored low byte first, so d0 07 00 00 is 2000. The count claims 200 names, but the
    // bytes end after A and B. The listing shows the count as stored and the one name found, then
    // goes on with the next block.
    std::vector<BYTE> names = {0xd0, 0x07, 0, 0, 200, 0, 0, 0, 4, 0, 0, 0, 'A', 0, 'B', 0}; // no zero unit
    // After 2000 and 10 come the words 1 and 8, listed as pixel size and resolution. Nothing of
    // the last word is listed, and the section stops there.
    std::vector<BYTE> description = {0xd0, 0x07, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 0xff, 0xff, 0, 0};
    // The second word has all bits set and is listed as the signed number -1. Three bytes are left
    // after it, too few for another word.
    std::vector<BYTE> times = {2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0};
    // The count 3 is complete, but just two bytes of the width follow, so the section ends after
    // its first line.
    std::vector<BYTE> planes = {3, 0, 0, 0, 4, 0};
    // Tag 90 comes before the first dimension description and is numbered #-1; sections after tag
    // 20 carry #0. The short block of tag 80 and the unknown tag 9999 leave no trace, not even a
    // blank line, and tag 10 is still listed after them.
    EXPECT_EQ(SectionsOf({{90, 2000, names},
                          {20, 3002, description},
                          {40, 2000, times},
                          {15, 2000, planes},
                          {80, 1000, {1, 2, 3}},
                          {9999, 2000, {}},
                          {10, 2000, {0xd0, 0x07, 0, 0, 2, 0, 0, 0}}}),
              Lines({"", "SEQUENTIAL INFORMATION #-1", "Sequence Count: \t200", "Name of Sequence 1:\tAB", "",
                     "DIMENSION DESCRIPTION #0", "Pixel Size in Byte:  \t1", "Resolution in Bit:   \t8", "",
                     "TIME INFORMATION #0", "Stamped Dimension:\t-1", "", "IMAGES INFORMATION #0",
                     "Number of Images: \t3", "", "SERIES INFORMATION #0", "Number of Series:\t 2"}));
}

TEST_F(InfoFileWriterTest, TheTextFileSitsBesideTheContainerAndIsOverwritten) {
    EXPECT_EQ(CIOInfoFileWriter::TextPathFor("/data/a.xvk"), std::filesystem::path("/data/a.txt"));
    CIODataAkkumulator accumulator;
    AddSets(accumulator, {{{90, 2000, {0xd0, 0x07, 0, 0, 0, 0, 0, 0}}}});
    const std::string first = Listing(accumulator);
    AddSets(accumulator, {{}});
    // The old file is filled with three times as many bytes as the listing needs. If it were
    // overwritten without being cut to length, a tail of x would remain and the comparison would
    // fail.
    WriteFileBytes(Root() / "cells.txt", std::vector<BYTE>(first.size() * 3, 'x'));
    EXPECT_EQ(Listing(accumulator), first);
}

TEST_F(InfoFileWriterTest, FailuresToCreateOrToRead) {
    // A folder in the place of the text file makes Create return false. The container does not
    // exist yet either, but that is not raised, so the text file is dealt with first.
    std::filesystem::create_directory(Root() / "cells.txt");
    CIOInfoFileWriter writer(FixedTime);
    EXPECT_FALSE(writer.Create(ToCString(Container())));
    // Close reports success even though Create opened nothing.
    EXPECT_TRUE(writer.Close(true));

    std::filesystem::remove(Root() / "cells.txt");
    // With the folder gone the missing container is raised as an error instead of returned as
    // false. Find gives -1 when the text is not found.
    EXPECT_NE(RaisedText([&] { writer.Create(ToCString(Container())); }).Find(L"it does not exist."), -1);
    // Sixteen bytes, as long as a container's header, with the current version 0x26000000 in the
    // third word. The second word is 0, so the refusal is about how the file begins and not about
    // its length or version.
    WriteFileBytes(Container(), {0x49, 0x49, 0x49, 0x49, 0, 0, 0, 0, 0, 0, 0, 0x26, 0, 0, 0, 0});
    EXPECT_EQ(RaisedText([&] { writer.Create(ToCString(Container())); }),
              L"Bad file format. The file '" + ToCString(Container()) +
                  L"' does not begin as an experiment file does.");
}

} // namespace
