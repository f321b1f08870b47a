#pragma once
// What the scanning tests share: the real store service, the device interfaces and a bus router, and
// a simulated instrument in the program's own tree: the simulated scan-head controller and test-image
// frame grabber behind the scan control unit and the data source, two detection channels on the
// photomultiplier simulator, and, when a test asks, shutters that record their state and AOTFs on the
// AOTF simulator. Message boxes are recorded.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "drivers/optics/DrvFrameGrabberSimulator32.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "drivers/optics/DrvShutterSimulator.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "store/client/testing/RealVessamoService.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class CAotf;
class CDrvAotfCrystalSimulator;
class CDrvStageControllerSimulator;
class CDetectionUnit;
class CFolderHardwareTree;
class CScanCtrlUnit;
class CScanDataSource;
class CShutter;

// A shutter simulator that remembers what it was told last: "open", "closed" or "auto".
class CRecordingShutter : public CDrvShutterSimulator {
public:
    // Closing then fails with the program's error, as a switched-off controller does.
    bool failClose = false;
    void Open() override;
    void Close() override;
    void SetAutoOn() override;
    void SetAutoOff() override;
    std::string State() const;

private:
    mutable std::mutex m_lock;
    std::string m_state = "closed";
};

// The test-image frame grabber that counts the frames it was asked for and the lines it delivered.
class CCountingFrameGrabber : public CDrvFrameGrabberSimulator32, private CUpCommunication {
public:
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;
    // The simulator's burst modes unless the test sets others.
    void GetBurstModes(CBurstModeList& modes) override;
    std::optional<CBurstModeList> offeredBurstModes;
    LONG Frames() const;
    LONG Lines() const;
    // Called on the acquiring thread as each frame is asked for; set it while no scan runs.
    std::function<void()> onAcquire;
    // When each frame was asked for, on the monotonic clock.
    std::vector<std::chrono::steady_clock::time_point> FrameStarts() const;
    // False when no more than that many lines came within 20 s.
    bool WaitForLinesBeyond(LONG lines) const;

private:
    void LinesArrived(LONG firstLine, LONG lineCount) override;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    CUpCommunication* m_target = nullptr;
    LONG m_frames = 0;
    LONG m_lines = 0;
    std::vector<std::chrono::steady_clock::time_point> m_starts;
};

// Records the messages of the given classes that reach it on the publishing thread, in order, and
// lets a test wait for one.
class CMessageLog : public CLSubscriber {
public:
    using Describe = std::function<std::string(CLSubscriptive&)>;
    CMessageLog();
    ~CMessageLog() override;
    // Entries of the type are recorded as the function describes them.
    template <class Message> void Record(std::function<std::string(Message&)> describe) {
        Add(typeid(Message),
            [describe](CLSubscriptive& message) { return describe(static_cast<Message&>(message)); });
    }
    void OnMessage(CLSubscriptive* message) override;
    std::vector<std::string> Entries() const;
    // False when no entry that the test accepts came within 20 s.
    bool WaitFor(const std::function<bool(const std::string&)>& accept) const;

private:
    void Add(const std::type_info& type, Describe describe);

    std::vector<std::pair<const std::type_info*, Describe>> m_describers;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<std::string> m_entries;
};

namespace platform {
class GuiQueue;
}

// Runs the GUI thread's part from the queue until the work is done; fails the test after 60 s.
void DrainGuiQueueUntil(platform::GuiQueue& queue, const std::function<bool()>& done);

class SimulatedInstrumentTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    explicit SimulatedInstrumentTest(std::u16string application)
        : RealVessamoServiceTest(std::move(application)) {}
    void SetUp() override;
    void TearDown() override;

    // A shutter of that number (1 UV, 2 main, 3 visible, 4 MP, 5 and 6 the chasers) and an AOTF of
    // that kind below the scan control unit; call before Initialize.
    CRecordingShutter* AddShutter(LONG number, LONG delayMs = 0);
    CDrvAotfSimulator* AddAotf(LONG kind);
    struct SBeamSplitter {
        CDrvAotfSimulator* driver = nullptr;
        CAotf* aotf = nullptr;
        std::vector<CDrvAotfCrystalSimulator*> crystals;
    };
    // A beam splitter (0 .. 4095) with two crystals of that many channels; call before Initialize.
    SBeamSplitter AddBeamSplitter(LONG channels);
    // A galvo of the actuator simulator below the scan control unit: 0 x, 1 y, 2 z.
    void AddGalvo(LONG actuatorType);
    // The stage controller simulator with an x and a y axis of +-100000 device units of 0.1 um each.
    CDrvStageControllerSimulator* AddStageController();
    // A detection unit of that channel on the photomultiplier simulator; call before Initialize.
    CDetectionUnit* AddDetectionChannel(LONG channel);
    // A spectrophotometer below the scan control unit with one mirror-pair unit per channel.
    void AddSpectrophotometer(const std::vector<LONG>& channels);
    // Initialises the scan path.
    void Initialize();
    // A dense image in the store with the axes, first axis fastest.
    static std::unique_ptr<CNDMultiDimImage>
    TargetImage(const std::vector<std::pair<uint32_t, uint32_t>>& axes, int32_t bits = 8);
    // The image's samples, byte by byte.
    static std::vector<BYTE> Samples(const CNDMultiDimImage& image);

    CFolderHardwareTree* root = nullptr;
    CScanCtrlUnit* scanCtrl = nullptr;
    CScanDataSource* dataSource = nullptr;
    CDrvScanCtrlSimulator* controller = nullptr;
    CCountingFrameGrabber* frameGrabber = nullptr;
    platform::testing::MessageBoxRecorder boxes;

    // A new activated device of the class below the parent.
    template <class T> T* Add(CDevice* parent);
};

template <class T> T* SimulatedInstrumentTest::Add(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}
