/*
 * Runs small images and files through three tools and compares the results with values worked out
 * by hand: mapping samples through a table, turning a position of the outer dimensions into a
 * view, and reading or writing a raw 16-bit volume. Samples are mostly filled from their own
 * index, so a result shows which source sample it came from. The table tests go through one Apply
 * helper, which sets the tool up, checks its parameters and executes it. Refusals of the image
 * tools are recognised by the source name of the assertion they raise, those of the volume
 * functions by a false return.
 */
#include "imagemodel/tests/LUTTestSupport.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "imagetools/processing/core/NDILToolIPExtraction.h"
#include "imagetools/processing/core/NDILToolIPLUTApply.h"
#include "imagetools/processing/core/RawVolume16.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDGenericCoordinate.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

// The source named by the internal-assertion error the operation raises; empty when it raises none.
// Records the fractions reported and can ask the tool to stop at the first report.
class CRecordingDisplay : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double fraction) override {
        // Recorded before the abort is raised, so a run stopped at its first report still leaves
        // one fraction.
        fractions.push_back(fraction);
        if (abortAtFirst)
            abort = 1;
        return 1;
    }
    void SetText(const CString&) override {}

    std::vector<double> fractions;
    bool abortAtFirst = false;
    // Its address is handed to the tool as the abort handler, so the display has to live until
    // Execute returns.
    std::atomic<uint32_t> abort{0};
};

class LUTApplyTest : public tool_testing::StoreTest {
protected:
    // Runs the tool over the whole source into the target.
    static void Apply(CNDMultiDimImage& source, CNDMultiDimImage& target, CNDMultiDimImage& table,
                      CIToolCtrl_Progress* progress = nullptr, const std::atomic<uint32_t>* abort = nullptr) {
        CNDILToolIPLUTApply tool;
        // A tool without images fails the check. Once images, descriptions and table are set it
        // passes, even for the combinations refused further down: those are turned away by
        // Execute, not here.
        EXPECT_FALSE(tool.CheckParameters());
        tool.SetSourceImage(&source);
        tool.SetTargetImage(&target);
        tool.SetSourceDescription(source.GetDescription());
        tool.SetTargetDescription(target.GetDescription());
        tool.SetLUTImage(&table);
        EXPECT_TRUE(tool.CheckParameters());
        tool.SetProgress(progress);
        tool.SetAbortHandler(abort);
        tool.Execute();
    }
};

