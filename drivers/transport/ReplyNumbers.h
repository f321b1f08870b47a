#pragma once
// Numbers in the replies of serial devices and in their calibration files, read as "%ld" and "%lf"
// read them (blanks skipped, each number ends where its characters end), in the C locale whatever the
// user's. Each returns true when every value was read; values after the first failure keep theirs.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <span>
#include <utility>

bool ScanLongs(const CString& text, std::span<LONG> values);
bool ScanDoubles(const CString& text, std::span<double> values);
bool ScanLongAndDouble(const CString& text, std::pair<LONG, double>& value);
