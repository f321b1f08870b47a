/*
 * Runs the physiology calculation on small synthetic recordings and compares the curves it charts,
 * region mean against time, with values worked out by formula. Recordings are registered with the
 * fixture, regions placed from a chosen frame on build up tracks, and updates of the shared
 * quantification then fill one curve per region and channel. Offline, a catch-up may spread over
 * several time-limited updates; online, an update follows the newest frame of a reference image. A
 * stepping clock makes the slices repeatable. Regions have to be placed before an update, since a
 * calculation without tracks charts nothing.
 */
#include "Applications/quantification/App_QuantiCalculation_Physiology.h"

#include "Applications/quantification/tests/CalculationFixture.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "roi/core/ROIs.h"
#include "store/base/XML_DOMDocument.h"

#include <functional>
#include <set>

namespace {

using namespace analysis_testing;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;
using SCurve = std::map<uint32_t, SPhysioTrackEntry>;

// A slice clock that moves on by its step at every reading; it counts its readings.
class CSteppingClock : public CApp_PhysioSliceClock {
public:
    explicit CSteppingClock(std::chrono::milliseconds step) : m_step(step) {}
    std::chrono::steady_clock::time_point Now() override {
        ++m_readings;
        // The reading is taken before the step is added, so the first one gives the starting time.
        // With a 300 ms step the readings run 0, 300, 600 ms; with a step of 0 time stands still
        // and no slice runs out.
        const auto now = m_now;
        m_now += m_step;
        return now;
    }
    int m_readings = 0;

private:
    std::chrono::milliseconds m_step;
    std::chrono::steady_clock::time_point m_now{};
};

// Frame f of every recording reads x + 8 y + f (+ 100 per channel), so a region's mean tells its
// place and its frame.
double Sample(uint32_t frame, uint32_t channel, uint32_t x, uint32_t y) {
    // Samples are stored in 8 bits, so the result has to stay at or below 255. The far corner in
    // frame 5 of channel 1 gives 7 + 56 + 5 + 100 = 168; a third channel would pass 255 there and
    // wrap.
    return x + 8.0 * y + frame + 100.0 * channel;
}

// The mean of a box at the origin of the side in that frame and channel.
double BoxMean(double side, uint32_t frame, uint32_t channel = 0, double offset = 0) {
    // Coordinates 0 to side - 1 average (side - 1) / 2, and x and y together weigh 1 + 8 = 9. Side
    // 4 in frame 5 gives 1.5 * 9 + 5 = 18.5; an offset of 2 in both directions adds 18, giving
    // 36.5. Such halves are exact in a double, which allows plain equality in the tests.
    return (side - 1) / 2 * 9 + offset * 9 + frame + 100.0 * channel;
}

class PhysiologyCalculationTest : public CalculationTest {
protected:
    // An 8 x 8 8-bit recording of the frames whose "RelativeTime" list gives frame f at f / 2 seconds.
    LONG AddRecording(uint32_t frames, uint32_t channels = 1, uint32_t listed = ~0u) {
        auto image = RawImage({{NDKind::X, 8},
                               {NDKind::Y, 8},
                               {NDKind::T, frames, Q(0, L"s"), Q(frames / 2.0, L"s")},
                               {NDKind::Channel, channels}},
                              1, 8);
        WriteIntegerSamples(*image, 1, [&](size_t i) {
            // X and Y take the lowest 64 positions of the index, then come the frames, then the
            // channels. With 6 frames, index 7 * 64 + 10 has rest 7, which is frame 1 of channel
            // 1, at x = 2 and y = 1.
            const uint32_t rest = uint32_t(i / 64);
            return uint8_t(Sample(rest % frames, rest / frames, uint32_t(i % 8), uint32_t(i / 8 % 8)));
        });
        // The stamps go in through the description while image still owns the recording, before
        // Register takes it over. A listed below frames leaves the later frames with samples but
        // no stamp, like a scan still running; a larger one is cut to frames.
        CNDRelativeTimeStamps stamps(image->GetDescription());
        for (uint32_t f = 0; f < std::min(frames, listed); ++f)
            stamps.AddTimeStamp({f / 2.0, int32_t(f)});
        return Register(std::move(image));
    }
    CApp_QuantiCalculation_Physiology& Create(const std::vector<LONG>& recordings) {
        auto& physiology = CalculationTest::Create<CApp_QuantiCalculation_Physiology>();
        // With no recordings the list stays empty; the online tests start that way and name a
        // reference image instead.
        std::vector<SInputImage> inputs;
        for (const LONG handle : recordings)
            inputs.push_back({L"Physiology", uint32_t(handle), 0});
        physiology.SetInputImages(inputs);
        return physiology;
    }
    // From the frame on, the calculation's regions are squares of the sides at the offsets ({} for none).
    void RegionsFrom(CApp_QuantiCalculation_Physiology& physiology, uint32_t frame,
                     const std::vector<std::pair<double, double>>& squares) {
        // The set is rebuilt at every call, so an empty list of squares ends the tracks at this
        // frame. The names array has three entries, which limits squares to three.
        m_set.GetROIContainer().DeleteAllROIs();
        static const wchar_t* const names[] = {L"cell", L"nucleus", L"background"};
        for (size_t i = 0; i < squares.size(); ++i) {
            const auto [side, offset] = squares[i];
            // A region's shape stamp follows its placement, not its vertices.
            std::unique_ptr<CROI> square = Box(0, 0, side, side);
            const double delta[2] = {offset, offset};
            square->Translate(delta);
            AddRegion(std::move(square), names[i]);
        }
        // The frame has to be set before the selection, because the selection takes effect from
        // the current frame on. The current frame stays there afterwards, so a test that needs
        // another one sets it after this call.
        physiology.SetCurrentFrame(frame, false);
        SelectRegions(physiology);
    }
    // Updates until the catch-up is done; the number of updates it took.
    int CatchUp(CApp_QuantiCalculation_Physiology& physiology) {
        int updates = 0;
        // One update runs whatever the mode is, which starts the work in tests that never set a
        // mode. The limit of 1000 ends the loop if the mode never leaves eCatchUp. The count
        // includes a last update that only finds the walk done.
        do {
            m_quantification->UpdateAll();
            ++updates;
        } while (physiology.GetMode() == CApp_QuantiCalculation_Physiology::eCatchUp && updates < 1000);
        return updates;
    }
    static std::vector<uint32_t> Frames(const SCurve& curve) {
        std::vector<uint32_t> frames;
        // The map is ordered by frame, so the list comes out ascending and can be compared with
        // Range directly.
        for (const auto& [frame, entry] : curve)
            frames.push_back(frame);
        return frames;
    }
    static std::set<uint32_t> PauseMarks(const SCurve& curve) {
        std::set<uint32_t> marks;
        for (const auto& [frame, entry] : curve)
            if (entry.pause)
                marks.insert(frame);
        return marks;
    }
    static std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
        std::vector<uint32_t> frames;
        // Both ends are included: Range(15, 20) has six frames.
        for (uint32_t f = first; f <= last; ++f)
            frames.push_back(f);
        return frames;
    }
    // A region of side 4 over frames 1 to 10 and 15 to 20 of a 21-frame recording.
    CApp_QuantiCalculation_Physiology& GappedTrack() {
        auto& physiology = Create({AddRecording(21)});
        physiology.SetCurrentFrame(20, false);
        // Each call replaces the track from its frame on: the region set at 1 would run to frame
        // 20, the empty set cuts it at 11, and the last call resumes it at 15. That leaves 10 + 6
        // = 16 frames to measure.
        RegionsFrom(physiology, 1, {{4, 0}});
        RegionsFrom(physiology, 11, {});
        RegionsFrom(physiology, 15, {{4, 0}});
        return physiology;
    }
};

