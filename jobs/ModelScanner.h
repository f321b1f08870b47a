#pragma once
// The scanner model: starts scans by selecting and starting the job list's button jobs, stops them at the
// scan engine, answers whether the instrument is busy, and is the one layer through which the program
// reads and changes the scan parameters. In virtual mode the parameters it offers for that read and
// write the store's current virtual settings record instead of the instrument. It keeps no state of its
// own about a scan: every test asks the engine, the job list or the bleacher afresh.

#include "automation/core/Model.h"
#include "automation/core/ScannerInterface.h"
#include "devices/logical/DiscreteSpeed.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptive.h"
#include "foundation/Quantity.h"
#include "jobs/core/ScanModes.h"
#include "jobs/core/ScannerViewFace.h"
#include "render3d/core/LutIdentifier.h"
#include "scanning/engine/ScanRecords.h"
#include "scanning/settings/SeriesChoiceList.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct CBurstModeEx;
struct SZPositionerInfo;
class CFilterSetting;
class CInstrumentSettingsMask;
class CLTime;
class CModelBleach;
class CModelImageViewerFace;
class CModelJobs;
class CNDInterScanActionBase;
class CROIContainer;
class CRoiZoomInContainer;
class CScanND;
class CScanProperties;
class CScanSettingsResponder;
class CScanStopCondition;
class CScannerInstrument;
class CScannerSetting;
class CVirtualScannerSettings;
class CVirtualScannerSettingsStore;

class TM_App_VirtualRealAccessChanged : public CLSubscriptive {};

// Scan formats as pixels per line and lines per frame.
using CScanFormatArray = std::vector<std::pair<LONG, LONG>>;

