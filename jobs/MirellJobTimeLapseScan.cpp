/*
 * Runs a series scan after an optional pause and bleach step, then passes on to the following
 * lapse until the chain ends or is stopped. Run walks the chain and RunOne does one lapse, handing
 * over its pause and the moment from which that pause counts. Define captures the instrument
 * settings and works out the time needed to apply them and to transfer the data; the first bounds
 * the previous lapse's pause, the second reduces the time left for an auto-save. Stop sets the
 * flags that the waits watch and then wakes them. WriteSettings and ReadSettings carry a lapse
 * through an XML element and a separate settings file.
 */
#include "jobs/MirellJobTimeLapseScan.h"

#include "automation/core/MirellExperiment.h"
#include "foundation/LErrorPtr.h"
#include "jobs/Bleacher.h"
#include "jobs/JobMessages.h"
#include "jobs/JobScanControl.h"
#include "jobs/ModelBleach.h"
#include "jobs/ScanJobEngine.h"
#include "jobs/TimeLapseSettingsFile.h"
#include "platform/WaitClock.h"
#include "store/base/XML_DOMNode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr double kDefaultThroughput = 1048576.0;
constexpr double kLeastThroughput = 0.1;
constexpr double kHandshakeSlice = 0.1;
// Without a measured save, 1.8 seconds per MiB.
constexpr double kFirstSaveSecondsPerByte = 1.71661376953125e-06;
constexpr DWORD kFirstSaveBytes = 1048576;
constexpr double kSaveMargin = 1.5;

// One rate for all lapses, created at first use; being atomic, it can be set while another thread
// computes a transfer time.
std::atomic<double>& Throughput() {
    static std::atomic<double> throughput{kDefaultThroughput};
    return throughput;
}

// Whole milliseconds, plus one, as seconds.
double RoundedUpSeconds(double seconds) {
    // 1.2345 s becomes 1.235 s, and an exact 2 s becomes 2.001 s, so the result lies above the
    // measured time.
    return std::floor(seconds * 1000.0) * 0.001 + 0.001;
}

// The order must match the values of ETUnit: UnitOfName casts the index to the unit, and
// WriteSettings uses the unit as index.
const wchar_t* const kUnitNames[] = {L"eMillisecond", L"eSecond", L"eMinute", L"eHour"};

ETUnit UnitOfName(const CString& name) {
    for (int unit = 0; unit < 4; ++unit)
        if (name == kUnitNames[unit])
            return ETUnit(unit);
    return eMillisecond;
}

CVeskString Vesk(const wchar_t* text) {
    return CVeskString::FromWide(text);
}

bool SetFlag(CXML_DOMNode& element, const wchar_t* name, bool flag) {
    return element.SetAttribute(Vesk(name), int32_t(flag ? 1 : 0));
}

// A missing attribute leaves the flag as it was. Positive numbers count as true, zero and negative
// ones as false.
bool GetFlag(const CXML_DOMNode& element, const wchar_t* name, bool& flag) {
    int32_t value = 0;
    if (!element.GetAttribute(Vesk(name), value))
        return false;
    flag = value > 0;
    return true;
}

} // namespace

CMirellJobTimeLapseScan::CMirellJobTimeLapseScan(LONG number)
    : CMirellJobScanSeries(number), m_pSettings(std::make_unique<CMirellJobChangeSettings>(-1)) {
    // The pause watches the job's own flag, so setting it and waking the pause ends the wait
    // early.
    m_Pause.SetStopFlag(&m_bStop);
}

// Unlinks the neighbours, which would otherwise keep a pointer to a deleted lapse. A neighbour
// that has since been linked to another lapse keeps that link.
CMirellJobTimeLapseScan::~CMirellJobTimeLapseScan() {
    if (m_pContinueTo && m_pContinueTo->m_pContinuedFrom == this)
        m_pContinueTo->m_pContinuedFrom = nullptr;
    if (m_pContinuedFrom && m_pContinuedFrom->m_pContinueTo == this)
        m_pContinuedFrom->m_pContinueTo = nullptr;
}

// Shared by all lapses; RunOne raises it around the pause, not during the scan.
std::atomic<bool>& CMirellJobTimeLapseScan::LapseRunning() {
    static std::atomic<bool> running{false};
    return running;
}