TEST_F(PhysiologyCalculationTest, KeysPadTheChannelToThreeDigitsBeforeTheElementName) {
    EXPECT_EQ(CApp_QuantiCalculation_Physiology::MakeKey(0, L"cell"), L"000cell");
    EXPECT_EQ(CApp_QuantiCalculation_Physiology::MakeKey(10, L"cell"), L"010cell");
    auto& physiology = Create({AddRecording(3, 2)});
    physiology.SetCurrentFrame(2, false);
    RegionsFrom(physiology, 0, {{4, 0}});
    CatchUp(physiology);
    ASSERT_NE(physiology.GetCurve(0, 0), nullptr);
    ASSERT_NE(physiology.GetCurve(0, 1), nullptr);
    // Frame 1 reads 14.5 in channel 0 and 114.5 in channel 1, so curves with swapped channels
    // would fail here.
    EXPECT_EQ(physiology.GetCurve(0, 0)->at(1).value, BoxMean(4, 1, 0));
    EXPECT_EQ(physiology.GetCurve(0, 1)->at(1).value, BoxMean(4, 1, 1));
}

TEST_F(PhysiologyCalculationTest, TheViewersPositionsAsTheyArePublishedLeaveEveryFrameMeasured) {
    auto& physiology = Create({AddRecording(3)});
    // The viewer publishes its coordinates as 32-bit counts, its time position among them.
    CLSubject coordinates(true);
    coordinates.AddParamTyped<uint32_t>(CNDDegreeOfFreedom(NDKind::T).GetCode(), 2);
    coordinates.AddParamTyped<int32_t>(CNDDegreeOfFreedom(NDKind::Channel).GetCode(), 0);
    physiology.SetParameters(coordinates);
    physiology.SetCurrentFrame(2, false);
    RegionsFrom(physiology, 0, {{4, 0}});
    CatchUp(physiology);
    const SCurve* curve = physiology.GetCurve(0, 0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(Frames(*curve), Range(0, 2));
    // The values have to be 13.5, 14.5 and 15.5. If the published time position 2 held for the
    // measurement too, all three frames would read 15.5.
    for (const uint32_t f : Range(0, 2))
        EXPECT_EQ(curve->at(f).value, BoxMean(4, f)) << f;
}

TEST_F(PhysiologyCalculationTest, AGapInATrackBreaksTheCurveAfterItsLastFrame) {
    auto& physiology = GappedTrack();
    CatchUp(physiology);
    const SCurve* curve = physiology.GetCurve(0, 0);
    ASSERT_NE(curve, nullptr);
    std::vector<uint32_t> expected = Range(1, 10);
    for (const uint32_t f : Range(15, 20))
        expected.push_back(f);
    EXPECT_EQ(Frames(*curve), expected);
    // Frame 20 also ends a stretch of the track, but no later frame follows it, so it gets no
    // mark.
    EXPECT_EQ(PauseMarks(*curve), std::set<uint32_t>{10});
    EXPECT_EQ(curve->at(16).value, BoxMean(4, 16));
    EXPECT_EQ(curve->at(16).time, 8.0);

    CNDMultiDimImage* profile = ResultImage(0);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetName(), L"T Profile");
    std::set<int32_t> pauses;
    CGraphPauseFrames(profile).GetPauses(pauses);
    // The image counts pauses by position in the curve, not by recorded frame: frame 1 sits at
    // position 0, so frame 10 sits at 9.
    EXPECT_EQ(pauses, std::set<int32_t>{9});
    const std::vector<uint32_t> raw = ReadSamples<uint32_t>(*profile);
    // The 16 values come first, then their 16 times, scaled so that the last time, 10 s at frame
    // 20, becomes 2^30. Frame 1 at 0.5 s is therefore a twentieth of that, 53687091 after the
    // fraction is cut, and its value 14.5 is stored as 14.
    ASSERT_EQ(raw.size(), 32u);
    EXPECT_EQ(raw[0], uint32_t(BoxMean(4, 1)));
    EXPECT_EQ(raw[16], uint32_t(0.5 * 1073741824.0 / 10.0));
    EXPECT_EQ(raw[31], 1073741824u);
}

