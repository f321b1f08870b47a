/*
 * Checks cutting parts out of stored images, first with a tool that takes per-dimension selections
 * and then with one that cuts a single row or column. The images get samples computed from their
 * index, so the expected output can be worked out from source positions. In the selection tests
 * the helpers build a selection, run the tool on a collection of one image and hand back its
 * single target. Sources and selections reach the tools as plain pointers, so they have to stay
 * alive until the run is over. Refused input shows as a false result from Run.
 */
#include "imagetools/processing/NDILToolCP1DLineSeparation.h"
#include "imagetools/processing/NDILToolCPSeparation.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"

#include <atomic>
#include <vector>

namespace {

using tool_testing::ReadAll;

using SeparationToolTest = tool_testing::StoreTest;

// Positions count from 1, and last is included only if a step lands on it: 3, 10, 2 picks 3, 5, 7
// and 9.
CImageToolDimensionSelection Select(const wchar_t* code, int32_t first, int32_t last, int32_t step) {
    CImageToolDimensionSelection selection;
    selection.SetSelection(code, first, last, step);
    return selection;
}

CImageToolChannelSelection Channels(const std::vector<bool>& flags) {
    CImageToolChannelSelection selection;
    // Channel flags are numbered from 1, the vector from 0, so flags[0] decides on channel 1.
    for (size_t i = 0; i < flags.size(); ++i)
        selection.SetChannelFlag(int32_t(i) + 1, flags[i]);
    return selection;
}

// A failed Run is only recorded by EXPECT_TRUE and the code still goes on to fetch the target, so
// callers check the result for null before using it. The collection is declared before the tool
// and therefore outlives it, which matters because the tool is given its address.
std::unique_ptr<CNDMultiDimImage> Separate(CNDMultiDimImage& image, const CITDimensionList& selection) {
    CNDImageCollection source;
    source.Add(&image);
    const std::unique_ptr<CNDILToolCPSeparation> tool =
        tool_testing::CreateTool<CNDILToolCPSeparation>(CNDILToolCPSeparation::kClassName);
    if (!tool)
        return nullptr;
    tool->SetSource(&source);
    tool->SetSelection(&selection);
    EXPECT_TRUE(tool->Run());
    return tool_testing::TakeOnlyTarget(*tool);
}

// The lookup goes by kind, not by position, so it works for any order of dimensions. The image
// must have a dimension of that kind, as the result is dereferenced directly.
const CNDDimensionSingle& DimensionOf(const CNDMultiDimImage& image, uint32_t kind) {
    const CNDImageDescription& description = *image.GetDescription();
    return *description.GetDimension(description.FindDimensionIndex(CNDDegreeOfFreedom(kind)));
}

TEST_F(SeparationToolTest, EveryStepthElementWithItsPhysicalRange) {
    // Twenty samples from 0 over 19 µm lie 1 µm apart, so position p sits at p - 1 µm.
    auto image = StoredImage({{NDKind::X, 20, Q(0, L"µm"), Q(19, L"µm")}, {NDKind::Channel, 1}}, 1, 8);
    // Each sample equals its position counted from 1, so the expected samples read like the
    // selected positions.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i + 1; });
    // The number of samples is (last - first) / step rounded down, plus one, and the length is the
    // distance from the first to the last sample taken. For 2, 17, 4 that is 15 / 4 = 3, so 4
    // samples, with origin 1 and length 3 * 4 = 12; position 17 is within the range but not hit. A
    // single element has no such distance and gets the length 1 of one sample instead of 0.
    const struct {
        int32_t first, last, step;
        std::vector<uint8_t> samples;
        double origin, length;
    } cases[] = {
        {3, 10, 2, {3, 5, 7, 9}, 2.0, 6.0},
        {4, 4, 1, {4}, 3.0, 1.0},
        {1, 18, 3, {1, 4, 7, 10, 13, 16}, 0.0, 15.0},
        {2, 17, 4, {2, 6, 10, 14}, 1.0, 12.0},
        {1, 20, 5, {1, 6, 11, 16}, 0.0, 15.0},
        {1, 20, 1,
         std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.0,
         19.0},
    };
    for (const auto& c : cases) {
        CITDimensionList selection;
        selection.Add(Select(L"x", c.first, c.last, c.step));
        const auto target = Separate(*image, selection);
        ASSERT_NE(target, nullptr) << c.first;
        EXPECT_EQ(ReadAll<uint8_t>(*target), c.samples) << c.first;
        const CNDDimensionSingle& x = DimensionOf(*target, NDKind::X);
        EXPECT_EQ(x.GetSize(), c.samples.size());
        EXPECT_NEAR(x.GetOrigin().GetValue(), c.origin, 1e-9) << c.first;
        EXPECT_NEAR(x.GetLength().GetValue(), c.length, 1e-9) << c.first;
    }
}

TEST_F(SeparationToolTest, SelectedChannelsKeepTheirLUTsAndTheSourcesLayout) {
    auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 2}, {NDKind::Channel, 3}}, 2, 12);
    // One channel has 2 * 2 * 2 = 8 samples, so the hundreds name the channel and the units the
    // place in it: 203 is sample 3 of the third channel.
    WriteSamples<uint16_t>(*image, [](size_t i) { return 100 * (i / 8) + i % 8; });
    CNDLUTAttachment defaults;
    defaults.SetDefault();
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    for (int32_t i = 0; i < 3; ++i)
        luts->Add(defaults.ElementAt(i));
    // These are copies, taken before the attachment is moved into the description below; after
    // that move luts is null.
    const CNDLUTDescription first = luts->ElementAt(0), third = luts->ElementAt(2);
    image->GetDescription()->SetLUTAttachment(std::move(luts));

    CITDimensionList selection;
    selection.Add(Channels({true, false, true}));
    const auto target = Separate(*image, selection);
    ASSERT_NE(target, nullptr);
    const CNDImageDescription& description = *target->GetDescription();
    const uint32_t kinds[] = {NDKind::X, NDKind::Y, NDKind::Z, NDKind::Channel};
    ASSERT_EQ(description.GetDimensionCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(description.GetDimension(i)->GetDegreeOfFreedom().GetKind(), kinds[i]) << i;
    EXPECT_EQ(DimensionOf(*target, NDKind::Channel).GetSize(), 2u);
    ASSERT_NE(description.GetLUTAttachment(), nullptr);
    ASSERT_EQ(description.GetLUTAttachment()->GetSize(), 2);
    // The names have to differ, or the two checks below could not tell the third channel's LUT
    // from the first one's.
    ASSERT_NE(first.GetName(), third.GetName());
    EXPECT_EQ(description.GetLUTAttachment()->ElementAt(0).GetName(), first.GetName());
    EXPECT_EQ(description.GetLUTAttachment()->ElementAt(1).GetName(), third.GetName());
    // x, y, z, ch as in the source: channel 0 holds 0..7, channel 1 the source's channel 3.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 200, 201, 202, 203, 204, 205, 206, 207};
    EXPECT_EQ(ReadAll<uint16_t>(*target), expected);
}

