/*
 * Describes the program's automation types as constant tables and joins them with the tables of
 * the devices, image tools and windows into one type library. Member, enumeration and record
 * tables feed descriptors, the descriptors are listed by pointer, and Library builds the combined
 * description on its first call and keeps it for the life of the program. The dispatch table of
 * IMirell stands apart from that description: it routes calls by id to the C++ methods. Both
 * therefore have to name the same ids and the same kinds of call.
 */
#include "automation/MirellTypeLib.h"

#include "automation/ServerNodeChange.h"
#include "automation/ServerNodesInterface.h"
#include "automation/core/AllDeviceInterfaces.h"
#include "automation/core/BleacherInterface.h"
#include "automation/core/InstrumentInterfaces.h"
#include "automation/core/ModelInterfaces.h"
#include "automation/core/ScanEnumerations.h"
#include "automation/core/ScanHeadMotorInterfaces.h"
#include "automation/core/ScannerInterface.h"
#include "automation/core/ServerNodeAccess.h"
#include "automation/core/TimeLapseInterface.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/documents/DocumentInterfaces.h"
#include "automation/hardware/HardwareInterface.h"
#include "automation/hardware/MicroscopeInterfaces.h"
#include "automation/hardware/StageInterfaces.h"
#include "automation/imagetool/ImageToolInterfaces.h"
#include "automation/windows/WindowInterfaces.h"
#include "automation/windows/WindowTypeLibrary.h"
#include "render3d/core/annotation/AnnotationInterfaces.h"

#include <cstddef>
#include <vector>

using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
// Marks a parameter that the method writes. Such parameters also carry VT_BYREF in their type,
// because the caller passes the address of the variable to fill.
constexpr USHORT kOut = PARAMFLAG_FOUT;
// The type of an object result: the address of an IDispatch pointer, which the getter fills in.
constexpr VARTYPE kObject = VT_BYREF | VT_DISPATCH;

