#pragma once
// Whether a time-lapse may start now, one check for every way of starting one: the time-lapse dialog,
// automation. A time-lapse is a series scan after series scan, so what keeps a series scan from starting
// keeps it too.

#include "platform/classlib/CString.h"

class CModelJobs;
class CModelScanner;

// A physiology measurement scans pass after pass into its live image until its own Stop ends it.
bool PhysiologyMeasurementRuns(const CModelJobs& jobs);
extern const wchar_t* const kMeasurementRunsText;

// The stack has one of its marks alone: the reason no stack series starts, empty while none is missing.
CString MissingStackMarkText(const CModelScanner& scanner);

enum class ETimeLapseRefusal { kNone, kMeasurementRuns, kScanRuns, kStackMarkMissing };

struct STimeLapseRefusal {
    ETimeLapseRefusal refusal = ETimeLapseRefusal::kNone;
    // What the operator or the automation caller is told.
    CString reason;
};

// What keeps a time-lapse from starting now; kNone with no reason when nothing does.
STimeLapseRefusal WhyNoTimeLapseStarts(const CModelJobs& jobs, const CModelScanner& scanner);