TEST_F(PhysiologyCalculationTest, APauseFrameIsMarkedWhileTheTrackGoesOn) {
    auto& physiology = Create({AddRecording(10)});
    physiology.SetCurrentFrame(9, false);
    RegionsFrom(physiology, 0, {{4, 0}});
    // RegionsFrom left the current frame at 0, and AddPause marks the current frame, so it has to
    // be set again here.
    physiology.SetCurrentFrame(4, false);
    const uint32_t before = physiology.GetChangeCount();
    physiology.AddPause();
    physiology.AddPause();
    EXPECT_EQ(physiology.GetChangeCount(), before + 1) << "each frame counts once";
    CatchUp(physiology);
    EXPECT_EQ(PauseMarks(*physiology.GetCurve(0, 0)), std::set<uint32_t>{4});
    EXPECT_EQ(physiology.GetCurve(0, 0)->size(), 10u);
}

TEST_F(PhysiologyCalculationTest, MovingARegionMeasuresOnlyTheFramesWhoseRegionChanged) {
    auto& physiology = Create({AddRecording(21)});
    // With time standing still a slice cannot run out, so one start reading covers the whole walk
    // and the other readings count measured frames.
    CSteppingClock clock(std::chrono::milliseconds(0));
    physiology.SetSliceClock(&clock);
    physiology.SetCurrentFrame(20, false);
    RegionsFrom(physiology, 0, {{4, 0}});
    CatchUp(physiology);
    EXPECT_EQ(clock.m_readings, 1 + 21) << "the start and every frame";

    clock.m_readings = 0;
    RegionsFrom(physiology, 5, {{4, 2}});
    CatchUp(physiology);
    EXPECT_EQ(clock.m_readings, 1 + 16) << "frames 5 to 20";
    // Frame 4 keeps its old 17.5, while frame 5 goes from 18.5 to 36.5 with the moved region.
    const SCurve& curve = *physiology.GetCurve(0, 0);
    EXPECT_EQ(curve.at(4).value, BoxMean(4, 4));
    EXPECT_EQ(curve.at(5).value, BoxMean(4, 5, 0, 2));
    EXPECT_EQ(curve.at(20).value, BoxMean(4, 20, 0, 2));
    // The clock is a local, but physiology refers to a calculation that outlives the test body, so
    // it must not keep the pointer.
    physiology.SetSliceClock(nullptr);
}