TEST_F(LUTApplyTest, WithAProgressTheSamplesGoInChunksOfAboutTenThousand) {
    const auto source = StoredImage({{NDKind::X, 25001}}, 1, 8);
    const auto target = StoredImage({{NDKind::X, 25001}}, 1, 8);
    const auto table = StoredImage({{NDKind::X, 256}}, 1, 8);
    // The period 251 does not divide the chunk length, so a chunk that restarted at the wrong
    // sample would show. Sample 12500 holds 201 and maps to 54; sample 25000 holds 151 and maps to
    // 104.
    WriteSamples<uint8_t>(*source, [](size_t i) { return i % 251; });
    WriteSamples<uint8_t>(*table, [](size_t i) { return 255 - i; });
    CRecordingDisplay display; // outlives the creator, which frees it
    CIToolCtrl_ProgressCreater creator;
    creator.AddDisplay(&display);
    Apply(*source, *target, *table, creator.GetRootProgress());
    // 25001 samples are two chunks of 12500 and one left over, hence three reports, the last at
    // exactly 1.
    ASSERT_EQ(display.fractions.size(), 3u);
    EXPECT_DOUBLE_EQ(display.fractions[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(display.fractions[2], 1.0);
    const std::vector<uint8_t> mapped = ReadAll<uint8_t>(*target);
    for (size_t i : {size_t(0), size_t(12500), size_t(25000)})
        EXPECT_EQ(mapped[i], 255 - i % 251) << i;

    // Asked to stop at the first report, the tool leaves all after the first chunk of 12500 alone.
    WriteAll<uint8_t>(*target, {});
    CRecordingDisplay stopper;
    CIToolCtrl_ProgressCreater stopping;
    stopper.abortAtFirst = true;
    stopping.AddDisplay(&stopper);
    // The display raises the flag inside the first report, which comes after the first chunk has
    // been written; the tool then sees it before starting the second.
    Apply(*source, *target, *table, stopping.GetRootProgress(), &stopper.abort);
    const std::vector<uint8_t> partial = ReadAll<uint8_t>(*target);
    // 12499 % 251 is 200, so the last sample of the finished chunk reads 55 and cannot be mistaken
    // for a cleared one.
    EXPECT_EQ(partial[12499], 255 - 12499 % 251);
    EXPECT_EQ(partial[12500], 0);
    EXPECT_EQ(stopper.fractions.size(), 1u);
}

TEST_F(LUTApplyTest, An16BitSourceIntoRGBReadsFourByteEntriesTheSameInChunksAsInOne) {
    const auto source = StoredImage({{NDKind::X, 25001}}, 2, 16);
    const auto chunked = StoredImage({{NDKind::X, 25001}}, 3, 8, NDSampleKind::Rgb);
    const auto whole = StoredImage({{NDKind::X, 25001}}, 3, 8, NDSampleKind::Rgb);
    const auto table = StoredImage({{NDKind::X, 65536}}, 4, 32);
    // The product wraps at 65536, which spreads the indices over the table: sample 25000 gives
    // 175000 - 2 * 65536 = 43928.
    WriteSamples<uint16_t>(*source, [](size_t i) { return i * 7; });
    // An entry carries its own index in the two low bytes, 0 in the third and 0xEE in the fourth,
    // so a fourth byte leaking into the target would be noticed.
    WriteSamples<uint32_t>(*table, [](size_t i) { return 0xEE000000u | uint32_t(i); });
    CIToolCtrl_ProgressCreater creator;
    Apply(*source, *chunked, *table, creator.GetRootProgress());
    // Without a progress the samples are mapped in one go, which gives the reference for the
    // chunked run.
    Apply(*source, *whole, *table);
    const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*chunked);
    EXPECT_EQ(bytes, ReadAll<uint8_t>(*whole));
    for (size_t i : {size_t(1), size_t(12500), size_t(25000)}) {
        // For sample 12500 the wrapped value is 21964, or 0x55CC, so its target bytes are CC, 55
        // and 00, lowest byte first.
        const uint32_t value = uint16_t(i * 7);
        EXPECT_EQ(bytes[3 * i], value & 0xFF) << i;
        EXPECT_EQ(bytes[3 * i + 1], value >> 8) << i;
        EXPECT_EQ(bytes[3 * i + 2], 0) << i; // the fourth entry byte is never used
    }
}

TEST_F(LUTApplyTest, AValueBeyondTheTableReadsTheLastEntry) {
    const auto source = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 2, 12);
    const auto target = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 2, 12);
    const auto table = StoredImage({{NDKind::X, 4096}}, 2, 16);
    // 4096 and 65535 fit the two-byte samples but not the 4096 entries. Both are held to entry
    // 4095, which the reversed table fills with 0, the same result as for 4095 itself.
    WriteAll<uint16_t>(*source, {0, 1, 4095, 4096, 65535, 2, 3, 4});
    WriteSamples<uint16_t>(*table, [](size_t i) { return 4095 - i; });
    Apply(*source, *target, *table);
    EXPECT_EQ(ReadAll<uint16_t>(*target), (std::vector<uint16_t>{4095, 4094, 0, 0, 0, 4093, 4092, 4091}));
}

