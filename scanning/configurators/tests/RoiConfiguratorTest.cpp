/*
 * Tests how regions of interest (ROIs) switch laser lines on and off within a scan field. ROIs
 * with attachments that map a wavelength to a switch go into the container; enabling ROI scanning
 * then programs line segments into the simulated AOTF drivers, where the tests read them back.
 * Further tests follow the stored and restored intensities, the deferral while a scan runs, the
 * entry flags and the records in a scanner setting. The derived fixtures add a beam splitter with
 * a GUI message queue, or helpers that build settings and a mask for the ROI group alone. The
 * engine and the beam splitter's configurator are singletons, so each test shuts them down again.
 */
#include "scanning/configurators/RoiConfigurator.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/com/OleVariant.h"
#include "platform/gui_queue/GuiQueue.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Segment = CDrvAotfSimulator::SRoiSegment;
constexpr LONG kVisibleLines[] = {458, 488, 514};
constexpr LONG kChaserLine = 561;

// A 512 x 512 xy field with a visible AOTF of three lines and a chaser AOTF of one.
class RoiConfiguratorTest : public SimulatedInstrumentTest {
protected:
    RoiConfiguratorTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    // The devices, including those of a derived fixture, must be in place before Initialize, and
    // the engine starts after that. Scan mode and size come last because they are set through the
    // engine's responder.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 2; ++axis)
            AddGalvo(axis);
        visible = AddAotf(10);
        for (LONG i = 0; i < 3; ++i) {
            visible->put_LaserLineOf(i, kVisibleLines[i]);
            visible->put_PhysicalChannelOf(i, i);
        }
        chaser = AddAotf(70);
        chaser->put_LaserLineOf(0, kChaserLine);
        chaser->put_PhysicalChannelOf(0, 0);
        AddMoreDevices();
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(512, 512);
    }
    // Hook for derived fixtures. It is called from SetUp and not from the constructor, where a
    // virtual call would not reach the override.
    virtual void AddMoreDevices() {}
    // Takes things down in the reverse order of their use: the configurator singleton, then the
    // engine, then the simulated devices. DeInitialize also runs for tests that never called
    // Initialize on that configurator.
    void TearDown() override {
        CWelvarConfigurator::GetInstance()->DeInitialize();
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    CRoiInterface& Rois() { return Responder().GetRoiInterface(); }
    // The cast is unchecked, so it relies on the scan's ROI container being a CRoiAotfContainer.
    CRoiAotfContainer& Container() { return static_cast<CRoiAotfContainer&>(Rois().GetScanRoiContainer()); }
    // The result of GetAotf is dereferenced at once, so the kind must be one that the fixture has
    // added.
    static CAotf& Logical(LONG kind) { return *GetAotf(kind); }

    // A rectangle of the field whose lines are switched as given (wavelength, on).
    CROI* AddRoi(const SROIRect& rect, const std::map<int32_t, int32_t>& lines,
                 const std::map<int32_t, int32_t>& chaserLines = {}) {
        std::unique_ptr<CROI> roi =
            roi_testing::PolygonROI(roi_testing::Square(rect.left, rect.top, rect.right, rect.bottom));
        CROIAttachmentAOTF aotf;
        aotf.insert(lines.begin(), lines.end());
        // Both attachments are set before the ROI joins the container. A ROI added without a line
        // attachment is given one made from the present intensities, which would hide the switches
        // a test asks for.
        roi->SetAttachment(aotf, true);
        CROIAttachmentChaserAOTF chaserAttachment;
        chaserAttachment.insert(chaserLines.begin(), chaserLines.end());
        roi->SetAttachment(chaserAttachment, true);
        // The smart pointer gives up ownership here and the container takes over. The returned
        // pointer is only borrowed and must not be deleted or used once the container has dropped
        // its ROIs.
        CROI* added = roi.release();
        Container().AddROI(added);
        return added;
    }
    // Filters by line index and keeps the driver's order, so front and back are the first and last
    // segments programmed for that line.
    static std::vector<Segment> SegmentsOfLine(const CDrvAotfSimulator& driver, LONG line) {
        std::vector<Segment> segments;
        for (const Segment& segment : driver.GetRoiSegments())
            if (segment.line == line)
                segments.push_back(segment);
        return segments;
    }

    CScanND* engine = nullptr;
    CDrvAotfSimulator* visible = nullptr;
    CDrvAotfSimulator* chaser = nullptr;
};

