/*
 * Checks the merging of several images into one larger image, each pasted at its own pixel shift,
 * with the larger sample kept where they overlap. One fixture runs whole merges and reads the
 * samples back; another, derived from it, asks only for the description of the target. Tests
 * without a store cover how shifts are normalised and turned into offsets. Parameters and source
 * have to be set before the tool is run or asked for a description, and the tool keeps its
 * settings from one merge to the next within a test.
 */
#include "imagetools/processing/core/MergingTools.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstring>

namespace {

class MergingToolsTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    MergingToolsTest() : RealVessamoServiceTest(u"imagetools_processing_core_tests") {}
    void TearDown() override {
        // The merged image's data belongs to the store, which the base takes down.
        m_result.reset();
        // Takes away a target the tool may still hold, for instance after a run that failed. Both
        // releases have to come before the base call.
        m_tool.TakeTarget().reset();
        RealVessamoServiceTest::TearDown();
    }

    // Runs the merge of the images at the offsets; the merged image, or null when the run failed.
    CNDMultiDimImage* Merge(const std::vector<CNDMultiDimImage*>& images,
                            std::vector<std::map<CNDDegreeOfFreedom, int32_t>> offsets) {
        for (CNDMultiDimImage* image : images)
            m_sources.Add(image);
        SMultiMergingParameters parameters;
        // One map per image, in the order of the images. A dimension missing from a map means no
        // shift along it.
        parameters.shiftMaps = std::move(offsets);
        m_tool.SetParameters(parameters);
        m_tool.SetSource(&m_sources);
        const bool merged = m_tool.Run(CNDILToolCP::kTargetCollection);
        // Emptied before the result is looked at, so a failed merge leaves no images behind for
        // the next call.
        m_sources.RemoveAll();
        if (!merged)
            return nullptr;
        // This frees the previous result, so a pointer from an earlier Merge is dead from here on.
        // Callers copy the samples they still need first.
        m_result = m_tool.TakeTarget();
        // The fixture keeps ownership; the caller must not delete the image.
        return m_result ? dynamic_cast<CNDMultiDimImage*>(m_result->AsImageCollection()->GetAt(0)) : nullptr;
    }
    template <class Sample> static std::vector<Sample> Read(const CNDMultiDimImage& image) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image.GetDataPointer(KetraVessamo::VeskFlushNone));
        // A copy, so the samples outlive both the access and the image.
        std::vector<Sample> samples(data->GetSize() / sizeof(Sample));
        std::memcpy(samples.data(), data->GetMemoryPtr(), samples.size() * sizeof(Sample));
        return samples;
    }
    static std::vector<uint32_t> Sizes(const CNDMultiDimImage& image) {
        std::vector<uint32_t> sizes;
        for (int32_t d = 0; d < image.GetDescription()->GetDimensionCount(); ++d)
            sizes.push_back(image.GetDescription()->GetDimension(d)->GetSize());
        return sizes;
    }

    // One tool serves all merges of a test, so a memory limit set once holds for the merges after
    // it.
    CNDILToolCPMultiMerging m_tool;

private:
    CNDImageCollection m_sources;
    OwnedImage m_result;
};

TEST_F(MergingToolsTest, ImagesPlacedOneAfterTheOtherFillTheirOwnPlanes) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8);
    // A plane has 4 * 2 = 8 samples, so i / 8 is the plane number: the first image holds 1 to 3
    // and the second 11 to 13.
    WriteSamples<uint8_t>(*first, [](size_t i) { return 1 + i / 8; });
    WriteSamples<uint8_t>(*second, [](size_t i) { return 11 + i / 8; });
    // The shift of 3 puts the second image right behind the three planes of the first, giving 6
    // planes and 48 samples without overlap.
    const CNDMultiDimImage* merged = Merge({first.get(), second.get()}, {{}, {{NDKind::Z, 3}}});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(Sizes(*merged), (std::vector<uint32_t>{4, 2, 6}));
    const std::vector<uint8_t> samples = Read<uint8_t>(*merged);
    ASSERT_EQ(samples.size(), 48u);
    const std::vector<uint8_t> planes = {1, 2, 3, 11, 12, 13};
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i], planes[i / 8]) << i;
}