class CModelScanner : public CModel,
                      public CLSubscriber,
                      public CLComAutomationHelper<Scanner>,
                      public CScannerViewFace {
    DECLARE_DYNAMIC(CModelScanner)
public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    CModelScanner(CModelJobs& jobs, CVirtualScannerSettingsStore* store = nullptr);
    // Ends the scan engine through its own release, which clears the process-wide pointer.
    ~CModelScanner() override;

    // Starts the scan engine, gives the channels their LUTs, attaches the bleacher's actuators, installs
    // the record's instrument and subscribes to the scan messages.
    void Initialize() override;
    void DeInitialize() override;
    // Every logical device and the low-level scan device initialised.
    bool IsReady() const override;
    // The child "Bleacher", made with the scanner model.
    CModelBleach* GetBleachModel() const { return m_pBleach; }
    void OnMessage(CLSubscriptive* message) override;

    bool CanStartContinuousScan() const { return CanStart(1); }
    bool CanStartSingleScan() const { return CanStart(2); }
    bool CanStartSeriesScan() const { return CanStart(3); }
    // What keeps a scan of the kind (1 continuous, 2 single, 3 series) from starting, as its greyed
    // button tells it; empty when it may start.
    CString WhyCannotStart(LONG kind) const;
    // True while the engine scans or the bleacher bleaches: the test that refuses work while the
    // instrument is busy.
    bool IsScanRunning() const;
    // The engine's scan state: 0 idle, 1 continuous, 2 single, 3 series.
    LONG IsScanning() const;
    bool IsScanActive() const override { return IsScanning() != 0; }
    // Where the series scan stores its start time (a count of the monotonic clock) for the engine.
    int64_t* GetScanStartCounter() const;
    bool IsSpectrumAnalyserActive() const;
    // Starts the job selected beforehand for the active experiment; always true. Without keeping, the
    // image the active window shows leaves its experiment first, so that the scan makes a fresh one.
    bool StartScan(bool keepCurrentImage);
    // False only while the active window shows a live image of a continuous scan.
    bool KeepCurrentImage() const;
    // A flag of 0 drops the data of the scan; the engine's answer.
    bool StopScanning(LONG flag);
    void PrepareWaitForScanEnd();
    // Delivers the GUI queue until the started job has ended and no scan runs, or until the application
    // quits, which runs the shell's exit processing and leaves the scan running.
    void WaitForScanEnd();

    // Virtual mode. Selecting a record happens in every case; the hardware models switch only when
    // the mode changes, and entering with capture fills the record from the instrument.
    void SetVirtualMode(bool virtualMode, DWORD recordId, bool capture);
    bool IsVirtualMode() const { return m_virtualMode; }
    bool SelectVirtualSettings(DWORD recordId);
    void PublishVirtualRealAccessChanged();
    void LockSequentialScan(bool lock) { m_sequentialLock = lock; }
    bool CanChangeSequentialScan() const;

    // The channels' LUTs: the catalogue's LUTs in turn, starting again after the last.
    static CLutIdentifierArray AssignChannelLuts(const std::vector<CString>& lutNames,
                                                 const std::vector<LONG>& channels);

    // Averaging.
    LONG GetFrameAverage() const;
    void SetFrameAverage(LONG frames);
    const std::vector<LONG>& GetLineAverageChoices() const;
    LONG GetLineAverage() const;
    void SetLineAverage(LONG lines);

    // Format, mode, speed, zoom, direction, bits; those marked virtual follow the virtual mode.
    CString GetScanMode() const;
    // Where the time dimension stands among the mode's dimensions, the channel's counted; -1 without one.
    LONG GetTimeDimensionIndex() const;
    // A name the settings do not offer fails, changing nothing.
    void SetScanMode(const CString& name);
    // The names of the modes the settings offer, in their order.
    std::vector<CString> GetScanModeNames() const;
    void GetImageSize(std::vector<double>& extents, SScanModes& mode) const;
    // The same extents with their units: metres for lengths and wavelengths, seconds for time, none
    // for counts.
    void GetImageSize(std::vector<CQuantity>& extents, SScanModes& mode) const;
    // The size of one voxel along the mode's first, second and series dimension; z is 0 without a series.
    // False, the sizes 0, while the settings have no scan mode.
    bool GetVoxelSize(CQuantity& x, CQuantity& y, CQuantity& z) const;
    void GetScanFormat(LONG& x, LONG& y) const; // virtual
    void SetScanFormat(LONG x, LONG y);         // virtual
    // The scan controller's standard formats.
    void GetScanFormats(CScanFormatArray& formats) const;
    // Whether the controller takes a line count, or a pixel count, that is no standard format; false
    // while its unit is not initialised.
    bool CanSetLinesFreely() const { return GetLowLevelFlag2(); }
    bool CanSetPixelsFreely() const { return GetLowLevelFlag3(); }
    // The granularity of free pixel counts; 0 when there is none.
    LONG GetPixelStep() const;
    LONG GetScanSpeed() const;     // virtual
    void SetScanSpeed(LONG speed); // virtual
    // The speeds on offer for the present (or the record's) format, bits and direction.
    void GetScanSpeeds(CDiscreteSpeedArray& speeds) const;
    // Every discrete speed of the scan controller, whatever the settings; none without one.
    void GetAllScanSpeeds(CDiscreteSpeedArray& speeds) const;
    // The scan controller's speed range and unit; 0 and empty without a scan controller.
    LONG GetMinScanSpeed() const;
    LONG GetMaxScanSpeed() const;
    CString GetScanSpeedUnit() const;
    // Whether the scan controller takes speeds besides its list of discrete speeds.
    bool QuerySpeedFlag() const;
    // How many detection channels may be active together with the present (or the record's) format,
    // speed and bits; at least 1.
    LONG GetMaxActiveChannels() const;
    LONG GetZoom() const;    // virtual
    void SetZoom(LONG zoom); // virtual
    LONG GetMaxZoom() const; // virtual
    double GetZoomValue(LONG zoom) const;
    LONG SetZoomFactor(double factor) const;
    LONG GetZoomMin() const;
    LONG GetZoomMax() const;
    void MoveInDirection(LONG flags, double amount);
    LONG GetScanDirection() const; // virtual
    // The instrument's y direction; 0 before the engine is initialised.
    LONG GetScanDirectionY() const override;
    // The engine's integer display value of a zoom factor.
    LONG GetZoomDisplayValue(double zoom) const override { return SetZoomFactor(zoom); }
    // Only 1 and 2; another value fails with 0x20005202 before anything changes.
    void SetScanDirection(LONG direction); // virtual
    LONG GetScanBits() const;
    void SetScanBits(LONG bits);
    std::vector<LONG> GetScanBitsList() const;
    bool CanSelectYLine() const;

    // Shutters (virtual); the instrument switches at once while a scan runs.
    bool GetUVShutter() const;
    void SetUVShutter(bool open);
    bool GetVisibleShutter() const;
    void SetVisibleShutter(bool open);
    bool GetMPShutter() const;
    void SetMPShutter(bool open);
    bool GetChaserUVShutter() const;
    void SetChaserUVShutter(bool open);
    bool GetChaserVisibleShutter() const;
    void SetChaserVisibleShutter(bool open);
    // Whether the scan configuration has the shutter.
    bool HasVisibleShutter() const;
    bool HasUVShutter() const;
    bool HasMPShutter() const;
    // Whether the shutter can be switched: false until the first scan settings have arrived.
    bool IsVisibleShutterAvailable() const { return HasVisibleShutter(); }
    bool IsUVShutterAvailable() const { return HasUVShutter(); }
    bool IsMPShutterAvailable() const { return HasMPShutter(); }

    // The channels' LUTs. Setting one replaces the entry of its channel and announces the change; false
    // when no entry has that channel.
    const CLutIdentifierArray& GetChannelLuts() const;
    bool SetChannelLut(const CLutIdentifier& lut);

    // Sequential scanning (virtual).
    bool IsSequentialScan() const;
    void EnableSequentialScan(bool on);
    // 0 line, 1 frame, 2 stack.
    LONG GetSequentialScanMode() const;
    void SetSequentialScanMode(LONG mode);
    bool AddSequentialMethod(const CString& name);
    bool RemoveSequentialMethod(const CString& name);
    bool RemoveSequentialMethodAt(LONG index);
    bool RemoveAllSequentialMethods();
    LONG GetSequentialMethodCount() const;
    std::vector<CString> GetSequentialMethods() const;
    void SetSequentialMethods(const std::vector<CString>& names);
    // The named method's stored setting applied under the sequential mask of the selector (a sequential
    // mode); false when no method has the name.
    bool UpdateSequentialMethod(const CString& name, LONG selector);
    // The modes offered in the current scan mode; none in virtual mode.
    CSequentialModeArray GetSequentialModes() const;
    // What may change between the sequences of the mode; null in virtual mode.
    CInstrumentSettingsMask* GetSequentialMask(LONG mode) const;
    // Whether a scan has switched line by line with the current sequential setting.
    bool IsSequentialSettingScanned() const;
    // The whole sequential setting from or to a file; false in virtual mode.
    bool LoadSequentialSetting(const CString& path);
    bool SaveSequentialSetting(const CString& path);

    // ROI scanning (virtual). Switching it off on the instrument also ends the ROI zoom-in.
    void EnableRoiScan(bool on) override;
    bool IsRoiScanEnabled() const override;
    bool IsRoiScanShown() const { return IsRoiScanEnabled(); }
    void MarkRoisChanged();
    // Zooming in switches ROI scan off first; the answer is the switch.
    bool EnableZoomIn(bool on) override;
    bool IsZoomInEnabled() const override;
    // Switching on where the field cannot take the ROI zoom leaves it off.
    void EnableRoiZoomIn(bool on);
    bool IsRoiZoomInEnabled() const;
    // Off, with the zoom from before the last ROI zoom no longer to go back to.
    void ResetRoiZoomIn();
    // Goes back to the zoom from before the ROI zoom, once; answers false.
    bool UndoRoiZoomIn();
    // Goes back to the zoom from before the last zoom-in, once; answers false.
    bool UndoZoomIn();
    CROIContainer& GetScanRoiContainer() const;
    LONG GetScanRoiCount() const;
    // The per-entry flag of the scan ROI list: index -1 gives every entry the value, another index
    // clears them all and gives that entry, when it exists, the value.
    void SetScanROIFlag(bool value, LONG index);
    bool GetScanROIFlag(LONG index) const;
    // Held ROIs keep their shapes while the scan field changes under them.
    void SetScanRoiHoldMark(bool hold);
    // The visible AOTF's ratio for the ROI scan at the present speed and pixels per line.
    double GetScanRoiValue() const;
    // Whether the ROI zoom is on, and whether the zoom from before it can still be gone back to.
    void GetRoiZoomInState(bool& active, bool& restorable) const;
    // How zooming in treats the marked rectangle (the zoom-in configurator's kinds); refreshes.
    void SetZoomInValue(LONG kind);
    CRoiZoomInContainer& GetZoomInRecord() const;
    CROIContainer* GetRoiScanRegions() const override { return &GetScanRoiContainer(); }
    CROIContainer* GetZoomInRegions() const override;
    CROIContainer* GetBleachRegions() const override;

    // Burst: how the data source delivers the lines of a scan. The update ratio is the free burst
    // ratio, the frames between two display updates of a running scan.
    LONG GetBurstMode() const;
    // A mode that is not offered changes nothing; refreshes.
    void SetBurstMode(LONG mode);
    LONG GetBurstCount() const;
    // The offered mode at an index; false, with the output untouched, outside the offered ones.
    bool GetBurstValue(LONG index, CBurstModeEx& mode) const;
    // No scan runs and there is more than one mode to choose from.
    bool CanChangeBurstMode() const;
    LONG GetUpdateRatio() const;
    void SetUpdateRatio(LONG ratio);

    // Scan properties; each setter announces a change to the panels.
    LONG GetPanPercentage() const;
    void SetPanPercentage(LONG percent);
    LONG GetAspectRatio() const;
    // A ratio below 1 is refused, keeping the previous one.
    void SetAspectRatio(LONG ratio);
    bool GetCareAspect() const;
    void SetCareAspect(bool care);
    bool IsFastExecutionEnabled() const;
    void EnableFastExecution(bool on);
    bool IsZoom0_7Enabled() const;
    void EnableZoom0_7(bool on);
    bool IsTimingErrorEnabled() const;
    void EnableTimingError(bool on);
    bool IsLineAverageContEnabled() const;
    void EnableLineAverageCont(bool on);
    float GetOversamplingStepSizer() const;
    // With both series marks set the step sizer recomputes, and applies when it optimises.
    void SetOversamplingStepSizer(float factor);
    bool IsAutoUVScanFieldRotationEnabled() const;
    bool IsChangeFormatZoomInEnabled() const;
    void SetChangeFormatZoomIn(bool on);
    void EnableAutoUVScanFieldRotation(bool on);
    bool IsBleachZoomEnabled() const;
    void EnableBleachZoom(bool on);
    void EnableBleachOption(bool on);

    // Instrument parameter settings.
    CInstrumentSettingsMask& GetCurrentSetting() const;
    CInstrumentSettingsMask& GetApplySetting() const;
    CInstrumentSettingsMask& GetTimeLapseSetting() const;
    // What changes between sequences: first those scanned frame by frame or stack by stack, else those
    // switched line by line.
    CInstrumentSettingsMask& GetSettingsMask(bool first) const;
    // False, changing nothing, for a group the mask does not hold.
    bool SetMaskGroup(CInstrumentSettingsMask& mask, int group, bool included);
    bool SetCurrentSettingMaskGroup(int group, bool included);
    bool SetApplySettingMaskGroup(int group, bool included);
    bool SetTimeLapseSettingMaskGroup(int group, bool included);
    bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask);
    // The start-up setting file the scanner's initialisation applied; empty when it applied none.
    CString GetStartUpSettingPath() const;
    bool StoreSetting(const CString& path) const;
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    bool WriteSetting(CScannerSetting& setting) const;
    bool SaveIPSFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) const;
    static bool LoadIPSFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path);

    // Engine and low-level pass-throughs; none refreshes.
    bool IsBleaching() const;
    // The bleacher's on/off switch.
    bool IsBleachEnabled() const override;
    void PublishScanState() const;
    LONG GetFrameCount() const;
    // The engine's progress of the running scan, as the scan progress page shows it: its frames, the
    // frame it is at, its outer steps and the step it is at; false while no scan runs.
    bool GetScanVisualisation(LONG& frameCount, LONG& currentFrame, LONG& outerStepCount,
                              LONG& outerStep) const;
    // The time since the low-level scan started timing; false while it does not time.
    bool GetElapsedTime(CLTime& elapsed) const;
    // The running physiology job's time in seconds, from the low-level scan's timer; false while it
    // does not time.
    bool GetPhysiologyTime(double& seconds) const;
    // The frames the low-level scan counted since its timer started, and the time on that timer the last
    // of them ended, read together.
    DWORD GetPhysiologyFrameCount(double& lastFrameEnd) const;
    // The action runs once before the frame of the next scan that the value counts from 0; a null
    // action is refused.
    bool AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action);
    // How long a scan of the present settings is expected to take, as the engine plans it.
    CLTime GetScanTime() const;
    // The running scan's frames over all its targets and the time it still needs; false while none
    // runs.
    bool GetSeriesInfo(LONG& frameCount, CLTime& remaining) const;
    // The time the running scan still needs; 0 while none runs.
    CLTime GetRemainingTime() const;
    // The last auto-gain scan ran to its end.
    bool IsAutoGainDone() const;
    // Pans the scan field by percentages of its extent, positive towards higher positions; an axis
    // at 0 stays, and a border stops the field there.
    void MoveScanField(double percentX, double percentY);
    // The scan control unit's capability flags: a list of formats, a free line count, a free pixel
    // count.
    bool GetLowLevelFlag1() const;
    bool GetLowLevelFlag2() const;
    bool GetLowLevelFlag3() const;
    // Off, or a count below 1, clears the engine's bleach frames.
    void SetBleachFrames(bool on, LONG count);
    // The condition that ends the next continuous scan early; null clears it and answers false.
    bool SetBleachRegulator(std::unique_ptr<CScanStopCondition> regulator);
    bool HasPhysiologyDevice() const;
    static LONG GetVirtualAotfKindCount() { return 4; }
    // The bleach wizards' flags and values, kept by the responder and the low-level scan for the
    // wizards to read; the settings flag re-evaluates the settings' timing.
    void SetBleachSettingsFlag(bool on);
    void SetBleachScanFlag(bool on);
    void SetBleachLines(LONG first, LONG second);
    LONG GetBleachLine(LONG index) const;
    void SetLowLevelValue(LONG value);
    bool GetBleachCapability() const;
    bool GetBleachCapability2() const;
    // The series panel's entries: the option is the selected entry's pending value.
    void SetSeriesOption(LONG value);
    LONG GetSeriesOption() const;
    void FillSeriesChoices(CSeriesChoices& choices) const;
    void ApplySeriesChoices();
    void ResetSeriesChoices();
    bool SelectSeriesEntry(LONG identifier);
    void SetSeriesEntries(const std::vector<SSeriesEntry>& entries);
    std::vector<SSeriesEntry> GetSeriesEntries() const;

    // Stage: a multi-position list switched on with at least one position.
    bool IsStageScanActive() const;
    // The stage configurator's mode and placement, and its switches, by its selectors; the setters
    // refresh and answer false, changing nothing, where the configurator refuses.
    bool SetStageValue(LONG which, LONG value);
    LONG GetStageValue(LONG which) const;
    bool SetStageOption(LONG which, bool on);
    bool IsStageOptionSet(LONG which) const;

    // Z position, in the positioner's units unless physical.
    LONG QueryZPositioner() const;
    // Converted with the positioner's conversion flag: a z-wide drive's control value reads otherwise.
    double GetZPosition(LONG position, bool convert = true) const;
    LONG SetZPosition(double physical) const;
    void SetPosition(LONG position, bool wait);
    LONG GetZUseMode() const;
    // The positioner's state; without one a range of 0 to 10 with nothing known, kind 2.
    void FillZPositionerInfo(SZPositionerInfo& record) const;
    // The ends of the positioner's device range; 0 without one.
    LONG GetZRangeHigh() const;
    LONG GetZRangeLow() const;
    // The physical length from the low end of the device range to its high end.
    void GetZRangeLength(double& length) const;
    // The unit of the positioner's physical values.
    CString GetZPositionUnit() const;
    // What the z-wide drive reports of its state; false for the galvo or without a positioner.
    bool GetZDriveFlag() const;
    // The device position of a physical one; 0 without a positioner.
    LONG ZPositionToDevice(double physical) const;

    // Z-intensity compensation: the modes, and the points of the present z-use mode keyed by their
    // device positions, the set marks listed among them.
    static void GetZIntensityCompensationModes(std::vector<LONG>& modes);
    LONG GetZIntensityCompensationMode() const;
    void SetZIntensityCompensationMode(LONG mode);
    // At the positioner's position with the present detector and laser-line values; a point of the
    // same position replaces the one there.
    void AddInterpolationPoint();
    // False when there is no point at the position.
    bool RemoveInterpolationPoint(LONG position);
    void RemoveAllInterpolationPoints();
    void GetInterpolationPoints(std::vector<LONG>& positions, std::vector<CString>& texts) const;
    // Moves to a point of the present z-use mode and, when asked, recalls its values.
    void MoveToInterpolationPoint(LONG position, bool recall);
    // Another mode clears both marks.
    void SetZUseMode(LONG mode);

    // Series marks and sections.
    bool IsBeginSet() const;
    bool IsEndSet() const;
    LONG GetBeginMark() const;
    LONG GetEndMark() const;
    // The section a stack between the marks leaves the focus at, in the positioner's units; false
    // unless both marks are set.
    bool GetStackMiddle(LONG& position) const;
    // Marks the positioner's position, or clears a set mark.
    void ToggleBeginMark();
    void ToggleEndMark();
    void SetBeginMark(LONG position);
    void SetEndMark(LONG position);
    // The physical length from the begin mark to the end mark; false unless both are set.
    bool GetSeriesLength(double& length) const;
    LONG GetSections() const;
    // A manual count wins over the step sizer's proposal.
    void SetSections(LONG sections);
    // The distance between sections, in metres; setting it gives back the step actually set.
    CQuantity GetStepSize() const;
    void SetStepSize(CQuantity& step);
    // One from the other within the marks; both come back as applied to the scan settings.
    void CalcSectionsFromStepSize(LONG& sections, CQuantity& step);
    void CalcStepSizeFromSections(LONG& sections, CQuantity& step);
    // The planes the running series acquires.
    LONG GetSeriesLength() const;
    LONG GetOptimalSections() const;
    bool IsStepSizerActive() const;
    void ActivateStepSizer();
    bool IsLambdaBeginSet() const;
    bool IsLambdaEndSet() const;
    void ToggleLambdaBegin();
    void ToggleLambdaEnd();
    LONG GetLambdaSections() const;
    void SetLambdaSections(LONG sections);

    // Time series and xt scans.
    void GetTimePeriod(SYSTEMTIME& period, LONG& replications, SYSTEMTIME& complete) const;
    // A calculation of 1 (period), 2 (replications) or 3 (complete time) is remembered as the one the
    // settings compute.
    void SetTimePeriod(SYSTEMTIME& period, LONG& replications, SYSTEMTIME& complete, LONG calculation);
    // 0 unknown, 1 period, 2 replications, 3 complete time.
    LONG GetTimeCalculation() const { return m_timeCalculation; }
    // The shortest-period request; refused while a scan runs. Notifying refreshes the panels.
    bool GetTMinimize() const;
    void SetTMinimize(bool minimize, bool notify);
    // No scan runs and the settings allow the shortest period.
    bool CanMinimizeTimePeriod() const;
    void GetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                       SYSTEMTIME& complete) const;
    void SetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages, SYSTEMTIME& complete,
                       LONG calculation);
    void SetReplications(LONG& lines, LONG& linesPerPage, LONG& pages);
    // The lines and pages SetReplications would set, changing nothing.
    static void FitTLines(LONG& lines, LONG& linesPerPage, LONG& pages);
    // Also sets the reference flag to the opposite.
    void EnableMaxXTLines(bool on);
    bool IsMaxXTLinesEnabled() const;
    // The kind of replication the scan mode takes: 0 none (the mode has no time), 1 lines over time,
    // 3 frames, 4 stacks; 2 for a mode that is time alone, which has none to set.
    LONG GetReplicationKind() const;
    // The line-time settings of a line scan over time: line period, lines, lines per page, the switch
    // for the most lines per page and the complete time.
    void GetLineTimeSettings(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, bool& mostLines,
                             SYSTEMTIME& complete) const;
    // The lines in whole pages of the lines per page, and the switch; announced.
    void SetLineTimeValues(LONG lines, LONG linesPerPage, bool mostLines);
    // As SetLinePeriod, the pages following from the lines; announced.
    void SetLineTimeSettings(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, SYSTEMTIME& complete,
                             LONG calculation);
    // One line in one page again; announced.
    void ResetReplications();

    // Availability tests.
    bool CanChangeSettings() const { return !IsScanRunning() || m_virtualMode; }
    bool CanChangeScanSize() const;
    bool CanChangeLineAverage() const;
    bool CanChangeSections() const;
    bool CanChangeTimePeriod() const;
    bool CanChangeScanBits() const { return !IsScanRunning() && IsReady(); }
    bool CanChangeZPosition() const;
    bool CanSetBeginMark() const;
    // A z series can be defined: initialised settings, a spatial third dimension and a z positioner.
    bool CanSetBegin() const;
    bool CanSetEnd() const { return CanSetBegin(); }
    bool CanChangeLambdaSections() const;
    bool CanSetLambdaBegin() const;
    // A running multi-position scan still lets the mode be read and chosen.
    bool CanChangeScanMode() const { return !IsScanRunning() || IsStageScanActive(); }
    bool CanZoomIn() const;
    bool CanRoiZoomIn() const;
    bool CanUndoZoomIn() const;
    bool CanUndoZoomInStep() const;
    bool CanScanRois() const;
    bool CanChangeScanDirection() const;

    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Scanner. S_FALSE when unavailable, with nothing changed; a failure is reported to the error root.
    HRESULT get_Sections(LONG* value) override;
    HRESULT put_Sections(LONG value) override;
    HRESULT get_Average(LONG* value) override;
    HRESULT put_Average(LONG value) override;
    HRESULT get_AverageFrame(LONG* value) override { return get_Average(value); }
    HRESULT put_AverageFrame(LONG value) override { return put_Average(value); }
    HRESULT get_AverageLine(LONG* value) override;
    // A value the settings do not offer fails with the list of those they do.
    HRESULT put_AverageLine(LONG value) override;
    HRESULT get_Scanmode(BSTR* value) override;
    HRESULT put_Scanmode(BSTR value) override;
    HRESULT StartContinuousScan() override;
    HRESULT StartSeriesScan(BOOL waitForEnd) override {
        return StartButtonJob(3, L"JOB_SCAN_SERIES", waitForEnd != 0);
    }
    HRESULT StartSingleScan(BOOL waitForEnd) override {
        return StartButtonJob(2, L"JOB_SCAN_SINGLE", waitForEnd != 0);
    }
    // Looks five times, half a second apart, for a scan that may still be starting; S_FALSE when none
    // was found.
    HRESULT StopScan() override;
    HRESULT SetScanSize(LONG sizeX, LONG sizeY) override;
    HRESULT get_Scanspeed(EScanSpeed* value) override;
    // A code that no speed has changes nothing.
    HRESULT put_Scanspeed(EScanSpeed value) override;
    HRESULT GetScanState(EScanState* state) override;
    HRESULT get_Position(double* value) override;
    HRESULT put_Position(double value) override;
    HRESULT get_ScanDirection(EScanDirection* value) override;
    HRESULT put_ScanDirection(EScanDirection value) override;
    HRESULT get_zoom(double* value) override;
    HRESULT put_zoom(double value) override;
    HRESULT get_ZoomMin(double* value) override;
    HRESULT get_ZoomMax(double* value) override;
    HRESULT MoveInDirection(EDirection direction) override;
    HRESULT get_Begin(VARIANT_BOOL* value) override;
    HRESULT put_Begin(VARIANT_BOOL value) override;
    HRESULT get_End(VARIANT_BOOL* value) override;
    HRESULT put_End(VARIANT_BOOL value) override;
    HRESULT get_ScanBit(LONG* value) override;
    HRESULT put_ScanBit(LONG value) override;
    HRESULT get_BeginPosition(double* value) override;
    HRESULT put_BeginPosition(double value) override;
    HRESULT get_EndPosition(double* value) override;
    HRESULT put_EndPosition(double value) override;
    HRESULT get_LambdaBegin(VARIANT_BOOL* value) override;
    HRESULT put_LambdaBegin(VARIANT_BOOL value) override;
    HRESULT get_LambdaEnd(VARIANT_BOOL* value) override;
    HRESULT put_LambdaEnd(VARIANT_BOOL value) override;
    HRESULT get_LambdaSections(LONG* value) override;
    HRESULT put_LambdaSections(LONG value) override;
    HRESULT SetTimePeriode(QuorvelTime* periode, LONG* replications, QuorvelTime* completeTime,
                           ETimeCalculation calculation) override;
    HRESULT GetTimePeriode(QuorvelTime* periode, LONG* replications, QuorvelTime* completeTime) override;
    HRESULT SetTLinePeriode(QuorvelTime* linePeriode, LONG* lines, LONG* linesPerPage, LONG* pages,
                            QuorvelTime* completeTime, ETimeCalculation calculation) override;
    HRESULT GetTLinePeriode(QuorvelTime* linePeriode, LONG* lines, LONG* linesPerPage, LONG* pages,
                            QuorvelTime* completeTime) override;
    // xy: x, y and |z|; xz: x, z and |y|; otherwise x alone.
    HRESULT GetImageSize(double* dim0, double* dim1, double* dim2) override;
    HRESULT SetPosition(double position, VARIANT_BOOL wait) override;
    HRESULT EnableRoiScan(VARIANT_BOOL on) override;
    HRESULT get_PanPercentage(LONG* value) override;
    HRESULT put_PanPercentage(LONG value) override;
    HRESULT EnableSequentialScan(VARIANT_BOOL on) override;
    HRESULT AddSequentialMethod(BSTR name) override;
    HRESULT RemoveSequentialMethod(BSTR name) override;
    HRESULT SetSequentialScanMode(ESequentialMode mode) override;
    HRESULT get_YLineSelection(VARIANT_BOOL* value) override;
    HRESULT put_YLineSelection(VARIANT_BOOL value) override;
    HRESULT EnableMaxXTLines(VARIANT_BOOL on) override;

    // Tests replace the pause between the looks of StopScan.
    void SetSleep(Sleep sleep) { m_sleep = std::move(sleep); }