// A property get that returns one value of that type.
constexpr MemberInfo kMirellMembers[] = {
    PropertyGet(u"Application", 0x64, kObject),
    PropertyGet(u"Hardware", 0x65, kObject),
    PropertyGet(u"HardwareTree", 0x66, kObject),
    PropertyGet(u"Scanner", 0x67, kObject),
    PropertyGet(u"Bleacher", 0x68, kObject),
    PropertyGet(u"TimeLapse", 0x69, kObject),
    PropertyGet(u"IsInitialized", 0x6a, VT_BYREF | VT_I4),
    {u"Initialize", 0x6b, INVOKE_FUNC, {}},
    {u"DeInitialize", 0x6c, INVOKE_FUNC, {}},
    {u"LoadInstrumentParameterSetting", 0x6d, INVOKE_FUNC, {{u"Name", VT_BSTR}, {u"Group", VT_I4}}},
    {u"Beep", 0x6e, INVOKE_FUNC, {}},
    {u"SaveInstrumentParameterSetting", 0x6f, INVOKE_FUNC, {{u"Name", VT_BSTR}}},
    {u"SaveInstrumentParameterSettingAsFile", 0x70, INVOKE_FUNC, {{u"Path", VT_BSTR}}},
    {u"LoadInstrumentParameterSettingFromFile", 0x71, INVOKE_FUNC, {{u"Path", VT_BSTR}}},
    {u"GetActualInstrumentParameterSettingName",
     0x72,
     INVOKE_FUNC,
     {{u"Name", VT_BYREF | VT_BSTR, kOut}, {u"Group", VT_BYREF | VT_I4, kOut}}},
    {u"GetActualInstrumentParameterSettingFile", 0x73, INVOKE_FUNC, {{u"Path", VT_BYREF | VT_BSTR, kOut}}},
    PropertyGet(u"Experiments", 0x74, kObject),
    PropertyGet(u"Version", 0x75, VT_BYREF | VT_BSTR),
    PropertyGet(u"Path", 0x76, VT_BYREF | VT_BSTR),
    PropertyGet(u"ActiveExperiment", 0x77, kObject),
    PropertyGet(u"ActiveImage", 0x78, kObject),
    PropertyGet(u"FullName", 0x79, VT_BYREF | VT_BSTR),
    PropertyGet(u"ActiveWindow", 0x7a, kObject),
    PropertyGet(u"ActiveImageWindow", 0x7b, kObject),
    PropertyGet(u"Annotations", 0x7c, kObject),
    PropertyGet(u"Visible", 0x7d, VT_BYREF | VT_I4),
    {u"Visible", 0x7d, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"ImageTool", 0x7e, kObject),
    PropertyGet(u"ContinueOnError", 0x7f, VT_BYREF | VT_I4),
    {u"ContinueOnError", 0x7f, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    {u"ShowHWTree", 0x80, INVOKE_FUNC, {{u"newVal", VT_I4}}},
    PropertyGet(u"ServerNodes", 0x81, kObject),
};

// The ids come from EMirellEvent, the same constants that CProxy_IMirellEvents fires with, so both
// sides agree on the number of an event. Parameters stand in declared order here, while FireWith
// reverses them for the call. The types have to match what is fired: OnDetectorVoltage, id 2,
// declares VT_I4 and then VT_R8, just as Fire_OnDetectorVoltage wraps a LONG and then a double.
constexpr MemberInfo kMirellEventMembers[] = {
    {u"OnPhase", kOnPhase, INVOKE_FUNC, {{u"Phase", VT_R8}}},
    {u"OnDetectorVoltage", kOnDetectorVoltage, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"Value", VT_R8}}},
    {u"OnScanState", kOnScanState, INVOKE_FUNC, {{u"State", VT_I4}}},
    {u"OnPanelBox", kOnPanelBox, INVOKE_FUNC, {{u"Increment", VT_I4}, {u"Range", VT_I4}, {u"Panel", VT_I4}}},
    {u"OnActorPos", kOnActorPos, INVOKE_FUNC, {}},
    {u"OnZDrive", kOnZDrive, INVOKE_FUNC, {{u"Position", VT_R8}}},
    {u"OnFrameReady", kOnFrameReady, INVOKE_FUNC, {{u"Frame", VT_I4}}},
    {u"On4PIShutter", kOn4PIShutter, INVOKE_FUNC, {{u"Shutter1", VT_I4}, {u"Shutter2", VT_I4}}},
    {u"OnGenericChangeMessage", kOnGenericChangeMessage, INVOKE_FUNC, {{u"XMLDescription", VT_BSTR}}},
    {u"OnServerNodes_ValueChanges",
     kOnServerNodes_ValueChanges,
     INVOKE_FUNC,
     {{u"Changes", VT_ARRAY | VT_RECORD}}},
    {u"OnRemoveNodes", kOnRemoveNodes, INVOKE_FUNC, {{u"IDs", VT_ARRAY | VT_I4}}},
    {u"OnNewNodes", kOnNewNodes, INVOKE_FUNC, {{u"IDs", VT_ARRAY | VT_I4}}},
};

// Ties the member table to the interface's name and IID. A member added to the table becomes part
// of the library's description without a change here, but it also needs an entry in the dispatch
// table at the end.
const InterfaceInfo kMirellInterface = {u"IMirell", IID_IMirell, nullptr, kMirellMembers};
// Unlike IMirell, this one is flagged as dispatchable: sinks receive the events through
// IDispatch::Invoke, by the ids in the table above.
const InterfaceInfo kMirellEventsInterface = {u"_IMirellEvents", DIID__IMirellEvents, nullptr,
                                              kMirellEventMembers, TYPEFLAG_FDISPATCHABLE};

// Each row pairs the published name with the C++ enumerator, so the numbers follow the
// enumeration's own definition. A new enumerator stays unknown to clients of the library until it
// gets a row here.
constexpr platform::com::EnumValueInfo kTriggerValues[] = {
    {u"eNoTrigger", eNoTrigger},     {u"eInTrigger1", eInTrigger1},   {u"eInTrigger2", eInTrigger2},
    {u"eInTrigger3", eInTrigger3},   {u"eInTrigger4", eInTrigger4},   {u"eOutTrigger1", eOutTrigger1},
    {u"eOutTrigger2", eOutTrigger2}, {u"eOutTrigger3", eOutTrigger3}, {u"eOutTrigger4", eOutTrigger4},
};
// The name and GUID under which the values are published. The descriptor reaches the library
// through its address in kEnums; without that entry it would not be listed.
const platform::com::EnumInfo kTriggerEnum = {u"ETriggerQualifier", GUID_ETriggerQualifier, kTriggerValues};

