/*
 * Gives the Bleacher interface its two parallel descriptions: the type-library lines that clients
 * read, and the dispatch table that turns a dispid into a method call. The ids 0x12C and 0x12D
 * must agree in both lists.
 */
#include "automation/core/BleacherInterface.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;

namespace {

constexpr MemberInfo kBleacherMembers[] = {
    {u"OpenDialog", 0x12C, INVOKE_FUNC, {}},
    {u"CloseDialog", 0x12D, INVOKE_FUNC, {}},
};

} // namespace

const platform::com::InterfaceInfo kBleacherInterface = {u"Bleacher", IID_Bleacher, nullptr,
                                                         kBleacherMembers};

std::span<const platform::com::DispatchEntry> CLComInterface<Bleacher>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Bleacher::OpenDialog>(0x12C, INVOKE_FUNC),
        DispatchTo<&Bleacher::CloseDialog>(0x12D, INVOKE_FUNC),
    };
    return table;
}
