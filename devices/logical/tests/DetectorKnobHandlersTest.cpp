/*
 * Drives the knob event handlers against a signal model that keeps its values in memory and logs
 * the writes it gets. A handler attaches to the model through the hardware face, turns knob
 * movement into device steps with the step table chosen for its channel, and writes the new value
 * back. Fractions of a step are kept in static carries shared between handlers, so the fixture
 * clears them before a test. Smart handlers also ask a channels face which detectors are on show.
 */
#include "automation/core/KnobChannelsFace.h"
#include "automation/core/SignalFace.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/DetectorEventHandlers.h"
#include "devices/logical/EventHandlerClasses.h"
#include "devices/logical/tests/KnobHardware.h"
#include "platform/testing/HookRecorders.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// The detectors of a signal model: per channel the high voltage and the offset with their limits and
// step tables; every write is recorded as "gain|offset <channel> <value> <publish>".
class CDetectorSignal : public CSignalFace {
public:
    // One adjustable value in device units. The range includes both ends, hence the + 1 in the
    // step counts: 0 to 800 gives 801.
    struct SQuantity {
        LONG low = 0, high = 800, value = 500;
        std::unique_ptr<CPanelBoxSelectivityArray> table;
    };
    struct SChannel {
        SQuantity gain, offset;
    };

    // Map elements stay in place, so the returned reference remains valid while more channels are
    // added. Adding a channel again replaces its tables but keeps its values.
    SChannel& Add(LONG channel) {
        SChannel& added = m_channels[channel];
        for (SQuantity* quantity : {&added.gain, &added.offset}) {
            quantity->table = std::make_unique<CPanelBoxSelectivityArray>();
            quantity->table->FillStandard();
        }
        return added;
    }

    bool IsSignalAvailable() const override { return true; }
    bool CanAutoCalibrate(LONG) const override { return false; }
    void AutoCalibrateDetectionUnit(LONG) override {}
    bool IsReflectedLightDetector(LONG) const override { return false; }
    CString GetDetectionUnitName(LONG) const override { return {}; }
    CString GetDetectionUnitDescription(LONG) const override { return {}; }
    bool IsDetectionUnitInitialized(LONG) const override { return true; }
    void GetPreampModes(LONG, CPreampArray&) const override {}
    bool HasPreampModes(LONG) const override { return false; }
    LONG GetPreampMode(LONG) const override { return -1; }
    void SetPreampMode(LONG, LONG) override {}

    LONG GetVideoOffsetDevMin(LONG channel) const override { return Offset(channel).low; }
    LONG GetVideoOffsetDevMax(LONG channel) const override { return Offset(channel).high; }
    LONG GetVideoOffsetStepCount(LONG channel) const override {
        return Offset(channel).high - Offset(channel).low + 1;
    }
    double VideoOffsetToPhysical(LONG dev, LONG) const override { return dev * 0.5; }
    LONG PhysicalToVideoOffset(double phys, LONG) const override { return LONG(phys * 2); }
    CString GetDetectorOffsetUnit(LONG) const override { return L"%"; }

    LONG GetHighVoltageDevMin(LONG channel) const override { return Gain(channel).low; }
    LONG GetHighVoltageDevMax(LONG channel) const override { return Gain(channel).high; }
    LONG GetHighVoltageStepCount(LONG channel) const override {
        return Gain(channel).high - Gain(channel).low + 1;
    }
    double GetHighVoltageMin(LONG) const override { return 0.0; }
    double GetHighVoltageMax(LONG) const override { return 0.0; }
    // One device step is 1.25 V, so 505 reads as 631.25 V and PhysicalToHighVoltage leads back to
    // 505.
    double HighVoltageToPhysical(LONG dev, LONG) const override { return dev * 1.25; }
    LONG PhysicalToHighVoltage(double volts, LONG) const override { return LONG(volts / 1.25); }
    CString GetHighVoltageUnit(LONG) const override { return L"V"; }
    // Index 0 is the gain table and 1 the offset table. The channel keeps ownership of the table;
    // another index or an unknown channel gives null.
    CPanelBoxSelectivityArray* GetDetectionUnitKnobData(LONG index, LONG channel) const override {
        const auto found = m_channels.find(channel);
        if (found == m_channels.end() || (index != 0 && index != 1))
            return nullptr;
        return (index == 0 ? found->second.gain : found->second.offset).table.get();
    }