TEST_F(RoiConfiguratorTest, EachRasterRunOfARoiBecomesASegmentOfEveryLaserLine) {
    AddRoi({10, 20, 30, 23}, {{458, 1}, {488, 0}});
    Rois().EnableRoiScan(true);
    // The driver is prepared with the scan size that SetUp chose, 512 by 512.
    EXPECT_EQ(visible->GetRoiPreparation()[1], 512);
    EXPECT_EQ(visible->GetRoiPreparation()[2], 512);

    const std::vector<Segment> on = SegmentsOfLine(*visible, 0);
    ASSERT_FALSE(on.empty());
    // Gathers the distinct rows. The first must be 20, while the last may be at most 23, so the
    // test leaves open whether the bottom edge counts as a row.
    std::set<LONG> rows;
    for (const Segment& segment : on) {
        EXPECT_TRUE(segment.on);
        EXPECT_EQ(segment.from, 10);
        EXPECT_EQ(segment.to, 30);
        rows.insert(segment.y);
    }
    EXPECT_EQ(*rows.begin(), 20);
    EXPECT_LE(*rows.rbegin(), 23);
    // A line that is off, or has no entry, is programmed off on the same runs.
    for (LONG line : {1, 2}) {
        // Equal segment counts show that the lines that are off are written for each run and not
        // left out.
        const std::vector<Segment> off = SegmentsOfLine(*visible, line);
        EXPECT_EQ(off.size(), on.size());
        for (const Segment& segment : off)
            EXPECT_FALSE(segment.on);
    }
}

TEST_F(RoiConfiguratorTest, AChaserSegmentStartsEarlierByTheOffsetAndStopsAtZero) {
    // The offset of 8 moves a segment's start by 8 and its end by 16. The ROI from 100 to 120
    // becomes 92 to 104. For the one from 5 to 15 both results are negative, 5 - 8 and 15 - 16, so
    // both ends stop at 0.
    engine->SetChaserOffset(8);
    AddRoi({5, 40, 15, 41}, {}, {{kChaserLine, 1}});
    AddRoi({100, 50, 120, 51}, {}, {{kChaserLine, 1}});
    Rois().EnableRoiScan(true);
    const std::vector<Segment> segments = SegmentsOfLine(*chaser, 0);
    ASSERT_FALSE(segments.empty());
    // The row is copied from the segment itself, so the comparison covers the line, the range and
    // the switch but not the row.
    EXPECT_EQ(segments.front(), (Segment{0, segments.front().y, 0, 0, true}));
    EXPECT_EQ(segments.back(), (Segment{0, segments.back().y, 92, 104, true}));
    // The visible AOTF is not shifted.
    EXPECT_EQ(SegmentsOfLine(*visible, 0).front().from, 5);
}

TEST_F(RoiConfiguratorTest, IntensitiesAreStoredWhenSwitchedOnAndRestoredWhenSwitchedOff) {
    CAotf& aotf = Logical(10);
    aotf.SetLaserLineIntensity(0, 100, true, 0);
    AddRoi({10, 10, 20, 20}, {{458, 1}});
    // In the three calls of this test EnableRoiScan returns the state before the call: false here,
    // true when it is switched off, and false when it was off already.
    EXPECT_FALSE(Rois().EnableRoiScan(true));
    // Outside the ROIs the lines run at their low level, which takes the stored value.
    EXPECT_EQ(aotf.GetLaserLineLowValue(0), 100);

    // The 50 set while ROI scanning is on does not survive: switching off brings back the stored
    // 100 and sets the low level to 0.
    aotf.SetLaserLineIntensity(0, 50, true, 0);
    EXPECT_TRUE(Rois().EnableRoiScan(false));
    EXPECT_EQ(aotf.GetLaserLineIntensity(0, 0), 100);
    EXPECT_EQ(aotf.GetLaserLineLowValue(0), 0);

    // Switching off what is off changes no intensity.
    aotf.SetLaserLineIntensity(0, 70, true, 0);
    EXPECT_FALSE(Rois().EnableRoiScan(false));
    EXPECT_EQ(aotf.GetLaserLineIntensity(0, 0), 70);
}

