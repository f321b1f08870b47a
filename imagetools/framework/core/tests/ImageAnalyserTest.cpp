/*
 * Checks what the analyser reads from an image and what it builds from it, using small stored
 * images with known samples. Some tests ask for dimensions, strides, physical sizes and validity;
 * others make views and read or write the image's samples through them. Colour tables come from a
 * shared catalogue that counts references, so the tests release them and the fixture destroys the
 * catalogue afterwards.
 */
#include "imagetools/framework/core/ImageAnalyser.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"
#include "imagemodel/NDTimeInfo.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

namespace {

class ImageAnalyserTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageAnalyserTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}
    void TearDown() override {
        // The catalogue is one instance for the whole process. Destroying it here keeps its tables
        // and counts from reaching the next test, and it goes before the base class tears down its
        // part.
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
            // A value above 128 counts as lit, so the tests compare hues and do not depend on the
            // exact last entry of a table.
            const auto lit = [](BYTE value) { return value > 128 ? 0xFFu : 0u; };
            // A missing or unreadable table gives 0xFFFFFFFF, which no real colour can equal: even
            // white fills only the lower 24 bits.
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
    // Three dimensions have the indices 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(analyser.GetDimensionDOF(3, kind));
    EXPECT_FALSE(analyser.GetDimensionDOF(-1, kind));
    uint32_t stride = 9, size = 9;
    EXPECT_TRUE(analyser.GetDimensionStrideAndSize(NDKind::X, stride, size));
    // Strides count samples, not bytes: a step in x passes the 3 samples of y, so the stride is 3
    // although each sample takes two bytes.
    EXPECT_EQ(stride, 3u);
    EXPECT_EQ(size, 4u);
    // For an absent kind both outputs are overwritten with 0; the 3 and 4 from the call before do
    // not survive.
    EXPECT_FALSE(analyser.GetDimensionStrideAndSize(NDKind::Z, stride, size));
    EXPECT_EQ(stride, 0u);
    EXPECT_EQ(size, 0u);
    int32_t code = 0;
    EXPECT_TRUE(analyser.GetDataType(code));
    EXPECT_EQ(code, NDSampleKind::Single);
    EXPECT_TRUE(analyser.GetPixelFormatCode(code));
    EXPECT_EQ(code, 2);
}

TEST_F(ImageAnalyserTest, AnImageIsValidWithDimensionsAndSamplesOfABitDepth) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}}, 1, 8);
    EXPECT_TRUE(CImageAnalyser(image.get()).IsImageValid());
    // Samples made for an image that has lost its bit depth fail the image's own consistency check.
    image->GetDescription()->SetBitsPerSample(0);
    EXPECT_FALSE(CImageAnalyser(image.get()).IsImageValid());

    CNDMultiDimImage noDimensions;
    EXPECT_FALSE(CImageAnalyser(&noDimensions).IsImageValid());
    // Without samples there is nothing to be inconsistent with.
    CNDMultiDimImage noSamples;
    noSamples.AddDimension(Dimension(NDKind::X, 4), 0);
    EXPECT_TRUE(CImageAnalyser(&noSamples).IsImageValid());
}