TEST_F(PhysiologyCalculationTest, OneWalkMeasuresEveryRegionAndChannelFrameByFrame) {
    auto& physiology = Create({AddRecording(6, 2)});
    CSteppingClock clock(std::chrono::milliseconds(0));
    physiology.SetSliceClock(&clock);
    physiology.SetCurrentFrame(5, false);
    // The first two regions share their placement, and so their shape stamp, but not their outline; the
    // last has the first one's outline.
    const std::vector<std::pair<double, double>> squares = {{4, 0}, {2, 0}, {4, 0}};
    RegionsFrom(physiology, 0, squares);
    CatchUp(physiology);
    // Three regions in two channels make six curves; a walk per curve would read the clock far
    // more than 7 times.
    EXPECT_EQ(clock.m_readings, 1 + 6) << "the start and every frame once for all curves";
    for (uint32_t element = 0; element < squares.size(); ++element)
        for (uint32_t channel = 0; channel < 2; ++channel) {
            const SCurve* curve = physiology.GetCurve(element, channel);
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(Frames(*curve), Range(0, 5));
            const auto [side, offset] = squares[element];
            for (const auto& [frame, entry] : *curve)
                EXPECT_EQ(entry.value, BoxMean(side, frame, channel, offset)) << element << channel << frame;
        }
    physiology.SetSliceClock(nullptr);
}

