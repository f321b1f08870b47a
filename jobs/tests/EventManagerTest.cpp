/*
 * Tests how turns and button presses on a panel box reach the handlers assigned to them, and how
 * assignments are saved and loaded. Messages are published on the bus and delivered when the test
 * drains the GUI queue, so their effect can be checked directly after Turn or Press. A refused
 * turn shows up as a reason in the recorder, an accepted one as a changed zoom in the scanner.
 * Assignment files are either written by the manager or put together byte by byte to cover older
 * versions and damaged data. A second fixture adds a scanner model and a job list for the buttons.
 */
#include "jobs/ModelEventManager.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/KnobMessages.h"
#include "automation/core/ModelImageViewerFace.h"
#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxMessages.h"
#include "devices/logical/tests/KnobScanner.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestDetectors.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LSubscriber.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/classlib/Archive.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/core/ScanMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// An upper limit against hanging, used as deadline and as suspend timeout. A passing test does not
// wait this long.
constexpr auto kPatience = 60s;
// Handlers are identified by these names in the assignment table, in the handler map and in the
// files.
const CString kZoom = L"class CEvtH_Zoom";
const CString kPinhole = L"class CEvtH_Pinhole";

// The knob count decides how long the assignment table becomes; the tests expect four entries,
// with indexes 0 to 3.
class CFourKnobDriver : public CTestPanelBoxDriver {
public:
    LONG GetKnobCount() override { return 4; }
};

// The zoom knob's scanner; a held scanner keeps a zoom change waiting until the test lets it go.
class CHoldingScanner : public CKnobScanner {
public:
    // Reports that a change has arrived, then blocks while the scanner is held. Without a
    // preceding Hold the condition is met at once and the value passes straight through.
    void SetZoom(LONG value) override {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_held; });
        CKnobScanner::SetZoom(value);
    }
    void Hold() {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Returns once a zoom change has arrived. The flag is not reset, so this waits for the first
    // change in the scanner's life only.
    void AwaitEntered() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_entered = false;
};

class CPreventedRecorder : public CLSubscriber {
public:
    // With the direct subscription the reason is recorded inside the publishing call, so a test
    // can read it without draining the queue first.
    CPreventedRecorder() { Subscribe(typeid(TM_APP_PanelBoxExecutionPrevented), kSubscribeDirect); }
    ~CPreventedRecorder() override { Unsubscribe(typeid(TM_APP_PanelBoxExecutionPrevented)); }
    void OnMessage(CLSubscriptive* message) override {
        reasons.push_back(static_cast<TM_APP_PanelBoxExecutionPrevented*>(message)->m_nReason);
    }
    std::vector<LONG> reasons;
};

// Registers itself as the application for as long as it lives. Experiment and viewer are plain
// pointers set by the test, which keeps their ownership.
class CEventTestApplication : public CMirellApplicationFace {
public:
    CEventTestApplication() { Set(this); }
    ~CEventTestApplication() { Set(nullptr); }
    CMirellExperiment* GetActiveExperiment() override { return experiment; }
    void UpdateGUI() override {}
    CModelImageViewerFace* GetActiveImageViewer() const override { return viewer; }
    CMirellExperiment* experiment = nullptr;
    CModelImageViewerFace* viewer = nullptr;
};

class CPaneCountingViewer : public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
    void SelectNextPane() override { ++nextPaneSelections; }
    int nextPaneSelections = 0;
};

class EventManagerTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // The test's own queue takes the part of the GUI queue, so a message waits there until the
        // test thread drains it.
        platform::GuiQueue::SetMain(m_queue);
        box = Add<CPanelBox>(root);
        panelDriver = Add<CFourKnobDriver>(root);
        box->SetPhysicalDevice(panelDriver);
        // Without a scanner model, since the tests of this fixture deal with knobs and files. The
        // scan fixture below replaces this manager by one that has a model.
        manager = std::make_unique<CModelEventManager>(nullptr);
        recorder = std::make_unique<CPreventedRecorder>();
    }
    void TearDown() override {
        // The recorder unsubscribes in its destructor and therefore has to go while the bus still
        // exists, before the base class is taken down. The manager is likewise destroyed before
        // its queue and devices.
        recorder.reset();
        manager.reset();
        platform::GuiQueue::SetMain(nullptr);
        ProgramTreeFixture::TearDown();
    }

    // Publishes a knob turn as the panel box does and delivers it on this, the GUI, thread.
    void Turn(LONG knob, LONG count) {
        auto* message = new TM_HW_PanelBox;
        message->m_nKnob = knob;
        message->m_nCount = count;
        // Knobs count from 0 and panels from 1, so knob 0 is sent as panel 1.
        message->m_nPanel = knob + 1;
        CLPublisher::PublishNew(message);
        m_queue->Drain();
    }
    // Sends a press along the same way as Turn: it is published, then delivered on this thread by
    // the drain. Buttons are numbered from 1 in the tests.
    void Press(LONG button) {
        auto* message = new TM_HW_PanelBoxButton;
        message->m_nButton = button;
        CLPublisher::PublishNew(message);
        m_queue->Drain();
    }
    std::vector<CString> Assignment() const {
        const CEventHandlerAssignmentTable& table = manager->GetAssignmentTable();
        return {table.begin(), table.end()};
    }
    CString FilePath(const char* name) const { return CString((Root() / name).wstring()); }
    // An assignment file of the given version whose knobs 0 and 1 hold the zoom and pinhole handlers,
    // with the knob-state block that the writer hands in.
    CString WriteFile(DWORD version, const std::function<void(CArchive&)>& knobStates = {}) {
        platform::MemoryArchiveStream bytes;
        {
            CArchive archive(bytes, CArchive::store);
            // The head of the file: version, two values left at zero, the number of knobs and then
            // one handler name per knob. The knob states follow directly behind.
            archive << version << DWORD(0) << DWORD(0) << LONG(2) << kZoom << kPinhole;
            if (knobStates)
                knobStates(archive);
            // Closing writes out what the archive still buffers, so it must come before the bytes
            // are read.
            archive.Close();
        }
        const CString path = FilePath("written.pbx");
        // The stream is a temporary object and closes at the end of this statement, so the file is
        // complete when the path is returned.
        std::ofstream(path.ToUtf8(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.Bytes().data()),
                   std::streamsize(bytes.Bytes().size()));
        return path;
    }
    // Gives no value when the action does not throw, so a comparison with an expected code also
    // fails if the error is missing.
    static std::optional<DWORD> ErrorCode(const std::function<void()>& action) {
        const std::optional<ThrownError> error = ErrorOf(action);
        return error ? std::optional<DWORD>(error->code) : std::nullopt;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    CHoldingScanner scanner;
    CPanelBox* box = nullptr;
    CFourKnobDriver* panelDriver = nullptr;
    std::unique_ptr<CModelEventManager> manager;
    // Made once the bus is there.
    std::unique_ptr<CPreventedRecorder> recorder;
    std::vector<LONG>& Reasons() { return recorder->reasons; }
};

TEST_F(EventManagerTest, AFourKnobBoxGetsTheDefaultsOfItsFourKnobsOnly) {
    EXPECT_FALSE(manager->IsInitialized());
    manager->Initialize();
    EXPECT_TRUE(manager->IsInitialized());
    // The steps come from the panel box once the manager is initialised; without a box the next
    // test finds -1 instead.
    EXPECT_EQ(manager->GetSteps(), 100);
    EXPECT_EQ(Assignment(),
              (std::vector<CString>{L"class CEvtH_PMT1_HighVoltage", L"class CEvtH_PMT2_HighVoltage",
                                    L"class CEvtH_PMT3_HighVoltage", L""}));
    // Only the handlers whose devices are there: the zoom of the scanner, not the absent detectors.
    EXPECT_NE(manager->GetHandlerMap().Lookup(kZoom), nullptr);
    EXPECT_EQ(manager->GetHandlerMap().Lookup(L"class CEvtH_PMT1_HighVoltage"), nullptr);
    EXPECT_EQ(CEventManagerFace::Get(), manager.get());
}