TEST_F(LUTApplyTest, RGBLinesAndRefusedCombinations) {
    const auto source = StoredImage({{NDKind::X, 3}, {NDKind::Y, 4}}, 1, 8);
    const auto target = StoredImage({{NDKind::X, 3}, {NDKind::Y, 4}}, 3, 8, NDSampleKind::Rgb);
    const auto table = StoredImage({{NDKind::X, 256}}, 4, 32);
    WriteSamples<uint8_t>(*source, [](size_t i) { return i; });
    // The value is repeated in the three low bytes, so whichever colour byte is looked at below
    // gives the source value.
    WriteSamples<uint32_t>(*table, [](size_t i) { return uint32_t(i) * 0x010101u; });
    CNDILToolIPLUTApply::ApplyToRGBLines(*source, *target, *table, 1, 3);
    const std::vector<uint8_t> rgb = ReadAll<uint8_t>(*target);
    EXPECT_EQ(rgb[3 * 2], 0);     // line 0 untouched
    EXPECT_EQ(rgb[3 * 3], 3);     // line 1
    EXPECT_EQ(rgb[3 * 8 + 2], 8); // line 2
    EXPECT_EQ(rgb[3 * 9], 0);     // line 3 untouched

    const auto wide = StoredImage({{NDKind::X, 3}, {NDKind::Y, 4}}, 2, 16);
    // Two-byte samples into a one-byte target are refused, as is a colour source below, whatever
    // the table holds.
    EXPECT_EQ(AssertionSource([&] { Apply(*wide, *source, *table); }), CString(L"NDILToolIPLUTApply"));
    const auto rgbSource = StoredImage({{NDKind::X, 3}, {NDKind::Y, 4}}, 3, 8, NDSampleKind::Rgb);
    EXPECT_EQ(AssertionSource([&] { Apply(*rgbSource, *target, *table); }), CString(L"NDILToolIPLUTApply"));
}

using ExtractionTest = tool_testing::StoreTest;

TEST_F(ExtractionTest, APositionOfTheOuterDimensionsBecomesAViewAtItsOffset) {
    const auto source = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}, {NDKind::T, 2}}, 2, 16);
    WriteSamples<uint16_t>(*source, [](size_t i) { return i; });
    // The description of the x and y dimensions alone. It describes the target and also serves the
    // tool as both source and target description.
    const auto plane = source->GetDescription()->CopyPart(2, false, 0);
    // Start and end are equal, so the range names one position: z 2 and t 1. It covers the
    // dimensions beyond the plane, not x and y.
    CNDGenericRange position({2, 1}, {2, 1});
    CNDMultiDimImage target;
    ASSERT_TRUE(target.SetDescription(*plane));
    {
        // The tool is gone before the target is read, so the view must not depend on it.
        CNDILToolIPExtraction tool;
        tool.SetSourceImage(source.get());
        tool.SetTargetImage(&target);
        tool.SetSourceDescription(plane.get());
        tool.SetTargetDescription(plane.get());
        tool.SetSourceRange(&position);
        EXPECT_TRUE(tool.CheckParameters());
        tool.Execute();
    }
    // Strides in samples: a plane is 4 * 3 = 12 and a volume 12 * 5 = 60. The position starts at
    // sample 24 + 60 = 84, byte 168, and that sample holds 84.
    const uint32_t zStride = 12, tStride = 60;
    EXPECT_EQ(target.GetMemoryOffset(), (2 * zStride + tStride) * 2);
    EXPECT_EQ(ReadAll<uint16_t>(target)[0], 2 * zStride + tStride);

    CNDILSubSpaceIterator planes;
    ASSERT_TRUE(planes.Attach(source.get()));
    ASSERT_TRUE(planes.AttachBlockwise());
    // Planes are numbered with z running fastest, so z 2 and t 1 is plane 7. The iterator's view
    // must agree with the extracted one in offset and samples.
    ASSERT_TRUE(planes.SetPosition(2 + 5 * 1));
    auto view = planes.CreateSubImage();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMemoryOffset(), target.GetMemoryOffset());
    EXPECT_EQ(ReadAll<uint16_t>(*view), ReadAll<uint16_t>(target));
    // The view goes back to the iterator that made it and must not be used afterwards.
    planes.ReleaseSubImage(std::move(view));
}

TEST_F(ExtractionTest, ATargetThatDoesNotFitTheSourceIsRefused) {
    const auto source = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    const auto target = StoredImage({{NDKind::X, 5}}, 1, 8);
    CNDILToolIPExtraction tool;
    tool.SetSourceImage(source.get());
    tool.SetTargetImage(target.get());
    tool.SetSourceDescription(source->GetDescription());
    // Five pixels along x cannot come from a source of four. Execute refuses this by itself, with
    // no call of CheckParameters before it.
    EXPECT_EQ(AssertionSource([&] { tool.Execute(); }), CString(L"NDILXtrtool"));
}

