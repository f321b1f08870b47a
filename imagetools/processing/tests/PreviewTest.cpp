// The previews of the tool forms with the real tools the program makes by class name: the reduced
// copies of the image source, the preview tools and the process-wide pool of the preview creators.
#include "imagetools/processing/PreviewImageCreating.h"
#include "imagetools/processing/PreviewTools.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/NDILToolCPSeparation.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using tool_testing::ReadAll;

// The images of an experiment by path.
class CExperiments : public CExperimentAnalyser {
public:
    // Looks the path up by exact match; an unlisted path gives null, which a creator's Update
    // answers with no preview. The map holds plain pointers, so the images must outlive the calls
    // made here; in these tests the fixture owns them.
    CNDAImage* FindInExperiments(const CString& path) override {
        const auto found = images.find(path);
        return found == images.end() ? nullptr : found->second;
    }
    // Answers no for any id, so images are reachable here by path alone.
    bool ContainsImageId(uint32_t) override { return false; }
    std::map<CString, CNDAImage*> images;
};

// (first, last, step) of every dimension selection, by degree-of-freedom text, and the selected channels.
struct SSelection {
    // The key is the name a selection reports, such as x. Positions count from 1 and last is
    // inclusive, so {4, 4, 1} is the single fourth element.
    std::map<CString, std::tuple<int32_t, int32_t, int32_t>> positions;
    std::vector<int32_t> channels;
};

// Turns a selection list back into plain values that a test can compare. Entries of other types
// are skipped, and a second selection of the same name would replace the first.
SSelection Read(const CITDimensionList& list) {
    SSelection selection;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (auto* dimension = dynamic_cast<const CImageToolDimensionSelection*>(list.GetAt(i))) {
            CString name;
            int32_t first = 0, last = 0, step = 0;
            dimension->GetSelection(name, first, last, step);
            selection.positions[name] = {first, last, step};
        } else if (auto* channels = dynamic_cast<const CImageToolChannelSelection*>(list.GetAt(i))) {
            // Channel numbers start at 1. The loop asks for a fixed 1 to 8 without knowing the
            // count, so a channel counts when the query succeeds and its flag is set; a ninth
            // channel would go unnoticed.
            for (int32_t c = 1; c <= 8; ++c)
                if (bool flag = false; channels->GetChannelFlag(c, flag) && flag)
                    selection.channels.push_back(c);
        }
    }
    return selection;
}

class PreviewTest : public tool_testing::StoreTest {
protected:
    // Frees the images before the base fixture tears down. Left to the member's destructor they
    // would go only afterwards, with the fixture object itself.
    void TearDown() override {
        m_images.clear();
        tool_testing::StoreTest::TearDown();
    }
    // An 8-bit grey image, sample i holding value(i).
    CNDMultiDimImage* Image(const std::vector<TestAxis>& axes, const std::function<uint8_t(size_t)>& value,
                            int32_t bytes = 1, int32_t bits = 8, int32_t kind = NDSampleKind::Single) {
        // The fixture keeps ownership and hands out a plain pointer that is valid until TearDown.
        // Growing the vector moves the smart pointers, not the images, so pointers returned
        // earlier stay good.
        m_images.push_back(StoredImage(axes, bytes, bits, kind));
        WriteSamples<uint8_t>(*m_images.back(), value);
        return m_images.back().get();
    }
    // Gives x, y and z their wanted sizes. Other axes get no record on purpose, which makes the
    // separation pick their middle element.
    static void Reduce(CNDILPreviewTool_Seperation& separation, bool centred) {
        separation.AddRecord(NDKind::X, 90);
        separation.AddRecord(NDKind::Y, 90);
        separation.AddRecord(NDKind::Z, 8);
        separation.SetCentred(centred);
    }

    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
};

