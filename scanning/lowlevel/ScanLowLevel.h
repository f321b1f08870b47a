#pragma once
// The low-level scan: the one object through which the scan engine drives the scanning hardware for
// one image. It binds the logical devices that take part in a scan, programs them before a scan, runs
// the frame loop of one image straight into the image's mapped memory, routes the arriving line
// blocks to the engine, switches shutters and AOTF blanking by fixed tables and closes everything at
// the end. It also keeps the acquisition parameters of the next scan (bit depth, averages, scan
// directions, laser-group use flags) and their named values in the scanner setting.

#include "devices/framework/DeviceMoniker.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "foundation/StopWatch.h"
#include "imagemodel/VeskReleasing.h"
#include "jobs/core/ScanModes.h"
#include "platform/wintypes.h"
#include "scanning/core/LineMux.h"
#include "scanning/core/ScanDataSourceBuffer.h"
#include "scanning/engine/ProcessSingleton.h"
#include "scanning/lowlevel/WholeFrameKeeper.h"
#include "store/client/VeskMemoryAccess.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CAotf;
class CDetectionUnit;
class CInstrumentSettingsMask;
class CLTime;
class CNDImageDescription;
class CNDMultiDimImage;
class CNDTimeInfo;
class CScanActuator;
class CScanCtrlUnit;
class CScanDataSource;
class CScanImageMonitor;
class CScanND;
class CScannerSetting;
class CShutter;
class CZDriveActuator;

// Asked after each image whether it meets the condition to stop the scan: the low-level scan asks it
// for one channel's sub-image, the engine's bleach regulation for the whole frame.
class CScanStopCondition {
public:
    virtual ~CScanStopCondition() = default;
    virtual bool IsMet(CNDMultiDimImage& image) = 0;
};

struct SScanTiming {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    LONG imageCounter = 0;
};

class CScanLowLevel : public CLSubscriber, public CLPublisher, public CUpCommunication {
public:
    // Shutter and AOTF operations of the decision tables.
    static constexpr LONG kClose = 0;
    static constexpr LONG kOpen = 1;
    static constexpr LONG kAutomatic = 2;
    static constexpr LONG kLeave = -1;
    static constexpr int32_t kMaxDimensionsPerCall = 2;
    static constexpr size_t kMonitoredChannels = 8;

    static CScanLowLevel* GetInstance();
    // Deletes the singleton (the engine's destruction, and tests).
    static void DestroyInstance();

    void SetEngine(CScanND* engine) { m_engine = engine; }

    // Binds the devices; without a scan control unit or data source 0x20004000 with the class name.
    void Initialize();
    // Drops every device link; the initialised flag stays.
    void ReleaseDevices();
    bool IsInitialized() const { return m_initialized; }
    bool IsAvailable() const { return true; }

    bool ActivateActuators(const SScanModes& mode);
    bool CanScanMode(const SScanModes& mode) const;
    // The leading dimensions one acquisition fills: at most two accepted ones, plus a channel
    // dimension right after them.
    int32_t GetLowLevelDimensionCount(const CNDImageDescription& description) const;

    bool StartScan(const CNDImageDescription& description, LONG repeat);
    // One image, all its channels: channel i is the run of channelBytes from firstByte + i x
    // channelBytes of the image's memory. A frame that does not fit its run is refused before the
    // driver writes. False when a stop came before the first frame was begun.
    bool AcquireImage(CNDMultiDimImage& image, ULONG firstByte, ULONG channelBytes, LONG channels);
    // True when it was scanning. With finishImage the running image completes and no further one starts.
    bool Stop(bool finishImage);
    bool EndScan();

    void LinesArrived(LONG firstLine, LONG lineCount) override;
    void OnMessage(CLSubscriptive* message) override;

    bool SetAotfTriggerMask(LONG mask);
    void SetAotfTriggerOut(LONG line, LONG value);
    void SetUseControllerTimer(bool use);
    void SetMonitorEnabled(bool enabled) { m_monitorEnabled = enabled; }
    bool IsMonitorEnabled() const { return m_monitorEnabled; }
    bool SetScanActive(bool active);
    bool IsScanning() const { return m_scanning; }

    void StartTiming();
    void StopTiming();
    bool GetElapsedTime(CLTime& elapsed) const;
    LONG GetImageCounter() const;
    bool GetTiming(SScanTiming& timing) const;

