/*
 * Reaches the time lapses of the job list by job number. GetTimeLapseJob turns a number into a
 * lapse by a lookup and a dynamic_cast, so a missing job and a job of another kind look the same
 * to its callers. Most accessors go through FromLapse and ChangeLapse, which answer a neutral
 * value or do nothing in that case. A continuation is stored at both ends, in the source and in
 * its target. Deletion is refused while the busy flag is set, because the job thread works with
 * pointers into the same list.
 */
#include "jobs/JobMessages.h"
#include "jobs/JobScanControl.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelJobs.h"

#include <algorithm>

LONG CModelJobs::DeleteTimeLapseJobs() {
    // A running lapse may not go, nor the chain it walks.
    if (m_bBusy)
        return 0;
    // The cast accepts classes derived from the lapse too, so they are counted and deleted with
    // it.
    const auto isLapse = [](const std::unique_ptr<CMirellJob>& job) {
        return dynamic_cast<CMirellJobTimeLapseScan*>(job.get()) != nullptr;
    };
    // m_current is a bare pointer into m_jobs. It is cleared before the erase because the cast
    // reads the object, and a later Start would otherwise use a deleted job.
    if (CMirellJob* current = m_current; current && dynamic_cast<CMirellJobTimeLapseScan*>(current))
        m_current = nullptr;
    // Counted before remove_if, which moves the kept pointers forward and leaves the tail
    // unspecified. With button jobs 1 to 4 and lapses 5 and 6 the answer is 2; the job counter is
    // not set back, so the next job created gets 7.
    const auto removed = std::count_if(m_jobs.begin(), m_jobs.end(), isLapse);
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), isLapse), m_jobs.end());
    return LONG(removed);
}

CMirellJobTimeLapseScan* CModelJobs::GetTimeLapseJob(LONG number) const {
    return dynamic_cast<CMirellJobTimeLapseScan*>(FindJob(number));
}

LONG CModelJobs::GetLapseCount() const {
    return LONG(std::count_if(m_jobs.begin(), m_jobs.end(), [](const std::unique_ptr<CMirellJob>& job) {
        return dynamic_cast<CMirellJobTimeLapseScan*>(job.get()) != nullptr;
    }));
}

// With lapses 5 and 7 and a job 6 of another kind, number 7 gives 2, while 6 gives -1 although
// that job exists.
LONG CModelJobs::GetLapseIndex(LONG number) const {
    LONG index = 0;
    for (const auto& job : m_jobs)
        if (dynamic_cast<CMirellJobTimeLapseScan*>(job.get())) {
            ++index;
            if (job->GetNumber() == number)
                return index;
        }
    return -1;
}

CMirellJobTimeLapseScan* CModelJobs::GetLapse(LONG index, LONG& number) const {
    // Grows for lapses alone, since the && stops before ++position for other jobs. It is 1 at the
    // first lapse, so an index of 0 or less finds none.
    LONG position = 0;
    for (const auto& job : m_jobs)
        if (auto* lapse = dynamic_cast<CMirellJobTimeLapseScan*>(job.get()); lapse && ++position == index) {
            number = lapse->GetNumber();
            return lapse;
        }
    number = -1;
    return nullptr;
}

void CModelJobs::ToggleDefinition(LONG number) {
    if (CMirellJob* job = FindJob(number))
        job->Toggle();
}

void CModelJobs::DefineJob(LONG number) {
    if (CMirellJob* job = FindJob(number))
        job->Define();
}

void CModelJobs::ApplyJob(LONG number) {
    if (CMirellJob* job = FindJob(number))
        job->Apply();
}

namespace {

// The lapse's answer, or the neutral value for a number that is not a lapse's.
template <class Value, class Read>
Value FromLapse(const CModelJobs& jobs, LONG number, Value missing, Read read) {
    // Value is deduced from missing alone and the lapse's answer is converted to it. The callers'
    // LONG(-1) therefore fixes the type; a plain -1 would make it int.
    const CMirellJobTimeLapseScan* lapse = jobs.GetTimeLapseJob(number);
    return lapse ? read(*lapse) : missing;
}

// The list is const but the lapse is not: FindJob hands out a changeable job from a const list,
// which also lets the const GetPause come through here.
template <class Change> void ChangeLapse(const CModelJobs& jobs, LONG number, Change change) {
    if (CMirellJobTimeLapseScan* lapse = jobs.GetTimeLapseJob(number))
        change(*lapse);
}

} // namespace

