#include "automation/core/ScanHeadAotfInterfaces.h"

using platform::com::DispatchEntry;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

struct SInterfaces {
    std::vector<MemberInfo> members = ScanHeadAotfLineMembers();
    InterfaceInfo gorvan4 = {
        u"IDrvGorvan4AotfV1", IID_IDrvGorvan4AotfV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvGorvan4ControllerV1Device), members};
    const InterfaceInfo* all[1] = {&gorvan4};
};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvGorvan4AotfV1>::Table() {
    static const std::vector<DispatchEntry> own = ScanHeadAotfLineEntries<IDrvGorvan4AotfV1>();
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvGorvan4ControllerV1Device>::Table(), own});
    return table;
}

std::span<const InterfaceInfo* const> ScanHeadAotfInterfaceInfos() {
    static const SInterfaces interfaces;
    return interfaces.all;
}
