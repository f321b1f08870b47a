/*
 * Gives the bleach wizards one interface to the application's scanner, hardware, viewer,
 * experiments and job list. Create hands out an installed factory's instrument or else one built
 * on the running application. Scanner calls are mostly passed straight on, while calls about
 * images and regions look up the active viewer or document anew each time, so a pointer they
 * return belongs to what was active at that moment. Where the viewer, the hardware or the job list
 * is absent, methods do nothing or answer null, false, -1 or an empty text. The FRAP job wrappers
 * sit in a static map by job handle and so outlive the instrument that made them.
 */
#include "Applications/bleachwizards/App_WizardInstrument.h"

#include "Applications/bleachwizards/WizardTiming.h"
#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/ModelImage.h"
#include "automation/hardware/AotfLaserLines.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelROISets.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/cmd/ViewerAnalysisCommands.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LVariant.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDInterScanActions.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "jobs/MirellJobSpecial.h"
#include "jobs/ModelEventManager.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/RoiAotf.h"
#include "scanning/lowlevel/ScanLowLevel.h"

#include <map>

namespace {

// These numbers are set ids, looked up with GetItemByID in the active viewer, not positions in its
// list.
constexpr int32_t kBleachRoiSet = 12;
// The xt series' duration computed from its line count.
constexpr LONG kXTDurationFromCount = 2;
// The set that shows the bleach regions once they are taken.
constexpr int32_t kMirrorRoiSet = 9;

// Ends a regulated bleach once a frame's mean under the calculator's regions has fallen to its stop
// level.
class CBleachLevelStop final : public CScanStopCondition {
public:
    // The condition owns the check, so the check lives as long as whoever holds the condition;
    // SetBleachRegulator hands it to the scanner.
    explicit CBleachLevelStop(std::unique_ptr<CNDILAlgorithmBleachLevelCheck> check)
        : m_check(std::move(check)) {}
    bool IsMet(CNDMultiDimImage& frame) override { return m_check->IsBleached(&frame); }

private:
    std::unique_ptr<CNDILAlgorithmBleachLevelCheck> m_check;
};

// The job model's FRAP job; its experiment is the active document's when it is reset.
class CModelFrapJob final : public CApp_FrapJob {
public:
    CModelFrapJob(CMirellJobFastScanMultiSeries& job, CModelApplication& application)
        : m_job(job), m_application(application) {}

    // Compares addresses, not contents: the wrapper holds references, so it may be used again only
    // for the very objects it was made with.
    bool Serves(const CMirellJobFastScanMultiSeries& job, const CModelApplication& application) const {
        return &m_job == &job && &m_application == &application;
    }
    void Reset() override {
        // The job and the pointer list are emptied together. The pointers refer to images the job
        // owns, and the image numbers handed out before this call no longer count; the next
        // PrepareImage answers 0 again.
        m_job.Clear();
        m_images.clear();
        // The cast gives null when the active document is not an experiment, so the job then gets
        // no experiment.
        m_job.SetExperiment(dynamic_cast<CModelExperiment*>(m_application.GetActiveDocument()));
    }
    // -1 when the job can make no image.
    LONG PrepareImage(const CString& name) override {
        CNDMultiDimImage* image = m_job.PrepareImage(name);
        if (image == nullptr)
            return -1;
        // The answer is the image's position in this list: 0 for the first after a reset, 1 for
        // the second. AddImage and TagImage take that number.
        m_images.push_back(image);
        return LONG(m_images.size() - 1);
    }
    void AddImage(LONG image) override { m_job.AddImage(Image(image)); }
    void AddTimePeriod(const SYSTEMTIME& period) override { m_job.AddFrameTime(period); }
    // The job counts its positions from 1.
    void AddAction(const CNDInterScanActionBase& action, LONG subSeries) override {
        m_job.AddAction(&action, subSeries + 1);
    }
    void AddCoordinateAction(DWORD frame, const CNDInterScanActionBase& action, LONG subSeries) override {
        m_job.AddTransfer(frame, &action, subSeries + 1);
    }
    void TagImage(LONG image, const CString& kind, const CString& measurementId, DWORD role) override {
        // A number without an image, or an image without a description, is passed over silently.
        if (CNDMultiDimImage* target = Image(image); target != nullptr && target->GetDescription() != nullptr)
            target->GetDescription()->SetExperimentInformation(kind, measurementId, role);
    }

private:
    CNDMultiDimImage* Image(LONG image) const {
        // The -1 of a failed PrepareImage and a number past the end both give null instead of
        // reading outside the list.
        return image >= 0 && size_t(image) < m_images.size() ? m_images[size_t(image)] : nullptr;
    }

