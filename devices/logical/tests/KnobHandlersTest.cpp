/*
 * Tests the arithmetic that turns knob counts into steps, and the handlers that use it. The
 * stepping functions keep the unused part of a turn in a carry the caller passes in, so a run of
 * events is checked with one carry kept across them. Handler tests attach a handler, turn the knob
 * and inspect the messages caught by a CRecorded subscriber. The macro handler's carry is static
 * and has to be reset before each of these tests.
 */
#include "automation/core/KnobMessages.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/EventHandlerBase.h"
#include "devices/logical/MacroEventHandlers.h"
#include "foundation/LSubscriber.h"
#include "platform/testing/HookRecorders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A handler that selects on the standard table by the common rule.
class CStandardTableHandler : public CEventHandlerBase {
public:
    CStandardTableHandler() : CEventHandlerBase(L"CStandardTableHandler", L"Standard") {}
    bool SelectStep(LONG index, LONG steps) override {
        return SelectTableEntry(GetStepTable(), index, steps);
    }
};

// Collects copies of the published messages of one type for as long as it lives. The unchecked
// cast in OnMessage relies on the constructor subscribing to exactly that type, and the destructor
// must unsubscribe with the same type.
template <class Message> class CRecorded : public CLSubscriber {
public:
    CRecorded() { Subscribe(typeid(Message), kSubscribeDirect); }
    ~CRecorded() override { Unsubscribe(typeid(Message)); }
    void OnMessage(CLSubscriptive* message) override { received.push_back(*static_cast<Message*>(message)); }
    std::vector<Message> received;
};

class KnobHandlersTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The carry outlives the handler object, so a rest left by one test would shift the count
        // at which the next one publishes.
        CEvtH_Macro::s_carry = 0.0;
    }
};

// "-" for an event that writes nothing, else the units it applies.
std::string SpanScaledTrace(LONG span, LONG range, LONG threshold, LONG stepCount, int events) {
    // Declared outside the loop so that the rest of one event counts toward the next.
    LONG carry = 0;
    std::string trace;
    for (int event = 0; event < events; ++event) {
        // An empty result means nothing is written, whereas a result of 0 is a write with no units
        // and appears as "0".
        const std::optional<LONG> n =
            CEventHandlerBase::SpanScaledSteps(stepCount, range, span, threshold, carry);
        trace += n ? std::to_string(*n) : "-";
    }
    return trace;
}

TEST(KnobSteppingTest, FractionalSteppingDividesByATenthOfTheTurnAndCarriesTheRest) {
    double carry = 0.0;
    // The divisor works out as 1 for a turn of 5, so 10 * 3 gives 30 with no rest.
    EXPECT_EQ(CEventHandlerBase::FractionalSteps(10, 3, 5, carry), 30);
    EXPECT_EQ(carry, 0.0);

    std::vector<LONG> applied;
    for (int event = 0; event < 4; ++event)
        applied.push_back(CEventHandlerBase::FractionalSteps(1, 3, 100, carry));
    // Each event adds 3 / 10 = 0.3. The sums 0.3, 0.6 and 0.9 yield no step; 1.2 yields one and
    // leaves 0.2.
    EXPECT_EQ(applied, (std::vector<LONG>{0, 0, 0, 1}));
    EXPECT_NEAR(carry, 0.2, 1e-9);

    carry = 0.0;
    // -25 / 10 = -2.5 is cut toward zero, giving -2, and the rest keeps its sign as -0.5.
    EXPECT_EQ(CEventHandlerBase::FractionalSteps(1, -25, 100, carry), -2);
    EXPECT_NEAR(carry, -0.5, 1e-9);
}

