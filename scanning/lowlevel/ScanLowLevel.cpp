/*
 * Runs the scan hardware for the engine. Initialize collects the devices, StartScan programs the
 * control unit and starts the data source, AcquireImage then fills one image per call, and EndScan
 * shuts the scan down. Pixels land directly in mapped image memory through m_buffer, whose channel
 * pointers MapChannels sets and UnmapChannels clears. Arriving lines are counted in LinesArrived
 * and passed on to the engine. m_scanning is the shared stop flag: Stop clears it, and the loops
 * in AcquireImage and WaitForTrigger watch it. The timing values are read and written under
 * m_timingLock.
 */
#include "scanning/lowlevel/ScanLowLevel.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/Shutter.h"
#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LTime.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/NDTimeStamp.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanImageMonitor.h"
#include "scanning/engine/ScanND.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <cstdint>

namespace {

[[noreturn]] void ThrowNoDevice(const wchar_t* className) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_SCAN_NO_ACTIVE_DEVICE, L"ScanLowLevel", __LINE__)
                         ->AddParam(className));
}

// Channel numbers in the order the first present detection unit is activated.
constexpr LONG kActivationOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 1000, 1001, 1002, 1003, 1100, 2000};

} // namespace

CScanLowLevel* CScanLowLevel::GetInstance() {
    return CProcessSingleton<CScanLowLevel>::Get();
}

void CScanLowLevel::DestroyInstance() {
    CProcessSingleton<CScanLowLevel>::Destroy();
}

CScanLowLevel::CScanLowLevel() : m_engineMonitor(std::make_unique<CScanImageMonitor>()) {
    Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect);
    Subscribe(typeid(TM_HW_CurrentMicroscopeStand), kSubscribeDirect);
}

CScanLowLevel::~CScanLowLevel() {
    Unsubscribe(typeid(TM_HW_ScanDataSource));
    Unsubscribe(typeid(TM_HW_CurrentMicroscopeStand));
}

// The control unit and the data source are required, and both are checked before any member is
// written, so a throw leaves the former state. The other devices may be missing and are stored as
// null.
void CScanLowLevel::Initialize() {
    CScanCtrlUnit* scanCtrl = ::GetScanCtrlUnit();
    if (!scanCtrl)
        ThrowNoDevice(L"CScanCtrlUnit");
    CScanDataSource* source = GetScanDataSource();
    if (!source)
        ThrowNoDevice(L"CScanDataSource");
    m_scanCtrl = scanCtrl;
    m_dataSource = source;
    m_actuatorX = GetScanActuator(1);
    m_actuatorY = GetScanActuator(2);
    m_actuatorZ = GetScanActuator(3);
    CMicroscopeStand* stand = GetMicroscopeStand();
    m_standZDrive = stand ? stand->GetZDrive() : nullptr;

    m_mainShutter = GetShutter(2);
    // Both tables are indexed by laser group and must stay in step: group 0 gets shutter 3 and
    // AOTF kind 10, group 1 shutter 1 and kind 20.
    constexpr LONG shutterNumbers[kGroupCount] = {3, 1, 4, 5, 6};
    constexpr LONG aotfKinds[kGroupCount] = {10, 20, 50, 70, 80};
    for (size_t group = 0; group < kGroupCount; ++group) {
        m_groups[group].shutter = GetShutter(shutterNumbers[group]);
        m_groups[group].aotf = GetAotf(aotfKinds[group]);
    }
    m_welvar = GetWelvar();

    // Only the first unit found is activated. If channel 1 is missing and 2 exists, unit 2 is
    // activated and the search ends.
    for (LONG channel : kActivationOrder)
        if (CDetectionUnit* unit = GetDetectionUnit(channel)) {
            unit->Activate(true);
            break;
        }

    std::vector<LONG> depths;
    source->GetPixelFormats(depths);
    // The first listed format becomes the bit depth; an empty list keeps the former value.
    if (!depths.empty())
        m_bitDepth = depths.front();

    // The slowest of these three group shutters sets the delay: 5, 12 and 8 give 12. Without any
    // of them it is 0.
    m_shutterDelay = 0;
    for (ELaserGroup group : {kVisible, kUV, kMP})
        if (CShutter* shutter = m_groups[group].shutter)
            m_shutterDelay = std::max(m_shutterDelay, shutter->GetTotalDelay());
    m_triggerMaskSupported = scanCtrl->HasTriggerFirst();
    m_initialized = true;
}

