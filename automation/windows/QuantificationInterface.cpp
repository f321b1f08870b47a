/*
 * Describes one dispatch interface twice: as type library data that gives a client its names, ids
 * and parameter types, and as a table that ties the same ids to the C++ methods. Id and invoke
 * kind have to agree in both places, or a name looked up in the library leads to another method or
 * to none. The pane names are published next to it as an enumeration.
 */
#include "automation/windows/QuantificationInterface.h"

using platform::com::DispatchTo;
using platform::com::EnumValueInfo;
using platform::com::MemberInfo;

namespace {

// The Automation form of SAFEARRAY**: the client hands over the address of an array of doubles for
// the method to set.
constexpr VARTYPE kDoubles = VT_BYREF | VT_ARRAY | VT_R8;
constexpr USHORT kOut = PARAMFLAG_FOUT;

constexpr MemberInfo kQuantificationMembers[] = {
    {u"GetData", 0x12d, INVOKE_FUNC, {{u"Pane", VT_I4}, {u"nROI", VT_I4}, {u"ppsa", kDoubles, kOut}}},
    {u"GetOrdinate", 0x12e, INVOKE_FUNC, {{u"ppsa", kDoubles, kOut}}},
};

constexpr EnumValueInfo kPaneValues[] = {
    {u"ePaneUnknown", ePaneUnknown},
    {u"ePane1", ePane1},
    {u"ePane2", ePane2},
    {u"ePane3", ePane3},
    {u"ePane4", ePane4},
    {u"ePane5", ePane5},
    {u"ePane6", ePane6},
    {u"ePane7", ePane7},
    {u"ePane8", ePane8},
    {u"ePane9", ePane9},
};

constexpr GUID GUID_EPane = {0x4827E0B7, 0xEF63, 0x4D89, {0x9F, 0x02, 0xC1, 0x07, 0xD8, 0x57, 0xFC, 0x45}};

} // namespace

const platform::com::InterfaceInfo kQuantificationInterface = {u"Quantification", IID_Quantification, nullptr,
                                                               kQuantificationMembers};
const platform::com::EnumInfo kPaneEnum = {u"EPane", GUID_EPane, kPaneValues};

std::span<const platform::com::DispatchEntry> CLComInterface<Quantification>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Quantification::GetData>(0x12d, INVOKE_FUNC),
        DispatchTo<&Quantification::GetOrdinate>(0x12e, INVOKE_FUNC),
    };
    return table;
}
