/*
 * Describes the ImageWindow automation interface and routes its calls. One table gives the name,
 * id, kind and types of each member, and a second binds the same ids to C++ methods. The
 * enumerations are described separately and handed out as a list. Both the description and the
 * dispatch table build on QuorvelWindow: the first by pointing to the parent's description, the
 * second by copying the parent's entries in front of its own.
 */
#include "automation/windows/ImageWindowInterface.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::EnumInfo;
using platform::com::EnumValueInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// The type of the properties that return another automation object: Image, ROISets and
// Quantification. They have no put entry, so a client can work on the object but not replace it.
constexpr VARTYPE kObject = VT_DISPATCH;

// The ids run from 0x515 to 0x52d without a gap, and a property's get and put share one id.
// Clients that bind early store these ids, so a new member needs a fresh id and an existing one
// must keep its own. Switches such as Tiled and ShowOverlay are VT_I4, not VT_BOOL, so they travel
// as plain integers.
constexpr MemberInfo kImageWindowMembers[] = {
    PropertyGet(u"Gallery", 0x515, VT_I4),
    PropertyPut(u"Gallery", 0x515, VT_I4),
    PropertyGet(u"Tiled", 0x516, VT_I4),
    PropertyPut(u"Tiled", 0x516, VT_I4),
    PropertyGet(u"ShowOverlay", 0x517, VT_I4),
    PropertyPut(u"ShowOverlay", 0x517, VT_I4),
    PropertyGet(u"ShowRatio", 0x518, VT_I4),
    PropertyPut(u"ShowRatio", 0x518, VT_I4),
    PropertyGet(u"ShowCytofluorogram2D", 0x519, VT_I4),
    PropertyPut(u"ShowCytofluorogram2D", 0x519, VT_I4),
    PropertyGet(u"ShowCytofluorogramOverlay", 0x51a, VT_I4),
    PropertyPut(u"ShowCytofluorogramOverlay", 0x51a, VT_I4),
    PropertyGet(u"ShowCytofluorogram3D", 0x51b, VT_I4),
    PropertyPut(u"ShowCytofluorogram3D", 0x51b, VT_I4),
    {u"EnableChannel", 0x51c, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"Enable", VT_I4}}},
    PropertyGet(u"RenderingMethod", 0x51d, VT_I4),
    PropertyPut(u"RenderingMethod", 0x51d, VT_I4),
    PropertyGet(u"CalculationMethod", 0x51e, VT_I4),
    PropertyPut(u"CalculationMethod", 0x51e, VT_I4),
    {u"SelectImage", 0x51f, INVOKE_FUNC, {{u"Name", VT_BSTR}}},
    PropertyGet(u"Image", 0x520, kObject),
    PropertyGet(u"SelectedFrame", 0x521, VT_I4),
    PropertyPut(u"SelectedFrame", 0x521, VT_I4),
    {u"SelectFirstFrame", 0x522, INVOKE_FUNC, {}},
    {u"SelectLastFrame", 0x523, INVOKE_FUNC, {}},
    PropertyGet(u"OptionOverlayMethod", 0x524, VT_I4),
    PropertyPut(u"OptionOverlayMethod", 0x524, VT_I4),
    PropertyGet(u"OptionTopoMethod", 0x525, VT_I4),
    PropertyPut(u"OptionTopoMethod", 0x525, VT_I4),
    PropertyGet(u"Option25DMethod", 0x526, VT_I4),
    PropertyPut(u"Option25DMethod", 0x526, VT_I4),
    PropertyGet(u"Option3DProjectionType", 0x527, VT_I4),
    PropertyPut(u"Option3DProjectionType", 0x527, VT_I4),
    {u"ExportQuantificationData", 0x528, INVOKE_FUNC, {{u"FileName", VT_BSTR}}},
    {u"SetQuantificationMethod", 0x529, INVOKE_FUNC, {{u"Method", VT_I4}}},
    PropertyGet(u"ROISets", 0x52a, kObject),
    {u"Update", 0x52b, INVOKE_FUNC, {}},
    {u"Refresh", 0x52c, INVOKE_FUNC, {}},
    PropertyGet(u"Quantification", 0x52d, kObject),
};