bool CMirellJobTimeLapseScan::Run() {
    // The chain is walked in a loop, so that one leading back to an earlier lapse repeats until stopped
    // instead of growing the stack. Every flag is cleared before the first lapse, so a stop that comes
    // while the chain moves on is not lost.
    std::vector<CMirellJobTimeLapseScan*> chain;
    for (CMirellJobTimeLapseScan* lapse = this;
         lapse && std::find(chain.begin(), chain.end(), lapse) == chain.end(); lapse = lapse->m_pContinueTo) {
        lapse->m_bStop = false;
        chain.push_back(lapse);
    }
    double pause = 0.0;
    double reference = 0.0;
    // The same variables go in by value and come out by reference, so RunOne works on copies while
    // it writes the values for the next lapse. The first lapse gets zeros: no pause, and a
    // reference taken from the clock.
    for (CMirellJobTimeLapseScan* lapse = this; lapse;)
        lapse = lapse->RunOne(pause, reference, pause, reference);
    WaitForScanEnd();
    if (IsFinal())
        PublishJobsFinished();
    return true;
}

// Gives the next lapse, or null when the chain ends or a stop came. The two outputs are written
// only when a next lapse exists and no stop was seen after the scan.
CMirellJobTimeLapseScan* CMirellJobTimeLapseScan::RunOne(double pause, double reference, double& nextPause,
                                                         double& nextReference) {
    platform::WaitClock& clock = platform::WaitClock::Get();
    WaitForScanEnd();
    if (reference <= 0.0)
        reference = clock.Now();
    // Applied before the pause, whose time counts from the end of the previous scan, so applying
    // uses up part of it. That is why UpdateMinimumPause asks for a pause at least as long as the
    // next lapse's apply time.
    if (m_bDefined)
        Apply();
    if (pause > 0.0) {
        LapseRunning() = true;
        m_Pause.Wait(pause, reference);
        LapseRunning() = false;
    }
    if (!IsStopped()) {
        CJobScanControl& control = CJobScanControl::Get();
        const bool triggerOut = m_lOutTrigger != -1;
        // Read here rather than when the lapse is made, so that a lapse never creates the engine.
        const bool alternative = triggerOut && control.IsAlternativeTriggerMode();
        if (alternative)
            control.SetTriggerOutPair(0, 0);
        else if (triggerOut)
            Engine().SetAotfTriggerOut(m_lOutTrigger, true);
        if (!IsStopped()) {
            WaitForScanEnd();
            PublishNew(new TM_JobTimeLapseWorking(GetNumber()));
            if (RunBleachStep()) {
                if (m_lInTrigger != -1)
                    control.SetTriggerInput(m_lInTrigger);
                ScanSeries();
            }
        }
        // Takes back the trigger switched on above, also when a stop kept the series from being
        // scanned.
        if (triggerOut && !alternative)
            Engine().SetAotfTriggerOut(m_lOutTrigger, false);
    }
    if (m_pContinueTo && !IsStopped()) {
        WaitForScanEnd();
        // Taken before the auto-save, so that saving uses up part of the pause instead of
        // lengthening it.
        nextReference = clock.Now();
        nextPause = m_Pause.GetSeconds();
        if (m_bAutoSave)
            m_lAutoSaveResult = TryAutoSave();
        if (!IsStopped())
            return m_pContinueTo;
    } else if (m_bAutoSave) {
        // Reached at the end of the chain or after a stop. No pause has to be kept here, so the
        // save is not weighed against the time left.
        SaveExperimentAtEnd();
    }
    return nullptr;
}

bool CMirellJobTimeLapseScan::RunBleachStep() {
    if (!m_bBleach && !m_bPreBleachDlg)
        return true;
    // The dialog may recall other settings and the bleach runs under its own: the scan takes the
    // lapse's back, also after a stop.
    CJobScanControl& control = CJobScanControl::Get();
    control.SaveInstrumentSettings();
    // The dialog, when asked for, comes first, and a stop during it skips the bleach. With the
    // dialog flag alone nothing is bleached here.
    if ((!m_bPreBleachDlg || WaitForBleachDialog()) && m_bBleach && !IsStopped())
        CBleacher::GetInstance()->Bleach();
    control.RestoreInstrumentSettings();
    return !IsStopped();
}

