/*
 * Runs the measurement as a loop of passes on the job thread. A pass reads the current record and
 * the flags, waits out a pause or applies the settings, scans into a new live image and then
 * decides which record comes next. The control methods change flags and identifiers under the lock
 * and stop the running scan, so their effect comes when the job thread reads the flags again. Two
 * events carry the waiting: one for the end of a scan, one for the end of a pause. Frame counts
 * are running totals, so a record's progress and an image's length are differences from remembered
 * counts.
 */
#include "jobs/MirellJobPhysiologie.h"

#include "automation/core/MirellExperiment.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "foundation/LTime.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "jobs/JobMessages.h"
#include "jobs/JobScanControl.h"
#include "jobs/ScanJobEngine.h"
#include "store/base/VeskException.h"
#include "store/base/XML_DOMNode.h"
#include "workspace/core/MessageBox.h"

#include <limits>

namespace {

constexpr uint64_t kDefaultBudget = 2097152000;
constexpr LONG kSeriesMode = 3;
constexpr LONG kPhysiologyCallMode = 2;
constexpr LONG kPhysiologyCallVariant = 1;
constexpr UINT kMessageStyle = 0x800;
constexpr uint32_t kCopyAll = CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML |
                              CNDImageDescription::kCopyTimeInfo |
                              CNDImageDescription::kCopyChannelAttachment;

// unique_ptr calls its deleter for a non-null pointer only, so an empty RecordRef needs no check
// here.
struct SRecordRelease {
    void operator()(CVirtualScannerSettings* record) const { record->Release(); }
};
using RecordRef = std::unique_ptr<CVirtualScannerSettings, SRecordRelease>;

// A reference of the store's record, or null for 0, a number without a record or no store.
RecordRef TakeRecord(DWORD id) {
    CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    return RecordRef(store && id != 0 ? store->GetAt(id) : nullptr);
}

// Takes a reference and drops it again, so the answer holds for this moment only; code that goes
// on to use the record keeps a RecordRef instead.
bool StoreHolds(DWORD id) {
    return TakeRecord(id) != nullptr;
}

// A missing record counts as one without channels. RunPass relies on this: past its pause check
// the record is not null.
bool HasActiveChannel(const CVirtualScannerSettings* record) {
    return record && record->GetActiveDetectorCount() >= 1;
}

SYSTEMTIME TimeOf(double seconds) {
    SYSTEMTIME time{};
    CLTime(seconds).ToSystemTime(time);
    return time;
}

bool IsInExperiment(CMirellExperiment& experiment, const CNDMultiDimImage* image) {
    CNDImageCollection& collection = *experiment.GetImageCollection();
    for (int32_t i = 0; i < collection.GetCount(); ++i)
        if (collection.GetAt(i) == image)
            return true;
    return false;
}

int32_t TimeDimensionIndex(const CNDImageDescription& description) {
    return description.FindDimensionIndex(CNDDegreeOfFreedom(NDKind::T));
}

} // namespace

uint32_t FitTimeDimension(CNDImageDescription& description, bool freeSpaceKnown, uint64_t freeBytes) {
    const uint64_t budget = freeSpaceKnown && (freeBytes >> 32) == 0 ? freeBytes / 2 : kDefaultBudget;
    if (TimeDimensionIndex(description) < 0)
        return 0;
    uint64_t product = 1;
    uint32_t timePoints = 0;
    // Example: dimensions of 512, 512 and time with a budget of 2097152000 get the strides 1, 512
    // and 262144, and 2097152000 / 262144 = 8000 time points.
    for (int32_t i = 0; i < description.GetDimensionCount(); ++i) {
        CNDDimensionSingle& dimension = *description.GetDimension(i);
        if (dimension.GetDegreeOfFreedom().GetKind() == NDKind::T) {
            timePoints = uint32_t(std::min<uint64_t>(budget / product, std::numeric_limits<uint32_t>::max()));
            // The dimensions before time have new strides by now, so the description is half
            // rewritten; CreateLiveImage discards it on 0.
            if (timePoints == 0)
                return 0;
            dimension.SetSize(timePoints);
        }
        dimension.SetStride(uint32_t(product));
        product *= dimension.GetSize();
    }
    return timePoints;
}

