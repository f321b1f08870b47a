#pragma once
// Where the numeric routines leave the text of a failure. Callers learn of the failure itself from a
// false result or an untouched output; the text only goes to the general log.

void ReportNumericError(const char* text);