TEST_F(EventManagerTest, WithoutAPanelBoxTheTableStaysEmpty) {
    // Removed before Initialize, because that is when the manager looks for the box and sizes its
    // table.
    GetDeviceTreeContainer()->RemoveDevice(box);
    manager->Initialize();
    EXPECT_EQ(manager->GetSteps(), -1);
    EXPECT_TRUE(Assignment().empty());
}

TEST_F(EventManagerTest, RefusedTurnsPublishTheirReason) {
    // A turn that reaches the model before it is initialised.
    TM_HW_PanelBox early;
    early.m_nKnob = 0;
    early.m_nCount = 5;
    manager->OnMessage(&early);
    EXPECT_EQ(Reasons(), std::vector<LONG>{TM_APP_PanelBoxExecutionPrevented::kNotInitialized});

    manager->Initialize();
    manager->SetAssignment(1, kZoom);
    manager->SuspendKnobs();
    Reasons().clear();
    Turn(1, 5);
    EXPECT_EQ(Reasons(), std::vector<LONG>{TM_APP_PanelBoxExecutionPrevented::kSuspended});
    // 2000 is the scanner's zoom before any turn, so the suspended turn changed nothing.
    EXPECT_EQ(scanner.zoom, 2000);
    EXPECT_TRUE(manager->ResumeKnobs());

    // Knob 0's detector is absent; knob 3 has no handler at all.
    Reasons().clear();
    // An assigned name without a registered handler and an empty entry are refused for the same
    // reason.
    Turn(0, 5);
    Turn(3, 5);
    EXPECT_EQ(Reasons(), (std::vector<LONG>{TM_APP_PanelBoxExecutionPrevented::kNoHandler,
                                            TM_APP_PanelBoxExecutionPrevented::kNoHandler}));
    // A knob beyond the table is ignored.
    Reasons().clear();
    // The table holds knobs 0 to 3, so 4 is the first index outside it. No reason is published in
    // this case.
    Turn(4, 5);
    EXPECT_TRUE(Reasons().empty());
}

TEST_F(EventManagerTest, OnlyTheAllowedHandlersRunWhileRestricted) {
    manager->Initialize();
    manager->SetAssignment(0, kZoom);
    manager->SetAssignment(1, kPinhole);
    // Spelt in a different case from kZoom: the comparison of handler names must ignore upper and
    // lower case.
    const std::vector<CString> allowed = {L"CLASS CEvtH_Zoom"};
    ASSERT_TRUE(manager->SetExecutionRestriction(true, &allowed));
    EXPECT_TRUE(manager->IsExecutionRestricted());

    Turn(0, 50);
    EXPECT_NE(scanner.zoom, 2000);
    EXPECT_TRUE(Reasons().empty());
    Turn(1, 50);
    EXPECT_EQ(Reasons(), std::vector<LONG>{TM_APP_PanelBoxExecutionPrevented::kRestricted});

    // An empty list changes nothing; blocking refuses every knob; Reset lifts it all.
    const std::vector<CString> none;
    // An empty list and a null pointer mean different things. The list is rejected with false,
    // while the null pointer below blocks the knobs altogether.
    EXPECT_FALSE(manager->SetExecutionRestriction(true, &none));
    ASSERT_TRUE(manager->SetExecutionRestriction(true, nullptr));
    // The permitted turn above has already moved the zoom away from 2000, so the blocked turn is
    // measured against the present value.
    const LONG zoom = scanner.zoom;
    Reasons().clear();
    Turn(0, 50);
    EXPECT_EQ(scanner.zoom, zoom);
    EXPECT_EQ(Reasons(), std::vector<LONG>{TM_APP_PanelBoxExecutionPrevented::kRestricted});
    manager->Reset();
    EXPECT_FALSE(manager->IsExecutionRestricted());
    Turn(0, 50);
    EXPECT_NE(scanner.zoom, zoom);

    manager->DeInitialize();
    // A manager that is no longer initialised refuses a restriction, even one that would be valid
    // otherwise.
    EXPECT_FALSE(manager->SetExecutionRestriction(true, nullptr));
}