class RawVolume16Test : public platform::testing::HermeticTest {
protected:
    std::string PathOf(const char* name) const { return (Root() / name).string(); }
    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

TEST_F(RawVolume16Test, TheHeaderAndBigEndianSamplesAreRead) {
    // The header is five big-endian words: depth, height, width, maximum and minimum. The 2 * 3 *
    // 4 = 24 samples that follow run from 90 to 113.
    std::vector<unsigned char> bytes{0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x12, 0x34, 0x00, 0x01};
    for (int i = 0; i < 24; ++i) {
        bytes.push_back(0x00);
        bytes.push_back(static_cast<unsigned char>(90 + i));
    }
    const std::string path = PathOf("volume.raw");
    WriteBytes(path, bytes);

    std::vector<uint32_t> samples;
    SRawVolumeHeader header;
    // With threshold 0 the maximum and minimum stay as the header states them, though no sample
    // has either value.
    ASSERT_TRUE(ReadRawVolume16(path, samples, 0, header));
    EXPECT_EQ(header.depth, 2);
    EXPECT_EQ(header.height, 3);
    EXPECT_EQ(header.width, 4);
    EXPECT_EQ(header.maximum, 0x1234);
    EXPECT_EQ(header.minimum, 1);
    ASSERT_EQ(samples.size(), 24u);
    EXPECT_EQ(samples[23], 113u); // threshold 0 takes every sample

    // With a threshold other than 0 both limits are taken from the samples instead, replacing
    // 0x1234 and 1.
    ASSERT_TRUE(ReadRawVolume16(path, samples, 65535, header));
    EXPECT_EQ(header.minimum, 90);
    EXPECT_EQ(header.maximum, 113);
    // Above the threshold a sample reads as 0 and does not count.
    ASSERT_TRUE(ReadRawVolume16(path, samples, 100, header));
    // The threshold itself still counts: sample 10 is 100 and stays, sample 11 is 101 and becomes
    // 0.
    EXPECT_EQ(samples[10], 100u);
    EXPECT_EQ(samples[11], 0u);
    EXPECT_EQ(header.maximum, 100);
}

TEST_F(RawVolume16Test, WrittenVolumesReadBackAndBrokenFilesAreRefused) {
    const std::string path = PathOf("round.raw");
    SRawVolumeHeader written{3, 2, 2, 5, 65535};
    // Twelve samples for 3 * 2 * 2. The last does not fit 16 bits; its low word is stored, so
    // 70000 reads back as 4464.
    std::vector<uint32_t> samples{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 70000};
    ASSERT_TRUE(WriteRawVolume16(path, samples, written));
    EXPECT_EQ(std::filesystem::file_size(path), 10u + 24);
    std::vector<uint32_t> read;
    SRawVolumeHeader header;
    ASSERT_TRUE(ReadRawVolume16(path, read, 65535, header));
    samples.back() = 70000 & 0xFFFF;
    EXPECT_EQ(read, samples);
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.depth, 2);
    // The number of samples must match the header: two given for twelve announced are refused.
    EXPECT_FALSE(WriteRawVolume16(path, {1, 2}, written));

    // A file shorter than its header announces.
    std::filesystem::resize_file(path, 10 + 23);
    // One byte short, so the last sample is only half there and the whole read fails.
    EXPECT_FALSE(ReadRawVolume16(path, read, 65535, header));
    const std::string missing = PathOf("missing.raw");
    EXPECT_FALSE(ReadRawVolume16(missing, read, 65535, header));
    // The failed open has just logged its message, so it is the last entry of the list.
    const CLMessageBase* logged = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(logged->GetText(),
              CString(("Error: Could not open file " + missing + " for reading.").c_str()));
    // Writing does not create missing folders; it fails.
    EXPECT_FALSE(WriteRawVolume16(PathOf("no/such/folder/x.raw"), samples, written));
}

} // namespace
