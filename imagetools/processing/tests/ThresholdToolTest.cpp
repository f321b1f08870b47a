/*
 * Runs the threshold tool on small stored images and compares its target with hand-computed
 * samples. Range builds one channel's record, Threshold wires source, parameters and run together,
 * and the tests read the target back as plain vectors. Bounds and thresholds are fractions of the
 * full sample scale, so the same record serves 8 and 16 bits. A separate template sets the bulk
 * path, Apply, against the single-sample path, Classify, for every value of the type.
 */
#include "imagetools/processing/NDILToolCPThreshold.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"

#include <deque>
#include <limits>
#include <vector>

namespace {

using tool_testing::ReadAll;

using ThresholdToolTest = tool_testing::StoreTest;

// The thresholds may be unsorted, repeated or outside the bounds; they are stored as given, and
// the tests below rely on the tool to sort that out.
SThresholdRange Range(uint32_t channel, double lower, double upper, std::deque<double> thresholds = {}) {
    SThresholdRange range;
    range.Set(channel, lower, upper);
    range.thresholds = std::move(thresholds);
    return range;
}

// The target of the tool run on the image.
std::unique_ptr<CNDMultiDimImage> Threshold(CNDMultiDimImage& image, const SThresholdRangeList& ranges,
                                            bool keepOriginal) {
    // The tool gets the addresses of the collection and the ranges, so both have to outlive the
    // run; source is declared before the tool and is therefore destroyed after it. The image stays
    // with the caller, which may run the tool on it again.
    CNDImageCollection source;
    source.Add(&image);
    CNDILToolCPThreshold tool;
    tool.SetSource(&source);
    tool.SetParameters(&ranges, keepOriginal);
    EXPECT_TRUE(tool.Run());
    return tool_testing::TakeOnlyTarget(tool);
}

TEST_F(ThresholdToolTest, BoundsAndThresholdsMakeClasses) {
    // Both bounds are inclusive: 0.2 × 255 = 51 and 0.8 × 255 = 204 are inside, 50 and 205 give 0.
    // A threshold of 0.5 lies at 127.5, so 127 falls in the lower class and 128 in the upper. Two
    // classes come out as a third of full scale and full scale, 85 and 255. A threshold above the
    // upper bound, on the lower bound or repeated adds no class.
    const struct {
        const char* name;
        SThresholdRange range;
        bool keepOriginal;
        // Sample value (8-bit scale) and its expected output (8-bit scale; -1: the sample itself).
        std::vector<std::pair<uint32_t, int32_t>> expected;
    } cases[] = {
        {"lower 0.5", Range(0, 0.5, 1.0), false, {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
        {"everything", Range(0, 0.0, 1.0), false, {{0, 255}, {1, 255}, {255, 255}}},
        {"two classes and an upper bound",
         Range(0, 0.2, 0.8, {0.9, 0.5}),
         false,
         {{50, 0}, {51, 85}, {127, 85}, {128, 255}, {204, 255}, {205, 0}}},
        {"keep original", Range(0, 0.2, 0.8, {0.5, 0.9}), true, {{50, 0}, {51, -1}, {204, -1}, {205, 0}}},
        {"threshold on the lower bound and repeated",
         Range(0, 0.2, 0.8, {0.2, 0.5, 0.5}),
         false,
         {{50, 0}, {51, 85}, {128, 255}}},
    };
    for (const auto& c : cases) {
        const auto image = StoredImage({{NDKind::X, 256}}, 1, 8);
        // Sample i holds the value i, so the output can be indexed by sample value below.
        WriteSamples<uint8_t>(*image, [](size_t i) { return i; });
        const auto target = Threshold(*image, {c.range}, c.keepOriginal);
        ASSERT_NE(target, nullptr) << c.name;
        const std::vector<uint8_t> out = ReadAll<uint8_t>(*target);
        ASSERT_EQ(out.size(), 256u);
        for (const auto& [v, expected] : c.expected)
            EXPECT_EQ(out[v], expected < 0 ? int32_t(v) : expected) << c.name << " at " << v;
    }
}

TEST_F(ThresholdToolTest, SixteenBitSamplesUseTheirFullScale) {
    const auto image = StoredImage({{NDKind::X, 8}}, 2, 16);
    // The samples sit in pairs around the limits: 0.2 × 65535 = 13107, 0.5 × 65535 = 32767.5 and
    // 0.8 × 65535 = 52428. The lower class becomes 65535 / 3 = 21845.
    const std::vector<uint16_t> samples = {0, 13106, 13107, 32767, 32768, 52428, 52429, 65535};
    tool_testing::WriteAll(*image, samples);
    const auto target = Threshold(*image, {Range(0, 0.2, 0.8, {0.5})}, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetBitsPerSample(), 16);
    EXPECT_EQ(ReadAll<uint16_t>(*target), (std::vector<uint16_t>{0, 0, 21845, 21845, 65535, 65535, 0, 0}));
    const auto kept = Threshold(*image, {Range(0, 0.2, 0.8)}, true);
    EXPECT_EQ(ReadAll<uint16_t>(*kept), (std::vector<uint16_t>{0, 0, 13107, 32767, 32768, 52428, 0, 0}));
}

TEST_F(ThresholdToolTest, ChannelsWithoutARecordTakeTheLastBounds) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Channel, 3}}, 1, 8);
    tool_testing::WriteAll<uint8_t>(*image, {10, 100, 200, 250, 10, 100, 200, 250, 10, 100, 200, 250});
    // Channel 2 has no record and takes 0.3 to 0.9 from the last one, which is 76.5 to 229.5 on 8
    // bits: 100 and 200 are inside, 10 and 250 outside.
    const SThresholdRangeList ranges = {Range(0, 0.5, 1.0, {0.9}), Range(1, 0.3, 0.9)};
    const auto target = Threshold(*image, ranges, false);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target),
              (std::vector<uint8_t>{0, 0, 85, 255, 0, 255, 255, 0, 0, 255, 255, 0}));
    const SThresholdRange fallback = CNDILToolCPThreshold::FindRange(ranges, 2);
    EXPECT_EQ(fallback.channel, 2u);
    EXPECT_TRUE(fallback.thresholds.empty());
    EXPECT_DOUBLE_EQ(fallback.lower, 0.3);
    EXPECT_DOUBLE_EQ(fallback.upper, 0.9);
    // With no records at all the range still reaches up to full scale.
    EXPECT_DOUBLE_EQ(CNDILToolCPThreshold::FindRange({}, 0).upper, 1.0);
}