TEST_F(PhysiologyCalculationTest, ASlicedCatchUpEndsAfterTwoFramesAndEndsWithTheUnslicedCurve) {
    auto& unsliced = GappedTrack();
    CatchUp(unsliced);
    // A copy, so the values to compare with stay fixed whatever the later updates do to the first
    // calculation.
    const SCurve whole = *unsliced.GetCurve(0, 0);

    auto& physiology = GappedTrack();
    CSteppingClock clock(std::chrono::milliseconds(300));
    physiology.SetSliceClock(&clock);
    physiology.SetMode(CApp_QuantiCalculation_Physiology::eCatchUp);
    // The 16 frames of the track leave seven rounds here, for 2 to 14 measured frames. After each
    // one the mode is still eCatchUp, yet the change count has moved, so a partly filled curve
    // already counts as a change.
    for (size_t measured = 2; measured < whole.size(); measured += 2) {
        const uint32_t before = physiology.GetChangeCount();
        m_quantification->UpdateAll();
        EXPECT_EQ(physiology.GetMode(), CApp_QuantiCalculation_Physiology::eCatchUp);
        EXPECT_NE(physiology.GetChangeCount(), before) << measured;
        EXPECT_EQ(physiology.GetCurve(0, 0)->size(), measured);
    }
    // The slice that measured the last two frames ended there; the next one finds the walk done.
    EXPECT_EQ(CatchUp(physiology), 2);
    EXPECT_EQ(physiology.GetMode(), CApp_QuantiCalculation_Physiology::eIdle);
    const SCurve& sliced = *physiology.GetCurve(0, 0);
    EXPECT_EQ(Frames(sliced), Frames(whole));
    // The fifth slice ends exactly at frame 10, before frame 15 is measured, so the break has to
    // be found from the track and not from the next measured frame.
    EXPECT_EQ(PauseMarks(sliced), PauseMarks(whole)) << "a slice ending at frame 10 marks frame 10";
    for (const auto& [frame, entry] : whole)
        EXPECT_EQ(sliced.at(frame).value, entry.value) << frame;
    physiology.SetSliceClock(nullptr);
}

TEST_F(PhysiologyCalculationTest, ARegionMovedBetweenSlicesIsMeasuredFromItsFrameOn) {
    auto& physiology = Create({AddRecording(21)});
    // Every slice measures two frames.
    CSteppingClock clock(std::chrono::milliseconds(300));
    physiology.SetSliceClock(&clock);
    physiology.SetCurrentFrame(20, false);
    RegionsFrom(physiology, 0, {{4, 0}});
    m_quantification->UpdateAll();
    ASSERT_EQ(physiology.GetCurve(0, 0)->size(), 2u);
    // Frame 1 was measured with the region all frames shared; frames 2 on are still to come.
    RegionsFrom(physiology, 1, {{4, 2}});
    CatchUp(physiology);
    const SCurve& curve = *physiology.GetCurve(0, 0);
    ASSERT_EQ(Frames(curve), Range(0, 20));
    EXPECT_EQ(curve.at(0).value, BoxMean(4, 0));
    // Frame 1 was already charted as 14.5 and has to be replaced by 32.5; continuing at frame 2
    // would leave the old value in the curve.
    for (uint32_t frame = 1; frame <= 20; ++frame)
        EXPECT_EQ(curve.at(frame).value, BoxMean(4, frame, 0, 2)) << frame;
    physiology.SetSliceClock(nullptr);
}

TEST_F(PhysiologyCalculationTest, ASingleFrameAtTimeZeroSpansOneSecond) {
    auto& physiology = Create({AddRecording(1)});
    RegionsFrom(physiology, 0, {{4, 0}});
    CatchUp(physiology);
    CNDMultiDimImage* profile = ResultImage(0);
    ASSERT_NE(profile, nullptr);
    CNDDimensionSingle axis;
    profile->GetDimension(0, axis);
    EXPECT_EQ(axis.GetSize(), 1u);
    // The only stamp is 0 s, which would give an axis of no length. The 1 s is not taken from the
    // recording either, whose own time range ends at 0.5 s.
    EXPECT_EQ(axis.GetRange().GetMaximum().GetValue(), 1.0);
    EXPECT_EQ(axis.GetRange().GetMaximum().GetUnitText(), L"s");
}

