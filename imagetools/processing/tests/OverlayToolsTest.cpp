/*
 * Checks the tools that combine one image into another, by adding or by bitwise or, and the tool
 * that finds an image's maximum. Combine makes a new tool for each call, hands it both images with
 * their descriptions, a divisor and an optional colour table, and executes it; the result is read
 * back from the target, which is changed in place. Maximum takes the tool from its caller instead,
 * because that tool keeps its maximum from one image to the next. Unequal depths or a missing
 * table end in an assertion, whose source name the tests compare.
 */
#include "imagemodel/tests/LUTTestSupport.h"
#include "imagetools/processing/NDILToolIAMaximum.h"
#include "imagetools/processing/NDILToolIPAddTo.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "foundation/LMessageManager.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

class OverlayToolsTest : public tool_testing::StoreTest {
protected:
    // Serves both combining tools, which share these setters. The target is input and output at
    // once, so a test that compares samples writes it afresh before each run.
    template <class Tool>
    static void Combine(CNDMultiDimImage& source, CNDMultiDimImage& target, uint32_t divisor,
                        CNDMultiDimImage* table = nullptr) {
        Tool tool;
        tool.SetSourceImage(&source);
        tool.SetTargetImage(&target);
        tool.SetSourceDescription(source.GetDescription());
        tool.SetTargetDescription(target.GetDescription());
        tool.SetDivisor(divisor);
        tool.SetColourTableImage(table);
        tool.Execute();
    }
    static void Maximum(CNDILToolIAMaximum& tool, CNDMultiDimImage& image) {
        tool.SetSourceImage(&image);
        tool.SetSourceDescription(image.GetDescription());
        tool.Execute();
    }
};

TEST_F(OverlayToolsTest, AddToWrapsAndDividesTheAddedValue) {
    const auto source = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}}, 1, 8);
    const auto target = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}}, 1, 8);
    struct Case {
        uint32_t divisor;
        uint8_t expected;
    };
    // The source is divided first, rounding down, and the sum then wraps in a byte: 200 + 100 =
    // 300 gives 44, and 200 + 100 / 3 gives 233. Divisor 0 acts like 1.
    for (const Case& c : {Case{1, 44}, Case{0, 44}, Case{3, 233}}) {
        WriteAll<uint8_t>(*source, std::vector<uint8_t>(6, 100));
        WriteAll<uint8_t>(*target, std::vector<uint8_t>(6, 200));
        Combine<CNDILToolIPAddTo>(*source, *target, c.divisor);
        EXPECT_EQ(ReadAll<uint8_t>(*target), std::vector<uint8_t>(6, c.expected)) << c.divisor;
    }
    // 16-bit values and divisors beyond the division table are divided directly.
    const auto wide = StoredImage({{NDKind::X, 3}}, 2, 16);
    const auto wideTarget = StoredImage({{NDKind::X, 3}}, 2, 16);
    // The target starts at 1: 3000 / 3 + 1 = 1001 and 3000 / 300 + 1 = 11.
    for (const auto& [divisor, expected] : {std::pair{3u, 1000}, std::pair{300u, 10}}) {
        WriteAll<uint16_t>(*wide, {3000, 3000, 3000});
        WriteAll<uint16_t>(*wideTarget, {1, 1, 1});
        Combine<CNDILToolIPAddTo>(*wide, *wideTarget, divisor);
        EXPECT_EQ(ReadAll<uint16_t>(*wideTarget), std::vector<uint16_t>(3, uint16_t(expected + 1)))
            << divisor;
    }
    // A grey source onto a grey target of another depth.
    const auto narrow = StoredImage({{NDKind::X, 3}}, 1, 8);
    // 8 bits onto 16 without a colour table is refused, and each tool asserts under a source name
    // of its own.
    EXPECT_EQ(AssertionSource([&] { Combine<CNDILToolIPAddTo>(*narrow, *wideTarget, 1); }),
              CString(L"NDILToolIPAdd"));
    EXPECT_EQ(AssertionSource([&] { Combine<CNDILToolIPOrTo>(*narrow, *wideTarget, 1); }),
              CString(L"NDILToolIPOrTo"));
}