TEST_F(RoiConfiguratorTest, WithoutRoisTheModeUpdateSwitchesRoiScanningOff) {
    // The container is still empty. Enabling is accepted, but the mode update then returns false
    // and clears the switch.
    Rois().EnableRoiScan(true);
    EXPECT_FALSE(Rois().UpdateAotfRoiMode());
    EXPECT_FALSE(Rois().IsRoiScanEnabled());

    AddRoi({10, 10, 20, 20}, {{458, 1}});
    Rois().EnableRoiScan(true);
    EXPECT_TRUE(Rois().UpdateAotfRoiMode());
    EXPECT_TRUE(visible->IsRoiMaskEnabled());
}

TEST_F(RoiConfiguratorTest, ADefaultRoiTakesThePresentIntensities) {
    Logical(10).SetLaserLineIntensity(1, 30, true, 0);
    Container().AddROI(roi_testing::PolygonROI(roi_testing::Square(10, 10, 20, 20)).release());
    CROIAttachmentAOTF lines;
    ASSERT_TRUE((*Container().GetROIs()->begin())->GetAttachment(lines));
    EXPECT_EQ(lines, (std::map<int32_t, int32_t>{{458, 0}, {488, 30}, {514, 0}}));
}

TEST_F(RoiConfiguratorTest, ProgrammingDuringAScanWaitsForTheEngine) {
    AddRoi({10, 10, 20, 20}, {{458, 1}});
    // While the scan state is not 0, enabling leaves the driver untouched and the segments stay
    // pending. They are not written by the return to state 0 alone in this test, but by the
    // explicit ProgramPendingRois after it.
    engine->SetScanState(2, false);
    Rois().EnableRoiScan(true);
    EXPECT_TRUE(visible->GetRoiSegments().empty());
    EXPECT_FALSE(Rois().CanRoiScan());

    engine->SetScanState(0, false);
    Rois().ProgramPendingRois();
    EXPECT_FALSE(visible->GetRoiSegments().empty());
}

TEST_F(RoiConfiguratorTest, AFacadeForwardsEveryOperationAndLeavesItsConfiguratorWhenDestroyed) {
    CRoiConfigurator& rois = Responder().GetRoiConfigurator();
    AddRoi({10, 10, 100, 100}, {{488, 1}});
    {
        CRoiInterface facade(&rois);
        // Comparing addresses shows that the facade hands out the configurator's own container and
        // not a copy.
        EXPECT_EQ(&facade.GetScanRoiContainer(), &rois.GetRoiContainer());
        EXPECT_EQ(facade.GetScanRoiCount(), 1);
        EXPECT_EQ(facade.CanRoiScan(), rois.CanRoiScan());
        facade.EnableRoiScan(true);
        EXPECT_TRUE(rois.IsRoiScanEnabled());
        EXPECT_EQ(facade.IsRoiScanEnabled(), rois.IsRoiScanEnabled());
        EXPECT_EQ(facade.UpdateAotfRoiMode(), true);
        EXPECT_EQ(facade.GetAotfRoiRatio(), rois.GetAotfRoiRatio());
        CROI bounds;
        SROIRect viaFacade, direct;
        EXPECT_EQ(facade.GetRoisBoundingBox(bounds, viaFacade), rois.GetRoisBoundingBox(bounds, direct));
        EXPECT_EQ(viaFacade, direct);
        facade.SetRoiScanFlag(false);
        EXPECT_FALSE(rois.IsRoiScanEnabled());
        EXPECT_FALSE(facade.IsRoiScanEnabled());
    }
    // The ROI is still counted through the responder's own interface, so destroying the facade has
    // taken nothing from the configurator.
    EXPECT_EQ(Rois().GetScanRoiCount(), 1);
}