TEST_F(PhysiologyCalculationTest, TheInputsGiveTheLastRecordedFrameAndItsTime) {
    auto& physiology = Create({AddRecording(5), AddRecording(3, 2)});
    EXPECT_EQ(physiology.GetChannelCount(), 2u) << "the most channels any input has";
    uint32_t frame = 0;
    double time = 0;
    // The longer input decides: its last frame is 4, stamped 4 / 2 = 2 s, while the channel count
    // comes from the shorter one.
    physiology.UpdateLastFrame(frame, time);
    EXPECT_EQ(frame, 4u);
    EXPECT_EQ(time, 2.0);
    // The tracks reach the last frame: a region added at frame 0 covers frames 0 to 4.
    RegionsFrom(physiology, 0, {{4, 0}});
    CROIs rois;
    EXPECT_TRUE(physiology.GetROICopies(4, rois));
    EXPECT_EQ(rois.GetCount(), 1);
    // The list holds copies made for the caller, so emptying it leaves the tracks alone.
    rois.DeleteAll();
}

TEST_F(PhysiologyCalculationTest, TheCatchUpNeedsTracks) {
    auto& physiology = Create({AddRecording(3)});
    physiology.SetMode(CApp_QuantiCalculation_Physiology::eCatchUp);
    // The request is refused, not stored: the mode reads eIdle at once, and the update that
    // follows creates no curve.
    EXPECT_EQ(physiology.GetMode(), CApp_QuantiCalculation_Physiology::eIdle);
    m_quantification->UpdateAll();
    EXPECT_EQ(physiology.GetCurve(0, 0), nullptr);
}

// A busy machine lets frames come faster than the calculations: each calculation charts every frame
// scanned since the last one, the run's first frames included.
TEST_F(PhysiologyCalculationTest, OnlineACalculationChartsEveryFrameScannedSinceTheLast) {
    // Samples exist for all 6 frames, but only frames 0 and 1 are listed as scanned.
    const LONG recording = AddRecording(6, 1, 2);
    auto& physiology = Create({});
    physiology.SetMode(CApp_QuantiCalculation_Physiology::eOnline);
    // The region is taken at the frame the first calculation sees.
    physiology.SetCurrentFrame(1, true);
    RegionsFrom(physiology, 1, {{4, 0}});
    physiology.SetReferenceImage(uint32_t(recording), 1);
    m_quantification->UpdateAll();
    ASSERT_NE(physiology.GetCurve(0, 0), nullptr);
    EXPECT_EQ(Frames(*physiology.GetCurve(0, 0)), Range(0, 1));

    CNDRelativeTimeStamps stamps(m_images.back()->GetDescription());
    // Two frames are listed before a single calculation, which is told only about frame 3; frame 2
    // has to be picked up from the list. The stamps reach the recording as the last entry of
    // m_images, so registering another image in between would stamp the wrong one.
    stamps.AddTimeStamp({1.0, 2});
    stamps.AddTimeStamp({1.5, 3});
    physiology.SetCurrentFrame(3, true);
    SelectRegions(physiology);
    physiology.SetReferenceImage(uint32_t(recording), 3);
    m_quantification->UpdateAll();
    const SCurve& curve = *physiology.GetCurve(0, 0);
    ASSERT_EQ(Frames(curve), Range(0, 3));
    for (const uint32_t f : Range(0, 3)) {
        EXPECT_EQ(curve.at(f).value, BoxMean(4, f)) << f;
        EXPECT_EQ(curve.at(f).time, f / 2.0) << f;
    }
}