    // Shutters and AOTF blanking.
    void UpdateShutterMode(double imageSeconds);
    bool IsAutomaticShutterSwitching() const { return m_automaticShutters; }
    void ApplyShutters();
    void ApplyShutterOp(LONG op, CShutter* shutter);
    void ApplyAotfOp(LONG op, CAotf* aotf);
    // Closes every AOTF and shutter; a failure is shown once and never leaves the call.
    void CloseAll();
    void OpenForUse();
    LONG GetShutterDelay() const { return m_shutterDelay; }

    // Takes the condition over; null is refused.
    bool SetStopCondition(std::unique_ptr<CScanStopCondition> condition);
    void SetChannelMonitor(bool value, LONG channel);
    bool HasMonitoredChannel() const;
    CScanImageMonitor& GetEngineMonitor() { return *m_engineMonitor; }

    CZDriveActuator* GetStandZDrive() const { return m_standZDrive; }
    bool GetActuatorForDimension(uint32_t kind, CDevicePtr<CScanActuator>& link) const;
    bool GetScanCtrlUnit(CDevicePtr<CScanCtrlUnit>& link) const;
    const CScanDataSourceBuffer& GetBuffer() const { return m_buffer; }

    // Acquisition parameters.
    bool SetBitDepth(LONG bits);
    LONG GetBitDepth() const { return m_bitDepth; }
    void SetFrameAverage(LONG frames);
    LONG GetFrameAverage() const { return m_frameAverage; }
    void SetFrameAccumulation(LONG frames);
    LONG GetFrameAccumulation() const { return m_frameAccumulation; }
    void SetLineAverage(LONG lines);
    // Asks the data source first, so that a data source that is not initialised raises its error.
    LONG GetLineAverage();
    void SetScanDirection(LONG direction);
    LONG GetScanDirection() const { return m_directionX; }
    void SetScanDirectionY(LONG direction);
    LONG GetScanDirectionY() const { return m_directionY; }

    // What the bleach wizards leave for their bleach scans: two lines and a value, kept as given.
    void SetBleachLines(LONG first, LONG second) { m_bleachLines = {first, second}; }
    // Index 0 or 1; another index is std::out_of_range.
    LONG GetBleachLine(LONG index) const;
    void SetBleachValue(LONG value) { m_bleachValue = value; }
    LONG GetBleachValue() const { return m_bleachValue; }
    // A region bleach needs the visible AOTF to switch its lines inside ROIs; false without one.
    bool CanBleachRegions() const;

    // The laser groups, in the order of their flags and messages.
    enum ELaserGroup { kVisible, kUV, kMP, kChaserVisible, kChaserUV, kGroupCount };
    void SetUseShutter(ELaserGroup group, bool use, bool apply);
    bool GetUseShutter(ELaserGroup group) const { return m_useShutter[group]; }
    bool HasShutter(ELaserGroup group) const;
    void SetUseVisibleShutter(bool use, bool apply) { SetUseShutter(kVisible, use, apply); }
    void SetUseUVShutter(bool use, bool apply) { SetUseShutter(kUV, use, apply); }
    void SetUseMPShutter(bool use, bool apply) { SetUseShutter(kMP, use, apply); }
    void SetUseChaserVisibleShutter(bool use, bool apply) { SetUseShutter(kChaserVisible, use, apply); }
    void SetUseChaserUVShutter(bool use, bool apply) { SetUseShutter(kChaserUV, use, apply); }
    void PublishShutterStates();

    bool WriteSetting(CScannerSetting& setting) const;
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);

    // Hardware queries for the scan settings.
    bool IsAotfTriggerMaskSupported() const { return m_triggerMaskSupported; }
    LONG GetActiveChannelCount() const;
    LONG GetLogicalChannelMask() const;
    bool LimitScanFormat(LONG x, LONG& y, LONG bits, LONG channels) const;
    void SetScanFormat(LONG x, LONG y, LONG channels);
    LONG GetMaxChannels() const;
    LONG GetYLength() const;
    // The lines of one transfer block for the format width, bits and channels.
    LONG GetTransferBlockLines(LONG width, LONG bits, LONG channels) const;
    // Minimize mode: the controller runs a series at its shortest period. Possible with the
    // controller's extended storage.
    void SetMinimizeMode(bool on);
    bool IsMinimizeModeOn() const { return m_minimizeMode; }
    bool GetMinimizeMode() const;
    bool CanAverageLines() const;
    void GetAvailableBitDepths(std::vector<LONG>& depths) const;
    void ClearAotfIntensities();
    // The physiology device: no scan electronics here offers one.
    bool IsFeatureAvailable() const { return false; }
    // Whether a sequential scan can switch its setting between lines: the bound scan data source takes
    // the channel selection of the sequences.
    bool IsLineSwitchingPossible() const;
    // Line-by-line switching: keeps the runs and hands them to the scan data source; null switches it
    // off. The runs in force, or null.
    void SetLineMux(const CLineMuxRunArray* runs);
    const CLineMuxRunArray* GetLineMux() const { return m_lineMuxRuns.get(); }
    // The controller's largest channel count for the format, speed, bit depth and direction.
    LONG GetLineMuxChannelLimit(LONG pixelsPerLine, LONG lines, LONG speed, LONG bits, LONG direction) const;