TEST_F(MergingToolsTest, OverlappingSamplesKeepTheLargerAndOffsetsBelowZeroMoveEveryImage) {
    // 16-bit rows of 4 overlapping by 2; the second image lies to the left of the first.
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 1}}, 2, 16);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Y, 1}}, 2, 16);
    WriteSamples<uint16_t>(*first, [](size_t i) { return 1000 + i; });
    WriteSamples<uint16_t>(*second, [](size_t i) { return 1001 + 2 * i; });
    const CNDMultiDimImage* merged = Merge({first.get(), second.get()}, {{}, {{NDKind::X, -2}}});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(Sizes(*merged), (std::vector<uint32_t>{6, 1}));
    // The shift of -2 becomes 0 and the first image moves to column 2. Columns 2 and 3 overlap:
    // 1005 beats 1000 and 1007 beats 1001. The last two columns come from the first image alone.
    EXPECT_EQ(Read<uint16_t>(*merged), (std::vector<uint16_t>{1001, 1003, 1005, 1007, 1002, 1003}));
}

TEST_F(MergingToolsTest, ASourceStoredInAnotherOrderIsPastedAlongTheTargetsStrides) {
    const auto first = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}}, 1, 8);
    const auto second = StoredImage({{NDKind::Y, 2}, {NDKind::X, 3}}, 1, 8);
    WriteSamples<uint8_t>(*first, [](size_t i) { return 10 + i; });
    // y runs fastest: the first row is the larger, the second the smaller.
    WriteSamples<uint8_t>(*second, [](size_t i) { return i % 2 == 0 ? 20 + i / 2 : 0; });
    const CNDMultiDimImage* merged = Merge({first.get(), second.get()}, {{}, {}});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(Sizes(*merged), (std::vector<uint32_t>{3, 2}));
    // Pasting in storage order instead would give 20, 11, 21, 13, 22, 15, so the expected rows
    // prove that the strides are followed.
    EXPECT_EQ(Read<uint8_t>(*merged), (std::vector<uint8_t>{20, 21, 22, 13, 14, 15}));
}

TEST_F(MergingToolsTest, ASmallMemoryBudgetMergesWindowByWindowAlikeAndLessThanARowMergesNothing) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 2, 16);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 2, 16);
    WriteSamples<uint16_t>(*first, [](size_t i) { return 1000 + 3 * i; });
    WriteSamples<uint16_t>(*second, [](size_t i) { return 1010 + 2 * i; });
    // The second image overlaps the first partly along x and z. The result is 5 by 2 by 4, 40
    // samples or 80 bytes.
    const std::vector<std::map<CNDDegreeOfFreedom, int32_t>> offsets{{}, {{NDKind::X, 1}, {NDKind::Z, 1}}};
    const CNDMultiDimImage* whole = Merge({first.get(), second.get()}, offsets);
    ASSERT_NE(whole, nullptr);
    // Copied now because the next Merge frees the image behind the pointer.
    const std::vector<uint16_t> expected = Read<uint16_t>(*whole);
    // A row of the result is 5 samples of 2 bytes; 14 bytes cut windows across rows.
    for (const uint32_t budget : {10u, 14u, 64u}) {
        m_tool.SetMemoryBudgetLimit(budget);
        const CNDMultiDimImage* merged = Merge({first.get(), second.get()}, offsets);
        ASSERT_NE(merged, nullptr) << budget;
        EXPECT_EQ(m_tool.GetMemoryBudget(), budget);
        EXPECT_EQ(Read<uint16_t>(*merged), expected) << budget;
    }
    // One byte less than a row, the smallest window the merge works with, so the run fails instead
    // of merging in part.
    m_tool.SetMemoryBudgetLimit(9);
    EXPECT_EQ(Merge({first.get(), second.get()}, offsets), nullptr);
}

