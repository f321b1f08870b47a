/*
 * Provides the simulated instrument behind the scanning tests, together with drivers that record
 * what is done to them and a log of bus messages. The fixture creates devices and links each
 * logical device to its driver, but does not initialise them, so a derived fixture can add more
 * hardware and then call Initialize(). Recorded state is guarded by locks because acquisition and
 * messages may arrive on other threads than the test's. Waiting helpers have time limits, so a
 * missing event ends in a failure and not in a hang.
 */
#include "scanning/testing/SimulatedInstrument.h"

#include "automation/core/testing/DeviceLibraryTest.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/Shutter.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "drivers/optics/DrvMirrorDeviceSimulator.h"
#include "drivers/optics/DrvPmtSimulator.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "drivers/peripherals/DrvAxis.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/gui_queue/GuiQueue.h"

#include <gtest/gtest.h>

#include <chrono>

// The simulator acts first and the state is recorded afterwards, so a call that throws leaves the
// previous state in place.
void CRecordingShutter::Open() {
    CDrvShutterSimulator::Open();
    std::lock_guard lock(m_lock);
    m_state = "open";
}

void CRecordingShutter::Close() {
    // With failClose set, the error is raised before the simulator is touched, so State() still
    // tells what it was before the attempt.
    if (failClose)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(L"switched off", L"Test", __LINE__));
    CDrvShutterSimulator::Close();
    std::lock_guard lock(m_lock);
    m_state = "closed";
}

void CRecordingShutter::SetAutoOn() {
    CDrvShutterSimulator::SetAutoOn();
    std::lock_guard lock(m_lock);
    m_state = "auto";
}

void CRecordingShutter::SetAutoOff() {
    // Records nothing: after SetAutoOn() and SetAutoOff(), State() still answers "auto" until the
    // shutter is opened or closed.
    CDrvShutterSimulator::SetAutoOff();
}

std::string CRecordingShutter::State() const {
    std::lock_guard lock(m_lock);
    return m_state;
}

// Puts itself between the simulator and the real receiver: the target is remembered and the
// simulator gets this object instead, so arriving lines pass through LinesArrived() below and can
// be counted.
void CCountingFrameGrabber::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    {
        std::lock_guard lock(m_lock);
        ++m_frames;
        m_starts.push_back(std::chrono::steady_clock::now());
        m_target = target;
    }
    // Called outside the lock, so the hook may query Frames() or Lines(); the frame it belongs to
    // is already counted.
    if (onAcquire)
        onAcquire();
    CDrvFrameGrabberSimulator32::Acquire(frame, accumulate, this);
}

// The target is copied under the lock but called after its release, so a receiver can use the
// counters without blocking itself. Waiting threads are woken before the lines are passed on.
void CCountingFrameGrabber::LinesArrived(LONG firstLine, LONG lineCount) {
    CUpCommunication* target;
    {
        std::lock_guard lock(m_lock);
        m_lines += lineCount;
        target = m_target;
        m_arrived.notify_all();
    }
    if (target)
        target->LinesArrived(firstLine, lineCount);
}

void CCountingFrameGrabber::GetBurstModes(CBurstModeList& modes) {
    if (offeredBurstModes)
        modes = *offeredBurstModes;
    else
        CDrvFrameGrabberSimulator32::GetBurstModes(modes);
}

LONG CCountingFrameGrabber::Frames() const {
    std::lock_guard lock(m_lock);
    return m_frames;
}

std::vector<std::chrono::steady_clock::time_point> CCountingFrameGrabber::FrameStarts() const {
    std::lock_guard lock(m_lock);
    return m_starts;
}

LONG CCountingFrameGrabber::Lines() const {
    std::lock_guard lock(m_lock);
    return m_lines;
}

// The comparison is strict: with 512 given, the 513th line ends the wait. The total runs over all
// frames, and false means that 20 seconds passed without it.
bool CCountingFrameGrabber::WaitForLinesBeyond(LONG lines) const {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, std::chrono::seconds(20), [&] { return m_lines > lines; });
}

