#pragma once
// What the bleach wizards ask of the instrument: the scanner model's scan parameters, time periods, fast
// and fly modes, zoom-in and ROI switches, setting files and sequential methods, the AOTFs' laser lines,
// the FRAP job, and the detection channels and image viewer of the application root. The program's face
// works on the application root's models; tests give their own.

#include "imagemodel/OwnedImage.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CInstrumentSettingsMask;
class CLaserLineSettingArray;
class CNDILAlgorithmBleachLevelCheck;
class CNDMultiDimImage;
class CNDInterScanActionBase;
class CROI;
class CROIs;

// The FRAP job: sub-series scanned one after the other, each an image of its own with its period, and
// actions run or handed to the scan engine when a sub-series starts. Sub-series count from 0.
class CApp_FrapJob {
public:
    virtual ~CApp_FrapJob() = default;
    // Drops the images, periods and actions; the job's experiment becomes the active document's.
    virtual void Reset() = 0;
    // A new empty image of that name, set up from the scanner's current settings (its period); its
    // number for AddImage and TagImage.
    virtual LONG PrepareImage(const CString& name) = 0;
    virtual void AddImage(LONG image) = 0;
    // The period of the sub-series added last.
    virtual void AddTimePeriod(const SYSTEMTIME& period) = 0;
    // A copy of the action runs before the sub-series starts.
    virtual void AddAction(const CNDInterScanActionBase& action, LONG subSeries) = 0;
    // A copy of the action goes to the scan engine for that frame when the sub-series starts.
    virtual void AddCoordinateAction(DWORD frame, const CNDInterScanActionBase& action, LONG subSeries) = 0;
    // The image's "Experiment_Information": the measurement kind, id and the image's role.
    virtual void TagImage(LONG image, const CString& kind, const CString& measurementId, DWORD role) = 0;
};

class CApp_WizardInstrument {
public:
    virtual ~CApp_WizardInstrument() = default;

    using Factory = std::function<std::shared_ptr<CApp_WizardInstrument>()>;
    // The face the steps use: the installed factory's, else the application root's models (null without
    // a scanner model).
    static std::shared_ptr<CApp_WizardInstrument> Create();
    // Tests install their own instrument; an empty factory restores the application root's.
    static void SetFactory(Factory factory);