TEST_F(ImageAnalyserTest, AnAnalyserWithoutImageAnswersWithFailures) {
    const CImageAnalyser analyser(nullptr);
    EXPECT_FALSE(analyser.IsImageValid());
    EXPECT_EQ(analyser.GetImage(), nullptr);
    EXPECT_EQ(analyser.GetDimensionCount(), 0);
    EXPECT_EQ(analyser.GetDimensionIndex(NDKind::X), -1);
    // The outputs start at 7 to show what a failure does to them: kind and code keep their 7,
    // while the range and the voxel size below are cleared to 0.
    uint32_t kind = 7, stride = 7, size = 7;
    EXPECT_FALSE(analyser.GetDimensionDOF(0, kind));
    EXPECT_FALSE(analyser.GetDimensionStrideAndSize(NDKind::X, stride, size));
    int32_t code = 7;
    EXPECT_FALSE(analyser.GetDataType(code));
    EXPECT_FALSE(analyser.GetPixelFormatCode(code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(analyser.CreateChannelLUTImages(), nullptr);
    EXPECT_EQ(analyser.GetChannelLUTs().GetSize(), 0);
    EXPECT_EQ(analyser.GetImageDescription(), nullptr);
    EXPECT_EQ(analyser.GetFirstTimeStamp(), nullptr);
    std::pair<uint32_t, uint32_t> range{7, 7};
    EXPECT_FALSE(analyser.GetDimensionRangeAt(0, range));
    EXPECT_EQ(range, std::make_pair(0u, 0u));
    EXPECT_EQ(analyser.FindNonSpatialDimension(kind, false), -1);
    EXPECT_EQ(kind, 7u);
    // The dimension comes back as an object and not as a pointer, so an absent one is recognised
    // by its size of 0.
    EXPECT_EQ(analyser.GetDimension(NDKind::X).GetSize(), 0u);
    double value = 7.0;
    EXPECT_FALSE(analyser.GetVoxelSize(NDKind::X, value));
    EXPECT_EQ(value, 0.0);
    // The ratios start at 0 here and must come back as 1 although the call fails, so the failure
    // does write them.
    std::array<double, 3> ratios{};
    EXPECT_FALSE(analyser.GetVoxelAspectRatiosXYZ(ratios));
    EXPECT_EQ(ratios, (std::array<double, 3>{1.0, 1.0, 1.0}));
    EXPECT_EQ(analyser.CreateSubImage(0, {Dimension(NDKind::X, 2)}), nullptr);
    EXPECT_EQ(analyser.SplitAlongDimension(NDKind::X), nullptr);
    EXPECT_EQ(GetImageChannelCount(nullptr), 0);
}

TEST_F(ImageAnalyserTest, SpatialAndNonSpatialDimensionsAreFoundInTheImagesOrder) {
    const auto ytx = StoredImage({{NDKind::Y, 3}, {NDKind::T, 2}, {NDKind::X, 4}}, 1, 8);
    const CImageAnalyser analyser(ytx.get());
    // The minimum is the number of spatial dimensions the image must have. With y and x, 1 and 2
    // are met and 3 is not; a minimum of 0 is refused as well.
    for (const auto& [minimum, enough] : {std::pair{1, true}, {2, true}, {3, false}, {0, false}}) {
        std::array<uint32_t, 3> kinds{};
        EXPECT_EQ(analyser.GetSpatialDOFOrder(kinds, minimum), enough) << minimum;
        // The kinds present come first in the image's order, y before x with t passed over, and
        // the missing z fills the last place. The order is written even when the answer is false.
        EXPECT_EQ(kinds, (std::array<uint32_t, 3>{NDKind::Y, NDKind::X, NDKind::Z})) << minimum;
    }
    std::pair<uint32_t, uint32_t> range;
    EXPECT_TRUE(analyser.GetDimensionRangeAt(1, range));
    // A pair holds the stride and then the size: t lies behind the 3 samples of y and has 2
    // entries.
    EXPECT_EQ(range, std::make_pair(3u, 2u));
    EXPECT_FALSE(analyser.GetDimensionRangeAt(3, range));
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges;
    EXPECT_FALSE(analyser.GetXYZRangesAll(ranges));
    // The pairs are filled in although the answer is false. They stand in the order x, y, z
    // whatever the image's order: x has the stride 3 * 2 = 6, and the missing z reads 0, 0.
    EXPECT_EQ(ranges[0], std::make_pair(6u, 4u));
    EXPECT_EQ(ranges[1], std::make_pair(1u, 3u));
    EXPECT_EQ(ranges[2], std::make_pair(0u, 0u));
    const auto xyz = StoredImage({{NDKind::X, 2}, {NDKind::Y, 3}, {NDKind::Z, 4}}, 1, 8);
    EXPECT_TRUE(CImageAnalyser(xyz.get()).GetXYZRangesAll(ranges));
    EXPECT_EQ(ranges[2], std::make_pair(6u, 4u));

    const auto xyct =
        StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Channel, 3}, {NDKind::T, 5}}, 1, 8);
    const CImageAnalyser channels(xyct.get());
    uint32_t kind = 0;
    // With true the last non-spatial dimension is found, t at index 3; with false the first one,
    // the channel at index 2.
    EXPECT_EQ(channels.FindNonSpatialDimension(kind, true), 3);
    EXPECT_EQ(kind, NDKind::T);
    EXPECT_EQ(channels.FindNonSpatialDimension(kind, false), 2);
    EXPECT_EQ(kind, NDKind::Channel);
    // The search may begin at a given index, which is itself included: starting at 3 skips the
    // channel and finds t.
    EXPECT_EQ(channels.FindNonSpatialDimension(kind, false, 3), 3);
    kind = 7;
    EXPECT_EQ(CImageAnalyser(xyz.get()).FindNonSpatialDimension(kind, false), -1);
    EXPECT_EQ(kind, 7u);
    EXPECT_EQ(GetImageChannelCount(xyct.get()), 3);
    // An image without a channel dimension has 0 channels here, not 1.
    EXPECT_EQ(GetImageChannelCount(xyz.get()), 0);
    EXPECT_EQ(channels.GetDimension(NDKind::T).GetSize(), 5u);
}