    LONG GetDetectorGain(LONG channel) const override { return Gain(channel).value; }
    // Indexing the map creates a missing channel with the default range but without tables, unlike
    // the getters, which leave the map alone.
    void SetDetectorGain(LONG value, LONG channel, bool publish) override {
        Write("gain", m_channels[channel].gain, value, channel, publish);
    }
    LONG GetDetectorOffset(LONG channel) const override { return Offset(channel).value; }
    void SetDetectorOffset(LONG value, LONG channel, bool publish) override {
        Write("offset", m_channels[channel].offset, value, channel, publish);
    }
    LONG GetExtDynDetectorGain(LONG) const override { return 0; }
    void SetExtDynDetectorGain(LONG, LONG) override {}
    LONG GetExtDynDetectorOffset(LONG) const override { return 0; }
    void SetExtDynDetectorOffset(LONG, LONG) override {}
    bool HasReferenceUnit(LONG) const override { return false; }
    bool HasReferenceCorrection(LONG) const override { return false; }
    void EnableReferenceCorrection(LONG) override {}
    void DisableReferenceCorrection(LONG) override {}
    bool GetReferenceCorrection(LONG) const override { return false; }

    std::vector<std::string> writes;

private:
    const SQuantity& Gain(LONG channel) const { return Channel(channel).gain; }
    const SQuantity& Offset(LONG channel) const { return Channel(channel).offset; }
    // An unknown channel reads as value 0 in a range from 0 to 0, which spares the getters a test
    // of their own.
    const SChannel& Channel(LONG channel) const {
        static const SChannel none{{0, 0, 0, nullptr}, {0, 0, 0, nullptr}};
        const auto found = m_channels.find(channel);
        return found == m_channels.end() ? none : found->second;
    }
    // Stores the value unchecked, so holding it within the limits is up to the handler under test.
    // An unchanged value is logged too, which makes a repeated write at the limit visible.
    void Write(const char* what, SQuantity& quantity, LONG value, LONG channel, bool publish) {
        quantity.value = value;
        writes.push_back(std::string(what) + " " + std::to_string(channel) + " " + std::to_string(value) +
                         (publish ? " publish" : ""));
    }

    std::map<LONG, SChannel> m_channels;
};

// What the active window shows, in sequential scanning.
class CShownChannels : public CKnobChannelsFace {
public:
    // Registers itself for as long as it lives, so a test gets sequential scanning by declaring
    // one of these.
    CShownChannels() { Set(this); }
    ~CShownChannels() { Set(nullptr); }
    // The mask is filled in even when the result is false, so a caller has to look at the result
    // before using it.
    bool GetShownChannelMask(DWORD& shown) const override {
        shown = mask;
        return imageViewer;
    }
    bool IsSequentialScan() const override { return true; }
    std::vector<LONG> GetSequentialDetectorChannels() const override { return sequence; }

    bool imageViewer = true;
    DWORD mask = 0;
    std::vector<LONG> sequence;
};

class DetectorKnobHandlersTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The carries are static and outlive a test; a fraction left over from one would shift the
        // first step of the next.
        CEvtH_PMTn::s_highVoltageCarry = 0.0;
        CEvtH_PMTn::s_offsetCarry = 0.0;
        for (LONG channel : {1, 2, 3})
            signal.Add(channel);
        hardware.signal = &signal;
    }

    // Declared before hardware, which holds a pointer to it, so that it is destroyed after
    // hardware.
    CDetectorSignal signal;
    CKnobHardware hardware;
};

