#include "automation/core/ScanHeadDetectorInterfaces.h"

#include "automation/core/Hadrel2DeviceInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// The members in their order from 0x1F4; the Hadrel2 generation-2 detector's short name follows.
constexpr DISPID kFirst = 0x1f4;
constexpr DISPID kSecondName = kFirst + 15;

std::vector<MemberInfo> Members(bool withSecondName) {
    std::vector<MemberInfo> members;
    const auto both = [&](const OLECHAR* name, DISPID dispid, VARTYPE type) {
        members.push_back(PropertyGet(name, dispid, type));
        members.push_back(PropertyPut(name, dispid, type));
    };
    both(u"DetectorNumber", kFirst, VT_I4);
    both(u"HighVoltageDevMin", kFirst + 1, VT_I4);
    both(u"HighVoltageDevMax", kFirst + 2, VT_I4);
    both(u"VideoOffsetDevMin", kFirst + 3, VT_I4);
    both(u"VideoOffsetDevMax", kFirst + 4, VT_I4);
    both(u"HighVoltageMin", kFirst + 5, VT_R8);
    members.push_back(PropertyGet(u"HighVoltageMin_Unit", kFirst + 6, VT_BSTR));
    both(u"HighVoltageMax", kFirst + 7, VT_R8);
    members.push_back(PropertyGet(u"HighVoltageMax_Unit", kFirst + 8, VT_BSTR));
    both(u"VideoOffsetMin", kFirst + 9, VT_R8);
    members.push_back(PropertyGet(u"VideoOffsetMin_Unit", kFirst + 10, VT_BSTR));
    both(u"VideoOffsetMax", kFirst + 11, VT_R8);
    members.push_back(PropertyGet(u"VideoOffsetMax_Unit", kFirst + 12, VT_BSTR));
    both(u"LogicalChannel", kFirst + 13, VT_I4);
    members.push_back(PropertyGet(u"LogicalChannel_Choices", kFirst + 14, VT_VARIANT));
    if (withSecondName)
        both(u"SecondName", kSecondName, VT_BSTR);
    return members;
}

template <class I> std::vector<DispatchEntry> Entries() {
    return {
        DispatchTo<&I::get_DetectorNumber>(kFirst, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_DetectorNumber>(kFirst, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_HighVoltageDevMin>(kFirst + 1, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_HighVoltageDevMin>(kFirst + 1, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_HighVoltageDevMax>(kFirst + 2, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_HighVoltageDevMax>(kFirst + 2, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_VideoOffsetDevMin>(kFirst + 3, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_VideoOffsetDevMin>(kFirst + 3, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_VideoOffsetDevMax>(kFirst + 4, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_VideoOffsetDevMax>(kFirst + 4, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_HighVoltageMin>(kFirst + 5, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_HighVoltageMin>(kFirst + 5, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_HighVoltageMin_Unit>(kFirst + 6, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_HighVoltageMax>(kFirst + 7, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_HighVoltageMax>(kFirst + 7, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_HighVoltageMax_Unit>(kFirst + 8, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_VideoOffsetMin>(kFirst + 9, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_VideoOffsetMin>(kFirst + 9, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_VideoOffsetMin_Unit>(kFirst + 10, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_VideoOffsetMax>(kFirst + 11, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_VideoOffsetMax>(kFirst + 11, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_VideoOffsetMax_Unit>(kFirst + 12, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_LogicalChannel>(kFirst + 13, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_LogicalChannel>(kFirst + 13, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_LogicalChannel_Choices>(kFirst + 14, INVOKE_PROPERTYGET),
    };
}

template <class I, class Base>
std::span<const DispatchEntry> DetectorTable(std::vector<DispatchEntry> extra = {}) {
    static const std::vector<DispatchEntry> own = [&] {
        std::vector<DispatchEntry> entries = Entries<I>();
        entries.insert(entries.end(), extra.begin(), extra.end());
        return entries;
    }();
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<Base>::Table(), own});
    return table;
}

struct SInterfaces {
    std::vector<MemberInfo> members = Members(false);
    std::vector<MemberInfo> namedMembers = Members(true);
    InterfaceInfo korvath = {
        u"IDrvKorvathDetectorV1", IID_IDrvKorvathDetectorV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvKorvathControllerV1Device), members};
    InterfaceInfo gorvan4 = {
        u"IDrvGorvan4DetectorV1", IID_IDrvGorvan4DetectorV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvGorvan4ControllerV1Device), members};
    InterfaceInfo hadrel2V2 = {
        u"IDrvHadrel2DetectorV2", IID_IDrvHadrel2DetectorV2,
        FindInterfaceInfo(Hadrel2DeviceInterfaceInfos(), IID_IDrvHadrel2ControllerV2Device), namedMembers};
    InterfaceInfo hadrel2 = {
        u"IDrvHadrel2Detector", IID_IDrvHadrel2Detector,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvHadrel2ControllerV1Device), members};
    const InterfaceInfo* all[4] = {&korvath, &gorvan4, &hadrel2V2, &hadrel2};
};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvKorvathDetectorV1>::Table() {
    return DetectorTable<IDrvKorvathDetectorV1, IDrvKorvathControllerV1Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4DetectorV1>::Table() {
    return DetectorTable<IDrvGorvan4DetectorV1, IDrvGorvan4ControllerV1Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2DetectorV2>::Table() {
    return DetectorTable<IDrvHadrel2DetectorV2, IDrvHadrel2ControllerV2Device>({
        DispatchTo<&IDrvHadrel2DetectorV2::get_SecondName>(kSecondName, INVOKE_PROPERTYGET),
        DispatchTo<&IDrvHadrel2DetectorV2::put_SecondName>(kSecondName, INVOKE_PROPERTYPUT),
    });
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2Detector>::Table() {
    return DetectorTable<IDrvHadrel2Detector, IDrvHadrel2ControllerV1Device>();
}

std::span<const InterfaceInfo* const> ScanHeadDetectorInterfaceInfos() {
    static const SInterfaces interfaces;
    return interfaces.all;
}
