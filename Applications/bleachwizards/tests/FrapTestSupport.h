#pragma once
// What the FRAP tests share: the simulated instrument's scan engine (for real setting files), a scanner
// face whose answers the test sets and which records what the steps did, an application manager with a
// notification target that records the main frame's notices, and the wizard's validator on a subject.

#include "Applications/bleachwizards/App_Validator_FRAP.h"
#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "Applications/core/App_ApplicationManager.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/core/ConditionLists.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/gui_queue/GuiQueue.h"
#include "roi/core/ROI.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records what a build asks of the FRAP job, one line per call; actions by their names in the record.
class FakeFrapJob : public CApp_FrapJob {
public:
    void Reset() override { calls.push_back("reset"); }
    LONG PrepareImage(const CString& name) override;
    void AddImage(LONG image) override;
    void AddTimePeriod(const SYSTEMTIME& period) override;
    void AddAction(const CNDInterScanActionBase& action, LONG subSeries) override;
    void AddCoordinateAction(DWORD frame, const CNDInterScanActionBase& action, LONG subSeries) override;
    void TagImage(LONG image, const CString& kind, const CString& measurementId, DWORD role) override;

    std::function<std::string(const CNDInterScanActionBase&)> nameOf = [](const auto&) { return "action"; };
    // The period the scanner had when each image was prepared, in seconds.
    std::function<double()> currentPeriod = [] { return 0.0; };
    std::vector<std::string> names;
    std::vector<std::string> calls;
};