private:
    friend class CProcessSingleton<CScanLowLevel>;
    CScanLowLevel();
    ~CScanLowLevel() override;

    struct SGroupDevices {
        CDevicePtr<CShutter> shutter;
        CDevicePtr<CAotf> aotf;
    };
    bool IsDimensionSupported(int32_t index, uint32_t kind) const;
    void ApplyShuttersWithMain();
    void ApplyShuttersPerGroup();
    void ClearAotfTriggerMask();
    void WaitForTrigger();
    CScanCtrlUnit& Ctrl() const;
    CScanDataSource& Source() const;
    // The seconds since StartTiming, under the timing lock's caller.
    double SecondsSinceStart() const;
    void AppendRelativeTime(CNDImageDescription& description, double seconds, LONG frame);
    // Gives the frame just acquired its channels' stamps; a frame written again into the same runs
    // takes over the stamps it had before.
    void StampFrame(CNDTimeInfo& times, bool rewritten);
    struct SMappedRuns {
        const CNDMultiDimImage* image = nullptr;
        ULONG firstByte = 0;
        ULONG channelBytes = 0;
        LONG channels = 0;
        bool operator==(const SMappedRuns&) const = default;
    };
    // Whether the buffer's channels point at these runs still, from the image acquired before.
    bool IsMapped(const SMappedRuns& runs) const;
    // Points the buffer's channels at the image's runs, mapped for writing.
    void MapChannels(const SMappedRuns& runs, size_t frameBytes);
    void UnmapChannels();

    CScanND* m_engine = nullptr;
    CDevicePtr<CScanCtrlUnit> m_scanCtrl;
    bool m_minimizeMode = false;
    CDevicePtr<CScanDataSource> m_dataSource;
    CDevicePtr<CScanActuator> m_actuatorX;
    CDevicePtr<CScanActuator> m_actuatorY;
    CDevicePtr<CScanActuator> m_actuatorZ;
    CDevicePtr<CShutter> m_mainShutter;
    std::array<SGroupDevices, kGroupCount> m_groups;
    CDevicePtr<CAotf> m_welvar;
    CZDriveActuator* m_standZDrive = nullptr;

    CScanDataSourceBuffer m_buffer;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_mapping;
    SMappedRuns m_mappedRuns;
    // What the mapped runs held before the image being acquired into them again.
    CWholeFrameKeeper m_lastWholeFrame;
    // Where the stamps of the frame the mapped runs hold begin among their image's time stamps; -1 for
    // none.
    int32_t m_frameStampsAt = -1;
    std::atomic<bool> m_scanning{false};
    std::atomic<bool> m_finishImage{false};
    // Lines the data source reported for the image being acquired.
    std::atomic<LONG> m_imageLines{0};
    bool m_initialized = false;
    bool m_automaticShutters = true;
    bool m_useControllerTimer = false;
    bool m_monitorEnabled = false;
    bool m_triggerMaskSupported = false;
    LONG m_triggerMask = -1;
    LONG m_triggerOutLine = -1;
    LONG m_triggerOutValue = 0;
    LONG m_shutterDelay = 0;
    std::array<bool, kMonitoredChannels> m_channelMonitor{};
    std::unique_ptr<CScanStopCondition> m_stopCondition;
    std::unique_ptr<CScanImageMonitor> m_engineMonitor;

    mutable std::mutex m_timingLock;
    CStopWatch m_timingWatch;
    LONG m_imageCounter = 0;
    double m_imageStart = 0.0;
    double m_imageEnd = 0.0;
    bool m_timingActive = false;

    LONG m_bitDepth = 8;
    LONG m_frameAverage = 1;
    LONG m_frameAccumulation = 1;
    LONG m_lineAverage = 1;
    LONG m_directionX = 1;
    LONG m_directionY = 1;
    std::array<bool, kGroupCount> m_useShutter{};
    std::array<LONG, 2> m_bleachLines{};
    LONG m_bleachValue = 0;
    std::unique_ptr<CLineMuxRunArray> m_lineMuxRuns;
};
