/*
 * Runs the orthogonal projection tool on small stored images and compares the targets, sample for
 * sample, with a plain reference model or with values worked out by hand. Project makes the tool,
 * passes it sources and settings and returns its target collection; TargetAt picks one target and
 * ReadSamples turns it into integers. CReference::Project computes the same projection from the
 * source samples alone. Both sides list samples with x fastest and the channel as the third target
 * axis, so whole vectors can be compared. One test changes the process-wide worker limit and puts
 * it back when it ends.
 */
#include "foundation/ToolCtrlProgress.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "numerics/core/ParallelBlocks.h"
#include "numerics/imagecore/ProjectionTools.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using KetraVessamo::VeskFlushNone;

// All samples of an image, in memory order.
std::vector<uint64_t> ReadSamples(const CNDMultiDimImage& image) {
    const int32_t bytes = image.GetDescription()->GetBytesPerSample();
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
    std::vector<uint64_t> samples;
    // Without memory access the result is empty, which differs from the non-empty vectors the
    // tests expect, so a failed read shows up as a failed comparison.
    if (!access)
        return samples;
    const auto* data = reinterpret_cast<const uint8_t*>(access->GetMemoryPtr());
    // The loop goes by the size of the memory block, so it needs no knowledge of the dimensions;
    // the integer division leaves out an incomplete sample at the end.
    for (size_t i = 0; i < access->GetSize() / size_t(bytes); ++i) {
        uint64_t value = 0;
        // Bytes are taken from the last to the first because samples are stored with the low byte
        // first: the bytes 0x34, 0x12 become 0x1234. One loop thus serves samples of one, two and
        // four bytes.
        for (int32_t b = bytes - 1; b >= 0; --b)
            value = value << 8 | data[i * size_t(bytes) + size_t(b)];
        samples.push_back(value);
    }
    return samples;
}

// Settings of one run, by default a maximum projection along z without threshold. The case table
// further down fills this struct by position, so the order of the fields must stay as it is.
struct SSettings {
    int32_t method = CNDILToolCPOrthoProjection::kMaximum;
    int32_t direction = eITCZ;
    // Taken as a sample value for depths of 9 to 16 bits; for other depths the reference first
    // scales it by 255 / 4096.
    int32_t threshold = 0;
    bool rescale = false;
    bool invert = false;
    // Weight of what lies behind a sample; in the reference just the transparent method uses it.
    double factor = 0.1;
};

class OrthoProjectionTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    OrthoProjectionTest() : RealVessamoServiceTest(u"numerics_tests") {}

    // Runs the tool made by class name, as its callers make it, over the sources; the target images
    // stay in the returned collection.
    static OwnedImage Project(const std::vector<CNDMultiDimImage*>& sources, const SSettings& settings,
                              bool* answer = nullptr, CIToolCtrl_Progress* progress = nullptr) {
        std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOrthoProjection::kClassName);
        auto* projection = dynamic_cast<CNDILToolCPOrthoProjection*>(tool.get());
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and a null result ends the run.
        EXPECT_NE(projection, nullptr);
        if (!projection)
            return nullptr;
        // The collection lives for this call, and the sources stay owned by the test that made
        // them, so they have to outlive the call.
        CNDImageCollection collection;
        for (CNDMultiDimImage* source : sources)
            collection.Add(source);
        projection->SetSource(&collection);
        projection->m_method = settings.method;
        projection->m_transparencyFactor = settings.factor;
        projection->SetProjectionDirection(settings.direction);
        projection->SetProjectionThreshold(settings.threshold);
        projection->SetReScaleToMaximum(settings.rescale);
        projection->SetInvertDirection(settings.invert);
        projection->SetProgressContext(progress);
        // The settings have to be in place by now, because the run works with what the tool holds
        // at this moment.
        const bool ran = projection->Run(CNDILToolCP::kTargetCollection);
        if (answer)
            *answer = ran;
        // The targets are taken out after the run and before the tool is destroyed at the end of
        // this function.
        return projection->TakeTarget();
    }

    static CNDMultiDimImage* TargetAt(const OwnedImage& targets, int32_t index) {
        // Null targets and an index past the end both give null, so a test asserts on the result
        // once before it reads samples.
        const CNDImageCollection* collection = targets ? targets->AsImageCollection() : nullptr;
        return collection && index < collection->GetCount() ? collection->GetAt(index)->AsMultiDimImage()
                                                            : nullptr;
    }

    // A z stack of one pixel per slice (x 1, y 1, ch 1), with the given values.
    static std::unique_ptr<CNDMultiDimImage> Pixel(const std::vector<uint64_t>& slices, int32_t bytes,
                                                   int32_t bits) {
        auto image = StoredImage(
            {{NDKind::X, 1}, {NDKind::Y, 2}, {NDKind::Channel, 1}, {NDKind::Z, uint32_t(slices.size())}},
            bytes, bits);
        // Y has two rows here. Even indices are row 0 and carry the slice values, odd ones are row
        // 1 and stay 0: {10, 50, 20} is stored as 10, 0, 50, 0, 20, 0. A projection along z
        // therefore gives two samples, the second of them 0.
        WriteIntegerSamples(*image, bytes, [&](size_t i) { return i % 2 ? 0 : slices[i / 2]; });
        return image;
    }
};

