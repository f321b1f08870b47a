#include "automation/core/ScanHeadDataSourceInterfaces.h"

#include <algorithm>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// The first Hadrel2 generation numbers the member apart.
constexpr DISPID kThreshold = 400;
constexpr DISPID kHadrel2Threshold = 500;

constexpr MemberInfo kMembers[] = {
    PropertyGet(u"UpdateLineThreshold", kThreshold, VT_I4),
    PropertyPut(u"UpdateLineThreshold", kThreshold, VT_I4),
};
constexpr MemberInfo kHadrel2Members[] = {
    PropertyGet(u"UpdateLineThreshold", kHadrel2Threshold, VT_I4),
    PropertyPut(u"UpdateLineThreshold", kHadrel2Threshold, VT_I4),
};

template <class I, class Base> std::span<const DispatchEntry> DataSourceTable(DISPID threshold) {
    static const std::vector<DispatchEntry> own = {
        DispatchTo<&I::get_UpdateLineThreshold>(threshold, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_UpdateLineThreshold>(threshold, INVOKE_PROPERTYPUT),
    };
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<Base>::Table(), own});
    return table;
}

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvKorvathScanDataSourceV1>::Table() {
    return DataSourceTable<IDrvKorvathScanDataSourceV1, IDrvKorvathControllerV1Device>(kThreshold);
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4ScanDataSourceV1>::Table() {
    return DataSourceTable<IDrvGorvan4ScanDataSourceV1, IDrvGorvan4ControllerV1Device>(kThreshold);
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ScanDataSourceV2>::Table() {
    return DataSourceTable<IDrvHadrel2ScanDataSourceV2, IDrvHadrel2ControllerV2Device>(kThreshold);
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ScanDataSource>::Table() {
    return DataSourceTable<IDrvHadrel2ScanDataSource, IDrvHadrel2ControllerV1Device>(kHadrel2Threshold);
}

std::span<const InterfaceInfo* const> ScanHeadDataSourceInterfaceInfos() {
    static const InterfaceInfo korvath = {
        u"IDrvKorvathScanDataSourceV1", IID_IDrvKorvathScanDataSourceV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvKorvathControllerV1Device), kMembers};
    static const InterfaceInfo gorvan4 = {
        u"IDrvGorvan4ScanDataSourceV1", IID_IDrvGorvan4ScanDataSourceV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvGorvan4ControllerV1Device), kMembers};
    static const InterfaceInfo hadrel2V2 = {
        u"IDrvHadrel2ScanDataSourceV2", IID_IDrvHadrel2ScanDataSourceV2,
        FindInterfaceInfo(Hadrel2DeviceInterfaceInfos(), IID_IDrvHadrel2ControllerV2Device), kMembers};
    static const InterfaceInfo hadrel2 = {
        u"IDrvHadrel2ScanDataSource", IID_IDrvHadrel2ScanDataSource,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvHadrel2ControllerV1Device),
        kHadrel2Members};
    static const InterfaceInfo* const all[] = {&korvath, &gorvan4, &hadrel2V2, &hadrel2};
    return all;
}