private:
    // Z.In started or ended, by its button or by the scan that zoomed into its field.
    void FollowZoomIn(bool on);
    void FollowZoomInScan();
    void LetGoOfTheZoomInField();
    struct SRecordRelease {
        void operator()(CVirtualScannerSettings* record) const;
    };
    using CRecordRef = std::unique_ptr<CVirtualScannerSettings, SRecordRelease>;

    bool CanStart(LONG kind) const { return WhyCannotStart(kind).IsEmpty(); }
    // The scan goes where the scan command's goes: into the experiment of the image window last in front;
    // an error when there is none. A continuous scan overwrites an image that is still being scanned.
    HRESULT StartButtonJob(LONG kind, const wchar_t* jobName, bool waitForEnd, bool continuous = false);
    // Switching zoom-in or the ROI scan on takes the other scan-field selections off.
    static void ClearOtherScanFieldSelections();
    // The root's image window of the active view, or null.
    static CModelImageViewerFace* ActiveImageViewer();
    // Taking the engine makes the model end it.
    CScanND& Engine() const;
    CScanSettingsResponder& Responder() const;
    bool InVirtualBranch() const { return m_virtualMode && m_store; }
    CRecordRef CurrentRecord() const;
    // The record's answer in virtual mode (the neutral value without a record), else the instrument's.
    template <class T, class OnRecord, class OnInstrument>
    T Read(T neutral, OnRecord onRecord, OnInstrument onInstrument) const;
    // The record in virtual mode (nothing without one, no refresh), else the instrument and a refresh.
    template <class OnRecord, class OnInstrument> void Write(OnRecord onRecord, OnInstrument onInstrument);
    // Runs an automation body when available, else answers S_FALSE.
    template <class Available, class Body> HRESULT Member(Available available, Body body);
    using RecordShutter = bool (CVirtualScannerSettings::*)() const;
    using InstrumentShutter = bool (CScanSettingsResponder::*)() const;
    using RecordShutterSet = void (CVirtualScannerSettings::*)(bool);
    using InstrumentShutterSet = void (CScanSettingsResponder::*)(bool, bool);
    bool ReadShutter(RecordShutter onRecord, InstrumentShutter onInstrument) const;
    // The instrument switches at once while a scan runs.
    void WriteShutter(RecordShutterSet onRecord, InstrumentShutterSet onInstrument, bool open);
    CScanProperties& Properties() const;
    // Stores a property and announces it only when it changed; then refreshes when asked.
    template <class T> void SetProperty(T CScanProperties::*field, T value, bool refresh = true);
    bool IsSeriesRunning() const { return IsScanning() == 3; }
    bool CanUseZPositioner() const;
    // Toggles a mark only when it differs from the wish.
    void PutMark(VARIANT_BOOL wish, bool isSet, void (CModelScanner::*toggle)());

    CModelJobs& m_jobs;
    CVirtualScannerSettingsStore* m_store;
    Sleep m_sleep;
    std::unique_ptr<CScannerInstrument> m_instrument;
    mutable bool m_engineTaken = false;
    // A child: the parent's reference keeps it.
    CModelBleach* m_pBleach = nullptr;
    bool m_virtualMode = false;
    bool m_sequentialLock = false;
    bool m_subscribed = false;
    // Z.In as the model last followed it, which a zoom-in scan ends without the model.
    bool m_zoomInHeld = false;
    // The settings' period follows from the replications and the complete time until told otherwise.
    LONG m_timeCalculation = 3;
};
