#pragma once
// The scan settings responder: the one holder of the scan engine's settings (scan mode, format,
// sections, averages, directions, the setting masks, the responder's own instrument parameter
// setting). It answers the models, panels, jobs and configurators, checks and clamps what they set,
// publishes the matching scan messages, keeps instrument parameter setting files, and owns the
// configurators with their facades. It takes no lock of its own: the job and scanner threads use it
// inside the global scan lock, everything else runs on the GUI thread.
//
// Topics whose own operations come later answer as without them: no time period, no stage loop,
// nothing to complete after a scan.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "foundation/LTime.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDInterScanActions.h"
#include "jobs/core/ConditionLists.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/core/ScanModes.h"
#include "platform/wintypes.h"
#include "render3d/core/LutIdentifier.h"
#include "scanning/core/InterScanSettingsFace.h"
#include "scanning/core/ScanSettingsFace.h"
#include "scanning/engine/ScanRecords.h"
#include "scanning/settings/ScanFieldMessages.h"
#include "scanning/settings/SeriesChoiceList.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CBurstConfigurator;
class CBurstInterface;
class CEquidistantCalculator;
class CHighLevelXYZCalibration;
class CLutConfigurator;
class CLutInterface;
class CMicroscopeStand;
class CNDChannelAttachment;
class CNDDimensionSingle;
class CNDImageDescription;
class CNDMultiDimImage;
class CObjective;
class CPositionInterface;
class CQuantityRange;
class CROIContext;
class CScanActuator;
class CZDriveActuator;
class CRoiConfigurator;
class CRoiInterface;
class CScanCtrlUnit;
class CScanLowLevel;
class CScanND;
class CSequentialConfigurator;
class CSequentialInterface;
class CXYStageConfigurator;
class CAiryDiscConfigurator;
class CAiryDiscInterface;
struct SStagePoint;
class CZoomInConfigurator;
class CZoomInInterface;
class CZoomRoiConfigurator;