    CMirellJobFastScanMultiSeries& m_job;
    CModelApplication& m_application;
    // The job's prepared images, which it owns.
    std::vector<CNDMultiDimImage*> m_images;
};

// The FRAP jobs live until the program ends, as the job model's jobs do.
std::map<LONG, std::unique_ptr<CModelFrapJob>>& FrapJobs() {
    // Made at the first call. The map holds pointers, so a wrapper keeps its address when other
    // handles are added, and the interface pointers given out by PrepareFrapJob stay usable
    // meanwhile.
    static std::map<LONG, std::unique_ptr<CModelFrapJob>> jobs;
    return jobs;
}

// The scanner model and hardware model of the application root. This scan engine offers neither the
// fast acquisition mode nor the unidirectional fly mode, and answers no numbered capability; the
// application mode is kept for the engine to read.
class CModelWizardInstrument final : public CApp_WizardInstrument {
public:
    // The scanner and the application are held by reference and must outlive the instrument; the
    // hardware may be null, which is why its uses are tested.
    CModelWizardInstrument(CModelScanner& scanner, CModelHardware* hardware, CModelApplication& application)
        : m_scanner(scanner), m_hardware(hardware), m_application(application) {}

    bool IsScanRunning() const override { return m_scanner.IsScanRunning(); }
    bool StopScanning(LONG wait) override { return m_scanner.StopScanning(wait); }
    bool CanStartScan(bool continuous) const override {
        return continuous ? m_scanner.CanStartContinuousScan() : m_scanner.CanStartSingleScan();
    }
    bool StartScan(bool continuous) override {
        // SUCCEEDED counts any HRESULT that is not negative as a start, S_FALSE included.
        return SUCCEEDED(continuous ? m_scanner.StartContinuousScan() : m_scanner.StartSingleScan(FALSE));
    }
    CString GetScanMode() const override { return m_scanner.GetScanMode(); }
    void SetScanMode(const CString& name) override { m_scanner.SetScanMode(name); }
    void GetScanFormat(LONG& width, LONG& height) const override { m_scanner.GetScanFormat(width, height); }
    LONG GetScanSpeed() const override { return m_scanner.GetScanSpeed(); }
    LONG GetScanBits() const override { return m_scanner.GetScanBits(); }
    void SetScanBits(LONG bits) override { m_scanner.SetScanBits(bits); }
    std::vector<LONG> GetScanBitsList() const override { return m_scanner.GetScanBitsList(); }
    bool CanChangeScanBits() const override { return m_scanner.CanChangeScanBits(); }
    LONG GetFirstActiveChannel() const override {
        // Active units are counted from 1, and channel 0 stands for none, also when there is no
        // hardware.
        return m_hardware != nullptr ? m_hardware->GetActiveDetectionUnitChannel(1) : 0;
    }
    void KeepFirstActiveChannelOnly() override {
        if (m_hardware == nullptr)
            return;
        // Switching a unit off renumbers the active ones behind it: the channels are read first.
        std::vector<LONG> later;
        // The loop ends at the first 0. With channels 1, 3 and 4 active, n = 2 gives 3, n = 3
        // gives 4 and n = 4 gives 0, so 3 and 4 are switched off and 1 stays.
        for (LONG n = 2; const LONG channel = m_hardware->GetActiveDetectionUnitChannel(n); ++n)
            later.push_back(channel);
        for (const LONG channel : later)
            m_hardware->DeactivateDetectionUnit(EChannel(channel));
    }
    LONG GetScanDirection() const override { return m_scanner.GetScanDirection(); }
    void SetScanDirection(LONG direction) override { m_scanner.SetScanDirection(direction); }
    LONG GetScanDirectionY() const override { return m_scanner.GetScanDirectionY(); }
    // The engine scans y in one direction only.
    void SetScanDirectionY(LONG) override {}
    void GetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit) const override {
        m_scanner.GetTimePeriod(period, frames, unit);
    }
    void SetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit, LONG mode) override {
        m_scanner.SetTimePeriod(period, frames, unit, mode);
    }
    void SetFastMode(bool) override {}
    bool IsFastModeAvailable() const override { return false; }
    bool IsFastModeFree() const override {
        // Free means that neither bleaching nor the ROI zoom is on; it does not say that the mode
        // exists, which IsFastModeAvailable denies.
        return !m_scanner.IsBleachEnabled() && !m_scanner.IsRoiZoomInEnabled();
    }
    bool IsFlyModeAvailable() const override { return false; }
    bool HasCapability(LONG) const override { return false; }
    void SetApplicationMode(LONG mode) override {
        // A mode outside 0 to 2 is ignored and the former one stays: after 1, a call with 3 leaves
        // 1.
        if (mode >= 0 && mode <= 2)
            m_applicationMode = mode;
    }
    bool IsSequentialScan() const override { return m_scanner.IsSequentialScan(); }
    void EnableSequentialScan(bool on) override { m_scanner.EnableSequentialScan(on); }
    void EnableRoiScan(bool on) override { m_scanner.EnableRoiScan(on); }
    void SetTMinimize(bool on) override { m_scanner.SetTMinimize(on, true); }
    bool IsTimingErrorEnabled() const override { return m_scanner.IsTimingErrorEnabled(); }
    void EnableTimingError(bool on) override { m_scanner.EnableTimingError(on); }
    bool IsChangeFormatZoomInEnabled() const override { return m_scanner.IsChangeFormatZoomInEnabled(); }
    void SetChangeFormatZoomIn(bool on) override { m_scanner.SetChangeFormatZoomIn(on); }
    void EnableRoiZoomIn(bool on) override { m_scanner.EnableRoiZoomIn(on); }
    bool IsRoiZoomInEnabled() const override { return m_scanner.IsRoiZoomInEnabled(); }
    void SetZoomInValue(LONG mode) override { m_scanner.SetZoomInValue(mode); }
    void EnableZoomIn(bool on) override { m_scanner.EnableZoomIn(on); }
    LONG GetScanRoiCount() const override { return m_scanner.GetScanRoiCount(); }
    void RemoveAllScanRois() override { m_scanner.GetScanRoiContainer().DeleteAllROIs(); }
    bool StoreSetting(const CString& path) override { return m_scanner.StoreSetting(path); }
    bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) override {
        return m_scanner.ExecuteSetting(path, mask);
    }
    LONG CountActiveChannels(LONG& confocal, LONG& transmission, LONG& nonDescanned) const override {
        // Without hardware the three counts stay as the caller set them and the answer is their
        // sum, 0 when they all start at 0.
        if (m_hardware == nullptr)
            return confocal + transmission + nonDescanned;
        return m_hardware->CountDetectionUnitsByKind(confocal, transmission, nonDescanned);
    }
    bool HasImageViewer() const override { return m_application.GetImageViewer() != nullptr; }
    bool HasActiveImage() const override {
        CModelImageViewerFace* viewer = m_application.GetImageViewer();
        return viewer != nullptr && viewer->GetImage() != nullptr;
    }
    void CopyBleachRegions(CROIs& target) const override {
        // The copies are appended to what the target already holds; the caller empties it first if
        // it wants the bleach regions alone.
        if (CROIContainer* container = BleachContainer())
            container->GetROIs()->AppendTo(target, false, false, true);
    }
    void MirrorBleachRegions() override {
        CROIContainer* bleach = BleachContainer();
        CROIContainer* mirror = Container(kMirrorRoiSet);
        // CopyBleachRegionsToSet makes the same test, but here it also keeps the selections from
        // being lost when there is nothing to copy from or to.
        if (bleach == nullptr || mirror == nullptr)
            return;
        bleach->ClearSelection();
        mirror->ClearSelection();
        CopyBleachRegionsToSet(kMirrorRoiSet);
    }
    void CopyBleachRegionsToSet(int32_t roiSet) override {
        CROIContainer* bleach = BleachContainer();
        CROIContainer* target = Container(roiSet);
        if (bleach == nullptr || target == nullptr)
            return;
        // The target is emptied before the copies are taken, so roiSet has to name a set other
        // than the bleach set itself.
        target->DeleteAllROIs();
        CROIs copies;
        bleach->GetROIs()->AppendTo(copies, false, false, true);
        // The copies keep their numbers and colours.
        for (CROI* region : copies)
            target->GetROIs()->AddTail(region);
        // The target now holds these pointers. The local list only forgets them, so that no region
        // is left in two lists when it goes out of scope.
        copies.RemoveAll();
    }
    void ClearBleachRegions() override {
        if (CROIContainer* container = BleachContainer();
            container != nullptr && container->GetROICount() > 0)
            container->DeleteAllROIs();
    }
    void ClearBleachSelection() override {
        if (CROIContainer* container = BleachContainer())
            container->ClearSelection();
    }
    LONG GetSelectedBleachRegion() const override {
        CROIContainer* container = BleachContainer();
        const CROISelection* selection = container ? container->GetSelection() : nullptr;
        if (selection == nullptr)
            return -1;
        // Counts in list order from 0 and stops at the first selected region: with the second and
        // third of three selected, the answer is 1. No viewer, no selection and an empty one all
        // give -1.
        LONG index = 0;
        for (CROI* region : *container->GetROIs()) {
            if (selection->Contains(region))
                return index;
            ++index;
        }
        return -1;
    }
    LONG GetFreeBleachRegionNumber() const override {
        CROIContainer* container = BleachContainer();
        // Without a container the answer is 1, a usable first number, rather than an error value.
        return container ? container->GetROIs()->GetFreeNumber() : 1;
    }
    void AddBleachRegion(std::unique_ptr<CROI> region) override {
        // The region is released only when a container takes it; otherwise the unique_ptr still
        // owns it and deletes it on return.
        if (CROIContainer* container = BleachContainer())
            container->AddROI(region.release());
    }
    void CreateBleachRegionLaserAttachments() override {
        CROIContainer* container = BleachContainer();
        if (container == nullptr)
            return;
        container->ClearSelection();
        for (CROI* region : *container->GetROIs())
            CRoiAotf::InitAttachments(region, false);
    }
    void AddScanAction(DWORD frame, const CNDInterScanActionBase& action) override {
        // The scanner gets a clone, so the caller's action may be a temporary and can be changed
        // afterwards without touching the planned one.
        m_scanner.AddTransfer(frame, action.Clone());
    }
    // This engine keeps no ROI configuration apart from the scan ROIs.
    void ResetRoiConfiguration() override {}
    void RefreshRoiConfiguration() override { m_scanner.MarkRoisChanged(); }
    void ZoomInToRoi() override { m_scanner.EnableZoomIn(true); }
    void ZoomOutOfRoi() override { m_scanner.EnableZoomIn(false); }
    void SetFormatChangeActive(bool) override {}
    void SetScanRoiHoldMark(bool hold) override { m_scanner.SetScanRoiHoldMark(hold); }
    LONG GetSequentialMethodCount() const override { return m_scanner.GetSequentialMethodCount(); }
    std::vector<CString> GetSequentialMethods() const override { return m_scanner.GetSequentialMethods(); }
    bool UpdateSequentialMethod(const CString& name, LONG selector) override {
        return m_scanner.UpdateSequentialMethod(name, selector);
    }
    void RemoveAllSequentialMethods() override { m_scanner.RemoveAllSequentialMethods(); }
    void AddSequentialMethod(const CString& path) override { m_scanner.AddSequentialMethod(path); }
    void SetSequentialScanMode(LONG mode) override { m_scanner.SetSequentialScanMode(mode); }
    bool LoadSequenceFile(const CString& path) override { return m_scanner.LoadSequentialSetting(path); }
    CInstrumentSettingsMask GetCurrentSettingMask() const override { return m_scanner.GetCurrentSetting(); }
    void ReadLaserLines(CLaserLineSettingArray& lines, LONG valueSet) const override {
        // Cleared before the hardware test, so without hardware the caller gets an empty list and
        // not the lines of an earlier call.
        lines.clear();
        if (m_hardware != nullptr)
            ReadFromAotfs(lines, m_hardware->GetAotfModels(), m_hardware->GetWelvar(), valueSet);
    }
    void SetLaserLineIntensity(LONG aotfKind, LONG line, LONG intensity, LONG valueSet) override {
        if (m_hardware != nullptr && m_hardware->GetSettings() != nullptr)
            m_hardware->GetSettings()->SetLaserLineIntensity(aotfKind, line, intensity, valueSet);
    }
    void RefreshWelvarValues(CLaserLineSettingArray& lines) const override {
        if (m_hardware != nullptr)
            ::RefreshWelvarValues(lines, m_hardware->GetWelvar());
    }
    void ClearSecondIntensities() override {
        if (m_hardware == nullptr)
            return;
        // The second intensity is what the AOTF calls its low intensity; it is set to 0 for each
        // line of each AOTF, whether or not the line is in use.
        for (CModelAotf* aotf : m_hardware->GetAotfModels())
            for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line)
                aotf->SetLaserLineLowIntensity(line, 0, true);
    }
    CApp_FrapJob* PrepareFrapJob(int32_t& handle) override {
        CModelJobs* jobs = m_application.GetJobs();
        if (jobs == nullptr)
            return nullptr;
        // The new handle is written back through the reference, so a caller that keeps it gets the
        // same job next time. A handle other than 0 that finds no such job answers null; no
        // replacement is made here, unlike in PrepareScanJob.
        if (handle == 0)
            handle = jobs->CreateJob(L"JOB_FAST_SCAN_MULTI_SERIES", L"FRAP");
        auto* job = dynamic_cast<CMirellJobFastScanMultiSeries*>(jobs->FindJob(handle));
        if (job == nullptr)
            return nullptr;
        // A handle outlives its job when the job list is made anew.
        std::unique_ptr<CModelFrapJob>& face = FrapJobs()[handle];
        // If handle 3 now finds another job object than the wrapper was made for, a fresh wrapper
        // with an empty image list takes its place; one that still fits keeps its prepared images.
        if (!face || !face->Serves(*job, m_application))
            face = std::make_unique<CModelFrapJob>(*job, m_application);
        // The map stays the owner. The caller must not delete the pointer, nor use it once a later
        // call has replaced the wrapper for that handle.
        return face.get();
    }
    void EndQuantification() override {
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdSetQuantificationNone);
    }
    bool CanStartSeriesScan() const override {
        // The command on the stack is only asked whether it could run; it is never executed.
        CCmdScanSeries command;
        return command.CanExecute(nullptr);
    }
    bool StartSeriesScan() override {
        CCommandLogic* logic = GetCommandLogic();
        if (logic == nullptr || !CanStartSeriesScan())
            return false;
        // True tells that the command was handed over, not how the scan went; its outcome is not
        // looked at.
        logic->ExecuteAndRelease(new CCmdScanSeries);
        return true;
    }
    bool StartJob(int32_t handle) override {
        CModelJobs* jobs = m_application.GetJobs();
        // The order matters: Start runs the job that is selected, so it is reached only when
        // selecting the wanted one has succeeded.
        return jobs != nullptr && handle != 0 && jobs->SelectJobByNumber(handle) && jobs->Start();
    }
    CNDMultiDimImage* GetActiveImage() const override {
        CNDAImage* image = ActiveImage();
        return image ? image->AsMultiDimImage() : nullptr;
    }
    bool TagActiveImage(const CString& kind, const CString& measurementId, DWORD role) override {
        CNDAImage* image = ActiveImage();
        CNDImageDescription* description = image ? image->GetDescription() : nullptr;
        if (description == nullptr)
            return false;
        // Kind, measurement id and role together are the key by which FindExperimentImage finds an
        // image again, so both calls have to use the same three values.
        description->SetExperimentInformation(kind, measurementId, role);
        return true;
    }
    CNDMultiDimImage* FindExperimentImage(const CString& kind, const CString& measurementId,
                                          DWORD role) const override {
        CModelExperiments* experiments = m_application.GetExperiments();
        // The search goes through the experiments model and not through the active viewer, so the
        // image wanted need not be the one on show.
        auto* model = experiments ? dynamic_cast<CModelImage*>(experiments->FindImageByExperimentInformation(
                                        kind, measurementId, role))
                                  : nullptr;
        CNDAImage* image = model ? model->GetImage() : nullptr;
        return image ? image->AsMultiDimImage() : nullptr;
    }
    CNDMultiDimImage* ReplaceImage(CNDMultiDimImage& source, OwnedImage image, const CString& name) override {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        CModelExperiment* experiment = viewer ? viewer->GetExperiment() : nullptr;
        CNDMultiDimImage* held = image ? image->AsMultiDimImage() : nullptr;
        if (experiment == nullptr || held == nullptr)
            return nullptr;
        // The name is made while the source is still in the experiment, so a source of the same
        // name is there when uniqueness is worked out.
        const CString unique = experiment->MakeUniqueImageName(name);
        held->SetNameAndComment(unique, CString());
        if (!experiment->AddImage(image.release(), 0))
            return nullptr;
        // The source goes only after the new image is in, so a failed AddImage leaves the
        // experiment with its old image. After this the caller must not count on the source any
        // more.
        experiment->RemoveImage(&source, true);
        viewer->SelectImage(unique);
        viewer->RefreshWindow();
        return held;
    }
    CString AddImageToActiveViewer(OwnedImage image, const CString& base) override {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        CModelExperiment* experiment = viewer ? viewer->GetExperiment() : nullptr;
        CNDMultiDimImage* held = image ? image->AsMultiDimImage() : nullptr;
        if (experiment == nullptr || held == nullptr)
            return CString();
        // The name is fixed before the image is added, and it is also the answer, which is empty
        // on failure. Unlike ReplaceImage, this neither removes an image nor selects the new one.
        const CString name = viewer->GetUniqueImageName(base);
        held->SetNameAndComment(name, CString());
        if (!experiment->AddImage(image.release(), 0))
            return CString();
        held->SetModified(true);
        experiment->SetModified(true);
        viewer->RefreshWindow();
        return name;
    }
    CString RenameActiveImage(const CString& base) override {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        CNDAImage* image = ActiveImage();
        if (image == nullptr)
            return CString();
        // The viewer needs no test of its own: ActiveImage goes through the same cast, so an image
        // implies a viewer. Renaming also empties the image's comment.
        const CString name = viewer->GetUniqueImageName(base);
        image->SetNameAndComment(name, CString());
        // The experiment's tree shows the name the image is saved with.
        m_application.UpdateGUI();
        CModelExperiment* experiment = viewer->GetExperiment();
        // An experiment "Exp" and the name "Donor_01" give "Exp/Donor_01"; without an experiment
        // the name stands alone.
        return experiment ? experiment->GetName() + L"/" + name : name;
    }
    LONG GetBleachRegionCount() const override {
        CROIContainer* container = BleachContainer();
        // -1 says that there is no region set to ask, 0 that the set is there but empty.
        return container ? LONG(container->GetROICount()) : -1;
    }
    void ShowEvaluatedBleachRegions(const CString& kind, const CString& measurementId) override {
        m_application.SetBleachRegionsEvaluatedOn(kind, measurementId);
    }
    void ReshapeBleachRegions(const CROIs& shapes) override {
        CROIContainer* container = BleachContainer();
        if (container == nullptr)
            return;
        // Regions and shapes are paired by position until the shorter list ends: with five regions
        // and three shapes the first three are reshaped and the last two stay as they are.
        auto shape = shapes.begin();
        for (CROI* region : *container->GetROIs()) {
            if (shape == shapes.end())
                break;
            // The shape is copied into the existing region object, so pointers to the region, such
            // as a selection's, remain good.
            CRoiAotf(**shape++, false).CopyTo(*region);
        }
        // The regions were altered in place, behind the container's back, so the change is counted
        // by hand for those who watch the count.
        container->IncrementChangeCount();
    }
    SAveraging GetAveraging() const override {
        // The values are matched by position, so their order has to follow the fields of
        // SAveraging: frame average, line average, sections.
        return {m_scanner.GetFrameAverage(), m_scanner.GetLineAverage(), m_scanner.GetSections()};
    }
    void SetAveraging(const SAveraging& averaging) override {
        m_scanner.SetFrameAverage(averaging.frameAverage);
        m_scanner.SetLineAverage(averaging.lineAverage);
        m_scanner.SetSections(averaging.sections);
    }
    void SetBleachIterations(LONG count) override { m_scanner.SetBleachFrames(true, count); }
    // A negative entry switches the regulation off: 2 is passed on as true and 2, -1 as false and
    // -1.
    void SetScanRoiRegulation(LONG entry) override { m_scanner.SetScanROIFlag(entry >= 0, entry); }
    void SetBleachRegulator(std::unique_ptr<CNDILAlgorithmBleachLevelCheck> regulator) override {
        // A null regulator is passed on as a null condition and not wrapped, since the wrapper
        // calls its check without testing it.
        m_scanner.SetBleachRegulator(regulator ? std::make_unique<CBleachLevelStop>(std::move(regulator))
                                               : nullptr);
    }
    void SetScanSize(LONG width, LONG height) override { m_scanner.SetScanSize(width, height); }
    void GetXTSeries(LONG& lines, LONG& linesPerFrame) const override {
        SYSTEMTIME period{};
        SYSTEMTIME complete{};
        LONG pages = 0;
        // The call fills more than is asked for; the periods and the page count are dropped and
        // only the two line numbers go back.
        m_scanner.GetLinePeriod(period, lines, linesPerFrame, pages, complete);
    }
    double SetXTSeries(LONG lines, LONG linesPerFrame) override {
        SYSTEMTIME period{};
        SYSTEMTIME complete{};
        LONG pages = 0;
        m_scanner.SetLinePeriod(period, lines, linesPerFrame, pages, complete, kXTDurationFromCount);
        // The answer is the complete duration as the scanner filled it in, turned into seconds;
        // the caller gives line counts and no time.
        return WizardTiming::ToSeconds(complete);
    }
    void EnableMaxXTLines(bool on) override { m_scanner.EnableMaxXTLines(on); }
    LONG QueryZPositioner() const override { return m_scanner.QueryZPositioner(); }
    void SetZPosition(LONG position) override { m_scanner.SetPosition(position, true); }
    void EnableYLineSelection(bool on) override {
        if (m_hardware != nullptr)
            m_hardware->EnableYLineSelection(on);
    }
    void SetViewerInteractionMode(LONG mode) override {
        if (CModelImageViewerFace* viewer = m_application.GetImageViewer())
            viewer->SetInteractionMode(mode);
    }
    CString GetActiveImageDimensionCode() const override {
        CNDAImage* image = ActiveImage();
        CNDImageDescription* description = image ? image->GetDescription() : nullptr;
        return description ? description->GetDimensionCodeText() : CString();
    }
    CString GetActiveImageName() const override {
        CNDAImage* image = ActiveImage();
        return image ? image->GetName() : CString();
    }
    bool SetActiveImageParameter(const CString& name, int32_t value) override {
        CNDAImage* image = ActiveImage();
        CNDImageDescription* description = image ? image->GetDescription() : nullptr;
        const CLVariant variant(value);
        return description != nullptr && description->SetExperimentParameter(name, &variant, L"", 0);
    }
    LONG GetZoom() const override { return m_scanner.GetZoom(); }
    void SetZoom(LONG zoom) override { m_scanner.SetZoom(zoom); }
    bool RestrictKnobs(const std::vector<CString>* handlers) override {
        CModelEventManager* knobs = m_application.GetEventManager();
        // Null lifts the restriction. An empty list is not the same: it switches the restriction
        // on with no handler in it.
        return knobs != nullptr && knobs->SetExecutionRestriction(handlers != nullptr, handlers);
    }
    CNDMultiDimImage* GetNewestExperimentImage() const override {
        CNDImageCollection* images = ActiveExperimentImages();
        // The last image in the collection is taken as the newest, which holds as long as images
        // are added at its end.
        CNDAImage* newest =
            images && images->GetCount() > 0 ? images->GetAt(images->GetCount() - 1) : nullptr;
        return newest ? newest->AsMultiDimImage() : nullptr;
    }
    CString MakeExperimentImageName(const CString& base) const override {
        CNDImageCollection* images = ActiveExperimentImages();
        CString name;
        // Starts at 0 and tries each number in turn: with "Donor_00" and "Donor_01" taken, base
        // "Donor" gives "Donor_02". Two digits are the least width, so 100 gives "Donor_100". The
        // search ends because the collection is finite, and without an experiment the first name
        // is free.
        for (int number = 0;; ++number) {
            name.Format(L"%s_%.2d", base.GetString(), number);
            bool taken = false;
            for (int32_t i = 0; images && i < images->GetCount() && !taken; ++i)
                taken = images->GetAt(i) && images->GetAt(i)->GetName() == name;
            if (!taken)
                return name;
        }
    }
    bool PrepareScanJob(int32_t& handle, const CString& name) override {
        CModelJobs* jobs = m_application.GetJobs();
        if (jobs == nullptr)
            return false;
        // A handle whose job has gone, or is of another class, gets a new job and is overwritten;
        // a fitting job is kept and its name is left alone.
        if (handle == 0 || dynamic_cast<CMirellJobUbiqScan*>(jobs->FindJob(handle)) == nullptr)
            handle = jobs->CreateJob(L"JOB_SCAN_APP", name);
        // Looked up once more, so that a job that could not be made, or is of another class, is
        // reported as false.
        return dynamic_cast<CMirellJobUbiqScan*>(jobs->FindJob(handle)) != nullptr;
    }
    bool SetScanJobRecords(int32_t handle, const SScanJobRecords& records) override {
        CModelJobs* jobs = m_application.GetJobs();
        auto* job = jobs ? dynamic_cast<CMirellJobUbiqScan*>(jobs->FindJob(handle)) : nullptr;
        // A handle that names no scan job changes nothing, so PrepareScanJob has to have answered
        // true before.
        if (job == nullptr)
            return false;
        job->SetValues(records.values);
        job->SetValueNames(records.valueNames);
        job->SetExperimentInformation(records.kind, records.measurementId, records.role);
        return true;
    }