// From here on Ctrl and Source throw until Initialize has run again, while Stop still works
// because it tests the data source itself.
void CScanLowLevel::ReleaseDevices() {
    m_scanCtrl = nullptr;
    m_dataSource = nullptr;
    m_actuatorX = nullptr;
    m_actuatorY = nullptr;
    m_actuatorZ = nullptr;
    m_mainShutter = nullptr;
    for (SGroupDevices& group : m_groups) {
        group.shutter = nullptr;
        group.aotf = nullptr;
    }
    m_welvar = nullptr;
    m_standZDrive = nullptr;
}

CScanCtrlUnit& CScanLowLevel::Ctrl() const {
    if (!m_scanCtrl)
        ThrowNoDevice(L"CScanCtrlUnit");
    return *m_scanCtrl;
}

CScanDataSource& CScanLowLevel::Source() const {
    if (!m_dataSource)
        ThrowNoDevice(L"CScanDataSource");
    return *m_dataSource;
}

bool CScanLowLevel::ActivateActuators(const SScanModes& mode) {
    const std::pair<CScanActuator*, uint32_t> axes[] = {
        {m_actuatorX, NDKind::X}, {m_actuatorY, NDKind::Y}, {m_actuatorZ, NDKind::Z}};
    for (const auto& [actuator, kind] : axes) {
        if (!actuator)
            continue;
        // Only the two innermost dimensions are scanned by an actuator here. In an xz scan Z
        // stands at position 1, so the z actuator is activated and y deactivated; in an xyz stack
        // Z stands at 2 and its actuator is deactivated.
        const int32_t position = mode.FindDimension(kind, true);
        if (position == 0 || position == 1)
            actuator->Activate();
        else
            actuator->Deactivate();
    }
    return true;
}

bool CScanLowLevel::CanScanMode(const SScanModes& mode) const {
    for (int32_t index = 0; index < mode.GetDimensionCount(); ++index) {
        const uint32_t kind = mode.KindAt(index);
        if (kind == NDKind::Z && index <= 2 && !m_actuatorZ)
            return false;
        if (kind == NDKind::Z && index > 2 && !m_actuatorZ && !m_standZDrive)
            return false;
        // Time as the second dimension repeats one line, which needs a y actuator that supports
        // it.
        if (kind == NDKind::T && index == 1 && !(m_actuatorY && m_actuatorY->SupportsTimeLineScan()))
            return false;
    }
    return true;
}

// Spatial kinds are accepted at any place, T only as one of the two innermost dimensions, and
// LogicalT only as the second.
bool CScanLowLevel::IsDimensionSupported(int32_t index, uint32_t kind) const {
    switch (kind) {
    case NDKind::X:
    case NDKind::Y:
    case NDKind::Z:
        return true;
    case NDKind::T:
        return index <= 1;
    case NDKind::LogicalT:
        return index == 1;
    default:
        return false;
    }
}

// Counts the leading dimensions that one low-level call can deliver, up to the limit, plus a
// channel dimension directly behind them. X, Y, Channel gives 3; X, Y, T, Channel gives 2, because
// T is refused at index 2 and hides the channels behind it.
int32_t CScanLowLevel::GetLowLevelDimensionCount(const CNDImageDescription& description) const {
    const int32_t count = description.GetDimensionCount();
    int32_t accepted = 0;
    while (accepted < std::min(count, kMaxDimensionsPerCall) &&
           IsDimensionSupported(accepted, description.GetDimension(accepted)->GetDegreeOfFreedom().GetKind()))
        ++accepted;
    if (accepted < count &&
        description.GetDimension(accepted)->GetDegreeOfFreedom().GetKind() == NDKind::Channel)
        ++accepted;
    return accepted;
}