class CScanSettingsResponder : public CLPublisher,
                               public CLSubscriber,
                               public CScanSettingsFace,
                               public CInterScanSettingsFace {
public:
    // Scan kinds: what the next scan is, as the jobs set it.
    static constexpr LONG kContinuous = 1;
    static constexpr LONG kSingle = 2;
    static constexpr LONG kSeries = 3;
    // The reference unit whose laser-power correction lengthens every frame.
    static constexpr LONG kCorrectionReferenceUnit = 1100;
    // Z-use modes.
    static constexpr LONG kZUseNone = 0;
    static constexpr LONG kZUseGalvo = 1;
    static constexpr LONG kZUseWide = 2;

    explicit CScanSettingsResponder(CScanND* owner);
    ~CScanSettingsResponder() override;

    // Start values, the scan-mode list with its first mode current and previous, the filled masks.
    void Initialize();
    void Shutdown();
    // Throws "ScanSettingsResponder not initialized" unless initialised.
    void CheckInitialized() const;
    bool IsInitialized() const { return m_initialized; }
    CScanND* GetOwner() const { return m_engine; }

    void SetScanKind(LONG kind) { m_scanKind = kind; }
    LONG GetScanKind() const { return m_scanKind; }

    // Setting store.
    CInstrumentSettingsMask& GetCurrentSetting() { return *m_ipsMask; }
    CInstrumentSettingsMask& GetApplyMask() { return *m_applyMask; }
    CInstrumentSettingsMask& GetTimeLapseMask() { return *m_timeLapseMask; }
    // The line mask for mode 0, the multi-pass mask for the others.
    CInstrumentSettingsMask& GetSequentialMask(LONG mode);
    // The two masks of what changes between sequences: the first that of sequences scanned frame by frame
    // or stack by stack, the second that of sequences switched line by line.
    CInstrumentSettingsMask& GetSettingsMask(bool first) { return first ? *m_multiPassMask : *m_lineMask; }
    void SetSequentialMode(LONG mode);
    // Publishes TM_SCN_FILTERSETTING_SAVED when asked to; throws 0x20000003 with the path when the file
    // cannot be written, and the old file then stays as it was.
    bool SaveSettingFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path, bool notify);
    // Empties both settings and reads the file; throws 0x20000002 with the path, both settings empty,
    // when it cannot be read.
    static bool LoadSettingFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path);
    // The responder's own instrument parameter setting.
    CFilterSetting& GetHeldFilterSetting() { return m_heldFilter; }
    CScannerSetting& GetHeldScannerSetting() { return m_heldScanner; }

    // Instrument parameter settings. The writer appends the scan settings' named values and those of
    // the components; the reader applies the groups of the mask ("nChannels" always, checked against
    // the channels the controller allows) and publishes what changed. The setting of one frame, a
    // single or live scan, describes that frame alone: no sections, no extent beyond the frame.
    bool WriteSetting(CScannerSetting& setting, LONG stageIndex = -1, bool oneFrame = false);
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    // The devices' records and the named values into a file; announces the save.
    bool StoreSetting(const CString& path);
    // Applies a file under the mask. A failure re-applies the state before the call and passes the
    // error on; with fast execution there is no backup and the failure is "Execution of IPS failed,
    // please restart the system".
    bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask);
    // The start-up setting file the initialisation applied; empty when it applied none.
    const CString& GetStartUpSettingPath() const { return m_startUpSettingPath; }
    // The held setting pair around a bleach; each save replaces the previous one.
    void SaveCurrentSetting();
    bool RestoreCurrentSetting(const CInstrumentSettingsMask& mask);
    void ReapplyScanMode();
    bool CaptureSetting(CFilterSetting& filter, CScannerSetting& scanner) override;
    bool ApplySetting(CFilterSetting& filter, const CScannerSetting& scanner,
                      const CInstrumentSettingsMask& mask) override;
    // The zoom factor of a gain through the x actuator, 10.0 without one; the gain of a zoom factor,
    // 0 without one.
    double GetZoomValue(LONG gain) const;
    LONG ZoomToGain(double zoom) const;
    // False, with the reason, when the spectral settings cannot be scanned; outside lambda modes true.
    bool ValidateLambdaConfiguration(CString& error) const;
    // The image of a scan in the given mode, or the current one when null: each mode dimension with
    // its element count, the sample format, and what the configurators add.
    bool BuildImageDescription(CNDImageDescription& description, const SScanModes* mode = nullptr);
    // The element count of the dimension at a position of the current mode; false for an unknown kind.
    bool GetDimensionCount(LONG position, uint32_t kind, LONG& count);

    // Scan permission: kind 1 continuous, 2 single, 3 series; a stack series not with one mark only.
    // Unguarded.
    bool CanScan(LONG kind) const { return WhyNotScan(kind).IsEmpty(); }
    // What keeps a scan of the kind from starting, as a greyed scan button tells it; empty when it may.
    CString WhyNotScan(LONG kind) const;
    // Values outside 0..2 are ignored; answers the argument.
    LONG SetDirectionLock(LONG value);
    LONG GetDirectionLock() const { return m_directionLock; }
    LONG GetScanDirection() const;
    LONG GetScanDirectionY() const;
    bool IsScanIdle() const;
    // The scan control unit's first three capability flags: a list of formats, a free line count and a
    // free pixel count. False while the responder or the unit is not initialised.
    bool GetLowLevelFlag1() const;
    bool GetLowLevelFlag2() const;
    bool GetLowLevelFlag3() const;
    // The granularity of free pixel counts; 0 while the unit is not initialised or has none.
    LONG GetPixelStep() const;

    // What the bleach wizards and applications set for their scans. The settings flag re-evaluates
    // the timing that depends on the settings; lines and value go to the low-level scan.
    void SetBleachSettingsFlag(bool on);
    bool GetBleachSettingsFlag() const { return m_bleachSettingsFlag; }
    void SetBleachScanFlag(bool on) { m_bleachScanFlag = on; }
    bool GetBleachScanFlag() const { return m_bleachScanFlag; }
    void SetBleachLines(LONG first, LONG second);
    // Index 0 or 1; another index is std::out_of_range.
    LONG GetBleachLine(LONG index) const;
    void SetLowLevelValue(LONG value);
    LONG GetLowLevelValue() const;
    // Region bleaching through the visible AOTF. No scan electronics here offers the second one.
    bool GetBleachCapability() const;
    bool GetBleachCapability2() const { return false; }

    // The series panel's entries, their pending choices and the selected entry's option.
    void SetSeriesEntries(const std::vector<SSeriesEntry>& entries) { m_seriesList.SetEntries(entries); }
    const std::vector<SSeriesEntry>& GetSeriesEntries() const { return m_seriesList.GetEntries(); }
    bool SelectSeriesEntry(LONG identifier) { return m_seriesList.Select(identifier); }
    void SetSeriesOption(LONG value) { m_seriesList.SetSelectedValue(value); }
    LONG GetSeriesOption() const { return m_seriesList.GetSelectedValue(); }
    void FillSeriesChoices(CSeriesChoices& choices) const { m_seriesList.FillChoices(choices); }
    void ApplySeriesChoices() { m_seriesList.Apply(); }
    void ResetSeriesChoices() { m_seriesList.Reset(); }

    // Shutters: presence unguarded, state and switching guarded. A switch while a scan runs always
    // reaches the hardware at once.
    bool HasVisibleShutter() const;
    bool HasUVShutter() const;
    bool HasMPShutter() const;
    bool HasVisibleChaserShutter() const;
    bool HasUVChaserShutter() const;
    bool IsVisibleShutterOpen() const;
    bool IsUVShutterOpen() const;
    bool IsMPShutterOpen() const;
    bool IsVisibleChaserShutterOpen() const;
    bool IsUVChaserShutterOpen() const;
    void SetVisibleShutter(bool open, bool applyNow);
    // Also turns the scan field back to 0 when the scan properties ask for it.
    void SetUVShutter(bool open, bool applyNow);
    void SetMPShutter(bool open, bool applyNow);
    void SetVisibleChaserShutter(bool open, bool applyNow);
    void SetUVChaserShutter(bool open, bool applyNow);

    // Objective and optics.
    CObjective* UpdateObjective();
    // Cleared while a physiology measurement runs: a change of stand or objective then waits until the
    // measurement handles it between two passes, or until the flag is set again.
    void SetPhysiologyFlag(bool on);
    bool GetPhysiologyFlag() const { return m_physiologyFlag; }
    bool IsHardwareChangePending() const { return m_hardwareChangePending; }
    // Carries out the change held back; false when none was pending.
    bool HandlePendingHardwareChange();
    CObjective* GetObjective() const { return m_objective; }
    double GetTotalMagnification() const;
    double GetFormatRatio() const;
    void CheckBeamExpander(const CString& filterName) const;
    void CheckExtensionFilter(const CString& filterName) const;

    // The pending trigger-out pair of the next scan: line at least -1 (none), value at least 0.
    bool IsAotfTriggerMaskSupported();
    void SetAotfTriggerOut(LONG line, LONG value);
    LONG GetAotfTriggerOut(LONG& value) const;
    void GetAotfTriggerOut(LONG& line, LONG& value) const { line = GetAotfTriggerOut(value); }
    bool IsMinimizeAvailable() const;
    // Whether the low-level scan offers the physiology device; asked of it once.
    bool HasPhysiologyDevice();
    void SetMinimizeAllowed(bool allowed) { m_minimizeAllowed = allowed; }
    void SendMinimize(bool suppress);

    // Scan modes.
    const std::vector<SScanModes>& BuildScanModes();
    bool IsScanModeSupported(const SScanModes& mode) const;
    const SScanModes& GetScanMode();
    const std::vector<SScanModes>& GetScanModes() const { return m_scanModes; }
    const SScanModes& GetPreviousScanMode() const { return m_previousMode; }
    int32_t FindDimension(uint32_t kind) const { return m_currentMode.FindDimension(kind, true); }
    int32_t GetTimeIndex() const { return FindDimension(NDKind::T); }
    bool HasTimeDimension() const;
    bool IsStackMode() const;
    bool IsLambdaMode() const;
    LONG CountScannedDimensions() const;
    LONG CountSpatialDimensions() const;
    // Makes the named mode of the list current; an unknown name changes nothing.
    void SetScanMode(const CString& name, bool apply);

    // Formats.
    // The controller's formats; in a line mode with heights 0 and each width once. Answers the number
    // of scanned dimensions, in a line mode the new last index.
    LONG GetScanFormats(CScanFormatList& formats);
    void GetScanFormat(LONG& width, LONG& height) const;
    bool IsSquareFormat() const;
    void FitFormatToMode();
    void SetScanSize(LONG width, LONG height) override;
    LONG GetScanBits() const;
    // The bit depths the scan electronics offer.
    std::vector<LONG> GetScanBitsList() const;
    LONG GetBitDepth() const { return GetScanBits(); }
    LONG GetBytesPerPixel() const;
    LONG GetChannelCount() const;

    // Directions and averages.
    void SetScanDirection(LONG direction);
    void SetScanDirectionY(LONG direction);
    void SetFrameAverage(LONG frames);
    void SetFrameAccumulation(LONG frames);
    void SetLineAverage(LONG lines);
    LONG GetFrameAverage() const;
    LONG GetAccumulation() const;
    LONG GetLineAverage() const;
    LONG GetSections() const;
    LONG GetLambdaSections() const;

    // The values the panels offer, built on first use and kept until the shut-down.
    const std::vector<LONG>& GetSectionsList();
    const std::vector<LONG>& GetFrameAverageList();
    const std::vector<LONG>& GetAccumulationList();
    const std::vector<LONG>& GetLineAverageList();
    const std::vector<LONG>& GetLambdaSectionsList();

    void PublishScanMode();
    void PublishScanFormat();
    void PublishSectionsCount();
    void PublishZUseMode();
    void PublishLambda();

    // The receiver: what the subscribed hardware and scan messages change.
    void OnMessage(CLSubscriptive* message) override;

    // The owned configurators and their facades.
    CSequentialInterface& GetSequentialInterface() const { return *m_sequentialInterface; }
    CSequentialConfigurator& GetSequentialConfigurator() const { return *m_sequentialConfigurator; }
    CRoiInterface& GetRoiInterface() const { return *m_roiInterface; }
    CRoiConfigurator& GetRoiConfigurator() const { return *m_roiConfigurator; }
    bool SetRoiScanFlag(bool on) override;
    void SetRoiHoldMark(bool hold) override;
    CZoomInInterface& GetZoomInInterface() const { return *m_zoomInInterface; }
    CLutInterface& GetLutInterface() const { return *m_lutInterface; }
    CLutConfigurator& GetLutConfigurator() const { return *m_lutConfigurator; }
    CBurstInterface& GetBurstInterface() const { return *m_burstInterface; }
    CZoomInConfigurator& GetZoomInConfigurator() const { return *m_zoomInConfigurator; }
    CZoomRoiConfigurator& GetZoomRoiConfigurator() const { return *m_zoomRoiConfigurator; }
    CXYStageConfigurator& GetXYStageConfigurator() const { return *m_xyStageConfigurator; }
    // The pinhole in Airy units of the current objective; initialising binds the tree's pinhole.
    CAiryDiscInterface& GetAiryDiscInterface() const { return *m_airyDiscInterface; }
    CPositionInterface& GetPositionInterface() const { return *m_positionInterface; }
    CHighLevelXYZCalibration& GetHighLevelXYZCalibration() const { return *m_highLevelCalibration; }
    LONG GetZUseMode() const { return m_zUseMode; }

    // Scan field: zoom, panning, phase and the real-world extent of each dimension.
    LONG GetZoom() const;
    double GetCurrentZoom() const { return GetZoomValue(m_zoomGain); }
    void SetZoom(LONG gain) { SetZoomGain(gain, false); }
    // The gains of the first two actuators for the zoom, clamped to what speed and actuators allow,
    // the field's centre moved inwards where the field would leave the position range. Deferred, only
    // the virtual state takes the result.
    void SetZoomGain(LONG gain, bool deferred);
    // Lowers the gains that the new speed no longer allows, in proportion, before the speed goes out.
    void SetScanSpeed(LONG speed);
    LONG GetZoomMin() const;
    LONG GetZoomMax() const;
    LONG GetMaxGain(LONG speed) const;
    // The gains of the first actuator's zoom steps that both actuators allow at the speed (the scan
    // control unit's current one when none is given), in the actuator's order.
    std::vector<LONG> GetGainList(std::optional<LONG> speed = std::nullopt) const;
    // Whether the scan control unit takes a line count of its own; false while uninitialised.
    bool CanChangeLineCount() const;
    void PublishZoomDev();
    // Direction flags: 1 first axis up, 2 first axis down, 8 second axis up, 4 second axis down, 0 the
    // centre. An amount of -1.0 is the scan properties' pane percentage. A border stops the offset and
    // sounds; a virtual pan moves nothing and only stores its offsets.
    void MoveInDirection(LONG flags, double amount, bool isVirtual = false);
    bool CanMoveInDirection(LONG flags) const;
    // Puts the field's centre back where a scanned image's x and y ranges begin (metres in the sample,
    // as GetDimensionRange gives them).
    void MoveFieldToBegins(double beginX, double beginY);
    bool CanMoveInDirectionAtZoom(LONG flags, double amount, double zoom) const;
    LONG GetOffsetDevMin(uint32_t kind) const;
    LONG GetOffsetDevMax(uint32_t kind) const;
    LONG GetActuatorPosition(uint32_t kind) const;
    void UpdatePhase();
    void NudgePhaseY();
    bool CheckXZScanField(bool throwOnError) const;
    // Element count and real-world range of the dimension at a position of the current mode; false for
    // an unknown kind.
    bool GetDimensionRange(LONG position, uint32_t kind, LONG& count, CQuantityRange& range);
    // The same for the field that zooming in by the factor and panning by the two signed percentages
    // would give; nothing moves.
    bool GetZoomInDimensionRange(LONG position, uint32_t kind, LONG& count, CQuantityRange& range,
                                 double panX, double panY, double zoom);
    // ROI contexts of the first two dimensions: of the current field, of a zoomed-in one, or of two
    // given ranges. A mode with fewer than two dimensions gives a default context.
    void GetScanFieldContext(CROIContext& context);
    void MakeZoomInContext(CROIContext& context, double panX, double panY, LONG width, LONG height,
                           double zoom);
    static void MakeScanFieldContext(CROIContext& context, const CQuantityRange& first,
                                     const CQuantityRange& second, LONG width, LONG height);
    // x, y and t lengths are divided by the total magnification.
    static bool IsMagnifiedDimension(uint32_t kind);

    // Z positioner and z-use mode.
    CZDriveActuator* GetZWide() const;
    // Only initialised actuators can position.
    CScanActuator* GetZGalvo() const;
    CScanActuator* GetYGalvo() const;
    // The position interface set to the positioner in force, or null.
    CPositionInterface* GetZPositioner();
    void GetZUseModes(CZUseArray& modes) const;
    // A new mode clears both marks.
    void SetZUseMode(LONG mode);
    void UpdateMicroscopeStand();

    // Stack marks, sections and step; positions in the positioner's units.
    // Toggling marks the positioner's current position, or clears a set mark.
    void ToggleBegin() { ToggleMark(false); }
    bool SetBegin(LONG position, bool markOnly) { return SetMark(false, position, markOnly); }
    void ToggleEnd() { ToggleMark(true); }
    bool SetEnd(LONG position, bool markOnly) { return SetMark(true, position, markOnly); }
    bool IsBeginValid() const { return m_beginValid; }
    bool IsEndValid() const { return m_endValid; }
    LONG GetBegin() const { return m_begin; }
    LONG GetEnd() const { return m_end; }
    const CQuantity& GetStepSize() const { return m_stepSize; }
    void SetSections(LONG count);
    void UpdateStepFromSections(LONG& count, CQuantity& step);
    void ComputeSectionsForStep(LONG& count, CQuantity& step, bool apply);
    void SetStepSize(const CQuantity& step);
    // Where a stack between the marks leaves the focus: its middle section, placed as the stack's moves
    // place it; false without both marks or a positioner that reaches them.
    bool GetStackMiddle(LONG& position);
    double GetZPosition(LONG position, bool flag);
    LONG ZPositionToPositionerUnits(double length);
    void SetPosition(LONG position, bool wait, bool flag);
    LONG MoveZRelative(LONG amount, bool publish);
    LONG QueryZPositioner();
    LONG GetZLowerLimit();
    LONG GetZUpperLimit();
    LONG GetZTravelRange();
    CString GetZPositionUnit();
    bool IsZStackPossible();
    bool IsZPositionerUsable();
    bool GetImageSize(std::vector<double>& extents, SScanModes& mode);
    bool GetVoxelSize(double& x, double& y, double& z);
    void PublishImageSize();
    void PublishVoxelSize();
    // After a series stopped early: the series dimension's range (t, y or z) becomes what was scanned,
    // and "dblSizeZ" of the description's scanner setting its length. False for another dimension, or
    // for y and z without a positioner, with nothing changed.
    bool CorrectSeriesRange(CNDImageDescription& description, LONG dimension, LONG scanned);

    // Detection and spectral channels. The indices of the spectrophotometer units whose detection unit
    // is active; a unit without its detection unit is the error "Configuration error: Detection Unit %d ".
    bool GetActiveSpectralChannels(std::vector<int>& channels) const;
    // One table entry per active spectral channel: band in metres, high voltage and offset in volts;
    // in a sequential scan the sequences'. False without spectrophotometer units.
    bool DescribeSpectralChannels(CNDChannelAttachment& channels) const;
    bool CanUseLambdaBounds() const;

    // Spectral bands of a lambda series. Toggling marks the active bands' present ranges, or clears a
    // set mark and keeps its lists.
    void ToggleLambdaBegin() { ToggleLambdaMark(false); }
    void ToggleLambdaEnd() { ToggleLambdaMark(true); }
    bool IsLambdaBeginValid() const { return m_lambdaBeginValid; }
    bool IsLambdaEndValid() const { return m_lambdaEndValid; }

    // Z intensity compensation.
    enum EZCompensationMode { kNoCompensation, kCompensationByAotf, kCompensationByPmt, kCompensationByBoth };
    void CaptureBeginConditions() { CaptureConditions(m_beginConditions); }
    void CaptureEndConditions() { CaptureConditions(m_endConditions); }
    void ClearBeginConditions() { m_beginConditions = {}; }
    void ClearEndConditions() { m_endConditions = {}; }
    bool AreBeginConditionsValid() const { return m_beginConditions.detectorsValid; }
    bool AreEndConditionsValid() const { return m_endConditions.detectorsValid; }
    bool HasIntensityCompensation(LONG position) const;
    // The detector and laser values at the position, interpolated linearly between the neighbouring
    // entries; outside the entries the nearest one's. False for a missing array or output, or fewer
    // than two entries, with nothing written.
    bool InterpolateCompensation(const CIntensityCompensationArray* array, CDetectorConditionArray* detectors,
                                 CLaserLineSettingArray* lasers, LONG position) const;
    // The present values at the positioner's present position, behind the entries of that position.
    void AddCompensationPoint();
    // The point of the present z-use mode at the position; false when there is none.
    bool RemoveCompensationPoint(LONG position);
    const CIntensityCompensationArray& GetIntensityCompensation() const { return m_compensation; }
    // The marks and points of the present z-use mode in ascending position, as texts and positions.
    void GetCompensationPointTexts(std::vector<CString>& texts, std::vector<LONG>& positions);
    // Moves to a mark or point of the present z-use mode and, when asked, applies its values; another
    // position changes nothing.
    void GoToCompensationPoint(LONG position, bool apply);
    void ClearIntensityCompensation() { m_compensation.clear(); }
    static void GetCompensationModes(std::vector<LONG>& modes);
    static void GetModeNamesOfCompensation(std::vector<CString>& names);
    void SetZCompensationMode(LONG mode) { m_zCompensationMode = mode; }
    LONG GetZCompensationMode() const { return m_zCompensationMode; }
    // Scan timing. Guarded: the line scan, frame and cycle times.
    // The controller's line period, asked once; false, and 0, without a scan control unit.
    bool GetLinePeriod(CLTime& time);
    CLTime GetLineScanTime() const;
    // A line scan over time: the line time, lines, page height, pages and the whole time.
    void GetTLinePeriod(CLTime& lineTime, LONG& lines, LONG& lineModeHeight, LONG& pages,
                        CLTime& total) const;
    // Rounds the lines up to whole transfer blocks.
    void FitLineCount(LONG& lines, LONG& block, LONG& pages) const;
    // Both factors at least 1, else nothing changes and the answer is false.
    bool SetTimeOnlyFactors(LONG a, LONG b, CLTime& total);
    bool GetTimeOnlyTime(CLTime& total, CLTime& block);
    // The dead lines of one frame with all repetitions, sequences and overhead.
    CLTime GetFrameTime() const;
    // One frame as the automatic shutter switching sees it.
    CLTime GetFrameCycleTime();
    // The shortest step of a frame series: frame time plus frame cycle time.
    CLTime GetMinimumStep();
    bool UpdateShutterTiming();
    // The z travel between two sections, or over the whole stack; 0 outside a stack over time unless
    // forced.
    CLTime GetSectionMoveTime(bool wholeRange, bool force, const SStagePoint* point);
    CLTime GetFrameOverhead() const;
    CLTime GetLambdaStepTime() const;
    // Seconds as a duration record, to the nearest millisecond.
    static SYSTEMTIME ToDurationRecord(double seconds);
    // Whole periods in the total plus one; -1 for a zero period.
    static LONG CountFramesInPeriod(const SYSTEMTIME& total, const SYSTEMTIME& period);
    CLTime GetStageMoveTime(const SStagePoint& from, const SStagePoint& to) const;
    void PublishTPeriode();

    // Time series. Entry mode 1 derives the period from the count and the total, 2 the count, 3 the
    // total, each written back into the caller's record; the period never falls below what the scan
    // needs. A count below 1 becomes 1.
    void SetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& total, LONG mode) override;
    // The period of the time series that the next scans take, keeping their count.
    void SetTimeBetweenFrames(const SYSTEMTIME& interval);
    void GetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& total);
    CLTime PeriodFromTotal(LONG count, const SYSTEMTIME& total);
    // The period record may be raised on the way.
    CLTime GetSeriesDuration(SYSTEMTIME& period, LONG count);
    CLTime GetSeriesDurationWithStage(SYSTEMTIME& period, LONG count);
    CLTime GetStepTime(bool withStage, const SStagePoint* point);
    // Needs four dimensions (std::invalid_argument otherwise).
    CLTime GetStackTime(bool force, const SStagePoint* point);
    // Raises the stored period after a change of frame or stack time; whether t is at 3 or 4.
    bool RevalidatePeriod();
    // Nothing changes while a scan runs.
    void SetMinimizeMode(bool requested, bool restore);
    bool ApplyMinimizeToPeriod(bool restore);
    bool ApplyMinimizeToLowLevel();
    void PublishMinimizeAvailability();
    void SetMinimizeAvailable(bool available);
    bool IsMinimizeInForce() const { return m_minimizeInForce; }
    bool IsMinimizeRequested() const { return m_minimizeRequested; }
    // The time series as set, whatever the mode: a mode without t keeps it for the next mode with t,
    // where a setting written in it holds none.
    struct SSeriesTiming {
        SYSTEMTIME period{};
        LONG frames = 1;
        bool minimizeRequested = false;
        std::optional<SYSTEMTIME> periodBeforeMinimize;
    };
    SSeriesTiming GetSeriesTiming() const;
    void RestoreSeriesTiming(const SSeriesTiming& timing);
    // In a line mode the page height follows the line count; excludes the minimize request.
    void SetMaxLinesXT(bool on);
    // Only with t at index 1; answers the t index.
    LONG SetXtTiming(CLTime& lineTime, LONG& lines, LONG& linesPerPage, CLTime& total, LONG mode);
    LONG SetXtTimingFromSystemTime(SYSTEMTIME& lineTime, LONG& lines, LONG& linesPerPage, SYSTEMTIME& total,
                                   LONG mode);
    void SetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages, SYSTEMTIME& complete,
                       LONG calculation);
    void GetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                       SYSTEMTIME& complete) const;
    // Lines below 1 become 1; the lines fill whole pages.
    void SetReplications(LONG& lines, LONG& linesPerPage, LONG& pages);
    // At least one line per page and one line; whole pages.
    static void FitReplications(LONG& lines, LONG& linesPerPage, LONG& pages);
    // The stack of a stage point against the positioner; false, with the point corrected, when it
    // needed correcting.
    bool CheckStagePoint(SStagePoint& point);
    void SetScanBits(LONG bits);
    // At least 1.
    void SetLambdaSections(LONG sections);
    bool IsMaxLinesXT() const { return m_maxLinesXt; }

    // Availability of the members that change settings.
    bool CanChangeTimePeriod() const { return m_initialized && HasTimeDimension(); }
    bool CanChangeLineAverage() const;
    // y or z at the third position or later.
    bool CanChangeSections() const;
    bool CanChangeScanDirection() const;
    bool CanChangeScanSize() const { return IsScanIdle(); }
    bool CanChangeLambdaSections() const { return m_initialized && IsLambdaMode(); }
    // A wavelength series needs a wavelength mode and spectrophotometer units.
    bool CanSetLambdaBegin() const;

    // The channels' LUTs that the scanner model assigns at its start.
    void SetChannelLuts(const CLutIdentifierArray& luts);
    const CLutIdentifierArray& GetChannelLuts() const;

    bool IsSequential() const;
    bool IsStageLoopActive() const;
    // The controller times the series by its real-time period.
    bool IsTimePeriodActive() const { return m_realtimePeriodInUse; }
    // The stored period of a time series, as its scan uses it.
    const SYSTEMTIME& GetTimePeriodRecord() const { return m_timePeriod; }
    // Seconds per spectrum of a spectrum acquisition.
    double GetSpectrumIntegrationTime() const { return 0.0; }

    // The series run. Fills the stage actions: true with an active stage loop.
    bool FillStageActions(CNDInterScanActions* stageActions);
    // The actions of one target's series; frames between two stage moves, -1 without a stage loop.
    bool AddSeriesActions(CNDInterScanActions& actions, const CNDImageDescription& description, LONG& frames,
                          LONG stageIndex, CNDInterScanActions* stageActions);
    // True when t stands at position 2 or later.
    bool GetExpectedScanDuration(CLTime& duration);
    // The real ranges and the settings in force after the scan; those of one frame for a single or
    // live scan.
    bool CompleteImageDescription(CNDImageDescription& description, bool oneFrame);
    // What an image's instrument setting keeps of the devices' records: a z-galvo scan drops the
    // stand's focus records; sequences add the detection units they used.
    bool PrepareFilterSetting(CFilterSetting& filter) const;
    // A spectral scan over several channels becomes one wavelength axis; false, the image unchanged,
    // when it cannot be merged.
    bool MergeSpectralChannels(CNDMultiDimImage* image);
    bool RestoreRealtimePeriod();

