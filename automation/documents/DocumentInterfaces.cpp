/*
 * Describes the document interfaces twice, once for the type library and once for calls at run
 * time. The member lists give names, numbers and argument types and feed the InterfaceInfo
 * constants. The dispatch tables tie the same numbers to C++ methods and are handed out by the
 * Table functions. The two must agree: a member added, renumbered or retyped in one has to be
 * changed in the other. Experiment extends IModelDocument in both, through a base pointer in its
 * description and through joined entries in its table.
 */
#include "automation/documents/DocumentInterfaces.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// Marks an argument the method fills in. With the retval flag added, the argument becomes the
// result of the call for a script client.
constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
// A pointer to an interface pointer, matching an IDispatch** argument.
constexpr VARTYPE kObject = VT_BYREF | VT_DISPATCH;

// The numbers run from 0x2bc to 0x2c3 with 0x2c1 left out. Clients may bind by number, so existing
// numbers must stay as they are. Save is the public name of the method raw_Save.
constexpr MemberInfo kDocumentMembers[] = {
    PropertyGet(u"FullName", 0x2bc, VT_BSTR), PropertyGet(u"Name", 0x2bd, VT_BSTR),
    PropertyGet(u"Path", 0x2be, VT_BSTR),     {u"Close", 0x2bf, INVOKE_FUNC, {}},
    {u"Save", 0x2c0, INVOKE_FUNC, {}},        {u"Activate", 0x2c2, INVOKE_FUNC, {}},
    {u"Print", 0x2c3, INVOKE_FUNC, {}},
};

// Lists what Experiment adds; the inherited members come through the base pointer of
// kExperimentInterface. CreateSubDir is VT_I4 because the C++ argument is a BOOL, a 32-bit
// integer.
constexpr MemberInfo kExperimentMembers[] = {
    PropertyGet(u"Windows", 0x320, VT_DISPATCH),
    PropertyGet(u"Images", 0x321, VT_DISPATCH),
    {u"SaveAs",
     0x322,
     INVOKE_FUNC,
     {{u"FileName", VT_BSTR}, {u"SingleImageFileFormat", VT_BSTR}, {u"CreateSubDir", VT_I4}}},
};

// Number 0 is the default member in COM, so a script can index the collection without writing
// Item. DISPID_NEWENUM is the number by which a For Each loop asks for the enumerator. Item takes
// an argument, so its line is written out in full with the result as the last argument.
constexpr MemberInfo kExperimentsMembers[] = {
    {u"Item", 0x0, INVOKE_PROPERTYGET, {{u"varExperiment", VT_VARIANT}, {u"pVal", kObject, kRetval}}},
    PropertyGet(u"_NewEnum", DISPID_NEWENUM, VT_UNKNOWN),
    PropertyGet(u"Count", 0x191, VT_I4),
    {u"Add", 0x192, INVOKE_FUNC, {}},
    {u"Open", 0x193, INVOKE_FUNC, {{u"FileName", VT_BSTR}}},
};

