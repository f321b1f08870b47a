#pragma once
// Named values of a scanner setting in the type their reader expects. A setting file from outside may
// hold a text where a number belongs: a record of another type is converted in the C locale, and one
// that does not convert counts as absent and leaves a log entry.

#include "automation/core/ScannerSetting.h"

namespace scanner_setting_values {

// The first record of the identifier converted to the type; false when there is none or it does not
// convert.
bool Read(const CScannerSetting& setting, const CString& identifier, VARTYPE type, CLVariant& value);
bool ReadLong(const CScannerSetting& setting, const CString& identifier, LONG& value);
bool ReadDouble(const CScannerSetting& setting, const CString& identifier, double& value);
bool ReadString(const CScannerSetting& setting, const CString& identifier, CString& value);
// A byte flag: on when the stored byte is 1.
bool ReadByteFlag(const CScannerSetting& setting, const CString& identifier, bool& value);
// A boolean: on when not 0.
bool ReadBool(const CScannerSetting& setting, const CString& identifier, bool& value);

// Appends a record with data 0.
void Add(CScannerSetting& setting, const CString& identifier, const CString& description,
         const VARIANT& value, const CString& unit = CString());

} // namespace scanner_setting_values