TEST_F(OverlayToolsTest, ARunIntoATargetGivesTheStoredTargetTheSourcesNameAsItStandsThen) {
    // Reads the name from the image's data object and not through the image, so that a rename
    // which reached only the image in memory is caught.
    auto storedName = [](const CNDMultiDimImage& image) {
        const VeskHeld<KetraVessamo::CVeskImage> data(image.GetDataObject());
        KetraVessamo::CVeskString name;
        EXPECT_TRUE(data && data->GetDCObject_Image()->GetName(name));
        return name.ToUtf8();
    };
    const auto target = StoredImage({{NDKind::X, 2}}, 1, 8);
    // One tool and one target serve all the cases, while the source is new in each, so anything
    // the tool remembers from an earlier run is put to the test.
    CNDILToolIPAddTo tool;
    tool.SetTargetImage(target.get());
    tool.SetTargetDescription(target->GetDescription());
    struct Case {
        const wchar_t* source;
        // A rename of the target by someone else before the run.
        const wchar_t* renamedBefore;
    };
    // The second case repeats the name. In the fourth the source's name is the same as in the run
    // before, but the target was renamed in between; a tool that compared only with the name it
    // last wrote would leave "other" standing.
    for (const Case& c : {Case{L"first", nullptr}, Case{L"first", nullptr}, Case{L"second", nullptr},
                          Case{L"second", L"other"}, Case{L"second", nullptr}}) {
        const auto source = StoredImage({{NDKind::X, 2}}, 1, 8);
        source->SetNameAndComment(c.source, L"");
        if (c.renamedBefore)
            target->SetNameAndComment(c.renamedBefore, L"");
        tool.SetSourceImage(source.get());
        tool.SetSourceDescription(source->GetDescription());
        tool.Execute();
        EXPECT_EQ(storedName(*target), CString(c.source).ToUtf8()) << CString(c.source).ToUtf8();
        EXPECT_EQ(target->GetName(), CString(c.source));
    }
}

TEST_F(OverlayToolsTest, ColourEntriesAddOntoTheThreeComponents) {
    const auto source = StoredImage({{NDKind::X, 2}}, 1, 8);
    const auto target = StoredImage({{NDKind::X, 2}}, 3, 8, NDSampleKind::Rgb);
    const auto table = StoredImage({{NDKind::X, 256}}, 4, 32);
    WriteAll<uint8_t>(*source, {7, 0});
    // From the lowest byte up entry 7 holds 10, 20 and 30. Halved and added to 1 they give 6, 11
    // and 16. The second pixel picks entry 0, which is 0, and so stays at 2.
    WriteSamples<uint32_t>(*table, [](size_t i) { return i == 7 ? 0xFF1E140Au : 0u; });
    WriteAll<uint8_t>(*target, {1, 1, 1, 2, 2, 2});
    Combine<CNDILToolIPAddTo>(*source, *target, 2, table.get());
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{6, 11, 16, 2, 2, 2}));

    // Or-to ignores the divisor.
    WriteAll<uint8_t>(*target, {0xF0, 0, 0, 0, 0, 0});
    WriteSamples<uint32_t>(*table, [](size_t i) { return i == 7 ? 0x0000000Fu : 0u; });
    // 0xF0 | 0x0F is 0xFF; dividing the entry by 4 first would give 0xF3.
    Combine<CNDILToolIPOrTo>(*source, *target, 4, table.get());
    EXPECT_EQ(ReadAll<uint8_t>(*target)[0], 0xFF);
}

TEST_F(OverlayToolsTest, FurtherColouredSourcesCombineInTheSamePassEachByteOnItsOwn) {
    const auto first = StoredImage({{NDKind::X, 2}}, 1, 8);
    const auto second = StoredImage({{NDKind::X, 2}}, 1, 8);
    const auto firstTable = StoredImage({{NDKind::X, 256}}, 4, 32);
    const auto secondTable = StoredImage({{NDKind::X, 256}}, 4, 32);
    const auto target = StoredImage({{NDKind::X, 2}}, 3, 8, NDSampleKind::Rgb);
    WriteAll<uint8_t>(*first, {1, 0});
    WriteAll<uint8_t>(*second, {2, 0});
    // Bytes whose sums carry out of a byte; the fourth byte of an entry is no component.
    WriteSamples<uint32_t>(*firstTable, [](size_t i) { return i == 1 ? 0xFFC8FF96u : 0xFF000000u; });
    // From the lowest byte up the two entries in use are 150, 255, 200 and 150, 255, 100.
    WriteSamples<uint32_t>(*secondTable, [](size_t i) { return i == 2 ? 0xFF64FF96u : 0xFF000000u; });
    struct Case {
        bool byOr;
        bool overwrite;
        uint32_t divisor;
        std::vector<uint8_t> expected;
    };
    // With overwrite the sum starts from 0: 150 + 150 = 300 wraps to 44 and carries nothing into
    // the next byte. Without it the old 10 counts as well. Each source is divided on its own, so
    // divisor 3 gives 10 + 66 + 33 = 109. By or, 0xC8 | 0x64 = 0xEC, and with the old 10 it is
    // 0xEE. The second pixel picks empty components and shows whether the old 10 was kept.
    const Case cases[] = {
        {false, true, 1, {44, 254, 44, 0, 0, 0}},         {false, true, 2, {150, 254, 150, 0, 0, 0}},
        {false, false, 1, {54, 8, 54, 10, 10, 10}},       {false, false, 3, {110, 180, 109, 10, 10, 10}},
        {true, false, 1, {0x9E, 0xFF, 0xEE, 10, 10, 10}}, {true, true, 4, {0x96, 0xFF, 0xEC, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        WriteAll<uint8_t>(*target, std::vector<uint8_t>(6, 10));
        // The or tool converts to the adding tool's pointer type, so both run through the same
        // calls below.
        std::unique_ptr<CNDILToolIPAddTo> tool =
            c.byOr ? std::make_unique<CNDILToolIPOrTo>() : std::make_unique<CNDILToolIPAddTo>();
        tool->SetSourceImage(first.get());
        tool->SetTargetImage(target.get());
        tool->SetSourceDescription(first->GetDescription());
        tool->SetTargetDescription(target->GetDescription());
        tool->SetDivisor(c.divisor);
        tool->SetOverwrite(c.overwrite);
        tool->SetColourTableImage(firstTable.get());
        tool->AddColouredSource(*second, secondTable.get());
        tool->Execute();
        EXPECT_EQ(ReadAll<uint8_t>(*target), c.expected) << c.byOr << c.overwrite << c.divisor;
    }
    // A further source without a table is refused as one of the source is.
    CNDILToolIPAddTo tool;
    tool.SetSourceImage(first.get());
    tool.SetTargetImage(target.get());
    tool.SetSourceDescription(first->GetDescription());
    tool.SetColourTableImage(firstTable.get());
    // The null table is taken without complaint here; the assertion comes only when the tool
    // executes.
    tool.AddColouredSource(*second, nullptr);
    EXPECT_EQ(AssertionSource([&] { tool.Execute(); }), CString(L"NDILToolIPAdd"));
}

TEST_F(OverlayToolsTest, OrToCombinesSamplesBitwise) {
    const auto source = StoredImage({{NDKind::X, 4}}, 1, 8);
    const auto target = StoredImage({{NDKind::X, 4}}, 1, 8);
    WriteAll<uint8_t>(*source, {0x0F, 0x0F, 0, 1});
    WriteAll<uint8_t>(*target, {0xF0, 0xFF, 0, 2});
    // The divisor plays no part: 0x0F / 3 = 5 would make the first result 0xF5 instead of 0xFF.
    Combine<CNDILToolIPOrTo>(*source, *target, 3);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0xFF, 0xFF, 0, 3}));
}