TEST_F(DetectorKnobHandlersTest, AGainKnobStepsTheChannelsHighVoltage) {
    CEvtH_PMT2_HighVoltage gain;
    ASSERT_TRUE(gain.Attach());
    LONG index = -1;
    EXPECT_EQ(gain.GetStep(index), 10);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(gain.GetStepTable(), signal.GetDetectionUnitKnobData(0, 2));

    // With step 10 chosen, a turn of 5 moves the value by five device steps, from 500 to 505.
    gain.OnKnobTurned(5, 100, 1);
    EXPECT_EQ(signal.writes, (std::vector<std::string>{"gain 2 505 publish"}));

    KnobValueRecord record;
    gain.GetValueRecord(record);
    EXPECT_EQ(record.LowLimit, 0);
    EXPECT_EQ(record.HighLimit, 800);
    EXPECT_EQ(record.Span, 801);
    EXPECT_EQ(record.Current, 505);
    EXPECT_DOUBLE_EQ(record.Physical, 631.25);
    EXPECT_EQ(record.ValueText, L"631 ");
    EXPECT_EQ(record.Unit, L"V");
    EXPECT_EQ(record.HandlerName, L"Gain PMT 2");
    EXPECT_TRUE(record.Shown);
    EXPECT_EQ(record.ControlKind, kValueSliderControl);

    // Physical still says 631.25 V, so the 300 written below shows that Current is what counts.
    // Unlike a turn, this path does not publish.
    record.Current = 300;
    gain.SetValueFromRecord(record);
    EXPECT_EQ(signal.writes.back(), "gain 2 300");
}

TEST_F(DetectorKnobHandlersTest, AtTheLimitEveryFurtherTurnBeeps) {
    platform::testing::SoundRecorder sounds;
    CEvtH_PMT1_VideoOffset offset;
    ASSERT_TRUE(offset.Attach());
    // The first turn would reach 805 and is held at 800. The second changes nothing, yet it still
    // writes and beeps.
    signal.SetDetectorOffset(795, 1, false);
    offset.OnKnobTurned(10, 100, 1);
    offset.OnKnobTurned(10, 100, 1);
    EXPECT_EQ(signal.writes,
              (std::vector<std::string>{"offset 1 795", "offset 1 800 publish", "offset 1 800 publish"}));
    EXPECT_EQ(sounds.Seen().size(), 2u);
}

TEST_F(DetectorKnobHandlersTest, TheHighVoltageHandlersShareOneCarry) {
    CEvtH_PMT1_HighVoltage first;
    CEvtH_PMT2_HighVoltage second;
    CEvtH_PMT1_VideoOffset offset;
    for (CEvtH_PMTn* handler : std::initializer_list<CEvtH_PMTn*>{&first, &second, &offset}) {
        ASSERT_TRUE(handler->Attach());
        ASSERT_TRUE(handler->SelectStep(0, 0));
    }
    // This turn is worth less than one device step, so nothing is written and the fraction waits
    // in s_highVoltageCarry. The second handler's turn completes the step, so channel 2 rises to
    // 501 while channel 1 stays at 500. The offset turn in between goes to s_offsetCarry and does
    // not count here.
    first.OnKnobTurned(5, 100, 1);
    offset.OnKnobTurned(5, 100, 1);
    second.OnKnobTurned(5, 100, 2);
    EXPECT_EQ(signal.writes, (std::vector<std::string>{"gain 2 501 publish"}));
}

TEST_F(DetectorKnobHandlersTest, AChosenOthersSizeIsShownInItsEntry) {
    CPanelBoxSelectivityArray& table = *signal.GetDetectionUnitKnobData(0, 2);
    table.SetUnit(L"V");
    table.SetValuePerStep(0.1);
    const LONG others = table.AddSelectivity({L"others", 10});
    CEvtH_PMT2_HighVoltage gain;
    ASSERT_TRUE(gain.Attach());

    // Selecting twice checks that the text is rebuilt and not extended: 25 steps of 0.1 V show as
    // 2.5V per turn, in one pair of brackets.
    for (int selection = 0; selection < 2; ++selection) {
        ASSERT_TRUE(gain.SelectStep(others, 25));
        LONG index = -1;
        EXPECT_EQ(gain.GetStep(index), 25);
        EXPECT_EQ(index, others);
        EXPECT_EQ(table.GetAt(others).text, L"others (2.5V per turn)");
        EXPECT_EQ(table.GetAt(others).steps, 25);
    }
    // The selection is accepted but 1000 is not taken as its size. The entry keeps the 25 from the
    // loop above, not the 10 it was added with.
    ASSERT_TRUE(gain.SelectStep(others, 1000));
    LONG index = -1;
    EXPECT_EQ(gain.GetStep(index), 25) << "outside the bounds the entry's own steps";
    EXPECT_FALSE(gain.SelectStep(table.GetSize(), 1));
}

