/*
 * Maps each identifier of the scan settings to its stored name, description, type, unit and group,
 * and moves values to and from a scanner setting through that table. Write converts a value to the
 * row's type and passes it on with the row's texts; the read functions look a record up by the
 * same stored name, so both sides agree on it. The group is only data here: no read function
 * checks it, so callers compare it with their mask themselves. The table is constant and there is
 * no other state.
 */
#include "scanning/settings/ScannerSettingIdentifiers.h"

#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/core/ScannerSettingValues.h"

#include <array>
#include <cassert>

namespace scanner_setting_identifiers {

namespace {

// The zoom's group number belongs to the instrument settings mask and is taken from there, so the
// two cannot drift apart.
constexpr int kGalvoZoom = CInstrumentSettingsMask::kGroupGalvoZoom;

// Get indexes this table by the enumeration's value, so the rows must keep the enumerators' order.
// Too many rows fail to compile, but a forgotten one does not: the rows after it shift up and the
// last stays zeroed, with null texts.
const std::array<SIdentifier, kIdentifierCount> kTable{{
    {L"nChannels", L"Channels", VT_I4, L"", kReadAlways},
    {L"dwChannelMask", L"", VT_I4, L"", kNeverRead},
    {L"dwLogiChMask", L"", VT_I4, L"", kNeverRead},
    {L"eZUseMode", L"", VT_I4, L"", kGroupZUse},
    {L"bValidBegin", L"", VT_UI1, L"", kGroupBeginEnd},
    {L"bValidEnd", L"", VT_UI1, L"", kGroupBeginEnd},
    {L"nBegin", L"", VT_I4, L"", kGroupBeginEnd},
    {L"nEnd", L"", VT_I4, L"", kGroupBeginEnd},
    {L"nSections", L"Sections", VT_I4, L"", kGroupStack},
    {L"dblStepSize", L"StepSize", VT_R8, nullptr, kGroupStack},
    {L"dblZoom", L"Zoom", VT_R8, L"", kGalvoZoom},
    {L"csScanMode", L"ScanMode", VT_BSTR, L"", kGroupScanMode},
    {L"nFormatInDimension", L"Format-Width", VT_I4, L"", kGroupScanFormat},
    {L"nFormatOutDimension", L"Format-Height", VT_I4, L"", kGroupScanFormat},
    {L"nLines", L"", VT_I4, L"", kGroupTime},
    {L"nPages", L"", VT_I4, L"", kGroupTime},
    {L"dblSizeX", L"Size-Width", VT_R8, nullptr, kNeverRead},
    {L"dblSizeY", L"Size-Height", VT_R8, nullptr, kNeverRead},
    {L"dblSizeZ", L"Size-Depth", VT_R8, nullptr, kNeverRead},
    {L"dblVoxelX", L"Voxel-Width", VT_R8, nullptr, kNeverRead},
    {L"dblVoxelY", L"Voxel-Height", VT_R8, nullptr, kNeverRead},
    {L"dblVoxelZ", L"Voxel-Depth", VT_R8, nullptr, kNeverRead},
    {L"nRepeatActions", L"Iterations", VT_I4, L"", kGroupTime},
    {L"nDelayTime_h", L"Delay[h]", VT_I4, L"h", kGroupTime},
    {L"nDelayTime_min", L"Delay[min]", VT_I4, L"min", kGroupTime},
    {L"nDelayTime_s", L"Delay[s]", VT_I4, L"s", kGroupTime},
    {L"nDelayTime_ms", L"Delay[ms]", VT_I4, L"ms", kGroupTime},
    {L"bMinimizeMode", L"", VT_UI1, L"", kGroupTime},
    {L"bValidLambdaBegin", L"", VT_UI1, L"", kGroupLambda},
    {L"bValidLambdaEnd", L"", VT_UI1, L"", kGroupLambda},
    {L"nLambdaSections", L"Lambda-Sections", VT_I4, L"", kGroupLambda},
    {L"dblLambdaBeginLeft_%d", L"LambdaBeginLeft %d", VT_R8, L"", kGroupLambda},
    {L"dblLambdaBeginRight_%d", L"LambdaBeginRight %d", VT_R8, L"", kGroupLambda},
    {L"dblLambdaEndLeft_%d", L"LambdaEndLeft %d", VT_R8, L"", kGroupLambda},
    {L"dblLambdaEndRight_%d", L"LambdaEndRight %d", VT_R8, L"", kGroupLambda},
}};

// Relies on the four lambda border identifiers being neighbours in the enumeration. A new one
// placed between them would have its texts treated as format patterns.
bool IsPerChannel(EIdentifier id) {
    return id >= kLambdaBeginLeft && id <= kLambdaEndRight;
}

// People count channels from 1 and the stored name counts from 0: channel 0 of kLambdaBeginLeft is
// described as "LambdaBeginLeft 1" and stored as "dblLambdaBeginLeft_0".
CString DescriptionOf(EIdentifier id, LONG channel) {
    if (!IsPerChannel(id))
        return Get(id).description;
    CString description;
    description.Format(Get(id).description, int(channel + 1));
    return description;
}

} // namespace

const SIdentifier& Get(EIdentifier id) {
    // The assertion disappears when NDEBUG is defined, and the index is then used unchecked, so
    // callers must pass a real row and not kIdentifierCount.
    assert(id >= 0 && id < kIdentifierCount);
    return kTable[size_t(id)];
}

CString IdentifierOf(EIdentifier id, LONG channel) {
    if (!IsPerChannel(id))
        return Get(id).identifier;
    CString identifier;
    identifier.Format(Get(id).identifier, int(channel));
    return identifier;
}

void Write(CScannerSetting& setting, EIdentifier id, const VARIANT& value, LONG channel,
           const CString& unit) {
    const SIdentifier& row = Get(id);
    CLVariant typed;
    // A value that does not convert is stored in its own type instead of being lost, for instance
    // 300 for a VT_UI1 row.
    if (FAILED(typed.ChangeType(row.type, &value)))
        typed = value;
    // Only a null unit in the row lets the caller's unit through; otherwise the row's unit wins.
    scanner_setting_values::Add(setting, IdentifierOf(id, channel), DescriptionOf(id, channel), typed,
                                row.unit ? CString(row.unit) : unit);
}

void WriteLong(CScannerSetting& setting, EIdentifier id, LONG value, LONG channel) {
    Write(setting, id, CLVariant(value), channel);
}

void WriteDouble(CScannerSetting& setting, EIdentifier id, double value, LONG channel, const CString& unit) {
    Write(setting, id, COleVariant(value), channel, unit);
}

bool ReadLong(const CScannerSetting& setting, EIdentifier id, LONG& value, LONG channel) {
    return scanner_setting_values::ReadLong(setting, IdentifierOf(id, channel), value);
}

bool ReadDouble(const CScannerSetting& setting, EIdentifier id, double& value, LONG channel) {
    return scanner_setting_values::ReadDouble(setting, IdentifierOf(id, channel), value);
}

bool ReadFlag(const CScannerSetting& setting, EIdentifier id, bool& value) {
    return scanner_setting_values::ReadByteFlag(setting, IdentifierOf(id), value);
}

bool ReadString(const CScannerSetting& setting, EIdentifier id, CString& value) {
    return scanner_setting_values::ReadString(setting, IdentifierOf(id), value);
}

} // namespace scanner_setting_identifiers