// Names the system types, with one value for an unknown system and one for the simulator. Renaming
// a string breaks scripts that use the name, even when the number stays the same.
constexpr platform::com::EnumValueInfo kSystemTypeValues[] = {
    {u"eUnknownSystem", eUnknownSystem},
    {u"eMirell_Arvoka", eMirell_Arvoka},
    {u"eMirell_Arvoka2", eMirell_Arvoka2},
    {u"eMirell_Belmor", eMirell_Belmor},
    {u"eMirell_Belmor2", eMirell_Belmor2},
    {u"eLurvin1000", eLurvin1000},
    {u"eMirell_Cordelo", eMirell_Cordelo},
    {u"eMirell_Gorvan4", eMirell_Gorvan4},
    {u"eKorvath", eKorvath},
    {u"eSIMULATOR", eSIMULATOR},
};
const platform::com::EnumInfo kSystemTypeEnum = {u"ESystemType", GUID_ESystemType, kSystemTypeValues};

// Holds two families in one enumeration: named speeds from eLow to eHighResonant and numbered
// steps from eSpeed1 to eSpeed10, with eUnknownSpeed for neither.
constexpr platform::com::EnumValueInfo kScanSpeedValues[] = {
    {u"eUnknownSpeed", eUnknownSpeed},
    {u"eLow", eLow},
    {u"eMedium", eMedium},
    {u"eHigh", eHigh},
    {u"eResonant", eResonant},
    {u"eHighResonant", eHighResonant},
    {u"eSpeed1", eSpeed1},
    {u"eSpeed2", eSpeed2},
    {u"eSpeed3", eSpeed3},
    {u"eSpeed4", eSpeed4},
    {u"eSpeed5", eSpeed5},
    {u"eSpeed6", eSpeed6},
    {u"eSpeed7", eSpeed7},
    {u"eSpeed8", eSpeed8},
    {u"eSpeed9", eSpeed9},
    {u"eSpeed10", eSpeed10},
};
const platform::com::EnumInfo kScanSpeedEnum = {u"EScanSpeed", GUID_EScanSpeed, kScanSpeedValues};

// Has a value for an unknown direction besides the two real ones, so a client has to be ready for
// three cases.
constexpr platform::com::EnumValueInfo kScanDirectionValues[] = {
    {u"eUnknownDirection", eUnknownDirection},
    {u"eUnidirectional", eUnidirectional},
    {u"eBidirectional", eBidirectional},
};
const platform::com::EnumInfo kScanDirectionEnum = {u"EScanDirection", GUID_EScanDirection,
                                                    kScanDirectionValues};

// Tells read-write, read-only and constant nodes apart.
constexpr platform::com::EnumValueInfo kServerNodeAccessValues[] = {
    {u"eServerNodeUIReadWrite", eServerNodeUIReadWrite},
    {u"eServerNodeUIReadOnly", eServerNodeUIReadOnly},
    {u"eServerNodeConst", eServerNodeConst},
};
// The published name is EServerNodeUIAccess, which differs from the name of this variable; clients
// see the string.
const platform::com::EnumInfo kServerNodeAccessEnum = {u"EServerNodeUIAccess", GUID_EServerNodeUIAccess,
                                                       kServerNodeAccessValues};

// Describes the record's memory layout field by field. The offsets are taken from the compiled
// struct, so padding is accounted for and a moved field needs no change here; a changed field type
// does need a new VT code, or the bytes would be read as the wrong type.
constexpr platform::com::FieldInfo kServerNodeChangeFields[] = {
    {u"NodeID", VT_I4, offsetof(UDT_SERVERNODE_CHANGE, NodeID)},
    {u"Value", VT_VARIANT, offsetof(UDT_SERVERNODE_CHANGE, Value)},
};
// The GUID identifies the record type to automation, and the size gives the distance from one
// element to the next in an array of records. OnServerNodes_ValueChanges declares its argument as
// an array of records.
const platform::com::RecordInfoDesc kServerNodeChangeRecord = {
    u"UDT_SERVERNODE_CHANGE", GUID_UDT_SERVERNODE_CHANGE, sizeof(UDT_SERVERNODE_CHANGE),
    kServerNodeChangeFields};

// Joins the root interface and the event interface in one class, so that a client can find the
// events that belong to a Mirell object.
const platform::com::CoClassInfo kMirellClass = {u"Mirell", CLSID_Mirell, &kMirellInterface,
                                                 &kMirellEventsInterface};

