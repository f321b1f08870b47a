/*
 * Declares the automation interfaces as pure virtual layers: a shared member block, an empty named
 * interface per generation, then first-generation interfaces that add members on top. For each
 * named interface a CLComInterface specialization ties the C++ type to its IID and to the dispatch
 * table that Table() returns. The functions at the end hand out the matching type-library
 * descriptions, so a member exists in three places that must agree: the virtual here, its dispatch
 * entry and its description. The sub-device interfaces form a parallel chain that carries only the
 * link to the controller.
 */
#pragma once
// The dispatch interfaces of the Korvath and Gorvan4 scan-head controllers (the controller members both
// generations share, the first generation's versions, sequencer and, for Gorvan4, flash blocks and raw
// commands), of the bases of their sub-devices and of the Hadrel2 first generation's sub-device base;
// and the flash record the Gorvan4 members pass.

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/Hadrel2DeviceInterfaces.h"

// Clients ask for an interface by these values, so a changed value makes an existing client's
// query fail. The macro further down finds each constant by putting IID_ before the interface
// name, so the two names must keep matching.
inline constexpr IID IID_IDrvKorvathController = {
    0x88ECD093, 0xD3F4, 0x4CA0, {0x82, 0x67, 0x93, 0x8E, 0x5B, 0x69, 0x01, 0x73}};
inline constexpr IID IID_IDrvKorvathControllerV1 = {
    0x519B0C43, 0x27D8, 0x4C07, {0xB6, 0xB4, 0xB8, 0x7A, 0x98, 0xB1, 0x18, 0x05}};
inline constexpr IID IID_IDrvGorvan4Controller = {
    0x4D33F9D3, 0xE1E1, 0x4794, {0x86, 0x1F, 0x07, 0x05, 0x40, 0xFE, 0xCC, 0xFF}};
inline constexpr IID IID_IDrvGorvan4ControllerV1 = {
    0x796EDEE4, 0x3B6D, 0x4DBB, {0x93, 0x61, 0xD4, 0x74, 0xBC, 0x3A, 0xE9, 0xA8}};
inline constexpr IID IID_IDrvKorvathControllerDevice = {
    0x89591868, 0x68EE, 0x4FF2, {0xA3, 0xF9, 0xD7, 0xE5, 0x83, 0xDC, 0x0B, 0x86}};
inline constexpr IID IID_IDrvKorvathControllerV1Device = {
    0x009F81A5, 0x3EF8, 0x4C6D, {0x97, 0xA7, 0xD1, 0xEB, 0x07, 0x0E, 0x10, 0x71}};
inline constexpr IID IID_IDrvGorvan4ControllerDevice = {
    0x2F759159, 0x95AF, 0x42E0, {0xA7, 0x1D, 0x36, 0xEA, 0x52, 0xF7, 0xC5, 0x82}};
inline constexpr IID IID_IDrvGorvan4ControllerV1Device = {
    0x3A31EAC0, 0xCF4E, 0x4A59, {0xB2, 0xD1, 0x00, 0x2D, 0x8C, 0x34, 0x4A, 0xE2}};
inline constexpr IID IID_IDrvHadrel2ControllerV1Device = {
    0x3DC09FD5, 0x93A4, 0x4DE1, {0xA5, 0x43, 0x85, 0x6E, 0x7E, 0x4D, 0xEC, 0x16}};
// Identifies a record type, not an interface, so it has no CLComInterface specialization below.
inline constexpr GUID GUID_UDT_FLASHDATASTRUCT_VARIABLE = {
    0x46FB80A1, 0x36D9, 0x421A, {0xA3, 0xC5, 0x08, 0xAE, 0x75, 0x3F, 0x8E, 0xF9}};