private:
    CNDImageCollection* ActiveExperimentImages() const {
        // This follows the active document, whereas ActiveImage follows the active viewer; the two
        // need not belong to the same experiment.
        auto* experiment = dynamic_cast<CModelExperiment*>(m_application.GetActiveDocument());
        return experiment ? experiment->GetImageCollection() : nullptr;
    }
    CNDAImage* ActiveImage() const {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        return viewer ? viewer->GetImage() : nullptr;
    }
    CROIContainer* BleachContainer() const { return Container(kBleachRoiSet); }
    // The active viewer's ROI set of that id; null without it.
    CROIContainer* Container(int32_t setId) const {
        // Each link may be absent, so callers have to test the result; it is looked up at each
        // call because the active viewer can change.
        const auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        const CModelROISets* sets = viewer ? viewer->GetROISetsModel() : nullptr;
        const CModelROISet* set = sets ? sets->GetItemByID(setId) : nullptr;
        return set ? set->GetContainer() : nullptr;
    }

    CModelScanner& m_scanner;
    CModelHardware* m_hardware;
    CModelApplication& m_application;
    LONG m_applicationMode = 0;
};

} // namespace

namespace {

CApp_WizardInstrument::Factory& InstalledFactory() {
    // A static inside a function is made at its first use, so SetFactory also works when it is
    // called during the start-up of another source file.
    static CApp_WizardInstrument::Factory factory;
    return factory;
}

} // namespace

std::shared_ptr<CApp_WizardInstrument> CApp_WizardInstrument::Create() {
    // An installed factory has the last word: its answer is returned even when it is null, and the
    // application is not asked.
    if (InstalledFactory())
        return InstalledFactory()();
    CModelApplication* application = CModelApplication::GetInstance();
    // Only the scanner is required; missing hardware is accepted and passed on as null. Callers
    // have to be ready for a null instrument.
    if (application == nullptr || application->GetScanner() == nullptr)
        return nullptr;
    return std::make_shared<CModelWizardInstrument>(*application->GetScanner(), application->GetHardware(),
                                                    *application);
}

void CApp_WizardInstrument::SetFactory(Factory factory) {
    // Affects later Create calls only, not instruments already handed out. An empty factory brings
    // back the one built on the application.
    InstalledFactory() = std::move(factory);
}
