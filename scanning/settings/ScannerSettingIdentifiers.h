#pragma once
// The scan settings' own named values in a scanner setting: identifier, description, value type, unit
// and the setting group under which each is read back. Images and instrument parameter setting files
// store them, so the texts are a stored format.

#include "automation/core/ScannerSetting.h"

namespace scanner_setting_identifiers {

// Rows in the order the scan settings write them.
enum EIdentifier : int {
    kChannels,
    kChannelMask,
    kLogicalChannelMask,
    kZUseMode,
    kValidBegin,
    kValidEnd,
    kBegin,
    kEnd,
    kSections,
    kStepSize,
    kZoom,
    kScanMode,
    kFormatIn,
    kFormatOut,
    kLines,
    kPages,
    kSizeX,
    kSizeY,
    kSizeZ,
    kVoxelX,
    kVoxelY,
    kVoxelZ,
    kRepeatActions,
    kDelayHours,
    kDelayMinutes,
    kDelaySeconds,
    kDelayMilliseconds,
    kMinimizeMode,
    kValidLambdaBegin,
    kValidLambdaEnd,
    kLambdaSections,
    // One record per channel: the identifier ends in the channel from 0, the description in it from 1.
    kLambdaBeginLeft,
    kLambdaBeginRight,
    kLambdaEndLeft,
    kLambdaEndRight,
    kIdentifierCount
};

// The setting groups under which the values are read back, and the two cases besides them.
constexpr int kGroupZUse = 1000;
constexpr int kGroupBeginEnd = 2000;
constexpr int kGroupStack = 3000;
constexpr int kGroupScanMode = 4000;
constexpr int kGroupScanFormat = 5000;
constexpr int kGroupTime = 6000;
constexpr int kGroupLambda = 7000;
constexpr int kReadAlways = 0;
constexpr int kNeverRead = -1;

struct SIdentifier {
    const wchar_t* identifier;
    const wchar_t* description;
    VARTYPE type;
    // Null where the unit is the text of the value's quantity.
    const wchar_t* unit;
    int group;
};

const SIdentifier& Get(EIdentifier id);
CString IdentifierOf(EIdentifier id, LONG channel = 0);

// Appends the row's record with the value in the row's type. The unit given is taken where the row has
// none of its own.
void Write(CScannerSetting& setting, EIdentifier id, const VARIANT& value, LONG channel = 0,
           const CString& unit = CString());
void WriteLong(CScannerSetting& setting, EIdentifier id, LONG value, LONG channel = 0);
void WriteDouble(CScannerSetting& setting, EIdentifier id, double value, LONG channel = 0,
                 const CString& unit = CString());

// The row's value converted to the row's type; false, leaving the output, when it is absent or does not
// convert.
bool ReadLong(const CScannerSetting& setting, EIdentifier id, LONG& value, LONG channel = 0);
bool ReadDouble(const CScannerSetting& setting, EIdentifier id, double& value, LONG channel = 0);
bool ReadFlag(const CScannerSetting& setting, EIdentifier id, bool& value);
bool ReadString(const CScannerSetting& setting, EIdentifier id, CString& value);

} // namespace scanner_setting_identifiers
