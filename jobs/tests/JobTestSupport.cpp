/*
 * Answers the job code as its experiment, scan engine and scan control, and turns its requests
 * into lines of text that a test can compare. The scan control writes through the engine's Record,
 * so requests to both stand in one log in the order they came. A test sets public fields to choose
 * the answers and reads the log with Calls or CallsOf. Scan either sets the caller's event itself
 * or leaves that to StopScan.
 */
#include "jobs/tests/JobTestSupport.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDInterScanActions.h"
#include "imagemodel/tests/TestValues.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelJobs.h"
#include "jobs/core/ScanModes.h"
#include "platform/ManualResetEvent.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <algorithm>
#include <utility>

std::string Narrow(const CString& text) {
    return text.ToUtf8();
}

CTestExperiment::~CTestExperiment() {
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        delete m_images.GetAt(i);
}

// Takes the image off the list before deleting it, as the destructor deletes whatever is still
// listed. The caller's pointer is dead after true; an image that is not listed is left alone and
// gives false.
bool CTestExperiment::RemoveImage(CNDAImage* image, bool /*force*/) {
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        if (m_images.GetAt(i) == image) {
            m_images.RemoveAt(i);
            delete image;
            return true;
        }
    return false;
}

bool CTestExperiment::IsImageNameFree(const CString& name) {
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        if (m_images.GetAt(i)->GetName() == name)
            return false;
    return true;
}

bool CTestExperiment::AddImage(CNDAImage* image, LONG /*unused*/) {
    return m_images.Add(image);
}

void CTestExperiment::AddNamed(const CString& name) {
    auto image = std::make_unique<CNDMultiDimImage>();
    image->SetNameAndComment(name, L"");
    m_images.Add(image.release());
}

std::vector<std::wstring> CTestExperiment::Names() const {
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < m_images.GetCount(); ++i)
        names.push_back(m_images.GetAt(i)->GetName().GetString());
    return names;
}

// m_lock is recursive because WaitForScanReady, SignalScanReady and PrepareImage call this while
// they hold it; a plain mutex could hang there.
void CRecordingScanEngine::Record(const std::string& call) {
    std::lock_guard lock(m_lock);
    m_calls.push_back(call);
}

std::vector<std::string> CRecordingScanEngine::Calls() const {
    std::lock_guard lock(m_lock);
    return m_calls;
}

std::vector<std::string> CRecordingScanEngine::CallsOf(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> found;
    // Calls returns a copy, so the lock is not held during the search. rfind from position 0 can
    // match only at the start: "scan" finds "scan A (0, 0)" but not "stop scan".
    for (const std::string& call : Calls())
        for (const std::string& prefix : prefixes)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
    return found;
}

// JobsOnInstrumentTest calls this ahead of CreateJobList, so the log is set up before the job
// thread runs.
void RecordJobMessages(CMessageLog& log) {
    log.Record<TM_JobBeforesScan>([](TM_JobBeforesScan&) { return std::string("before scan"); });
    log.Record<TM_JobPrepareReady>([](TM_JobPrepareReady&) { return std::string("prepare ready"); });
    log.Record<TM_JobsFinished>(
        [](TM_JobsFinished& m) { return std::string(m.IsFinal() ? "finished final" : "finished"); });
}

CModelJobs* CreateJobList() {
    auto* jobs = new CModelJobs;
    jobs->Initialize();
    return jobs;
}

void DeleteJobList(CModelJobs* jobs) {
    jobs->DeInitialize();
    jobs->Release();
}

// Does not wait for the ready signal: taking it twice shows only in the log line. The count that
// failPreparationAt is compared with restarts here, so its index refers to the targets prepared
// since the last take.
void CRecordingScanEngine::WaitForScanReady() {
    std::lock_guard lock(m_lock);
    Record(scanReady ? "take ready" : "take ready while taken");
    scanReady = false;
    m_preparedInScan = 0;
}

void CRecordingScanEngine::SignalScanReady() {
    std::lock_guard lock(m_lock);
    Record("give ready");
    scanReady = true;
}

bool CRecordingScanEngine::PrepareImage(CNDMultiDimImage* image, LONG position) {
    std::lock_guard lock(m_lock);
    // The old count is compared, then advanced: with failPreparationAt 1 the first target (0)
    // succeeds, the second (1) fails and the third (2) succeeds.
    const bool fails = m_preparedInScan++ == failPreparationAt;
    Record("prepare " + Narrow(image->GetName()) + " at " + std::to_string(position) +
           (fails ? " fails" : ""));
    return !fails;
}