// Every sample value, contiguous and every other one, against Classify, for each number of classes (the
// few compared in vector lanes, the others looked up).
template <typename T> void ExpectApplyMatchesClassify() {
    const uint32_t bits = 8 * sizeof(T);
    // One element per value of T, 256 or 65536. The index is a size_t because a counter of type T
    // would wrap before reaching the size.
    std::vector<T> in(size_t(std::numeric_limits<T>::max()) + 1);
    for (size_t v = 0; v < in.size(); ++v)
        in[v] = T(v);
    for (const size_t thresholds : {0, 1, 2, 3, 5, 7}) {
        std::deque<double> at;
        // Spreads the thresholds evenly and strictly between 0.25 and 0.75; three of them lie at
        // 0.375, 0.5 and 0.625. None meets a bound, so each one splits a class.
        for (size_t t = 0; t < thresholds; ++t)
            at.push_back(0.25 + 0.5 * double(t + 1) / double(thresholds + 1));
        for (const double lower : {0.0, 0.25}) {
            TCThresholdAlgo<T, T> algorithm(bits, bits);
            algorithm.Prepare(Range(0, lower, 0.75, at));
            std::vector<T> expected(in.size()), out(in.size()), strided(2 * in.size()), everyOther;
            for (size_t v = 0; v < in.size(); ++v)
                expected[v] = algorithm.Classify(T(v));
            algorithm.Apply(in.data(), 1, out.data(), 1, uint32_t(in.size()));
            // A target step of 2 writes the even elements, hence the doubled buffer.
            algorithm.Apply(in.data(), 1, strided.data(), 2, uint32_t(in.size()));
            for (size_t v = 0; v < in.size(); ++v)
                everyOther.push_back(strided[2 * v]);
            // Compared as a bool so that a mismatch prints the message and not the vectors'
            // contents.
            EXPECT_TRUE(out == expected) << bits << " bits, " << thresholds << " thresholds, lower " << lower;
            EXPECT_TRUE(everyOther == expected)
                << bits << " bits, " << thresholds << " thresholds, lower " << lower;
        }
    }
}

TEST_F(ThresholdToolTest, EverySampleGetsTheOutputOfItsClass) {
    ExpectApplyMatchesClassify<uint8_t>();
    ExpectApplyMatchesClassify<uint16_t>();
}

TEST_F(ThresholdToolTest, TheToolIsMadeByClassName) {
    EXPECT_NE(
        dynamic_cast<CNDILToolCPThreshold*>(CNDILToolCP::Create(CNDILToolCPThreshold::kClassName).get()),
        nullptr);
    CNDILToolCPThreshold tool;
    // Run has to fail both with no source set and with a source that holds no image.
    EXPECT_FALSE(tool.Run());
    CNDImageCollection empty;
    tool.SetSource(&empty);
    EXPECT_FALSE(tool.Run());
}

} // namespace
