/*
 * Feeds groups of small images to the standard input analyser and checks the channel count it
 * reports in strict and in lenient mode.
 */
#include "Applications/quantification/App_QuantiInputImageAnalyser.h"

#include "imagetools/framework/core/ImageAnalyser.h"
#include "roi/analyses/tests/AnalysisFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace analysis_testing;

class QuantiInputAnalyserTest : public AnalysisTest {};

TEST_F(QuantiInputAnalyserTest, StrictInputsMustAgreeOnTheirChannelsAndOthersGiveTheLargestCount) {
    // Strict mode turns 2, 2, 3 into 0, while lenient mode reports 3. An image without a channel
    // dimension does not count as a disagreement, so {0, 3} gives 3 even when strict.
    const struct {
        std::vector<uint32_t> channels;
        bool strict;
        uint32_t expected;
    } cases[] = {{{2, 2, 3}, true, 0}, {{2, 2, 3}, false, 3}, {{2, 2}, true, 2},
                 {{0, 0}, true, 0},    {{0, 0}, false, 0},    {{0, 3}, true, 3}};
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<CNDMultiDimImage>> images;
        for (const uint32_t channels : c.channels) {
            std::vector<TestAxis> axes = {{NDKind::X, 2}, {NDKind::Y, 2}};
            // 0 stands for an image without a channel dimension.
            if (channels > 0)
                axes.push_back({NDKind::Channel, channels});
            images.push_back(RawImage(axes, 1, 8));
        }
        CApp_QuantiInputImageAnalyser_Standard analyser(c.strict);
        // The second round reuses the analyser: BeginAnalysis must clear what the first left
        // behind.
        for (int round = 0; round < 2; ++round) {
            analyser.BeginAnalysis();
            for (const auto& image : images)
                analyser.AnalyseImage(CImageAnalyser(image.get()));
            EXPECT_EQ(analyser.GetNumberOfChannels(), c.expected)
                << c.channels.size() << " images, strict " << c.strict << ", round " << round;
        }
    }
}

} // namespace