// The short wait of 50 ms lets done() be asked again even when no message comes, since the
// condition may be met by another thread. Because the assertion only leaves this function, a
// caller has to check for failure itself if it must stop. The last drain handles what was queued
// while the condition became true.
void DrainGuiQueueUntil(platform::GuiQueue& queue, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        queue.WaitForMessage(std::chrono::milliseconds(50));
        queue.Drain();
    }
    queue.Drain();
}

CMessageLog::CMessageLog() = default;

CMessageLog::~CMessageLog() {
    for (const auto& [type, describe] : m_describers)
        Unsubscribe(*type);
}

// The describer is stored before subscribing, as a message may be delivered as soon as the
// subscription exists.
void CMessageLog::Add(const std::type_info& type, Describe describe) {
    m_describers.emplace_back(&type, std::move(describe));
    Subscribe(type, kSubscribeDirect);
}

void CMessageLog::OnMessage(CLSubscriptive* message) {
    // Compares the exact dynamic type, so a message of a derived class gets no entry from its
    // base's describer. The text is made before the lock is taken, and the first matching
    // describer ends the search.
    for (const auto& [type, describe] : m_describers)
        if (typeid(*message) == *type) {
            std::string entry = describe(*message);
            std::lock_guard lock(m_lock);
            m_entries.push_back(std::move(entry));
            m_arrived.notify_all();
            return;
        }
}

std::vector<std::string> CMessageLog::Entries() const {
    std::lock_guard lock(m_lock);
    return m_entries;
}

// Entries recorded before the call count too, so a message that came early is not missed. The
// predicate runs with the log's lock held.
bool CMessageLog::WaitFor(const std::function<bool(const std::string&)>& accept) const {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, std::chrono::seconds(20),
                              [&] { return std::any_of(m_entries.begin(), m_entries.end(), accept); });
}

// The router must exist before devices are added, and root before everything placed under it.
// Drivers go under root, while detection units go under the scan control unit.
void SimulatedInstrumentTest::SetUp() {
    RealVessamoServiceTest::SetUp();
    RegisterDeviceLibrary();
    CLSubscriptionRouter::CreateInstance();
    root = Add<CFolderHardwareTree>(nullptr);
    controller = Add<CDrvScanCtrlSimulator>(root);
    scanCtrl = Add<CScanCtrlUnit>(root);
    scanCtrl->SetPhysicalDevice(controller);
    frameGrabber = Add<CCountingFrameGrabber>(root);
    frameGrabber->SetWaitTime(0);
    dataSource = Add<CScanDataSource>(root);
    dataSource->SetPhysicalDevice(frameGrabber);
    for (LONG channel : {1, 2})
        AddDetectionChannel(channel);
}

// Logical channel and detector number are set to the same value before the driver is linked.
CDetectionUnit* SimulatedInstrumentTest::AddDetectionChannel(LONG channel) {
    auto* detector = Add<CDrvPmtSimulator>(root);
    detector->put_LogicalChannel(channel);
    detector->put_DetectorNumber(channel);
    auto* unit = Add<CDetectionUnit>(scanCtrl);
    unit->SetPhysicalDevice(detector);
    return unit;
}

void SimulatedInstrumentTest::AddSpectrophotometer(const std::vector<LONG>& channels) {
    auto* spectrophotometer = Add<CSpectrophotometer>(scanCtrl);
    for (LONG channel : channels) {
        auto* mirror = Add<CDrvMirrorDeviceSimulator>(root);
        mirror->put_LogicalChannel(channel);
        mirror->put_DeviceNumber(channel);
        Add<CSpectrophotometerUnit>(spectrophotometer)->SetPhysicalDevice(mirror);
    }
}

// Undoes SetUp() in reverse: the scan path is shut down while its devices exist, and the router
// outlives the devices.
void SimulatedInstrumentTest::TearDown() {
    DeInitializeScanPath();
    DeleteHardwareObjects();
    CLSubscriptionRouter::DestroyInstance();
    UnregisterDeviceLibrary();
    RealVessamoServiceTest::TearDown();
}