TEST_F(SeparationToolTest, WithoutSelectionsEverythingIsCopiedInTheSourcesLayout) {
    // The layouts differ in which of z, t and channel they have, the last one being without
    // channels, so a target order that is fixed for one of them would show in another.
    const std::vector<std::vector<TestAxis>> layouts = {
        {{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Channel, 2}},
        {{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Z, 2}, {NDKind::Channel, 2}},
        {{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Z, 2}, {NDKind::T, 2}, {NDKind::Channel, 2}},
        {{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Z, 2}},
    };
    for (const std::vector<TestAxis>& layout : layouts) {
        auto image = StoredImage(layout, 1, 8);
        // The largest layout has 3 * 2 * 2 * 2 * 2 = 48 samples, so the highest value is 47 * 3 =
        // 141 and still fits into eight bits.
        WriteSamples<uint8_t>(*image, [](size_t i) { return i * 3; });
        // The temporary list lives until the end of this full expression, so the pointer the tool
        // gets to it is valid during the run.
        const auto target = Separate(*image, CITDimensionList());
        ASSERT_NE(target, nullptr) << layout.size();
        const CNDImageDescription& description = *target->GetDescription();
        ASSERT_EQ(description.GetDimensionCount(), int32_t(layout.size()));
        for (int32_t i = 0; i < description.GetDimensionCount(); ++i)
            EXPECT_EQ(description.GetDimension(i)->GetDegreeOfFreedom().GetKind(), layout[size_t(i)].kind)
                << i;
        EXPECT_EQ(ReadAll<uint8_t>(*target), ReadAll<uint8_t>(*image)) << layout.size();
    }
}