TEST_F(EventManagerTest, ASuspendWaitsForATurnInProgressAndTimesOut) {
    manager->Initialize();
    manager->SetAssignment(0, kZoom);
    // Short, so that the first suspend times out quickly while the turn is being held up.
    manager->SetSuspendTimeout(20ms);
    scanner.Hold();
    // The turn needs its own thread. Delivered by Turn on this thread, it would block in SetZoom
    // and nobody could release the scanner.
    std::thread turning([&] {
        TM_HW_PanelBox turn;
        turn.m_nKnob = 0;
        turn.m_nCount = 50;
        manager->OnMessage(&turn);
    });
    // Makes sure that the turn is inside the handler; otherwise the suspend might find the manager
    // idle and succeed.
    scanner.AwaitEntered();
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_EQ(ErrorCode([&] { manager->SuspendKnobs(); }), std::optional<DWORD>(E_TIMEOUT));

    // Now the suspend may wait until the turn has ended. It does not matter whether the scanner is
    // released before or after the second thread begins to wait, as both orders end in a suspended
    // manager.
    manager->SetSuspendTimeout(kPatience);
    std::thread suspending([&] { manager->SuspendKnobs(); });
    scanner.Release();
    turning.join();
    suspending.join();
    EXPECT_FALSE(manager->IsBusy());
    Reasons().clear();
    Turn(0, 50);
    EXPECT_EQ(Reasons(), std::vector<LONG>{TM_APP_PanelBoxExecutionPrevented::kSuspended});
}

TEST_F(EventManagerTest, ASavedAssignmentLoadsWithEveryHandlerAndSelectivity) {
    manager->Initialize();
    manager->SetAssignment(0, kZoom);
    // There is no handler of this name. The file must keep the name nevertheless, so that saving
    // and loading do not lose an assignment whose device is absent.
    manager->SetAssignment(2, L"class CEvtH_Absent");
    // Selects entry 2 for the zoom on knob 0, which stands for 100 steps as the checks after
    // loading show.
    ASSERT_TRUE(manager->SetSelectivity(0, 2, 0));
    const CString path = FilePath("knobs.pbx");
    manager->SaveAssignment(path);
    const std::vector<CString> saved = Assignment();

    manager->SetAssignment(0, kPinhole);
    manager->SetAssignment(2, L"");
    // The selection belongs to the handler assigned to the knob, so the zoom has to be back on
    // knob 0 before its entry can be set to 0. After that the pinhole takes its place, and the
    // load has to bring back both the name and the selection.
    manager->SetAssignment(0, kZoom);
    ASSERT_TRUE(manager->SetSelectivity(0, 0, 0));
    manager->SetAssignment(0, kPinhole);
    manager->LoadAssignment(path);
    EXPECT_EQ(Assignment(), saved);
    EXPECT_EQ(manager->GetAssignmentFileName(), path);
    // An index that cannot be valid, so the check shows that the call has filled it in.
    LONG index = -1;
    EXPECT_EQ(manager->GetSelectivity(0, index), 100);
    EXPECT_EQ(index, 2);
    LONG companion = -1;
    // State 1 of the zoom knob returns the steps, and the companion value returns the selected
    // entry: 100 and 2, the same pair that GetSelectivity gives.
    EXPECT_EQ(manager->GetKnobState(0, 1, companion), 100);
    EXPECT_EQ(companion, 2);
    // A knob without a handler answers the neutral values.
    EXPECT_EQ(manager->GetKnobStateCount(2), 0);
    EXPECT_EQ(manager->GetKnobState(2, 1, companion), 1);
}