private:
    bool AskScanCtrlUnit(bool (CScanCtrlUnit::*flag)() const) const;
    struct SModeRecord {
        bool flag = false;
        SScanModes mode;
    };
    template <class Build>
    const std::vector<LONG>& ValueList(std::unique_ptr<std::vector<LONG>>& list, Build build);
    bool IsTimeOnlyOffered() const;
    bool IsScanIdleState() const;
    bool IsLineMode() const { return CountScannedDimensions() < 2; }
    void SetShutter(int group, bool open, bool applyNow);
    void TurnScanFieldBack() const;
    void InitializeMasks();
    void WriteLambdaSetting(CScannerSetting& setting, LONG channels) const;
    // The image extents and voxel sizes of the current mode, each with its dimension's unit; those past
    // the frame are zero in the setting of one frame.
    void WriteImageSize(CScannerSetting& setting, LONG scanned, bool oneFrame);
    void ReadMarks(const CScannerSetting& setting);
    void ResendPhaseY(CScanCtrlUnit& ctrl);
    void ReadFormat(const CScannerSetting& setting);
    void ReadTimeSeries(const CScannerSetting& setting);
    void ReadLambdaSetting(const CScannerSetting& setting, LONG channels);
    // The detector and laser values captured at a stack mark.
    struct SMarkConditions {
        CDetectorConditionArray detectors;
        CLaserLineSettingArray lasers;
        bool detectorsValid = false;
        bool lasersValid = false;
    };
    static void CaptureConditions(SMarkConditions& conditions);
    void CaptureMarkConditions(bool end);
    void ToggleLambdaMark(bool end);
    // The lambda branch of CorrectSeriesRange.
    bool CorrectLambdaRange(CNDImageDescription& description, CNDDimensionSingle& series, LONG scanned);
    // The start-up setting file, when there is one; a failure leaves the start values.
    void ApplyStartUpSetting();

    bool m_initialized = false;
    CScanND* m_engine;
    CScanLowLevel* m_lowLevel;
    LONG m_scanKind = kSingle;

    std::vector<SScanModes> m_scanModes;
    std::unique_ptr<std::vector<LONG>> m_sectionsList;
    std::unique_ptr<std::vector<LONG>> m_lambdaSectionsList;
    std::unique_ptr<std::vector<LONG>> m_frameAverageList;
    std::unique_ptr<std::vector<LONG>> m_accumulationList;
    std::unique_ptr<std::vector<LONG>> m_lineAverageList;
    SScanModes m_currentMode;
    SScanModes m_previousMode;
    LONG m_formatWidth = 512;
    LONG m_formatHeight = 512;
    LONG m_stageTilesX = 2;
    LONG m_stageTilesY = 2;
    LONG m_sections = 1;
    LONG m_lambdaSections = 1;
    SYSTEMTIME m_timePeriod{};
    LONG m_repeatActions = 1;
    LONG m_lines = 512;
    LONG m_pages = 1;
    LONG m_lineModeHeight = 512;
    LONG m_timeOnlyFactors[2] = {1, 1};
    LONG m_zoomGain = 0;
    bool m_beginValid = false;
    bool m_endValid = false;
    LONG m_begin = 0;
    LONG m_end = 0;
    CQuantity m_stepSize;
    bool m_lambdaBeginValid = false;
    bool m_lambdaEndValid = false;
    std::vector<double> m_lambdaBeginLeft;
    std::vector<double> m_lambdaBeginRight;
    std::vector<double> m_lambdaEndLeft;
    std::vector<double> m_lambdaEndRight;
    SMarkConditions m_beginConditions;
    SMarkConditions m_endConditions;
    CIntensityCompensationArray m_compensation;
    LONG m_zCompensationMode = kNoCompensation;
    LONG m_periodEntryMode = 3;
    LONG m_zUseMode = kZUseNone;
    bool m_maxLinesXt = true;
    SYSTEMTIME m_completeTime{};
    SYSTEMTIME m_linePeriod{};
    SYSTEMTIME m_lineCompleteTime{};
    bool m_minimizeInForce = false;
    bool m_minimizeAllowed = true;
    bool m_minimizeRequested = false;
    bool m_minimizeAvailable = true;
    bool m_realtimePeriodInUse = false;
    // The period set before minimize mode was requested, given back when it is cancelled.
    std::optional<SYSTEMTIME> m_periodBeforeMinimize;
    double m_cachedLinePeriod = -1.0;

    // Built in this order.
    std::unique_ptr<SModeRecord> m_modeRecord;
    std::unique_ptr<CPositionInterface> m_positionInterface;
    std::unique_ptr<CSequentialConfigurator> m_sequentialConfigurator;
    std::unique_ptr<CSequentialInterface> m_sequentialInterface;
    std::unique_ptr<CLutConfigurator> m_lutConfigurator;
    std::unique_ptr<CLutInterface> m_lutInterface;
    std::unique_ptr<CBurstConfigurator> m_burstConfigurator;
    std::unique_ptr<CBurstInterface> m_burstInterface;
    std::unique_ptr<CRoiConfigurator> m_roiConfigurator;
    std::unique_ptr<CRoiInterface> m_roiInterface;
    std::unique_ptr<CZoomInConfigurator> m_zoomInConfigurator;
    std::unique_ptr<CZoomInInterface> m_zoomInInterface;
    std::unique_ptr<CZoomRoiConfigurator> m_zoomRoiConfigurator;
    std::unique_ptr<CXYStageConfigurator> m_xyStageConfigurator;
    std::unique_ptr<CAiryDiscConfigurator> m_airyDiscConfigurator;
    std::unique_ptr<CAiryDiscInterface> m_airyDiscInterface;
    std::unique_ptr<CHighLevelXYZCalibration> m_highLevelCalibration;
    std::unique_ptr<CInstrumentSettingsMask> m_ipsMask;
    std::unique_ptr<CInstrumentSettingsMask> m_applyMask;
    std::unique_ptr<CInstrumentSettingsMask> m_timeLapseMask;
    std::unique_ptr<CInstrumentSettingsMask> m_multiPassMask;
    std::unique_ptr<CInstrumentSettingsMask> m_lineMask;
    CFilterSetting m_heldFilter;
    CScannerSetting m_heldScanner;
    CString m_startUpSettingPath;

    CObjective* m_objective = nullptr;
    CMicroscopeStand* m_stand = nullptr;
    LONG m_directionLock = 0;
    bool m_modeSwitchInProgress = false;
    LONG m_systemType = 0;
    LONG m_triggerOutLine = -1;
    LONG m_triggerOutValue = 0;
    LONG m_triggerMaskSupport = -1;
    LONG m_physiologyDevice = -1;
    // Set and read on the GUI thread, handled on the job thread.
    std::atomic<bool> m_physiologyFlag{true};
    std::atomic<bool> m_hardwareChangePending{false};
    std::mutex m_heldChangeLock;
    // The stand of a change held back (null for none); empty when only the objective changed.
    std::optional<CMicroscopeStand*> m_heldStand;
    bool m_bleachSettingsFlag = false;
    bool m_bleachScanFlag = false;
    CSeriesChoiceList m_seriesList;

    // Scan field and stack helpers.
    struct SFieldActuators {
        CScanActuator* a = nullptr;
        CScanActuator* b = nullptr;
    };
    // The actuators of the first two dimensions; the mode must have two.
    SFieldActuators GetFieldActuators() const;
    CScanActuator* GetActuator(uint32_t kind) const;
    CScanActuator* GetPositioningGalvo(uint32_t kind) const;
    LONG GetMaxGainAt(CScanActuator* actuator, LONG speed) const;
    // The magnification when the first series dimension is magnified, else 1.
    double GetSeriesFactor() const;
    void PublishMarks(bool begin, bool end, bool endMoved);
    void ClearMarks();
    void ToggleMark(bool end);
    bool SetMark(bool end, LONG position, bool markOnly);
    void RecomputeStep() { UpdateStepFromSections(m_sections, m_stepSize); }
    double GetPeriodSeconds() const;
    CScanCtrlUnit& TimingCtrl() const;
    double GetLineFrequency() const;
    LONG GetSequenceFactor() const;
    double GetFrameRepetitions() const;
    static CLTime GetXtTotalTime(const CLTime& lineTime, LONG lines, LONG pages);
    bool IsMinimizeApplicable() const;
    // After a change of frame time: the period and the shutter switching follow.
    void RevalidateTiming();
    bool IsTimingKnown() const;
    void AddTimeActions(CNDInterScanActions& actions, int32_t position, LONG stageIndex, bool insideStage,
                        const SStagePoint* point, bool cycle, CNDInterScanActions* stageActions);
    void AddStackActions(CNDInterScanActions& actions, int32_t position, LONG count,
                         const SStagePoint* point);
    // The sections of a stack from the begin to the end within the positioner's limits; false without a
    // positioner or where the limits do not hold them.
    bool PlaceSections(LONG count, LONG begin, LONG end, CEquidistantCalculator& positions);
    void AddLambdaActions(CNDInterScanActions& actions, int32_t position, LONG count);
    bool GetFieldRange(CScanActuator* actuator, LONG offset, LONG gain, bool magnified,
                       CQuantityRange& range) const;

    // The pan and zoom that a zoom-in computes without moving anything.
    LONG m_virtualResultOffsetA = 0;
    LONG m_virtualResultOffsetB = 0;
    LONG m_virtualGainA = 0;
    LONG m_virtualGainB = 0;
    bool m_virtualOffsetAValid = false;
    bool m_virtualOffsetBValid = false;
    LONG m_virtualOffsetA = 0;
    LONG m_virtualOffsetB = 0;
    // While set, the field's first two axes are read from the virtual state.
    bool m_rangesOfVirtualField = false;
};