TEST_F(SeparationToolTest, ColourSamplesMoveWhole) {
    // One pixel is three samples of one byte here, 24 bits together.
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Channel, 1}}, 3, 24, CNDILToolCP::kColourKind);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i; });
    CITDimensionList selection;
    selection.Add(Select(L"x", 1, 4, 2));
    const auto target = Separate(*image, selection);
    ASSERT_NE(target, nullptr);
    // Positions 1 and 3 of x are taken, which are bytes 0 to 2 and 6 to 8. Stepping by bytes
    // instead of pixels would tear the colours apart.
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0, 1, 2, 6, 7, 8}));
}

TEST_F(SeparationToolTest, NoSelectedChannelMakesNoTarget) {
    auto image = StoredImage({{NDKind::X, 2}, {NDKind::Channel, 2}}, 1, 8);
    CNDImageCollection source;
    source.Add(image.get());
    CNDILToolCPSeparation tool;
    CITDimensionList selection;
    // A channel selection with no flag set differs from having no selection: the empty list in the
    // test above copies the whole image, while this one makes the run fail.
    selection.Add(Channels({false, false}));
    tool.SetSource(&source);
    tool.SetSelection(&selection);
    EXPECT_FALSE(tool.Run());
}

using LineSeparationTest = tool_testing::StoreTest;

// The sizes of the image's dimensions in their order, as (kind, size).
std::vector<std::pair<uint32_t, uint32_t>> Shape(const CNDMultiDimImage& image) {
    std::vector<std::pair<uint32_t, uint32_t>> shape;
    const CNDImageDescription& description = *image.GetDescription();
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i)
        shape.emplace_back(description.GetDimension(i)->GetDegreeOfFreedom().GetKind(),
                           description.GetDimension(i)->GetSize());
    return shape;
}

TEST_F(LineSeparationTest, ARowOrAColumnIsCutOverEveryPlaneOfEveryImage) {
    constexpr uint32_t kSide = 512, kPlanes = 20;
    // Modulo 251, one step in x adds 7, one row 70, one plane 198 and the second image 3. A cut
    // that is off by a pixel, a row, a plane or an image therefore gives other values.
    const auto value = [](size_t image, size_t i) { return uint8_t((i * 7 + image * 3) % 251); };
    // The vector owns the images and the collection is given raw pointers to them. Being declared
    // first, the vector is destroyed after the collection.
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    CNDImageCollection source;
    for (size_t n = 0; n < 2; ++n) {
        images.push_back(StoredImage(
            {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Z, kPlanes}, {NDKind::Channel, 1}}, 1, 8));
        WriteSamples<uint8_t>(*images.back(), [&](size_t i) { return value(n, i); });
        source.Add(images.back().get());
    }
    // The parameters are row mode, column, row. The first case cuts row 1 and has to ignore column
    // 7, the second cuts column 400 and has to ignore row 9.
    const struct {
        S1DLineSeparationParameters line;
        uint32_t width, height;
    } cases[] = {{{true, 7, 1}, kSide, 1}, {{false, 400, 9}, 1, kSide}};
    for (const auto& c : cases) {
        const auto tool =
            tool_testing::CreateTool<CNDILToolCP1DLineSeparation>(CNDILToolCP1DLineSeparation::kClassName);
        ASSERT_NE(tool, nullptr);
        tool->SetSource(&source);
        tool->SetParameters(c.line);
        ASSERT_TRUE(tool->Run()) << c.line.rowMode;
        OwnedImage target = tool->TakeTarget();
        // Two source images give a collection of two lines, not one joined image.
        ASSERT_EQ(target->AsImageCollection()->GetCount(), 2);
        for (int32_t n = 0; n < 2; ++n) {
            const CNDMultiDimImage& line = *target->AsImageCollection()->GetAt(n)->AsMultiDimImage();
            // Without squeezing, the dimension that was cut through stays in the shape with size
            // 1.
            EXPECT_EQ(Shape(line), (std::vector<std::pair<uint32_t, uint32_t>>{{NDKind::X, c.width},
                                                                               {NDKind::Y, c.height},
                                                                               {NDKind::Z, kPlanes},
                                                                               {NDKind::Channel, 1}}));
            std::vector<uint8_t> expected;
            for (size_t z = 0; z < kPlanes; ++z)
                for (size_t k = 0; k < kSide; ++k) {
                    // Row and column count from 1 and are turned into offsets. For column 400 in
                    // plane 1 at k = 2, x is 399 and y is 2, so the sample index is (512 + 2) *
                    // 512 + 399 = 263567.
                    const size_t x = c.line.rowMode ? k : size_t(c.line.column - 1);
                    const size_t y = c.line.rowMode ? size_t(c.line.row - 1) : k;
                    expected.push_back(value(size_t(n), (z * kSide + y) * kSide + x));
                }
            EXPECT_EQ(ReadAll<uint8_t>(line), expected) << c.line.rowMode << " image " << n;
        }
    }
}