TEST_F(DetectorKnobHandlersTest, WithoutASignalModelNoHandlerAttaches) {
    // Without hardware the queries give null, false or 0, and a turn has to return quietly. The
    // last line of the test puts the hardware back.
    CModelHardwareFace::Set(nullptr);
    CEvtH_PMT1_HighVoltage gain;
    EXPECT_FALSE(gain.Attach());
    EXPECT_EQ(gain.GetStepTable(), nullptr);
    EXPECT_FALSE(gain.SelectStep(0, 0));
    EXPECT_EQ(gain.DeviceToPhysical(100), 0.0);
    gain.OnKnobTurned(50, 100, 1);
    CModelHardwareFace::Set(&hardware);
}

TEST_F(DetectorKnobHandlersTest, ASmartHandlerTurnsTheShownChannelsOnly) {
    CShownChannels shown;
    CEvtH_SmartGain smart;
    ASSERT_TRUE(smart.Attach());
    shown.imageViewer = false;
    shown.mask = 0b111;
    // The sequence narrows the mask: channel 2 is shown but not scanned, so a turn writes to 1 and
    // 3, and the entry 0 causes no write.
    shown.sequence = {1, 0, 3};
    smart.OnKnobTurned(5, 100, 1);
    KnobValueRecord record;
    smart.GetValueRecord(record);
    EXPECT_TRUE(signal.writes.empty());
    EXPECT_FALSE(record.Shown);

    shown.imageViewer = true;
    smart.OnKnobTurned(5, 100, 1);
    EXPECT_EQ(signal.writes, (std::vector<std::string>{"gain 1 505 publish", "gain 3 505 publish"}));
    smart.GetValueRecord(record);
    // After a turn and a record the handler is left on the last channel of the sequence.
    EXPECT_EQ(smart.GetChannel(), 3);
    EXPECT_TRUE(record.Shown);
}

TEST_F(DetectorKnobHandlersTest, EveryHandlerClassRegistersUnderItsIdentity) {
    CEventHandlerMap map;
    std::vector<std::string> registered;
    for (auto& handler : CreateEventHandlers()) {
        // Read before the move below, after which the pointer is empty.
        const std::string identity = handler->GetIdentity().ToUtf8();
        if (map.AddAttached(std::move(handler)))
            registered.push_back(identity);
    }
    EXPECT_EQ(registered.size(), 23u);
    for (const char* identity :
         {"class CEvtH_PMT1_HighVoltage", "class CEvtH_PMTNDD4_VideoOffset", "class CEvtH_SmartOffset",
          "class CEvtH_ZPosition", "class CEvtH_Macro", "class CEvtH_Empty"})
        EXPECT_NE(map.Lookup(CString(identity)), nullptr) << identity;
    EXPECT_EQ(map.Lookup(L"class CEvtH_PMT1_HighVoltage")->GetName(), L"Gain PMT 1");
    // The identity includes the word class and a space, so the bare class name finds nothing.
    EXPECT_EQ(map.Lookup(L"CEvtH_Macro"), nullptr);

    CModelHardwareFace::Set(nullptr);
    CEventHandlerMap withoutSignal;
    // 20 of the 23 handlers need a signal model; AddAttached does not keep a handler that fails to
    // attach.
    for (auto& handler : CreateEventHandlers())
        withoutSignal.AddAttached(std::move(handler));
    EXPECT_EQ(withoutSignal.GetCount(), 3u) << "only the macro, the empty and the z handler attach";
    EXPECT_EQ(withoutSignal.Lookup(L"class CEvtH_PMT1_HighVoltage"), nullptr);
    CModelHardwareFace::Set(&hardware);
}

} // namespace
