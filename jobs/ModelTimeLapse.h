#pragma once
// The automation object "TimeLapse" of the job list: a child model of the list that turns the members'
// 1-based lapse indices into job numbers and forwards to the list's lapse operations. The list's own
// operations share names and arguments with the members, so the interface lives beside it; once the
// list has gone, every member fails. A start is refused with an error saying why, as the time-lapse
// dialog's Start is, while a physiology measurement or a scan runs or the stack has one mark alone.

#include "automation/core/Model.h"
#include "automation/core/TimeLapseInterface.h"

class CModelJobs;
class CModelScanner;

class CModelTimeLapse : public CModelWith<TimeLapse> {
    DECLARE_DYNAMIC(CModelTimeLapse)
public:
    // The scanner whose state a start is checked against; a start without one fails.
    void SetScanner(const CModelScanner* scanner) { m_scanner = scanner; }

    HRESULT Start(LONG lapse) override;
    HRESULT Define(LONG lapse) override;
    HRESULT Undefine(LONG lapse) override;
    HRESULT Apply(LONG lapse) override;
    HRESULT EnableBleach(LONG lapse, BOOL enable) override;
    HRESULT EnableBleachDialog(LONG lapse, BOOL enable) override;
    HRESULT SetPause(LONG lapse, double pause, ETUnit unit) override;
    HRESULT SetContinue(LONG lapse, LONG toContinue) override;
    HRESULT SetInputTrigger(LONG lapse, ETriggerQualifier qualifier) override;
    HRESULT SetOutputTrigger(LONG lapse, ETriggerQualifier qualifier) override;
    // Lapse files are the time-lapse dialog's: both answer S_FALSE.
    HRESULT Load(BSTR path) override;
    HRESULT Save(BSTR path) override;
    HRESULT Reset() override;
    HRESULT Stop() override;
    HRESULT ActivateInputTriggers(BOOL enable) override;
    HRESULT AddLapse(LONG* lapse) override;
    HRESULT LapseCount(LONG* count) override;
    HRESULT GetContinue(LONG lapse, LONG* toContinue) override;

private:
    CModelJobs* Jobs() const;
    // Runs the change on the lapse's job number and publishes the change; S_FALSE for no lapse.
    template <class Change> HRESULT ChangeLapse(LONG lapse, Change&& change);

    const CModelScanner* m_scanner = nullptr;
};