TEST_F(ImageAnalyserTest, PhysicalSizesComeFromTheLengths) {
    // x: 4 samples over 6, y: 3 over 8, z: 1 over 5.
    const auto image = StoredImage({{NDKind::X, 4, Q(0, L""), Q(6, L"")},
                                    {NDKind::Y, 3, Q(0, L""), Q(8, L"")},
                                    {NDKind::Z, 1, Q(0, L""), Q(5, L"")}},
                                   1, 8);
    const CImageAnalyser analyser(image.get());
    double value = 0.0;
    EXPECT_TRUE(analyser.GetPhysicalLength(NDKind::Y, value));
    EXPECT_DOUBLE_EQ(value, 8.0);
    EXPECT_TRUE(analyser.GetVoxelSize(NDKind::X, value));
    // The voxel size divides the length by the samples, 6 / 4 = 1.5; the sample spacing below
    // divides it by the gaps between them, 6 / 3 = 2.
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_TRUE(analyser.GetSampleSpacing(NDKind::X, value));
    EXPECT_DOUBLE_EQ(value, 2.0);
    EXPECT_TRUE(analyser.GetSampleSpacing(NDKind::Z, value));
    // A single sample has no gap to divide by, so the spacing is the whole length of 5.
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_TRUE(analyser.GetVoxelSize(NDKind::Z, value));
    EXPECT_DOUBLE_EQ(value, 5.0);
    EXPECT_FALSE(analyser.GetSampleSpacing(NDKind::T, value));
    EXPECT_EQ(value, 0.0);

    std::array<double, 3> ratios{};
    EXPECT_TRUE(analyser.GetVoxelAspectRatiosXYZ(ratios));
    // The ratios compare spacings, not voxel sizes: x has 2, y has 8 / 2 = 4 and z has 5, which
    // over x gives 1, 2 and 2.5.
    EXPECT_EQ(ratios, (std::array<double, 3>{1.0, 2.0, 2.5}));
    // An absent kind counts as the first.
    EXPECT_TRUE(analyser.GetVoxelAspectRatios({NDKind::Y, NDKind::T, NDKind::X}, ratios));
    // Here y comes first with its spacing of 4: t takes the same 4 and gives 1, and x gives 2 / 4
    // = 0.5.
    EXPECT_EQ(ratios, (std::array<double, 3>{1.0, 1.0, 0.5}));
    // Without the first kind there is no spacing to compare the others with, so the call fails.
    EXPECT_FALSE(analyser.GetVoxelAspectRatios({NDKind::T, NDKind::X, NDKind::Y}, ratios));

    const auto flat =
        StoredImage({{NDKind::X, 4, Q(0, L""), Q(6, L"")}, {NDKind::Y, 3, Q(0, L""), Q(0, L"")}}, 1, 8);
    EXPECT_TRUE(CImageAnalyser(flat.get()).GetVoxelAspectRatiosXYZ(ratios));
    // The length of y is 0, which would make its ratio 0; it is answered as 1, like that of the
    // absent z.
    EXPECT_EQ(ratios, (std::array<double, 3>{1.0, 1.0, 1.0}));
}

