/*
 * Turns descriptions such as a plug-in reports for a foreign file into data blocks, and reads
 * those back as an image description. Describe fills a CIOValueFinder with named values,
 * BuildForeignBlocks makes one block set of them in an accumulator, and CNDImageDescription or a
 * second CIOValueFinder reads the result. The tests cover the order of dimensions, the settings,
 * the time stamps, and descriptions that are refused or yield nothing.
 */
#include "foundation/IODataAkkumulator.h"
#include "foundation/IOValueFinder.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/IOForeignDescription.h"
#include "imagemodel/files/XvkBlocks.h"
#include "imagemodel/files/tests/AdapterTestSupport.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/HermeticTest.h"

#include <string>
#include <vector>

namespace {

using adapter_testing::ErrorText;

class ForeignDescriptionTest : public platform::testing::HermeticTest {
protected:
    // What a plug-in reports of a file of 64 × 32 pixels, 5 loads and 2 channels.
    static void Describe(CIOValueFinder& description, const wchar_t* scanMode) {
        // The length and the load count are plain numbers; the scan mode decides which dimensions
        // they become. The width of 150 is in micrometres, which the first test expects back as
        // 150e-6.
        description.AddShort(L"nImageWidth", 64, L"");
        description.AddShort(L"nImageLength", 32, L"");
        description.AddShort(L"nLoadCount", 5, L"");
        description.AddShort(L"nChannelCount", 2, L"");
        description.AddShort(L"nBitsPerSample", 16, L"");
        description.AddShort(L"nFilledBitsPerSample", 12, L"");
        description.AddFloat(L"dblImageWidth", 150.0f, L"");
        description.AddString(L"tcScanMode", scanMode, L"");
    }

    static std::wstring Codes(const CNDImageDescription& image) {
        // Writes each dimension as its code, a space, its size and a semicolon, so one comparison
        // covers order, kinds and sizes: "x 64;y 32;z 5;ch 2;".
        std::wstring codes;
        for (int32_t d = 0; d < image.GetDimensionCount(); ++d)
            codes += image.GetDimension(d)->GetDegreeOfFreedom().GetCode().Str() + L" " +
                     std::to_wstring(image.GetDimension(d)->GetSize()) + L";";
        return codes;
    }
};

TEST_F(ForeignDescriptionTest, TheScanModeGivesTheDimensions) {
    struct Case {
        const wchar_t* mode;
        const wchar_t* dimensions;
    };
    // In every case x comes first with the 64 pixels of the width and the channels come last. The
    // 5 loads go to the axis that the mode leaves for them: z for xy, y for xzy, t for xyt and la
    // for xzla. The last two modes give four dimensions before the channels, and there 32 appears
    // twice.
    for (const Case& c :
         {Case{L"xy", L"x 64;y 32;z 5;ch 2;"}, Case{L"xzy", L"x 64;z 32;y 5;ch 2;"},
          Case{L"xt", L"x 64;t 32;Nt 5;ch 2;"}, Case{L"xyt", L"x 64;y 32;t 5;ch 2;"},
          Case{L"xzla", L"x 64;z 32;la 5;ch 2;"}, Case{L"xylat", L"x 64;y 32;z 32;la 5;ch 2;"},
          Case{L"xylaz", L"x 64;y 32;la 5;z 32;ch 2;"}}) {
        SCOPED_TRACE(CString(c.mode).ToUtf8());
        CIOValueFinder description;
        Describe(description, c.mode);
        CIODataAkkumulator accumulator;
        BuildForeignBlocks(description, accumulator);
        // One file gives one block set, and ReadFromDataBlocks can read it without a call to
        // FirstBlockSet.
        ASSERT_EQ(accumulator.GetSetCount(), 1);
        CNDImageDescription image;
        ASSERT_TRUE(image.ReadFromDataBlocks(accumulator));
        EXPECT_EQ(Codes(image), c.dimensions);
        // 16 bits per sample make 2 bytes, of which 12 bits are filled, so the largest value is
        // 2^12 - 1 = 4095.
        EXPECT_EQ(image.GetBytesPerSample(), 2);
        EXPECT_EQ(image.GetBitsPerSample(), 12);
        EXPECT_EQ(image.GetSampleDescription().GetKind(), NDSampleKind::Single);
        EXPECT_DOUBLE_EQ(image.GetSampleDescription().GetMaximum().GetValue(), 4095);
        EXPECT_DOUBLE_EQ(image.GetDimension(0)->GetRange().GetMaximum().GetValue(), 150e-6);
    }
}

TEST_F(ForeignDescriptionTest, SettingsComeFromTheGroupsOrFromTheDescription) {
    CIOValueFinder description;
    Describe(description, L"xyz");
    CIODataAkkumulator accumulator;
    BuildForeignBlocks(description, accumulator);
    // GetBlock fills these three from the accumulator's current set; they are used again for each
    // block looked up below.
    DWORD version = 0, size = 0;
    const BYTE* bytes = nullptr;
    ASSERT_TRUE(accumulator.GetBlock(xvk_tags::kScannerSetting, version, size, bytes));
    // Without records of group 50 the scanner setting is built from the description: its 5 loads
    // return as nSections, and the width heads the list with a label of its own.
    EXPECT_EQ(version, 1000u);
    CIOValueFinder scanner;
    ASSERT_TRUE(scanner.ReadBlock({bytes, size}));
    int32_t sections = 0;
    ASSERT_TRUE(scanner.GetLong(L"nSections", sections));
    EXPECT_EQ(sections, 5);
    EXPECT_EQ(scanner.GetRecord(0).GetLabel(), L"Size-Width\t[µm]");
    // Without records of group 30 the only filter setting is the description's own, empty one.
    ASSERT_TRUE(accumulator.GetBlock(xvk_tags::kFilterSetting, version, size, bytes));
    EXPECT_EQ(version, 2000u);

    // Records of groups 50 and 30 are the settings as they stand.
    const DWORD scannerGroup[3] = {0, 0, 50};
    const DWORD filterGroup[3] = {0, 0, 30};
    description.AddValue(L"dblZoom", COleVariant(2.5), scannerGroup, L"Zoom");
    description.AddValue(L"nGain", COleVariant(LONG(700)), filterGroup, L"Gain");
    // A fresh accumulator keeps the new blocks apart from the set built before.
    CIODataAkkumulator grouped;
    BuildForeignBlocks(description, grouped);
    ASSERT_TRUE(grouped.GetBlock(xvk_tags::kScannerSetting, version, size, bytes));
    ASSERT_TRUE(scanner.ReadBlock({bytes, size}));
    // A single record is left: reading replaces what the finder held, and the values derived from
    // the description are not added to the group's own.
    ASSERT_EQ(scanner.GetCount(), 1);
    EXPECT_EQ(scanner.GetRecord(0).GetName(), L"dblZoom");
    ASSERT_TRUE(grouped.GetBlock(xvk_tags::kFilterSetting, version, size, bytes));
    // The version tells the two sources apart: 1000 for the group's records, 2000 for the empty
    // setting above.
    EXPECT_EQ(version, 1000u);
}

TEST_F(ForeignDescriptionTest, StampsOfEveryChannelAndLoadGiveTheTimeInformation) {
    CIOValueFinder description;
    Describe(description, L"xyt");
    // The names carry channel and load, so 2 * 5 = 10 stamps are needed. The minute is the channel
    // and the second is the load, which lets a stamp's text tell where it came from.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 5; ++i) {
            CString text;
            text.Format(L"2026:12:21,10:%02d:%02d:500", c, i);
            CString name;
            name.Format(L"tcTimeStamp%d_%d", c, i);
            description.AddString(name, text, L"");
        }
    CIODataAkkumulator accumulator;
    BuildForeignBlocks(description, accumulator);
    CNDImageDescription image;
    ASSERT_TRUE(image.ReadFromDataBlocks(accumulator));
    ASSERT_NE(image.GetTimeInfo(), nullptr);
    EXPECT_EQ(image.GetTimeInfo()->GetTimeStampCount(), 10);
    // Dimensions count from zero, so t in x, y, t, ch is number 2.
    EXPECT_EQ(image.GetTimeInfo()->GetTimeDimension(), 2);
    // Stamps are kept channel by channel: number 9 is 1 * 5 + 4, channel 1 and load 4, hence
    // 10:01:04.
    EXPECT_EQ(image.GetTimeInfo()->GetTimeStamp(9)->Format(), L"2026:12:21,10:01:04:500");

