#pragma once
// The instrument parameter setting file (".IPS"): a 16-bit version word 1, then the archive of the
// filter setting and the archive of the scanner setting.

#include "platform/classlib/CString.h"

class CFilterSetting;
class CScannerSetting;

namespace instrument_setting_file {

// Replaces the file whole, so that a failed save keeps the old one as it was. Answers whether the file
// is new. Throws 0x20000003 with the path when it cannot be written.
bool Save(CFilterSetting& filter, CScannerSetting& scanner, const CString& path);
// Empties both settings, then reads the file into them. A missing or unreadable file, another version
// or a cut or damaged archive throws 0x20000002 with the path and leaves both settings empty.
void Load(CFilterSetting& filter, CScannerSetting& scanner, const CString& path);

} // namespace instrument_setting_file