CMirellJobPhysiologie::CMirellJobPhysiologie(LONG number) : CMirellJobScan(number, L"JOB_PHYSIOLOGIE") {}

CMirellJobPhysiologie::~CMirellJobPhysiologie() = default;

// A static local, so one mutex serves all objects of the class and is created on first use.
std::recursive_mutex& CMirellJobPhysiologie::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

bool CMirellJobPhysiologie::Run() {
    if (!GetExperiment())
        return true;
    CJobScanControl& control = CJobScanControl::Get();
    {
        const std::lock_guard lock(Lock());
        m_bRunning = true;
    }
    control.SetPhysiologyFlag(false);
    control.StartFrameCounter();
    const LONG start = control.GetFrameCount();
    {
        const std::lock_guard lock(Lock());
        // Two baselines from one count: the first tells how far the current record has come, the
        // second how many frames the live image holds. They part later, because a record can span
        // several images.
        m_startFrameCount = start;
        m_cutFrameCount = start;
        m_bStop = false;
        m_bResumed = false;
        m_bStarted = true;
    }
    bool firstPass = true;
    bool prepared = true;
    // The stop is looked at after a pass, so a pass that returns early because of a stop or a
    // pause also comes through here.
    for (bool stopped = false; prepared && !stopped;) {
        prepared = RunPass(firstPass);
        const std::lock_guard lock(Lock());
        stopped = m_bStop;
    }
    // After a failed preparation the live image pointer still names the previous image, which
    // PrepareLiveImage has already cut and listed. A second cut would list it twice and shorten
    // it.
    if (prepared)
        CutLiveImage();
    HandOverImages();
    control.SetPhysiologyFlag(true);
    PublishJobsFinished();
    // Cleared last, so IsRunning stays true until the images are handed over and the finish is
    // published.
    const std::lock_guard lock(Lock());
    m_bRunning = false;
    m_bStarted = false;
    return true;
}