    // One stamp missing: no time information at all.
    CIOValueFinder partial;
    Describe(partial, L"xyt");
    // Just one of the ten stamps is given. The time information object still exists, but the lone
    // stamp is dropped and the count is zero.
    partial.AddString(L"tcTimeStamp0_0", L"2026:12:21,10:00:00:000", L"");
    CIODataAkkumulator partialBlocks;
    BuildForeignBlocks(partial, partialBlocks);
    CNDImageDescription partialImage;
    ASSERT_TRUE(partialImage.ReadFromDataBlocks(partialBlocks));
    ASSERT_NE(partialImage.GetTimeInfo(), nullptr);
    EXPECT_EQ(partialImage.GetTimeInfo()->GetTimeStampCount(), 0);
}

TEST_F(ForeignDescriptionTest, DescriptionsThatMakeNoImageAreRefusedOrSkipped) {
    CIOValueFinder withoutWidth;
    withoutWidth.AddShort(L"nImageLength", 32, L"");
    withoutWidth.AddString(L"tcScanMode", L"xy", L"");
    CIODataAkkumulator accumulator;
    // A description without a width is passed over without an error; the caller can tell only by
    // the missing block set.
    BuildForeignBlocks(withoutWidth, accumulator);
    EXPECT_EQ(accumulator.GetSetCount(), 0);

    CIOValueFinder unknown;
    Describe(unknown, L"xq");
    // An unknown mode raises an error that repeats the mode as it was given.
    EXPECT_EQ(ErrorText([&] { BuildForeignBlocks(unknown, accumulator); }), L"Unknown Scan-Format : xq");

    CIOValueFinder zeroWidth;
    zeroWidth.AddShort(L"nImageWidth", 0, L"");
    zeroWidth.AddShort(L"nImageLength", 32, L"");
    zeroWidth.AddString(L"tcScanMode", L"xy", L"");
    // A width of zero is an error, unlike a width that is missing.
    EXPECT_EQ(ErrorText([&] { BuildForeignBlocks(zeroWidth, accumulator); }),
              L"This file-format is not supported.");
    // The same accumulator served all three attempts, so this shows that none of them left a set
    // behind.
    EXPECT_EQ(accumulator.GetSetCount(), 0);

    // Without a channel count the file holds one channel.
    CIOValueFinder noChannels;
    noChannels.AddShort(L"nImageWidth", 4, L"");
    noChannels.AddShort(L"nImageLength", 3, L"");
    noChannels.AddString(L"tcScanMode", L"xy", L"");
    BuildForeignBlocks(noChannels, accumulator);
    CNDImageDescription image;
    ASSERT_TRUE(image.ReadFromDataBlocks(accumulator));
    // The load count is missing as well, and it too counts as one, which gives the z dimension of
    // size 1.
    EXPECT_EQ(Codes(image), L"x 4;y 3;z 1;ch 1;");
}

} // namespace