TEST_F(PhysiologyCalculationTest, OnlineEachCalculationAppendsTheNewestFrame) {
    const LONG recording = AddRecording(4, 1, 3);
    auto& physiology = Create({});
    physiology.SetMode(CApp_QuantiCalculation_Physiology::eOnline);
    physiology.SetReferenceImage(uint32_t(recording), 2);
    // There are no inputs here, so the channel count has to come from the reference image.
    EXPECT_EQ(physiology.GetChannelCount(), 1u);
    physiology.SetCurrentFrame(3, false);
    RegionsFrom(physiology, 2, {{4, 0}});
    m_quantification->UpdateAll();
    EXPECT_EQ(Frames(*physiology.GetCurve(0, 0)), std::vector<uint32_t>{2});

    CNDRelativeTimeStamps(m_images.back()->GetDescription()).AddTimeStamp({1.5, 3});
    physiology.SetReferenceImage(uint32_t(recording), 3);
    m_quantification->UpdateAll();
    const SCurve& curve = *physiology.GetCurve(0, 0);
    // Frame 2 is kept and frame 3 added, although no region was selected again for it.
    EXPECT_EQ(Frames(curve), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(curve.at(3).value, BoxMean(4, 3));
    EXPECT_EQ(curve.at(3).time, 1.5);
    uint32_t frame = 0;
    double time = 0;
    physiology.UpdateLastFrame(frame, time);
    EXPECT_EQ(frame, 3u);
    EXPECT_EQ(time, 1.5);
    ASSERT_NE(ResultImage(0), nullptr);
    // Two frames give two values and two times.
    EXPECT_EQ(ReadSamples<uint32_t>(*ResultImage(0)).size(), 4u);
}

TEST_F(PhysiologyCalculationTest, SavedTracksAndPausesLoadBack) {
    auto& physiology = GappedTrack();
    // The pauses are added as 7, then 3, but are saved in ascending order, which the check of the
    // XML below relies on.
    for (const uint32_t frame : {7u, 3u}) {
        physiology.SetCurrentFrame(frame, false);
        physiology.AddPause();
    }
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString(u"<PhysiologyExperiment/>")));
    CXML_DOMNode parent = document.GetRootElementNode();
    ASSERT_TRUE(physiology.SaveToXML(parent));
    const CXML_DOMNode saved = parent.GetChildNode(KetraVessamo::CVeskString(u"QuantCalcPhysiology"));
    ASSERT_TRUE(saved.HasValidNode());
    EXPECT_TRUE(saved.GetChildNode(KetraVessamo::CVeskString(u"QuantROIManager")).HasValidNode());
    const CXML_DOMNode pauses = saved.GetChildNode(KetraVessamo::CVeskString(u"Pauses"));
    ASSERT_EQ(pauses.GetNumberOfChildNodes(), 2);
    std::vector<int32_t> frames;
    for (int i = 0; i < 2; ++i) {
        int32_t frame = -1;
        EXPECT_EQ(pauses.GetChildNode(i).GetName(), KetraVessamo::CVeskString(u"Pause"));
        EXPECT_TRUE(pauses.GetChildNode(i).GetAttribute(u"Frame", frame));
        frames.push_back(frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{3, 7}));

    CApp_QuantiCalculation_Physiology loaded;
    // The loader takes the calculation's own element, not the parent that SaveToXML was given.
    ASSERT_TRUE(loaded.LoadFromXML(saved));
    EXPECT_EQ(loaded.GetPauseFrames(), (std::set<uint32_t>{3, 7}));
    // These frames sit at the edges of the track: 0 lies before it, 1 and 10 bound the first
    // stretch, 12 falls in the gap, and 15 and 20 bound the second. The gap has to survive the
    // round trip as well.
    for (const uint32_t frame : {0u, 1u, 10u, 12u, 15u, 20u}) {
        CROIs original, copy;
        // The return values are not checked, because frames 0 and 12 have no region; comparing the
        // counts covers both cases.
        physiology.GetROICopies(frame, original);
        loaded.GetROICopies(frame, copy);
        ASSERT_EQ(copy.GetCount(), original.GetCount()) << frame;
        if (!copy.IsEmpty()) {
            SROIRect box{}, originalBox{};
            copy.GetHead()->GetBoundingBox(box);
            original.GetHead()->GetBoundingBox(originalBox);
            EXPECT_EQ(box.left, originalBox.left) << frame;
            EXPECT_EQ(box.right, originalBox.right) << frame;
        }
        original.DeleteAll();
        copy.DeleteAll();
    }
    // Here the mode is accepted, unlike for a calculation without tracks, so the loaded tracks are
    // enough for a catch-up.
    loaded.SetMode(CApp_QuantiCalculation_Physiology::eCatchUp);
    EXPECT_EQ(loaded.GetMode(), CApp_QuantiCalculation_Physiology::eCatchUp);

    CXML_DOMDocument bare;
    ASSERT_TRUE(bare.LoadXML(KetraVessamo::CVeskString(u"<QuantCalcPhysiology><Pauses><Pause Frame=\"4\"/>"
                                                       u"</Pauses></QuantCalcPhysiology>")));
    // A load that returns false still changes the calculation: the pauses 3 and 7 are gone and 4
    // has taken their place. A caller cannot count on the old state after a failure.
    EXPECT_FALSE(loaded.LoadFromXML(bare.GetRootElementNode())) << "no tracks";
    EXPECT_EQ(loaded.GetPauseFrames(), std::set<uint32_t>{4});
}