// Runs one set of records through both ways of choosing positions and compares the selections
// alone; no samples are copied.
TEST_F(PreviewTest, TheSeparationSelectsSpreadOrCentredPositionsAndTheMiddleOfOtherAxes) {
    const std::vector<TestAxis> axes{
        {NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Z, 40}, {NDKind::T, 7}, {NDKind::Channel, 1}};
    // The selection reads the layout only: an image without samples does.
    CNDMultiDimImage layout;
    for (const TestAxis& axis : axes)
        layout.AddDimension(Dimension(axis.kind, axis.size), 0);
    // Spread, the step is the size over the record, rounded down: 512 / 90 gives 5 and 40 / 8
    // gives 5. Centred, the step is 1 and the surplus is split: (512 - 90) / 2 = 211 elements are
    // left out in front, so x runs from 212 to 301, and z skips 16 and runs from 17 to 24. The t
    // axis of 7 has no record and stays at its middle, 4.
    const std::pair<bool, std::map<CString, std::tuple<int32_t, int32_t, int32_t>>> cases[] = {
        {false, {{L"x", {1, 512, 5}}, {L"y", {1, 512, 5}}, {L"z", {1, 40, 5}}, {L"t", {4, 4, 1}}}},
        {true, {{L"x", {212, 301, 1}}, {L"y", {212, 301, 1}}, {L"z", {17, 24, 1}}, {L"t", {4, 4, 1}}}},
    };
    for (const auto& [centred, positions] : cases) {
        CNDILPreviewTool_Seperation separation;
        Reduce(separation, centred);
        // The image has a single channel, so the setting of 3 is out of range and the selection
        // falls back to channel 1.
        separation.SetChannel(3);
        CITDimensionList list;
        separation.BuildSelection(layout, list);
        const SSelection selection = Read(list);
        EXPECT_EQ(selection.positions, positions) << centred;
        EXPECT_EQ(selection.channels, std::vector<int32_t>{1}) << "channel 3 of one";
    }
    // All channels without a channel setting; a dimension of 2 without a record at its first element.
    CNDMultiDimImage channels;
    channels.AddDimension(Dimension(NDKind::X, 2), 0);
    channels.AddDimension(Dimension(NDKind::Channel, 3), 0);
    CITDimensionList list;
    CNDILPreviewTool_Seperation().BuildSelection(channels, list);
    const SSelection selection = Read(list);
    EXPECT_EQ(selection.channels, (std::vector<int32_t>{1, 2, 3}));
    // The middle of n elements is (n + 1) / 2 rounded down: 1 for 2 elements, 4 for 7 and 5 for
    // 10.
    EXPECT_EQ(selection.positions.at(L"x"), std::make_tuple(1, 1, 1));
}

TEST_F(PreviewTest, TheReducedCopyHoldsTheSelectedSamples) {
    // The image has exactly 200 samples, so no value repeats and a sample taken from a wrong
    // position shows up.
    const auto value = [](size_t i) { return uint8_t(i % 200); };
    CNDMultiDimImage* image = Image({{NDKind::X, 20}, {NDKind::Y, 10}}, value);
    CNDILPreviewTool_Seperation separation;
    separation.AddRecord(NDKind::X, 4);
    separation.AddImage(image);
    const std::unique_ptr<CNDMultiDimImage> reduced = separation.GetPreviewImage();
    ASSERT_NE(reduced, nullptr);
    // x at 1, 6, 11, 16 and y, without a record, at its middle element 5.
    std::vector<uint8_t> expected;
    // Zero-based offsets of the positions above: row 4 begins at sample 80, so the copy holds 80,
    // 85, 90 and 95.
    for (const size_t x : {0, 5, 10, 15})
        expected.push_back(value(4 * 20 + x));
    EXPECT_EQ(ReadAll<uint8_t>(*reduced), expected);
}

// A tool whose preview images are counted.
class CCountingPreviewTool : public CNDILPreviewTool {
public:
    // Returns null on purpose. The preview is then null whether or not the tool ran, and the
    // counter alone tells the two apart.
    OwnedImage CreatePreviewImages() override {
        ++runs;
        return nullptr;
    }
    int runs = 0;
};

TEST_F(PreviewTest, APreviewWithoutInputRunsNothing) {
    CCountingPreviewTool tool;
    EXPECT_EQ(tool.GetPreviewImage(), nullptr);
    EXPECT_EQ(tool.runs, 0);
    // A null image does not count as input, so the tool still must not run.
    tool.AddImage(nullptr);
    EXPECT_EQ(tool.GetPreviewImage(), nullptr);
    EXPECT_EQ(tool.runs, 0);
    tool.AddImage(Image({{NDKind::X, 4}, {NDKind::Y, 4}}, [](size_t) { return 1; }));
    EXPECT_EQ(tool.GetPreviewImage(), nullptr);
    EXPECT_EQ(tool.runs, 1);
    // With the images cleared the tool is back to having no input, and the count stays at 1.
    tool.ClearImages();
    EXPECT_EQ(tool.GetPreviewImage(), nullptr);
    EXPECT_EQ(tool.runs, 1);
}