bool CModelJobs::IsDefined(LONG number) const {
    return FromLapse(*this, number, false, [](const auto& lapse) { return lapse.IsDefined(); });
}

void CModelJobs::SetInputTrigger(LONG number, LONG qualifier) {
    ChangeLapse(*this, number, [qualifier](auto& lapse) { lapse.SetInputTrigger(qualifier); });
}

LONG CModelJobs::GetInputTrigger(LONG number) const {
    return FromLapse(*this, number, LONG(-1), [](const auto& lapse) { return lapse.GetInputTrigger(); });
}

void CModelJobs::SetOutputTrigger(LONG number, LONG qualifier) {
    ChangeLapse(*this, number, [qualifier](auto& lapse) { lapse.SetOutputTrigger(qualifier); });
}

LONG CModelJobs::GetOutputTrigger(LONG number) const {
    return FromLapse(*this, number, LONG(-1), [](const auto& lapse) { return lapse.GetOutputTrigger(); });
}

void CModelJobs::SetPreBleachDialog(LONG number, bool open) {
    ChangeLapse(*this, number, [open](auto& lapse) { lapse.SetPreBleachDialog(open); });
}

bool CModelJobs::GetPreBleachDialog(LONG number) const {
    return FromLapse(*this, number, false, [](const auto& lapse) { return lapse.GetPreBleachDialog(); });
}

void CModelJobs::SetBleach(LONG number, bool bleach) {
    ChangeLapse(*this, number, [bleach](auto& lapse) { lapse.SetBleach(bleach); });
}

bool CModelJobs::GetBleach(LONG number) const {
    return FromLapse(*this, number, false, [](const auto& lapse) { return lapse.GetBleach(); });
}

// False has two causes: the number is not a lapse's, or the lapse itself refused the pause.
bool CModelJobs::SetPause(LONG number, double pause, ETUnit unit) {
    CMirellJobTimeLapseScan* lapse = GetTimeLapseJob(number);
    return lapse && lapse->SetPause(pause, unit);
}

// For a number that is not a lapse's both references keep what the caller put in, so they need a
// value beforehand.
void CModelJobs::GetPause(LONG number, double& pause, ETUnit& unit) const {
    ChangeLapse(*this, number, [&](const auto& lapse) { lapse.GetPause(pause, unit); });
}

void CModelJobs::SetContinue(LONG number, LONG targetNumber) {
    CMirellJobTimeLapseScan* source = GetTimeLapseJob(number);
    if (!source)
        return;
    CMirellJobTimeLapseScan* target = GetTimeLapseJob(targetNumber);
    // Read before SetContinueTo replaces it. When unlinking, the back link is cleared only if it
    // still names this source: if 5 and then 6 were linked to 7, unlinking 5 leaves 7 continued
    // from 6.
    CMirellJobTimeLapseScan* previous = source->GetContinueTo();
    source->SetContinueTo(target);
    if (target)
        target->SetContinuedFrom(source);
    else if (previous && previous->GetContinuedFrom() == source)
        previous->SetContinuedFrom(nullptr);
}

LONG CModelJobs::GetContinue(LONG number) const {
    return FromLapse(*this, number, LONG(0), [](const auto& lapse) { return lapse.GetContinueNumber(); });
}

// The neutral value is -1 here but 0 in GetContinue, so one test for "no link" does not serve
// both.
LONG CModelJobs::GetContinuedFrom(LONG number) const {
    return FromLapse(*this, number, LONG(-1),
                     [](const auto& lapse) { return lapse.GetContinuedFromNumber(); });
}

bool CModelJobs::SetAutoSave(LONG number, const CString& name, const CString& description) {
    CMirellJobTimeLapseScan* lapse = GetTimeLapseJob(number);
    return lapse && lapse->SetAutoSave(name, description);
}

LONG CModelJobs::GetAutoSaveResult(LONG number) const {
    return FromLapse(*this, number, LONG(0), [](const auto& lapse) { return lapse.GetAutoSaveResult(); });
}

void CModelJobs::SetThroughput(double bytesPerSecond) {
    // The throughput is set on the class, not on one lapse. A value given while the list holds no
    // lapse is dropped here and not kept for a later one.
    if (GetLapseCount() > 0)
        CMirellJobTimeLapseScan::SetThroughput(bytesPerSecond);
}

void CModelJobs::PublishTimeLapseModified() {
    PublishNew(new TM_TIMELAPSE_Modified);
}

void CModelJobs::EnableTriggerInputs(bool on) {
    CJobScanControl::Get().EnableTriggerInputs(on);
}
