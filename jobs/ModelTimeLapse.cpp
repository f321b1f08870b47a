/*
 * Gives automation callers control of the time-lapse jobs in a job list. Members that act on one
 * lapse go through ChangeLapse, which finds the parent list, turns the 1-based lapse index into a
 * job number, runs a small lambda on it and publishes a modification when the lambda returns true.
 * Members that concern the whole list, or that answer a value, call Jobs() themselves and return
 * E_FAIL without a list. S_FALSE is a success code, so a caller that tests only for failure does
 * not notice an index without a lapse.
 */
#include "jobs/ModelTimeLapse.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelJobs.h"
#include "jobs/TimeLapseStartCheck.h"

IMPLEMENT_DYNAMIC(CModelTimeLapse, CModel)

namespace {

// A refused start is the caller's error, with a reason the caller can read; nothing is started.
[[noreturn]] void RefuseStart(const CString& reason) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(reason, L"TimeLapse", __LINE__));
}

} // namespace

CModelJobs* CModelTimeLapse::Jobs() const {
    // Null both without a parent and with a parent of another type, so each caller tests the
    // result before using it.
    return dynamic_cast<CModelJobs*>(GetParent());
}

template <class Change> HRESULT CModelTimeLapse::ChangeLapse(LONG lapse, Change&& change) {
    return AutomationCall([&]() -> HRESULT {
        CModelJobs* jobs = Jobs();
        if (!jobs)
            return E_FAIL;
        // Written by GetLapse; the lambdas see it only after the lookup has succeeded.
        LONG number = -1;
        if (!jobs->GetLapse(lapse, number))
            return S_FALSE;
        // The lambda's result says whether the lapse was changed, not whether the call succeeded:
        // false still ends in S_OK, only without a notice to the list's listeners.
        if (change(*jobs, number))
            jobs->PublishTimeLapseModified();
        return S_OK;
    });
}

HRESULT CModelTimeLapse::Start(LONG lapse) {
    return ChangeLapse(lapse, [this](CModelJobs& jobs, LONG number) {
        // Must come before the next check, which dereferences the scanner. Both checks run after
        // the index lookup, so an index without a lapse answers S_FALSE even when a start would be
        // refused.
        if (!m_scanner)
            RefuseStart(L"No scanner to run a time-lapse with!");
        const STimeLapseRefusal refusal = WhyNoTimeLapseStarts(jobs, *m_scanner);
        if (refusal.refusal != ETimeLapseRefusal::kNone)
            RefuseStart(refusal.reason);
        jobs.StartJobByNumber(number);
        return false;
    });
}

HRESULT CModelTimeLapse::Define(LONG lapse) {
    return ChangeLapse(lapse, [](CModelJobs& jobs, LONG number) {
        jobs.DefineJob(number);
        return true;
    });
}

HRESULT CModelTimeLapse::Undefine(LONG lapse) {
    return ChangeLapse(lapse, [](CModelJobs& jobs, LONG number) {
        // The list is asked to toggle here, so without this test a call on an undefined lapse
        // would define it.
        if (!jobs.IsDefined(number))
            return false;
        jobs.ToggleDefinition(number);
        return true;
    });
}

HRESULT CModelTimeLapse::Apply(LONG lapse) {
    return ChangeLapse(lapse, [](CModelJobs& jobs, LONG number) {
        jobs.ApplyJob(number);
        return true;
    });
}

HRESULT CModelTimeLapse::EnableBleach(LONG lapse, BOOL enable) {
    return ChangeLapse(lapse, [enable](CModelJobs& jobs, LONG number) {
        jobs.SetBleach(number, enable != 0);
        return true;
    });
}

HRESULT CModelTimeLapse::EnableBleachDialog(LONG lapse, BOOL enable) {
    return ChangeLapse(lapse, [enable](CModelJobs& jobs, LONG number) {
        jobs.SetPreBleachDialog(number, enable != 0);
        return true;
    });
}

HRESULT CModelTimeLapse::SetPause(LONG lapse, double pause, ETUnit unit) {
    return ChangeLapse(lapse, [pause, unit](CModelJobs& jobs, LONG number) {
        jobs.SetPause(number, pause, unit);
        return true;
    });
}