TEST_F(EventManagerTest, EveryKnobStateBlockVersionSelectsTheSameEntry) {
    manager->Initialize();
    // Version 0 stores just the entry index for a knob, version 1 puts the steps in front of it,
    // and version 2 adds the number of states per knob. The three blocks describe one knob with
    // entry 2, so each must lead to 100 steps.
    const struct {
        DWORD version;
        std::function<void(CArchive&)> states;
    } cases[] = {
        {0, [](CArchive& a) { a << DWORD(0) << LONG(1) << LONG(2); }},
        {1, [](CArchive& a) { a << DWORD(1) << LONG(1) << LONG(100) << LONG(2); }},
        {2, [](CArchive& a) { a << DWORD(2) << LONG(1) << LONG(1) << LONG(100) << LONG(2); }},
    };
    for (const auto& c : cases) {
        manager->SetAssignment(0, kZoom);
        // Back to entry 0 before each load, so that a selection left by the previous case cannot
        // pass for a loaded one.
        ASSERT_TRUE(manager->SetSelectivity(0, 0, 0));
        manager->LoadAssignment(WriteFile(1, c.states));
        EXPECT_EQ(Assignment(), (std::vector<CString>{kZoom, kPinhole})) << c.version;
        LONG index = -1;
        EXPECT_EQ(manager->GetSelectivity(0, index), 100) << c.version;
        EXPECT_EQ(index, 2) << c.version;
    }
}

TEST_F(EventManagerTest, AFileWithoutKnobStatesSelectsTheDefaultStepsOrTheOthersEntry) {
    manager->Initialize();
    manager->SetAssignment(0, kZoom);
    CPanelBoxSelectivityArray* table = manager->GetSelectivityTable(0);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(manager->SetSelectivity(0, 0, 0));
    // File version 0 with no block behind the names, so the selection has to come from the table's
    // default steps instead of the file.
    manager->LoadAssignment(WriteFile(0));
    LONG index = -1;
    EXPECT_EQ(manager->GetSelectivity(0, index), table->GetDefaultSteps());
    EXPECT_EQ(index, 1); // "Medium", the default's entry

    // No entry with the default steps: the first "others..." entry takes them.
    table->SetAt(1, {L"Medium", 20});
    table->AddSelectivity({L"others...", 50});
    table->AddSelectivity({L"others (2)", 60});
    manager->LoadAssignment(WriteFile(0));
    EXPECT_EQ(manager->GetSelectivity(0, index), table->GetDefaultSteps());
    EXPECT_EQ(index, 3);
    EXPECT_EQ(table->GetAt(3).steps, table->GetDefaultSteps());
    EXPECT_EQ(table->GetAt(4).steps, 60);
}

TEST_F(EventManagerTest, FilesThatCannotBeReadFailAndKeepTheAssignment) {
    manager->Initialize();
    const std::vector<CString> before = Assignment();
    // In the block cases the names at the head of the file are valid and the error appears only
    // behind them, so the manager must not take over the names before the whole file has been
    // read. The cut block promises two knobs but ends before the first is complete, and the huge
    // counts must end as file errors too.
    const struct {
        const char* what;
        DWORD version;
        std::function<void(CArchive&)> states;
        DWORD code;
    } cases[] = {
        {"file version 3", 3, {}, E_GENERALFILEERROR},
        {"block version 3", 1, [](CArchive& a) { a << DWORD(3) << LONG(0); }, E_GENERALFILEERROR},
        {"a cut block", 1, [](CArchive& a) { a << DWORD(2) << LONG(2) << LONG(1) << LONG(100); },
         E_GENERALFILEERROR},
        {"a knob count beyond the data", 1, [](CArchive& a) { a << DWORD(2) << LONG(0x7FFFFFFF) << LONG(0); },
         E_GENERALFILEERROR},
        {"a state count beyond the data", 1,
         [](CArchive& a) { a << DWORD(2) << LONG(1) << LONG(0x7FFFFFFF); }, E_GENERALFILEERROR},
    };
    for (const auto& c : cases) {
        const CString path = WriteFile(c.version, c.states);
        EXPECT_EQ(ErrorCode([&] { manager->LoadAssignment(path); }), std::optional<DWORD>(c.code)) << c.what;
        EXPECT_EQ(Assignment(), before) << c.what;
        // The file name stays empty as well, since it names the last file that was loaded
        // successfully.
        EXPECT_EQ(manager->GetAssignmentFileName(), CString()) << c.what;
    }
    // A file that cannot be opened has an error code of its own, different from the one for
    // unreadable content.
    EXPECT_EQ(ErrorCode([&] { manager->LoadAssignment(FilePath("missing.pbx")); }),
              std::optional<DWORD>(E_CANNOTLOADFILE));
    EXPECT_EQ(ErrorCode([&] { manager->SaveAssignment(FilePath("missing/knobs.pbx")); }),
              std::optional<DWORD>(E_CANNOTSAVEFILE));
}

