/*
 * Describes the ServerNodes interface in two tables: one gives names, parameters and types, the
 * other ties the same member IDs to the C++ methods. An ID changed in one has to change in the
 * other.
 */
#include "automation/ServerNodesInterface.h"

#include "automation/core/MirellGuids.h"
#include "platform/com/SafeArray.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;

namespace {

constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;

// The parameters stand in the order of the C++ methods' arguments. ChangeNodes names its record by
// the same GUID that its implementation demands of the array.
constexpr MemberInfo kServerNodesMembers[] = {
    {u"GetNode",
     0x190,
     INVOKE_FUNC,
     {{u"NodeID", VT_I4},
      {u"TypeID", VT_BYREF | VT_I4, kOut},
      {u"Name", VT_BYREF | VT_BSTR, kOut},
      {u"eUIAccess", VT_BYREF | VT_I4, kOut},
      {u"ParentID", VT_BYREF | VT_I4, kOut},
      {u"ChildIDs", VT_BYREF | VT_ARRAY | VT_I4, kOut}}},
    {u"RegisterNode", 0x191, INVOKE_FUNC, {{u"NodeID", VT_I4}, {u"Value", VT_BYREF | VT_VARIANT, kInOut}}},
    {u"ChangeNodes",
     0x192,
     INVOKE_FUNC,
     {{u"Changes", VT_BYREF | VT_ARRAY | VT_RECORD, kInOut, nullptr, &GUID_UDT_SERVERNODE_CHANGE}}},
};

} // namespace

const platform::com::InterfaceInfo kServerNodesInterface = {u"ServerNodes", IID_ServerNodes, nullptr,
                                                            kServerNodesMembers};

std::span<const platform::com::DispatchEntry> CLComInterface<ServerNodes>::Table() {
    // Static, so the span returned stays valid after the call.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&ServerNodes::GetNode>(0x190, INVOKE_FUNC),
        DispatchTo<&ServerNodes::RegisterNode>(0x191, INVOKE_FUNC),
        DispatchTo<&ServerNodes::ChangeNodes>(0x192, INVOKE_FUNC),
    };
    return table;
}
