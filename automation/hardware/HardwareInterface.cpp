/*
 * Describes the Hardware interface to automation in two tables joined by the member id. The first
 * gives names, ids and argument types for the type library; the second leads an id and call kind
 * to the C++ method. A caller that looks up SetPhase by name gets 0xc9, and a call with 0xc9 has
 * to end in Hardware::SetPhase. Both tables hold the same ids in the same order, and an added or
 * changed member needs its row in each.
 */
#include "automation/hardware/HardwareInterface.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// The types mirror the C++ signatures: double is VT_R8, and LONG, BOOL and the enumerations are
// VT_I4. BOOL is a 32-bit int, so the 16-bit VT_BOOL would not fit it. A result pointer becomes
// VT_BYREF with PARAMFLAG_FOUT: GetDetectorGain(channel, double*) is VT_I4 followed by VT_BYREF |
// VT_R8. Ids have gaps, as between 0xca and 0xcd; automation clients may store an id when they are
// built, so existing numbers must stay as they are.
constexpr MemberInfo kHardwareMembers[] = {
    {u"SetPhase", 0xc9, INVOKE_FUNC, {{u"Value", VT_R8}}},
    {u"SetDetectorGain", 0xca, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"Value", VT_R8}}},
    PropertyGet(u"Microscope", 0xcd, VT_DISPATCH),
    PropertyGet(u"Spectrophotometer", 0xce, VT_DISPATCH),
    PropertyGet(u"Laser", 0xcf, VT_DISPATCH),
    PropertyGet(u"Panelbox", 0xd0, VT_DISPATCH),
    {u"GetDetectorGain",
     0xd5,
     INVOKE_FUNC,
     {{u"Channel", VT_I4}, {u"Value", VT_BYREF | VT_R8, PARAMFLAG_FOUT}}},
    {u"GetPhase", 0xd6, INVOKE_FUNC, {{u"Value", VT_BYREF | VT_R8, PARAMFLAG_FOUT}}},
    {u"SetFilter", 0xd8, INVOKE_FUNC, {{u"FilterWheel", VT_I4}, {u"nFilterIndex", VT_I4}}},
    {u"SetFilterName", 0xd9, INVOKE_FUNC, {{u"FilterWheel", VT_I4}, {u"FilterName", VT_BSTR}}},
    {u"GetFilter",
     0xda,
     INVOKE_FUNC,
     {{u"FilterWheel", VT_I4}, {u"nFilterIndex", VT_BYREF | VT_I4, PARAMFLAG_FOUT}}},
    {u"GetFilterName",
     0xdb,
     INVOKE_FUNC,
     {{u"FilterWheel", VT_I4}, {u"FilterName", VT_BYREF | VT_BSTR, PARAMFLAG_FOUT}}},
    {u"SetDetectorOffset", 0xe6, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"Value", VT_R8}}},
    {u"GetDetectorOffset",
     0xe7,
     INVOKE_FUNC,
     {{u"Channel", VT_I4}, {u"Value", VT_BYREF | VT_R8, PARAMFLAG_FOUT}}},
    {u"SetDetUnitPreampMode", 0xe8, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"EPreampMode", VT_I4}}},
    {u"GetDetUnitPreampMode",
     0xe9,
     INVOKE_FUNC,
     {{u"Channel", VT_I4}, {u"EPreampMode", VT_BYREF | VT_I4, PARAMFLAG_FOUT}}},
    {u"AutoCalibrateDetectionUnit", 0xea, INVOKE_FUNC, {{u"Channel", VT_I4}}},
    {u"SetRefCorrection", 0xef, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"Val", VT_I4}}},
    {u"GetRefCorrection",
     0xf0,
     INVOKE_FUNC,
     {{u"Channel", VT_I4}, {u"pVal", VT_BYREF | VT_I4, PARAMFLAG_FOUT}}},
    PropertyGet(u"SystemType", 0xf2, VT_I4),
    PropertyGet(u"PFN", 0xf4, VT_DISPATCH),
    {u"EnableBeamParking", 0xf5, INVOKE_FUNC, {}},
    {u"EnableDevicePolling", 0xf6, INVOKE_FUNC, {{u"Enable", VT_I4}}},
    {u"SetPhaseY", 0xf7, INVOKE_FUNC, {{u"Value", VT_R8}}},
    {u"GetPhaseY", 0xf8, INVOKE_FUNC, {{u"Value", VT_BYREF | VT_R8, PARAMFLAG_FOUT}}},
};

} // namespace