class FakeWizardInstrument : public CApp_WizardInstrument {
public:
    bool IsScanRunning() const override { return scanRunning; }
    bool StopScanning(LONG wait) override;
    bool CanStartScan(bool) const override { return scanAccepted; }
    // Counts the scans started by kind.
    bool StartScan(bool continuous) override {
        return scanAccepted && ++(continuous ? continuousScans : singleScans) > 0;
    }
    CString GetScanMode() const override { return scanMode; }
    void SetScanMode(const CString& name) override { scanMode = name; }
    void GetScanFormat(LONG& w, LONG& h) const override { w = width, h = height; }
    LONG GetScanSpeed() const override { return speed; }
    LONG GetScanBits() const override { return bits; }
    void SetScanBits(LONG value) override { bits = value; }
    std::vector<LONG> GetScanBitsList() const override { return offeredBits; }
    bool CanChangeScanBits() const override { return !scanRunning; }
    LONG GetFirstActiveChannel() const override { return firstChannel; }
    void KeepFirstActiveChannelOnly() override { confocalChannels = std::min<LONG>(confocalChannels, 1); }
    LONG GetScanDirection() const override { return direction; }
    void SetScanDirection(LONG value) override { direction = value; }
    LONG GetScanDirectionY() const override { return directionY; }
    void SetScanDirectionY(LONG value) override { directionY = value; }
    // The shortest period is the minimum the test sets; any other period is kept.
    void GetTimePeriod(SYSTEMTIME& p, LONG& n, SYSTEMTIME& unit) const override;
    void SetTimePeriod(SYSTEMTIME& p, LONG& n, SYSTEMTIME& unit, LONG mode) override;
    void SetFastMode(bool on) override { fastMode = on; }
    bool IsFastModeAvailable() const override { return fastAvailable; }
    bool IsFastModeFree() const override { return fastFree; }
    bool IsFlyModeAvailable() const override { return flyAvailable; }
    bool HasCapability(LONG number) const override;
    void SetApplicationMode(LONG mode) override { applicationMode = mode; }
    bool IsSequentialScan() const override { return sequential; }
    void EnableSequentialScan(bool on) override { sequential = on; }
    void EnableRoiScan(bool on) override { roiScan = on; }
    void EndQuantification() override { ++quantificationEnds; }
    bool CanStartSeriesScan() const override { return seriesScanPossible; }
    bool StartSeriesScan() override {
        starts.push_back("series");
        return seriesScanPossible;
    }
    CNDMultiDimImage* GetActiveImage() const override { return viewer && activeImage ? shownImage : nullptr; }
    bool TagActiveImage(const CString& kind, const CString& measurementId, DWORD role) override {
        tags.push_back(kind.ToUtf8() + " " + measurementId.ToUtf8() + " " + std::to_string(role));
        return viewer;
    }
    CNDMultiDimImage* FindExperimentImage(const CString& kind, const CString& measurementId,
                                          DWORD role) const override;
    // The image joins the experiment under the name and is shown; the source leaves.
    CNDMultiDimImage* ReplaceImage(CNDMultiDimImage& source, OwnedImage image, const CString& name) override;
    // The shown image takes "base_00".
    CString RenameActiveImage(const CString& base) override;
    CString AddImageToActiveViewer(OwnedImage image, const CString& base) override;
    bool StartJob(int32_t handle) override {
        starts.push_back("job " + std::to_string(handle));
        return handle != 0 && handle == jobHandle;
    }
    void SetTMinimize(bool on) override { tMinimize = on; }
    bool IsTimingErrorEnabled() const override { return timingError; }
    void EnableTimingError(bool on) override { timingError = on; }
    bool IsChangeFormatZoomInEnabled() const override { return formatZoomIn; }
    void SetChangeFormatZoomIn(bool on) override { formatZoomIn = on; }
    void EnableRoiZoomIn(bool on) override { roiZoomIn = on && roiZoomPossible; }
    bool IsRoiZoomInEnabled() const override { return roiZoomIn; }
    void SetZoomInValue(LONG mode) override { zoomInMode = mode; }
    void EnableZoomIn(bool on) override { zoomIn = on; }
    LONG GetScanRoiCount() const override { return scanRois; }
    void RemoveAllScanRois() override { scanRois = 0; }
    // The simulated instrument's settings into a real setting file.
    bool StoreSetting(const CString& path) override;
    bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) override;
    LONG CountActiveChannels(LONG& a, LONG& b, LONG& c) const override;
    bool HasImageViewer() const override { return viewer; }
    bool HasActiveImage() const override { return viewer && activeImage; }
    LONG GetBleachRegionCount() const override { return bleachRegions; }
    void ShowEvaluatedBleachRegions(const CString& kind, const CString& measurementId) override {
        regionsShownOn = measurementId.IsEmpty() ? CString() : kind + L" " + measurementId;
    }
    void ReshapeBleachRegions(const CROIs& shapes) override;
    SAveraging GetAveraging() const override { return averaging; }
    void SetAveraging(const SAveraging& value) override { averaging = value; }
    void SetBleachIterations(LONG count) override { bleachIterations = count; }
    void SetScanRoiRegulation(LONG entry) override { regulatedEntries.push_back(entry); }
    // Keeps the regulator's stop level.
    void SetBleachRegulator(std::unique_ptr<CNDILAlgorithmBleachLevelCheck> regulator) override;
    void CopyBleachRegions(CROIs& target) const override;
    void MirrorBleachRegions() override { ++mirrors; }
    void CopyBleachRegionsToSet(int32_t roiSet) override { setsCopiedTo.push_back(roiSet); }
    void ClearBleachRegions() override {
        shownRegions.clear();
        addedRegions.clear();
        bleachSet.clear();
        selectedBleachRegion = -1;
    }
    void ClearBleachSelection() override { ++selectionClears; }
    LONG GetSelectedBleachRegion() const override { return selectedBleachRegion; }
    LONG GetFreeBleachRegionNumber() const override { return LONG(shownRegions.size()) + 1; }
    // Keeps the number of the region.
    void AddBleachRegion(std::unique_ptr<CROI> region) override;
    void CreateBleachRegionLaserAttachments() override { ++laserAttachments; }
    void AddScanAction(DWORD frame, const CNDInterScanActionBase& action) override;
    void ResetRoiConfiguration() override {}
    void RefreshRoiConfiguration() override {}
    // The format becomes the zoomed one.
    void ZoomInToRoi() override;
    void ZoomOutOfRoi() override { zoomIn = false; }
    void SetFormatChangeActive(bool on) override { formatChangeActive = on; }
    void SetScanRoiHoldMark(bool on) override { roiMarks.push_back(on); }
    LONG GetSequentialMethodCount() const override { return LONG(sequentialMethods.size()); }
    void RemoveAllSequentialMethods() override { sequentialMethods.clear(); }
    void AddSequentialMethod(const CString& path) override { sequentialMethods.push_back(path.Str()); }
    std::vector<CString> GetSequentialMethods() const override {
        return {sequentialMethods.begin(), sequentialMethods.end()};
    }
    // Keeps "name/selector".
    bool UpdateSequentialMethod(const CString& name, LONG selector) override {
        updatedMethods.push_back(name.ToUtf8() + "/" + std::to_string(selector));
        return true;
    }
    void SetSequentialScanMode(LONG) override {}
    bool LoadSequenceFile(const CString& path) override;
    CInstrumentSettingsMask GetCurrentSettingMask() const override;
    CApp_FrapJob* PrepareFrapJob(int32_t& handle) override;
    void ReadLaserLines(CLaserLineSettingArray& lines, LONG valueSet) const override;
    void SetLaserLineIntensity(LONG kind, LONG line, LONG intensity, LONG valueSet) override;
    void ClearSecondIntensities() override { ++secondIntensityClears; }
    // The beam splitter gives every line the value 77.
    void RefreshWelvarValues(CLaserLineSettingArray& lines) const override;
    void SetScanSize(LONG w, LONG h) override { width = w, height = h; }
    void GetXTSeries(LONG& lines, LONG& perFrame) const override {
        lines = xtLines, perFrame = xtLinesPerFrame;
    }
    // The duration is the lines times the line period.
    double SetXTSeries(LONG lines, LONG perFrame) override {
        xtLines = lines, xtLinesPerFrame = perFrame;
        return lines * linePeriod;
    }
    void EnableMaxXTLines(bool on) override { maxXTLines = on; }
    LONG QueryZPositioner() const override { return zPosition; }
    void SetZPosition(LONG position) override { zPosition = position; }
    void EnableYLineSelection(bool on) override { yLineSelection = on; }
    void SetViewerInteractionMode(LONG mode) override { interactionMode = mode; }
    CString GetActiveImageDimensionCode() const override {
        return HasActiveImage() ? dimensionCode : CString();
    }
    CString GetActiveImageName() const override { return HasActiveImage() ? imageName : CString(); }
    bool SetActiveImageParameter(const CString& name, int32_t value) override {
        imageParameters.push_back(name.ToUtf8() + "=" + std::to_string(value));
        return HasActiveImage();
    }

    LONG xtLines = 0, xtLinesPerFrame = 0;
    double linePeriod = 1.0 / 64;
    bool maxXTLines = false, yLineSelection = false;
    LONG zPosition = 2048;
    LONG interactionMode = 0;
    CString dimensionCode{L"xyt"};
    CString imageName{L"Image"};
    std::vector<std::string> imageParameters;

    LONG GetZoom() const override { return zoom; }
    void SetZoom(LONG value) override { zoom = value; }
    // The handler names of each restriction, "-" for a release.
    bool RestrictKnobs(const std::vector<CString>* handlers) override {
        std::string entry = handlers ? "" : "-";
        for (size_t i = 0; handlers && i < handlers->size(); ++i)
            entry += (i ? "," : "") + (*handlers)[i].ToUtf8();
        knobRestrictions.push_back(entry);
        return true;
    }
    // The fake's images stand for the active experiment's.
    CNDMultiDimImage* GetNewestExperimentImage() const override {
        return images.empty() ? nullptr : images.back().get();
    }
    CString MakeExperimentImageName(const CString& base) const override;
    bool PrepareScanJob(int32_t& handle, const CString& name) override {
        if (handle == 0)
            handle = ++scanJobsMade;
        scanJobName = name;
        return true;
    }
    bool SetScanJobRecords(int32_t handle, const SScanJobRecords& records) override {
        scanJobRecords.push_back(records);
        return handle != 0;
    }
    LONG zoom = 1;
    std::vector<std::string> knobRestrictions;
    int32_t scanJobsMade = 0;
    CString scanJobName;
    std::vector<SScanJobRecords> scanJobRecords;

    // An image of the experiment without data; the first one added is shown.
    CNDMultiDimImage* AddImage(const CString& name);
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    CNDMultiDimImage* shownImage = nullptr;

    // The AOTFs' lines at value set 0; "kind/line/intensity/set" of what was written to them.
    CLaserLineSettingArray laserLines;
    std::vector<std::string> intensitiesSet;
    int secondIntensityClears = 0;
    // The numbers of the regions in the viewer's bleach set, and the regions themselves.
    std::vector<LONG> shownRegions;
    std::vector<std::unique_ptr<CROI>> addedRegions;
    // What the viewer's bleach set hands out as copies, besides the regions added to it.
    std::vector<std::unique_ptr<CROI>> bleachSet;
    // The index of the region selected in the viewer's bleach set; -1 for none.
    LONG selectedBleachRegion = -1;
    int laserAttachments = 0;
    int mirrors = 0;
    std::vector<int32_t> setsCopiedTo;
    int selectionClears = 0;
    // The hold marks set on the scan regions, in order.
    std::vector<bool> roiMarks;

    // "frame:action" of the actions handed to the scan engine.
    std::vector<std::string> scanActions;
    std::function<std::string(const CNDInterScanActionBase&)> nameOf = [](const auto&) { return "action"; };
    FakeFrapJob job;
    int32_t jobsMade = 0;
    LONG zoomedWidth = 512, zoomedHeight = 512;
    bool formatChangeActive = false;
    std::vector<std::wstring> sequentialMethods;
    std::vector<std::string> updatedMethods;

    bool scanRunning = false;
    // A stopped scan goes on until the test ends it, as the engine's does while it winds down.
    bool stopEndsLater = false;
    bool scanAccepted = true;
    int singleScans = 0, continuousScans = 0;
    std::vector<LONG> stops;
    CString scanMode{L"xyt"};
    LONG width = 512, height = 512, speed = 400, bits = 8, direction = 1, directionY = 1;
    std::vector<LONG> offeredBits{8, 12};
    LONG firstChannel = 1;
    double minimumInterval = 0.5;
    SYSTEMTIME period{};
    LONG periodFrames = 0;
    bool fastMode = false, fastAvailable = false, fastFree = true, flyAvailable = false;
    std::vector<LONG> capabilities;
    LONG applicationMode = 0;
    bool tMinimize = true, timingError = true;
    bool seriesScanPossible = true;
    int32_t jobHandle = 7;
    std::vector<std::string> starts, tags;
    int quantificationEnds = 0;
    bool sequential = false, roiScan = false, formatZoomIn = false, roiZoomIn = false, zoomIn = false;
    bool roiZoomPossible = true;
    LONG zoomInMode = -1;
    LONG scanRois = 0;
    std::vector<std::wstring> executed;
    LONG confocalChannels = 1;
    bool viewer = true;
    bool activeImage = true;
    LONG bleachRegions = 1;
    // The kind and id of the measurement whose images show the evaluated regions; empty for none.
    CString regionsShownOn;
    // The region counts of the shape lists the bleach set took over, in order.
    std::vector<size_t> reshapes;
    LONG bleachIterations = 0;
    SAveraging averaging;
    std::vector<LONG> regulatedEntries;
    std::vector<double> stopLevels;
};

