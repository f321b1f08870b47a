#pragma once
// The bus messages through which the acquisition jobs report to the rest of the program.

#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

// A job's scan work is over; only the job that the job list started carries the final flag.
class TM_JobsFinished : public CLSubscriptive {
public:
    explicit TM_JobsFinished(bool final) : m_bFinal(final) {}
    bool IsFinal() const { return m_bFinal; }

private:
    bool m_bFinal;
};

// The target images are ready and the scan is about to start.
class TM_JobPrepareReady : public CLSubscriptive {};

class TM_JobBeforesScan : public CLSubscriptive {};

class TM_JobTimeLapseWorking : public CLSubscriptive {
public:
    explicit TM_JobTimeLapseWorking(LONG state) : m_state(state) {}
    LONG GetState() const { return m_state; }

private:
    LONG m_state;
};

// One measured frame of the physiology job.
class TM_JobPhysiologieChanged : public CLSubscriptive {
public:
    LONG values[3] = {0, 0, 0};
    double measures[3] = {0.0, 0.0, 0.0};
    LONG last = 0;
};

class TM_JobBioMapWorking : public CLSubscriptive {
public:
    explicit TM_JobBioMapWorking(LONG progress) : m_progress(progress) {}
    explicit TM_JobBioMapWorking(CString text) : m_text(std::move(text)) {}
    LONG GetProgress() const { return m_progress; }
    const CString& GetText() const { return m_text; }

private:
    LONG m_progress = 0;
    CString m_text;
};

class TM_JobBioMapFinish : public CLSubscriptive {
public:
    explicit TM_JobBioMapFinish(LONG result) : m_result(result) {}
    LONG GetResult() const { return m_result; }

private:
    LONG m_result;
};

// A lapse was changed through the automation interface.
class TM_TIMELAPSE_Modified : public CLSubscriptive {};