TEST_F(ImageAnalyserTest, ASplitAlongZSharesEachPlane) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}}, 2, 12);
    // With all samples at 0, whatever is found non-zero later was written through the view.
    WriteSamples<uint16_t>(*image, [](size_t) { return 0; });
    OwnedImage planes = CImageAnalyser(image.get()).SplitAlongDimension(NDKind::Z);
    ASSERT_NE(planes, nullptr);
    CNDImageCollection& views = *planes->AsImageCollection();
    ASSERT_EQ(views.GetCount(), 5);
    for (int32_t k = 0; k < views.GetCount(); ++k) {
        // The split dimension stays in each view with size 1 rather than disappearing, so a view
        // has the same kinds as the image, and y keeps its stride of 4.
        const CImageAnalyser view(views.GetAt(k)->AsMultiDimImage());
        EXPECT_EQ(view.GetDimension(NDKind::Z).GetSize(), 1u);
        EXPECT_EQ(view.GetDimension(NDKind::Y).GetStride(), 4u);
    }

    // Writing the third view's first and last samples writes those of plane 3 (12 samples, 24 bytes each).
    {
        // This access ends with the block, so the writing is over before the whole image is opened
        // for reading.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> view(
            views.GetAt(3)->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushSync));
        ASSERT_NE(view, nullptr);
        auto* samples = reinterpret_cast<uint16_t*>(view->GetMemoryPtr());
        samples[0] = 111;
        samples[11] = 222;
    }
    VeskHeld<KetraVessamo::CVeskMemoryAccess> whole(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    const auto* samples = reinterpret_cast<const uint16_t*>(whole->GetMemoryPtr());
    std::vector<std::pair<size_t, uint16_t>> written;
    for (size_t i = 0; i < 60; ++i)
        if (samples[i])
            written.push_back({i, samples[i]});
    // Plane 3 starts at 3 * 12 = 36 and its last sample is 36 + 11 = 47. Any other index in the
    // list would mean that the view reached outside its plane.
    EXPECT_EQ(written, (std::vector<std::pair<size_t, uint16_t>>{{36, 111}, {47, 222}}));
}

TEST_F(ImageAnalyserTest, SubImagesTakeTheirDimensionsFromTheList) {
    // x 3, y 2 of 1-byte samples: a view of the second row, as a column.
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i; });
    const CImageAnalyser analyser(image.get());
    // The list alone decides kind, size and stride: three neighbouring samples, which the image
    // counts along x, become a y of size 3 with stride 1.
    CNDDimensionSingle column = Dimension(NDKind::Y, 3);
    column.SetStride(1);
    std::unique_ptr<CNDMultiDimImage> view = analyser.CreateSubImage(3, {column});
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDescription()->GetDimensionCount(), 1);
    EXPECT_EQ(view->GetDescription()->GetDimension(0)->GetDegreeOfFreedom().GetKind(), NDKind::Y);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(view->GetDataPointer(KetraVessamo::VeskFlushNone));
    // Each sample holds its own index, so the view's third one, at 3 + 2 * 1, reads 5.
    EXPECT_EQ(data->GetMemoryPtr()[2], 5);
    // A view must lie wholly within the six samples, indices 0 to 5: from offset 3 the last one is
    // 3 + 2 = 5, but from offset 4 it would be 6.
    EXPECT_EQ(analyser.CreateSubImage(-1, {column}), nullptr);
    // Beyond the image's samples.
    EXPECT_EQ(analyser.CreateSubImage(4, {column}), nullptr);
}

