#include "drivers/peripherals/DrvPanelBox.h"

#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/LMessageBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// The code of the last message of the general list.
DWORD LastCode() {
    const CLMessageBase* last = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    return last ? last->GetCode() : 0;
}

// A port that notes the last message when it is de-initialised: what its device logged before.
class CRecordingPort : public CDrvV24 {
public:
    void DeInitialize() override {
        if (IsInitialized())
            m_codeBeforeDeInitialize = LastCode();
        CDrvV24::DeInitialize();
    }
    DWORD m_codeBeforeDeInitialize = 0;
};

// A serial panel box on the pseudo-terminal "COM3", polling without a pause.
class DrvPanelBoxTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        container.RemoveDevice(port);
        recordingPort = Add<CRecordingPort>();
        recordingPort->SetName(L"COM3");
        port = recordingPort;
        box = Add<CDrvPanelBox>();
        box->SetPort(port);
        box->put_SleepTime(0);
    }

    void Initialize() {
        peer.Expect(std::string(1, '\x01'));
        box->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    CRecordingPort* recordingPort = nullptr;
    CDrvPanelBox* box = nullptr;
};

TEST_F(DrvPanelBoxTest, InitialisationGreetsTheBox) {
    Initialize();
    EXPECT_TRUE(box->IsInitialized());
    EXPECT_EQ(peer.Received(), std::string(1, '\x01'));
    EXPECT_EQ(box->GetName(), CString(L"Serial Control Panel"));
    EXPECT_EQ(box->GetState(), 118);
}

TEST_F(DrvPanelBoxTest, WithoutAPortInitialisationFailsAndKeepsTheErrorFlag) {
    box->SetPort(nullptr);
    EXPECT_EQ(ErrorOf([&] { box->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(box->HasError());
    EXPECT_EQ(box->GetState(), 119);
}

TEST_F(DrvPanelBoxTest, KnobReportsAreCountedPerKnob) {
    struct Case {
        std::string reports;
        size_t knob;
        LONG count;
    };
    const Case cases[] = {
        {"\x3F", 0, 1},         {"\x3D", 0, -1}, {"\x27", 6, 1},
        {"\x3F\x3F\x3D", 0, 1}, {"\x1F", 0, 0},  {std::string("\x3F\x00\x3F", 3), 0, 1},
    };
    Initialize();
    for (const Case& item : cases) {
        peer.Push(item.reports);
        CPanelBoxEventArray counts;
        box->ReadKnobCounts(counts);
        ASSERT_EQ(counts.size(), 7u);
        for (size_t knob = 0; knob < counts.size(); ++knob)
            EXPECT_EQ(counts[knob], knob == item.knob ? item.count : 0)
                << testing::PrintToString(item.reports);
    }
}

TEST_F(DrvPanelBoxTest, AKnobBeyondThePanelsIsAConfigurationError) {
    Initialize();
    // 0x1F counts nothing but still names knob 0.
    for (const auto& [reports, panels] : {std::pair{"\x23", 7L}, {"\x1F", 0L}}) {
        box->put_Panels(panels);
        peer.Push(reports);
        const auto error = ErrorOf([&] {
            CPanelBoxEventArray counts;
            box->ReadKnobCounts(counts);
        });
        ASSERT_TRUE(error) << reports;
        EXPECT_EQ(error->code, E_HW_CONFIGERROR);
        EXPECT_FALSE(box->IsPolling());
    }
}

TEST_F(DrvPanelBoxTest, TheCountListFollowsPanelsWithinItsBounds) {
    Initialize();
    for (const auto& [panels, entries] : {std::pair{-3L, 0u}, {8L, 8u}, {1000L, 255u}}) {
        box->put_Panels(panels);
        peer.Push("\x3F");
        CPanelBoxEventArray counts;
        if (panels < 0) {
            EXPECT_TRUE(ErrorOf([&] { box->ReadKnobCounts(counts); }));
        } else {
            box->ReadKnobCounts(counts);
            ASSERT_EQ(counts.size(), size_t(entries));
            EXPECT_EQ(counts[0], 1);
        }
        EXPECT_EQ(counts.size(), size_t(entries));
        LONG stored = 0;
        box->get_Panels(&stored);
        EXPECT_EQ(stored, panels);
    }
}

TEST_F(DrvPanelBoxTest, BreakFromAnotherThreadEndsAPendingPoll) {
    Initialize();
    std::atomic<bool> done = false;
    CPanelBoxEventArray counts;
    std::thread poll([&] {
        box->ReadKnobCounts(counts);
        done = true;
    });
    // A break that comes before the poll waits is lost, so it is repeated until the poll returns.
    while (!done) {
        box->CancelRead();
        std::this_thread::yield();
    }
    poll.join();
    EXPECT_EQ(counts, CPanelBoxEventArray(CPanelBoxEventArray{{0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(DrvPanelBoxTest, DeInitialisingDuringAPollWaitsItsTimeOutAndWarns) {
    Initialize();
    box->put_SleepTime(1000);
    box->put_ShuttdownTimeout(20);
    std::optional<bool> failed;
    std::thread poll([&] {
        failed = bool(ErrorOf([&] {
            CPanelBoxEventArray counts;
            box->ReadKnobCounts(counts);
        }));
    });
    ASSERT_TRUE(Eventually([&] { return box->IsPolling(); }));
    box->DeInitialize();
    EXPECT_EQ(recordingPort->m_codeBeforeDeInitialize, E_HW_TIMEOUT);
    EXPECT_FALSE(box->IsInitialized());
    poll.join();
    // The poll finds the box de-initialised once its pause is over.
    EXPECT_EQ(failed, true);
}

TEST_F(DrvPanelBoxTest, StepsPerTurnAreFixed) {
    box->put_Steps(100);
    LONG steps = 0;
    box->get_Steps(&steps);
    EXPECT_EQ(steps, 480);
    EXPECT_EQ(box->GetStepsPerTurn(), 480);
}

TEST_F(DrvPanelBoxTest, RecordsOfEveryVersionLoadTheirFieldsAndANewerIsRefused) {
    box->put_Panels(5);
    box->put_ShuttdownTimeout(900);
    box->put_SleepTime(30);
    const std::vector<BYTE> bytes = Store(*box);
    CDrvPanelBox copy;
    Load(copy, bytes);
    EXPECT_EQ(Store(copy), bytes);
    EXPECT_EQ(copy.GetKnobCount(), 5);

    // Version 1: the serial part, Panels and ShuttdownTimeout; SleepTime keeps its default.
    std::vector<BYTE> first(bytes.begin(), bytes.end() - 8);
    first[0] = 1;
    CDrvPanelBox older;
    Load(older, first);
    LONG value = 0;
    older.get_ShuttdownTimeout(&value);
    EXPECT_EQ(value, 900);
    older.get_SleepTime(&value);
    EXPECT_EQ(value, 200);
    EXPECT_EQ(older.GetKnobCount(), 5);

    std::vector<BYTE> newer = bytes;
    newer[0] = 4;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(CRuntimeClass::FromName("CDrvPanelBox")->m_wSchema, 0u);
}

} // namespace
