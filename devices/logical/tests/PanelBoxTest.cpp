/*
 * Checks the panel box with its real knob thread, which reads counts from a scripted driver and
 * publishes a message for each knob that moved. The driver blocks in ReadKnobCounts until a test
 * supplies counts or the read is cancelled, so a test can hold the thread at a known point.
 * Messages for decoupled subscribers travel through the GUI queue that the fixture installs, and
 * DrainUntil delivers them on the test's own thread. Other tests cover the priority choice, older
 * records, a missing driver and a stop that runs into its timeout.
 */
#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxMessages.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "foundation/LErrorList.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

using namespace std::chrono_literals;

// An upper limit for waits that normally end at once, so only a failing test spends it.
constexpr auto kPatience = 60s;

// A panel-box driver that hands out scripted counts, one array per read, and blocks in between. What
// each read saw of its thread (name, scheduling policy) is recorded. An uncancellable driver ignores
// CancelRead until the test releases it.
class CScriptedPanelBoxDriver : public CTestDriverBase, public IDrvPanelBoxDevice {
    DECLARE_SERIAL(CScriptedPanelBoxDriver)
public:
    void Initialize() override {
        std::lock_guard lock(m_mutex);
        // A cancelled read leaves the flag set. Without this reset the reads after a restart would
        // return at once instead of blocking.
        m_released = false;
        CTestDriverBase::Initialize();
    }
    // Notes the newest message of the general list, which is what the panel box's stop left there.
    void DeInitialize() override {
        const CLMessageBase* last = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
        // An empty list gives no last message; text and code are then empty and 0.
        m_messageBeforeDeInitialize = last ? last->GetTextCopy() : CString();
        m_codeBeforeDeInitialize = last ? last->GetCode() : 0;
        CTestDriverBase::DeInitialize();
    }
    void ReadKnobCounts(CPanelBoxEventArray& counts) override {
        std::unique_lock lock(m_mutex);
        // The zeros remain if the read is released without a script, so a cancelled read reports
        // no movement.
        counts.assign(4, 0);
        m_threadName = platform::GetThreadName();
        m_policy = sched_getscheduler(0);
        // The read is counted and announced before the thread blocks, which is what AwaitReads
        // waits for. The wait then gives up the mutex, so Script and ReleaseRead can get in.
        ++m_reads;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_script.empty() || m_released; });
        // Scripted counts are handed out even after a release, one array per read.
        if (!m_script.empty()) {
            counts.assign(m_script.front().begin(), m_script.front().end());
            m_script.pop_front();
        }
    }
    void CancelRead() override {
        if (m_cancellable)
            ReleaseRead();
    }
    LONG GetKnobCount() override { return 4; }
    LONG GetStepsPerTurn() override { return 100; }

    void Script(std::vector<LONG> counts) {
        std::lock_guard lock(m_mutex);
        m_script.push_back(std::move(counts));
        m_changed.notify_all();
    }
    void ReleaseRead() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Waits until the knob thread is blocked in its n-th read.
    bool AwaitReads(int reads) {
        // The count is not reset by Initialize, so the first read after a restart is number 2.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_reads >= reads; });
    }
    int Policy() {
        // The policy is written on the knob thread, hence the lock; the thread name is guarded in
        // the same way.
        std::lock_guard lock(m_mutex);
        return m_policy;
    }
    std::string ThreadName() {
        std::lock_guard lock(m_mutex);
        return m_threadName;
    }

    // Read without the mutex, so it has to be set before Initialize starts the thread.
    bool m_cancellable = true;
    DWORD m_codeBeforeDeInitialize = 0;
    CString m_messageBeforeDeInitialize;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<LONG>> m_script;
    bool m_released = false;
    int m_reads = 0;
    // Stays -1 until the first read has recorded a policy.
    int m_policy = -1;
    std::string m_threadName;
};

IMPLEMENT_SERIAL(CScriptedPanelBoxDriver, CPhysicalDevice, 0)

struct SKnobMessage {
    LONG panel;
    LONG knob;
    LONG count;
    bool operator==(const SKnobMessage&) const = default;
};