TEST(KnobSteppingTest, SpanScaledSteppingByDeviceFineness) {
    struct Case {
        LONG span, range, threshold, stepCount;
        int events;
        // One mark per event, joined without separators. In "000000000-1" the last event is a
        // single -1 after nine zeros, ten events in all. In the 25-event trace the unit falls on
        // the 25th count, so the two counts shown as "-" are carried as well.
        std::string trace;
    };
    const Case cases[] = {
        // A fine device: one unit per ten counts, either way.
        {4096, 100, 5, 1, 10, "0000000001"},
        {4096, 100, 5, -1, 10, "000000000-1"},
        // A coarse device: limit 2, d 25.
        {200, 100, 5, 1, 25, "--" + std::string(22, '0') + "1"},
        // Threshold 50: limit 25, d 250; the 26th count is the first rewrite.
        {200, 100, 50, 1, 26, std::string(25, '-') + "0"},
        // Without a panel box, or with an empty device range, nothing changes.
        {4096, 0, 5, 1, 3, "---"},
        {4096, -1, 5, 1, 3, "---"},
        {0, 100, 5, 1, 3, "---"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpanScaledTrace(c.span, c.range, c.threshold, c.stepCount, c.events), c.trace)
            << "span " << c.span << " range " << c.range << " threshold " << c.threshold;
}

TEST(KnobSteppingTest, ClampedValuesAtALimitBeep) {
    struct Case {
        LONG value, low, high, clamped;
        size_t beeps;
    };
    // In the last case both limits are 5, so the clamped value lies on each of them and beeps
    // twice.
    const Case cases[] = {{1200, 0, 800, 800, 1}, {-3, 0, 800, 0, 1}, {400, 0, 800, 400, 0}, {9, 5, 5, 5, 2}};
    for (const Case& c : cases) {
        // A fresh recorder per case keeps the beeps of one case out of the next count.
        platform::testing::SoundRecorder sounds;
        const LONG value = CEventHandlerBase::ClampToLimits(c.value, c.low, c.high);
        CEventHandlerBase::SignalLimits(value, c.low, c.high);
        EXPECT_EQ(value, c.clamped);
        ASSERT_EQ(sounds.Seen().size(), c.beeps) << c.value;
        for (const platform::SoundRequest& sound : sounds.Seen()) {
            EXPECT_EQ(sound.kind, platform::SoundRequest::Kind::Tone);
            EXPECT_EQ(sound.frequency, 2000u);
            EXPECT_EQ(sound.duration, 100u);
        }
    }
}

TEST_F(KnobHandlersTest, TheStandardTableSelectsItsEntriesOnly) {
    CStandardTableHandler handler;
    EXPECT_EQ(handler.GetIdentity(), L"class CStandardTableHandler");
    ASSERT_TRUE(handler.SelectStep(1, 0));
    LONG index = -1;
    EXPECT_EQ(handler.GetStep(index), 10);
    EXPECT_EQ(index, 1);

    // Refused selections must leave the earlier one in place, which the following GetStep confirms
    // with 10 at index 1.
    EXPECT_FALSE(handler.SelectStep(3, 0));
    EXPECT_FALSE(handler.SetStepSetting(2, 0, 0));
    EXPECT_EQ(handler.GetStep(index), 10);
    EXPECT_EQ(index, 1);

    ASSERT_TRUE(handler.SetStepSetting(1, 2, 0));
    LONG steps = 0;
    ASSERT_TRUE(handler.GetStepSetting(1, index, steps));
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(index, 2);
    // Table 2 is refused on reading just as it was on writing, while table 1 is accepted by both.
    EXPECT_FALSE(handler.GetStepSetting(2, index, steps));
}

TEST_F(KnobHandlersTest, TheMacroKnobPublishesOneIncrementPerTenCounts) {
    CRecorded<TM_APPLOGIC_PanelBox> increments;
    CEvtH_Macro macro;
    EXPECT_EQ(macro.GetIdentity(), L"class CEvtH_Macro");
    macro.OnKnobTurned(10, 100, 3);
    EXPECT_TRUE(increments.received.empty()) << "not attached";

    ASSERT_TRUE(macro.Attach());
    for (int event = 0; event < 25; ++event)
        macro.OnKnobTurned(1, 100, 3);
    // 25 counts make 2.5 increments: two are published and 0.5 stays in the carry. The ten counts
    // turned before Attach must not be carried, or a third increment would appear.
    ASSERT_EQ(increments.received.size(), 2u);
    EXPECT_EQ(increments.received[0].m_nIncrement, 1);
    EXPECT_EQ(increments.received[0].m_nRange, 100);
    EXPECT_EQ(increments.received[0].m_nPanel, 3);

    // -30 counts are -3.0, and with the 0.5 still carried that makes -2.5, so -2 is published.
    macro.OnKnobTurned(-30, 100, 1);
    EXPECT_EQ(increments.received.back().m_nIncrement, -2);
    EXPECT_EQ(macro.GetStepTable()->GetSize(), 1);

    KnobValueRecord record;
    // Set beforehand so that the false below proves the handler cleared it.
    record.Shown = true;
    macro.GetValueRecord(record);
    EXPECT_FALSE(record.Shown);
}

TEST_F(KnobHandlersTest, TheEmptyHandlerTellsThatTheKnobHasNoHandler) {
    CRecorded<TM_APP_PanelBoxExecutionPrevented> prevented;
    CEvtH_Empty empty;
    ASSERT_TRUE(empty.Attach());
    EXPECT_EQ(empty.GetName(), L"");
    EXPECT_TRUE(empty.SelectStep(7, 7));
    LONG index = -1;
    // The selection (7, 7) was accepted but has no effect: the step stays 1 at index 0.
    EXPECT_EQ(empty.GetStep(index), 1);
    EXPECT_EQ(index, 0);
    empty.OnKnobTurned(3, 100, 2);
    ASSERT_EQ(prevented.received.size(), 1u);
    EXPECT_EQ(prevented.received[0].m_nReason, 4);
}

TEST_F(KnobHandlersTest, TheHandlerDisplayReadsTheValueRecord) {
    CEvtH_Macro macro;
    SKnobInfo info;
    info.showValue = true;
    macro.GetKnobInfo(info);
    EXPECT_EQ(info.nameText, L"Macro");
    EXPECT_FALSE(info.showValue);
    EXPECT_FALSE(info.rangeValid);
}

} // namespace