bool CScanLowLevel::StartScan(const CNDImageDescription& description, LONG repeat) {
    m_scanning = true;
    // Views left from an earlier scan are dropped before the buffer takes its new geometry.
    UnmapChannels();
    const int32_t count = description.GetDimensionCount();
    const LONG x = LONG(description.GetDimension(0)->GetSize());
    LONG y = count > 1 ? LONG(description.GetDimension(1)->GetSize()) : 1;
    const CNDDimensionSingle* last = description.GetDimension(count - 1);
    const LONG channels = last->GetDegreeOfFreedom().GetKind() == NDKind::Channel ? LONG(last->GetSize()) : 1;

    CScanCtrlUnit& ctrl = Ctrl();
    ctrl.LimitLinesPerTransfer(x, y, m_bitDepth, channels);
    ctrl.SetChannels();
    ctrl.SetScanDirection(m_directionX);
    // The count covers all passes of all images: an average of 4, accumulation 1 and repeat 10
    // make 40 scans.
    ctrl.SetScanCount(m_frameAverage * m_frameAccumulation * repeat);

    // The channel pointers stay null here; AcquireImage sets them once it knows the image.
    m_buffer.assign(size_t(channels), nullptr);
    m_buffer.m_nBitsPerPixel = m_bitDepth;
    m_buffer.m_nPixelsPerLine = x;
    m_buffer.m_nLines = y;
    m_buffer.m_nScanDirection = m_directionX;
    m_buffer.m_nControllerFactor = ctrl.GetLineFactor();

    if (m_triggerMaskSupported)
        ctrl.SetTriggerFirst(m_triggerOutLine, m_triggerOutValue);
    ctrl.StartScan();
    for (CScanActuator* actuator : {m_actuatorX.Get(), m_actuatorY.Get(), m_actuatorZ.Get()})
        if (actuator)
            actuator->Refresh();
    ApplyShutters();
    if (m_monitorEnabled)
        m_engineMonitor->Reset(m_bitDepth, GetDetectionUnits());
    ctrl.PublishLaserDiode();
    CScanDataSource& source = Source();
    // The sink is registered before the start, so that the source knows its buffer when it begins
    // to run.
    source.RegisterSink(&m_buffer);
    source.Start();
    if (m_useControllerTimer)
        ctrl.StartTimer(1, 1);
    return true;
}