// Name stands here twice under 0x4b1, once to read and once to write, told apart by the invoke
// kind. The methods from GetImageData on return their values through arguments without the retval
// flag, so a client has to pass variables for them. The data of an image arrives as an array of
// bytes.
constexpr MemberInfo kImageMembers[] = {
    {u"Delete", 0x4b0, INVOKE_FUNC, {}},
    PropertyGet(u"Name", 0x4b1, VT_BSTR),
    {u"Name", 0x4b1, INVOKE_PROPERTYPUT, {{u"newVal", VT_BSTR}}},
    PropertyGet(u"Description", 0x4b2, VT_BSTR),
    PropertyGet(u"MemorySize", 0x4b3, VT_I4),
    PropertyGet(u"Resolution", 0x4b4, VT_I2),
    PropertyGet(u"Dimension", 0x4b5, VT_I4),
    {u"GetImageData",
     0x4b6,
     INVOKE_FUNC,
     {{u"EChannel", VT_I4}, {u"Slice", VT_I4}, {u"ppsa", VT_BYREF | VT_ARRAY | VT_UI1, kOut}}},
    PropertyGet(u"CompleteName", 0x4b7, VT_BSTR),
    {u"ExistDimension", 0x4b8, INVOKE_FUNC, {{u"Dim", VT_I4}, {u"pVal", VT_BYREF | VT_I4, kOut}}},
    {u"GetDimensionSize", 0x4b9, INVOKE_FUNC, {{u"Dim", VT_I4}, {u"pVal", VT_BYREF | VT_I4, kOut}}},
    {u"GetDimensionOrigin", 0x4ba, INVOKE_FUNC, {{u"Dim", VT_I4}, {u"pVal", VT_BYREF | VT_R8, kOut}}},
    {u"GetDimensionLength", 0x4bb, INVOKE_FUNC, {{u"Dim", VT_I4}, {u"pVal", VT_BYREF | VT_R8, kOut}}},
    {u"GetAmplitudeMin", 0x4bc, INVOKE_FUNC, {{u"pVal", VT_BYREF | VT_R8, kOut}}},
    {u"GetAmplitudeMax", 0x4bd, INVOKE_FUNC, {{u"pVal", VT_BYREF | VT_R8, kOut}}},
    {u"GetScanFieldCorrectionParameters",
     0x4be,
     INVOKE_FUNC,
     {{u"displacementX", VT_BYREF | VT_R8, kOut},
      {u"displacementY", VT_BYREF | VT_R8, kOut},
      {u"stretchFactorX", VT_BYREF | VT_R8, kOut},
      {u"stretchFactorY", VT_BYREF | VT_R8, kOut}}},
};

// Each value is taken from the enumerator itself, so names and values cannot drift apart. A new
// enumerator still needs its own line here to become visible to clients.
constexpr platform::com::EnumValueInfo kDegreeOfFreedomValues[] = {
    {u"eITCVoid", eITCVoid},
    {u"eITCX", eITCX},
    {u"eITCY", eITCY},
    {u"eITCZ", eITCZ},
    {u"eITCTime", eITCTime},
    {u"eITCChannel", eITCChannel},
    {u"eITCLambda", eITCLambda},
    {u"eITCXWide", eITCXWide},
    {u"eITCYWide", eITCYWide},
    {u"eITCZWide", eITCZWide},
    {u"eITCUser1", eITCUser1},
    {u"eITCUser2", eITCUser2},
    {u"eITCUser3", eITCUser3},
    {u"eITCAnimation", eITCAnimation},
    {u"eITCGraylevel", eITCGraylevel},
    {u"eITCGraylevel1", eITCGraylevel1},
    {u"eITCGraylevel2", eITCGraylevel2},
    {u"eITCGraylevel3", eITCGraylevel3},
    {u"eITCFrequency", eITCFrequency},
};

} // namespace

// The null pointer says that no further interface of this library lies below.
const platform::com::InterfaceInfo kModelDocumentInterface = {u"IModelDocument", IID_IModelDocument, nullptr,
                                                              kDocumentMembers};
// The pointer to the base description gives Experiment the document members, so they are not
// repeated in its own list.
const platform::com::InterfaceInfo kExperimentInterface = {u"Experiment", IID_Experiment,
                                                           &kModelDocumentInterface, kExperimentMembers};
const platform::com::InterfaceInfo kExperimentsInterface = {u"Experiments", IID_Experiments, nullptr,
                                                            kExperimentsMembers};
const platform::com::InterfaceInfo kImageInterface = {u"Image", IID_Image, nullptr, kImageMembers};
const platform::com::EnumInfo kDegreeOfFreedomEnum = {u"EITCOMDegreeOfFreedom", GUID_EITCOMDegreeOfFreedom,
                                                      kDegreeOfFreedomValues};