TEST_F(PreviewTest, TheFreeProjectionResetsItsBlocksAndGivesNothingWithoutItsTool) {
    CNDILPreviewTool_FreeProjection projection;
    // Moves values away from their defaults first, such as an eye angle of 3 against 7 and a light
    // factor of 0.5 against 0.9, so that the checks after the reset cannot pass on values that
    // were never touched.
    projection.SetMode(2);
    projection.SetStereoParameters({true, 3.0, 2});
    projection.SetRotationParameters({.z = 30.0});
    projection.SetLightingParameters({.lightFactor = 0.5}, false);
    projection.SetProjectionParameters({.method = 2, .transparentFactor = 0.7});
    projection.ResetParameters();
    EXPECT_EQ(projection.GetMode(), 0);
    EXPECT_TRUE(projection.GetColour());
    const auto& threshold = projection.GetThresholdParameters();
    EXPECT_EQ(std::tie(threshold.rescaleToMaximum, threshold.threshold, threshold.constant),
              std::make_tuple(true, 60, 1));
    EXPECT_EQ(projection.GetProjectionParameters().method, 0);
    // Exact comparison works because the default is a stored constant, not the result of
    // arithmetic.
    EXPECT_EQ(projection.GetProjectionParameters().transparentFactor, 0.1);
    const auto& rotation = projection.GetRotationParameters();
    EXPECT_EQ(std::tie(rotation.z, rotation.y, rotation.x, rotation.zAnimationAngle, rotation.depthFactor,
                       rotation.startAngle, rotation.endAngle, rotation.animation, rotation.animationSteps),
              std::make_tuple(0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 360.0, false, 10));
    const auto& stereo = projection.GetStereoParameters();
    EXPECT_EQ(std::tie(stereo.stereo, stereo.eyeAngle, stereo.channel), std::make_tuple(false, 7.0, 0));
    const auto& light = projection.GetLightingParameters();
    EXPECT_EQ(std::tie(light.lightFactor, light.radiationFactor, light.xRotation, light.yRotation,
                       light.filterBeforeRendering, light.backgroundDiffuseLight),
              std::make_tuple(0.9, 0.9, 35.0, 0.0, false, 0.15));

    // The colour-coded depth projection is not registered in this program; a plane has no third axis.
    projection.SetMode(2);
    // The stack has a z axis, so the null result comes from the tool that is not registered and
    // not from a missing axis.
    projection.AddImage(Image({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 3}}, [](size_t) { return 1; }));
    EXPECT_EQ(projection.GetPreviewImage(), nullptr);
    CNDILPreviewTool_FreeProjection plane;
    plane.AddImage(Image({{NDKind::X, 4}, {NDKind::Y, 4}}, [](size_t) { return 1; }));
    EXPECT_EQ(plane.GetPreviewImage(), nullptr);
}

// The simulated light shades a ball: its rendering holds many grey values, not one flat tone.
TEST_F(PreviewTest, TheSimulatedLightPreviewShadesItsStackWithItsLighting) {
    // The edge lengths equal the element counts in µm. That makes the elements cubes of 1 µm.
    constexpr int kSide = 32, kDepth = 8;
    CNDMultiDimImage* ball = Image({{NDKind::X, kSide, Q(0, L"µm"), Q(kSide, L"µm")},
                                    {NDKind::Y, kSide, Q(0, L"µm"), Q(kSide, L"µm")},
                                    {NDKind::Z, kDepth, Q(0, L"µm"), Q(kDepth, L"µm")},
                                    {NDKind::Channel, 1}},
                                   [](size_t i) {
                                       // Splits the running index, x fastest, and moves the origin
                                       // to the middle: sample 4 * 1024 + 16 * 32 + 16 = 4624 is
                                       // the centre (0, 0, 0).
                                       const int x = int(i % kSide) - kSide / 2;
                                       const int y = int(i / kSide % kSide) - kSide / 2;
                                       const int z = int(i / (kSide * kSide)) - kDepth / 2;
                                       // The radius is 10 in x and y. The factor 16 flattens the
                                       // ball to a quarter along z, so it fits the 8 slices: at z
                                       // = 2 the term is 64 and inside, at z = 3 it is 144 and
                                       // outside.
                                       return uint8_t(x * x + y * y + 16 * z * z < 100 ? 200 : 0);
                                   });
    CNDILPreviewTool_FreeProjection projection;
    projection.SetMode(1);
    projection.SetLightingParameters({}, false);
    projection.AddImage(ball);
    const std::unique_ptr<CNDMultiDimImage> rendered = projection.GetPreviewImage();
    ASSERT_NE(rendered, nullptr);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*rendered);
    const std::set<uint8_t> tones(samples.begin(), samples.end());
    // The stack holds just the values 0 and 200, so the other tones have to come from the
    // rendering.
    EXPECT_GT(tones.size(), 8u);
}