bool CScanLowLevel::AcquireImage(CNDMultiDimImage& image, ULONG firstByte, ULONG channelBytes,
                                 LONG channels) {
    m_finishImage = false;
    CNDImageDescription* description = image.GetDescription();
    // The bit depth may have been read back from a setting without the data source: the frame the
    // driver writes must fit each channel's run before any pointer is handed out.
    const size_t frameBytes =
        size_t(m_buffer.m_nPixelsPerLine) * size_t(m_buffer.m_nLines) * size_t(m_buffer.GetBytesPerPixel());
    if (channels < 0 || description->GetBytesPerSample() != m_buffer.GetBytesPerPixel() ||
        frameBytes > channelBytes)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"The scan frame does not fit the image it is acquired into.", L"ScanLowLevel", __LINE__));

    CScanCtrlUnit& ctrl = Ctrl();
    ctrl.SetChannels();
    const SMappedRuns runs{&image, firstByte, channelBytes, channels};
    // This must be asked before MapChannels, after which the runs would count as mapped for every
    // image. True means the new frame overwrites the previous one, which is therefore kept first
    // in case a stop tears the new one.
    const bool rewritten = IsMapped(runs);
    if (rewritten)
        m_lastWholeFrame.Keep(m_buffer, frameBytes);
    MapChannels(runs, frameBytes);

    CScanDataSource& source = Source();
    source.Reset();
    WaitForTrigger();
    // Averaging and accumulation share this formula: while one of them is 1, the other gives the
    // number of passes, so 4 and 1 make 4.
    const LONG frames = m_frameAverage + m_frameAccumulation - 1;
    {
        std::lock_guard lock(m_timingLock);
        // Taken after the trigger wait, so the image's start time does not include it.
        m_imageStart = SecondsSinceStart();
    }
    m_imageLines = 0;
    LONG frame = 1;
    for (; frame <= frames && (m_scanning || m_finishImage); ++frame) {
        // With the controller timer the control unit paces the scan and the loop only checks for
        // lost data; otherwise each pass is triggered from here.
        if (m_useControllerTimer)
            ctrl.CheckImageDataLost();
        else
            ctrl.TriggerScan();
        // The mask holds for one image's first pass. Clearing it lets later passes and images run
        // without waiting, unless it is set again.
        ClearAotfTriggerMask();
        ctrl.PublishLaserDiode();
        source.Acquire(WORD(frame), m_frameAccumulation > 1, this);
    }
    // Stopped before its first pass, the image got nothing: no time is recorded for it.
    if (frame == 1)
        return false;
    if (!m_scanning && !m_finishImage) {
        // A stop cut the frame off. Before all its lines came, it lies torn over the runs' last whole
        // frame, which comes back in its place; stopped before a line came, the image got nothing.
        if (m_imageLines < frames * m_buffer.m_nLines && m_lastWholeFrame.PutBack(m_buffer)) {
            image.NoteSamplesWritten();
            return false;
        }
        // Lines that came without a kept frame to put back stay in the image, which is then
        // stamped like a finished one.
        if (m_imageLines == 0)
            return false;
    }
    // The channels' mappings stay for the next image: their end would come too late to tell the
    // image's readers that it holds new samples.
    image.NoteSamplesWritten();

    {
        // Readers of the image copy its description, stamps and all, under the image's lock.
        const KetraVessamo::CThreadLock descriptionLock(image.GetImageLock());
        if (CNDTimeInfo* times = description->GetTimeInfo())
            StampFrame(*times, rewritten);
        bool timing;
        double end = 0.0;
        LONG counter = 0;
        {
            // The end time and the counter are copied under the lock, so the description is
            // extended without holding it. The first image after StartTiming gets number 0.
            std::lock_guard lock(m_timingLock);
            timing = m_timingActive;
            if (timing) {
                end = m_imageEnd = SecondsSinceStart();
                counter = m_imageCounter++;
            }
        }
        if (timing)
            AppendRelativeTime(*description, end, counter);
    }

    if (m_monitorEnabled && m_engineMonitor->Check(image) && m_engine)
        m_engine->StopScan(false);
    return true;
}

bool CScanLowLevel::IsMapped(const SMappedRuns& runs) const {
    // With no channels there is nothing to map, so equal runs are enough.
    return runs == m_mappedRuns && (m_mapping || runs.channels == 0);
}

void CScanLowLevel::MapChannels(const SMappedRuns& runs, size_t frameBytes) {
    // A live scan acquires the same runs frame after frame: their mapping is kept until the scan ends.
    if (IsMapped(runs))
        return;
    // The old view goes first, and the runs are recorded only at the very end. A throw in between
    // therefore leaves empty runs, and the next call maps afresh.
    UnmapChannels();
    const auto [image, firstByte, channelBytes, channels] = runs;
    m_buffer.assign(size_t(channels), nullptr);
    if (channels > 0) {
        // One view over the runs of all channels: the store hands out an image's pages in large pieces,
        // and a view of its own for each run would take them in again page by page, one fault each.
        const uint64_t span = uint64_t(channelBytes) * uint64_t(channels);
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            span <= UINT32_MAX
                ? image->GetMemoryRangeAccess(firstByte, ULONG(span), KetraVessamo::VeskFlushAsync)
                : nullptr);
        // The last run needs room only for its frame, not for its full length. Three runs of 1000
        // bytes with frames of 600 need 3000 - 1000 + 600 = 2600 bytes.
        if (!access || access->GetSize() < span - channelBytes + frameBytes)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"The image memory of a scan channel cannot be mapped.", L"ScanLowLevel", __LINE__));
        for (LONG channel = 0; channel < channels; ++channel)
            m_buffer[size_t(channel)] = access->GetMemoryPtr() + size_t(channel) * channelBytes;
        m_mapping = std::move(access);
    }
    m_mappedRuns = runs;
}