// An id alone does not pick a method: 0x515 with INVOKE_PROPERTYGET reaches get_Gallery, and with
// INVOKE_PROPERTYPUT it reaches put_Gallery. Nothing here checks this table against
// kImageWindowMembers, so a member added, removed or renumbered there needs the same change here.
// The names need not match, as the handler behind SetQuantificationMethod is
// raw_SetQuantificationMethod; only the id and the kind tie the two together.
constexpr DispatchEntry kImageWindowEntries[] = {
    DispatchTo<&ImageWindow::get_Gallery>(0x515, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_Gallery>(0x515, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_Tiled>(0x516, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_Tiled>(0x516, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_ShowOverlay>(0x517, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_ShowOverlay>(0x517, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_ShowRatio>(0x518, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_ShowRatio>(0x518, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_ShowCytofluorogram2D>(0x519, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_ShowCytofluorogram2D>(0x519, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_ShowCytofluorogramOverlay>(0x51a, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_ShowCytofluorogramOverlay>(0x51a, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_ShowCytofluorogram3D>(0x51b, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_ShowCytofluorogram3D>(0x51b, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::EnableChannel>(0x51c, INVOKE_FUNC),
    DispatchTo<&ImageWindow::get_RenderingMethod>(0x51d, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_RenderingMethod>(0x51d, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_CalculationMethod>(0x51e, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_CalculationMethod>(0x51e, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::SelectImage>(0x51f, INVOKE_FUNC),
    DispatchTo<&ImageWindow::get_Image>(0x520, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::get_SelectedFrame>(0x521, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_SelectedFrame>(0x521, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::SelectFirstFrame>(0x522, INVOKE_FUNC),
    DispatchTo<&ImageWindow::SelectLastFrame>(0x523, INVOKE_FUNC),
    DispatchTo<&ImageWindow::get_OptionOverlayMethod>(0x524, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_OptionOverlayMethod>(0x524, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_OptionTopoMethod>(0x525, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_OptionTopoMethod>(0x525, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_Option25DMethod>(0x526, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_Option25DMethod>(0x526, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::get_Option3DProjectionType>(0x527, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::put_Option3DProjectionType>(0x527, INVOKE_PROPERTYPUT),
    DispatchTo<&ImageWindow::ExportQuantificationData>(0x528, INVOKE_FUNC),
    DispatchTo<&ImageWindow::raw_SetQuantificationMethod>(0x529, INVOKE_FUNC),
    DispatchTo<&ImageWindow::get_ROISets>(0x52a, INVOKE_PROPERTYGET),
    DispatchTo<&ImageWindow::Update>(0x52b, INVOKE_FUNC),
    DispatchTo<&ImageWindow::Refresh>(0x52c, INVOKE_FUNC),
    DispatchTo<&ImageWindow::get_Quantification>(0x52d, INVOKE_PROPERTYGET),
};

// The values are single bits, so there is no 3 between e25D and e3D. Code that counts through the
// methods must double the value, not add one.
constexpr EnumValueInfo kRenderingMethodValues[] = {{u"e2D", 1}, {u"e25D", 2}, {u"e3D", 4}};
// Single bits again, from 1 to 16, and 0 names no method.
constexpr EnumValueInfo kCalculationMethodValues[] = {
    {u"eRawData", 1}, {u"eProjection", 2}, {u"eDepthMap", 4}, {u"eOrthoSection", 8}, {u"eFreeProjection", 16},
};
// Unlike the two enumerations above, this one and the next three count from 0, so 0 is a real
// choice here and cannot stand for "not set".
constexpr EnumValueInfo kOverlayMethodValues[] = {
    {u"eBlackWhite", 0},    {u"eBlackWhiteComp", 1}, {u"eTrueColor", 2},
    {u"eTrueColorComp", 3}, {u"eTrueColorOred", 4},
};
constexpr EnumValueInfo kTopoMethodValues[] = {{u"eMaximumIntensity", 0}, {u"eCenterOfMass", 1}};
constexpr EnumValueInfo k25DMethodValues[] = {
    {u"eSurface", 0}, {u"eWire", 1}, {u"eIsolines", 2}, {u"ePlateau", 3}};
constexpr EnumValueInfo k3DProjectionTypeValues[] = {{u"ePerspective", 0}, {u"eParallel", 1}};
// Some values have two names: -1 is both e_QUANTIFY_NONE and e_QUANTIFY_FIRST, and 9 is both
// e_QUANTIFY_AREAANALYSIS and e_QUANTIFY_LAST. A value therefore does not lead back to a single
// name. A method added after 9 has to move e_QUANTIFY_LAST along with it.
constexpr EnumValueInfo kQuantificationValues[] = {
    {u"e_QUANTIFY_NONE", -1},       {u"e_QUANTIFY_FIRST", -1},       {u"e_QUANTIFY_PROFILE", 0},
    {u"e_QUANTIFY_LIVECELL", 1},    {u"e_QUANTIFY_FASTLIVECELL", 2}, {u"e_QUANTIFY_SUM_PROFILE", 3},
    {u"e_QUANTIFY_HISTOGRAMM", 4},  {u"e_QUANTIFY_MATERIALS", 5},    {u"e_QUANTIFY_CFMASK", 6},
    {u"e_QUANTIFY_VOLUMECURVE", 7}, {u"e_QUANTIFY_SURFACEAREA", 8},  {u"e_QUANTIFY_AREAANALYSIS", 9},
    {u"e_QUANTIFY_LAST", 9},
};

// COM identifies a type by its GUID, not by its name. Each enumeration needs one of its own, and
// it must stay the same for as long as clients refer to the type.
constexpr GUID GUID_ERenderingMethod = {
    0x6178DE6D, 0x16D2, 0x4768, {0x92, 0xD0, 0xCE, 0xED, 0xC4, 0xA0, 0x8A, 0xF2}};
constexpr GUID GUID_ECalculationMethod = {
    0x605D7171, 0x713C, 0x49DE, {0xA9, 0x05, 0x2A, 0x56, 0x84, 0x77, 0x3F, 0x15}};
constexpr GUID GUID_EOverlayMethod = {
    0x5EFFA3EC, 0xB2C8, 0x413E, {0x91, 0x15, 0x17, 0x16, 0xC6, 0xB4, 0x2F, 0x75}};
constexpr GUID GUID_ETopoMethod = {
    0x80CAB181, 0x5F64, 0x44BA, {0x87, 0x47, 0x0B, 0x3C, 0xC4, 0x12, 0xB0, 0x20}};
constexpr GUID GUID_E25DMethod = {
    0x07D0D034, 0x05B8, 0x40C4, {0xAC, 0x7C, 0x74, 0x33, 0xAC, 0x6F, 0x4D, 0xE4}};
constexpr GUID GUID_E3DProjectionType = {
    0xE3BDC7A3, 0x3F8A, 0x45C0, {0xBE, 0x6E, 0x14, 0xF0, 0x89, 0xA5, 0xE0, 0x49}};
constexpr GUID GUID_EQuantification = {
    0xB9B21760, 0x196F, 0x438E, {0x83, 0xB5, 0x5C, 0x46, 0x27, 0x22, 0xBC, 0x76}};

// Each description joins a public name, its GUID and its values. A new enumeration also has to be
// entered in ImageWindowEnums, or it is not handed out with the others.
const EnumInfo kRenderingMethodEnum = {u"ERenderingMethod", GUID_ERenderingMethod, kRenderingMethodValues};
const EnumInfo kCalculationMethodEnum = {u"ECalculationMethod", GUID_ECalculationMethod,
                                         kCalculationMethodValues};
const EnumInfo kOverlayMethodEnum = {u"EOverlayMethod", GUID_EOverlayMethod, kOverlayMethodValues};
const EnumInfo kTopoMethodEnum = {u"ETopoMethod", GUID_ETopoMethod, kTopoMethodValues};
const EnumInfo k25DMethodEnum = {u"E25DMethod", GUID_E25DMethod, k25DMethodValues};
const EnumInfo k3DProjectionTypeEnum = {u"E3DProjectionType", GUID_E3DProjectionType,
                                        k3DProjectionTypeValues};
const EnumInfo kQuantificationEnum = {u"EQuantification", GUID_EQuantification, kQuantificationValues};

} // namespace

// The parent pointer brings in the members of QuorvelWindow, so kImageWindowMembers lists only
// what ImageWindow adds. Repeating an inherited member there would describe it twice.
const platform::com::InterfaceInfo kImageWindowInterface = {u"ImageWindow", IID_ImageWindowInterface,
                                                            &kQuorvelWindowInterface, kImageWindowMembers};

std::span<const EnumInfo* const> ImageWindowEnums() {
    // Static because the returned span only points at the array; a local one would be gone when
    // the caller reads it.
    static const EnumInfo* const enums[] = {
        &kRenderingMethodEnum, &kCalculationMethodEnum, &kOverlayMethodEnum, &kTopoMethodEnum,
        &k25DMethodEnum,       &k3DProjectionTypeEnum,  &kQuantificationEnum};
    return enums;
}

// The window's Close and Print come first, as the interface extends QuorvelWindow.
std::span<const DispatchEntry> CLComInterface<ImageWindow>::Table() {
    // Built once, on the first call, and const from then on. The returned spans point into this
    // vector's storage, so they stay valid only because nothing is added to it later.
    static const std::vector<DispatchEntry> table = [] {
        // The parent's table is fetched through its function and not copied by hand, so an entry
        // added to QuorvelWindow reaches this interface too. The ids of both tables share one
        // space and must not overlap.
        const std::span<const DispatchEntry> window = CLComInterface<QuorvelWindow>::Table();
        std::vector<DispatchEntry> entries(window.begin(), window.end());
        entries.insert(entries.end(), std::begin(kImageWindowEntries), std::end(kImageWindowEntries));
        return entries;
    }();
    return table;
}