class PreviewSourceTest : public PreviewTest {
protected:
    // A grey stack of that many channels, every channel's samples a ramp along x.
    CNDMultiDimImage* Stack(uint32_t channels) {
        // The sizes are whole multiples of the reduced ones, 180 = 2 * 90 and 16 = 2 * 8, so the
        // copies come out at exactly 90 x 90 x 8. The ramp ends at 179 and fits into a byte.
        return Image({{NDKind::X, 180}, {NDKind::Y, 90}, {NDKind::Z, 16}, {NDKind::Channel, channels}},
                     [](size_t i) { return uint8_t(i % 180); });
    }
    // Gives 0 when the image lacks the axis, which lets a test tell a projected image from a
    // stack.
    static uint32_t SizeOf(const CNDMultiDimImage& image, uint32_t kind) {
        CNDDimensionSingle dimension;
        return image.GetDimensionByKind(kind, dimension) ? dimension.GetSize() : 0;
    }
};

TEST_F(PreviewSourceTest, TheSameImageUnderTheSameNameKeepsItsReducedCopies) {
    CNDMultiDimImage* stack = Stack(2);
    CPreviewImageSource source;
    ASSERT_TRUE(source.Prepare(L"stack", stack));
    EXPECT_TRUE(source.IsStack());
    EXPECT_TRUE(source.IsGray());
    // These are the sizes of the image itself; the reduced copy is only 90 wide.
    EXPECT_EQ(source.GetFirstSize(), 180);
    EXPECT_EQ(source.GetSecondSize(), 90);
    CNDMultiDimImage* reduced = source.GetReduced();
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(SizeOf(*reduced, NDKind::X), 90u);
    EXPECT_EQ(SizeOf(*reduced, NDKind::Y), 90u);
    EXPECT_EQ(SizeOf(*reduced, NDKind::Z), 8u);
    ASSERT_NE(source.GetReducedProjection(), nullptr);
    EXPECT_EQ(SizeOf(*source.GetReducedProjection(), NDKind::Z), 0u) << "projected along z";

    // Name and image are both unchanged, so the copies stay. Comparing the pointers proves it,
    // where equal samples would not.
    EXPECT_TRUE(source.Prepare(L"stack", stack));
    EXPECT_EQ(source.GetReduced(), reduced) << "kept";
    ASSERT_NE(source.GetCentredCrop(), nullptr);
    // Asking twice must give the same object: the crop is kept in the source and not made for each
    // call.
    EXPECT_EQ(source.GetCentredCrop(), source.GetCentredCrop());
    EXPECT_EQ(SizeOf(*source.GetCentredCrop(), NDKind::X), 90u);
    EXPECT_NE(source.GetCentredProjection(), nullptr);

    // Renamed, the copies are made again; a plane without a second axis, or nothing, resets the source.
    EXPECT_TRUE(source.Prepare(L"renamed", stack));
    EXPECT_EQ(source.GetName(), L"renamed");
    // X and T give no second image axis, so Prepare fails. It also drops the copies and the name
    // of the earlier image, so no stale preview can be taken from the source.
    EXPECT_FALSE(source.Prepare(L"line", Image({{NDKind::X, 8}, {NDKind::T, 3}}, [](size_t) { return 1; })));
    EXPECT_EQ(source.GetReduced(), nullptr);
    EXPECT_EQ(source.GetName(), L"");
    EXPECT_FALSE(source.Prepare(L"none", nullptr));
    EXPECT_EQ(source.GetCentredCrop(), nullptr);
}

// Adds nothing to the base class, so the tests see its own CreatePreview.
class CExperimentPreview : public CPreviewImageCreating {
public:
    using CPreviewImageCreating::CPreviewImageCreating;
};

// A tool's preview (a copy of the reduced image by the separation tool), its targets taken from the pool.
class CCopyPreview : public CPreviewImageCreating {
public:
    using CPreviewImageCreating::CPreviewImageCreating;
    // The tool lives for this call alone, while the image it made passes to the caller.
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override {
        CNDILToolCPSeparation copy;
        return RunPreviewTool(copy);
    }
};