// Holds addresses, so each descriptor can stay with the code of its own interface; apart from the
// two defined above, they come from the included headers. Taking an address does not read the
// descriptor, so this table does not depend on the order in which the source files are
// initialized.
const InterfaceInfo* const kApplicationInterfaces[] = {
    &kIModelInterface,       &kMirellInterface,        &kScannerInterface,
    &kMirellEventsInterface, &kModelDocumentInterface, &kExperimentInterface,
    &kExperimentsInterface,  &kImageInterface,         &kAnnotationsInterface,
    &kAnnotationInterface,   &kStageInterface,         &kAxisInterface,
    &kJoystickInterface,     &kLaserInterface,         &kSpectrophotometerInterface,
    &kPanelboxInterface,     &kQuorvelWindowInterface, &kQuorvelWindowsInterface,
    &kImagesInterface,       &kMicroscopeInterface,    &kPFNInterface,
    &kHardwareInterface,     &kWelvarInterface,        &kServerNodesInterface,
    &kBleacherInterface,     &kTimeLapseInterface};
// Mixes the five enumerations described above with others from the included headers. An
// enumeration has to be listed here, or come from the tool or window lists in AllEnums, to be part
// of the library.
const platform::com::EnumInfo* const kEnums[] = {
    &kUserGroupEnum,      &kTriggerEnum,      &kSystemTypeEnum,       &kScanSpeedEnum,
    &kScanDirectionEnum,  &kScanStateEnum,    &kDirectionEnum,        &kTimeCalculationEnum,
    &kSequentialModeEnum, &kAxisTypeEnum,     &kChannelEnum,          &kDegreeOfFreedomEnum,
    &kPowerStateEnum,     &kPanelEnum,        &kServerNodeAccessEnum, &kMicroscopeTubeExitTypeEnum,
    &kFilterWheelEnum,    &kFunctionCodeEnum, &kFlashIDEnum,          &kAotfQualifierEnum,
    &kPreampModeEnum,     &kTimeUnitEnum};
// The server-node change record is defined above; the other two come from the included headers.
const platform::com::RecordInfoDesc* const kRecords[] = {&kQuorvelTimeRecord, &kAxisPropertiesRecord,
                                                         &kServerNodeChangeRecord};
const platform::com::CoClassInfo* const kClasses[] = {&kMirellClass};

// The application's interfaces, then those of the devices and the device containers, the image tools and
// the image windows.
std::vector<const InterfaceInfo*> AllInterfaces() {
    // Starts as a copy of the fixed table, which stays unchanged while the other groups are
    // appended to the copy.
    std::vector<const InterfaceInfo*> interfaces(std::begin(kApplicationInterfaces),
                                                 std::end(kApplicationInterfaces));
    // Kept in a local variable so that begin and end below belong to the same container. Calling
    // the function once for each could yield iterators of two different temporaries, which insert
    // must not be given.
    const std::vector<const InterfaceInfo*> devices = AllDeviceInterfaces();
    interfaces.insert(interfaces.end(), devices.begin(), devices.end());
    const auto tools = ImageToolInterfaces();
    interfaces.insert(interfaces.end(), tools.begin(), tools.end());
    // The window interfaces go last. The order of the groups is thus fixed: application, devices,
    // image tools, windows.
    const auto windows = WindowLibraryInterfaces();
    interfaces.insert(interfaces.end(), windows.begin(), windows.end());
    return interfaces;
}

// The application's enumerations, then those of the image tools.
std::vector<const platform::com::EnumInfo*> AllEnums() {
    // Copies the fixed table first, as AllInterfaces does, and then appends the other groups.
    std::vector<const platform::com::EnumInfo*> enums(std::begin(kEnums), std::end(kEnums));
    const auto tools = ImageToolEnums();
    enums.insert(enums.end(), tools.begin(), tools.end());
    // The enumerations of the window library follow as a third group.
    const auto windows = WindowLibraryEnums();
    enums.insert(enums.end(), windows.begin(), windows.end());
    return enums;
}

// The application's records, then those of the devices.
std::vector<const platform::com::RecordInfoDesc*> AllRecords() {
    // Gathers records from two sources; the image tools and windows contribute none here.
    std::vector<const platform::com::RecordInfoDesc*> records(std::begin(kRecords), std::end(kRecords));
    const auto devices = AllDeviceRecords();
    records.insert(records.end(), devices.begin(), devices.end());
    return records;
}