void CRecordingScanEngine::Scan(const std::vector<CNDMultiDimImage*>& targets,
                                platform::ManualResetEvent* finished, LONG callMode, LONG callVariant,
                                TargetsGivenUp targetsGivenUp) {
    givenUp = std::move(targetsGivenUp);
    std::string call = "scan";
    for (const CNDMultiDimImage* target : targets)
        call += " " + Narrow(target->GetName());
    Record(call + " (" + std::to_string(callMode) + ", " + std::to_string(callVariant) + ")");
    // Runs without m_lock, so other threads can record meanwhile. m_running does not hold this
    // scan's event yet.
    if (onScan)
        onScan(targets);
    {
        std::lock_guard lock(m_lock);
        scanReady = true;
        if (scansUntilStopped) {
            // The event stays unset and is kept for StopScan, so it must live until then.
            m_running = finished;
            return;
        }
    }
    if (finished)
        finished->Set();
}

bool CRecordingScanEngine::StopScan(bool keepData) {
    Record(std::string("stop scan") + (keepData ? " keeping data" : ""));
    platform::ManualResetEvent* ended = nullptr;
    {
        std::lock_guard lock(m_lock);
        // The swap clears m_running under the lock, so a held event is set by one stop only; a
        // second stop finds null, but still records itself and runs onStop.
        std::swap(ended, m_running);
    }
    if (ended)
        ended->Set();
    if (onStop)
        onStop();
    return true;
}

CString CRecordingScanEngine::GetImageName(LONG number) {
    CString name;
    // Mode 2 with number 7 gives "Image007", mode 3 "Series007" and other modes "Preview007"; 1000
    // keeps its four digits.
    name.Format(scanMode == 3 ? L"Series%03d" : scanMode == 2 ? L"Image%03d" : L"Preview%03d", number);
    return name;
}

void CRecordingScanEngine::SetScanMode(LONG mode) {
    Record("mode " + std::to_string(mode));
    scanMode = mode;
}

void CRecordingScanEngine::SetTimeBetweenFrames(const SYSTEMTIME& time) {
    Record("frame time " + std::to_string(time.wSecond));
}

void CRecordingScanEngine::AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action) {
    Record("transfer " + std::to_string(value) + (action ? "" : " without action"));
}

void CRecordingScanEngine::ReleaseImage(CNDMultiDimImage* image) {
    Record("release " + Narrow(image->GetName()));
}

std::unique_ptr<CNDImageDescription> CRecordingScanEngine::DescribeImage(const SScanModes& mode) {
    std::vector<CString> codes;
    mode.GetDimensionCodes(codes);
    Record("describe " + Narrow(mode.m_name) + " of " + (codes.empty() ? "nothing" : Narrow(codes.front())));
    if (!spectrumSource)
        return nullptr;
    return spectrumSource->GetDescription()->Copy(true, 0);
}

void CRecordingScanEngine::SetSpectrumTarget(bool on, CNDMultiDimImage* image) {
    // Without an image the line ends in a blank: "spectrum off ".
    Record(std::string("spectrum ") + (on ? "on " : "off ") + (image ? Narrow(image->GetName()) : ""));
}

void CRecordingScanControl::StartFrameCounter() {
    frames = 0;
    m_engine.Record("frame counter start");
}

// Start and end are both the frame count, so 5 frames give 5.0, 5.0 and 5, in step with
// GetElapsedSeconds.
LONG CRecordingScanControl::GetFrameTiming(double& frameStart, double& frameEnd) {
    frameStart = double(frames);
    frameEnd = double(frames);
    return frames;
}

void CRecordingScanControl::SetFrameLimit(LONG count) {
    frameLimit = count;
    m_engine.Record("frame limit " + std::to_string(count));
}

void CRecordingScanControl::SetTriggerInput(LONG qualifier) {
    m_engine.Record("trigger in " + std::to_string(qualifier));
}

void CRecordingScanControl::EnableTriggerInputs(bool on) {
    m_engine.Record(std::string("trigger inputs ") + (on ? "on" : "off"));
}

void CRecordingScanControl::SetTriggerOutPair(LONG line, LONG value) {
    m_engine.Record("trigger pair " + std::to_string(line) + " " + std::to_string(value));
}

void CRecordingScanControl::SetPhysiologyFlag(bool on) {
    m_engine.Record(std::string("physiology flag ") + (on ? "on" : "off"));
}

std::unique_ptr<CNDImageDescription> CRecordingScanControl::DescribePresentScan() {
    auto description = std::make_unique<CNDImageDescription>();
    // The second argument is the product of the sizes before it: with 8 by 8 pixels 1 for x, 8 for
    // y and 64 for t.
    description->AddDimension(Dimension(NDKind::X, width), 1);
    description->AddDimension(Dimension(NDKind::Y, height), width);
    description->AddDimension(Dimension(NDKind::T, 1), width * height);
    description->SetBytesPerSample(1);
    description->SetBitsPerSample(8);
    return description;
}

bool CRecordingScanControl::GetFreeDiskSpace(uint64_t& bytes) {
    bytes = freeBytes;
    return freeSpaceKnown;
}