TEST_F(PreviewSourceTest, AColourImagePreviewsAsItsReducedCopyAndAGreyStackAsTheOverlayOfItsChannels) {
    CExperiments experiments;
    experiments.images[L"grey"] = Stack(2);
    experiments.images[L"colour"] = Image(
        {{NDKind::X, 30}, {NDKind::Y, 20}}, [](size_t i) { return uint8_t(i % 3 * 100); }, 3, 24,
        NDSampleKind::Rgb);
    experiments.images[L"plane"] = Image({{NDKind::X, 30}, {NDKind::Y, 20}}, [](size_t) { return 5; });
    CPreviewImageSource source;
    CExperimentPreview creator(&source);
    // The shared context exists as soon as there is a creator, before any Update.
    EXPECT_NE(CPreviewImageCreating::GetContext(), nullptr);
    EXPECT_EQ(creator.Update(nullptr), nullptr);

    creator.SetText(L"colour");
    const std::unique_ptr<CNDMultiDimImage> colour = creator.Update(&experiments);
    ASSERT_NE(colour, nullptr);
    // The caller gets an image of its own and may free or pool it without touching the copy the
    // source keeps.
    EXPECT_NE(colour.get(), source.GetReduced()) << "a duplicate";
    EXPECT_EQ(ReadAll<uint8_t>(*colour), ReadAll<uint8_t>(*source.GetReduced()));
    EXPECT_EQ(creator.GetFirstSize(), 30);
    EXPECT_EQ(creator.GetSecondSize(), 20);
    EXPECT_NE(creator.GetChecksum(), 0u);

    creator.SetText(L"grey");
    const std::unique_ptr<CNDMultiDimImage> grey = creator.Update(&experiments);
    ASSERT_NE(grey, nullptr);
    // The input has single grey samples, so the RGB kind shows that the channels were overlaid.
    EXPECT_EQ(grey->GetDescription()->GetSampleDescription().GetKind(), NDSampleKind::Rgb);
    EXPECT_EQ(SizeOf(*grey, NDKind::X), 90u);

    // A plane without channels has nothing to overlay; an unknown name nothing to preview.
    creator.SetText(L"plane");
    EXPECT_EQ(creator.Update(&experiments), nullptr);
    creator.SetText(L"unknown");
    EXPECT_EQ(creator.Update(&experiments), nullptr);
    // A failed Update also clears the checksum that the earlier previews had set.
    EXPECT_EQ(creator.GetChecksum(), 0u);
}

TEST_F(PreviewSourceTest, SuccessivePreviewsReuseTheImagesOfTheOneBeforeThroughThePool) {
    CExperiments experiments;
    // The 600 values wrap at 256, which does no harm: this test compares image addresses, not
    // samples.
    experiments.images[L"grey"] =
        Image({{NDKind::X, 30}, {NDKind::Y, 20}}, [](size_t i) { return uint8_t(i); });
    CPreviewImageSource source;
    {
        // The inner block ends the creators' lives before the last check. The context reference
        // taken below is valid only while one of them exists.
        CCopyPreview creator(&source);
        CPreviewContext& context = *CPreviewImageCreating::GetContext();
        creator.SetText(L"grey");
        std::unique_ptr<CNDMultiDimImage> first = creator.Update(&experiments);
        ASSERT_NE(first, nullptr);
        // Keeps the address for comparison, since release empties the smart pointer.
        CNDMultiDimImage* const firstImage = first.get();
        // The window hands its old preview back when it gets a new one.
        context.AddImage(OwnedImage(first.release()));
        EXPECT_EQ(context.GetCount(), 0) << "incoming, not yet in the pool";

        // Update first commits the incoming images to the pool and then takes its target from
        // there. The only pooled image is used, which leaves the count at 0.
        std::unique_ptr<CNDMultiDimImage> second = creator.Update(&experiments);
        EXPECT_EQ(second.get(), firstImage) << "the first preview's image, taken from the pool";
        EXPECT_EQ(context.GetCount(), 0);

        // A preview that is not handed back is not pooled; the pool's images go at the next commit.
        context.AddImage(OwnedImage(second.release()));
        // A 3 x 3 image does not fit the 30 x 20 preview, so it is passed over and left behind.
        context.AddImage(OwnedImage(StoredImage({{NDKind::X, 3}, {NDKind::Y, 3}}, 1, 8).release()));
        const std::unique_ptr<CNDMultiDimImage> third = creator.Update(&experiments);
        EXPECT_EQ(third.get(), firstImage);
        EXPECT_EQ(context.GetCount(), 1) << "the unused image waits in the pool";
        // The third preview is still held by the test and nothing new came in. The commit
        // therefore drops the 3 x 3 image, and the fourth preview needs a new one.
        const std::unique_ptr<CNDMultiDimImage> fourth = creator.Update(&experiments);
        EXPECT_NE(fourth, nullptr);
        EXPECT_EQ(context.GetCount(), 0) << "destroyed at the commit after";
        CCopyPreview another(&source);
        EXPECT_EQ(CPreviewImageCreating::GetContext(), &context) << "one context for all";
    }
    EXPECT_EQ(CPreviewImageCreating::GetContext(), nullptr) << "gone with the last creator";
}

} // namespace