// Receives the knob messages as the knob dispatcher does: decoupled, on the GUI thread.
class CKnobMessages : public CLSubscriber {
public:
    explicit CKnobMessages(int mode) { Subscribe(typeid(TM_HW_PanelBox), mode); }
    ~CKnobMessages() override { Unsubscribe(typeid(TM_HW_PanelBox)); }
    void OnMessage(CLSubscriptive* message) override {
        // The static_cast holds because this subscriber registers for this one message type only.
        const auto* knob = static_cast<TM_HW_PanelBox*>(message);
        received.push_back({knob->m_nPanel, knob->m_nKnob, knob->m_nCount});
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<SKnobMessage> received;
    std::vector<std::thread::id> threads;
};

class PanelBoxTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        // The queue must be in place before a box can publish to decoupled subscribers.
        platform::GuiQueue::SetMain(m_queue);
        box = Add<CPanelBox>(plain);
        panelDriver = Add<CScriptedPanelBoxDriver>(plain);
        box->SetPhysicalDevice(panelDriver);
    }
    void TearDown() override {
        // The order matters: the box is stopped first, then a read that ignored the cancel is
        // released so that its thread can end, and only then are the queue and the devices taken
        // away.
        box->DeInitialize();
        panelDriver->ReleaseRead();
        platform::GuiQueue::SetMain(nullptr);
        LogicalDeviceFixture::TearDown();
    }
    void DrainUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            // A failed ASSERT leaves only this function, so the caller's checks still run after a
            // timeout.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            // Waiting in short slices lets the condition and the deadline be checked again even
            // when no message arrives.
            m_queue->WaitForMessage(100ms);
            m_queue->Drain();
        }
    }
    CComPtr<IDispatch> Dispatch() {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(box->QueryDispatch(dispatch.Put()), S_OK);
        return dispatch;
    }
    HRESULT PutPriority(LONG choice) {
        return PutProperty(Dispatch().Get(), u"ThreadPriority", COleVariant(choice)).hr;
    }
    LONG PriorityChoice() {
        auto answer = GetProperty(Dispatch().Get(), u"ThreadPriority");
        EXPECT_EQ(answer.hr, S_OK);
        return answer.result.lVal;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    CPanelBox* box = nullptr;
    CScriptedPanelBoxDriver* panelDriver = nullptr;
};

