/*
 * Publishes the four ROI interfaces and their two enumerations to Automation clients. Each
 * interface appears once as a member list for the type library and once as a dispatch table that
 * ties an id to a C++ method. A client resolves a name to an id through the first and has the call
 * carried out through the second, so a changed id or invoke kind has to be changed in both. The
 * set identifiers come from the rendering module's header, so the published values are those the
 * program itself uses.
 */
#include "automation/windows/ROIInterfaces.h"

#include "render3d/core/MIVROISets.h"

using platform::com::DispatchTo;
using platform::com::EnumValueInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// With FRETVAL the parameter becomes the value of the expression in a script; with FOUT alone, as
// in GetSize, the client has to pass a variable to receive it.
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr VARTYPE kObject = VT_BYREF | VT_DISPATCH;
// Shared by ROIs and ROISets. Ids count per interface only, so the same 0x12d can stand for Move
// in ROI.
constexpr DISPID kCount = 0x12d;

// The types follow the C++ signatures: BOOL is a 32-bit int, so Update is VT_I4 and not the 16-bit
// VT_BOOL, and LONG* becomes VT_BYREF | VT_I4.
constexpr MemberInfo kROIMembers[] = {
    {u"Delete", 0x12c, INVOKE_FUNC, {}},
    {u"Move", 0x12d, INVOKE_FUNC, {{u"x", VT_I4}, {u"y", VT_I4}, {u"Update", VT_I4}}},
    {u"Scaling", 0x12e, INVOKE_FUNC, {{u"x", VT_R8}, {u"y", VT_R8}, {u"Update", VT_I4}}},
    {u"Size", 0x12f, INVOKE_FUNC, {{u"x", VT_I4}, {u"y", VT_I4}, {u"Update", VT_I4}}},
    {u"GetSize", 0x130, INVOKE_FUNC, {{u"x", VT_BYREF | VT_I4, kOut}, {u"y", VT_BYREF | VT_I4, kOut}}},
    {u"GetPos", 0x131, INVOKE_FUNC, {{u"x", VT_BYREF | VT_I4, kOut}, {u"y", VT_BYREF | VT_I4, kOut}}},
};

// Id 0 is DISPID_VALUE, the default member, which lets a script write rois(1) for rois.Item(1).
// DISPID_NEWENUM is the id that For Each asks for. The index is a VARIANT because it may be a
// number or a name.
constexpr MemberInfo kROIsMembers[] = {
    {u"Item", 0x0, INVOKE_PROPERTYGET, {{u"varROI", VT_VARIANT}, {u"pVal", kObject, kRetval}}},
    PropertyGet(u"_NewEnum", DISPID_NEWENUM, VT_UNKNOWN),
    PropertyGet(u"Count", kCount, VT_I4),
    {u"Add", 0x12e, INVOKE_FUNC, {{u"Type", VT_I4}}},
    {u"Clear", 0x12f, INVOKE_FUNC, {}},
    {u"Deselect", 0x130, INVOKE_FUNC, {}},
};

constexpr MemberInfo kROISetMembers[] = {PropertyGet(u"ROIs", 0x12c, kObject)};

constexpr MemberInfo kROISetsMembers[] = {
    {u"Item", 0x0, INVOKE_PROPERTYGET, {{u"ID", VT_I4}, {u"pVal", kObject, kRetval}}},
    PropertyGet(u"_NewEnum", DISPID_NEWENUM, VT_UNKNOWN),
    PropertyGet(u"Count", kCount, VT_I4),
};

constexpr EnumValueInfo kROITypeValues[] = {
    {u"eROITypeUnknown", eROITypeUnknown},
    {u"eLine", eLine},
    {u"eRect", eRect},
    {u"eEllipse", eEllipse},
    {u"ePolygon", ePolygon},
    {u"eRange", eRange},
    {u"ePoint", ePoint},
};