// Records the main frame's notices as "id/code".
class NoticeRecorder : public CApp_NotificationTarget {
public:
    BOOL OnNotify(WPARAM controlId, const NMHDR* header) override;
    std::vector<std::string> notices;
};

class FrapTest : public SimulatedInstrumentTest {
protected:
    FrapTest() : SimulatedInstrumentTest(u"Applications_bleachwizards_tests") {}
    void SetUp() override;
    void TearDown() override;

    // A new wizard on a fresh subject, as the application opens it; the old one closes first.
    void OpenWizard();
    void CloseWizard();
    template <typename T> T Get(size_t index) const {
        T value{};
        EXPECT_TRUE(owner->GetOwnSubject().GetValue(validator->GetFrapIds()[index], value));
        return value;
    }
    template <typename T> void Set(size_t index, const T& value) {
        owner->GetFullAccess()->SetValue(validator->GetFrapIds()[index], value);
    }
    template <typename T> T GetCommon(SWizardCommonIds::EIndex index) const {
        T value{};
        EXPECT_TRUE(owner->GetOwnSubject().GetValue(validator->GetCommonIds()[index], value));
        return value;
    }
    template <typename T> void SetCommon(SWizardCommonIds::EIndex index, const T& value) {
        owner->GetFullAccess()->SetValue(validator->GetCommonIds()[index], value);
    }
    void Next() { SetCommon(SWizardCommonIds::eStepButtonCommand, SWizardCommonIds::kCommandNext); }
    void Back() { SetCommon(SWizardCommonIds::eStepButtonCommand, SWizardCommonIds::kCommandBack); }
    uint32_t Step() const { return GetCommon<uint32_t>(SWizardCommonIds::eStepID); }
    // The texts of the message boxes shown since the last call.
    std::vector<std::wstring> TakeBoxes();
    // The words a warning shows for a context-help key: the help file's text, else the key itself.
    static std::wstring Warning(const wchar_t* key);
    std::vector<std::string> DrainNotices();
    std::filesystem::path UserSettings() const;
    CApp_PersistentInformation_FRAP& Record() const { return validator->GetRecord(); }

    std::shared_ptr<FakeWizardInstrument> scanner;
    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    NoticeRecorder frame;
    std::unique_ptr<CApp_ApplicationManager> manager;
    std::unique_ptr<CLSubjectOwner> owner;
    std::unique_ptr<CApp_Validator_FRAP> validator;

private:
    size_t m_boxesSeen = 0;
};