TEST_F(ImageAnalyserTest, TheFirstFrameGivesTheFirstTimeStamp) {
    const auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::T, 2}}, 1, 8);
    const CImageAnalyser analyser(image.get());
    // Until the description has time info there is no stamp to give, and the answer is null.
    EXPECT_EQ(analyser.GetFirstTimeStamp(), nullptr);
    // The fields run year, month, weekday, day, hour, minute, second, millisecond, so the two
    // frames are one second apart.
    SYSTEMTIME first{2024, 3, 0, 5, 6, 7, 8, 0};
    SYSTEMTIME second{2024, 3, 0, 5, 6, 7, 9, 0};
    image->GetDescription()->SetTimeInfo(std::make_unique<CNDTimeInfo>(
        image->GetDescription()->GetDimensionArray(), std::vector<SYSTEMTIME>{first, second}));
    const CNDTimeStamp* stamp = analyser.GetFirstTimeStamp();
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(*stamp, *image->GetDescription()->GetTimeInfo()->GetTimeStamp(0));
    EXPECT_NE(*stamp, *image->GetDescription()->GetTimeInfo()->GetTimeStamp(1));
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
    // An incomplete set is not filled up here: the image's own red and yellow are both passed
    // over, and channel 0 turns out green.
    EXPECT_EQ(TopColours(*tables), (std::vector<uint32_t>{0x00FF00, 0xFF0000, 0x0000FF}));
    ASSERT_NE(tables->GetAt(0), nullptr);
    auto* first = static_cast<CNDLookUpTable*>(tables->GetAt(0));
    EXPECT_EQ(first->GetEntryCount(), 256u);
    // Creating the tables takes a reference on each in the catalogue. Whoever asked for them has
    // to give it back with the release call, which also empties the collection.
    EXPECT_EQ(CDBLookUpTables::GetInstance()->GetReferenceCount(first), 1);
    CImageAnalyser::ReleaseChannelLUTImages(*tables);
    EXPECT_EQ(CDBLookUpTables::GetInstance()->GetReferenceCount(first), 0);
    EXPECT_EQ(tables->GetCount(), 0);

    // The third description completes the set, so from here the image's own red, yellow and cyan
    // are used.
    image->GetDescription()->GetLUTAttachment()->Add(CNDLUTDescription::FromID(NDColourScheme::Cyan));
    tables = analyser.CreateChannelLUTImages();
    EXPECT_EQ(TopColours(*tables), (std::vector<uint32_t>{0xFF0000, 0xFFFF00, 0x00FFFF}));
    CImageAnalyser::ReleaseChannelLUTImages(*tables);

    // Descriptions missing for the last channels come from the catalogue, at the channel's place.
    image->GetDescription()->GetLUTAttachment()->RemoveAll();
    image->GetDescription()->GetLUTAttachment()->Add(CNDLUTDescription::FromID(NDColourScheme::Cyan));
    // Unlike the tables above, the descriptions are completed one by one: channel 0 keeps its cyan
    // and only the missing ones are filled in.
    const CNDLUTAttachment completed = analyser.GetChannelLUTs();
    ASSERT_EQ(completed.GetSize(), 3);
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    EXPECT_EQ(completed.ElementAt(0).GetName(), CNDLUTDescription::FromID(NDColourScheme::Cyan).GetName());
    // Channel 1 gets the catalogue's entry 1, not its entry 0, although it is the first gap.
    EXPECT_EQ(completed.ElementAt(1).GetName(), catalogue->GetLUTDescription(1).GetName());
    EXPECT_EQ(completed.ElementAt(2).GetName(), catalogue->GetLUTDescription(2).GetName());

    const auto grey = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 1, 8);
    EXPECT_EQ(CImageAnalyser(grey.get()).CreateChannelLUTImages(), nullptr);
}