bool CMirellJobTimeLapseScan::WaitForBleachDialog() {
    // Static, so that the address given to the message stays valid after this method has returned.
    static const bool kOpen = true;
    {
        const std::lock_guard lock(m_handshakeLock);
        // Cleared before the message goes out; clearing it later could wipe out the answer of a
        // dialog that ends quickly.
        m_bBleachDlg = false;
    }
    // The dialog tells its end through BleachDialogDone.
    PublishNew(new TM_OpenBleach(&kOpen));
    std::unique_lock lock(m_handshakeLock);
    platform::WaitClock& clock = platform::WaitClock::Get();
    // Both flags are tested again after a wake or after 0.1 s at the latest, so a wake without a
    // cause merely goes round the loop once more.
    while (!m_bBleachDlg && !IsStopped())
        clock.WaitUntil(lock, m_handshakeWake, clock.Now() + kHandshakeSlice);
    return !IsStopped();
}

void CMirellJobTimeLapseScan::BleachDialogDone() {
    {
        const std::lock_guard lock(m_handshakeLock);
        // Set under the lock, so that the change cannot fall between the waiting thread's test and
        // its wait, where the notification would be lost.
        m_bBleachDlg = true;
    }
    m_handshakeWake.notify_all();
}

// RunOne looks at its own lapse's flag, so the stop has to reach the lapses that follow as well.
// The walk ends at a lapse whose flag is already set, which also ends it after one turn when the
// chain leads back to its start.
void CMirellJobTimeLapseScan::Stop(bool keepData) {
    for (CMirellJobTimeLapseScan* lapse = this; lapse;) {
        {
            const std::lock_guard lock(lapse->m_handshakeLock);
            lapse->m_bStop = true;
        }
        lapse->m_handshakeWake.notify_all();
        lapse->m_Pause.Wake();
        CMirellJobTimeLapseScan* next = lapse->m_pContinueTo;
        lapse = next && !next->m_bStop ? next : nullptr;
    }
    if (m_bBleach)
        CBleacher::GetInstance()->Abort();
    CMirellJobScan::Stop(keepData);
}

// Answers 0 when the time left is too short for the save, and 1 when it saved or there was nothing
// to save.
LONG CMirellJobTimeLapseScan::TryAutoSave() {
    const double available = m_Pause.GetSeconds() - m_dTransferTime;
    CMirellExperiment* experiment = GetExperiment();
    if (!experiment)
        return 1;
    const DWORD size = experiment->GetModifiedDataSize();
    double estimate = 0.0;
    if (m_dwLastSavedSize != 0) {
        // Scales the last save to the present size and adds half: if 10 MiB took 4 s, 20 MiB are
        // expected to take 8 s and need 12 s. By the other branch, 10 MiB need 18 s.
        estimate = double(size) * m_dLastSaveDuration / double(m_dwLastSavedSize) * kSaveMargin;
    } else {
        m_dwLastSavedSize = kFirstSaveBytes;
        estimate = double(size) * kFirstSaveSecondsPerByte;
    }
    if (size == 0)
        return 1;
    if (available < estimate)
        return 0;
    platform::WaitClock& clock = platform::WaitClock::Get();
    const double start = clock.Now();
    experiment->Save();
    // Kept with the size as the measure for the next estimate.
    m_dLastSaveDuration = clock.Now() - start;
    m_dwLastSavedSize = size;
    return 1;
}

void CMirellJobTimeLapseScan::SaveExperimentAtEnd() {
    WaitForScanEnd();
    if (CMirellExperiment* experiment = GetExperiment()) {
        experiment->Save();
        experiment->UpdateParentGUI();
    }
}

bool CMirellJobTimeLapseScan::Toggle() {
    if (m_bDefined)
        Undefine();
    else
        Define();
    return m_bDefined;
}

// The order matters: the settings are captured before MeasureApplyTime applies them, the format
// and sections are read before ComputeTransferTime multiplies them, and the apply time is known
// before the previous lapse derives its minimum pause from it.
void CMirellJobTimeLapseScan::Define() {
    m_pSettings->Capture();
    m_bDefined = true;
    Engine().GetScanFormat(m_lPixels, m_lLines);
    m_lSections = Engine().GetSections();
    MeasureApplyTime();
    ComputeTransferTime();
    if (m_pContinuedFrom)
        m_pContinuedFrom->UpdateMinimumPause();
    UpdateMinimumPause();
}