// The projection of an x, y, ch, z, t stack (by default 64 x 48 x 2 x 9 x 3) worked out sample by sample
// from the rules.
class CReference {
public:
    using Sizes = std::array<uint32_t, 5>; // x, y, ch, z, t
    static constexpr Sizes kSizes{64, 48, 2, 9, 3};

    // Folds the position from the slowest axis down to x. With the default sizes, x 1, y 2 and
    // zeros elsewhere give 2 * 64 + 1 = 129.
    static uint64_t SourceIndex(const std::array<uint32_t, 5>& at, const Sizes& sizes) {
        uint64_t index = 0;
        for (size_t d = 5; d-- > 0;)
            index = index * sizes[d] + at[d];
        return index;
    }

    // The target keeps the other axes in source order with the channel third.
    static std::vector<size_t> TargetAxes(size_t projected) {
        // Projecting z (3) leaves x, y, t and, with the channel put in, {0, 1, 2, 4}; projecting y
        // (1) gives {0, 3, 2, 4}, so z takes the place of y. The channel itself cannot be the
        // projected axis, since the loop does not list it.
        std::vector<size_t> axes;
        for (const size_t d : {size_t(0), size_t(1), size_t(3), size_t(4)})
            if (d != projected)
                axes.push_back(d);
        axes.insert(axes.begin() + 2, 2);
        return axes;
    }

