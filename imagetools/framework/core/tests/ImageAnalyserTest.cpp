#include "imagetools/framework/core/ImageAnalyser.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

namespace {

class ImageAnalyserTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageAnalyserTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}
    void TearDown() override {
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }

    // Which of red, green and blue light up the tables' last entries (0xFF0000 for red), channel by channel.
    static std::vector<uint32_t> TopColours(const CNDImageCollection& tables) {
        std::vector<uint32_t> colours;
        for (int32_t i = 0; i < tables.GetCount(); ++i) {
            const auto* table = static_cast<const CNDLookUpTable*>(tables.GetAt(i));
            BYTE red = 0, green = 0, blue = 0;
            const bool read = table && table->GetEntryRGB(table->GetEntryCount() - 1, red, green, blue);
            const auto lit = [](BYTE value) { return value > 128 ? 0xFFu : 0u; };
            colours.push_back(read ? lit(red) << 16 | lit(green) << 8 | lit(blue) : 0xFFFFFFFF);
        }
        return colours;
    }
};

TEST_F(ImageAnalyserTest, TheLayoutIsAnsweredByDegreeOfFreedom) {
    const auto image = StoredImage({{NDKind::Y, 3}, {NDKind::X, 4}, {NDKind::Channel, 2}}, 2, 12);
    const CImageAnalyser analyser(image.get());
    EXPECT_TRUE(analyser.IsImageValid());
    EXPECT_EQ(analyser.GetDimensionCount(), 3);
    EXPECT_EQ(analyser.GetDimensionIndex(NDKind::Channel), 2);
    EXPECT_EQ(analyser.GetDimensionIndex(NDKind::Z), -1);
    uint32_t kind = 0;
    EXPECT_TRUE(analyser.GetDimensionDOF(1, kind));
    EXPECT_EQ(kind, NDKind::X);
    EXPECT_FALSE(analyser.GetDimensionDOF(3, kind));
    EXPECT_FALSE(analyser.GetDimensionDOF(-1, kind));
    uint32_t stride = 9, size = 9;
    EXPECT_TRUE(analyser.GetDimensionOffsetAndSize(NDKind::X, stride, size));
    EXPECT_EQ(stride, 3u);
    EXPECT_EQ(size, 4u);
    EXPECT_FALSE(analyser.GetDimensionOffsetAndSize(NDKind::Z, stride, size));
    EXPECT_EQ(stride, 0u);
    EXPECT_EQ(size, 0u);
    int32_t code = 0;
    EXPECT_TRUE(analyser.GetDataType(code));
    EXPECT_EQ(code, NDSampleKind::Single);
    EXPECT_TRUE(analyser.GetPixelFormatCode(code));
    EXPECT_EQ(code, 2);
}

TEST_F(ImageAnalyserTest, AnAnalyserWithoutImageAnswersWithFailures) {
    const CImageAnalyser analyser(nullptr);
    EXPECT_FALSE(analyser.IsImageValid());
    EXPECT_EQ(analyser.GetImage(), nullptr);
    EXPECT_EQ(analyser.GetDimensionCount(), 0);
    EXPECT_EQ(analyser.GetDimensionIndex(NDKind::X), -1);
    uint32_t kind = 7, stride = 7, size = 7;
    EXPECT_FALSE(analyser.GetDimensionDOF(0, kind));
    EXPECT_FALSE(analyser.GetDimensionOffsetAndSize(NDKind::X, stride, size));
    int32_t code = 7;
    EXPECT_FALSE(analyser.GetDataType(code));
    EXPECT_FALSE(analyser.GetPixelFormatCode(code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(analyser.CreateChannelLUTImages(), nullptr);
}

TEST_F(ImageAnalyserTest, EachChannelGetsItsColourTable) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Channel, 3}}, 1, 8);
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromID(NDColourScheme::Red));
    luts->Add(CNDLUTDescription::FromID(NDColourScheme::Yellow));
    image->GetDescription()->SetLUTAttachment(std::move(luts));
    const CImageAnalyser analyser(image.get());

    // Two descriptions for three channels: the catalogue's first tables, in turn.
    std::unique_ptr<CNDImageCollection> tables = analyser.CreateChannelLUTImages();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(TopColours(*tables), (std::vector<uint32_t>{0x00FF00, 0xFF0000, 0x0000FF}));
    ASSERT_NE(tables->GetAt(0), nullptr);
    auto* first = static_cast<CNDLookUpTable*>(tables->GetAt(0));
    EXPECT_EQ(first->GetEntryCount(), 256u);
    EXPECT_EQ(CDBLookUpTables::GetInstance()->GetReferenceCount(first), 1);
    CImageAnalyser::ReleaseChannelLUTImages(*tables);
    EXPECT_EQ(CDBLookUpTables::GetInstance()->GetReferenceCount(first), 0);
    EXPECT_EQ(tables->GetCount(), 0);

    image->GetDescription()->GetLUTAttachment()->Add(CNDLUTDescription::FromID(NDColourScheme::Cyan));
    tables = analyser.CreateChannelLUTImages();
    EXPECT_EQ(TopColours(*tables), (std::vector<uint32_t>{0xFF0000, 0xFFFF00, 0x00FFFF}));
    CImageAnalyser::ReleaseChannelLUTImages(*tables);

    const auto grey = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 1, 8);
    EXPECT_EQ(CImageAnalyser(grey.get()).CreateChannelLUTImages(), nullptr);
}