TEST_F(OverlayToolsTest, TheMaximumOfColoursIsTheirLargestMagnitude) {
    const auto rgb = StoredImage({{NDKind::X, 3}}, 3, 8, NDSampleKind::Rgb);
    // The magnitudes are √3, 5 and √8. The largest single component is 4, so a maximum taken by
    // component would be told apart.
    WriteAll<uint8_t>(*rgb, {1, 1, 1, 3, 4, 0, 0, 2, 2});
    CNDILToolIAMaximum tool;
    Maximum(tool, *rgb);
    EXPECT_DOUBLE_EQ(tool.GetMaximum(), 5.0);
    // For colours the factor is √3 * 256 over the maximum; for the grey images below it is 255
    // over the maximum.
    EXPECT_DOUBLE_EQ(tool.GetNormalisationFactor(), std::sqrt(3.0) * 256.0 / 5.0);

    const auto zero = StoredImage({{NDKind::X, 3}}, 1, 8);
    WriteAll<uint8_t>(*zero, {0, 0, 0});
    CNDILToolIAMaximum zeroTool;
    Maximum(zeroTool, *zero);
    // A maximum of 0 gives the factor 0 and no division by zero.
    EXPECT_EQ(zeroTool.GetNormalisationFactor(), 0.0);

    // Two images in turn keep the larger maximum.
    const auto small = StoredImage({{NDKind::X, 3}}, 2, 16);
    const auto large = StoredImage({{NDKind::X, 3}}, 2, 16);
    WriteAll<uint16_t>(*small, {5, 9, 3});
    WriteAll<uint16_t>(*large, {500, 90, 3});
    CNDILToolIAMaximum both;
    // The larger image goes first, so a tool that kept only the latest maximum would answer 9.
    Maximum(both, *large);
    Maximum(both, *small);
    EXPECT_DOUBLE_EQ(both.GetMaximum(), 500.0);
    EXPECT_DOUBLE_EQ(both.GetNormalisationFactor(), 255.0 / 500.0);
}

TEST_F(OverlayToolsTest, TheMaximumOfAViewWithGapsLeavesTheGapsOut) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    WriteAll<uint8_t>(*image, {1, 2, 3, 4, 250, 250, 250, 250, 5, 6, 7, 8, 9, 9, 9, 9});
    // Lines 0 and 2: a gap of one line between them.
    CNDMultiDimImage view;
    // The second argument is the step between neighbours: 8 along y skips from one line of four to
    // the next but one.
    view.AddDimension(Dimension(NDKind::X, 4), 1);
    view.AddDimension(Dimension(NDKind::Y, 2), 8);
    ASSERT_TRUE(view.AttachAsSubImage(image.get(), 0));
    CNDILToolIAMaximum tool;
    Maximum(tool, view);
    EXPECT_DOUBLE_EQ(tool.GetMaximum(), 8.0);
}

} // namespace