    // Handles one target sample at a time: its index is split into a position, the projected axis
    // is walked through the source, and the result is stored. Rescaling has to wait for a second
    // pass, as it needs the largest value of the whole target.
    static std::vector<uint64_t> Project(const std::vector<uint64_t>& source, size_t projected, int32_t bits,
                                         const SSettings& settings, const Sizes& sizes = kSizes) {
        const std::vector<size_t> axes = TargetAxes(projected);
        uint64_t targetCount = 1;
        for (const size_t d : axes)
            targetCount *= sizes[d];
        std::vector<uint64_t> target(targetCount, 0);
        const uint64_t typeMaximum = bits <= 8 ? 0xFF : bits <= 16 ? 0xFFFF : 0xFFFFFFFFu;
        // The two limits differ when the samples do not fill their bytes: 12 bits in two bytes
        // give a type maximum of 65535 and an output maximum of 4095. The threshold is held to the
        // first, blending and rescaling go up to the second.
        const uint64_t outputMaximum = bits >= 32 ? 0xFFFFFFFFu : (uint64_t(1) << bits) - 1;
        // For 8 bits a threshold of 200 becomes 200 * 255 / 4096 + 0.5 = 12.95, cut to 12. The
        // 32-bit depth takes this branch too, so 200 means 12 there as well.
        const double scaled = bits > 8 && bits <= 16 ? settings.threshold
                                                     : std::trunc(settings.threshold * 255.0 / 4096.0 + 0.5);
        // Clamped while still a double, because converting a negative double to an unsigned
        // integer is undefined.
        const uint64_t t = uint64_t(std::clamp(scaled, 0.0, double(typeMaximum)));
        // Fixed-point weight with 256 for one; the default factor 0.1 gives 25.6, cut to 25.
        const uint64_t weight = uint64_t(std::trunc(256 * settings.factor));
        const bool transparent = settings.method == CNDILToolCPOrthoProjection::kTransparent;
        // Blending lays each new sample over what was gathered before, so the sample met last lies
        // in front. The transparent method therefore walks from the last slice to the first by
        // default, and inverting turns that round.
        const bool reversed = transparent ? !settings.invert : settings.invert;
        // One maximum for the whole target, channels and time points included, so rescaling keeps
        // their ratios.
        uint64_t found = 0;
        for (uint64_t ti = 0; ti < targetCount; ++ti) {
            std::array<uint32_t, 5> at{};
            uint64_t rest = ti;
            // Splits the target index with the first target axis fastest. For a projection along z
            // with the default sizes, index 3073 gives x 1, y 0, channel 1.
            for (const size_t d : axes) {
                at[d] = uint32_t(rest % sizes[d]);
                rest /= sizes[d];
            }
            uint64_t d = 0;
            uint64_t sum = 0;
            for (uint32_t k = 0; k < sizes[projected]; ++k) {
                at[projected] = reversed ? sizes[projected] - 1 - k : k;
                const uint64_t v = source[SourceIndex(at, sizes)];
                // Samples below the threshold leave both the result and the found maximum as they
                // were; a sample equal to the threshold counts.
                if (v < t)
                    continue;
                if (settings.method == CNDILToolCPOrthoProjection::kMaximum) {
                    d = std::max(d, v);
                } else if (settings.method == CNDILToolCPOrthoProjection::kAverage) {
                    sum += v;
                    // The divisor is the full length of the axis, even when the threshold refused
                    // samples: 10, 50, 20 with threshold 15 give 70 / 3 = 23. The 64-bit sum has
                    // room for large 32-bit samples.
                    d = sum / sizes[projected];
                } else {
                    // The brighter the sample, the less shows through. With 8 bits and weight 25,
                    // the slices {200, 100} start at 100 and give d = 100; then 200 has w = (56 *
                    // 25 + 128) / 256 = 5 and d = (51200 + 500 + 128) / 256 = 202.
                    const uint64_t w = ((256 - ((v * 256) >> bits)) * weight + 128) / 256;
                    d = std::min(outputMaximum, (v * 256 + d * w + 128) / 256);
                }
                // Updated at each accepted step, so for the transparent method it can exceed the
                // final values: a later dark sample can lower d again.
                found = std::max(found, d);
            }
            target[ti] = d;
        }
        if (settings.rescale) {
            // An all-zero target has no maximum to divide by and keeps its values through the
            // factor 1.
            const double factor = found ? double(outputMaximum) / double(found) : 1.0;
            for (uint64_t& d : target)
                d = uint64_t(double(d) * factor);
        }
        return target;
    }
};