TEST_F(MergingToolsTest, SourcesThatCannotBeMergedGiveNoImage) {
    const auto bytes = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    const auto words = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 2, 16);
    const auto line = StoredImage({{NDKind::X, 4}}, 1, 8);
    const auto otherLine = StoredImage({{NDKind::X, 4}}, 1, 8);
    const auto wide = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 4, 32);
    const auto otherWide = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 4, 32);
    struct SCase {
        const char* what;
        std::vector<CNDMultiDimImage*> images;
        // The number of empty shift maps handed over, which one case makes differ from the number
        // of images.
        size_t offsets;
    };
    // Each case breaks one condition: at least two images, one shift map per image, equal sample
    // sizes, at least two dimensions, and samples of 8 or 16 bits.
    for (const SCase& c : {SCase{"one image", {bytes.get()}, 1},
                           SCase{"an offset record missing", {bytes.get(), bytes.get()}, 1},
                           SCase{"8 and 16 bits", {bytes.get(), words.get()}, 2},
                           SCase{"one dimension", {line.get(), otherLine.get()}, 2},
                           SCase{"32 bits", {wide.get(), otherWide.get()}, 2}}) {
        EXPECT_EQ(Merge(c.images, std::vector<std::map<CNDDegreeOfFreedom, int32_t>>(c.offsets)), nullptr)
            << c.what;
        // After a failure the tool holds either no target or an empty one, never a partly merged
        // image.
        EXPECT_FALSE(m_tool.HasTarget() && m_tool.GetTarget()->GetCount() > 0) << c.what;
    }
}

using ShiftMaps = std::vector<std::map<CNDDegreeOfFreedom, int32_t>>;

TEST(MultiMergingParametersTest, NegativeShiftsMoveEveryImageUntilTheSmallestIsZero) {
    struct SCase {
        ShiftMaps given, normalised;
    };
    // In the first case the smallest x is -10, so 10 is added to both images; the second has no x,
    // counts as 0 and gets a record of 10. In the next case nothing is negative, and a smallest
    // shift of 3 is kept, not reduced to 0. In the last, 5 is added along x, while y stays at 4
    // and the image without a y record gains none.
    for (const SCase& c : {SCase{{{{NDKind::X, -10}}, {}}, {{{NDKind::X, 0}}, {{NDKind::X, 10}}}},
                           SCase{{{{NDKind::X, 3}}, {{NDKind::Y, 0}}}, {{{NDKind::X, 3}}, {{NDKind::Y, 0}}}},
                           SCase{{{{NDKind::X, -2}, {NDKind::Y, 4}}, {{NDKind::X, -5}}},
                                 {{{NDKind::X, 3}, {NDKind::Y, 4}}, {{NDKind::X, 0}}}}}) {
        CNDILToolCPMultiMerging tool;
        SMultiMergingParameters parameters;
        parameters.shiftMaps = c.given;
        // The shifts are normalised on being set, with no source needed.
        tool.SetParameters(parameters);
        EXPECT_EQ(tool.GetParameters().shiftMaps, c.normalised);
    }
}

