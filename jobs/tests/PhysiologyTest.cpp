#include "jobs/MirellJobPhysiologie.h"

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/tests/TestValues.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelJobs.h"
#include "jobs/ScannerInstrument.h"
#include "jobs/tests/JobTestSupport.h"
#include "jobs/tests/JobsOnInstrument.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "store/base/XML_DOMNode.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// A record of the store with channel 1 active.
DWORD AddRecord(CVirtualScannerSettingsStore& store, LONG zoom, LONG format, LONG frames, DWORD followOn) {
    const DWORD id = store.Create();
    CVirtualScannerSettings* record = store.GetAt(id);
    record->AddChannel(1);
    record->SetDetectorActive(1, true);
    record->SetZoom(zoom);
    record->SetFormat(format, format);
    record->SetFrameCount(frames);
    record->SetFollowOnId(followOn);
    record->Release();
    return id;
}

TEST(PhysiologyLiveImageTest, TheTimeDimensionTakesWhatTheBudgetLeavesAfterTheDimensionsBeforeIt) {
    struct Case {
        bool known;
        uint64_t freeBytes;
        uint32_t timePoints;
    };
    const Case cases[] = {
        {true, 2000, 10},
        // Half the free space, whole time points only.
        {true, 2199, 10},
        {true, 199, 0},
        // Free space of 2^32 bytes and more, or none known: the default budget.
        {true, uint64_t(1) << 32, 20971520},
        {false, 0, 20971520},
    };
    for (const Case& c : cases) {
        CNDImageDescription description;
        description.AddDimension(Dimension(NDKind::X, 10), 1);
        description.AddDimension(Dimension(NDKind::Y, 10), 1);
        description.AddDimension(Dimension(NDKind::T, 1), 1);
        EXPECT_EQ(FitTimeDimension(description, c.known, c.freeBytes), c.timePoints) << c.freeBytes;
        if (c.timePoints == 0)
            continue;
        EXPECT_EQ(description.GetDimension(2)->GetSize(), c.timePoints);
        EXPECT_EQ(description.GetDimension(1)->GetStride(), 10u);
        EXPECT_EQ(description.GetDimension(2)->GetStride(), 100u);
    }
    CNDImageDescription still;
    still.AddDimension(Dimension(NDKind::X, 10), 1);
    EXPECT_EQ(FitTimeDimension(still, true, 2000), 0u);
}

// A physiology job over the recording engine and a store of records on the recording instrument; each
// scan moves the frame counter on by the frame limit, or by one frame without a limit.
class PhysiologyRunTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    PhysiologyRunTest() : RealVessamoServiceTest(u"jobs_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        log = std::make_unique<CMessageLog>();
        log->Record<TM_JobPhysiologieChanged>([](TM_JobPhysiologieChanged& m) {
            return "state " + std::to_string(m.last) + " record " + std::to_string(m.values[1]);
        });
        log->Record<TM_JobsFinished>(
            [](TM_JobsFinished& m) { return std::string(m.IsFinal() ? "finished final" : "finished"); });
        engine.onScan = [this](const std::vector<CNDMultiDimImage*>&) {
            control.frames += std::max(control.frameLimit.load(), LONG(1));
        };
        job.SetExperiment(experiment.get());
        job.SetFinal(true);
    }
    // The images and their store data go before the service.
    void TearDown() override {
        experiment.reset();
        log.reset();
        CLSubscriptionRouter::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }

    CVirtualScannerSettings& Record(DWORD id) {
        CVirtualScannerSettings* record = store.GetAt(id);
        record->Release();
        return *record;
    }
    // Runs the job on a thread of its own until the entry, then ends the measurement.
    void RunUntil(const std::string& entry) {
        std::thread runner([this] { EXPECT_TRUE(job.Run()); });
        EXPECT_TRUE(log->WaitFor([&](const std::string& e) { return e == entry; })) << entry;
        EXPECT_TRUE(job.IsRunning());
        job.StopMeasurement();
        runner.join();
        EXPECT_FALSE(job.IsRunning());
    }
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (const std::string& entry : log->Entries())
            if (entry.rfind("state", 0) == 0)
                states.push_back(entry.substr(0, 7));
        return states;
    }
    std::vector<uint32_t> TimePoints() const {
        std::vector<uint32_t> sizes;
        CNDImageCollection& images = *experiment->GetImageCollection();
        for (int32_t i = 0; i < images.GetCount(); ++i)
            sizes.push_back(images.GetAt(i)->GetDescription()->GetDimension(2)->GetSize());
        return sizes;
    }

    platform::testing::MessageBoxRecorder boxes;
    CRecordingVirtualInstrument instrument;
    CVirtualScannerSettingsStore store;
    CRecordingScanEngine engine;
    CRecordingScanControl control{engine};
    std::unique_ptr<CTestExperiment> experiment = std::make_unique<CTestExperiment>();
    std::unique_ptr<CMessageLog> log;
    CMirellJobPhysiologie job{1};
};