TEST_F(OrthoProjectionTest, EveryMethodDepthAndDirectionGivesTheReference) {
    struct Depth {
        int32_t bytes;
        int32_t bits;
        uint64_t range;
    };
    const std::vector<Depth> depths{{1, 8, 256}, {2, 16, 65536}, {4, 32, uint64_t(1) << 32}};
    // Each direction code is paired with the index of the same axis in the reference's order x, y,
    // channel, z, t; a wrong pair would compare two different projections.
    const std::vector<std::pair<int32_t, size_t>> directions{{eITCZ, 3}, {eITCY, 1}, {eITCTime, 4}};
    for (const Depth& depth : depths) {
        auto stack = StoredImage(
            {{NDKind::X, 64}, {NDKind::Y, 48}, {NDKind::Channel, 2}, {NDKind::Z, 9}, {NDKind::T, 3}},
            depth.bytes, depth.bits);
        // Large samples, so that the 32-bit average's sum passes 2^32.
        const auto value = [&](size_t i) {
            // Setting the top bit keeps these samples in the upper half of the range, for 8 bits
            // from 128 to 255.
            return (uint64_t(i) * 2654435761u % depth.range) | (depth.range >> 1);
        };
        // Each seventh sample is 0 to 4, below the threshold at all three depths (12, 200 and 12),
        // so refused samples occur along with accepted ones.
        WriteIntegerSamples(*stack, depth.bytes, [&](size_t i) { return i % 7 ? value(i) : i % 5; });
        const std::vector<uint64_t> source = ReadSamples(*stack);
        for (const auto& [direction, axis] : directions)
            for (const int32_t method : {0, 1, 2}) {
                SSettings settings;
                settings.method = method;
                settings.direction = direction;
                settings.threshold = 200;
                settings.rescale = method != 1;
                // Time is walked backwards and the other axes forwards, so both walking orders are
                // covered without doubling the number of runs.
                settings.invert = direction == eITCTime;
                SCOPED_TRACE(testing::Message()
                             << depth.bits << " bits, direction " << direction << ", method " << method);
                bool answer = false;
                const OwnedImage targets = Project({stack.get()}, settings, &answer);
                EXPECT_TRUE(answer);
                const CNDMultiDimImage* target = TargetAt(targets, 0);
                ASSERT_NE(target, nullptr);
                // Five dimensions lose the projected one, and the channel stays at index 2 even
                // when y is projected and z moves up.
                EXPECT_EQ(target->GetDescription()->GetDimensionCount(), 4);
                EXPECT_EQ(target->GetDescription()->GetDimension(2)->GetDegreeOfFreedom().GetKind(),
                          NDKind::Channel);
                EXPECT_EQ(target->GetDescription()->GetBytesPerSample(), depth.bytes);
                EXPECT_EQ(ReadSamples(*target), CReference::Project(source, axis, depth.bits, settings));
            }
    }
}

TEST_F(OrthoProjectionTest, PlanesOfManyPiecesGiveTheReferenceOnOneCoreAndOnEvery) {
    // The worker limit is shared by the whole process, so it is put back in a destructor, which
    // also runs when an ASSERT leaves the test early.
    struct SWorkerLimitReset {
        ~SWorkerLimitReset() { CParallelBlocks::SetWorkerLimit(0); }
    } reset;
    // Planes of 300 x 257 samples are cut into several pieces, the last one short.
    const CReference::Sizes sizes{300, 257, 2, 5, 1};
    // The image has no time axis; the sizes above give the reference a time axis of length 1,
    // which leaves the sample indices unchanged.
    auto stack =
        StoredImage({{NDKind::X, 300}, {NDKind::Y, 257}, {NDKind::Channel, 2}, {NDKind::Z, 5}}, 2, 16);
    WriteIntegerSamples(*stack, 2, [](size_t i) { return i % 7 ? i * 2654435761u >> 16 : i % 5; });
    // The reference works on the samples as stored, so it does not matter that the generator
    // yields numbers wider than two bytes.
    const std::vector<uint64_t> source = ReadSamples(*stack);
    for (const auto& [direction, axis] : std::vector<std::pair<int32_t, size_t>>{{eITCZ, 3}, {eITCY, 1}})
        for (const int32_t method : {0, 1, 2}) {
            SSettings settings;
            settings.method = method;
            settings.direction = direction;
            settings.threshold = 300;
            settings.rescale = method == 0;
            SCOPED_TRACE(testing::Message() << "direction " << direction << ", method " << method);
            const std::vector<uint64_t> reference = CReference::Project(source, axis, 16, settings, sizes);
            // One reference serves both runs, first with a single worker and then with the limit
            // lifted, so a result that depends on how the planes are divided fails in one of them.
            for (const unsigned workers : {1u, 0u}) {
                CParallelBlocks::SetWorkerLimit(workers);
                const OwnedImage targets = Project({stack.get()}, settings);
                ASSERT_NE(TargetAt(targets, 0), nullptr);
                EXPECT_EQ(ReadSamples(*TargetAt(targets, 0)), reference) << workers;
            }
        }
}

