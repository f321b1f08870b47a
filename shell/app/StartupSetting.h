#pragma once
// What the user chose to start with, once the main frame is there: the instrument setting (a file that
// is missing or of the wrong kind costs the choice, the operator is told and the start goes on; other
// errors of the instrument stop the step) and the standard image windows.

#include "platform/classlib/CString.h"

#include <functional>

class CSurfaceData;

// Loads the surface data's start-up setting with load unless it is empty or the instrument is not
// initialised. An error with code E_HW_FS_TYPE or E_CANNOTLOADFILE is shown with the start-up box and
// clears the name; another CLErrorPtr is shown and goes on to the caller; any other exception is logged
// as a critical error, shown, and clears the name.
void LoadStartupSetting(CSurfaceData& data, bool instrumentInitialized,
                        const std::function<void(const CString&)>& load);

// How many new experiments, each in a standard image window, the start opens: one on a start from the
// company profile, else as many as the workspace options ask for (none below one).
int StartExperimentCount(const CSurfaceData& data, bool companyProfileStart);