bool CMirellJobPhysiologie::RunPass(bool& firstPass) {
    CJobScanControl& control = CJobScanControl::Get();
    if (control.HandlePendingChange()) {
        const std::lock_guard lock(Lock());
        m_bApply = true;
    }
    DWORD id = 0;
    {
        const std::lock_guard lock(Lock());
        id = m_currentId;
    }
    // Held for the whole pass, so the record stays usable even if the store drops it during the
    // scan.
    const RecordRef record = TakeRecord(id);
    const bool withChannels = HasActiveChannel(record.get());
    bool paused = false;
    bool resumed = false;
    {
        // The resume event is reset in the same hold of the lock that finds the pause, so that an end
        // of the pause coming meanwhile is not lost.
        const std::lock_guard lock(Lock());
        // A record that cannot be scanned turns into a pause, which leaves the application time to
        // choose another one.
        if (!withChannels)
            m_bPause = true;
        paused = m_bPause;
        if (paused)
            m_resume.Reset();
        resumed = m_bResumed;
        m_bResumed = false;
    }
    if (paused) {
        PublishState(withChannels ? kPausedWithRecord : kPausedWithoutRecord);
        // Waits without the lock, which TogglePause needs to set the event. Returning afterwards
        // lets the next pass read the identifier afresh, as the record may have been switched
        // during the pause.
        m_resume.Wait();
        return true;
    }
    bool apply = false;
    bool applyAll = false;
    {
        const std::lock_guard lock(Lock());
        // The first pass applies everything, whatever the flags say. applyAll only chooses between
        // a full and a partial application, so it has no effect without apply.
        apply = m_bApply || firstPass;
        applyAll = m_bApplyAll || firstPass;
    }
    // A change applied during the pause is told before the pause's end, from which its frames come.
    if (resumed && apply && !firstPass)
        PublishState(kScanning);
    PublishState(resumed ? kResumed : kScanning);
    Engine().SetScanMode(kSeriesMode);

    if (apply) {
        if (applyAll)
            record->ApplyAll(true);
        else if (record->IsChanged())
            record->ApplyChanged(true);
        const double interval = record->GetTimeInterval();
        {
            const std::lock_guard lock(Lock());
            m_frameInterval = interval;
        }
        Engine().SetTimeBetweenFrames(TimeOf(interval));
    }

    // The event stays set from the pass before; without the reset, the wait in ScanRecordPass
    // would return at once. It must come before the scan starts, or the end of a short scan could
    // be wiped out.
    m_scanComplete.Reset();
    // Leaves before a live image is made and before the apply flags are cleared, so the next pass
    // that scans applies the settings again.
    if (IsPassCancelled())
        return true;
    if (!PrepareLiveImage())
        return false;

    const LONG present = control.GetFrameCount();
    LONG limit = 0;
    {
        const std::lock_guard lock(Lock());
        // A fully applied record, or one whose count is to restart, counts its frames from here.
        if (m_bApplyAll || m_bResetFrames) {
            m_startFrameCount = present;
            m_bApplyAll = false;
        }
        const LONG frames = record->GetFrameCount();
        const LONG remaining = m_startFrameCount + frames - present;
        // Example: start 100, 50 frames wanted, 120 present: 30 remain, and that is the limit if
        // the image holds more than 30. If the image holds no more than what remains, no limit is
        // set, and MoveOnAfterPass keeps the record until its total is reached.
        if (frames > 0 && remaining > 0 && remaining < m_frameCapacity)
            limit = remaining;
        // Cleared only once a live image exists, so a first pass that was paused or cancelled
        // leaves the full application to the next one.
        firstPass = false;
        m_bApply = false;
        m_bResetFrames = false;
    }
    // Also without a limit, so that the one of a pass before does not end this one.
    control.SetFrameLimit(limit);
    ScanRecordPass(*record);
    MoveOnAfterPass(*record);
    return true;
}

bool CMirellJobPhysiologie::IsPassCancelled() const {
    const std::lock_guard lock(Lock());
    return m_bStop || m_bPause;
}

void CMirellJobPhysiologie::ScanRecordPass(CVirtualScannerSettings& record) {
    CJobScanControl& control = CJobScanControl::Get();
    const LONG triggerIn = record.GetTriggerIn();
    const LONG triggerOut = record.GetTriggerOut();
    // A trigger output whose timing the controller sets goes with the record's settings.
    const bool switchedOutput = triggerOut != -1 && !record.IsTriggerOutSupported();
    // -1 stands for no trigger, here as for the output above.
    if (triggerIn != -1) {
        control.SetTriggerInput(triggerIn);
        control.EnableTriggerInputs(true);
        PublishState(kWaitingForTrigger);
    }
    if (switchedOutput)
        Engine().SetAotfTriggerOut(triggerOut, true);
    ScanIntoImage(m_pLiveImage, &m_scanComplete, kPhysiologyCallMode, kPhysiologyCallVariant);
    // A stop or pause that came while the scan started found none to stop, and the start forgets an
    // earlier stop of the engine: the scan is stopped here.
    if (IsPassCancelled())
        StopRunningScan();
    if (switchedOutput)
        Engine().SetAotfTriggerOut(triggerOut, false);
    // StopRunningScan above does not replace this wait: the pass goes on only when the completion
    // event is set.
    m_scanComplete.Wait();
}