TEST_F(OrthoProjectionTest, APixelOfThreeSlicesFollowsEachMethod) {
    using Tool = CNDILToolCPOrthoProjection;
    struct Case {
        const char* name;
        std::vector<uint64_t> slices;
        int32_t bits;
        SSettings settings;
        uint64_t expected;
    };
    // Each row fills the settings in the order method, direction, threshold, rescale, invert. In
    // the last one the maximum 9 is stretched to 15, the top of 4 bits, not to the 255 the byte
    // could hold.
    const std::vector<Case> cases{
        {"maximum", {10, 50, 20}, 16, {Tool::kMaximum, eITCZ, 0}, 50},
        {"maximum below an 8-bit threshold of 1000 (62)", {10, 50, 20}, 8, {Tool::kMaximum, eITCZ, 1000}, 0},
        {"average", {10, 50, 20}, 16, {Tool::kAverage, eITCZ, 0}, 26},
        {"average without the 10, still by 3", {10, 50, 20}, 16, {Tool::kAverage, eITCZ, 15}, 23},
        // Walked from the last slice: 100, then 200.
        {"transparent", {200, 100}, 8, {Tool::kTransparent, eITCZ, 0}, 202},
        {"transparent inverted", {100, 200}, 8, {Tool::kTransparent, eITCZ, 0, false, true}, 202},
        // 4105 on the 12-bit scale is 256 on the 8-bit one: it saturates at 255 rather than wrapping to 0.
        {"a saturated 8-bit threshold refuses 254", {254, 3}, 8, {Tool::kMaximum, eITCZ, 4105}, 0},
        {"... and passes 255", {255, 3}, 8, {Tool::kMaximum, eITCZ, 4105}, 255},
        {"4 bits in one byte", {3, 9}, 4, {Tool::kMaximum, eITCZ, 0, true}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Pixel(c.slices, c.bits <= 8 ? 1 : 2, c.bits);
        const OwnedImage targets = Project({image.get()}, c.settings);
        const CNDMultiDimImage* target = TargetAt(targets, 0);
        ASSERT_NE(target, nullptr);
        // The second expected sample is the empty row that Pixel adds.
        EXPECT_EQ(ReadSamples(*target), (std::vector<uint64_t>{c.expected, 0}));
    }
}

TEST_F(OrthoProjectionTest, RescalingStretchesTheFoundMaximumToTheTop) {
    auto image = StoredImage({{NDKind::X, 3}, {NDKind::Y, 1}, {NDKind::Channel, 1}, {NDKind::Z, 2}}, 1, 8);
    // Two z slices of three x samples each; their maxima are 100, 50 and 0.
    const std::vector<uint64_t> samples{100, 50, 0, 20, 10, 0};
    WriteIntegerSamples(*image, 1, [&](size_t i) { return samples[i]; });
    SSettings settings;
    settings.rescale = true;
    const OwnedImage targets = Project({image.get()}, settings);
    ASSERT_NE(TargetAt(targets, 0), nullptr);
    // The factor is 255 / 100. In doubles 100 * 2.55 falls just short of 255 and is cut to 254,
    // and 127.5 is cut to 127, so rounding instead of cutting would change the result.
    EXPECT_EQ(ReadSamples(*TargetAt(targets, 0)), (std::vector<uint64_t>{254, 127, 0}));
}

TEST_F(OrthoProjectionTest, SourcesThatCannotBeProjectedAnswerFalseOrStayAsCreated) {
    auto first = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Channel, 1}, {NDKind::Z, 2}}, 1, 8);
    auto wider = StoredImage({{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Channel, 1}, {NDKind::Z, 2}}, 1, 8);
    auto noChannel = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8);
    // Samples count up from 1, so the first image holds 1 to 4 in slice 0 and 5 to 8 in slice 1,
    // and its maximum along z is slice 1.
    for (auto* image : {first.get(), wider.get(), noChannel.get()})
        WriteIntegerSamples(*image, 1, [](size_t i) { return 1 + i; });
    bool answer = false;
    // A later source of another x size: its target keeps the first's shape and stays blank.
    OwnedImage targets = Project({first.get(), wider.get()}, SSettings{}, &answer);
    // The run counts as successful although the second source could not be projected; the blank
    // target is the one sign of it.
    EXPECT_TRUE(answer);
    ASSERT_NE(TargetAt(targets, 1), nullptr);
    EXPECT_EQ(ReadSamples(*TargetAt(targets, 0)), (std::vector<uint64_t>{5, 6, 7, 8}));
    EXPECT_EQ(ReadSamples(*TargetAt(targets, 1)), (std::vector<uint64_t>{0, 0, 0, 0}));
    // Without a channel dimension there is no target, and no empty entry.
    targets = Project({noChannel.get()}, SSettings{}, &answer);
    EXPECT_FALSE(answer);
    // No target image at all and an empty collection are both accepted here.
    EXPECT_EQ(targets ? targets->AsImageCollection()->GetCount() : 0, 0);
    // An axis the source lacks, or a code of no axis, leaves the target blank.
    for (const int32_t direction : {int32_t(eITCTime), 0, 99}) {
        SSettings settings;
        settings.direction = direction;
        targets = Project({first.get()}, settings, &answer);
        EXPECT_TRUE(answer);
        ASSERT_NE(TargetAt(targets, 0), nullptr);
        // Nothing is projected away, so the target keeps the source's 2 * 2 * 1 * 2 = 8 samples,
        // all 0.
        EXPECT_EQ(ReadSamples(*TargetAt(targets, 0)), std::vector<uint64_t>(8, 0));
    }
    SSettings unknown;
    // A method outside the three known ones throws, unlike an unknown direction, which leaves a
    // blank target.
    unknown.method = 3;
    EXPECT_ANY_THROW(Project({first.get()}, unknown));
}

