/*
 * Holds the type-library descriptions and dispatch tables of Microscope and PFN. For each
 * interface, the member list tells automation clients which id a name has, and Table() leads that
 * id to the C++ method, so the two must agree row by row.
 */
#include "automation/hardware/MicroscopeInterfaces.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// Ids count within one interface: 0xc9 is GetActiveSlot here and SetPhase in Hardware. The BOOL
// turn is passed as VT_I4, matching its 32 bits.
constexpr MemberInfo kMicroscopeMembers[] = {
    PropertyGet(u"Stage", 0xc8, VT_DISPATCH),
    {u"GetActiveSlot", 0xc9, INVOKE_FUNC, {{u"pVal", VT_BYREF | VT_I4, PARAMFLAG_FOUT}}},
    {u"SetActiveSlot", 0xca, INVOKE_FUNC, {{u"newVal", VT_I4}, {u"Turn", VT_I4}}},
    PropertyGet(u"SlotCount", 0xcb, VT_I4),
    {u"StartFastAF", 0xcc, INVOKE_FUNC, {{u"NumberOfSamples", VT_I4}}},
    {u"SwitchTubeExit", 0xcd, INVOKE_FUNC, {{u"eType", VT_I4}}},
};

// One string goes in and one comes back through the by-reference BSTR.
constexpr MemberInfo kPFNMembers[] = {
    {u"SetEnv", 0x12c, INVOKE_FUNC, {{u"INcmd", VT_BSTR}, {u"Outcmd", VT_BYREF | VT_BSTR, PARAMFLAG_FOUT}}},
};

// Publishes the enumerators under their C++ names. A new tube exit in the header needs an entry
// here to be visible in the type library.
constexpr platform::com::EnumValueInfo kTubeExitValues[] = {
    {u"eScanPort", eScanPort},     {u"eVisualPort", eVisualPort}, {u"eCameraPort", eCameraPort},
    {u"eMPScanPort", eMPScanPort}, {u"eUserPort", eUserPort},     {u"eUnknownPort", eUnknownPort},
};

} // namespace

const platform::com::InterfaceInfo kMicroscopeInterface = {u"Microscope", IID_Microscope, nullptr,
                                                           kMicroscopeMembers};
const platform::com::InterfaceInfo kPFNInterface = {u"PFN", IID_PFN, nullptr, kPFNMembers};
const platform::com::EnumInfo kMicroscopeTubeExitTypeEnum = {u"EMicroscopeTubeExitType",
                                                             GUID_EMicroscopeTubeExitType, kTubeExitValues};

// Stage and SlotCount are property reads, the other four are method calls; each flag matches the
// member list above.
std::span<const platform::com::DispatchEntry> CLComInterface<Microscope>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Microscope::get_Stage>(0xc8, INVOKE_PROPERTYGET),
        DispatchTo<&Microscope::GetActiveSlot>(0xc9, INVOKE_FUNC),
        DispatchTo<&Microscope::SetActiveSlot>(0xca, INVOKE_FUNC),
        DispatchTo<&Microscope::get_SlotCount>(0xcb, INVOKE_PROPERTYGET),
        DispatchTo<&Microscope::StartFastAF>(0xcc, INVOKE_FUNC),
        DispatchTo<&Microscope::SwitchTubeExit>(0xcd, INVOKE_FUNC),
    };
    return table;
}

// The single row still sits in a static array, because the returned span does not own it.
std::span<const platform::com::DispatchEntry> CLComInterface<PFN>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&PFN::SetEnv>(0x12c, INVOKE_FUNC),
    };
    return table;
}