void CScanLowLevel::StampFrame(CNDTimeInfo& times, bool rewritten) {
    const int32_t channels = int32_t(m_buffer.size());
    const int32_t held = times.GetTimeStampCount();
    // A live scan writes each frame over the one before: the frame's stamps take the place of that
    // frame's, or the image it leaves would carry the time of every frame it showed.
    const bool replace = rewritten && m_frameStampsAt >= 0 && m_frameStampsAt <= held - channels;
    if (!replace)
        m_frameStampsAt = held;
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (CNDTimeStamp* former = replace ? times.GetTimeStamp(m_frameStampsAt + channel) : nullptr) {
            former->SetFromSystemTime(m_buffer.GetTimeStamp());
            continue;
        }
        auto stamp = std::make_unique<CNDTimeStamp>();
        stamp->SetFromSystemTime(m_buffer.GetTimeStamp());
        times.AddTimeStamp(std::move(stamp));
    }
}

// Everything tied to the mapped runs ends together: the stamp position, the kept frame, the view
// and the pointers into it. A pointer left in the buffer would refer to memory that is no longer
// held.
void CScanLowLevel::UnmapChannels() {
    m_frameStampsAt = -1;
    m_lastWholeFrame.Forget();
    m_mapping.reset();
    m_mappedRuns = {};
    m_buffer.assign(m_buffer.size(), nullptr);
}

void CScanLowLevel::AppendRelativeTime(CNDImageDescription& description, double seconds, LONG frame) {
    CNDRelativeTimeStamps(&description).AddTimeStamp({seconds, int32_t(frame)});
}

// Returns at once without a mask or an armed trigger. Otherwise it polls until the input reads 1
// or the scan is stopped, so Stop also ends a wait for a trigger that never comes.
void CScanLowLevel::WaitForTrigger() {
    if (m_triggerMask == -1 || !Ctrl().IsTriggerArmed())
        return;
    Ctrl().SetAotfTriggerMask(m_triggerMask);
    while (m_scanning && Ctrl().GetTriggerInput(m_triggerMask) != 1) {
    }
}

bool CScanLowLevel::Stop(bool finishImage) {
    // The exchange lets only one caller stop a running scan; a later call finds the flag cleared
    // and returns false.
    const bool wasScanning = m_scanning.exchange(false);
    if (!wasScanning)
        return false;
    m_finishImage = finishImage;
    // When the image is to be finished, the source keeps running so that AcquireImage can complete
    // its remaining passes.
    if (!finishImage && m_dataSource)
        m_dataSource->StopAndWait();
    return true;
}

bool CScanLowLevel::EndScan() {
    CloseAll();
    CScanDataSource& source = Source();
    // The source is finished and has given up the sink before the memory is unmapped, since it
    // writes through the buffer's pointers.
    source.Finish();
    source.UnregisterSink();
    UnmapChannels();
    // The way of stopping must match the way the scan was run, so the timer flag is cleared only
    // after this choice.
    if (m_useControllerTimer)
        Ctrl().StopTimer();
    else
        Ctrl().StopScan();
    ClearAotfTriggerMask();
    // Trigger output and timer use last for one scan and have to be set again before the next
    // StartScan.
    m_triggerOutLine = -1;
    m_triggerOutValue = 0;
    m_scanning = false;
    m_useControllerTimer = false;
    return true;
}

void CScanLowLevel::LinesArrived(LONG firstLine, LONG lineCount) {
    // AcquireImage compares this sum with the expected lines to tell a whole frame from a torn
    // one, so it is counted even without an engine.
    m_imageLines += lineCount;
    if (m_engine)
        m_engine->OnLinesReady(firstLine, lineCount);
}

void CScanLowLevel::OnMessage(CLSubscriptive* message) {
    if (const auto* lines = dynamic_cast<TM_HW_ScanDataSource*>(message))
        LinesArrived(lines->GetFirstLine(), lines->GetLineCount());
    else if (const auto* stand = dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message))
        m_standZDrive = stand->GetStand() ? stand->GetStand()->GetZDrive() : nullptr;
}