// Scripts may refer to these names, so a renamed entry breaks them even when its value stays the
// same.
constexpr EnumValueInfo kROISetValues[] = {
    {u"e_ROISET_NONE", e_ROISET_NONE},
    {u"e_ROISET_CF1D", e_ROISET_CF1D},
    {u"e_ROISET_CF2D", e_ROISET_CF2D},
    {u"e_ROISET_CF3D", e_ROISET_CF3D},
    {u"e_ROISET_IMAGESELECTION1D", e_ROISET_IMAGESELECTION1D},
    {u"e_ROISET_IMAGESELECTION2D", e_ROISET_IMAGESELECTION2D},
    {u"e_ROISET_IMAGESELECTION3D", e_ROISET_IMAGESELECTION3D},
    {u"e_ROISET_QUANTIFY_PROFILE", e_ROISET_QUANTIFY_PROFILE},
    {u"e_ROISET_QUANTIFY_LIVECELL", e_ROISET_QUANTIFY_LIVECELL},
    {u"e_ROISET_QUANTIFY_SUM_PROFILE", e_ROISET_QUANTIFY_SUM_PROFILE},
    {u"e_ROISET_QUANTIFY_HISTOGRAMM", e_ROISET_QUANTIFY_HISTOGRAMM},
    {u"e_ROISET_CFMASK", e_ROISET_CFMASK},
    {u"e_ROISET_ROISCAN", e_ROISET_ROISCAN},
    {u"e_ROISET_QUANTIFY_SURFACEAREA", e_ROISET_QUANTIFY_SURFACEAREA},
    {u"e_ROISET_ZOOMIN", e_ROISET_ZOOMIN},
    {u"e_ROISET_QUANTIFY_AREAANALYSIS", e_ROISET_QUANTIFY_AREAANALYSIS},
    {u"e_ROISET_BLEACH", e_ROISET_BLEACH},
    {u"e_ROISET_TOPOLEVEL", e_ROISET_TOPOLEVEL},
    {u"e_ROISET_SCANFIELDDIRECTION", e_ROISET_SCANFIELDDIRECTION},
    {u"e_ROISET_XYZ_CALIBRATION", e_ROISET_XYZ_CALIBRATION},
    {u"e_ROISET_SCALEBAR", e_ROISET_SCALEBAR},
    {u"e_ROISET_NUMENTRIES", e_ROISET_NUMENTRIES},
};

} // namespace

// A const at namespace scope has internal linkage by default; the extern declarations in the
// included header are what make these six visible to the type library's other sources.
const platform::com::InterfaceInfo kROIInterface = {u"ROI", IID_ROI, nullptr, kROIMembers};
const platform::com::InterfaceInfo kROIsInterface = {u"ROIs", IID_ROIs, nullptr, kROIsMembers};
const platform::com::InterfaceInfo kROISetInterface = {u"ROISet", IID_ROISet, nullptr, kROISetMembers};
const platform::com::InterfaceInfo kROISetsInterface = {u"ROISets", IID_ROISets, nullptr, kROISetsMembers};
const platform::com::EnumInfo kROITypeEnum = {u"EROIType", GUID_EROIType, kROITypeValues};
const platform::com::EnumInfo kROISetEnum = {u"EROISet", GUID_EROISet, kROISetValues};

std::span<const platform::com::DispatchEntry> CLComInterface<ROI>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&ROI::Delete>(0x12c, INVOKE_FUNC),  DispatchTo<&ROI::Move>(0x12d, INVOKE_FUNC),
        DispatchTo<&ROI::Scaling>(0x12e, INVOKE_FUNC), DispatchTo<&ROI::Size>(0x12f, INVOKE_FUNC),
        DispatchTo<&ROI::GetSize>(0x130, INVOKE_FUNC), DispatchTo<&ROI::GetPos>(0x131, INVOKE_FUNC),
    };
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<ROIs>::Table() {
    // Static, because the returned span only points at the entries and has to outlive the call.
    // The same holds for the other tables.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&ROIs::get_Item>(0x0, INVOKE_PROPERTYGET),
        DispatchTo<&ROIs::get__NewEnum>(DISPID_NEWENUM, INVOKE_PROPERTYGET),
        DispatchTo<&ROIs::get_Count>(kCount, INVOKE_PROPERTYGET),
        DispatchTo<&ROIs::Add>(0x12e, INVOKE_FUNC),
        DispatchTo<&ROIs::raw_Clear>(0x12f, INVOKE_FUNC),
        DispatchTo<&ROIs::Deselect>(0x130, INVOKE_FUNC),
    };
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<ROISet>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&ROISet::get_ROIs>(0x12c, INVOKE_PROPERTYGET),
    };
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<ROISets>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&ROISets::get_Item>(0x0, INVOKE_PROPERTYGET),
        DispatchTo<&ROISets::get__NewEnum>(DISPID_NEWENUM, INVOKE_PROPERTYGET),
        DispatchTo<&ROISets::get_Count>(kCount, INVOKE_PROPERTYGET),
    };
    return table;
}
