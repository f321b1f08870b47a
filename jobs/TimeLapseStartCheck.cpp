/*
 * Decides whether a time-lapse may start and supplies the text for a refusal. WhyNoTimeLapseStarts
 * asks its questions in a fixed order and returns the first obstacle, so a caller sees one reason
 * at a time.
 */
#include "jobs/TimeLapseStartCheck.h"

#include "jobs/MirellJobPhysiologie.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"

const wchar_t* const kMeasurementRunsText =
    L"A physiology measurement is running: its frames go into its live image until it is stopped, and no "
    L"other scan starts or stops meanwhile.\n\nEnd it with Stop on the Physiology page first.";

bool PhysiologyMeasurementRuns(const CModelJobs& jobs) {
    // The cast gives null both when no job runs and when the running job is of another type.
    const auto* measurement = dynamic_cast<const CMirellJobPhysiologie*>(jobs.GetRunningJob());
    return measurement && measurement->IsRunning();
}

CString MissingStackMarkText(const CModelScanner& scanner) {
    // Equal flags mean both marks or neither, which is a complete stack or a single section. Past
    // this line exactly one mark is set, so a single flag tells which is missing.
    if (!scanner.CanSetBegin() || scanner.IsBeginSet() == scanner.IsEndSet())
        return {};
    const wchar_t* missing = scanner.IsBeginSet() ? L"end" : L"begin";
    CString text;
    text.Format(L"The stack has no %ls mark: a stack series needs both marks, and none is started.\n\nSet "
                L"the %ls in the Series scan panel, or clear the %ls mark for a single section.",
                missing, missing, scanner.IsBeginSet() ? L"begin" : L"end");
    return text;
}

STimeLapseRefusal WhyNoTimeLapseStarts(const CModelJobs& jobs, const CModelScanner& scanner) {
    // Asked before the general scan check, so that a running measurement gets the text that names
    // its own Stop.
    if (PhysiologyMeasurementRuns(jobs))
        return {ETimeLapseRefusal::kMeasurementRuns, kMeasurementRunsText};
    if (scanner.IsScanRunning())
        return {ETimeLapseRefusal::kScanRuns,
                L"A scan is running, and no time-lapse starts meanwhile.\n\nStop the scan first."};
    if (CString missing = MissingStackMarkText(scanner); !missing.IsEmpty())
        return {ETimeLapseRefusal::kStackMarkMissing, missing};
    return {};
}
