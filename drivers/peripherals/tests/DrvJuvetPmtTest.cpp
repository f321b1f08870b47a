/*
 * Tests two PMT drivers that need two boards at once: a micro-controller board played by a
 * scripted serial peer and a state-machine board behind a simulated PIO24 card. High voltage is
 * checked as serial text, the video offset as register writes in the simulation's log. SetUp
 * builds the devices and gives both drivers the same settings, but starts neither. Serial replies
 * must be queued before the call that asks for them, and the log must be cleared before writes are
 * counted. Other tests assemble archive records by hand to load older versions, and reach the
 * drivers through COM automation.
 */
#include "drivers/peripherals/DrvJuvetPmt.h"

#include "drivers/peripherals/tests/JuvetBoardTest.h"
#include "drivers/transport/DrvPIO24.h"
#include "drivers/transport/tests/StateMachineTestBoard.h"
#include "platform/com/testing/Automation.h"

#include <cmath>
#include <limits>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// One expected row of a knob table. The steps times the table's value per step come close to the
// voltage in the text: 2 steps of 49.0 make 98 for "100V per turn".
struct KnobEntry {
    const wchar_t* text;
    LONG steps;
};

class DrvJuvetPmtTest : public JuvetBoardTest {
protected:
    void SetUp() override {
        JuvetBoardTest::SetUp();
        RegisterPio24Server();
        simulation = Pio24Simulation();
        ASSERT_TRUE(simulation);
        simulation->Reset();
        CDevice* root = Add<CPhysicalDevice>();
        auto* pio = Add<CDrvPIO24>(root);
        stateMachine = Add<CDrvStateMachineBase>(root);
        stateMachine->SetPort(pio);
        juvet1 = Add<CDrvJuvet1Pmt>();
        Configure(*juvet1);
        juvet2 = Add<CDrvJuvet2Pmt>();
        Configure(*juvet2);
    }

    void TearDown() override {
        // The devices go first, while the simulation they work on is still held; only then is its
        // reference released and the base fixture torn down.
        container.DeleteAllDevices();
        simulation = CComPtr<IPio24BoardSimulation>();
        JuvetBoardTest::TearDown();
    }

    // Sets the four things Initialize asks for. The detector number 3 reappears as the first
    // argument of the serial commands, and the channel chooses where the offset is written.
    // Calling it again restores a driver in which a test has cleared one of them.
    template <class I> void Configure(TJuvetPmt<I>& pmt) {
        pmt.SetBoard(board);
        pmt.SetStateMachine(stateMachine);
        pmt.SetDetectorNumber(3);
        pmt.SetLogicalChannel(1);
    }