TEST_F(LineSeparationTest,
       ASqueezedLineOfAnImageWithoutChannelsKeepsOnlyItsLengthAndTheAbortFlagStaysWithTheCaller) {
    // An image without a channel dimension is its one channel.
    auto image = StoredImage({{NDKind::X, 5}, {NDKind::Y, 3}}, 2, 12);
    WriteSamples<uint16_t>(*image, [](size_t i) { return uint16_t(i * 10); });
    CNDImageCollection source;
    source.Add(image.get());
    CLineSeparationTool tool;
    tool.SetSource(&source);
    tool.SetParameters({false, 2, 1});
    // Squeezing drops dimensions of size 1, which here removes x and leaves y alone.
    tool.m_squeeze = true;
    // The line separation's own flag is not handed on: only the operator's cancel stops the cut.
    const std::atomic<uint32_t> aborted{1};
    // The flag is set before the run starts, so a cut that heeded it would not succeed below.
    tool.SetAbortHandler(&aborted);
    ASSERT_TRUE(tool.RunWithImageKind(2));
    const auto line = tool_testing::TakeOnlyTarget(tool);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Shape(*line), (std::vector<std::pair<uint32_t, uint32_t>>{{NDKind::Y, 3}}));
    // Column 2 is x offset 1 in rows of five, so samples 1, 6 and 11 are taken, each holding ten
    // times its index.
    EXPECT_EQ(ReadAll<uint16_t>(*line), (std::vector<uint16_t>{10, 60, 110}));
}

TEST_F(LineSeparationTest, NoImageFewerThanTwoDimensionsOrALineOutsideTheImageGiveNoTarget) {
    auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8);
    auto row = StoredImage({{NDKind::X, 4}}, 1, 8);
    CNDImageCollection empty, planes, rows;
    planes.Add(plane.get());
    rows.Add(row.get());
    // In order: no source, a collection without images, an image with x only, column 5 of an image
    // four wide, and row 0, which lies before the first row because rows count from 1.
    const struct {
        CNDImageCollection* source;
        S1DLineSeparationParameters line;
    } cases[] = {{nullptr, {}}, {&empty, {}}, {&rows, {}}, {&planes, {false, 5, 5}}, {&planes, {true, 0, 0}}};
    for (const auto& c : cases) {
        CLineSeparationTool tool;
        tool.SetSource(c.source);
        tool.SetParameters(c.line);
        EXPECT_FALSE(tool.Run()) << c.line.column;
        // A refused run must also leave nothing to fetch, so callers may ask for the target
        // without knowing the result of Run.
        EXPECT_FALSE(tool.HasTarget()) << c.line.column;
    }
}

} // namespace