// Builds the description on the first call and returns the same object from then on. Building it
// inside a function, not at namespace scope, delays the calls to the other modules' list functions
// until someone asks for the library.
const platform::com::TypeLibInfo& Library() {
    // The three lists are static, like the description made from them, so whatever it keeps of
    // them remains valid after this function returns. They have to be declared before it, because
    // statics in a function are initialized in the order in which control reaches them; among
    // themselves their order does not matter.
    static const std::vector<const InterfaceInfo*> interfaces = AllInterfaces();
    static const std::vector<const platform::com::RecordInfoDesc*> records = AllRecords();
    static const std::vector<const platform::com::EnumInfo*> enums = AllEnums();
    // The version comes from the two constants, while the title carries its own "1.0" as text, so
    // changing one does not change the other. Enumerations are passed before records, the reverse
    // of the order in which the lists are built above.
    static const platform::com::TypeLibInfo library = {u"MIRELLLib",    u"Mirell 1.0 Type Library",
                                                       LIBID_MIRELLLIB, kMirellLibMajor,
                                                       kMirellLibMinor, interfaces,
                                                       enums,           records,
                                                       kClasses};
    return library;
}

} // namespace

// Maps a dispatch id and a kind of call to a method of IMirell. Ids and kinds must agree with
// kMirellMembers: a client that read an id from the type library would otherwise reach another
// method or none. The ids run from 0x64 to 0x81. Visible and ContinueOnError each appear twice
// under one id, so that 0x7d leads to get_Visible for a property get and to put_Visible for a
// property put. Initialize and DeInitialize lead to the methods with the raw_ prefix.
std::span<const platform::com::DispatchEntry> CLComInterface<IMirell>::Table() {
    // Static, because the returned span merely points at the array; with an automatic array it
    // would dangle as soon as the function returned.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&IMirell::get_Application>(0x64, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Hardware>(0x65, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_HardwareTree>(0x66, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Scanner>(0x67, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Bleacher>(0x68, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_TimeLapse>(0x69, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_IsInitialized>(0x6a, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::raw_Initialize>(0x6b, INVOKE_FUNC),
        DispatchTo<&IMirell::raw_DeInitialize>(0x6c, INVOKE_FUNC),
        DispatchTo<&IMirell::LoadInstrumentParameterSetting>(0x6d, INVOKE_FUNC),
        DispatchTo<&IMirell::Beep>(0x6e, INVOKE_FUNC),
        DispatchTo<&IMirell::SaveInstrumentParameterSetting>(0x6f, INVOKE_FUNC),
        DispatchTo<&IMirell::SaveInstrumentParameterSettingAsFile>(0x70, INVOKE_FUNC),
        DispatchTo<&IMirell::LoadInstrumentParameterSettingFromFile>(0x71, INVOKE_FUNC),
        DispatchTo<&IMirell::GetActualInstrumentParameterSettingName>(0x72, INVOKE_FUNC),
        DispatchTo<&IMirell::GetActualInstrumentParameterSettingFile>(0x73, INVOKE_FUNC),
        DispatchTo<&IMirell::get_Experiments>(0x74, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Version>(0x75, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Path>(0x76, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_ActiveExperiment>(0x77, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_ActiveImage>(0x78, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_FullName>(0x79, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_ActiveWindow>(0x7a, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_ActiveImageWindow>(0x7b, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Annotations>(0x7c, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_Visible>(0x7d, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::put_Visible>(0x7d, INVOKE_PROPERTYPUT),
        DispatchTo<&IMirell::get_ImageTool>(0x7e, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::get_ContinueOnError>(0x7f, INVOKE_PROPERTYGET),
        DispatchTo<&IMirell::put_ContinueOnError>(0x7f, INVOKE_PROPERTYPUT),
        DispatchTo<&IMirell::ShowHWTree>(0x80, INVOKE_FUNC),
        DispatchTo<&IMirell::get_ServerNodes>(0x81, INVOKE_PROPERTYGET),
    };
    return table;
}

// Gives other modules the same object that RegisterMirellTypeLibrary registers, and builds it if
// this call comes first.
const platform::com::TypeLibInfo& MirellTypeLibrary() {
    return Library();
}

void RegisterMirellTypeLibrary() {
    // Passes a description that lives until the program ends, so the registration cannot outlast a
    // temporary. If nothing has asked for the library before, all the lists are gathered during
    // this call.
    platform::com::RegisterTypeLibrary(Library());
}
