#include "imagetools/processing/core/MergingTools.h"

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
        m_tool.TakeTarget().reset();
        RealVessamoServiceTest::TearDown();
    }

    // Runs the merge of the images at the offsets; the merged image, or null when the run failed.
    CNDMultiDimImage* Merge(const std::vector<CNDMultiDimImage*>& images,
                            std::vector<std::map<uint32_t, int32_t>> offsets) {
        for (CNDMultiDimImage* image : images)
            m_sources.Add(image);
        m_tool.m_description.offsets = std::move(offsets);
        m_tool.SetSource(&m_sources);
        const bool merged = m_tool.Run(CNDILToolCP::kTargetCollection);
        m_sources.RemoveAll();
        if (!merged)
            return nullptr;
        m_result = m_tool.TakeTarget();
        return m_result ? dynamic_cast<CNDMultiDimImage*>(m_result->AsImageCollection()->GetAt(0)) : nullptr;
    }
    template <class Sample> static std::vector<Sample> Read(const CNDMultiDimImage& image) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image.GetDataPointer(KetraVessamo::VeskFlushNone));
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

    CNDILToolCPMultiMerging m_tool;

private:
    CNDImageCollection m_sources;
    OwnedImage m_result;
};

TEST_F(MergingToolsTest, ImagesPlacedOneAfterTheOtherFillTheirOwnPlanes) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8);
    WriteSamples<uint8_t>(*first, [](size_t i) { return 1 + i / 8; });
    WriteSamples<uint8_t>(*second, [](size_t i) { return 11 + i / 8; });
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
    EXPECT_EQ(Read<uint16_t>(*merged), (std::vector<uint16_t>{1001, 1003, 1005, 1007, 1002, 1003}));
}

TEST_F(MergingToolsTest, ASmallMemoryBudgetMergesWindowByWindowAlikeAndLessThanARowMergesNothing) {
    const auto first = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 2, 16);
    const auto second = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 2, 16);
    WriteSamples<uint16_t>(*first, [](size_t i) { return 1000 + 3 * i; });
    WriteSamples<uint16_t>(*second, [](size_t i) { return 1010 + 2 * i; });
    const std::vector<std::map<uint32_t, int32_t>> offsets{{}, {{NDKind::X, 1}, {NDKind::Z, 1}}};
    const CNDMultiDimImage* whole = Merge({first.get(), second.get()}, offsets);
    ASSERT_NE(whole, nullptr);
    const std::vector<uint16_t> expected = Read<uint16_t>(*whole);
    // A row of the result is 5 samples of 2 bytes; 14 bytes cut windows across rows.
    for (const uint32_t budget : {10u, 14u, 64u}) {
        m_tool.SetMemoryBudgetLimit(budget);
        const CNDMultiDimImage* merged = Merge({first.get(), second.get()}, offsets);
        ASSERT_NE(merged, nullptr) << budget;
        EXPECT_EQ(m_tool.GetMemoryBudget(), budget);
        EXPECT_EQ(Read<uint16_t>(*merged), expected) << budget;
    }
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
    const auto planes = StoredImage({{NDKind::X, 4}, {NDKind::Z, 2}}, 1, 8);
    struct SCase {
        const char* what;
        std::vector<CNDMultiDimImage*> images;
        size_t offsets;
    };
    for (const SCase& c : {SCase{"one image", {bytes.get()}, 1},
                           SCase{"an offset record missing", {bytes.get(), bytes.get()}, 1},
                           SCase{"8 and 16 bits", {bytes.get(), words.get()}, 2},
                           SCase{"one dimension", {line.get(), otherLine.get()}, 2},
                           SCase{"32 bits", {wide.get(), otherWide.get()}, 2},
                           SCase{"a kind the first lacks", {bytes.get(), planes.get()}, 2}}) {
        EXPECT_EQ(Merge(c.images, std::vector<std::map<uint32_t, int32_t>>(c.offsets)), nullptr) << c.what;
        EXPECT_FALSE(m_tool.HasTarget() && m_tool.GetTarget()->GetCount() > 0) << c.what;
    }
}

} // namespace