// Chooses the record of the next pass. A pass cut short by a stop, a pause or a change does not
// count as finished, and a record with a frame count of 0 is scanned again until one of these
// comes.
void CMirellJobPhysiologie::MoveOnAfterPass(CVirtualScannerSettings& record) {
    const LONG present = CJobScanControl::Get().GetFrameCount();
    const bool vanished = !StoreHolds(record.GetId());
    DWORD capturing = 0;
    {
        const std::lock_guard lock(Lock());
        const LONG frames = record.GetFrameCount();
        // At least, not exactly: a frame count lowered during the pass must not keep the record forever.
        if (!m_bStop && !m_bPause && !m_bApply && frames > 0 && present >= m_startFrameCount + frames) {
            m_previousId = m_currentId;
            m_bApply = true;
            m_bApplyAll = true;
            m_currentId = record.GetFollowOnId();
            // The end of the chain: the measurement stays on its last record and pauses. The new
            // start count lets that record run its full number of frames again after the pause.
            if (m_currentId == 0) {
                m_currentId = m_previousId;
                m_bApply = false;
                m_bApplyAll = false;
                m_bPause = true;
                m_startFrameCount = present;
            }
            // With identifier 0 the next pass finds no record and pauses.
            if (vanished)
                m_currentId = 0;
        }
        if (m_bStop)
            m_previousId = m_currentId;
        // The phase is captured for the record being left: the previous one after a move or a
        // switch, the current one at a stop. Otherwise the identifier stays 0 and nothing is
        // captured.
        if (m_bApplyAll || m_bStop)
            capturing = m_previousId;
    }
    if (const RecordRef previous = TakeRecord(capturing))
        previous->CapturePhase();
}

bool CMirellJobPhysiologie::PrepareLiveImage() {
    if (m_pLiveImage)
        CutLiveImage();
    std::unique_ptr<CNDMultiDimImage> image = CreateLiveImage();
    if (!image)
        return false;
    // From here on a raw pointer: ScanIntoImage puts the image into the experiment, and the list
    // of finished images only refers to it.
    m_pLiveImage = image.release();
    return true;
}

// Null ends the measurement. The user is told the reason, except when there is no scan description
// or the image data cannot be created.
std::unique_ptr<CNDMultiDimImage> CMirellJobPhysiologie::CreateLiveImage() {
    CJobScanControl& control = CJobScanControl::Get();
    try {
        std::unique_ptr<CNDImageDescription> description = control.DescribePresentScan();
        if (!description)
            return nullptr;
        if (TimeDimensionIndex(*description) < 0) {
            ShowMessageBox(L"The scan mode has no time dimension.\r\nThe current scan will be stopped.",
                           nullptr, kMessageStyle);
            return nullptr;
        }
        uint64_t freeBytes = 0;
        const bool known = control.GetFreeDiskSpace(freeBytes);
        const uint32_t capacity = FitTimeDimension(*description, known, freeBytes);
        if (capacity == 0) {
            ShowMessageBox(L"Not enough disk space.\r\nPlease check the size of your temp directory"
                           L"\r\nThe current scan will be stopped.",
                           nullptr, kMessageStyle);
            return nullptr;
        }
        // The time points are unsigned and can exceed the range of LONG, so they are clamped
        // before they are compared with frame counts.
        m_frameCapacity = LONG(std::min<uint32_t>(capacity, std::numeric_limits<LONG>::max()));
        auto image = std::make_unique<CNDMultiDimImage>();
        image->SetDescription(*description);
        image->SetNameAndComment(GetExperiment()->MakeUniqueImageName(L"LiveDataMode"), L"");
        MarkPhysiologyRecord(*image);
        if (!image->CreateData())
            return nullptr;
        return image;
    } catch (const KetraVessamo::CVeskException& error) {
        ShowMessageBox(error.GetDescription().ToWide(), nullptr, kMessageStyle);
        return nullptr;
    }
}

void CMirellJobPhysiologie::MarkPhysiologyRecord(CNDMultiDimImage& image) {
    const std::lock_guard lock(Lock());
    if (m_experimentName.IsEmpty() || m_experimentText.IsEmpty() || !CImageAnalyser(&image).IsImageValid())
        return;
    CNDImageDescription& description = *image.GetDescription();
    description.SetExperimentInformation(m_experimentName, m_experimentText, m_experimentNumber);
    // Numbers run 0, 1, 2 and so on. The number is used up here, before the image data is created,
    // so a failure there leaves a gap.
    description.GetChildNode(u"PhysiologyExperiment").SetAttribute(u"ImageNumber", int32_t(m_imageNumber++));
}