TEST_F(ImageAnalyserTest, ViewsShareTheSamplesOfTheirDimensions) {
    // x 3, ch 2, y 2: sample = 10 y + 5 ch + x.
    const auto image = StoredImage({{NDKind::X, 3}, {NDKind::Channel, 2}, {NDKind::Y, 2}}, 1, 8);
    // The index is taken apart by the strides: i / 6 is y, i / 3 % 2 is the channel and i % 3 is
    // x. Index 10 is y 1, channel 1, x 1 and holds 16.
    WriteSamples<uint8_t>(*image, [](size_t i) { return 10 * (i / 6) + 5 * (i / 3 % 2) + i % 3; });
    const CImageAnalyser analyser(image.get());
    // Reads a view through its own strides with its first dimension running fastest. A view of one
    // dimension counts as a single row; dimensions after the second stay at their first entry.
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
    // Offset 3 is the start of channel 1. The second row lies 6 samples further on, at index 9,
    // and begins with 15.
    EXPECT_EQ(samplesOf(plane.get()), (std::vector<int>{5, 6, 7, 15, 16, 17}));
    // A plane needs two different kinds that the image has, so x twice and the absent z are both
    // refused.
    EXPECT_EQ(analyser.CreatePlaneImage(0, NDKind::X, NDKind::X), nullptr);
    EXPECT_EQ(analyser.CreatePlaneImage(0, NDKind::X, NDKind::Z), nullptr);

    std::unique_ptr<CNDMultiDimImage> spatial =
        analyser.CreateSpatialSubImage(0, {NDKind::Y, NDKind::X, NDKind::Z}, 2);
    ASSERT_NE(spatial, nullptr);
    EXPECT_EQ(spatial->GetDescription()->GetDimension(0)->GetDegreeOfFreedom().GetKind(), NDKind::Y);
    // Only the first two kinds of the list are used. As y comes first it runs fastest, so 0 and 10
    // are neighbours.
    EXPECT_EQ(samplesOf(spatial.get()), (std::vector<int>{0, 10, 1, 11, 2, 12}));
    EXPECT_EQ(analyser.CreateSpatialSubImage(0, {NDKind::X, NDKind::Y, NDKind::Z}, 3), nullptr);

    OwnedImage channels = analyser.SplitAlongDimension(NDKind::Channel);
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->AsImageCollection()->GetCount(), 2);
    const CImageAnalyser second(channels->AsImageCollection()->GetAt(1)->AsMultiDimImage());
    EXPECT_EQ(second.GetDimensionCount(), 3);
    EXPECT_EQ(second.GetDimension(NDKind::Channel).GetSize(), 1u);
    // The second view already starts in channel 1, so offset 0 gives the plane that needed offset
    // 3 in the whole image.
    std::unique_ptr<CNDMultiDimImage> secondPlane = second.CreatePlaneImage(0, NDKind::X, NDKind::Y);
    ASSERT_NE(secondPlane, nullptr);
    EXPECT_EQ(samplesOf(secondPlane.get()), (std::vector<int>{5, 6, 7, 15, 16, 17}));
    EXPECT_EQ(analyser.SplitAlongDimension(NDKind::Z), nullptr);

    std::array<std::pair<uint32_t, uint32_t>, 3> ranges;
    EXPECT_TRUE(analyser.GetXYZRanges(ranges, 2));
    EXPECT_EQ(ranges[0], std::make_pair(1u, 3u));
    EXPECT_EQ(ranges[1], std::make_pair(6u, 2u));
    // The missing z reads as stride 0 and size 1 here, so it can be looped over once, whereas
    // GetXYZRangesAll gives it size 0.
    EXPECT_EQ(ranges[2], std::make_pair(0u, 1u));
    EXPECT_FALSE(analyser.GetXYZRanges(ranges, 3));
}

} // namespace
