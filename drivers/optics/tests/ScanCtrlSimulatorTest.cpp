/*
 * Exercises the simulated scan controller, mostly through IDrvScanCtrlDevice. Initialize applies
 * the start format and speed, and calls that act on the unit, such as SetChannels, fail before it.
 * Speed, pixel size and channel count together limit the formats, the lines per transfer and the
 * channels on offer. Arming the trigger starts a thread that DeInitialize has to end, so the
 * fixture de-initialises after every test. The last test loads hand-built records of each layout.
 */
#include "drivers/optics/DrvScanCtrlSimulator.h"

#include "drivers/optics/tests/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace {

class ScanCtrlSimulatorTest : public SimulatorTest {
protected:
    // De-initialises even if a test stopped at a failed ASSERT with the trigger still armed. Tests
    // that have already done so make it a second call, which must do no harm.
    void TearDown() override {
        simulator.DeInitialize();
        SimulatorTest::TearDown();
    }
    CDrvScanCtrlSimulator simulator;
    IDrvScanCtrlDevice& controller = simulator;
};

TEST_F(ScanCtrlSimulatorTest, InitialisationAppliesTheStartSettings) {
    EXPECT_EQ(simulator.GetName(), CString(L"Scan Control (Sim)"));
    // The same controller works after Initialize, so the order of these two lines matters.
    EXPECT_EQ(ErrorOf([&] { controller.SetChannels(1); })->code, E_HW_PERFORMACTIONERROR);
    simulator.Initialize();
    LONG x = 0, y = 0;
    controller.GetFormat(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(LONG(512), LONG(512)));
    // A static call without an instance: the current format can be asked for without knowing the
    // controller.
    CDrvScanCtrlSimulator::GetCurrentFormat(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(LONG(512), LONG(512)));
    // The start speed is the first discrete speed, 1000 / 3 in whole numbers.
    EXPECT_EQ(controller.GetSpeed(), 333);
    EXPECT_EQ(controller.GetScanDirection(), 1);
    EXPECT_EQ(controller.GetSystemType(), 100);
    EXPECT_EQ(simulator.GetState(), CDrvScanCtrlSimulator::kStateBase + 1);
}

