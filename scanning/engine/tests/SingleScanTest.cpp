/*
 * Runs single and series scans on simulated hardware and checks what they leave behind: the image
 * in the store, the viewer's frame, and the engine's state and scan slot. Each test configures the
 * responder that Start returns, takes the slot, prepares a target image and ends with the slot
 * free again. Where the job's messages need a GUI thread, the job runs on a thread of its own
 * while the test thread serves the queue.
 */
#include "scanning/engine/ScanND.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PollThread.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/ManualResetEvent.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "scanning/testing/ViewerStandIn.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// SetUp installs the GUI queue after the base has set up, and TearDown goes in reverse: queue,
// engine instance, then the simulated instrument. The engine pointer is null until Start runs.
class SingleScanTest : public SimulatedInstrumentTest {
protected:
    SingleScanTest() : SimulatedInstrumentTest(u"scanning_engine_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::GuiQueue::SetMain(m_queue);
    }
    // Galvos in x and y, and in z when asked; one active detection channel.
    CScanSettingsResponder& Start(bool zGalvo = false) {
        // Devices come first, then the detection units and the engine last, so that it initializes
        // against the finished setup.
        AddGalvo(0);
        AddGalvo(1);
        if (zGalvo)
            AddGalvo(2);
        Initialize();
        GetDetectionUnit(1)->Activate(false);
        GetDetectionUnit(2)->Deactivate(false);
        engine = CScanND::GetInstance();
        engine->Initialize();
        return engine->GetResponder();
    }
    void TearDown() override {
        platform::GuiQueue::SetMain(nullptr);
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    void DrainUntil(const std::function<bool()>& done) { DrainGuiQueueUntil(*m_queue, done); }

    CScanND* engine = nullptr;
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

// Gives 0 when the data object is missing or of another kind, so a test comparing IDs fails
// instead of dereferencing null.
ULONG ElementOf(const CNDMultiDimImage& image) {
    const VeskHeld<KetraVessamo::CVeskImage> held(image.GetDataObject());
    const auto* element = dynamic_cast<const KetraVessamo::CVeskObject_Image*>(held.get());
    return element ? element->GetElementID() : 0;
}

// Accepts the ramp (x + y) % 256 either upright or turned by 180 degrees, with one orientation for
// the whole frame. At 512 x 512 the first sample must be 0 or, mirrored, (511 + 511) % 256 = 254.
// A buffer of the wrong size fails both rounds before a sample is read.
bool HoldsPattern(const std::vector<BYTE>& samples, size_t width, size_t lines) {
    for (const bool mirrored : {false, true}) {
        bool matches = samples.size() == width * lines;
        for (size_t y = 0; y < lines && matches; ++y)
            for (size_t x = 0; x < width && matches; ++x) {
                const size_t px = mirrored ? width - 1 - x : x;
                const size_t py = mirrored ? lines - 1 - y : y;
                matches = samples[y * width + x] == BYTE((px + py) % 256);
            }
        if (matches)
            return true;
    }
    return false;
}

TEST_F(SingleScanTest, ASingleScanAsTheJobRunsItFillsAPreparedImageOfTheStore) {
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyt", true);
    responder.SetScanSize(512, 512);
    responder.SetScanKind(CScanSettingsResponder::kSingle);
    CViewerStandIn viewer;

    auto* experiment = KetraVessamo::CVeskObject_Experiment::CreateNewExperiment(u"Scans");
    ASSERT_NE(experiment, nullptr);
    auto image = std::make_unique<CNDMultiDimImage>();
    std::exception_ptr failure;
    platform::ManualResetEvent finished;
    std::atomic<bool> jobDone{false};
    // The scan runs off the test thread because finished.Wait() blocks, while the test thread has
    // to keep draining the GUI queue.
    std::thread job([&] {
        try {
            engine->AcquireScanSlot();
            EXPECT_TRUE(engine->PrepareTargetImage(image.get(), -2));
            Client().__Vessamo()->MoveElement(ElementOf(*image), experiment->GetElementID());
            engine->Scan({image.get()}, &finished);
            finished.Wait();
        } catch (...) {
            // An exception leaving the thread function would end the process, so it is carried
            // over and checked after the join.
            failure = std::current_exception();
        }
        // Set on the failure path too; otherwise DrainUntil would go on waiting after an
        // exception.
        jobDone = true;
    });
    DrainUntil([&] { return jobDone.load(); });
    job.join();
    ASSERT_FALSE(failure);

    const CNDImageDescription& description = *image->GetDescription();
    // A single scan in xyt mode has no time dimension: x, y and the one active channel remain,
    // hence the size of 1 below.
    ASSERT_EQ(description.GetDimensionCount(), 3);
    EXPECT_EQ(description.GetDimension(0)->GetSize(), 512u);
    EXPECT_EQ(description.GetDimension(1)->GetSize(), 512u);
    EXPECT_EQ(description.GetDimension(2)->GetSize(), 1u);
    EXPECT_EQ(description.GetBitsPerSample(), 8);
    EXPECT_FALSE(description.GetFilterSetting()->empty());
    EXPECT_FALSE(description.GetScannerSetting()->empty());
    const std::vector<BYTE> samples = Samples(*image);
    EXPECT_TRUE(HoldsPattern(samples, 512, 512));
    EXPECT_GT(viewer.Updates(), 0);
    EXPECT_EQ(viewer.Frame(), samples);
    ULONG parent = 0;
    EXPECT_TRUE(Client().__Vessamo()->GetParentElement(ElementOf(*image), parent));
    EXPECT_EQ(parent, experiment->GetElementID());

    LONG frames, frame, steps, step;
    EXPECT_FALSE(engine->GetProgress(frames, frame, steps, step));
    // The job thread never calls ReleaseScanSlot, so taking the slot here shows that the finished
    // scan gave it back.
    engine->AcquireScanSlot();
    engine->ReleaseScanSlot();
    EXPECT_TRUE(boxes.Shown().empty());
    // The ID has to be read while the image still exists; the wait below needs it after image and
    // experiment are released.
    const ULONG imageElement = ElementOf(*image);
    image.reset();
    experiment->Release();
    EXPECT_TRUE(WaitForProxyRelease(imageElement));
}

TEST_F(SingleScanTest, ASingleScanInAStackModePreparesOneFrame) {
    CScanSettingsResponder& responder = Start(true);
    responder.SetScanMode(L"xyzt", true);
    ASSERT_EQ(responder.GetScanMode().m_name, L"xyzt");
    responder.SetScanSize(256, 256);
    CNDImageDescription full;
    responder.BuildImageDescription(full);
    // The full description has x, y, z, t and channel; the single scan prepared below keeps only
    // x, y and channel.
    EXPECT_EQ(full.GetDimensionCount(), 5);

    responder.SetScanKind(CScanSettingsResponder::kSingle);
    engine->AcquireScanSlot();
    auto image = std::make_unique<CNDMultiDimImage>();
    EXPECT_TRUE(engine->PrepareTargetImage(image.get(), -2));
    const CNDImageDescription& prepared = *image->GetDescription();
    ASSERT_EQ(prepared.GetDimensionCount(), 3);
    EXPECT_EQ(prepared.GetDimension(0)->GetDegreeOfFreedom().GetKind(), NDKind::X);
    EXPECT_EQ(prepared.GetDimension(1)->GetDegreeOfFreedom().GetKind(), NDKind::Y);
    EXPECT_EQ(prepared.GetDimension(2)->GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    EXPECT_EQ(engine->GetScanState(), CScanND::kSingle);
    // Preparing already moved the state to kSingle and no scan follows that would end it, so the
    // test resets it by hand before freeing the slot.
    engine->SetScanState(CScanND::kIdle, false);
    engine->ReleaseScanSlot();
}

TEST_F(SingleScanTest, ASeriesTooLargeForTheStoreLeavesTheEngineIdleTheGateOpenAndThePollerRunning) {
    CScanSettingsResponder& responder = Start();
    responder.SetScanMode(L"xyt", true);
    // 5 GiB: beyond 4 GiB a 32-bit size would have let it pass.
    responder.SetScanSize(65536, 81920);
    responder.SetScanKind(CScanSettingsResponder::kSeries);
    // Started beforehand so that the check for Running below shows the poller active after the
    // refusal.
    GetPollThread()->StartPollThread();

    std::wstring refusal;
    std::atomic<bool> jobDone{false};
    // The GUI thread keeps serving the decoupled subscribers of the job's messages.
    std::thread job([&] {
        engine->AcquireScanSlot();
        auto image = std::make_unique<CNDMultiDimImage>();
        try {
            engine->PrepareTargetImage(image.get(), -2);
        } catch (const CLErrorPtr& error) {
            refusal = error->GetText().Str();
        }
        engine->ReleaseScanSlot();
        jobDone = true;
    });
    DrainUntil([&] { return jobDone.load(); });
    job.join();
    // 65536 x 81920 samples of one byte are 5368709120 bytes, or 5120 MB. Had nothing been thrown,
    // the text would be empty.
    EXPECT_EQ(refusal, L"The selected Series-Scan of 5120 MB is to big !\nIt has to be maximal 3500 MB !");
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    EXPECT_EQ(GetPollThread()->GetState(), CPollThread::Running);
    EXPECT_EQ(GetScanLockDepth(), 0);

    // The refused job holds no part of the gate: another thread prepares at once.
    responder.SetScanSize(512, 512);
    responder.SetScanKind(CScanSettingsResponder::kSingle);
    engine->AcquireScanSlot();
    auto image = std::make_unique<CNDMultiDimImage>();
    EXPECT_TRUE(engine->PrepareTargetImage(image.get(), -2));
    engine->SetScanState(CScanND::kIdle, false);
    engine->ReleaseScanSlot();
}

} // namespace