void CMirellJobTimeLapseScan::Undefine() {
    m_pSettings->Undefine();
    m_dTransferTime = 0.0;
    m_lSections = 0;
    // Zeroed before the previous lapse is updated, whose minimum pause then falls to 0. A pause
    // that had been raised to the old minimum is not shortened again.
    m_dApplyTime = 0.0;
    m_bDefined = false;
    UpdateMinimumPause();
    if (m_pContinuedFrom)
        m_pContinuedFrom->UpdateMinimumPause();
    m_lPixels = 0;
    m_lLines = 0;
}

void CMirellJobTimeLapseScan::Apply() {
    if (m_bDefined)
        m_pSettings->ApplyTimeLapseSettings();
}

// Measures by really applying the settings, so the instrument takes them on. The steady clock
// keeps changes of the system time out of the result.
bool CMirellJobTimeLapseScan::MeasureApplyTime() {
    const auto start = std::chrono::steady_clock::now();
    Apply();
    m_dApplyTime =
        RoundedUpSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return true;
}

bool CMirellJobTimeLapseScan::ComputeTransferTime() {
    const double throughput = Throughput();
    const double rate = throughput > 0.0 ? throughput : kDefaultThroughput;
    // 64 bits: a large format with many sections passes 2^32 bytes.
    const int64_t bytes = int64_t(m_lPixels) * int64_t(m_lLines) * int64_t(m_lSections);
    // At the default rate, 1024 x 1024 pixels with 10 sections are 10485760 bytes, which gives 10
    // s and, rounded up, 10.001 s.
    m_dTransferTime = RoundedUpSeconds(double(bytes) / rate);
    return true;
}

// True when the pause had to be raised. If the next lapse takes 2.5 s to apply, a pause of 1 s
// becomes 2.5 s and one of 5 s stays. Without a next lapse the minimum is 0.
bool CMirellJobTimeLapseScan::UpdateMinimumPause() {
    m_dMinimumPause = m_pContinueTo ? m_pContinueTo->GetApplyTime() : 0.0;
    if (m_Pause.GetSeconds() >= m_dMinimumPause)
        return false;
    m_Pause.SetSeconds(m_dMinimumPause);
    return true;
}

bool CMirellJobTimeLapseScan::SetPause(double value, ETUnit unit) {
    // A temporary waiter converts the value to seconds, so m_Pause stays untouched until the
    // comparison is made. Too short a pause is replaced by the minimum and answered with false.
    CWaiter<double> asked;
    asked.Set(value, unit);
    if (asked.GetSeconds() >= m_dMinimumPause) {
        m_Pause.Set(value, unit);
        return true;
    }
    m_Pause.SetSeconds(m_dMinimumPause);
    return false;
}

void CMirellJobTimeLapseScan::GetPause(double& value, ETUnit& unit) const {
    value = m_Pause.GetValue();
    unit = m_Pause.GetUnit();
}

// Sets this side of the link; the other lapse needs its own SetContinuedFrom call. The destructor
// and the minimum pauses depend on both sides.
void CMirellJobTimeLapseScan::SetContinueTo(CMirellJobTimeLapseScan* lapse) {
    m_pContinueTo = lapse;
    if (lapse)
        lapse->UpdateMinimumPause();
    UpdateMinimumPause();
}

void CMirellJobTimeLapseScan::SetContinuedFrom(CMirellJobTimeLapseScan* lapse) {
    m_pContinuedFrom = lapse;
    if (lapse) {
        lapse->UpdateMinimumPause();
        UpdateMinimumPause();
    }
}

LONG CMirellJobTimeLapseScan::GetContinueNumber() const {
    return m_pContinueTo ? m_pContinueTo->GetNumber() : -1;
}

LONG CMirellJobTimeLapseScan::GetContinuedFromNumber() const {
    return m_pContinuedFrom ? m_pContinuedFrom->GetNumber() : -1;
}

// An empty name switches auto-save off. Without an experiment the answer is also false, but the
// earlier setting stays.
bool CMirellJobTimeLapseScan::SetAutoSave(const CString& name, const CString& description) {
    if (name.IsEmpty()) {
        m_bAutoSave = false;
        return false;
    }
    CMirellExperiment* experiment = GetExperiment();
    if (!experiment)
        return false;
    experiment->SetNameAndDescription(name, description);
    m_bAutoSave = true;
    return true;
}

void CMirellJobTimeLapseScan::SetThroughput(double bytesPerSecond) {
    if (bytesPerSecond > kLeastThroughput)
        Throughput() = bytesPerSecond;
}