TEST_F(RoiConfiguratorTest, TheEntryFlagMarksOneEntryOrAllAndGoesWithTheEntries) {
    for (double left : {10.0, 120.0, 240.0})
        AddRoi({left, 10, left + 100, 100}, {{488, 1}});
    // Queries one index more than there are entries. The fourth value must be false in each case,
    // even when all entries are flagged.
    const auto flags = [this] {
        return std::vector<bool>{Rois().GetEntryFlag(0), Rois().GetEntryFlag(1), Rois().GetEntryFlag(2),
                                 Rois().GetEntryFlag(3)};
    };
    struct SCase {
        bool value;
        int index;
        std::vector<bool> flags;
    };
    // Each case starts from every entry flagged, so that clearing the others shows.
    for (const SCase& c :
         {SCase{true, 1, {false, true, false, false}}, SCase{false, -1, {false, false, false, false}},
          SCase{true, -1, {true, true, true, false}}, SCase{true, 3, {false, false, false, false}},
          SCase{false, 0, {false, false, false, false}}}) {
        Rois().SetEntryFlag(true, -1);
        Rois().SetEntryFlag(c.value, c.index);
        EXPECT_EQ(flags(), c.flags) << c.value << " " << c.index;
    }
    EXPECT_FALSE(Rois().GetEntryFlag(-1));
    Rois().SetEntryFlag(true, 0);
    // The flag belongs to the entry and not to the position: a new ROI at index 0 does not inherit
    // the flag of the deleted one.
    Container().DeleteAllROIs();
    AddRoi({10, 10, 100, 100}, {{488, 1}});
    EXPECT_FALSE(Rois().GetEntryFlag(0));
}

TEST_F(RoiConfiguratorTest, ABidirectionalYScanExcludesRoiScanning) {
    EXPECT_TRUE(Rois().CanRoiScan());
    // Only the Y direction changes between the two queries, so it alone turns the answer from true
    // to false.
    CScanLowLevel::GetInstance()->SetScanDirectionY(2);
    EXPECT_FALSE(Rois().CanRoiScan());
}