TEST_F(PhysiologyRunTest, TwoChainedRecordsApplyTheirOwnSettingsAndEachCutImageReachesTheExperimentOnce) {
    const DWORD second = AddRecord(store, 3, 32, 3, 0);
    const DWORD first = AddRecord(store, 2, 64, 2, second);
    ASSERT_TRUE(job.SetRecord(first));
    job.SetExperimentInformation(L"Calcium", L"Run A", 7);
    instrument.log.clear();
    RunUntil("state 1 record " + std::to_string(second));

    // Each record's settings are written before its own scan, with frame limits counted per record.
    const std::vector<std::string> writes = instrument.log;
    const auto at = [&](const std::string& entry) {
        return std::find(writes.begin(), writes.end(), entry) - writes.begin();
    };
    EXPECT_LT(at("zoom:2"), at("zoom:3"));
    EXPECT_LT(at("format:64x64"), at("format:32x32"));
    EXPECT_LT(at("zoom:3"), LONG(writes.size()));
    EXPECT_EQ(engine.CallsOf({"frame limit", "scan"}),
              (std::vector<std::string>{"frame limit 2", "scan LiveDataMode (2, 1)", "frame limit 3",
                                        "scan LiveDataMode (2, 1)"}));
    EXPECT_EQ(engine.CallsOf({"mode"}), (std::vector<std::string>{"mode 3", "mode 3"}));
    EXPECT_EQ(engine.CallsOf({"physiology", "frame counter"}),
              (std::vector<std::string>{"physiology flag off", "frame counter start", "frame counter stop",
                                        "physiology flag on"}));
    // The images keep the frames of their record, each in the experiment once.
    EXPECT_EQ(TimePoints(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(States(), (std::vector<std::string>{"state 2", "state 2", "state 1", "state 4"}));
    EXPECT_EQ(log->Entries().back(), "finished final");
    EXPECT_EQ(job.GetCurrentRecord(), 0u);

    // The images carry the experiment and their running number.
    CNDImageCollection& images = *experiment->GetImageCollection();
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        CNDImageDescription& description = *images.GetAt(i)->GetDescription();
        CString name, text;
        DWORD number = 0;
        ASSERT_TRUE(description.GetExperimentInformation(name, text, number));
        EXPECT_EQ(text, L"Run A");
        EXPECT_EQ(number, 7u);
        int32_t imageNumber = -1;
        EXPECT_TRUE(
            description.GetChildNode(u"PhysiologyExperiment").GetAttribute(u"ImageNumber", imageNumber));
        EXPECT_EQ(imageNumber, i);
    }
    job.SetExperimentInformation(L"Calcium", L"Run A", 8);
    EXPECT_EQ(job.GetImageNumber(), 2);
    job.SetExperimentInformation(L"Calcium", L"Run B", 8);
    EXPECT_EQ(job.GetImageNumber(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PhysiologyRunTest, WithoutARecordTheJobPausesAndASwitchToOneResumesIt) {
    const DWORD id = AddRecord(store, 2, 16, 1, 0);
    EXPECT_FALSE(job.SwitchToRecord(99));
    EXPECT_EQ(job.GetCurrentRecord(), 0u);
    std::thread runner([this] { job.Run(); });
    ASSERT_TRUE(log->WaitFor([](const std::string& e) { return e == "state 3 record 0"; }));
    EXPECT_TRUE(job.SwitchToRecord(id));
    ASSERT_TRUE(
        log->WaitFor([&](const std::string& e) { return e == "state 1 record " + std::to_string(id); }));
    job.StopMeasurement();
    runner.join();
    EXPECT_EQ(States(), (std::vector<std::string>{"state 3", "state 6", "state 1", "state 4"}));
    EXPECT_EQ(TimePoints(), (std::vector<uint32_t>{1}));
}

TEST_F(PhysiologyRunTest, ARecordWithoutAFrameCountScansUntilPaused) {
    ASSERT_TRUE(job.SetRecord(AddRecord(store, 2, 16, 0, 0)));
    int scans = 0;
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        control.frames += 1;
        if (++scans == 3) {
            EXPECT_TRUE(job.TogglePause());
        }
    };
    RunUntil("state 1 record 1");
    EXPECT_EQ(scans, 3);
    EXPECT_EQ(engine.CallsOf({"frame limit"}),
              (std::vector<std::string>{"frame limit 0", "frame limit 0", "frame limit 0"}));
    EXPECT_EQ(TimePoints(), (std::vector<uint32_t>{1, 1, 1}));
}

// The time interval is the job's, no instrument setting that marks the record changed: applied to the
// record that runs, it alone ends the running scan, and the frames after it are spaced by the new interval.
TEST_F(PhysiologyRunTest, AnAppliedTimeIntervalSpacesTheFramesOfTheRunningRecordAnew) {
    const DWORD id = AddRecord(store, 2, 16, 0, 0);
    ASSERT_TRUE(job.SetRecord(id));
    ASSERT_TRUE(store.SetCurrent(id));
    int scans = 0;
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        control.frames += 1;
        ++scans;
        if (scans == 1) {
            Record(id).SetTimeInterval(3.0);
            engine.scanState = 1;
            EXPECT_TRUE(job.ApplyCurrentRecord());
            engine.scanState = 0;
        } else if (scans == 2) {
            EXPECT_TRUE(job.TogglePause());
        }
    };
    RunUntil("state 1 record " + std::to_string(id));
    EXPECT_EQ(engine.CallsOf({"frame time"}), (std::vector<std::string>{"frame time 1", "frame time 3"}));
}

// A paused measurement scans nothing for an applied interval to stop: the pass that ends the pause takes
// it, and reports the change before the pause's end, from which the frames are spaced anew.
TEST_F(PhysiologyRunTest, AnIntervalAppliedDuringAPauseSpacesTheFramesFromTheRestart) {
    const DWORD id = AddRecord(store, 2, 16, 0, 0);
    ASSERT_TRUE(job.SetRecord(id));
    ASSERT_TRUE(store.SetCurrent(id));
    int scans = 0;
    std::promise<void> secondScan;
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        control.frames += 1;
        if (++scans == 1)
            EXPECT_TRUE(job.TogglePause());
        else if (scans == 2)
            secondScan.set_value();
    };
    std::thread runner([this] { EXPECT_TRUE(job.Run()); });
    const std::string paused = "state 1 record " + std::to_string(id);
    EXPECT_TRUE(log->WaitFor([&](const std::string& e) { return e == paused; }));
    Record(id).SetTimeInterval(3.0);
    EXPECT_TRUE(job.ApplyCurrentRecord());
    EXPECT_TRUE(job.TogglePause());
    EXPECT_EQ(secondScan.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    job.StopMeasurement();
    runner.join();
    EXPECT_EQ(engine.CallsOf({"frame time"}), (std::vector<std::string>{"frame time 1", "frame time 3"}));
    std::vector<std::string> states = States();
    if (const auto resumed = std::find(states.begin(), states.end(), "state 6"); resumed != states.end())
        states.erase(resumed + 1, states.end());
    EXPECT_EQ(states, (std::vector<std::string>{"state 2", "state 1", "state 2", "state 6"}));
}

// The stop of a running scan waits for its end, as the program's engine does: the scan's last frame comes
// and the job thread goes on while the stop still runs. The job sees the stop then and ends with that
// frame in its one live image, where it scanned on into another.
TEST_F(PhysiologyRunTest, AScanThatEndsWhileTheStopRunsEndsTheMeasurementWithItsLastFrame) {
    ASSERT_TRUE(job.SetRecord(AddRecord(store, 2, 16, 0, 0)));
    platform::ManualResetEvent scanning, stopped;
    std::atomic<int> scans{0};
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        control.frames += 1;
        if (++scans > 1)
            return;
        engine.scanState = 1;
        scanning.Set();
        stopped.Wait();
    };
    engine.onStop = [&] {
        control.frames += 1;
        engine.scanState = 0;
        stopped.Set();
        // The job has ended, or gone on to scan again.
        EXPECT_TRUE(log->WaitFor([&](const std::string& e) { return e == "finished final" || scans > 1; }));
    };
    std::thread runner([this] { EXPECT_TRUE(job.Run()); });
    scanning.Wait();
    job.StopMeasurement();
    runner.join();
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(TimePoints(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(States(), (std::vector<std::string>{"state 2", "state 4"}));
}

// A stop that comes while a pass starts its scan finds no scan to stop yet, and the engine's start forgets
// any stop before it: the job stops the scan it started itself, and the measurement ends.
TEST_F(PhysiologyRunTest, AStopWhileThePassStartsItsScanEndsTheMeasurement) {
    ASSERT_TRUE(job.SetRecord(AddRecord(store, 2, 16, 0, 0)));
    engine.scanState = 1;
    engine.scansUntilStopped = true;
    platform::ManualResetEvent starting, stopped;
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        starting.Set();
        stopped.Wait();
    };
    std::thread runner([this] { EXPECT_TRUE(job.Run()); });
    starting.Wait();
    job.StopMeasurement();
    stopped.Set();
    const bool ended = log->WaitFor([](const std::string& e) { return e == "finished final"; });
    EXPECT_TRUE(ended) << "the scan started after the stop runs on";
    if (!ended)
        engine.StopScan(true);
    runner.join();
    EXPECT_EQ(engine.CallsOf({"scan"}).size(), 1u);
    EXPECT_EQ(States(), (std::vector<std::string>{"state 2", "state 4"}));
}

TEST_F(PhysiologyRunTest, ATriggeredRecordWaitsForItsInputAndSwitchesItsOutputAroundTheScan) {
    instrument.triggerOutSupported = false;
    const DWORD id = AddRecord(store, 2, 16, 1, 0);
    Record(id).SetTriggerIn(2);
    Record(id).SetTriggerOut(5);
    ASSERT_TRUE(job.SetRecord(id));
    RunUntil("state 1 record " + std::to_string(id));
    EXPECT_EQ(engine.CallsOf({"trigger", "scan"}),
              (std::vector<std::string>{"trigger in 2", "trigger inputs on", "trigger out 5 on",
                                        "scan LiveDataMode (2, 1)", "trigger out 5 off"}));
    EXPECT_EQ(States(), (std::vector<std::string>{"state 2", "state 5", "state 1", "state 4"}));
}

TEST_F(PhysiologyRunTest, TooLittleDiskSpaceForOneTimePointEndsTheMeasurementWithoutAScan) {
    control.freeBytes = 2 * 8 * 8 - 1;
    ASSERT_TRUE(job.SetRecord(AddRecord(store, 2, 16, 1, 0)));
    EXPECT_TRUE(job.Run());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Not enough disk space.\r\nPlease check the size of your temp directory"
                                     L"\r\nThe current scan will be stopped.");
    EXPECT_TRUE(engine.CallsOf({"scan"}).empty());
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 0);
    EXPECT_EQ(States(), (std::vector<std::string>{"state 2", "state 4"}));
    EXPECT_FALSE(job.IsRunning());
}