TEST_F(ImageAnalyserTest, ViewsShareTheSamplesOfTheirDimensions) {
    // x 3, ch 2, y 2: sample = 10 y + 5 ch + x.
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Channel, 2}, {NDKind::Y, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return 10 * (i / 6) + 5 * (i / 3 % 2) + i % 3; });
    const CImageAnalyser analyser(image.get());
    const auto samplesOf = [](CNDAImage* view) {
        std::vector<int> samples;
        CNDMultiDimImage* image = view->AsMultiDimImage();
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
        const CNDImageDescription& d = *image->GetDescription();
        for (uint32_t j = 0; j < (d.GetDimensionCount() > 1 ? d.GetDimension(1)->GetSize() : 1); ++j)
            for (uint32_t i = 0; i < d.GetDimension(0)->GetSize(); ++i)
                samples.push_back(
                    data->GetMemoryPtr()[i * d.GetDimension(0)->GetStride() +
                                         j * (d.GetDimensionCount() > 1 ? d.GetDimension(1)->GetStride()
                                                                        : 0)]);
        return samples;
    };

    std::unique_ptr<CNDMultiDimImage> plane = analyser.CreatePlaneImage(3, NDKind::X, NDKind::Y);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(samplesOf(plane.get()), (std::vector<int>{5, 6, 7, 15, 16, 17}));
    EXPECT_EQ(analyser.CreatePlaneImage(0, NDKind::X, NDKind::X), nullptr);
    EXPECT_EQ(analyser.CreatePlaneImage(0, NDKind::X, NDKind::Z), nullptr);

    std::unique_ptr<CNDMultiDimImage> spatial =
        analyser.CreateSpatialSubImage(0, {NDKind::Y, NDKind::X, NDKind::Z}, 2);
    ASSERT_NE(spatial, nullptr);
    EXPECT_EQ(spatial->GetDescription()->GetDimension(0)->GetDegreeOfFreedom().GetKind(), NDKind::X);
    EXPECT_EQ(samplesOf(spatial.get()), (std::vector<int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(analyser.CreateSpatialSubImage(0, {NDKind::X, NDKind::Y, NDKind::Z}, 3), nullptr);

    OwnedImage channels = analyser.SplitAlongDimension(NDKind::Channel);
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->AsImageCollection()->GetCount(), 2);
    EXPECT_EQ(samplesOf(channels->AsImageCollection()->GetAt(1)), (std::vector<int>{5, 6, 7, 15, 16, 17}));
    EXPECT_EQ(analyser.SplitAlongDimension(NDKind::Z), nullptr);

    std::array<std::pair<uint32_t, uint32_t>, 3> ranges;
    EXPECT_TRUE(analyser.GetXYZRanges(ranges, 2));
    EXPECT_EQ(ranges[0], std::make_pair(1u, 3u));
    EXPECT_EQ(ranges[1], std::make_pair(6u, 2u));
    EXPECT_EQ(ranges[2], std::make_pair(0u, 1u));
    EXPECT_FALSE(analyser.GetXYZRanges(ranges, 3));
}

} // namespace
