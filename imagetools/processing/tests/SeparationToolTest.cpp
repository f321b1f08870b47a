#include "imagetools/processing/NDILToolCPSeparation.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"

#include <vector>

namespace {

using tool_testing::ReadAll;

using SeparationToolTest = tool_testing::StoreTest;

CImageToolDimensionSelection Select(const wchar_t* code, int32_t first, int32_t last, int32_t step) {
    CImageToolDimensionSelection selection;
    selection.SetSelection(code, first, last, step);
    return selection;
}

CImageToolChannelSelection Channels(const std::vector<bool>& flags) {
    CImageToolChannelSelection selection;
    for (size_t i = 0; i < flags.size(); ++i)
        selection.SetChannelFlag(int32_t(i) + 1, flags[i]);
    return selection;
}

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

const CNDDimensionSingle& DimensionOf(const CNDMultiDimImage& image, uint32_t kind) {
    const CNDImageDescription& description = *image.GetDescription();
    return *description.GetDimension(description.FindDimensionIndex(CNDDegreeOfFreedom(kind)));
}

TEST_F(SeparationToolTest, EveryStepthElementWithItsPhysicalRange) {
    auto image = StoredImage({{NDKind::X, 20, Q(0, L"µm"), Q(19, L"µm")}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i + 1; });
    const struct {
        int32_t first, last, step;
        std::vector<uint8_t> samples;
        double origin, length;
    } cases[] = {
        {3, 10, 2, {3, 5, 7, 9}, 2.0, 6.0},
        {4, 4, 1, {4}, 3.0, 1.0},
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

TEST_F(SeparationToolTest, SelectedChannelsKeepTheirLUTsAndTheChannelMovesThird) {
    auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 2}, {NDKind::Channel, 3}}, 2, 12);
    WriteSamples<uint16_t>(*image, [](size_t i) { return 100 * (i / 8) + i % 8; });
    CNDLUTAttachment defaults;
    defaults.SetDefault();
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->SetKind(NDKind::Channel);
    for (int32_t i = 0; i < 3; ++i)
        luts->Add(defaults.ElementAt(i));
    const CNDLUTDescription first = luts->ElementAt(0), third = luts->ElementAt(2);
    image->GetDescription()->SetLUTAttachment(std::move(luts));

    CITDimensionList selection;
    selection.Add(Channels({true, false, true}));
    const auto target = Separate(*image, selection);
    ASSERT_NE(target, nullptr);
    const CNDImageDescription& description = *target->GetDescription();
    const uint32_t kinds[] = {NDKind::X, NDKind::Y, NDKind::Channel, NDKind::Z};
    ASSERT_EQ(description.GetDimensionCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(description.GetDimension(i)->GetDegreeOfFreedom().GetKind(), kinds[i]) << i;
    EXPECT_EQ(DimensionOf(*target, NDKind::Channel).GetSize(), 2u);
    ASSERT_NE(description.GetLUTAttachment(), nullptr);
    ASSERT_EQ(description.GetLUTAttachment()->GetSize(), 2);
    ASSERT_NE(first.GetName(), third.GetName());
    EXPECT_EQ(description.GetLUTAttachment()->ElementAt(0).GetName(), first.GetName());
    EXPECT_EQ(description.GetLUTAttachment()->ElementAt(1).GetName(), third.GetName());
    // x, y, ch, z: channel 0 holds 0..3 and 4..7 at z 0 and 1, channel 1 the source's channel 3.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 200, 201, 202, 203, 4, 5, 6, 7, 204, 205, 206, 207};
    EXPECT_EQ(ReadAll<uint16_t>(*target), expected);
}

TEST_F(SeparationToolTest, WithoutSelectionsEverythingIsCopied) {
    auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i * 3; });
    const auto target = Separate(*image, CITDimensionList());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), ReadAll<uint8_t>(*image));
}

TEST_F(SeparationToolTest, ColourSamplesMoveWhole) {
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Channel, 1}}, 3, 24, CNDILToolCP::kColourKind);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i; });
    CITDimensionList selection;
    selection.Add(Select(L"x", 1, 4, 2));
    const auto target = Separate(*image, selection);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0, 1, 2, 6, 7, 8}));
}

TEST_F(SeparationToolTest, NoSelectedChannelMakesNoTarget) {
    auto image = StoredImage({{NDKind::X, 2}, {NDKind::Channel, 2}}, 1, 8);
    CNDImageCollection source;
    source.Add(image.get());
    CNDILToolCPSeparation tool;
    CITDimensionList selection;
    selection.Add(Channels({false, false}));
    tool.SetSource(&source);
    tool.SetSelection(&selection);
    EXPECT_FALSE(tool.Run());
}

} // namespace
