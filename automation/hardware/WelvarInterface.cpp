/*
 * Describes the Welvar interface for the type library and maps its ids to the methods of the
 * abstract struct. Both tables must name the same id and invoke kind for a member, or a call found
 * by name would reach no method or the wrong one.
 */
#include "automation/hardware/WelvarInterface.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Ids run from 0xc8 to 0xcc, which is 200 to 204. SuppressReflection has a get and a put under
// 0xcb, and its flag travels as VT_I4.
constexpr MemberInfo kWelvarMembers[] = {
    {u"SetLaserLineIntensity", 0xc8, INVOKE_FUNC, {{u"LaserLine", VT_I4}, {u"Intensity", VT_R8}}},
    {u"GetLaserLineIntensity",
     0xc9,
     INVOKE_FUNC,
     {{u"LaserLine", VT_I4}, {u"Intensity", VT_BYREF | VT_R8, PARAMFLAG_FOUT}}},
    {u"EnableDoubleSuppression", 0xca, INVOKE_FUNC, {{u"LaserLine", VT_I4}, {u"Enable", VT_I4}}},
    PropertyGet(u"SuppressReflection", 0xcb, VT_I4),
    PropertyPut(u"SuppressReflection", 0xcb, VT_I4),
    {u"SetReflectionMode", 0xcc, INVOKE_FUNC, {{u"LaserLine", VT_I4}}},
};

} // namespace

const platform::com::InterfaceInfo kWelvarInterface = {u"Welvar", IID_Welvar, nullptr, kWelvarMembers};

// The span refers to a static array and so outlives the call.
std::span<const platform::com::DispatchEntry> CLComInterface<Welvar>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Welvar::SetLaserLineIntensity>(0xc8, INVOKE_FUNC),
        DispatchTo<&Welvar::GetLaserLineIntensity>(0xc9, INVOKE_FUNC),
        DispatchTo<&Welvar::EnableDoubleSuppression>(0xca, INVOKE_FUNC),
        DispatchTo<&Welvar::get_SuppressReflection>(0xcb, INVOKE_PROPERTYGET),
        DispatchTo<&Welvar::put_SuppressReflection>(0xcb, INVOKE_PROPERTYPUT),
        DispatchTo<&Welvar::SetReflectionMode>(0xcc, INVOKE_FUNC),
    };
    return table;
}