// The members of IDrvKorvathController and IDrvGorvan4Controller, which differ only in their identity.
struct ILineHeadController : IPhysicalDevice {
    // The declaration order is the vtable layout. Inserting, removing or moving a member shifts
    // the slots of those after it, including the ones the V1 interfaces append, and every
    // implementer and caller must then be rebuilt together.
    virtual HRESULT get_Controller(IDispatch** transport) = 0;
    virtual HRESULT put_Controller(IDispatch* transport) = 0;
    virtual HRESULT get_Controller_Choices(VARIANT* choices) = 0;
    // By COM convention the caller owns what comes back through an out parameter: it frees a BSTR,
    // clears a VARIANT and releases an IDispatch pointer. A BSTR passed in stays the caller's.
    virtual HRESULT get_EthernetVendor(BSTR* value) = 0;
    virtual HRESULT put_EthernetVendor(BSTR value) = 0;
    virtual HRESULT get_EthernetProduct(BSTR* value) = 0;
    virtual HRESULT put_EthernetProduct(BSTR value) = 0;
    virtual HRESULT get_PhaseDevMin(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMin(LONG value) = 0;
    virtual HRESULT get_PhaseDevMax(LONG* value) = 0;
    virtual HRESULT put_PhaseDevMax(LONG value) = 0;
    virtual HRESULT get_SpeedDevMin(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMin(LONG value) = 0;
    virtual HRESULT get_SpeedDevMax(LONG* value) = 0;
    virtual HRESULT put_SpeedDevMax(LONG value) = 0;
    // Has no put, so clients can only read it.
    virtual HRESULT get_Revision(BSTR* value) = 0;
    virtual HRESULT get_InternalMagnification(double* value) = 0;
    virtual HRESULT put_InternalMagnification(double value) = 0;
    virtual HRESULT get_SystemType(LONG* value) = 0;
    virtual HRESULT put_SystemType(LONG value) = 0;
    virtual HRESULT get_SystemType_Choices(VARIANT* choices) = 0;

protected:
    // Protected and not virtual: code that holds an interface pointer cannot delete through it,
    // and the destructor takes no vtable slot, which would shift the COM layout.
    ~ILineHeadController() = default;
};

// Adds no slots, but has to be a type of its own, because CLComInterface is specialized by type
// and each specialization carries one IID.
struct IDrvKorvathController : ILineHeadController {
protected:
    ~IDrvKorvathController() = default;
};
// Has the same slots as the Korvath interface but no inheritance relation to it, so a pointer to
// one does not convert to the other.
struct IDrvGorvan4Controller : ILineHeadController {
protected:
    ~IDrvGorvan4Controller() = default;
};

// The first generation's members on the generation's controller interface.
template <class Base> struct ILineHeadControllerV1 : Base {
    // These slots follow those of Base. Each Base gives a separate type, so the Korvath and
    // Gorvan4 versions of a member need their own dispatch entries.
    virtual HRESULT get_FPGA0_Version(LONG* value) = 0;
    virtual HRESULT get_FPGA1_Version(LONG* value) = 0;
    virtual HRESULT get_FPGA2_Version(LONG* value) = 0;
    virtual HRESULT get_Sequencer_State(LONG* value) = 0;
    virtual HRESULT put_Sequencer_State(LONG value) = 0;
    virtual HRESULT AssignSequencerLine(LONG line, BSTR cmd, LONG par1, LONG par2, LONG par3) = 0;
    virtual HRESULT AssignSequencerRamp(LONG chan, LONG x1, LONG x2, LONG y1, LONG y2) = 0;

protected:
    ~ILineHeadControllerV1() = default;
};

// Every step from ILineHeadController down to here has a single base, so the chain adds its slots
// to one vtable.
struct IDrvKorvathControllerV1 : ILineHeadControllerV1<IDrvKorvathController> {
protected:
    ~IDrvKorvathControllerV1() = default;
};

// ppsa holds UDT_FLASHDATASTRUCT_VARIABLE records, passed by reference and handed back.
struct IDrvGorvan4ControllerV1 : ILineHeadControllerV1<IDrvGorvan4Controller> {
    // Size is a SHORT, so a call cannot state more than 32767.
    virtual HRESULT WriteFlashDataBlock(SHORT ident, SHORT Size, SHORT ver, LONG* pVal, SAFEARRAY** ppsa) = 0;
    virtual HRESULT ReadFlashDataBlock(SHORT ident, SHORT Size, SHORT ver, LONG* pVal, SAFEARRAY** ppsa) = 0;
    virtual HRESULT SendCmd(BSTR Command, BSTR* Response) = 0;

protected:
    ~IDrvGorvan4ControllerV1() = default;
};

// The controller link of the Korvath and Gorvan4 sub-devices.
struct ILineHeadControllerDevice : IPhysicalDevice {
    // Declared apart from the property of the same name in ILineHeadController; the two interfaces
    // have only IPhysicalDevice in common.
    virtual HRESULT get_Controller(IDispatch** controller) = 0;
    virtual HRESULT put_Controller(IDispatch* controller) = 0;
    virtual HRESULT get_Controller_Choices(VARIANT* choices) = 0;

protected:
    ~ILineHeadControllerDevice() = default;
};

struct IDrvKorvathControllerDevice : ILineHeadControllerDevice {
protected:
    ~IDrvKorvathControllerDevice() = default;
};
// Derives from the general Korvath sub-device, so it can be passed wherever that one is expected;
// it adds an identity and no slots.
struct IDrvKorvathControllerV1Device : IDrvKorvathControllerDevice {
protected:
    ~IDrvKorvathControllerV1Device() = default;
};
struct IDrvGorvan4ControllerDevice : ILineHeadControllerDevice {
protected:
    ~IDrvGorvan4ControllerDevice() = default;
};
struct IDrvGorvan4ControllerV1Device : IDrvGorvan4ControllerDevice {
protected:
    ~IDrvGorvan4ControllerV1Device() = default;
};
// Extends the Hadrel2 base from the included header, not ILineHeadControllerDevice, so its
// inherited members are declared there.
struct IDrvHadrel2ControllerV1Device : IDrvHadrel2ControllerDevice {
protected:
    ~IDrvHadrel2ControllerV1Device() = default;
};

// For I = IDrvGorvan4Controller, kIid refers to IID_IDrvGorvan4Controller. Table() is only
// declared, so each interface whose table is used needs a definition in a source file.
#define VARNOK_LINE_HEAD_INTERFACE(I)                                                                        \
    template <> struct CLComInterface<I> {                                                                   \
        static constexpr const IID& kIid = IID_##I;                                                          \
        static std::span<const platform::com::DispatchEntry> Table();                                        \
    };
// A specialization has to be declared before the first use of CLComInterface with that type, so
// code using these interfaces must include this header first.
VARNOK_LINE_HEAD_INTERFACE(IDrvKorvathController)
VARNOK_LINE_HEAD_INTERFACE(IDrvKorvathControllerV1)
VARNOK_LINE_HEAD_INTERFACE(IDrvGorvan4Controller)
VARNOK_LINE_HEAD_INTERFACE(IDrvGorvan4ControllerV1)
VARNOK_LINE_HEAD_INTERFACE(IDrvKorvathControllerDevice)
VARNOK_LINE_HEAD_INTERFACE(IDrvKorvathControllerV1Device)
VARNOK_LINE_HEAD_INTERFACE(IDrvGorvan4ControllerDevice)
VARNOK_LINE_HEAD_INTERFACE(IDrvGorvan4ControllerV1Device)
VARNOK_LINE_HEAD_INTERFACE(IDrvHadrel2ControllerV1Device)
#undef VARNOK_LINE_HEAD_INTERFACE

// Their lines of the program's type library, bases first, and the flash record.
std::span<const platform::com::InterfaceInfo* const> LineHeadControllerInterfaceInfos();

// The line of a group that describes the interface; the interface must be in the group.
const platform::com::InterfaceInfo*
FindInterfaceInfo(std::span<const platform::com::InterfaceInfo* const> infos, const IID& iid);
// A list of its own, because records are described by RecordInfoDesc and not by InterfaceInfo.
std::span<const platform::com::RecordInfoDesc* const> LineHeadControllerRecordInfos();