    void InitializeJuvet1() {
        ExpectGreeting();
        juvet1->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    // The board answers the non-linear offset range, then the high-voltage range.
    void InitializeJuvet2(const std::string& highVoltage = "0 255 0.0 4.9") {
        ExpectGreeting();
        ExpectBoardPlain(peer, "nlofranged 3", "0 100 0.0 1.0");
        // The reply holds the lowest position, the span, the lowest voltage and the volts per
        // step, so the default gives positions 0 to 255 and a maximum of 255 * 4.9 = 1249.5.
        ExpectBoardPlain(peer, "hvranged 3", highVoltage);
        juvet2->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    // The offset register writes since the log was cleared: (channel, value) pairs.
    std::vector<std::pair<LONG, LONG>> OffsetWrites() const {
        std::vector<std::pair<LONG, LONG>> writes;
        const ULONG count = simulation->GetWriteCount();
        for (ULONG index = 0; index < count; ++index) {
            const Pio24RegisterWrite write = simulation->GetWrite(index);
            // Writes to other registers are skipped, and the order of the rest is kept.
            if (write.reg == 24)
                writes.emplace_back(write.subAddress, write.value);
        }
        return writes;
    }

    static void ExpectTable(const CPanelBoxSelectivityArray& table, LONG maxSteps, LONG defaultSteps,
                            double valuePerStep, std::initializer_list<KnobEntry> entries) {
        EXPECT_EQ(table.GetMinSteps(), 1);
        EXPECT_EQ(table.GetMaxSteps(), maxSteps);
        EXPECT_EQ(table.GetDefaultSteps(), defaultSteps);
        EXPECT_DOUBLE_EQ(table.GetValuePerStep(), valuePerStep);
        EXPECT_EQ(table.GetUnit(), CString(L"V"));
        ASSERT_EQ(table.GetSize(), LONG(entries.size()));
        LONG index = 0;
        for (const KnobEntry& entry : entries) {
            EXPECT_EQ(table.GetAt(index).text, CString(entry.text)) << index;
            EXPECT_EQ(table.GetAt(index).steps, entry.steps) << index;
            ++index;
        }
    }

    CComPtr<IPio24BoardSimulation> simulation;
    CDrvStateMachineBase* stateMachine = nullptr;
    CDrvJuvet1Pmt* juvet1 = nullptr;
    CDrvJuvet2Pmt* juvet2 = nullptr;
};

TEST_F(DrvJuvetPmtTest, CreatedByClassNameAndNamedAfterTheDetector) {
    for (const char* name : {"CDrvJuvet1Pmt", "CDrvJuvet2Pmt"}) {
        const CRuntimeClass* type = CRuntimeClass::FromName(name);
        ASSERT_NE(type, nullptr) << name;
        CDeviceOwner created(static_cast<CDevice*>(type->CreateObject()));
        EXPECT_NE(dynamic_cast<IDrvDetectionDevice*>(created.get()), nullptr) << name;
    }
    struct Case {
        LONG number;
        const wchar_t* juvet1;
        const wchar_t* juvet2;
    };
    for (const Case& c : {Case{5, L"Detector Trans (Juvet1)", L"Detector Trans (Juvet2)"},
                          Case{2, L"Detector 2 (Juvet1)", L"Detector 2 (Juvet2)"}}) {
        EXPECT_EQ(juvet1->put_DetectorNumber(c.number), S_OK);
        EXPECT_EQ(juvet2->put_DetectorNumber(c.number), S_OK);
        EXPECT_EQ(juvet1->GetName(), CString(c.juvet1));
        EXPECT_EQ(juvet2->GetName(), CString(c.juvet2));
    }
    // The description follows the logical channel, the name does not.
    for (const auto& [channel, description] :
         {std::pair{1, L"PMT 1"}, std::pair{10, L"PMT 10"}, std::pair{100, L"PMT Trans"},
          std::pair{11, L"PMT ???"}, std::pair{0, L"PMT ???"}}) {
        EXPECT_EQ(juvet1->put_LogicalChannel(channel), S_OK);
        EXPECT_EQ(juvet1->GetDescription(), CString(description)) << channel;
    }
    EXPECT_EQ(juvet1->GetName(), CString(L"Detector 2 (Juvet1)"));
}

TEST_F(DrvJuvetPmtTest, Juvet1HighVoltageRangeExistsOnlyWhileInitialized) {
    const auto highVoltage = [&] {
        return std::tuple{juvet1->GetHighVoltageDevMin(), juvet1->GetHighVoltageDevMax(),
                          juvet1->GetHighVoltageMin(), juvet1->GetHighVoltageMax()};
    };
    EXPECT_EQ(highVoltage(), std::tuple(-1, -1, -1.0, -1.0));
    // The offset range is the configured one throughout.
    EXPECT_EQ(juvet1->GetVideoOffsetDevMin(), 0);
    EXPECT_EQ(juvet1->GetVideoOffsetDevMax(), 255);
    // 0.78125 times the 256 positions from 0 to 255 gives 200.
    EXPECT_DOUBLE_EQ(juvet1->GetVideoOffsetResolution(), 0.78125);

    InitializeJuvet1();
    EXPECT_TRUE(juvet1->IsInitialized());
    EXPECT_EQ(juvet1->GetState(), 73);
    const auto [devMin, devMax, min, max] = highVoltage();
    EXPECT_EQ(devMin, 0);
    EXPECT_EQ(devMax, 255);
    EXPECT_DOUBLE_EQ(min, 0.0);
    EXPECT_DOUBLE_EQ(max, 1249.5);
    BSTR unit = nullptr;
    EXPECT_EQ(juvet1->get_HighVoltageMax_Unit(&unit), S_OK);
    EXPECT_EQ(platform::BstrToWide(unit), L"V");
    SysFreeString(unit);
    EXPECT_DOUBLE_EQ(juvet1->GetVideoOffsetResolution(), 0.78125);

    // Either board going down takes the range with it.
    stateMachine->DeInitialize();
    // The micro-controller board has not been stopped, but the driver counts as initialized only
    // with both boards running, and the high-voltage limits fall back to -1.
    EXPECT_FALSE(juvet1->IsInitialized());
    EXPECT_EQ(juvet1->GetHighVoltageDevMax(), -1);
}

TEST_F(DrvJuvetPmtTest, InitializeNeedsBothBoardsTheNumberAndTheChannel) {
    // Without a state-machine board the call fails with a configuration error, and no greeting is
    // queued because none is expected on the serial line.
    juvet1->SetStateMachine(nullptr);
    EXPECT_EQ(ErrorOf([&] { juvet1->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(juvet1->HasError());
    EXPECT_FALSE(juvet1->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { juvet1->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);

    juvet1->SetStateMachine(stateMachine);
    for (const auto& unset : std::vector<std::function<void()>>{[&] { juvet1->SetDetectorNumber(-1); },
                                                                [&] { juvet1->SetLogicalChannel(0); }}) {
        Configure(*juvet1);
        unset();
        // The first failed round can leave the board started, and a started board sends no second
        // greeting; an expectation queued for it would stay open and fail WaitForScriptDone.
        if (!board->IsInitialized())
            ExpectGreeting();
        EXPECT_EQ(ErrorOf([&] { juvet1->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
        EXPECT_TRUE(peer.WaitForScriptDone());
        EXPECT_FALSE(juvet1->IsInitialized());
        EXPECT_EQ(juvet1->GetHighVoltageDevMax(), -1);
    }
}

TEST_F(DrvJuvetPmtTest, HighVoltageGoesToTheBoardOffsetToTheStateMachine) {
    EXPECT_EQ(ErrorOf([&] { juvet1->SetHighVoltage(10); })->code, E_HW_PERFORMACTIONERROR);
    InitializeJuvet1();
    ExpectBoardPlain(peer, "shv 3 1200");
    juvet1->SetHighVoltage(1200);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(juvet1->GetHighVoltage(), 1200);
    // The upper device limit is 255, yet 1200 was sent and 100000 counts as in range: this driver
    // does not hold high voltage to its limits, unlike the offset below.
    EXPECT_TRUE(juvet1->IsHighVoltageDevInRange(100000));

    simulation->ClearLog();
    juvet1->SetVideoOffset(0);
    juvet1->SetVideoOffset(255);
    // The state-machine board writes 255 minus the offset into the channel's register.
    EXPECT_EQ(OffsetWrites(), (std::vector<std::pair<LONG, LONG>>{{2, 255}, {2, 0}}));
    EXPECT_EQ(juvet1->GetVideoOffset(), 255);

    simulation->ClearLog();
    // The configured maximum is 255. A refused offset must neither reach the register nor replace
    // the remembered value.
    const auto refused = ErrorOf([&] { juvet1->SetVideoOffset(256); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(OffsetWrites().empty());
    EXPECT_EQ(juvet1->GetVideoOffset(), 255);
}

TEST_F(DrvJuvetPmtTest, ChannelMaskWhileInitializedAndActive) {
    EXPECT_EQ(juvet1->GetChannelMask(), 0);
    EXPECT_EQ(ErrorOf([&] { juvet1->Activate(); })->code, E_HW_PERFORMACTIONERROR);
    InitializeJuvet1();
    EXPECT_EQ(juvet1->GetChannelMask(), 0);
    juvet1->Activate();
    // Detector number n takes bit n - 1, so 3 gives 1 << 2 = 4, and 33 would need bit 32.
    EXPECT_EQ(juvet1->GetChannelMask(), 4);
    juvet1->Deactivate();
    EXPECT_EQ(juvet1->GetChannelMask(), 0);
    // A number the 32-bit mask has no bit for.
    juvet1->Activate();
    juvet1->SetDetectorNumber(33);
    EXPECT_EQ(juvet1->GetChannelMask(), 0);
}

TEST_F(DrvJuvetPmtTest, KnobTablesOfTheConfiguredRanges) {
    CDrvJuvet1Pmt loaded;
    Load(loaded, Store(*juvet1));
    // A step is ten device units, 10 * 4.9 = 49.0, and the counts are rounded: 100 / 49 gives 2
    // and 1000 / 49 gives 20. The last entry repeats the default of 5 steps, 5 * 49 = 245.
    ExpectTable(*loaded.GetSelectivityArray(0), 50, 5, 49.0,
                {{L"100V per turn", 2}, {L"1000V per turn", 20}, {L"others (245V per turn)", 5}});
    // Here a step is 10 * 0.78125 = 7.8125; 10 / 7.8125 = 1.28 becomes 1 and 100 / 7.8125 = 12.8
    // becomes 13. The default of 5 steps is 39.06, shown as 39.
    ExpectTable(*loaded.GetSelectivityArray(1), 50, 5, 7.8125,
                {{L"10V per turn", 1}, {L"100V per turn", 13}, {L"others (39V per turn)", 5}});
    EXPECT_EQ(loaded.GetSelectivityArray(2), nullptr);
}

TEST_F(DrvJuvetPmtTest, AnOffsetRangeWithoutAFinitePositiveStepLeavesTheKnobTable) {
    // A valid table is built first; the rounds below check that a range without a usable step
    // leaves exactly this one in place.
    juvet1->BuildKnobSteps(1);
    struct Case {
        LONG devMin;
        LONG devMax;
        double min;
        double max;
    };
    // In turn: equal limits give a step of 0, swapped limits a negative step, positions 5 to 4
    // count 4 - 5 + 1 = 0 and leave nothing to divide by, and NaN gives no step at all.
    for (const Case& range :
         {Case{0, 255, 100.0, 100.0}, Case{0, 255, 100.0, -100.0}, Case{5, 4, -100.0, 100.0},
          Case{0, 255, std::numeric_limits<double>::quiet_NaN(), 100.0}}) {
        juvet1->put_VideoOffsetDevMin(range.devMin);
        juvet1->put_VideoOffsetDevMax(range.devMax);
        juvet1->put_VideoOffsetMin(range.min);
        juvet1->put_VideoOffsetMax(range.max);
        juvet1->BuildKnobSteps(1);
        const CPanelBoxSelectivityArray& table = *juvet1->GetSelectivityArray(1);
        EXPECT_DOUBLE_EQ(table.GetValuePerStep(), 7.8125) << range.min << " " << range.max;
        EXPECT_EQ(table.GetSize(), 3) << range.min << " " << range.max;
    }
}

TEST_F(DrvJuvetPmtTest, Juvet2ReadsItsRangesAndSwitchesTheNonLinearMode) {
    // Read like the default reply: 10 + 200 = 210 is the highest position, 100 + 200 * 5 = 1100
    // the highest voltage, and a knob step of ten units is 10 * 5 = 50.
    InitializeJuvet2("10 200 100.0 5.0");
    EXPECT_EQ(juvet2->GetHighVoltageDevMin(), 10);
    EXPECT_EQ(juvet2->GetHighVoltageDevMax(), 210);
    EXPECT_DOUBLE_EQ(juvet2->GetHighVoltageMax(), 1100.0);
    EXPECT_EQ(juvet2->GetNonLinearOffsetRange().range, 100);
    // The knob table follows the range just read.
    EXPECT_DOUBLE_EQ(juvet2->GetSelectivityArray(0)->GetValuePerStep(), 50.0);

    // High voltage goes out as shvd here, where the Juvet1 driver sends shv. One expectation is
    // queued before each call, so a command is tied to the setter that follows it.
    ExpectBoardPlain(peer, "shvd 3 99");
    juvet2->SetHighVoltage(99);
    ExpectBoardPlain(peer, "snlen 3 1");
    juvet2->SetExtDynActive(true);
    ExpectBoardPlain(peer, "snlofd 3 7");
    juvet2->SetExtDynOffset(7);
    ExpectBoardPlain(peer, "snlgnd 3 9");
    juvet2->SetExtDynGain(9);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(juvet2->SupportsExtDyn());
    EXPECT_TRUE(juvet2->IsExtDynActive());
    EXPECT_EQ(juvet2->GetExtDynOffset(), 7);
    EXPECT_EQ(juvet2->GetExtDynGain(), 9);

    // The detection unit checks the offset range; the driver passes any value on.
    simulation->ClearLog();
    juvet2->SetVideoOffset(300);
    EXPECT_EQ(OffsetWrites().size(), 1u);
    EXPECT_EQ(juvet2->GetVideoOffset(), 300);
}

TEST_F(DrvJuvetPmtTest, Juvet2RangeRepliesThatDoNotParseLeaveTheirRange) {
    // The high-voltage reply cannot be read. Initialize still succeeds, and the range and the
    // resolution both read 0.
    InitializeJuvet2("x");
    EXPECT_TRUE(juvet2->IsInitialized());
    EXPECT_EQ(juvet2->GetHighVoltageDevRange(), 0);
    EXPECT_DOUBLE_EQ(juvet2->GetHighVoltageResolution(), 0.0);
}

TEST_F(DrvJuvetPmtTest, Juvet1ArchiveVersions) {
    juvet1->put_VideoOffsetDevMax(200);
    juvet1->put_VideoOffsetMin(-50.0);
    juvet1->SetLogicalChannel(4);
    const std::vector<BYTE> current = Store(*juvet1);
    ASSERT_EQ(current[0], 2);

    CDrvJuvet1Pmt copy;
    Load(copy, current);
    // The archive's links to the boards turn into pointers by way of the container, so it must be
    // set before the getters are asked.
    copy.SetContainer(&container);
    EXPECT_EQ(copy.GetDetectorNumber(), 3);
    EXPECT_EQ(copy.GetStateMachine(), stateMachine);
    EXPECT_EQ(copy.GetBoard(), board);
    EXPECT_EQ(copy.GetVideoOffsetDevMax(), 200);
    EXPECT_DOUBLE_EQ(copy.GetVideoOffsetMin(), -50.0);
    EXPECT_EQ(copy.GetLogicalChannel(), 4);
    EXPECT_EQ(Store(copy), current);

    // Version 1 lacks the logical channel, so the device cannot start until one is set.
    std::vector<BYTE> first(current.begin(), current.end() - 4);
    // Cutting four bytes off the end has removed the logical channel, the last field. The version
    // must now say 1, as version 2 would make the load look for it.
    first[0] = 1;
    CDrvJuvet1Pmt older;
    Load(older, first);
    EXPECT_EQ(older.GetLogicalChannel(), 0);
    EXPECT_EQ(older.GetVideoOffsetDevMax(), 200);

    // Version 0 holds the number only and names the first state-machine board.
    const std::vector<BYTE> base = StoreAs<CDrvMicroControllerDevice>(*juvet1);
    std::vector<BYTE> zero = ArchiveBytes().Dword(0).Get();
    zero.insert(zero.end(), base.begin(), base.end());
    const std::vector<BYTE> number = ArchiveBytes().Dword(3).Get();
    zero.insert(zero.end(), number.begin(), number.end());
    // The record holds no board name, so the load falls back on this fixed one; the board must
    // bear it before the container is set.
    stateMachine->SetName(L"State Machine V1");
    CDrvJuvet1Pmt oldestPmt;
    Load(oldestPmt, zero);
    oldestPmt.SetContainer(&container);
    EXPECT_EQ(oldestPmt.GetStateMachine(), stateMachine);
    EXPECT_EQ(oldestPmt.GetVideoOffsetDevMax(), 255);

    std::vector<BYTE> unknown = current;
    unknown[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(copy, unknown); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvJuvetPmtTest, Juvet2ArchiveWrapsTheJuvet1Record) {
    const std::vector<BYTE> juvet1Record = Store(*juvet1);
    // Version 3 is the version word 3 followed by a complete Juvet1 record, which begins with a
    // version word of its own.
    std::vector<BYTE> wrapped = ArchiveBytes().Dword(3).Get();
    wrapped.insert(wrapped.end(), juvet1Record.begin(), juvet1Record.end());

    // A version-2 record holds the Juvet1 fields without an inner version word.
    CDrvJuvet2Pmt older;
    // The Juvet1 record starts with 2, so this driver takes it for its own version 2.
    Load(older, juvet1Record);
    older.SetContainer(&container);
    EXPECT_EQ(older.GetStateMachine(), stateMachine);
    EXPECT_EQ(older.GetLogicalChannel(), 1);
    // Such a load leaves the knob tables to the next Initialize.
    EXPECT_EQ(older.GetSelectivityArray(0)->GetSize(), 1);
    EXPECT_EQ(Store(older), wrapped);

    // Versions 1 and 0 likewise hold the fields of the Juvet1 versions 1 and 0.
    std::vector<BYTE> first(juvet1Record.begin(), juvet1Record.end() - 4);
    first[0] = 1;
    CDrvJuvet2Pmt firstVersion;
    Load(firstVersion, first);
    EXPECT_EQ(firstVersion.GetLogicalChannel(), 0);
    EXPECT_EQ(firstVersion.GetDetectorNumber(), 3);
    std::vector<BYTE> zero = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> base = StoreAs<CDrvMicroControllerDevice>(*juvet2);
    zero.insert(zero.end(), base.begin(), base.end());
    const std::vector<BYTE> number = ArchiveBytes().Dword(4).Get();
    zero.insert(zero.end(), number.begin(), number.end());
    CDrvJuvet2Pmt zeroVersion;
    Load(zeroVersion, zero);
    EXPECT_EQ(zeroVersion.GetDetectorNumber(), 4);
    stateMachine->SetName(L"State Machine V1");
    zeroVersion.SetContainer(&container);
    EXPECT_EQ(zeroVersion.GetStateMachine(), stateMachine);

    CDrvJuvet2Pmt current;
    Load(current, wrapped);
    EXPECT_EQ(current.GetDetectorNumber(), 3);
    // Unlike the version 2 load, this one builds the knob tables, hence three entries and not one.
    EXPECT_EQ(current.GetSelectivityArray(0)->GetSize(), 3);

    std::vector<BYTE> unknown = wrapped;
    unknown[0] = 4;
    EXPECT_EQ(ErrorOf([&] { Load(current, unknown); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvJuvetPmtTest, AutomationLinksOnlyAStateMachineBoard) {
    IDispatch* linked = nullptr;
    EXPECT_EQ(juvet1->get_StateMachine(&linked), S_OK);
    ASSERT_NE(linked, nullptr);
    linked->Release();

    VARIANT choices;
    EXPECT_EQ(juvet1->get_StateMachine_Choices(&choices), S_OK);
    const auto boards = Choices(choices);
    EXPECT_EQ(boards.size(), 2u);

    IDispatch* notABoard = nullptr;
    ASSERT_EQ(board->QueryDispatch(&notABoard), S_OK);
    // The property accepts a device of another kind with S_OK but clears the link, so success
    // alone does not tell that a board is linked.
    EXPECT_EQ(juvet1->put_StateMachine(notABoard), S_OK);
    notABoard->Release();
    EXPECT_EQ(juvet1->GetStateMachine(), nullptr);

    EXPECT_EQ(juvet1->get_LogicalChannel_Choices(&choices), S_OK);
    const auto channels = Choices(choices);
    ASSERT_EQ(channels.size(), 11u);
    EXPECT_EQ(channels[9], std::pair(CString(L"Channel 10"), LONG(10)));
    EXPECT_EQ(channels[10], std::pair(CString(L"Channel Transmission"), LONG(100)));

    // The Juvet2 interface serves the Juvet1 members by name.
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(juvet2->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"DetectorNumber", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(juvet2->GetName(), CString(L"Detector Trans (Juvet2)"));
    EXPECT_EQ(PutProperty(dispatch.Get(), u"VideoOffsetMax", COleVariant(50.0)).hr, S_OK);
    EXPECT_DOUBLE_EQ(juvet2->GetVideoOffsetMax(), 50.0);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"HighVoltageMin_Unit").result.bstrVal, std::u16string_view(u"V"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"HighVoltageDevMax").result.lVal, -1);
    EXPECT_NE(GetProperty(dispatch.Get(), u"MicroController").result.pdispVal, nullptr);
}

TEST_F(DrvJuvetPmtTest, ARemovedStateMachineBoardIsForgottenAndFoundAgain) {
    const CString name = stateMachine->GetName();
    // Name and parent are read before the removal, while the old device can still be used.
    CDevice* root = container.GetParent(stateMachine);
    container.RemoveDevice(stateMachine);
    EXPECT_EQ(juvet1->GetStateMachine(), nullptr);
    stateMachine = Add<CDrvStateMachineBase>(root);
    stateMachine->SetName(name);
    // The new board is another object under the same name; the driver finds it by that name
    // without being linked again.
    EXPECT_EQ(juvet1->GetStateMachine(), stateMachine);
}

} // namespace