// With a beam splitter of four channels, and the messages delivered to the GUI thread's queue.
class RoiBeamSplitterTest : public RoiConfiguratorTest {
protected:
    // The queue is made the main one before the base SetUp, so messages sent while the instrument
    // and engine start already have somewhere to go. TearDown withdraws it only after the base has
    // finished.
    void SetUp() override {
        platform::GuiQueue::SetMain(m_queue);
        RoiConfiguratorTest::SetUp();
    }
    void TearDown() override {
        RoiConfiguratorTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }
    // Runs what was delivered to the GUI thread, and what that delivered in turn.
    void Drain() {
        // A handler may post further messages, so one pass is not enough; the loop goes on until a
        // pass finds nothing to run.
        while (m_queue->Drain() > 0) {
        }
    }
    // Runs inside the base SetUp, ahead of Initialize. One logical AOTF is tied to the splitter
    // driver and gets two crystals of up to four channels each as its children.
    void AddMoreDevices() override {
        splitter = Add<CDrvAotfSimulator>(root);
        splitter->put_AotfType(60);
        for (LONG i = 0; i < 4; ++i)
            splitter->put_PhysicalChannelOf(i, i);
        auto* aotf = Add<CAotf>(scanCtrl);
        aotf->SetPhysicalDevice(splitter);
        for (LONG id : {1, 2}) {
            auto* crystal = Add<CDrvAotfCrystalSimulator>(root);
            crystal->put_CrystalID(id);
            crystal->put_ChannelMax(4);
            Add<CAOTFCrystal>(aotf)->SetPhysicalDevice(crystal);
        }
    }
    CDrvAotfSimulator* splitter = nullptr;
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

TEST_F(RoiBeamSplitterTest, TheBeamSplitterGetsTheSegmentsOnBothChannelsOfItsLine) {
    CWelvarConfigurator::GetInstance()->Initialize();
    // The line gets its intensity before the ROI is made, and the beam splitter attachment is set
    // before ROI scanning is enabled, since that call programs the segments.
    Logical(10).SetLaserLineIntensity(1, 100, true, 0);
    CROI* roi = AddRoi({10, 20, 30, 23}, {{488, 1}});
    CROIAttachmentWelvar lines;
    lines[488] = 1;
    roi->SetAttachment(lines, true);
    Rois().EnableRoiScan(true);
    // The 488 line occupies channels 0 and 1 of the splitter, and each gets the same run, x from
    // 10 to 30 on row 20. Channel 2 stays empty, so the segments are not simply spread over the
    // four channels.
    for (LONG channel : {0, 1}) {
        const std::vector<Segment> segments = SegmentsOfLine(*splitter, channel);
        ASSERT_FALSE(segments.empty()) << channel;
        EXPECT_EQ(segments.front(), (Segment{channel, 20, 10, 30, true}));
    }
    EXPECT_TRUE(SegmentsOfLine(*splitter, 2).empty());
}

TEST_F(RoiBeamSplitterTest, ANewBeamSplitterLineReprogramsTheSegmentsUnlessTheVirtualSettingsMadeIt) {
    CWelvarConfigurator::GetInstance()->Initialize();
    Logical(10).SetLaserLineIntensity(1, 100, true, 0);
    CROI* roi = AddRoi({10, 20, 30, 23}, {{488, 1}});
    CROIAttachmentWelvar lines;
    lines[488] = 1;
    roi->SetAttachment(lines, true);
    Rois().EnableRoiScan(true);
    // Handles what initialization and enabling have posted, so the count taken next is a settled
    // starting point.
    Drain();
    const size_t programmed = splitter->GetRoiSegments().size();
    ASSERT_GT(programmed, 0u);

    // The simulated driver adds new segments to those it already has, so programming the same ROI
    // again doubles the count. A message carrying true leaves the count alone, and one carrying
    // false brings it to twice the start value.
    CLPublisher::PublishNew(new TM_SCN_WELVARLaserConfigs(true));
    Drain();
    EXPECT_EQ(splitter->GetRoiSegments().size(), programmed);
    CLPublisher::PublishNew(new TM_SCN_WELVARLaserConfigs(false));
    Drain();
    EXPECT_EQ(splitter->GetRoiSegments().size(), 2 * programmed);
}

class RoiSettingTest : public RoiConfiguratorTest {
protected:
    // Clears the whole mask and then sets one group, so reading a setting under it leaves the
    // other groups of the instrument alone.
    static CInstrumentSettingsMask RoiMask() {
        CInstrumentSettingsMask mask;
        mask.Initialize();
        mask.ClearAll();
        mask.SetGroup(28000, true);
        return mask;
    }
    // Values are stored as bytes, so a test can also offer a number other than 0 and 1 for a
    // switch.
    static CScannerSetting Setting(const std::vector<std::pair<CString, BYTE>>& records) {
        CScannerSetting setting;
        for (const auto& [identifier, value] : records)
            scanner_setting_values::Add(setting, identifier, L"", COleVariant(value));
        return setting;
    }
};

TEST_F(RoiSettingTest, TheSettingHoldsTheSwitchAndEveryLineOfEveryRoi) {
    // The value 5 comes back as 1: the setting keeps only whether a line is on, not its number.
    // The first index in a record name is the ROI's position, and chaser lines have a prefix of
    // their own.
    AddRoi({10, 10, 20, 20}, {{458, 5}, {488, 0}}, {{kChaserLine, 1}});
    Rois().EnableRoiScan(true);
    CScannerSetting setting;
    Responder().WriteSetting(setting, -1);
    const std::pair<const wchar_t*, LONG> expected[] = {{L"bEnableRoiScan", 1},
                                                        {L"ROI_0_Line_458", 1},
                                                        {L"ROI_0_Line_488", 0},
                                                        {L"Chaser-ROI_0_Line_561", 1}};
    for (const auto& [identifier, value] : expected) {
        // Starts at -1, a value that is not expected for any record, so a failed read cannot pass
        // for a stored 0.
        LONG read = -1;
        EXPECT_TRUE(scanner_setting_values::ReadLong(setting, identifier, read)) << identifier;
        EXPECT_EQ(read, value) << identifier;
    }
}

TEST_F(RoiSettingTest, OnlyOneSwitchesRoiScanningOnAndAMissingRecordKeepsItsEntry) {
    CROI* roi = AddRoi({10, 10, 20, 20}, {{458, 1}, {488, 1}});
    CRoiAotfContainer& container = Container();
    EXPECT_FALSE(container.ReadRoiLineSettings(Setting({{L"ROI_0_Line_458", 0}})));
    CROIAttachmentAOTF lines;
    ASSERT_TRUE(roi->GetAttachment(lines));
    EXPECT_EQ(lines, (std::map<int32_t, int32_t>{{458, 0}, {488, 1}}));
    EXPECT_TRUE(container.ReadRoiLineSettings(Setting({{L"ROI_0_Line_458", 1}, {L"ROI_0_Line_488", 0}})));

    struct Case {
        BYTE value;
        bool enabled;
    };
    // The order matters: 1 comes first and switches ROI scanning on, so the following 2 has to
    // switch it off. A value that is merely nonzero is not enough.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
        SCOPED_TRACE(int(c.value));
        Responder().ReadSetting(Setting({{L"bEnableRoiScan", c.value}}), RoiMask());
        EXPECT_EQ(Rois().IsRoiScanEnabled(), c.enabled);
    }
}

} // namespace