void CMirellJobPhysiologie::CutLiveImage() {
    if (!m_pLiveImage)
        return;
    const LONG present = CJobScanControl::Get().GetFrameCount();
    const CNDImageDescription& live = *m_pLiveImage->GetDescription();
    // Found for certain, because CreateLiveImage refuses a description without a time dimension.
    const int32_t time = TimeDimensionIndex(live);
    const std::unique_ptr<CNDImageDescription> cut = live.Copy(false, kCopyAll);
    // Example: last cut at 120, 150 frames present: the image keeps 30 time points. An image
    // without a new frame keeps one, so its size is never 0.
    cut->GetDimensionArray()->SetSizeAndStrides(time, uint32_t(std::max(present - m_cutFrameCount, LONG(1))));
    // Ties the time information of the copy to the copy's own, shortened dimensions.
    cut->GetTimeInfo()->SetDimensionArray(cut->GetDimensionArray());
    m_pLiveImage->SetDescription(*cut);
    m_finishedImages.push_back(m_pLiveImage);
    m_cutFrameCount = present;
}

void CMirellJobPhysiologie::HandOverImages() {
    CJobScanControl::Get().StopFrameCounter();
    // The scan put each image into the experiment already: it goes there once, and stays.
    CMirellExperiment& experiment = *GetExperiment();
    for (CNDMultiDimImage* image : m_finishedImages)
        if (!IsInExperiment(experiment, image))
            experiment.AddImage(image, 0);
    m_finishedImages.clear();
    m_pLiveImage = nullptr;
    {
        const std::lock_guard lock(Lock());
        // Set before the last state is published, so kFinished goes out with 0 as the current
        // record.
        m_currentId = 0;
    }
    PublishState(kFinished);
}

void CMirellJobPhysiologie::PublishState(LONG state) {
    CJobScanControl& control = CJobScanControl::Get();
    auto* message = new TM_JobPhysiologieChanged;
    DWORD current = 0;
    {
        const std::lock_guard lock(Lock());
        message->values[0] = LONG(m_previousId);
        current = m_currentId;
    }
    // A record that has left the store is reported as 0, though the job may still hold its
    // identifier.
    message->values[1] = StoreHolds(current) ? LONG(current) : 0;
    message->values[2] = control.GetFrameCount();
    control.GetFrameTiming(message->measures[0], message->measures[1]);
    message->measures[2] = control.GetElapsedSeconds();
    message->last = state;
    PublishNew(message);
}

bool CMirellJobPhysiologie::IsRunning() const {
    const std::lock_guard lock(Lock());
    return m_bRunning;
}

// Flips the flag first. If a scan still runs when the pause ends, no resume is signalled: the flag
// is already clear, so once that scan has stopped the job's next pass goes on without kResumed.
bool CMirellJobPhysiologie::TogglePauseLocked(bool& result) {
    m_bPause = !m_bPause;
    if (m_bPause)
        return true;
    if (Engine().GetScanState() != 0) {
        result = false;
        return true;
    }
    // Set together with the event under one lock, so the woken job thread finds it in its next
    // pass and publishes kResumed.
    m_bResumed = true;
    m_resume.Set();
    return false;
}

bool CMirellJobPhysiologie::TogglePause() {
    bool result = true;
    bool stop = false;
    {
        const std::lock_guard lock(Lock());
        stop = TogglePauseLocked(result);
    }
    // Done after the lock is released: stopping waits for the scan's end, while the job thread may
    // need the lock to go on.
    if (stop)
        StopRunningScan();
    return result;
}

void CMirellJobPhysiologie::StopRunningScan() {
    Stop(true);
}