// A stop lets the frame being scanned finish: on a busy machine the recording lists it only after the
// last online calculation, before or after the first calculation that follows the stop. It is charted
// with the region of the frame before, and the recording counts it.
TEST_F(PhysiologyCalculationTest, AFrameListedAfterTheLastOnlineCalculationIsChartedOffline) {
    for (const bool listedBeforeTheFirstOfflineCalculation : {true, false}) {
        SCOPED_TRACE(listedBeforeTheFirstOfflineCalculation ? "listed before" : "listed after");
        // Each round registers its own recording, which makes it the last image, the one
        // listTheLastFrame stamps.
        const LONG recording = AddRecording(4, 1, 3);
        auto& physiology = Create({});
        physiology.SetMode(CApp_QuantiCalculation_Physiology::eOnline);
        physiology.SetCurrentFrame(2, true);
        RegionsFrom(physiology, 2, {{4, 0}});
        physiology.SetReferenceImage(uint32_t(recording), 2);
        m_quantification->UpdateAll();
        ASSERT_EQ(Frames(*physiology.GetCurve(0, 0)), Range(0, 2));

        const auto listTheLastFrame = [&] {
            CNDRelativeTimeStamps(m_images.back()->GetDescription()).AddTimeStamp({1.5, 3});
        };
        // The application hands over the recording with its number of listed frames.
        const auto offline = [&](uint32_t listed) {
            physiology.SetInputImages({{L"Physiology", uint32_t(recording), listed}});
            CatchUp(physiology);
        };
        // Leaving online mode stands for the stop; from here on the recording comes in as an
        // input, not as a reference image.
        physiology.SetMode(CApp_QuantiCalculation_Physiology::eIdle);
        if (listedBeforeTheFirstOfflineCalculation) {
            listTheLastFrame();
        } else {
            // This catch-up completes with three frames, so the call with 4 has to start the walk
            // again for one more frame.
            offline(3);
            listTheLastFrame();
        }
        offline(4);
        const SCurve& curve = *physiology.GetCurve(0, 0);
        // No region was ever placed at frame 3. Its value 13.5 + 3 = 16.5 shows that the track was
        // carried on from frame 2.
        ASSERT_EQ(Frames(curve), Range(0, 3));
        for (const uint32_t f : Range(0, 3)) {
            EXPECT_EQ(curve.at(f).value, BoxMean(4, f)) << f;
            EXPECT_EQ(curve.at(f).time, f / 2.0) << f;
        }
        EXPECT_EQ(physiology.GetRecordedFrameCount(), 4u);
        ASSERT_NE(ResultImage(0), nullptr);
        // Four frames give four values and four times, so the result image has grown along with
        // the curve.
        EXPECT_EQ(ReadSamples<uint32_t>(*ResultImage(0)).size(), 8u);
    }
}

} // namespace
