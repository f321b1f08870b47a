#include "automation/core/ScanHeadGalvoInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr MemberInfo kGalvoMembers[] = {
    PropertyGet(u"Type", 0x1f4, VT_I4),
    PropertyPut(u"Type", 0x1f4, VT_I4),
    PropertyGet(u"Type_Choices", 0x1f5, VT_VARIANT),
    PropertyGet(u"GainDevMin", 0x1f6, VT_I4),
    PropertyPut(u"GainDevMin", 0x1f6, VT_I4),
    PropertyGet(u"GainDevMax", 0x1f7, VT_I4),
    PropertyPut(u"GainDevMax", 0x1f7, VT_I4),
    PropertyGet(u"GainMin", 0x1f8, VT_R8),
    PropertyPut(u"GainMin", 0x1f8, VT_R8),
    PropertyGet(u"GainMax", 0x1f9, VT_R8),
    PropertyPut(u"GainMax", 0x1f9, VT_R8),
    PropertyGet(u"OffsetMin", 0x1fa, VT_R8),
    PropertyPut(u"OffsetMin", 0x1fa, VT_R8),
    PropertyGet(u"OffsetMax", 0x1fb, VT_R8),
    PropertyPut(u"OffsetMax", 0x1fb, VT_R8),
    PropertyGet(u"OffsetDevMin", 0x1fc, VT_I4),
    PropertyPut(u"OffsetDevMin", 0x1fc, VT_I4),
    PropertyGet(u"OffsetDevMax", 0x1fd, VT_I4),
    PropertyPut(u"OffsetDevMax", 0x1fd, VT_I4),
    PropertyGet(u"PositionDevMin", 0x200, VT_I4),
    PropertyPut(u"PositionDevMin", 0x200, VT_I4),
    PropertyGet(u"PositionDevMax", 0x201, VT_I4),
    PropertyPut(u"PositionDevMax", 0x201, VT_I4),
    PropertyGet(u"OffsetMin_Unit", 0x204, VT_BSTR),
    PropertyGet(u"OffsetMax_Unit", 0x205, VT_BSTR),
    PropertyGet(u"DampingDelay", 0x206, VT_I4),
    PropertyPut(u"DampingDelay", 0x206, VT_I4),
    PropertyGet(u"DampingDelay_Unit", 0x207, VT_BSTR),
};

template <class I, class Base> std::span<const DispatchEntry> GalvoTable() {
    static const std::vector<DispatchEntry> own = {
        DispatchTo<&I::get_Type>(0x1f4, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_Type>(0x1f4, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_Type_Choices>(0x1f5, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_GainDevMin>(0x1f6, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_GainDevMin>(0x1f6, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_GainDevMax>(0x1f7, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_GainDevMax>(0x1f7, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_GainMin>(0x1f8, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_GainMin>(0x1f8, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_GainMax>(0x1f9, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_GainMax>(0x1f9, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_OffsetMin>(0x1fa, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_OffsetMin>(0x1fa, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_OffsetMax>(0x1fb, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_OffsetMax>(0x1fb, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_OffsetDevMin>(0x1fc, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_OffsetDevMin>(0x1fc, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_OffsetDevMax>(0x1fd, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_OffsetDevMax>(0x1fd, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_PositionDevMin>(0x200, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionDevMin>(0x200, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_PositionDevMax>(0x201, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionDevMax>(0x201, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_OffsetMin_Unit>(0x204, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_OffsetMax_Unit>(0x205, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_DampingDelay>(0x206, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_DampingDelay>(0x206, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_DampingDelay_Unit>(0x207, INVOKE_PROPERTYGET),
    };
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<Base>::Table(), own});
    return table;
}

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvKorvathGalvoV1>::Table() {
    return GalvoTable<IDrvKorvathGalvoV1, IDrvKorvathControllerV1Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4GalvoV1>::Table() {
    return GalvoTable<IDrvGorvan4GalvoV1, IDrvGorvan4ControllerV1Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2Galvo>::Table() {
    return GalvoTable<IDrvHadrel2Galvo, IDrvHadrel2ControllerV1Device>();
}

std::span<const InterfaceInfo* const> ScanHeadGalvoInterfaceInfos() {
    static const InterfaceInfo korvath = {
        u"IDrvKorvathGalvoV1", IID_IDrvKorvathGalvoV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvKorvathControllerV1Device),
        kGalvoMembers};
    static const InterfaceInfo gorvan4 = {
        u"IDrvGorvan4GalvoV1", IID_IDrvGorvan4GalvoV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvGorvan4ControllerV1Device),
        kGalvoMembers};
    static const InterfaceInfo hadrel2 = {
        u"IDrvHadrel2Galvo", IID_IDrvHadrel2Galvo,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvHadrel2ControllerV1Device),
        kGalvoMembers};
    static const InterfaceInfo* const all[] = {&korvath, &gorvan4, &hadrel2};
    return all;
}