// The program's face with a disk small enough for live images of a few frames.
class CSmallDiskControl : public CProgramJobScanControl {
public:
    CSmallDiskControl() { Install(this); }
    ~CSmallDiskControl() override { Install(nullptr); }
    bool GetFreeDiskSpace(uint64_t& bytes) override {
        bytes = 1048576;
        return true;
    }
};

class PhysiologyOnInstrumentTest : public JobsOnInstrumentTest {
protected:
    void SetUp() override {
        JobsOnInstrumentTest::SetUp();
        log.Record<TM_JobPhysiologieChanged>(
            [](TM_JobPhysiologieChanged& m) { return "state " + std::to_string(m.last); });
        Responder().SetScanMode(L"xyt", true);
        instrument = std::make_unique<CScannerInstrument>(Responder());
        CVirtualScannerSettings::SetInstrument(instrument.get());
    }
    // The images and their store data go before the service, also after a failure.
    void TearDown() override {
        experiment.reset();
        CVirtualScannerSettings::SetInstrument(nullptr);
        JobsOnInstrumentTest::TearDown();
    }
    static CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }
    static uint32_t SizeOf(CNDAImage& image, uint32_t kind) {
        const CNDImageDescription& description = *image.GetDescription();
        return description.GetDimension(description.FindDimensionIndex(CNDDegreeOfFreedom(kind)))->GetSize();
    }

    // Measures from the record until the job pauses (state 1), then stops and waits for the scan's end.
    void MeasureUntilThePause(DWORD record, CMirellJobPhysiologie*& job) {
        const LONG number = jobs->CreateJob(L"JOB_PHYSIOLOGIE", L"Physiology");
        job = dynamic_cast<CMirellJobPhysiologie*>(jobs->FindJob(number));
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(job->SetRecord(record));
        jobs->SetWaitForFinish(true);
        ASSERT_TRUE(jobs->StartJobByNumber(number));
        EXPECT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "state 1"; }));
        job->StopMeasurement();
        int slices = 0;
        while (!jobs->WaitForFinished())
            ASSERT_LT(++slices, 600) << "the measurement never ended";
        job->WaitForScanEnd();
    }

    CSmallDiskControl control;
    CVirtualScannerSettingsStore store;
    std::unique_ptr<CScannerInstrument> instrument;
};