// A const at namespace scope is normally private to its source file. The extern declaration in the
// included header is what makes this one linkable from elsewhere, while the member array stays
// local.
const platform::com::InterfaceInfo kHardwareInterface = {u"Hardware", IID_Hardware, nullptr,
                                                         kHardwareMembers};

// The method is a template argument, so a misspelt or removed method stops the build. A wrong id
// does not: it would send the call to another method than the type library promises. Properties
// appear under their getter, so SystemType in the member list is get_SystemType here, with
// INVOKE_PROPERTYGET in place of INVOKE_FUNC.
std::span<const platform::com::DispatchEntry> CLComInterface<Hardware>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Hardware::SetPhase>(0xc9, INVOKE_FUNC),
        DispatchTo<&Hardware::SetDetectorGain>(0xca, INVOKE_FUNC),
        DispatchTo<&Hardware::get_Microscope>(0xcd, INVOKE_PROPERTYGET),
        DispatchTo<&Hardware::get_Spectrophotometer>(0xce, INVOKE_PROPERTYGET),
        DispatchTo<&Hardware::get_Laser>(0xcf, INVOKE_PROPERTYGET),
        DispatchTo<&Hardware::get_Panelbox>(0xd0, INVOKE_PROPERTYGET),
        DispatchTo<&Hardware::GetDetectorGain>(0xd5, INVOKE_FUNC),
        DispatchTo<&Hardware::GetPhase>(0xd6, INVOKE_FUNC),
        DispatchTo<&Hardware::SetFilter>(0xd8, INVOKE_FUNC),
        DispatchTo<&Hardware::SetFilterName>(0xd9, INVOKE_FUNC),
        DispatchTo<&Hardware::GetFilter>(0xda, INVOKE_FUNC),
        DispatchTo<&Hardware::GetFilterName>(0xdb, INVOKE_FUNC),
        DispatchTo<&Hardware::SetDetectorOffset>(0xe6, INVOKE_FUNC),
        DispatchTo<&Hardware::GetDetectorOffset>(0xe7, INVOKE_FUNC),
        DispatchTo<&Hardware::SetDetUnitPreampMode>(0xe8, INVOKE_FUNC),
        DispatchTo<&Hardware::GetDetUnitPreampMode>(0xe9, INVOKE_FUNC),
        DispatchTo<&Hardware::AutoCalibrateDetectionUnit>(0xea, INVOKE_FUNC),
        DispatchTo<&Hardware::SetRefCorrection>(0xef, INVOKE_FUNC),
        DispatchTo<&Hardware::GetRefCorrection>(0xf0, INVOKE_FUNC),
        DispatchTo<&Hardware::get_SystemType>(0xf2, INVOKE_PROPERTYGET),
        DispatchTo<&Hardware::get_PFN>(0xf4, INVOKE_PROPERTYGET),
        DispatchTo<&Hardware::EnableBeamParking>(0xf5, INVOKE_FUNC),
        DispatchTo<&Hardware::EnableDevicePolling>(0xf6, INVOKE_FUNC),
        DispatchTo<&Hardware::SetPhaseY>(0xf7, INVOKE_FUNC),
        DispatchTo<&Hardware::GetPhaseY>(0xf8, INVOKE_FUNC),
    };
    // The span only points at the rows. They are static, so it stays valid after the return.
    return table;
}