TEST_F(ScanCtrlSimulatorTest, SpeedsOutsideTheLimitsAreRefused) {
    simulator.Initialize();
    // The nearest values outside the range; 100 and 1000 themselves are accepted further down.
    for (LONG speed : {99, 1001}) {
        const auto error = ErrorOf([&] { controller.SetSpeed(speed); });
        ASSERT_TRUE(error) << speed;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    }
    EXPECT_EQ(ErrorOf([&] { controller.SetSpeed(1001); })->text,
              L"Scan Control (Sim): Speed = 1001 is not in [100, 1000]");
    controller.SetSpeed(100);
    controller.SetSpeed(1000);
    EXPECT_EQ(controller.GetSpeed(), 1000);
    // Discrete speeds are numbered from 1 to 3, so 0 and 4 are the first invalid numbers on either
    // side.
    EXPECT_EQ(ErrorOf([&] { controller.GetSpeedName(4); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { controller.GetSpeedId(0); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(ScanCtrlSimulatorTest, DiscreteSpeedsAreThirdsOfTheLimits) {
    CDiscreteSpeedArray speeds;
    controller.GetDiscreteSpeeds(speeds);
    // The third is cut to 333 before it is multiplied, so the last speed is 999 and not 1000.
    EXPECT_EQ(speeds, (CDiscreteSpeedArray{{333, 333.0, L"Speed 1 ", 100, 1},
                                           {666, 666.0, L"Speed 2 ", 101, 2},
                                           {999, 999.0, L"Speed 3 ", 102, 3}}));
    // A third of the maximum below the minimum: thirds of the range instead.
    EXPECT_EQ(simulator.put_SpeedDevMin(500), S_OK);
    EXPECT_EQ(
        (std::vector<LONG>{controller.GetSpeedId(1), controller.GetSpeedId(2), controller.GetSpeedId(3)}),
        (std::vector<LONG>{166, 332, 498}));
}

TEST_F(ScanCtrlSimulatorTest, FormatChoicesFitTheMemoryAndTheDataRate) {
    CScanFormatList formats;
    // The arguments after the list start with speed, channels and bits. Going from speed 400 with
    // 4 channels to 399 with 3 adds the two large formats; a single channel is offered ten formats
    // even at full speed.
    controller.GetPossibleFormats(formats, 400, 4, 8, 1);
    EXPECT_EQ(formats, (CScanFormatList{{64, 64}, {128, 128}, {256, 256}, {512, 32}, {512, 64}, {512, 512}}));
    controller.GetPossibleFormats(formats, 399, 3, 8, 1);
    EXPECT_EQ(
        formats,
        (CScanFormatList{
            {64, 64}, {128, 128}, {256, 256}, {512, 32}, {512, 64}, {512, 512}, {1024, 1024}, {2048, 2048}}));
    controller.GetPossibleFormats(formats, 1000, 1, 8, 1);
    EXPECT_EQ(formats.size(), 10u);
    EXPECT_EQ(controller.GetStandardFormats(formats), 10);
}

TEST_F(ScanCtrlSimulatorTest, LinesAndChannelsAreLimitedByTheMemory) {
    struct Case {
        LONG x, y, bits, channels, limited;
    };
    // The memory holds 16 MB: 1024 pixels of 2 bytes on 2 channels take 4096 bytes a line, which
    // allows 4096 lines, and 4096 pixels allow 1024. A request that fits stays as it is (32), and
    // zero lines on zero channels still give 1. The width 640 shows that the result can also be
    // larger than the request: 7 becomes 512.
    for (const Case c : {Case{1024, 100000, 16, 2, 4096}, Case{640, 7, 8, 1, 512}, Case{512, 32, 16, 8, 32},
                         Case{512, 0, 8, 0, 1}, Case{4096, 4096, 16, 2, 1024}}) {
        // The line count is passed by reference and changed in place, so the returned value and
        // the variable have to agree.
        LONG lines = c.y;
        EXPECT_EQ(controller.LimitLinesPerTransfer(c.x, lines, c.bits, c.channels), c.limited) << c.x;
        EXPECT_EQ(lines, c.limited);
    }
    // The limit drops from 8 channels to 3 between speed 399 and 400.
    EXPECT_EQ(controller.GetMaxChannels(512, 512, 399, 8, 1), 8);
    EXPECT_EQ(controller.GetMaxChannels(512, 512, 400, 8, 1), 3);
    // Here the memory decides: a frame of 2048 x 2048 at 2 bytes takes 8 MB, so two fit.
    EXPECT_EQ(controller.GetMaxChannels(2048, 2048, 100, 16, 1), 2);
    // Before Initialize there is no channel to offer. Afterwards the start settings apply, 512 x
    // 512 at speed 333, which is below 400 and so allows 8.
    EXPECT_EQ(controller.GetMaxChannelsNow(8, 1), 0);
    simulator.Initialize();
    EXPECT_EQ(controller.GetMaxChannelsNow(8, 1), 8);
    EXPECT_EQ(controller.GetYLength(), 512 + 163);
}

TEST_F(ScanCtrlSimulatorTest, ThePhotodiodeCountsToAHundredAndStartsAgain) {
    IDrvPhotoDiode& diode = simulator;
    std::vector<LONG> readings;
    // 102 readings cover the whole cycle of 101 values and one more. The counter is raised before
    // it is returned, so the first reading is 1, the hundredth is 100, and 0 appears only after
    // the wrap.
    for (int i = 0; i < 102; ++i)
        readings.push_back(diode.ReadRaw());
    EXPECT_EQ(readings.front(), 1);
    EXPECT_EQ(readings[99], 100);
    EXPECT_EQ(readings[100], 0);
    EXPECT_EQ(readings[101], 1);
    EXPECT_EQ(diode.GetMaxRaw(), 100);
}

TEST_F(ScanCtrlSimulatorTest, TriggerLinesAndTheRealtimePeriod) {
    CTriggerQualifierList inputs;
    controller.GetInputTriggerQualifiers(inputs);
    EXPECT_EQ(inputs, (CTriggerQualifierList{eNoTrigger, eInTrigger3, eInTrigger4}));
    CTriggerQualifierList outputs;
    controller.GetOutputTriggerQualifiers(outputs);
    EXPECT_EQ(outputs,
              (CTriggerQualifierList{eNoTrigger, eOutTrigger1, eOutTrigger2, eOutTrigger3, eOutTrigger4}));
    // -1 stands for anything that is not an input line; the inputs on offer count from 0, starting
    // at eInTrigger3.
    EXPECT_EQ(controller.GetTriggerInput(eNoTrigger), -1);
    EXPECT_EQ(controller.GetTriggerInput(eOutTrigger1), -1);
    EXPECT_EQ(controller.GetTriggerInput(eInTrigger3), 0);
    EXPECT_EQ(controller.SetOutputTrigger(eInTrigger4, true), 8);
    EXPECT_EQ(controller.SetOutputTrigger(eOutTrigger1, true), 0);
    // The period counts in units of 100 microseconds and is cut, not rounded: 1.9 becomes 1.
    EXPECT_EQ(controller.SecondsToRealtimePeriod(0.00019), 1);
    EXPECT_DOUBLE_EQ(controller.RealtimePeriodToSeconds(5000), 0.5);
    // The simulator does not keep the period, so reading it back gives 0 and not 77.
    controller.SetRealtimePeriod(77);
    controller.SendRealtimePeriod();
    EXPECT_EQ(controller.GetRealtimePeriod(), 0);
}

TEST_F(ScanCtrlSimulatorTest, TheFcsTriggerReportsTheEnabledInputLinesWhileTheWatchIsOnAndTheUnitIsFree) {
    simulator.Initialize();
    controller.SetOutputTrigger(eInTrigger1, true);
    EXPECT_EQ(controller.ReadFcsTrigger(), 0);
    controller.ArmTrigger(true, 100);
    EXPECT_EQ(controller.ReadFcsTrigger(), 1);
    controller.SetOutputTrigger(eInTrigger3, true);
    EXPECT_EQ(controller.ReadFcsTrigger(), 5);
    simulator.HoldFcsTrigger(true);
    EXPECT_EQ(controller.ReadFcsTrigger(), 0);
    simulator.HoldFcsTrigger(false);
    controller.SetOutputTrigger(eInTrigger1, false);
    controller.SetOutputTrigger(eInTrigger3, false);
    // The watch is still on and the unit is free again; the result is 0 because no line is
    // enabled.
    EXPECT_EQ(controller.ReadFcsTrigger(), 0);
    // Counts every ReadFcsTrigger call above, including the three that returned 0.
    EXPECT_EQ(simulator.GetFcsTriggerReads(), 5);
    controller.ArmTrigger(false, 0);
    simulator.DeInitialize();
}

TEST_F(ScanCtrlSimulatorTest, DeInitialisationEndsAPausingTriggerThreadAtOnce) {
    simulator.Initialize();
    // A pass pauses a minute: the de-initialisation must cut the pause short, not wait for it.
    controller.ArmTrigger(true, 60000);
    EXPECT_TRUE(controller.IsTriggerArmed());
    simulator.DeInitialize();
    EXPECT_FALSE(simulator.IsInitialized());
    // A second round shows that the device can be used again after the thread was cut short, and
    // that disarming works without arming first.
    simulator.Initialize();
    controller.ArmTrigger(false, 0);
    simulator.DeInitialize();
}

TEST_F(ScanCtrlSimulatorTest, EveryRecordVersionIsRead) {
    const std::vector<BYTE> base = StoreAs<CPhysicalDevice>(simulator);
    // Builds a record by hand: the version, the bytes of the CPhysicalDevice base, then the fields
    // of that version in order.
    auto record = [&](DWORD version, std::initializer_list<std::vector<BYTE>> parts) {
        ArchiveBytes bytes;
        bytes.Dword(version);
        std::vector<BYTE> all = bytes.Get();
        all.insert(all.end(), base.begin(), base.end());
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const auto dwords = [](std::initializer_list<DWORD> values) {
        ArchiveBytes bytes;
        for (DWORD value : values)
            bytes.Dword(value);
        return bytes.Get();
    };
    const auto doubles = [](std::initializer_list<double> values) {
        std::vector<BYTE> bytes;
        for (double value : values) {
            const auto* raw = reinterpret_cast<const BYTE*>(&value);
            bytes.insert(bytes.end(), raw, raw + sizeof value);
        }
        return bytes;
    };
    // The expected values are the phase limit, the internal magnification and the system type. The
    // layouts do not simply grow: versions 2 and 3 carry two extra doubles (7.0 and 8.0) ahead of
    // the magnification, and version 4 leaves them out, so 0.8 follows the integers directly.
    // Missing fields load as 2048, 0.6 and -1; that -1 differs from the 100 of a new controller.
    const std::vector<std::pair<std::vector<BYTE>, std::tuple<LONG, double, LONG>>> cases = {
        {record(0, {dwords({200, 900})}), {2048, 0.6, -1}},
        {record(1, {dwords({200, 900, 5, 1500})}), {1500, 0.6, -1}},
        {record(2, {dwords({200, 900, 5, 1500}), doubles({7.0, 8.0})}), {1500, 0.6, -1}},
        {record(3, {dwords({200, 900, 5, 1500}), doubles({7.0, 8.0}), doubles({0.8})}), {1500, 0.8, -1}},
        {record(4, {dwords({200, 900, 5, 1500}), doubles({0.8})}), {1500, 0.8, -1}},
        {record(5, {dwords({200, 900, 5, 1500}), doubles({0.8}), dwords({100})}), {1500, 0.8, 100}},
    };
    for (const auto& [bytes, expected] : cases) {
        CDrvScanCtrlSimulator loaded;
        Load(loaded, bytes);
        EXPECT_EQ(loaded.GetSpeedCodeMin(), 200);
        EXPECT_EQ(loaded.GetSpeedCodeMax(), 900);
        EXPECT_EQ(loaded.GetPhaseDevMax(), std::get<0>(expected));
        EXPECT_DOUBLE_EQ(loaded.GetInternalMagnification(), std::get<1>(expected));
        LONG systemType = 0;
        loaded.get_SystemType(&systemType);
        EXPECT_EQ(systemType, std::get<2>(expected));
        CDrvScanCtrlSimulator again;
        Load(again, Store(loaded));
        // Compares two stores of the loaded state, since the input may have an older layout.
        EXPECT_EQ(Store(again), Store(loaded));
    }
    // The version is refused although no fields follow it.
    EXPECT_EQ(ErrorOf([&] { Load(simulator, record(6, {})); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
