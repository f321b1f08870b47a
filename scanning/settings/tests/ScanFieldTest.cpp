/*
 * Drives the scan settings responder on a simulated instrument and checks what reaches the galvos,
 * the stack marks and the published messages. The fixtures bring up the instrument first and the
 * engine singleton on top of it, and take them down in reverse. ScanFieldTest covers gain,
 * position, modes and the choice of positioner; StackTest gives the z galvo a known unit size and
 * builds marks, sections, steps, image descriptions and the step sizer on that; NoGalvoTest
 * repeats a few queries without actuators. Message counters and logs are created just before the
 * action under test, so that they see what it publishes and not the setup.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/HookRecorders.h"
#include "roi/core/ROIContext.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScannerSettingIdentifiers.h"
#include "scanning/settings/StepSizer.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::testing::SoundRecorder;
using settings_testing::CMessageCounter;

// The bidirectional speeds of the simulated controller allow the x galvo a gain up to 1023 only.
constexpr LONG kFastSpeed = 400;
// At this speed gains up to 4095 are accepted, so a test can start above 1023 and let kFastSpeed
// force the reduction.
constexpr LONG kSlowSpeed = 100;

// A simulated instrument with x, y and z galvos.
class ScanFieldTest : public SimulatedInstrumentTest {
protected:
    ScanFieldTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    // The order matters: the galvos are added before Initialize, and the engine starts after it,
    // so its settings are built on an instrument that already has three axes. Tests begin in the
    // xyt mode and switch when they need another.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(axis);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
    }
    // The engine goes first because it works on the devices of the instrument. The pointer kept in
    // engine must not be used after this.
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    // The device link is a local that ends with the call, so callers get a plain pointer they do
    // not own and must not delete. Use it only while the instrument of the running test is up.
    static CScanActuator* Galvo(uint32_t kind) {
        CDevicePtr<CScanActuator> link;
        CScanLowLevel::GetInstance()->GetActuatorForDimension(kind, link);
        return link.Get();
    }
    // A higher gain means a wider field: 4095 is zoom 1, and zooming in by 2 halves the field. The
    // values go straight to the actuators instead of through the responder's SetZoom, which lets a
    // test give x and y different gains.
    void SetGains(LONG x, LONG y) {
        Galvo(NDKind::X)->SetGain(x);
        Galvo(NDKind::Y)->SetGain(y);
    }
    // A file sound is listed by its path and another kind as "beep", so a whole sequence compares
    // as plain strings.
    static std::vector<std::wstring> SoundsOf(const SoundRecorder& sounds) {
        std::vector<std::wstring> seen;
        for (const platform::SoundRequest& request : sounds.Seen())
            seen.push_back(request.kind == platform::SoundRequest::Kind::File ? request.path : L"beep");
        return seen;
    }

    // Borrowed from the singleton; set in SetUp and gone after DestroyInstance.
    CScanND* engine = nullptr;
};

TEST_F(ScanFieldTest, ZoomClampsBothGainsToWhatTheSpeedAllows) {
    scanCtrl->SetSpeed(kFastSpeed, false);
    CMessageCounter<TM_SCN_ZoomDev> zoom;
    // SetZoom takes a gain, not a factor. The 3000 asked for is cut to the 1023 limit of the fast
    // speed, y follows x although the limit is stated for x, and the two axes together give one
    // zoom message.
    Responder().SetZoom(3000);
    EXPECT_EQ(Galvo(NDKind::X)->GetGain(), 1023);
    EXPECT_EQ(Galvo(NDKind::Y)->GetGain(), 1023);
    EXPECT_EQ(Responder().GetZoom(), 1023);
    EXPECT_EQ(zoom.count, 1);

    scanCtrl->SetSpeed(kSlowSpeed, false);
    // At the slow speed the request still exceeds the largest gain, so 5000 ends at 4095.
    Responder().SetZoom(5000);
    EXPECT_EQ(Galvo(NDKind::X)->GetGain(), 4095);
    EXPECT_EQ(Galvo(NDKind::Y)->GetGain(), 4095);
}

TEST_F(ScanFieldTest, DeferredZoomMovesAndPublishesNothing) {
    SetGains(2000, 2000);
    Galvo(NDKind::X)->SetPosition(4000, false);
    CMessageCounter<TM_SCN_ZoomDev> zoom;
    // The second argument defers the zoom. At gain 4095 the position 4000 would lie too close to
    // the end of the range and would have to move, so an unchanged position shows that the
    // deferred call skips that correction as well as the gain.
    Responder().SetZoomGain(4095, true);
    EXPECT_EQ(Galvo(NDKind::X)->GetGain(), 2000);
    EXPECT_EQ(Galvo(NDKind::X)->GetPosition(), 4000);
    EXPECT_EQ(zoom.count, 0);
}

TEST_F(ScanFieldTest, ZoomingOutMovesAFieldNearTheEndOfTheRangeInwards) {
    SetGains(1000, 1000);
    CScanActuator* x = Galvo(NDKind::X);
    x->SetPosition(4000, false);
    // At the full gain the field needs 1535 units on either side of its centre. The highest centre
    // that fits is therefore 4095 - 1535 = 2560, and the galvo at 4000 is pulled back to it.
    Responder().SetZoom(4095);
    // Half the field at zoom 1 is half the offset range: (3583 - 512) / 2.
    EXPECT_EQ(x->GetPosition(), 4095 - 1535);
}

// Both gains are scaled by the same factor, which keeps the proportions of the field. The x gain
// has to fall from 2046 to 1023, a factor of 0.5, so y goes from 1500 to 750 even though it is not
// simply clamped. The zoom message has to precede the speed message, or listeners would see the
// fast speed together with a gain it does not allow.
TEST_F(ScanFieldTest, AFasterSpeedLowersTheGainsInProportionBeforeItGoesOut) {
    scanCtrl->SetSpeed(kSlowSpeed, false);
    SetGains(2046, 1500);
    // Both message types write into one log, which makes the order between them visible; two
    // separate counters could not show it.
    CMessageLog log;
    log.Record<TM_SCN_ZoomDev>([](TM_SCN_ZoomDev& m) { return "zoom " + std::to_string(m.GetGain()); });
    log.Record<TM_HW_Speed>([](TM_HW_Speed&) { return std::string("speed"); });
    Responder().SetScanSpeed(kFastSpeed);
    EXPECT_EQ(Galvo(NDKind::X)->GetGain(), 1023);
    EXPECT_EQ(Galvo(NDKind::Y)->GetGain(), 750);
    EXPECT_EQ(scanCtrl->GetSpeed(), kFastSpeed);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"zoom 1023", "speed"}));
}

TEST_F(ScanFieldTest, PanningStepsByThePanePercentageAndStopsAtTheBorderWithASound) {
    SetGains(2047, 2047);
    CScanActuator* x = Galvo(NDKind::X);
    CScanActuator* y = Galvo(NDKind::Y);
    SoundRecorder sounds;
    // A tenth of the offset range scaled by gain / GainDevMax: trunc(2047 / 4095 x 3071 x 0.1).
    x->SetPosition(2000, false);
    // Bit 2 moves x towards lower positions. The percentage of -1.0 selects the preset pan step,
    // which is a tenth here: 2047 / 4095 x 307.1 = 153.5, cut to 153.
    Responder().MoveInDirection(2, -1.0);
    EXPECT_EQ(x->GetPosition(), 2000 - 153);
    EXPECT_TRUE(sounds.Seen().empty());

    // The low bound is half the gain plus one.
    x->SetPosition(1030, false);
    // A full step would lead to 1030 - 153 = 877, below the bound 2047 / 2 + 1 = 1024, so the move
    // is shortened to the border. The second call starts at the border and moves nothing, yet it
    // sounds as well: two blocked pans give two pairs of file sound and beep.
    Responder().MoveInDirection(2, -1.0);
    EXPECT_EQ(x->GetPosition(), 1024);
    Responder().MoveInDirection(2, -1.0);
    EXPECT_EQ(x->GetPosition(), 1024);
    EXPECT_EQ(SoundsOf(sounds), (std::vector<std::wstring>{L"ding.wav", L"beep", L"ding.wav", L"beep"}));
    EXPECT_TRUE(sounds.Seen().front().async);

    const struct {
        LONG flags;
        LONG x;
        LONG y;
    } cases[] = {
        {3, 2000 - 153, 2000}, {12, 2000, 2000 + 153}, {4, 2000, 2000 - 153}, {9, 2000 + 153, 2000 + 153}};
    // The flags are bits: 1 is x up, 2 x down, 4 y down and 8 y up. Where opposite bits are set
    // together, 2 wins over 1 and 8 over 4, so 3 moves x down and 12 moves y up. The value 9
    // combines 1 and 8 and moves both axes. Positions are reset in the loop because a pan starts
    // from where the galvo stands.
    for (const auto& c : cases) {
        x->SetPosition(2000, false);
        y->SetPosition(2000, false);
        Responder().MoveInDirection(c.flags, -1.0);
        EXPECT_EQ(x->GetPosition(), c.x) << c.flags;
        EXPECT_EQ(y->GetPosition(), c.y) << c.flags;
    }
}

TEST_F(ScanFieldTest, CentringAndVirtualPansMakeNoSound) {
    SetGains(2047, 2047);
    CScanActuator* x = Galvo(NDKind::X);
    CScanActuator* y = Galvo(NDKind::Y);
    x->SetPosition(1030, false);
    y->SetPosition(3000, false);
    SoundRecorder sounds;
    // The third argument makes the pan virtual. From 1030 a real step of 50 percent would run into
    // the low bound at 1024 and sound, so both the unchanged position and the silence count here.
    Responder().MoveInDirection(2, 50.0, true);
    EXPECT_EQ(x->GetPosition(), 1030);

    // Direction 0 means centring: both axes go to physical 0.0, and the percentage has no
    // influence on the target.
    Responder().MoveInDirection(0, 10.0);
    EXPECT_EQ(x->GetPosition(), x->PhysicalToDevPosition(0.0));
    EXPECT_EQ(y->GetPosition(), y->PhysicalToDevPosition(0.0));
    EXPECT_TRUE(sounds.Seen().empty());
}

// The check uses the bounds of the zoom passed in, not those of the current gain. At zoom 0.5 the
// field would be wider than the range and leaves no room to pan, while zoom 2.0 leaves room around
// 2000 but no longer at 3570. Direction 0, the centring, is allowed at zoom 2.0.
TEST_F(ScanFieldTest, PanAtAZoomIsCheckedAgainstTheBoundsOfThatZoom) {
    CScanActuator* x = Galvo(NDKind::X);
    x->SetPosition(2000, false);
    EXPECT_FALSE(Responder().CanMoveInDirectionAtZoom(1, 10.0, 0.5));
    EXPECT_TRUE(Responder().CanMoveInDirectionAtZoom(1, 10.0, 2.0));
    EXPECT_TRUE(Responder().CanMoveInDirectionAtZoom(0, 10.0, 2.0));
    x->SetPosition(3570, false);
    EXPECT_FALSE(Responder().CanMoveInDirectionAtZoom(1, 10.0, 2.0));
    EXPECT_TRUE(Responder().CanMoveInDirection(1 | 8));
}

TEST_F(ScanFieldTest, ScanFieldContextsDescribeTheCurrentAndAZoomedInField) {
    CROIContext context;
    const CQuantityRange first(CQuantity(0.0, CUnit()), CQuantity(1.0, CUnit()));
    // The image rectangle runs between pixel centres, so 512 x 256 pixels end at 511 and 255. The
    // bounds add half of that extent on each side: 511 / 2 = 255.5 gives -255.5 to 766.5 across,
    // and 255 / 2 = 127.5 gives -127.5 to 382.5 down.
    CScanSettingsResponder::MakeScanFieldContext(context, first, first, 512, 256);
    EXPECT_EQ(context.width, 512u);
    EXPECT_EQ(context.imageRect, (SROIRect{0.0, 0.0, 511.0, 255.0}));
    EXPECT_EQ(context.boundsRect, (SROIRect{-255.5, -127.5, 766.5, 382.5}));
    EXPECT_TRUE(context.IsValid());
    EXPECT_FALSE(CROIContext().IsValid());

    SetGains(4095, 4095);
    CScanActuator* x = Galvo(NDKind::X);
    x->SetPosition(x->PhysicalToDevPosition(0.0), false);
    Responder().GetScanFieldContext(context);
    const double span = context.xRange.GetMaximum().GetValue() - context.xRange.GetMinimum().GetValue();
    EXPECT_GT(span, 0.0);

    CROIContext zoomed;
    CMessageCounter<TM_SCN_ZoomDev> zoom;
    // The context is computed for a field that is not set: factor 2.0 halves the span, while the x
    // gain stays at 4095 and no zoom message goes out.
    Responder().MakeZoomInContext(zoomed, 0.0, 0.0, 256, 256, 2.0);
    const double zoomedSpan = zoomed.xRange.GetMaximum().GetValue() - zoomed.xRange.GetMinimum().GetValue();
    EXPECT_NEAR(zoomedSpan, span / 2, span * 1e-3);
    EXPECT_EQ(zoomed.width, 256u);
    EXPECT_EQ(x->GetGain(), 4095);
    EXPECT_EQ(zoom.count, 0);
}

TEST_F(ScanFieldTest, AnXzModeIsOfferedWithAZGalvoAndItsFormatGoesOutBeforeTheMode) {
    EXPECT_TRUE(Responder().CheckXZScanField(false));
    const auto& modes = Responder().GetScanModes();
    EXPECT_TRUE(
        std::any_of(modes.begin(), modes.end(), [](const SScanModes& m) { return m.m_name == L"xzt"; }));
    // Format and mode share one log, since the rule under test is their order: a listener that
    // reacts to the new mode must already have the matching format.
    CMessageLog log;
    log.Record<TM_SCN_ScanFormat>([](TM_SCN_ScanFormat&) { return std::string("format"); });
    log.Record<TM_SCN_ScanMode>([](TM_SCN_ScanMode&) { return std::string("mode"); });
    Responder().SetScanMode(L"xzt", true);
    const std::vector<std::string> entries = log.Entries();
    // The size is asserted first because the two entries are then read by index; more entries may
    // follow them.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], "format");
    EXPECT_EQ(entries[1], "mode");
}

TEST_F(ScanFieldTest, ThePositionerFollowsTheModeAndTheZUseMode) {
    CScanSettingsResponder& responder = Responder();
    ASSERT_EQ(responder.GetZUseMode(), CScanSettingsResponder::kZUseGalvo);
    responder.SetScanMode(L"xyz", true);
    CPositionInterface& interface = responder.GetPositionInterface();
    // Resetting makes the interface invalid, so the next GetZPositioner has to attach it again.
    // That attachment publishes one positioner message; a further call finds it valid and
    // publishes nothing, which is why the count stays at 1.
    interface.Reset();
    EXPECT_FALSE(interface.IsValid());
    CMessageCounter<TM_SCN_Positioner> positioner;
    ASSERT_EQ(responder.GetZPositioner(), &interface);
    EXPECT_EQ(interface.GetGalvo(), Galvo(NDKind::Z));
    responder.GetZPositioner();
    EXPECT_EQ(positioner.count, 1);
    EXPECT_TRUE(interface.IsValid());
    EXPECT_DOUBLE_EQ(interface.GetMoveTime(1000.0), 0.0041);

    // In xzy the stack runs along y, so the same interface object is attached to the y galvo
    // instead. The change of drive publishes a second message.
    responder.SetScanMode(L"xzy", true);
    ASSERT_EQ(responder.GetZPositioner(), &interface);
    EXPECT_EQ(interface.GetGalvo(), Galvo(NDKind::Y));
    EXPECT_TRUE(interface.IsYGalvoPositioner());
    EXPECT_EQ(positioner.count, 2);

    // Without a z-wide drive the mode has no positioner.
    responder.SetScanMode(L"xyz", true);
    responder.SetZUseMode(CScanSettingsResponder::kZUseWide);
    // Callers have to expect null here. The queries beside it still answer: 0 for the positioner
    // and metres for the unit.
    EXPECT_EQ(responder.GetZPositioner(), nullptr);
    EXPECT_EQ(responder.QueryZPositioner(), 0);
    EXPECT_EQ(responder.GetZPositionUnit(), L"m");
}

TEST_F(ScanFieldTest, ChangingTheZUseModeClearsTheMarks) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyz", true);
    responder.SetBegin(100, false);
    responder.SetEnd(1100, false);
    CMessageCounter<TM_SCN_ZUseMode> zUse;
    // Selecting the mode already in force must return early, otherwise pressing the same choice
    // again would cost the user the marks.
    responder.SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    EXPECT_TRUE(responder.IsBeginValid());
    EXPECT_EQ(zUse.count, 0);
    // Marks are positions in units of the current positioner and mean nothing for another one. A
    // real change therefore invalidates both, sets their values to 0 and sends one message.
    responder.SetZUseMode(CScanSettingsResponder::kZUseNone);
    EXPECT_FALSE(responder.IsBeginValid());
    EXPECT_FALSE(responder.IsEndValid());
    EXPECT_EQ(responder.GetBegin(), 0);
    EXPECT_EQ(responder.GetEnd(), 0);
    EXPECT_EQ(zUse.count, 1);
}

// Adds a z drive whose unit size is known, so that steps in metres can be worked out by hand:
// 3.071e-4 m over 3071 units is 1e-7 m per unit.
class StackTest : public ScanFieldTest {
protected:
    void SetUp() override {
        ScanFieldTest::SetUp();
        // A z galvo of 0.1 µm per device unit.
        Galvo(NDKind::Z)->SetOffsetMinMax(-1.5355e-4, 1.5355e-4);
        // The stack mode must be set before the positioner is asked for, and the resolution is
        // read last, after the offset range it depends on. If the assertion fails, gtest does not
        // run the test body, so smallest is not used unset.
        Responder().SetScanMode(L"xyz", true);
        ASSERT_NE(Responder().GetZPositioner(), nullptr);
        smallest = Responder().GetZPositioner()->GetResolution();
    }
    void Mark(LONG begin, LONG end) {
        Responder().SetBegin(begin, true);
        Responder().SetEnd(end, true);
    }
    // Length of one positioner unit in metres; expected steps are written as multiples of it.
    double smallest = 0.0;
};

TEST_F(StackTest, SectionsGiveTheStepAndKeepTheMarksWhereTheyWereSet) {
    CScanSettingsResponder& responder = Responder();
    Mark(100, 1100);
    // Eleven sections have ten intervals, so the 1000 units between the marks give a step of 100
    // units, or 1e-5 m.
    responder.SetSections(11);
    EXPECT_EQ(responder.GetEnd(), 1100);
    EXPECT_EQ(responder.GetSections(), 11);
    EXPECT_NEAR(responder.GetStepSize().GetValue(), 1e-5, 1e-15);
    EXPECT_EQ(responder.GetStepSize().GetUnit().Format(false, 0), L"m");

    // A span that is no whole number of steps keeps its end: the step is the share of the span.
    Mark(100, 1105);
    CMessageCounter<TM_SCN_End> end;
    // Here 1005 / 10 = 100.5 units is accepted as it is. Rounding it to 101 would push the end to
    // 1110 and require an end message.
    responder.SetSections(11);
    EXPECT_EQ(responder.GetEnd(), 1105);
    EXPECT_EQ(end.count, 0);
    EXPECT_DOUBLE_EQ(responder.GetStepSize().GetValue(), 100.5 * smallest);

    Mark(0, 5);
    // Between 0 and 5 there are only six whole positions, so 20 sections are reduced to 6.
    responder.SetSections(20);
    EXPECT_EQ(responder.GetSections(), 6);
}

TEST_F(StackTest, TogglingAMarkTakesThePositionerPositionOrClearsIt) {
    CScanSettingsResponder& responder = Responder();
    Galvo(NDKind::Z)->SetPosition(500, false);
    CMessageLog log;
    log.Record<TM_SCN_Begin>([](TM_SCN_Begin& m) { return "begin " + std::to_string(m.GetMark()); });
    log.Record<TM_SCN_End>([](TM_SCN_End& m) { return "end " + std::to_string(m.GetMark()); });
    // The first toggle stores where the positioner stands, a toggle on a valid mark clears it.
    // Clearing is published too, with the mark value 0, and leaves the other mark alone.
    responder.ToggleBegin();
    EXPECT_TRUE(responder.IsBeginValid());
    EXPECT_EQ(responder.GetBegin(), 500);
    Galvo(NDKind::Z)->SetPosition(700, false);
    responder.ToggleEnd();
    EXPECT_EQ(responder.GetEnd(), 700);
    responder.ToggleBegin();
    EXPECT_FALSE(responder.IsBeginValid());
    EXPECT_EQ(responder.GetBegin(), 0);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"begin 500", "end 700", "begin 0"}));
}

TEST_F(StackTest, MarksOutsideThePositionerClearBothMarks) {
    CScanSettingsResponder& responder = Responder();
    Mark(100, 100000);
    // The end at 100000 is far outside the drive. Once the sections are set, the valid begin is
    // dropped along with it and the step is 0, so no half-defined stack remains.
    responder.SetSections(5);
    EXPECT_FALSE(responder.IsBeginValid());
    EXPECT_FALSE(responder.IsEndValid());
    EXPECT_EQ(responder.GetStepSize().GetValue(), 0.0);
}

TEST_F(StackTest, AStepIsRoundedToWholePositionerUnitsHalvesUpUnlessItDividesTheSpan) {
    CScanSettingsResponder& responder = Responder();
    Mark(0, 12);
    // 2.4 units reach the end in five steps, 2.4004 within half a unit: neither is rounded.
    const struct {
        double units;
        LONG sections;
        double step;
    } cases[] = {{2.2, 7, 2.0},    {2.5, 5, 3.0}, {0.1, 13, 1.0},
                 {100.0, 2, 12.0}, {2.4, 6, 2.4}, {2.4004, 6, 2.4}};
    // A step of 2.2 becomes 2, six intervals and 7 sections; 2.5 goes up to 3 and gives 5. A step
    // of 0.1 is raised to one unit, and 100 is limited to the span of 12, which leaves the two end
    // sections.
    for (const auto& c : cases) {
        LONG count = 0;
        CQuantity step(c.units * smallest, CUnit());
        // Both count and step are results: the step comes back as adjusted. With false as the last
        // argument the responder keeps its end mark.
        responder.ComputeSectionsForStep(count, step, false);
        EXPECT_EQ(count, c.sections) << c.units;
        EXPECT_NEAR(step.GetValue(), c.step * smallest, smallest * 1e-9) << c.units;
    }
    EXPECT_EQ(responder.GetEnd(), 12);

    LONG count = 0;
    CQuantity step(5 * smallest, CUnit());
    CMessageLog log;
    log.Record<TM_SCN_End>(
        [](TM_SCN_End& m) { return std::to_string(m.GetMark()) + (m.WasMoved() ? " moved" : ""); });
    // With true the result is applied. Steps of 5 do not divide 12, so three intervals are needed
    // to cover it and the end moves to 15 with 4 sections. The message is flagged as moved, which
    // tells it from a mark the user set.
    responder.ComputeSectionsForStep(count, step, true);
    EXPECT_EQ(responder.GetEnd(), 15);
    EXPECT_EQ(responder.GetSections(), 4);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"15 moved"}));
}

TEST_F(StackTest, TheStepFittedToACountGivesTheCountBackBetweenTheSameMarks) {
    CScanSettingsResponder& responder = Responder();
    // An odd span: the fitted steps fall between whole units.
    Mark(0, 1001);
    // For 3 sections the step is 500.5 units, for 11 it is 100.1. The deviation of 1e-7 shifts the
    // far end by about 0.0001 units, so the step still counts as dividing the span; strict
    // rounding would change the count or move the end.
    for (const LONG sections : {3, 5, 7, 11}) {
        responder.SetSections(sections);
        // A hair off, as a step shown with a few decimals comes back.
        CQuantity step(responder.GetStepSize().GetValue() * (1 + 1e-7), CUnit());
        LONG count = 0;
        responder.ComputeSectionsForStep(count, step, true);
        EXPECT_EQ(count, sections);
        EXPECT_EQ(responder.GetSections(), sections);
        EXPECT_EQ(responder.GetEnd(), 1001) << sections;
    }
}

TEST_F(StackTest, ASmallerStepThanThePositionerAllowsIsRaised) {
    Responder().SetStepSize(CQuantity(smallest / 4, CUnit()));
    EXPECT_DOUBLE_EQ(Responder().GetStepSize().GetValue(), smallest);
    Responder().SetStepSize(CQuantity(smallest * 3, CUnit()));
    EXPECT_DOUBLE_EQ(Responder().GetStepSize().GetValue(), smallest * 3);
}

TEST_F(StackTest, VoxelDepthDividesTheStackByItsIntervals) {
    CScanSettingsResponder& responder = Responder();
    Mark(100, 1100);
    const double extent = std::fabs(responder.GetZPosition(1100, false) - responder.GetZPosition(100, false));
    const struct {
        LONG sections;
        double depth;
    } cases[] = {{1, extent}, {2, extent}, {3, extent / 2}};
    // One section has no interval and takes the whole extent instead of dividing by zero, two
    // sections have one interval with the same result, and three have two, so half the extent.
    for (const auto& c : cases) {
        responder.SetSections(c.sections);
        double x = 0.0, y = 0.0, z = 0.0;
        ASSERT_TRUE(responder.GetVoxelSize(x, y, z));
        EXPECT_NEAR(z, c.depth, extent * 1e-12) << c.sections;
    }
}

TEST_F(StackTest, RangesOfTheModeDimensions) {
    CScanSettingsResponder& responder = Responder();
    Mark(100, 1100);
    LONG count = 0;
    CQuantityRange range;
    ASSERT_TRUE(responder.GetDimensionRange(3, NDKind::Z, count, range));
    EXPECT_EQ(count, responder.GetSections());
    EXPECT_DOUBLE_EQ(range.GetMinimum().GetValue(), responder.GetZPosition(100, false));
    EXPECT_DOUBLE_EQ(range.GetMaximum().GetValue(), responder.GetZPosition(1100, false));

    ASSERT_TRUE(responder.GetDimensionRange(0, NDKind::Pack(L'X'), count, range));
    EXPECT_EQ(range.GetMaximum().GetValue(), 100.0);

    // One day, two hours, three minutes and 4.5 s as 26 hours, between two time points.
    CScannerSetting setting;
    for (const auto& [id, value] : {std::pair<const wchar_t*, LONG>{L"nDelayTime_h", 26},
                                    {L"nDelayTime_min", 3},
                                    {L"nDelayTime_s", 4},
                                    {L"nDelayTime_ms", 500},
                                    {L"nRepeatActions", 2}})
        scanner_setting_values::Add(setting, id, L"", CLVariant(value));
    // Clearing the mask and enabling the time group alone limits the read to the time values, so
    // the marks set above stay out of it.
    CInstrumentSettingsMask mask;
    mask.Initialize();
    mask.ClearAll();
    mask.SetGroup(scanner_setting_identifiers::kGroupTime, true);
    responder.ReadSetting(setting, mask);
    responder.SetScanMode(L"xyzt", true);
    // In xyzt time is dimension 4, behind z. Two repeats enclose one interval: 26 x 3600 + 3 x 60
    // + 4 + 0.5 = 93784.5 s.
    ASSERT_TRUE(responder.GetDimensionRange(4, NDKind::T, count, range));
    EXPECT_DOUBLE_EQ(range.GetMaximum().GetValue(), 93784.5);
    EXPECT_EQ(range.GetMaximum().GetUnit().Format(false, 0), L"s");

    EXPECT_FALSE(responder.GetDimensionRange(0, NDKind::Intensity, count, range));
}

TEST_F(StackTest, AnImageDescriptionCarriesTheRangesAndAStoppedStackIsCutToWhatWasScanned) {
    CScanSettingsResponder& responder = Responder();
    Mark(100, 1100);
    responder.SetSections(11);
    CNDImageDescription description;
    ASSERT_TRUE(responder.BuildImageDescription(description));
    const CNDDimensionSingle* z = description.GetDimension(3);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->GetSize(), 11u);
    EXPECT_DOUBLE_EQ(z->GetRange().GetMinimum().GetValue(), responder.GetZPosition(100, false));
    EXPECT_DOUBLE_EQ(z->GetRange().GetMaximum().GetValue(), responder.GetZPosition(1100, false));
    EXPECT_EQ(description.GetDimension(0)->GetRange().GetMaximum().GetUnit().Format(false, 0), L"m");

    // A size record with a wrong value is planted so that the correction has to overwrite it
    // rather than add to it or leave it.
    description.GetScannerSetting()->AddRecord([] {
        CScannerSettingRecord stale;
        stale.Set(L"dblSizeZ", COleVariant(7.0), 0, L"m", L"Size-Depth");
        return stale;
    }());
    // Six of the eleven sections were scanned, five intervals of 100 units, so the stack ends at
    // 100 + 500 = 600. The description is changed in place, and the z pointer taken earlier shows
    // the new range.
    ASSERT_TRUE(responder.CorrectSeriesRange(description, 3, 6));
    EXPECT_DOUBLE_EQ(z->GetRange().GetMaximum().GetValue(), responder.GetZPosition(600, true));
    CScannerSetting& setting = *description.GetScannerSetting();
    ASSERT_EQ(setting.count(L"dblSizeZ"), 1u);
    EXPECT_DOUBLE_EQ(setting.find(L"dblSizeZ")->second.m_Variant.dblVal,
                     std::fabs(responder.GetZPosition(600, true) - responder.GetZPosition(100, false)));

    // Without a positioner nothing can be converted, and nothing changes.
    responder.SetZUseMode(CScanSettingsResponder::kZUseNone);
    const CQuantityRange before = z->GetRange();
    EXPECT_FALSE(responder.CorrectSeriesRange(description, 3, 2));
    EXPECT_EQ(z->GetRange(), before);
    EXPECT_FALSE(responder.CorrectSeriesRange(description, 0, 2));
}

TEST_F(StackTest, ATimeSeriesStoppedAfterOneSectionHasNoLength) {
    CScanSettingsResponder& responder = Responder();
    responder.SetScanMode(L"xyt", true);
    CNDImageDescription description;
    ASSERT_TRUE(responder.BuildImageDescription(description));
    // One time point encloses no interval, so the range collapses to a single value. The size
    // record dblSizeZ is used for time as well, with 0.0 and the unit s.
    ASSERT_TRUE(responder.CorrectSeriesRange(description, 3, 1));
    const CQuantityRange& range = description.GetDimension(3)->GetRange();
    EXPECT_EQ(range.GetMinimum().GetValue(), range.GetMaximum().GetValue());
    EXPECT_EQ(range.GetMaximum().GetUnit().Format(false, 0), L"s");
    const CScannerSettingRecord& size = description.GetScannerSetting()->find(L"dblSizeZ")->second;
    EXPECT_EQ(size.m_Variant.dblVal, 0.0);
    EXPECT_EQ(size.m_csUnit, L"s");
}

TEST_F(StackTest, TheStepSizerTakesTheStepFromTheOpticsWithoutAnObjective) {
    CStepSizer* sizer = CStepSizer::GetInstance();
    ASSERT_TRUE(sizer->IsActivated());
    Responder().SetBegin(0, true);
    // With only the begin marked there is no span to divide, and the count is 1.
    EXPECT_EQ(sizer->GetSections(), 1);
    Responder().SetEnd(1000, true);
    sizer->Recompute();
    // 3 µm axial over the factor 2.0: 15 positioner units.
    const LONG units = 15;
    EXPECT_NEAR(sizer->GetStep().GetValue(), 1.5e-6, 1e-15);
    // The division rounds up: 1014 / 15 gives 67 intervals and 68 sections. Rounding down would
    // leave a step coarser than the optics allow. Applied over 1000 units, the step is 1000 / 67,
    // about 14.93.
    EXPECT_EQ(sizer->GetSections(), (1000 + units - 1) / units + 1);
    EXPECT_EQ(Responder().GetEnd(), 1000);

    // Applied, the marks stay: the sections share their span at a step no coarser than the optics'.
    sizer->Apply();
    EXPECT_EQ(Responder().GetSections(), sizer->GetSections());
    EXPECT_EQ(Responder().GetEnd(), 1000);
    EXPECT_NEAR(Responder().GetStepSize().GetValue(), 1000.0 / (sizer->GetSections() - 1) * smallest,
                smallest * 1e-9);
    EXPECT_LE(Responder().GetStepSize().GetValue(), units * smallest);

    // Its own moved end recomputes nothing; a marked end does.
    Responder().SetSections(2);
    TM_SCN_End moved(true, Responder().GetEnd(), 0.0, true);
    sizer->OnMessage(&moved);
    EXPECT_EQ(Responder().GetSections(), 2);
    TM_SCN_End marked(true, Responder().GetEnd(), 0.0, false);
    sizer->OnMessage(&marked);
    EXPECT_EQ(Responder().GetSections(), sizer->GetSections());
}

TEST_F(StackTest, TheStepSizerInAnXzModeUsesTheLateralResolution) {
    CScanActuator* y = Galvo(NDKind::Y);
    y->SetOffsetMinMax(-1.5355e-4, 1.5355e-4);
    Responder().SetScanMode(L"xzy", true);
    // The marks lie 10 units inside the limits of the y galvo, so they stay valid for the
    // positioner.
    Responder().SetBegin(y->GetPositionDevMin() + 10, true);
    Responder().SetEnd(y->GetPositionDevMax() - 10, true);
    CStepSizer* sizer = CStepSizer::GetInstance();
    sizer->Recompute();
    // 0.5 µm over 2.0 on the y galvo, whose 0.1 µm steps shrink by the magnification 10.
    EXPECT_NEAR(sizer->GetStep().GetValue(), 0.25e-6, 1e-15);
}

TEST_F(StackTest, TheStepSizerKeepsItsFlagInTheSettingUnderTheStackGroup) {
    CStepSizer* sizer = CStepSizer::GetInstance();
    sizer->Deactivate();
    CScannerSetting written;
    // The responder writes the sizer's flag along with its own settings. The sizer is activated
    // again afterwards, so that a later read of the stored "off" can be told from no read at all.
    Responder().WriteSetting(written);
    sizer->Activate();

    CInstrumentSettingsMask withoutStack;
    withoutStack.Initialize();
    withoutStack.ClearAll();
    // The flag is taken over only if the stack group is enabled and the setting contains it.
    // Without the group, or with an empty setting, the current state stays.
    sizer->ReadSetting(written, withoutStack);
    EXPECT_TRUE(sizer->IsActivated());
    CInstrumentSettingsMask stack = withoutStack;
    stack.SetGroup(scanner_setting_identifiers::kGroupStack, true);
    sizer->ReadSetting(CScannerSetting(), stack);
    EXPECT_TRUE(sizer->IsActivated());
    sizer->ReadSetting(written, stack);
    EXPECT_FALSE(sizer->IsActivated());
}

// The same instrument without any galvo.
class NoGalvoTest : public SimulatedInstrumentTest {
protected:
    NoGalvoTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    // No AddGalvo precedes Initialize, so the engine starts without scan actuators.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
        CScanND::GetInstance()->Initialize();
    }
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
};

// Every call has to cope with the absent galvos: gains come back as 0, pans are refused, and
// setting a zoom does nothing harmful such as throwing.
TEST_F(NoGalvoTest, ZoomAndPanAnswerAsWithoutActuators) {
    CScanSettingsResponder& responder = CScanND::GetInstance()->GetResponder();
    EXPECT_EQ(responder.GetZoomValue(500), 10.0);
    EXPECT_EQ(responder.ZoomToGain(2.0), 0);
    EXPECT_FALSE(responder.CanMoveInDirectionAtZoom(1, 10.0, 0.5));
    EXPECT_FALSE(responder.CanMoveInDirection(1));
    EXPECT_EQ(responder.GetZoomMin(), 0);
    EXPECT_NO_THROW(responder.SetZoom(100));
    EXPECT_FALSE(responder.CheckXZScanField(false));
}

} // namespace