TEST(MultiMergingParametersTest, ShiftOffsetsCountTheTargetsStrides) {
    CNDILToolCPMultiMerging tool;
    // Normalised in the same way: along z, -1 and 2 become 0 and 3, while y has no negative shift
    // and is left alone.
    tool.SetPixelShifts({{{NDKind::Z, -1}}, {{NDKind::Z, 2}, {NDKind::Y, 3}}});
    EXPECT_EQ(tool.GetParameters().shiftMaps,
              (ShiftMaps{{{NDKind::Z, 0}}, {{NDKind::Z, 3}, {NDKind::Y, 3}}}));
    CNDImageDescription target;
    // A stride of 0 asks for the packed one: 1 for x, then 8 for y and 8 * 4 = 32 for z. The
    // offset below rests on these.
    target.AddDimension(Dimension(NDKind::X, 8), 0);
    target.AddDimension(Dimension(NDKind::Y, 4), 0);
    target.AddDimension(Dimension(NDKind::Z, 5), 0);
    uint64_t offset = 0;
    ASSERT_TRUE(
        CNDILToolCPMultiMerging::ComputeShiftOffset(tool.GetParameters().shiftMaps[1], target, offset));
    // Three planes of 32 and three rows of 8 are 120.
    EXPECT_EQ(offset, uint64_t(3 * 32 + 3 * 8));
    // The target has no t, so a shift along it cannot be expressed and no offset is given.
    EXPECT_FALSE(CNDILToolCPMultiMerging::ComputeShiftOffset({{NDKind::T, 1}}, target, offset));
}

class MultiMergingTargetTest : public MergingToolsTest {
protected:
    void TearDown() override {
        // The collection holds images owned by the test, so it is emptied before the base takes
        // the store down.
        m_images.RemoveAll();
        MergingToolsTest::TearDown();
    }
    // The target description of the images at the shifts.
    std::unique_ptr<CNDImageDescription> Describe(const std::vector<CNDMultiDimImage*>& images,
                                                  ShiftMaps shifts, CLinearTransformMap transforms = {}) {
        // The images are added to those already there, so a test that describes more than one
        // target has to empty the collection between calls.
        for (CNDMultiDimImage* image : images)
            m_images.Add(image);
        SMultiMergingParameters parameters;
        parameters.shiftMaps = std::move(shifts);
        parameters.transformMap = std::move(transforms);
        m_tool.SetParameters(parameters);
        m_tool.SetSource(&m_images);
        // Nothing is merged; the description follows from the sources, shifts and transforms just
        // set.
        return m_tool.CreateTargetDescription();
    }
    // Kind and size of each dimension in storage order, so a comparison also notices swapped
    // dimensions.
    static std::vector<std::pair<uint32_t, uint32_t>> Layout(const CNDImageDescription& description) {
        std::vector<std::pair<uint32_t, uint32_t>> layout;
        for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
            layout.emplace_back(description.GetDimension(d)->GetDegreeOfFreedom().GetKind(),
                                description.GetDimension(d)->GetSize());
        return layout;
    }

    CNDImageCollection m_images;
};

TEST_F(MultiMergingTargetTest, TheTargetHoldsEverySourceAtItsShift) {
    using Layout_t = std::vector<std::pair<uint32_t, uint32_t>>;
    const auto first = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 2, 12);
    const auto second = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 2, 12);
    const auto taller = StoredImage({{NDKind::X, 512}, {NDKind::Y, 600}}, 2, 12);
    const auto planes = StoredImage({{NDKind::X, 512}, {NDKind::Z, 3}}, 2, 12);
    struct SCase {
        const char* what;
        CNDMultiDimImage* second;
        ShiftMaps shifts;
        Layout_t layout;
    };
    // Along a dimension the target reaches to the largest shift plus size: 512 + 512 = 1024 side
    // by side, and 10 + 600 = 610 for the taller image. An image that lacks the dimension counts
    // as one pixel thick there, so a shift of 1 along a new z gives 1 + 1 = 2 planes.
    const SCase cases[] = {
        {"side by side",
         second.get(),
         {{{NDKind::X, 0}}, {{NDKind::X, 512}}},
         {{NDKind::X, 1024}, {NDKind::Y, 512}}},
        {"stacked along a new z",
         second.get(),
         {{{NDKind::Z, 0}}, {{NDKind::Z, 1}}},
         {{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Z, 2}}},
        {"a larger source", taller.get(), {{}, {{NDKind::Y, 10}}}, {{NDKind::X, 512}, {NDKind::Y, 610}}},
        {"a dimension the first lacks",
         planes.get(),
         {{}, {}},
         {{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Z, 3}}},
    };
    for (const SCase& c : cases) {
        m_images.RemoveAll();
        const std::unique_ptr<CNDImageDescription> target = Describe({first.get(), c.second}, c.shifts);
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_EQ(Layout(*target), c.layout) << c.what;
        EXPECT_EQ(target->GetBitsPerSample(), 12) << c.what;
        EXPECT_EQ(target->GetBytesPerSample(), 2) << c.what;
    }
}