TEST_F(EventManagerTest, AStandChangeRegistersTheHandlersAnew) {
    manager->Initialize();
    ASSERT_NE(manager->GetHandlerMap().Lookup(kZoom), nullptr);
    // Kept for comparing addresses only: the stand change replaces the handler, so this pointer
    // must not be followed afterwards.
    const CEventHandlerBase* before = manager->GetHandlerMap().Lookup(kZoom);
    CLPublisher::PublishNew(new TM_HW_CurrentMicroscopeStand(nullptr));
    m_queue->Drain();
    EXPECT_NE(manager->GetHandlerMap().Lookup(kZoom), nullptr);
    EXPECT_NE(manager->GetHandlerMap().Lookup(kZoom), before);
}

// The first button with the scanner model over a recording scan engine.
class EventManagerScanTest : public EventManagerTest {
protected:
    void SetUp() override {
        EventManagerTest::SetUp();
        application.experiment = &experiment;
        jobs = CreateJobList();
        scanModel = std::make_unique<CModelScanner>(*jobs);
        // Takes the place of the manager made by the base fixture. The model must exist first, as
        // the manager receives a plain pointer to it.
        manager = std::make_unique<CModelEventManager>(scanModel.get());
    }
    void TearDown() override {
        // Destroyed in the reverse order of use: the manager points to the model, and the model
        // refers to the job list. The second reset in the base class then finds an empty pointer.
        manager.reset();
        scanModel.reset();
        DeleteJobList(jobs);
        EventManagerTest::TearDown();
    }
    // Keeps delivering messages until the job list is idle, since a job may need this thread to
    // finish.
    void DrainUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (jobs->IsBusy()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            // The wait is limited, so the busy state and the deadline are looked at again even if
            // no message comes.
            m_queue->WaitForMessage(100ms);
            m_queue->Drain();
        }
    }

    CRecordingScanEngine engine;
    CTestExperiment experiment;
    CEventTestApplication application;
    CModelJobs* jobs = nullptr;
    std::unique_ptr<CModelScanner> scanModel;
};

TEST_F(EventManagerScanTest, TheFirstButtonStartsAContinuousScanAndStopsARunningOne) {
    manager->Initialize();
    // Button 3 has no effect here, which shows that the job found below comes from button 1.
    Press(3);
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);
    Press(1);
    ASSERT_NE(jobs->GetCurrentJob(), nullptr);
    EXPECT_EQ(jobs->GetCurrentJob()->GetKindName(), CString(L"JOB_SCAN_CONT"));
    // The first job has to be over before the next press, so that the stop can be put down to the
    // engine's state alone.
    DrainUntilIdle();

    // Makes the engine report a running scan, so the same button now stops it. The call list must
    // hold exactly one stop.
    engine.scanState = 1;
    Press(1);
    EXPECT_EQ(engine.CallsOf({"stop scan"}), std::vector<std::string>{"stop scan"});
}

TEST_F(EventManagerScanTest, TheSecondButtonSelectsTheNextPaneOfTheActiveViewer) {
    manager->Initialize();
    Press(2); // no active viewer: nothing
    CPaneCountingViewer viewer;
    application.viewer = &viewer;
    Press(2);
    Press(2);
    // Two of the three presses count, as the first came while no viewer was active.
    EXPECT_EQ(viewer.nextPaneSelections, 2);
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);
}

} // namespace