// The settings of the map job (threshold 123 on the 12-bit scale, rescaled) and of the viewer.
TEST_F(OrthoProjectionTest, TheCallersSettingsGiveTheReference) {
    auto stack = StoredImage(
        {{NDKind::X, 64}, {NDKind::Y, 48}, {NDKind::Channel, 2}, {NDKind::Z, 9}, {NDKind::T, 3}}, 2, 12);
    // Values of 12 bits in two bytes: the threshold 123 applies unscaled, and rescaling must stop
    // at 4095, not at 65535.
    WriteIntegerSamples(*stack, 2, [](size_t i) { return i * 40503u % 4096; });
    const std::vector<uint64_t> source = ReadSamples(*stack);
    SSettings job;
    job.threshold = 123;
    job.rescale = true;
    const OwnedImage targets = Project({stack.get()}, job);
    ASSERT_NE(TargetAt(targets, 0), nullptr);
    EXPECT_EQ(ReadSamples(*TargetAt(targets, 0)), CReference::Project(source, 3, 12, job));
}

// The texts a progress display was given, each once in a row.
class CTextRecorder : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double) override { return 1; }
    void SetText(const CString& text) override {
        // Repeats of the last text are dropped, so the test does not depend on how often the
        // progress is reported; a text that returns after another one would be listed again.
        if (texts.empty() || texts.back() != text)
            texts.push_back(text);
    }
    std::vector<CString> texts;
};

TEST_F(OrthoProjectionTest, EachMethodShowsItsTextAndMaximumAndAverageTheRescale) {
    auto pixel = Pixel({10, 50, 20}, 1, 8);
    using K = CNDILToolCPOrthoProjection;
    const struct {
        int32_t method;
        bool rescale;
        std::vector<CString> texts;
    } cases[] = {
        {K::kMaximum, false, {L"Max. Projection"}},
        {K::kAverage, false, {L"Avg. Projection"}},
        {K::kTransparent, false, {L"Trans. Projection"}},
        {K::kMaximum, true, {L"Max. Projection", L"Rescale"}},
        {K::kAverage, true, {L"Avg. Projection", L"Rescale"}},
        {K::kTransparent, true, {L"Trans. Projection"}},
    };
    for (const auto& c : cases) {
        // Declared before the creator, which is given its address, so the display is destroyed
        // after it.
        CTextRecorder display;
        CIToolCtrl_ProgressCreater creator;
        creator.AddDisplay(&display);
        SSettings settings;
        settings.method = c.method;
        settings.rescale = c.rescale;
        bool ran = false;
        Project({pixel.get()}, settings, &ran, creator.GetRootProgress());
        EXPECT_TRUE(ran) << c.method;
        EXPECT_EQ(display.texts, c.texts) << c.method << " rescale " << c.rescale;
    }
}

} // namespace