TEST_F(MultiMergingTargetTest, ExtraChannelsTakeCatalogueTablesAndTransformsSetTheRanges) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Channel, 1}}, 1, 8);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Channel, 1}}, 1, 8);
    // The first image brings a table for its one channel; the second has none.
    CNDLUTAttachment own;
    own.SetKind(NDKind::Channel);
    own.Add(CDBLookUpTables::GetInstance()->GetLUTDescription(5));
    first->GetDescription()->SetLUTAttachment(std::make_unique<CNDLUTAttachment>(own));
    // Start and end of the range along a dimension. The one for z has no counterpart in the target
    // and must neither add a dimension nor make the call fail.
    const CLinearTransformMap transforms{{CNDDegreeOfFreedom(NDKind::X), {Q(-1, L"m"), Q(3, L"m")}},
                                         {CNDDegreeOfFreedom(NDKind::Z), {Q(0, L"m"), Q(9, L"m")}}};
    const std::unique_ptr<CNDImageDescription> target =
        Describe({first.get(), second.get()}, {{}, {{NDKind::Channel, 2}}}, transforms);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(Layout(*target),
              (std::vector<std::pair<uint32_t, uint32_t>>{{NDKind::X, 4}, {NDKind::Channel, 3}}));
    const CNDLUTAttachment* luts = target->GetLUTAttachment();
    ASSERT_NE(luts, nullptr);
    ASSERT_EQ(luts->GetSize(), 3);
    const CDBLookUpTables& catalogue = *CDBLookUpTables::GetInstance();
    // Makes sure that index 5 exists in the catalogue, so the comparison of names is about a real
    // table.
    ASSERT_GT(catalogue.GetLUTCount(), 5);
    // Channel 0 keeps the table of its source; channels 1 and 2 take the catalogue entry of their
    // own index.
    EXPECT_EQ(luts->ElementAt(0).GetName(), catalogue.GetLUTDescription(5).GetName());
    EXPECT_EQ(luts->ElementAt(1).GetName(), catalogue.GetLUTDescription(1).GetName());
    EXPECT_EQ(luts->ElementAt(2).GetName(), catalogue.GetLUTDescription(2).GetName());
    EXPECT_EQ(target->GetDimension(0)->GetOrigin(), Q(-1, L"m"));
    // From -1 to 3 is a length of 4, which replaces whatever range the source dimension had.
    EXPECT_EQ(target->GetDimension(0)->GetLength(), Q(4, L"m"));
}

TEST_F(MultiMergingTargetTest, GreySamplesOfFewerThanEightBitsKeepOneByte) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 6);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 6);
    const std::unique_ptr<CNDImageDescription> target = Describe({first.get(), second.get()}, {{}, {}});
    ASSERT_NE(target, nullptr);
    // Dividing 6 bits by 8 in integers gives 0, so the byte count must not be worked out that way.
    EXPECT_EQ(target->GetBytesPerSample(), 1);
}

TEST(MultiMergingRegistrationTest, TheToolIsMadeByItsClassName) {
    // The cast tells the right type from another tool, and a name that is not registered would
    // fail here too. The created tool lives until the end of the statement, long enough for the
    // comparison.
    EXPECT_NE(dynamic_cast<CNDILToolCPMultiMerging*>(
                  CNDILToolCP::Create(CNDILToolCPMultiMerging::kClassName).get()),
              nullptr);
}

} // namespace