bool CMirellJobPhysiologie::StopMeasurement() {
    bool paused = false;
    {
        const std::lock_guard lock(Lock());
        m_bStop = true;
        paused = m_bPause;
    }
    // The stop of the scan returns after its end: the job thread, gone on meanwhile, finds the stop already
    // and scans no other pass.
    StopRunningScan();
    // Only wakes the job thread: its pass returns from the wait, and the loop in Run then sees the
    // stop.
    if (paused)
        TogglePause();
    return true;
}

void CMirellJobPhysiologie::SetExperimentInformation(const CString& name, const CString& text, DWORD number) {
    const std::lock_guard lock(Lock());
    if (text != m_experimentText)
        m_imageNumber = 0;
    m_experimentName = name;
    m_experimentText = text;
    m_experimentNumber = number;
}

bool CMirellJobPhysiologie::SetRecord(DWORD id) {
    if (id == 0)
        return true;
    const std::lock_guard lock(Lock());
    m_previousId = m_currentId;
    // The identifier is taken even if the store does not hold it; the answer is then false and a
    // following pass pauses for want of a record.
    m_currentId = id;
    if (!StoreHolds(id))
        return false;
    m_bApplyAll = true;
    return true;
}

bool CMirellJobPhysiologie::ApplyCurrentRecord() {
    CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    const RecordRef record(store ? store->GetCurrent() : nullptr);
    if (!record)
        return false;
    const bool scanning = Engine().GetScanState() != 0;
    bool stop = false;
    bool applyNow = !scanning;
    {
        const std::lock_guard lock(Lock());
        // A paused measurement scans nothing: the pass that ends its pause takes the change.
        const bool pausedOnIt = m_bStarted && m_bPause;
        // If another record is being scanned, nothing is applied and the answer is still true; the
        // settings are then left to that record's own turn.
        if ((scanning || pausedOnIt) && record->GetId() == m_currentId) {
            applyNow = false;
            if (record->GetFrameCount() > 0)
                m_bResetFrames = true;
            // The interval is the job's own setting: a new one leaves the record unmarked.
            const bool changed = record->IsChanged() || record->GetTimeInterval() != m_frameInterval;
            if (changed) {
                // Stopping the scan brings the job to its next pass, which applies the change.
                // Since only m_bApply is set, that pass applies just what changed and the
                // measurement stays on the record.
                stop = !m_bPause;
                m_bApply = true;
            }
        }
    }
    if (stop)
        StopRunningScan();
    if (applyNow)
        record->ApplyAll(true);
    return true;
}

// With 0 or the identifier of the current record, that record starts over: it is applied in full
// and its frames are counted anew. A paused measurement then stays paused.
bool CMirellJobPhysiologie::SwitchToRecord(DWORD id) {
    const LONG present = CJobScanControl::Get().GetFrameCount();
    bool result = true;
    bool endPause = false;
    bool stop = false;
    {
        const std::lock_guard lock(Lock());
        m_startFrameCount = present;
        if (id > 0 && id != m_currentId) {
            m_previousId = m_currentId;
            if (StoreHolds(id)) {
                m_currentId = id;
                if (m_bPause) {
                    // Set before TogglePause wakes the job thread, so that the pass after the
                    // pause applies the new record.
                    m_bApply = true;
                    endPause = true;
                }
            } else {
                // Identifier 0 makes the next pass pause, so an unknown record halts the
                // measurement instead of continuing the old one.
                m_currentId = 0;
                result = false;
            }
        }
        m_bApplyAll = true;
        if (!endPause && m_bStarted && !m_bPause) {
            stop = true;
            m_bApply = true;
        }
    }
    if (endPause) {
        TogglePause();
        return true;
    }
    if (stop)
        StopRunningScan();
    return result;
}

DWORD CMirellJobPhysiologie::GetCurrentRecord() const {
    const std::lock_guard lock(Lock());
    return m_currentId;
}

LONG CMirellJobPhysiologie::GetImageNumber() const {
    const std::lock_guard lock(Lock());
    return m_imageNumber;
}