bool CMirellJobTimeLapseScan::WriteSettings(CXML_DOMNode& element, const CString& folder,
                                            const CString& prefix) {
    const CString name = prefix + GetDisplayName();
    CString path;
    const bool accepted = ResolveInSettingsFolder(folder, name, path);
    double pause = 0.0;
    ETUnit unit = eMillisecond;
    GetPause(pause, unit);
    const wchar_t* unitName = unit >= 0 && unit < 4 ? kUnitNames[unit] : kUnitNames[0];
    // The list is evaluated in full before any result is looked at, so one attribute that fails
    // does not keep the others from being written.
    const bool written[] = {
        element.SetAttribute(Vesk(L"ID"), int32_t(GetNumber())),
        SetFlag(element, L"Defined", m_bDefined),
        SetFlag(element, L"Bleach", m_bBleach),
        SetFlag(element, L"BleachDlg", m_bBleachDlg),
        SetFlag(element, L"PreBleachDlg", m_bPreBleachDlg),
        element.SetAttribute(Vesk(L"Continue"), int32_t(GetContinueNumber())),
        element.SetAttribute(Vesk(L"LapsePause"), pause),
        element.SetAttribute(Vesk(L"LapseUnit"), Vesk(unitName)),
        element.SetAttribute(Vesk(L"TriggerWait"), int32_t(0)),
        element.SetAttribute(Vesk(L"InTrigger"), int32_t(m_lInTrigger)),
        element.SetAttribute(Vesk(L"OutTrigger"), int32_t(m_lOutTrigger)),
        element.SetAttribute(Vesk(L"IPSName"), Vesk(name.GetString())),
    };
    // A refused name leaves the settings file unwritten; the attributes are there all the same and
    // the answer is false.
    if (accepted)
        m_pSettings->SaveToFile(path);
    for (const bool ok : written)
        if (!ok)
            return false;
    return accepted;
}

// Reads on after a missing attribute and reports it at the end as false, with what could be read
// already taken over. The lapse gets the number passed in, not the stored one.
bool CMirellJobTimeLapseScan::ReadSettings(const CXML_DOMNode& element, const CString& folder,
                                           LONG& continueNumber, LONG number) {
    bool complete = true;
    int32_t id = 0;
    complete &= element.GetAttribute(Vesk(L"ID"), id);
    SetNumber(number);
    complete &= GetFlag(element, L"Defined", m_bDefined);
    complete &= GetFlag(element, L"Bleach", m_bBleach);
    bool dialog = true;
    if (GetFlag(element, L"BleachDlg", dialog))
        m_bBleachDlg = dialog;
    else
        complete = false;
    complete &= GetFlag(element, L"PreBleachDlg", m_bPreBleachDlg);
    int32_t next = -1;
    if (element.GetAttribute(Vesk(L"Continue"), next))
        continueNumber = next > -1 ? next + (number - id) : next;
    else
        complete = false;
    double pause = 0.0;
    CVeskString unitName;
    const bool hasPause = element.GetAttribute(Vesk(L"LapsePause"), pause);
    const bool hasUnit = element.GetAttribute(Vesk(L"LapseUnit"), unitName);
    // Without a unit the name is empty and the pause is taken as milliseconds, though the lapse
    // then counts as incomplete. SetPause may still raise the value to the minimum.
    if (hasPause)
        SetPause(pause, UnitOfName(CString(unitName.ToWide().c_str())));
    complete &= hasPause && hasUnit;
    int32_t trigger = -1;
    if (element.GetAttribute(Vesk(L"InTrigger"), trigger))
        m_lInTrigger = trigger;
    else
        complete = false;
    if (element.GetAttribute(Vesk(L"OutTrigger"), trigger))
        m_lOutTrigger = trigger;
    else
        complete = false;
    CVeskString settingsName;
    if (element.GetAttribute(Vesk(L"IPSName"), settingsName)) {
        CString path;
        // A refused name ends the reading before the settings file is touched; the attributes read
        // so far stay in effect.
        if (!ResolveInSettingsFolder(folder, CString(settingsName.ToWide().c_str()), path))
            return false;
        // A settings file that cannot be read leaves the lapse incomplete, as a missing attribute does.
        try {
            m_pSettings->LoadFromFile(path);
        } catch (const CLErrorPtr&) {
            complete = false;
        }
    }
    return complete;
}