TEST_F(PanelBoxTest, PublishesEveryMovedKnobInOrderOnTheGuiThread) {
    // Decoupled delivery runs the subscriber only when the queue is drained, which is why the
    // thread ids below are those of the test.
    CKnobMessages messages(kSubscribeDecoupled);
    EXPECT_EQ(box->GetState(), 117);
    box->Initialize();
    EXPECT_EQ(box->GetState(), 118);
    EXPECT_EQ(box->GetKnobCount(), 4);
    EXPECT_EQ(box->GetStepsPerTurn(), 100);

    // Knobs 1 and 3 moved, so the messages are panel 2 with 3 and panel 4 with -2. Knobs with a
    // count of 0 are not published.
    panelDriver->Script({0, 3, 0, -2});
    DrainUntil([&] { return messages.received.size() >= 2; });
    EXPECT_EQ(messages.received, (std::vector<SKnobMessage>{{2, 1, 3}, {4, 3, -2}}));
    EXPECT_EQ(messages.threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    EXPECT_EQ(panelDriver->ThreadName(), "PanelBox");

    box->DeInitialize();
    EXPECT_FALSE(box->IsInitialized());
    EXPECT_EQ(panelDriver->m_calls, (std::vector<std::string>{"Initialize", "DeInitialize"}));
}

TEST_F(PanelBoxTest, NamesTheFirstSevenKnobsAsPanels) {
    CKnobMessages messages(kSubscribeDirect);
    // Indexes 0 to 6 become panels 1 to 7; from 7 on the panel is 0 and only the knob index tells
    // the inputs apart.
    for (LONG knob : {0, 6, 7, 12})
        box->OnPanelEvent(knob, 5);
    EXPECT_EQ(messages.received, (std::vector<SKnobMessage>{{1, 0, 5}, {7, 6, 5}, {0, 7, 5}, {0, 12, 5}}));
}

TEST_F(PanelBoxTest, APriorityChoiceAppliesFromTheNextThread) {
    EXPECT_EQ(PriorityChoice(), 3);
    EXPECT_EQ(PutPriority(1), S_OK);
    EXPECT_EQ(PriorityChoice(), 1);
    box->Initialize();
    // The policy is known only once the new thread has entered a read.
    ASSERT_TRUE(panelDriver->AwaitReads(1));
    EXPECT_EQ(panelDriver->Policy(), SCHED_OTHER);

    // The choice is stored at once, but the running thread keeps its policy until the box is
    // stopped and started again.
    EXPECT_EQ(PutPriority(3), S_OK);
    EXPECT_EQ(panelDriver->Policy(), SCHED_OTHER);
    box->DeInitialize();
    box->Initialize();
    ASSERT_TRUE(panelDriver->AwaitReads(2));
    EXPECT_EQ(panelDriver->Policy(), SCHED_IDLE);

    // An unlisted choice is answered with S_OK, yet the choice reads back as 3 and the priority as
    // -15.
    for (LONG unlisted : {7, -1}) {
        EXPECT_EQ(PutPriority(unlisted), S_OK);
        EXPECT_EQ(PriorityChoice(), 3);
    }
    EXPECT_EQ(box->GetThreadPriority(), -15);
}

TEST_F(PanelBoxTest, ArchivesReadEveryEarlierVersion) {
    // The part that the logical device writes, which sits between the version and the panel box's
    // own fields.
    const std::vector<BYTE> base = StoreAs<CLogicalDevice>(*box);
    // Builds a record as version DWORD, base part and then the given fields, so each version
    // differs only in its tail.
    auto form = [&](DWORD version, std::initializer_list<DWORD> fields) {
        ArchiveBytes bytes;
        bytes.Dword(version);
        std::vector<BYTE> all = bytes.Get();
        all.insert(all.end(), base.begin(), base.end());
        ArchiveBytes tail;
        for (DWORD field : fields)
            tail.Dword(field);
        all.insert(all.end(), tail.Get().begin(), tail.Get().end());
        return all;
    };
    CPanelBox loaded;
    // Version 1 holds the timeout only, so the priority keeps its default of -15.
    Load(loaded, form(1, {1234}));
    EXPECT_EQ(loaded.GetShutdownTimeout(), 1234);
    EXPECT_EQ(loaded.GetThreadPriority(), -15);

    // Version 0 holds neither field; the 1234 is left over from the load before, because the same
    // object is reused.
    Load(loaded, form(0, {}));
    EXPECT_EQ(loaded.GetShutdownTimeout(), 1234);

    // The priority is signed but stored as a DWORD, so -1 has to survive the conversion both ways.
    Load(loaded, form(2, {250, DWORD(-1)}));
    EXPECT_EQ(loaded.GetShutdownTimeout(), 250);
    EXPECT_EQ(loaded.GetThreadPriority(), -1);
    EXPECT_EQ(Store(loaded), form(2, {250, DWORD(-1)}));

    EXPECT_EQ(ErrorOf([&] { Load(loaded, form(3, {})); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(PanelBoxTest, WithoutADriverInitializeFailsAndMarksTheError) {
    auto* lone = Add<CPanelBox>(plain);
    EXPECT_EQ(ErrorOf([&] { lone->Initialize(); })->code, E_HW_CONFIGERROR);
    // The third of the box's states seen here: 117 before Initialize, 118 after it succeeded and
    // 119 after it failed.
    EXPECT_EQ(lone->GetState(), 119);
    EXPECT_EQ(lone->GetKnobCount(), -1);
    EXPECT_EQ(lone->GetStepsPerTurn(), -1);
}

TEST_F(PanelBoxTest, AReadThatCannotBeCancelledEndsTheStopAfterTheTimeout) {
    panelDriver->m_cancellable = false;
    // A small timeout keeps the test short, since the stop below has to wait it out in full.
    EXPECT_EQ(PutProperty(Dispatch().Get(), u"ShuttdownTimeout", COleVariant(LONG(20))).hr, S_OK);
    box->Initialize();
    // The thread must be inside its read before the stop begins; otherwise it could end in time
    // and no timeout would be reported.
    ASSERT_TRUE(panelDriver->AwaitReads(1));

    box->DeInitialize();
    EXPECT_FALSE(box->IsInitialized());
    // The timeout was reported before the driver's DeInitialize ran, so the stop carries on
    // although the thread is still blocked. The message names the box concerned.
    EXPECT_EQ(panelDriver->m_codeBeforeDeInitialize, E_HW_TIMEOUT);
    EXPECT_NE(panelDriver->m_messageBeforeDeInitialize.Find(box->GetName().GetString()), -1);
    // The thread is joined once its read returns, before the panel box goes.
    panelDriver->ReleaseRead();
}

} // namespace