CRecordingShutter* SimulatedInstrumentTest::AddShutter(LONG number, LONG delayMs) {
    // Maps the test's shutter number, 0 to 6, to the driver's number: 1 becomes 2, 2 becomes 1,
    // and both 0 and 3 become 0.
    constexpr LONG kTypes[] = {0, 2, 1, 0, 3, 4, 5};
    auto* driver = Add<CRecordingShutter>(root);
    driver->put_ShutterNumber(kTypes[number]);
    driver->put_OnTime(delayMs);
    driver->put_OffTime(0);
    Add<CShutter>(scanCtrl)->SetPhysicalDevice(driver);
    return driver;
}

CDrvAotfSimulator* SimulatedInstrumentTest::AddAotf(LONG kind) {
    auto* driver = Add<CDrvAotfSimulator>(root);
    driver->put_AotfType(kind);
    Add<CAotf>(scanCtrl)->SetPhysicalDevice(driver);
    return driver;
}

SimulatedInstrumentTest::SBeamSplitter SimulatedInstrumentTest::AddBeamSplitter(LONG channels) {
    // Driver and logical device get the same upper limit, so an intensity has one scale on both
    // sides. Channels map to themselves, and both crystals accept the same channel maximum.
    constexpr LONG kOpen = 4095;
    SBeamSplitter splitter;
    splitter.driver = Add<CDrvAotfSimulator>(root);
    splitter.driver->put_AotfType(60);
    splitter.driver->put_IntensityMax(kOpen);
    for (LONG i = 0; i < channels; ++i)
        splitter.driver->put_PhysicalChannelOf(i, i);
    splitter.aotf = Add<CAotf>(scanCtrl);
    splitter.aotf->SetPhysicalDevice(splitter.driver);
    splitter.aotf->put_IntensityDevMax(kOpen);
    for (LONG id : {1, 2}) {
        auto* crystalDriver = Add<CDrvAotfCrystalSimulator>(root);
        crystalDriver->put_CrystalID(id);
        crystalDriver->put_ChannelMax(channels);
        Add<CAOTFCrystal>(splitter.aotf)->SetPhysicalDevice(crystalDriver);
        splitter.crystals.push_back(crystalDriver);
    }
    return splitter;
}

void SimulatedInstrumentTest::AddGalvo(LONG actuatorType) {
    auto* driver = Add<CDrvActuatorSimulator>(root);
    driver->put_ActuatorType(actuatorType);
    Add<CScanActuator>(scanCtrl)->SetPhysicalDevice(driver);
}

CDrvStageControllerSimulator* SimulatedInstrumentTest::AddStageController() {
    // This local variable hides the fixture's member of the same name, which is the scan
    // controller. The stage gets x on channel 1 and y on channel 2, and no z axis.
    auto* controller = Add<CDrvStageControllerSimulator>(root);
    for (const auto& [type, channel] : {std::pair{kStageAxisX, 1L}, {kStageAxisY, 2L}}) {
        auto* axis = Add<CDrvAxis>(controller);
        SAxisSettings settings;
        settings.Type = type;
        settings.Active = true;
        settings.PosDevMin = -100000;
        settings.PosDevMax = 100000;
        settings.SpeedMin = 0.5;
        settings.SpeedMax = 5.0;
        settings.ThreadPitch = 0.1;
        axis->SetAxisSettings(settings);
        axis->SetChannel(channel);
        // Comes last, when the axis already has its settings and channel.
        axis->OnLinkChanged();
    }
    return controller;
}

void SimulatedInstrumentTest::Initialize() {
    InitializeScanPath();
}

std::unique_ptr<CNDMultiDimImage>
SimulatedInstrumentTest::TargetImage(const std::vector<std::pair<uint32_t, uint32_t>>& axes, int32_t bits) {
    std::vector<TestAxis> testAxes;
    for (const auto& [kind, size] : axes)
        testAxes.push_back({kind, size});
    // Up to 8 bits a sample takes one byte, above that two; 12 bits thus give two bytes a sample.
    return StoredImage(testAxes, bits <= 8 ? 1 : 2, bits);
}

// Returns a copy, so the bytes stay valid after the memory access is released at the end of the
// function. An image that gives no access yields an empty vector.
std::vector<BYTE> SimulatedInstrumentTest::Samples(const CNDMultiDimImage& image) {
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!access)
        return {};
    return std::vector<BYTE>(access->GetMemoryPtr(), access->GetMemoryPtr() + access->GetSize());
}