namespace {

// A std::array, so that the entries can be joined with others at compile time.
constexpr std::array kDocumentEntries = {
    DispatchTo<&IModelDocument::get_FullName>(0x2bc, INVOKE_PROPERTYGET),
    DispatchTo<&IModelDocument::get_Name>(0x2bd, INVOKE_PROPERTYGET),
    DispatchTo<&IModelDocument::get_Path>(0x2be, INVOKE_PROPERTYGET),
    DispatchTo<&IModelDocument::Close>(0x2bf, INVOKE_FUNC),
    DispatchTo<&IModelDocument::raw_Save>(0x2c0, INVOKE_FUNC),
    DispatchTo<&IModelDocument::Activate>(0x2c2, INVOKE_FUNC),
    DispatchTo<&IModelDocument::Print>(0x2c3, INVOKE_FUNC),
};

// The seven document entries come first and the three of Experiment follow, ten in all. An entry
// added to kDocumentEntries therefore reaches Experiment by itself.
constexpr std::array kExperimentEntries = platform::com::JoinEntries(
    kDocumentEntries, std::array{
                          DispatchTo<&Experiment::get_Windows>(0x320, INVOKE_PROPERTYGET),
                          DispatchTo<&Experiment::get_Images>(0x321, INVOKE_PROPERTYGET),
                          DispatchTo<&Experiment::SaveAs>(0x322, INVOKE_FUNC),
                      });

} // namespace

// The span points at constant data with static lifetime, so the caller may keep it.
std::span<const platform::com::DispatchEntry> CLComInterface<IModelDocument>::Table() {
    return kDocumentEntries;
}

std::span<const platform::com::DispatchEntry> CLComInterface<Experiment>::Table() {
    return kExperimentEntries;
}
std::span<const platform::com::DispatchEntry> CLComInterface<Experiments>::Table() {
    // The table must be static: the returned span refers to it after the function has ended.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Experiments::get_Item>(0x0, INVOKE_PROPERTYGET),
        DispatchTo<&Experiments::get__NewEnum>(DISPID_NEWENUM, INVOKE_PROPERTYGET),
        DispatchTo<&Experiments::get_Count>(0x191, INVOKE_PROPERTYGET),
        DispatchTo<&Experiments::Add>(0x192, INVOKE_FUNC),
        DispatchTo<&Experiments::Open>(0x193, INVOKE_FUNC),
    };
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<Image>::Table() {
    // get_Name and put_Name share the number 0x4b1, so an entry is identified by its number
    // together with its invoke kind.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Image::Delete>(0x4b0, INVOKE_FUNC),
        DispatchTo<&Image::get_Name>(0x4b1, INVOKE_PROPERTYGET),
        DispatchTo<&Image::put_Name>(0x4b1, INVOKE_PROPERTYPUT),
        DispatchTo<&Image::get_Description>(0x4b2, INVOKE_PROPERTYGET),
        DispatchTo<&Image::get_MemorySize>(0x4b3, INVOKE_PROPERTYGET),
        DispatchTo<&Image::get_Resolution>(0x4b4, INVOKE_PROPERTYGET),
        DispatchTo<&Image::get_Dimension>(0x4b5, INVOKE_PROPERTYGET),
        DispatchTo<&Image::GetImageData>(0x4b6, INVOKE_FUNC),
        DispatchTo<&Image::get_CompleteName>(0x4b7, INVOKE_PROPERTYGET),
        DispatchTo<&Image::ExistDimension>(0x4b8, INVOKE_FUNC),
        DispatchTo<&Image::GetDimensionSize>(0x4b9, INVOKE_FUNC),
        DispatchTo<&Image::GetDimensionOrigin>(0x4ba, INVOKE_FUNC),
        DispatchTo<&Image::GetDimensionLength>(0x4bb, INVOKE_FUNC),
        DispatchTo<&Image::GetAmplitudeMin>(0x4bc, INVOKE_FUNC),
        DispatchTo<&Image::GetAmplitudeMax>(0x4bd, INVOKE_FUNC),
        DispatchTo<&Image::GetScanFieldCorrectionParameters>(0x4be, INVOKE_FUNC),
    };
    return table;
}