// Only stores the mask; WaitForTrigger sends it to the control unit when the next image begins. -1
// means no trigger.
bool CScanLowLevel::SetAotfTriggerMask(LONG mask) {
    m_triggerMask = mask;
    return true;
}

void CScanLowLevel::ClearAotfTriggerMask() {
    if (m_triggerMask == -1)
        return;
    Ctrl().SetAotfTriggerMask(-1);
    m_triggerMask = -1;
}

void CScanLowLevel::SetAotfTriggerOut(LONG line, LONG value) {
    // Negative input is limited to the neutral values: line -5 becomes -1 and value -3 becomes 0.
    // StartScan passes them on if the control unit supports it.
    m_triggerOutLine = std::max(line, LONG(-1));
    m_triggerOutValue = std::max(value, LONG(0));
}

void CScanLowLevel::SetUseControllerTimer(bool use) {
    // Stays off before Initialize or when the control unit has no timer scan, so the flag alone
    // tells the other methods which way to go.
    m_useControllerTimer = use && m_scanCtrl && m_scanCtrl->SupportsTimerScan();
}

bool CScanLowLevel::SetScanActive(bool active) {
    // Answers the former state, not the new one.
    return m_scanning.exchange(active);
}

// Takes no lock itself; its callers here already hold m_timingLock.
double CScanLowLevel::SecondsSinceStart() const {
    return m_timingWatch.GetElapsedSeconds();
}

void CScanLowLevel::StartTiming() {
    std::lock_guard lock(m_timingLock);
    m_timingWatch.Start();
    m_imageCounter = 0;
    m_timingActive = true;
}

// The image times and the counter keep their values, so GetTiming still answers for the finished
// run.
void CScanLowLevel::StopTiming() {
    std::lock_guard lock(m_timingLock);
    m_timingWatch.Stop();
    m_timingActive = false;
}

bool CScanLowLevel::GetElapsedTime(CLTime& elapsed) const {
    std::lock_guard lock(m_timingLock);
    // When timing is off, the caller's value is left untouched.
    if (!m_timingActive)
        return false;
    elapsed = CLTime(SecondsSinceStart());
    return true;
}

LONG CScanLowLevel::GetImageCounter() const {
    std::lock_guard lock(m_timingLock);
    return m_imageCounter;
}

bool CScanLowLevel::GetTiming(SScanTiming& timing) const {
    std::lock_guard lock(m_timingLock);
    timing = {m_imageStart, m_imageEnd, m_imageCounter};
    return true;
}

bool CScanLowLevel::SetStopCondition(std::unique_ptr<CScanStopCondition> condition) {
    // Null is refused, and the condition already held stays in force.
    if (!condition)
        return false;
    m_stopCondition = std::move(condition);
    return true;
}

void CScanLowLevel::SetChannelMonitor(bool value, LONG channel) {
    if (channel < 0) {
        m_channelMonitor.fill(value);
        return;
    }
    // Naming a channel clears all others first, so at most one remains monitored. A number beyond
    // the array leaves none.
    m_channelMonitor.fill(false);
    if (size_t(channel) < kMonitoredChannels)
        m_channelMonitor[size_t(channel)] = value;
}

bool CScanLowLevel::HasMonitoredChannel() const {
    return std::find(m_channelMonitor.begin(), m_channelMonitor.end(), true) != m_channelMonitor.end();
}

bool CScanLowLevel::GetActuatorForDimension(uint32_t kind, CDevicePtr<CScanActuator>& link) const {
    const CDevicePtr<CScanActuator>* actuator = kind == NDKind::X   ? &m_actuatorX
                                                : kind == NDKind::Y ? &m_actuatorY
                                                : kind == NDKind::Z ? &m_actuatorZ
                                                                    : nullptr;
    // On failure the caller's link keeps its former device.
    if (!actuator || !actuator->Get())
        return false;
    link = *actuator;
    return true;
}

bool CScanLowLevel::GetScanCtrlUnit(CDevicePtr<CScanCtrlUnit>& link) const {
    // Here the link is overwritten even when there is no control unit, so false comes with a null
    // link.
    link = m_scanCtrl;
    return link.Get() != nullptr;
}