TEST_F(PhysiologyOnInstrumentTest, TwoChainedRecordsScanTheirOwnFormatIntoImagesOfTheirFrames) {
    const DWORD second = AddRecord(store, 3, 64, 3, 0);
    const DWORD first = AddRecord(store, 2, 32, 2, second);
    CMirellJobPhysiologie* job = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeasureUntilThePause(first, job));

    CNDImageCollection& images = *experiment->GetImageCollection();
    ASSERT_EQ(images.GetCount(), 2);
    // Pixels per line and frames of each record.
    const std::vector<std::pair<uint32_t, uint32_t>> formatAndFrames = {{32, 2}, {64, 3}};
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(SizeOf(*images.GetAt(i), NDKind::X), formatAndFrames[size_t(i)].first) << i;
        EXPECT_EQ(SizeOf(*images.GetAt(i), NDKind::T), formatAndFrames[size_t(i)].second) << i;
    }
    EXPECT_FALSE(job->IsRunning());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(PhysiologyOnInstrumentTest, TheFramesOfARecordComeNoSoonerThanItsTimeIntervalApart) {
    const DWORD id = AddRecord(store, 2, 32, 3, 0);
    CVirtualScannerSettings* record = store.GetAt(id);
    // Longer than the shortest step of these frames at this speed, 0.68 s.
    record->SetTimeInterval(1.0);
    record->Release();
    scanCtrl->SetSpeed(1000, false);
    CMirellJobPhysiologie* job = nullptr;
    ASSERT_NO_FATAL_FAILURE(MeasureUntilThePause(id, job));

    const auto starts = frameGrabber->FrameStarts();
    ASSERT_EQ(starts.size(), 3u);
    // The series clock starts just before the first frame; every later frame waits for its time point.
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_GE(starts[k] - starts[0], std::chrono::milliseconds(1000 * k - 20)) << k;
    SYSTEMTIME period{};
    LONG count = 0;
    SYSTEMTIME total{};
    Responder().GetTimePeriod(period, count, total);
    EXPECT_EQ(period.wSecond, 1);
    EXPECT_EQ(period.wMilliseconds, 0);
}

} // namespace