    virtual bool IsScanRunning() const = 0;
    virtual bool StopScanning(LONG wait) = 0;
    // Whether the scan engine would start a continuous or a single scan now, and starting one without
    // waiting for it.
    virtual bool CanStartScan(bool continuous) const = 0;
    virtual bool StartScan(bool continuous) = 0;
    virtual CString GetScanMode() const = 0;
    virtual void SetScanMode(const CString& name) = 0;
    virtual void GetScanFormat(LONG& width, LONG& height) const = 0;
    virtual LONG GetScanSpeed() const = 0;
    virtual LONG GetScanBits() const = 0;
    virtual void SetScanBits(LONG bits) = 0;
    // The bit depths the scan offers.
    virtual std::vector<LONG> GetScanBitsList() const = 0;
    // Ready and not scanning, so that the bit depth may change.
    virtual bool CanChangeScanBits() const = 0;
    // The channel of the first active detection unit, 0 without one.
    virtual LONG GetFirstActiveChannel() const = 0;
    // Every active detection unit after the first switched off.
    virtual void KeepFirstActiveChannelOnly() = 0;
    virtual LONG GetScanDirection() const = 0;
    virtual void SetScanDirection(LONG direction) = 0;
    virtual LONG GetScanDirectionY() const = 0;
    virtual void SetScanDirectionY(LONG direction) = 0;
    // A period of all zeros asks for the shortest period; reading it back gives that minimum.
    virtual void GetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit) const = 0;
    virtual void SetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit, LONG mode) = 0;
    virtual void SetFastMode(bool on) = 0;
    virtual bool IsFastModeAvailable() const = 0;
    // No bleach enabled and no ROI zoom-in.
    virtual bool IsFastModeFree() const = 0;
    virtual bool IsFlyModeAvailable() const = 0;
    virtual bool HasCapability(LONG number) const = 0;
    virtual void SetApplicationMode(LONG mode) = 0;
    virtual bool IsSequentialScan() const = 0;
    virtual void EnableSequentialScan(bool on) = 0;
    virtual void EnableRoiScan(bool on) = 0;
    // The scanner's minimise-time setting and its reporting of timing errors.
    virtual void SetTMinimize(bool on) = 0;
    virtual bool IsTimingErrorEnabled() const = 0;
    virtual void EnableTimingError(bool on) = 0;
    // The format zoom-in flag.
    virtual bool IsChangeFormatZoomInEnabled() const = 0;
    virtual void SetChangeFormatZoomIn(bool on) = 0;
    virtual void EnableRoiZoomIn(bool on) = 0;
    virtual bool IsRoiZoomInEnabled() const = 0;
    virtual void SetZoomInValue(LONG mode) = 0;
    virtual void EnableZoomIn(bool on) = 0;
    virtual LONG GetScanRoiCount() const = 0;
    virtual void RemoveAllScanRois() = 0;
    virtual bool StoreSetting(const CString& path) = 0;
    virtual bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) = 0;
    // Active detection channels by kind (1 to 10, 100, 1000 to 1003); their sum, the outputs untouched
    // without a hardware model.
    virtual LONG CountActiveChannels(LONG& confocal, LONG& transmission, LONG& nonDescanned) const = 0;
    virtual bool HasImageViewer() const = 0;
    // The active viewer shows an image.
    virtual bool HasActiveImage() const = 0;
    // Copies of the regions of the active viewer's bleach ROI set (12) appended; nothing without it.
    virtual void CopyBleachRegions(CROIs& target) const = 0;
    // The viewer's ROI set 9 takes copies of the bleach set's regions in place of its own, both sets'
    // selections cleared; nothing without both sets.
    virtual void MirrorBleachRegions() = 0;
    // The viewer's ROI set of the number takes copies of the bleach set's regions in place of its own;
    // nothing without both sets.
    virtual void CopyBleachRegionsToSet(int32_t roiSet) = 0;
    // The bleach set's regions deleted; nothing without it.
    virtual void ClearBleachRegions() = 0;
    // No region of the bleach set selected; nothing without it.
    virtual void ClearBleachSelection() = 0;
    // The index of the bleach set's first selected region in its list; -1 without a selection or the set.
    virtual LONG GetSelectedBleachRegion() const = 0;
    // Its lowest free region number, 1 without it.
    virtual LONG GetFreeBleachRegionNumber() const = 0;
    // The set takes the region; without it the region is deleted.
    virtual void AddBleachRegion(std::unique_ptr<CROI> region) = 0;
    // Every region of the set carries the laser lines now in effect as its own attachments.
    virtual void CreateBleachRegionLaserAttachments() = 0;
    // The scan engine runs a copy of the action when the next series reaches the frame.
    virtual void AddScanAction(DWORD frame, const CNDInterScanActionBase& action) = 0;
    virtual void ResetRoiConfiguration() = 0;
    virtual void RefreshRoiConfiguration() = 0;
    virtual void ZoomInToRoi() = 0;
    virtual void ZoomOutOfRoi() = 0;
    virtual void SetFormatChangeActive(bool on) = 0;
    // Marked scan ROIs keep their shapes while the scan field changes under them.
    virtual void SetScanRoiHoldMark(bool hold) = 0;
    virtual LONG GetSequentialMethodCount() const = 0;
    virtual std::vector<CString> GetSequentialMethods() const = 0;
    // The named method's stored setting applied under the sequential mask of the selector.
    virtual bool UpdateSequentialMethod(const CString& name, LONG selector) = 0;
    virtual void RemoveAllSequentialMethods() = 0;
    virtual void AddSequentialMethod(const CString& path) = 0;
    virtual void SetSequentialScanMode(LONG mode) = 0;
    // A ".seq" file of sequential methods.
    virtual bool LoadSequenceFile(const CString& path) = 0;
    // The setting groups the scanner applies now.
    virtual CInstrumentSettingsMask GetCurrentSettingMask() const = 0;
    // The laser lines of every AOTF with the intensities of the value set.
    virtual void ReadLaserLines(CLaserLineSettingArray& lines, LONG valueSet) const = 0;
    virtual void SetLaserLineIntensity(LONG aotfKind, LONG line, LONG intensity, LONG valueSet) = 0;
    // The beam-splitter values of the lines' wavelengths read anew.
    virtual void RefreshWelvarValues(CLaserLineSettingArray& lines) const = 0;
    // The second (low) intensity of every line of every AOTF to 0.
    virtual void ClearSecondIntensities() = 0;
    // The FRAP job of the handle, made when the handle is 0 (which then becomes its handle); null when
    // no job can be made.
    virtual CApp_FrapJob* PrepareFrapJob(int32_t& handle) = 0;
    // Quantification switched off in the active viewer.
    virtual void EndQuantification() = 0;
    // The series scan command: whether it may start now, and its start; false when it did not start.
    virtual bool CanStartSeriesScan() const = 0;
    virtual bool StartSeriesScan() = 0;
    // Starts the job of the handle; false when no job has it.
    virtual bool StartJob(int32_t handle) = 0;
    // The active viewer's image; null without one.
    virtual CNDMultiDimImage* GetActiveImage() const = 0;
    // The active viewer's image tagged as a measurement's image of the role; false without one.
    virtual bool TagActiveImage(const CString& kind, const CString& measurementId, DWORD role) = 0;
    // The image of the open experiments that carries the measurement's tag; null when none does.
    virtual CNDMultiDimImage* FindExperimentImage(const CString& kind, const CString& measurementId,
                                                  DWORD role) const = 0;
    // The active viewer's experiment takes the image under a name made unique from the name and shows it;
    // the source leaves the experiment only once the image is in. The image held, null when it is not.
    virtual CNDMultiDimImage* ReplaceImage(CNDMultiDimImage& source, OwnedImage image,
                                           const CString& name) = 0;
    // The active viewer's experiment takes the new image under the viewer's first free "base_NN", marked
    // as changed, and the viewer is refreshed; the name given, empty without a viewer (the image goes).
    virtual CString AddImageToActiveViewer(OwnedImage image, const CString& base) = 0;
    // The active viewer's image renamed to the viewer's first free "base_NN" with an empty description;
    // the answer is "experiment/name", empty without an image.
    virtual CString RenameActiveImage(const CString& base) = 0;
    // The regions of the active viewer's bleach ROI set (12); -1 without a viewer or without that set.
    virtual LONG GetBleachRegionCount() const = 0;
    // The image windows show the bleach set's regions over the images of the measurement of the kind and
    // id while they are evaluated, over none for an empty id.
    virtual void ShowEvaluatedBleachRegions(const CString& kind, const CString& measurementId) = 0;
    void HideEvaluatedBleachRegions() { ShowEvaluatedBleachRegions(CString(), CString()); }

    // The acceptor-bleach FRET wizard's needs. The scan's frame and line averages and its z sections.
    struct SAveraging {
        LONG frameAverage = 1, lineAverage = 1, sections = 1;
        friend bool operator==(const SAveraging&, const SAveraging&) = default;
    };
    virtual SAveraging GetAveraging() const = 0;
    virtual void SetAveraging(const SAveraging& averaging) = 0;
    // The bleach set's regions take over, position by position,
    // the shapes of the list's regions (positions in both only), and the set counts one change.
    virtual void ReshapeBleachRegions(const CROIs& shapes) = 0;
    // How often a continuous bleach repeats its frames before it ends.
    virtual void SetBleachIterations(LONG count) = 0;
    // The regulation flag of that entry of the scan engine's ROI list set and the others cleared; -1
    // clears them all.
    virtual void SetScanRoiRegulation(LONG entry) = 0;
    // The scan settings take the regulator that ends a regulated bleach at its stop level.
    virtual void SetBleachRegulator(std::unique_ptr<CNDILAlgorithmBleachLevelCheck> regulator) = 0;

    // The line-scan wizard's needs: the scan size, the xt series (lines in frames of lines per frame,
    // their duration computed by the scanner), the maximum-xt-lines mode, the z positioner's state and
    // the move back to it, the hardware's y-line selection and the active viewer's interaction mode.
    virtual void SetScanSize(LONG width, LONG height) = 0;
    virtual void GetXTSeries(LONG& lines, LONG& linesPerFrame) const = 0;
    // The series' duration in seconds.
    virtual double SetXTSeries(LONG lines, LONG linesPerFrame) = 0;
    virtual void EnableMaxXTLines(bool on) = 0;
    virtual LONG QueryZPositioner() const = 0;
    virtual void SetZPosition(LONG position) = 0;
    virtual void EnableYLineSelection(bool on) = 0;
    virtual void SetViewerInteractionMode(LONG mode) = 0;
    // The active image's dimension letters but the channel's ("xyt", "xtNt"); empty without an image.
    virtual CString GetActiveImageDimensionCode() const = 0;
    // The active image's name; empty without one.
    virtual CString GetActiveImageName() const = 0;
    // A 32-bit "Experiment_Parameter" of the active image (empty unit, record id 0); false without one.
    virtual bool SetActiveImageParameter(const CString& name, int32_t value) = 0;

    // The sensitized-emission wizard's needs: the galvo zoom; the panel-box knobs restricted to the
    // named handlers (null lifts the restriction), false without an event manager; the newest image of
    // the active experiment and the first "base_NN" none of its images bears; the scan job that writes
    // the wizard's values and records into each image it acquires.
    virtual LONG GetZoom() const = 0;
    virtual void SetZoom(LONG zoom) = 0;
    virtual bool RestrictKnobs(const std::vector<CString>* handlers) = 0;
    virtual CNDMultiDimImage* GetNewestExperimentImage() const = 0;
    virtual CString MakeExperimentImageName(const CString& base) const = 0;
    struct SScanJobRecords {
        std::array<double, 6> values{};
        // The image counter's name first, then the values'.
        std::array<CString, 7> valueNames;
        CString kind, measurementId;
        DWORD role = 0;
    };
    // The scan job of the handle, made under the name when the handle names none (the handle then
    // becomes its); false when there is no job list.
    virtual bool PrepareScanJob(int32_t& handle, const CString& name) = 0;
    virtual bool SetScanJobRecords(int32_t handle, const SScanJobRecords& records) = 0;
};
