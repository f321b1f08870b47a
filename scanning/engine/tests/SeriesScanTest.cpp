#include "scanning/engine/ScanND.h"

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/ManualResetEvent.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

SYSTEMTIME Duration(double seconds) {
    SYSTEMTIME time{};
    CLTime(seconds).ToSystemTime(time);
    return time;
}

// Series scans as a job runs them, on the simulated instrument with x and y galvos and one channel.
class SeriesScanTest : public SimulatedInstrumentTest {
protected:
    SeriesScanTest() : SimulatedInstrumentTest(u"scanning_engine_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::GuiQueue::SetMain(m_queue);
        AddGalvo(0);
        AddGalvo(1);
        Initialize();
        GetDetectionUnit(1)->Activate(false);
        GetDetectionUnit(2)->Deactivate(false);
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(64, 64);
        scanCtrl->SetSpeed(1000, false);
        Responder().SetScanKind(CScanSettingsResponder::kSeries);
    }
    void TearDown() override {
        if (m_job.joinable())
            m_job.join();
        // The image's element belongs to the store, which goes with the instrument.
        image.reset();
        platform::GuiQueue::SetMain(nullptr);
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    void SetPeriod(double seconds, LONG count) {
        SYSTEMTIME period = Duration(seconds);
        SYSTEMTIME total{};
        Responder().SetTimePeriod(period, count, total, 3);
    }
    // The series on the job's thread; the test runs the GUI thread's part.
    void StartSeries() {
        m_job = std::thread([this] {
            try {
                engine->AcquireScanSlot();
                engine->PrepareTargetImage(image.get(), -2);
                engine->Scan({image.get()}, &m_finished);
                m_finished.Wait();
            } catch (...) {
                m_failure = std::current_exception();
            }
            m_done = true;
        });
    }
    void DrainUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            m_queue->WaitForMessage(20ms);
            m_queue->Drain();
        }
        m_queue->Drain();
    }
    void FinishSeries() {
        DrainUntil([this] { return m_done.load(); });
        m_job.join();
        ASSERT_FALSE(m_failure);
    }

    CScanND* engine = nullptr;
    std::unique_ptr<CNDMultiDimImage> image = std::make_unique<CNDMultiDimImage>();

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::thread m_job;
    platform::ManualResetEvent m_finished;
    std::atomic<bool> m_done{false};
    std::exception_ptr m_failure;
};

TEST_F(SeriesScanTest, TimePointsStartNoSoonerThanOnePeriodApart) {
    SetPeriod(0.4, 3);
    StartSeries();
    FinishSeries();
    const auto starts = frameGrabber->FrameStarts();
    ASSERT_EQ(starts.size(), 3u);
    // The clock starts just before the first frame; every later time point waits for its turn.
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_GE(starts[k] - starts[0], std::chrono::milliseconds(400 * k - 20)) << k;
    EXPECT_EQ(image->GetDescription()->GetDimension(3)->GetSize(), 3u);
}

TEST_F(SeriesScanTest, AStopEndsTheWaitForTheNextTimePointAtOnce) {
    // Fifty time points an hour apart: only a stop that wakes the wait lets the series end.
    SetPeriod(3600, 50);
    StartSeries();
    DrainUntil([this] { return frameGrabber->Frames() >= 1 && engine->GetScanState() == CScanND::kSeries; });
    engine->StopScan(false);
    FinishSeries();
    EXPECT_EQ(frameGrabber->Frames(), 1);
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    EXPECT_EQ(image->GetDescription()->GetDimension(3)->GetSize(), 1u);
}

TEST_F(SeriesScanTest, TheControllerPeriodHoldsForTheScanAndIsClearedAfter) {
    controller->SetStorage(true, false);
    SetPeriod(0.5, 2);
    StartSeries();
    FinishSeries();
    EXPECT_EQ(frameGrabber->Frames(), 2);
    EXPECT_EQ(controller->GetRealtimePeriod(), 0);
    EXPECT_FALSE(Responder().IsTimePeriodActive());
    EXPECT_FALSE(Responder().IsMinimizeInForce());
}

TEST_F(SeriesScanTest, TheCompletedImageCarriesTheRangesAndSettingsOfTheScan) {
    SetPeriod(0.2, 2);
    StartSeries();
    FinishSeries();
    const CNDImageDescription& description = *image->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 4);
    EXPECT_EQ(description.GetDimension(3)->GetDegreeOfFreedom().GetKind(), NDKind::T);
    EXPECT_GT(description.GetDimension(3)->GetRange().GetSpan().GetValue(), 0.0);
    EXPECT_FALSE(description.GetFilterSetting()->empty());
    EXPECT_FALSE(description.GetScannerSetting()->empty());
}

} // namespace