HRESULT CModelTimeLapse::SetContinue(LONG lapse, LONG toContinue) {
    return ChangeLapse(lapse, [toContinue](CModelJobs& jobs, LONG number) {
        // The lapse to continue with is also given as an index and needs its own translation; -1
        // is what reaches SetContinue if the lookup writes nothing.
        LONG target = -1;
        jobs.GetLapse(toContinue, target);
        jobs.SetContinue(number, target);
        return true;
    });
}

HRESULT CModelTimeLapse::SetInputTrigger(LONG lapse, ETriggerQualifier qualifier) {
    return ChangeLapse(lapse, [qualifier](CModelJobs& jobs, LONG number) {
        jobs.SetInputTrigger(number, qualifier);
        return true;
    });
}

HRESULT CModelTimeLapse::SetOutputTrigger(LONG lapse, ETriggerQualifier qualifier) {
    return ChangeLapse(lapse, [qualifier](CModelJobs& jobs, LONG number) {
        jobs.SetOutputTrigger(number, qualifier);
        return true;
    });
}

HRESULT CModelTimeLapse::Load(BSTR /*path*/) {
    return S_FALSE;
}

HRESULT CModelTimeLapse::Save(BSTR /*path*/) {
    return S_FALSE;
}

HRESULT CModelTimeLapse::Reset() {
    return AutomationCall([&]() -> HRESULT {
        CModelJobs* jobs = Jobs();
        if (!jobs)
            return E_FAIL;
        LONG number = -1;
        // Walks the indices 1, 2, 3 and so on until the list has no lapse there; undefining must
        // therefore not shift the indices of the lapses still to come.
        for (LONG index = 1; CMirellJobTimeLapseScan* lapse = jobs->GetLapse(index, number); ++index)
            lapse->Undefine();
        return S_OK;
    });
}

HRESULT CModelTimeLapse::Stop() {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return E_FAIL;
    jobs->StopCurrentJob();
    return S_OK;
}

HRESULT CModelTimeLapse::ActivateInputTriggers(BOOL enable) {
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return E_FAIL;
    // Applies to the list as a whole, so there is no lapse to look up and the notice is published
    // here instead of by ChangeLapse.
    jobs->EnableTriggerInputs(enable != 0);
    jobs->PublishTimeLapseModified();
    return S_OK;
}

HRESULT CModelTimeLapse::AddLapse(LONG* lapse) {
    if (!lapse)
        return E_POINTER;
    return AutomationCall([&]() -> HRESULT {
        CModelJobs* jobs = Jobs();
        if (!jobs)
            return E_FAIL;
        CString name;
        // With two lapses the name is "Lapse 3". If a job already bears it, that job's index is
        // answered and no new one is created.
        name.Format(L"Lapse %d", int(jobs->GetLapseCount() + 1));
        CMirellJob* existing = jobs->FindJobByDisplayName(name);
        const LONG number = existing ? existing->GetNumber() : jobs->CreateJob(L"JOB_TIMELAPSE", name);
        *lapse = jobs->GetLapseIndex(number);
        return S_OK;
    });
}

HRESULT CModelTimeLapse::LapseCount(LONG* count) {
    if (!count)
        return E_POINTER;
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return E_FAIL;
    *count = jobs->GetLapseCount();
    return S_OK;
}

HRESULT CModelTimeLapse::GetContinue(LONG lapse, LONG* toContinue) {
    if (!toContinue)
        return E_POINTER;
    *toContinue = -1;
    CModelJobs* jobs = Jobs();
    if (!jobs)
        return E_FAIL;
    LONG number = -1;
    CMirellJobTimeLapseScan* source = jobs->GetLapse(lapse, number);
    if (!source)
        return S_FALSE;
    // The reverse of SetContinue: the job number is turned back into an index. S_OK with -1 means
    // that the lapse exists but continues with no other.
    if (const CMirellJobTimeLapseScan* next = source->GetContinueTo())
        *toContinue = jobs->GetLapseIndex(next->GetNumber());
    return S_OK;
}
