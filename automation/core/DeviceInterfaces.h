/*
 * Declares the COM contracts through which clients reach the nodes of the hardware tree, and ties
 * them to their IIDs, dispatch tables and type library entries. The structs hold no state: a
 * getter fills its out parameter and reports success or failure through the HRESULT. Generic code
 * starts from an interface type T and takes its IID and table from CLComInterface<T>, while
 * DeviceInterfaceInfos serves code that walks the whole set. The order of the virtuals is the
 * binary layout, so a member moved or inserted in the middle shifts the slots after it, in derived
 * interfaces too.
 */
#pragma once
// The dispatch interfaces that every item of the hardware tree offers: IBase (a named, numbered object),
// IDevice (a device of the tree), ILogicalDevice (a device linked to a driver) and IPhysicalDevice (a
// driver), and those of the devices that add members of their own or are told apart by their
// interface (IDetectionUnit, IAotf, IPinhole, IFolder, IScanActuator, ...). Each extends the one before
// along its first base, as the dispatch tables require.

#include "automation/core/ComAutomationHelper.h"
#include "platform/com/TypeLib.h"

// Being inline, the constant is one object with one address across the program, so the kIid
// references below name the same entity in each source file that includes this header. The value
// is what a client passes to QueryInterface; with a changed digit, existing clients no longer find
// the interface.
inline constexpr IID IID_IBase = {
    0x8BDAABB1, 0x25DE, 0x11D1, {0x94, 0xAB, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_IDevice = {
    0x6A351F31, 0x335A, 0x11D1, {0x94, 0xB1, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_ILogicalDevice = {
    0x0AFC8131, 0x3991, 0x11D1, {0x94, 0xCF, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_IPhysicalDevice = {
    0x249B1E21, 0x4C51, 0x11D1, {0x94, 0xD4, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};

// IDispatch fills vtable slots 0 to 6 (three from IUnknown, four of its own), so Beep is slot 7
// and get_ID slot 10. By COM convention a returned BSTR belongs to the caller, who frees it with
// SysFreeString, while a BSTR passed in stays the caller's.
struct IBase : IDispatch {
    virtual HRESULT Beep() = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_ID(LONG* id) = 0;

protected:
    // Protected, so code that holds an interface pointer cannot delete the object and has to let
    // go of it through Release. It is not declared virtual because a virtual destructor would take
    // up vtable slots that COM clients do not expect. The derived interfaces follow the same
    // pattern.
    ~IBase() = default;
};

// Takes slots 11 (Add) to 20 (get_TotalSubNodes). Child devices travel as plain IDispatch, so a
// C++ caller queries the result for the interface it needs and releases both pointers afterwards.
struct IDevice : IBase {
    virtual HRESULT Add(BSTR className, IDispatch** device) = 0;
    virtual HRESULT get_Class(BSTR* className) = 0;
    virtual HRESULT get_SubNodes(LONG* count) = 0;
    virtual HRESULT get_RefCount(LONG* count) = 0;
    virtual HRESULT get_State(LONG* state) = 0;
    // The choices come back in a VARIANT, which the caller clears with VariantClear once done.
    virtual HRESULT get_State_Choices(VARIANT* choices) = 0;
    // The answer is a LONG and not a VARIANT_BOOL, so test it against zero and do not compare it
    // with VARIANT_TRUE, which is -1.
    virtual HRESULT get_Calibrateable(LONG* calibrateable) = 0;
    virtual HRESULT DoCalibration() = 0;
    // The index is a VARIANT, so the signature alone does not fix its type; an implementation has
    // to check the variant's type before it reads the value.
    virtual HRESULT get_Item(VARIANT index, IDispatch** child) = 0;
    virtual HRESULT get_TotalSubNodes(LONG* count) = 0;

protected:
    ~IDevice() = default;
};

// Adds slots 21 to 23, so the first member of an interface derived directly from this one lands in
// slot 24.
struct ILogicalDevice : IDevice {
    virtual HRESULT get_PhysicalDevice(IDispatch** driver) = 0;
    // The parameter is a bare IDispatch, so the compiler does not check that the object is a
    // driver; an implementation has to find that out at run time, for instance with
    // QueryInterface.
    virtual HRESULT put_PhysicalDevice(IDispatch* driver) = 0;
    virtual HRESULT get_PhysicalDevice_Choices(VARIANT* choices) = 0;

protected:
    ~ILogicalDevice() = default;
};

// Adds no member and has the same layout as IDevice; its IID is what sets it apart. It is a
// sibling of ILogicalDevice, so neither pointer converts to the other, and get_PhysicalDevice
// cannot be called through it.
struct IPhysicalDevice : IDevice {
protected:
    ~IPhysicalDevice() = default;
};

// The two limits are written by separate calls, so a change of both passes through a mixed pair.
// Going from 0..10 to 20..30 with the minimum first gives 20..10 in between; with the maximum
// first it gives 0..30.
struct IDetectionUnit : ILogicalDevice {
    virtual HRESULT get_Channel(BSTR* channel) = 0;
    virtual HRESULT get_VideoOffsetMin(double* value) = 0;
    virtual HRESULT put_VideoOffsetMin(double value) = 0;
    virtual HRESULT get_VideoOffsetMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_VideoOffsetMax(double* value) = 0;
    virtual HRESULT put_VideoOffsetMax(double value) = 0;
    virtual HRESULT get_VideoOffsetMax_Unit(BSTR* unit) = 0;

protected:
    ~IDetectionUnit() = default;
};

// Carries two ranges side by side: the Dev limits are LONG without a unit, the others are double
// with a unit getter. Here the unit getters follow both value pairs, whereas IDetectionUnit puts
// each unit directly after its value; keep each order as it stands, since it decides the slots.
struct IAotf : ILogicalDevice {
    virtual HRESULT get_Type(BSTR* type) = 0;
    virtual HRESULT get_NumberOfLaserLines(LONG* count) = 0;
    virtual HRESULT get_IntensityDevMin(LONG* value) = 0;
    virtual HRESULT put_IntensityDevMin(LONG value) = 0;
    virtual HRESULT get_IntensityDevMax(LONG* value) = 0;
    virtual HRESULT put_IntensityDevMax(LONG value) = 0;
    virtual HRESULT get_IntensityMin(double* value) = 0;
    virtual HRESULT put_IntensityMin(double value) = 0;
    virtual HRESULT get_IntensityMax(double* value) = 0;
    virtual HRESULT put_IntensityMax(double value) = 0;
    virtual HRESULT get_IntensityMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_IntensityMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_UVThreshold(LONG* value) = 0;
    virtual HRESULT put_UVThreshold(LONG value) = 0;
    virtual HRESULT get_UVThreshold_Unit(BSTR* unit) = 0;

protected:
    ~IAotf() = default;
};

// Has no members of its own, so a call through it reaches the same slots as one through
// ILogicalDevice. The separate type exists for its IID: a successful QueryInterface is the
// information. The other empty interfaces below work the same way.
struct IAOTFCrystal : ILogicalDevice {
protected:
    ~IAOTFCrystal() = default;
};

struct IShutter : ILogicalDevice {
protected:
    ~IShutter() = default;
};

// The maximum comes before the minimum, so get_PositionDevMax is slot 24 and get_PositionDevMin
// slot 25; sorting them the other way would silently swap the two limits for compiled clients. The
// limits can be read here but not set.
struct IPinhole : ILogicalDevice {
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* unit) = 0;

protected:
    ~IPinhole() = default;
};

// The spectral detector, its bands, the scan-field rotation and the reference correction.
struct ISpectrophotometer : ILogicalDevice {
    // Four limits with three members each (get, put, unit) fill slots 24 to 35, so the excitation
    // group starts at slot 30. A new member belongs after the last one, provided that nothing
    // derives from this interface.
    virtual HRESULT get_DetectionSpectrumBegin(double* value) = 0;
    virtual HRESULT put_DetectionSpectrumBegin(double value) = 0;
    virtual HRESULT get_DetectionSpectrumBegin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_DetectionSpectrumEnd(double* value) = 0;
    virtual HRESULT put_DetectionSpectrumEnd(double value) = 0;
    virtual HRESULT get_DetectionSpectrumEnd_Unit(BSTR* unit) = 0;
    virtual HRESULT get_ExcitationSpectrumBegin(double* value) = 0;
    virtual HRESULT put_ExcitationSpectrumBegin(double value) = 0;
    virtual HRESULT get_ExcitationSpectrumBegin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_ExcitationSpectrumEnd(double* value) = 0;
    virtual HRESULT put_ExcitationSpectrumEnd(double value) = 0;
    virtual HRESULT get_ExcitationSpectrumEnd_Unit(BSTR* unit) = 0;

protected:
    ~ISpectrophotometer() = default;
};

struct ISpectrophotometerUnit : ILogicalDevice {
    virtual HRESULT get_WaveLengthMarginMin(double* value) = 0;
    virtual HRESULT put_WaveLengthMarginMin(double value) = 0;
    virtual HRESULT get_WaveLengthMarginMin_Unit(BSTR* unit) = 0;
    // This is slot 27, while the get_Channel of IDetectionUnit and that of IReferenceUnit are slot
    // 24. The three share a name but no common declaration, so code that wants the channel has to
    // query for the right interface first.
    virtual HRESULT get_Channel(BSTR* channel) = 0;

protected:
    ~ISpectrophotometerUnit() = default;
};

struct IRotator : ILogicalDevice {
protected:
    ~IRotator() = default;
};

struct IReferenceUnit : ILogicalDevice {
    virtual HRESULT get_Channel(BSTR* channel) = 0;

protected:
    ~IReferenceUnit() = default;
};

// The grouping nodes of the hardware tree; the root folder carries the instrument's identity.
struct IFolder : ILogicalDevice {
protected:
    ~IFolder() = default;
};

// Derives from ILogicalDevice and not from IFolder, as do the filter and stain folders, so a
// pointer to it does not convert to IFolder*. Code that handles folders in general cannot rely on
// IFolder alone to recognise these.
struct IFolderObjectives : ILogicalDevice {
protected:
    ~IFolderObjectives() = default;
};

struct IFolderFilters : ILogicalDevice {
protected:
    ~IFolderFilters() = default;
};

struct IFolderStains : ILogicalDevice {
protected:
    ~IFolderStains() = default;
};

// Unlike the three folders above, this one extends IFolder and converts to it implicitly. IFolder
// adds no slot, so get_Serial is still slot 24; a member added to IFolder would push it back.
struct IFolderHardwareTree : IFolder {
    virtual HRESULT get_Serial(BSTR* serial) = 0;
    virtual HRESULT put_Serial(BSTR serial) = 0;
    virtual HRESULT get_SWVersion(LONG* version) = 0;

protected:
    ~IFolderHardwareTree() = default;
};

// Seventeen members fill slots 24 to 40. Offset and position have unit getters, gain has none.
struct IScanActuator : ILogicalDevice {
    virtual HRESULT get_GainDevMin(LONG* value) = 0;
    virtual HRESULT get_GainDevMax(LONG* value) = 0;
    virtual HRESULT get_GainMin(double* value) = 0;
    virtual HRESULT get_GainMax(double* value) = 0;
    virtual HRESULT get_OffsetMin(double* value) = 0;
    virtual HRESULT get_OffsetMax(double* value) = 0;
    virtual HRESULT get_OffsetDevMin(LONG* value) = 0;
    virtual HRESULT get_OffsetDevMax(LONG* value) = 0;
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_OffsetMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_OffsetMax_Unit(BSTR* unit) = 0;
    // The one writer in this interface. It takes both limits in a single call, so an
    // implementation can check them against each other before it changes either, and a client
    // never has to pass through a half-changed range.
    virtual HRESULT SetOffsetMinMax(double offsetMin, double offsetMax) = 0;

protected:
    ~IScanActuator() = default;
};

// The phase limits can be written, but the calibration state and its choices have getters alone,
// so a client can watch the state here but not set it.
struct IScanCtrlUnit : ILogicalDevice {
    virtual HRESULT get_PhaseMin(double* value) = 0;
    virtual HRESULT put_PhaseMin(double value) = 0;
    virtual HRESULT get_PhaseMax(double* value) = 0;
    virtual HRESULT put_PhaseMax(double value) = 0;
    virtual HRESULT get_PhaseMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PhaseMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PhaseCalibrationState(LONG* state) = 0;
    virtual HRESULT get_PhaseCalibrationState_Choices(VARIANT* choices) = 0;

protected:
    ~IScanCtrlUnit() = default;
};

struct IScanDataSource : ILogicalDevice {
protected:
    ~IScanDataSource() = default;
};

// The sub-devices of the state-machine scan-electronics board: the board they act through.
struct IDrvStateMachineDevice : IPhysicalDevice {
    // These three take slots 21 to 23, the very slots that hold the PhysicalDevice members in
    // ILogicalDevice. A pointer forced from one type to the other would therefore call the wrong
    // method without an error; go through QueryInterface.
    virtual HRESULT get_StateMachine(IDispatch** board) = 0;
    virtual HRESULT put_StateMachine(IDispatch* board) = 0;
    virtual HRESULT get_StateMachine_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvStateMachineDevice() = default;
};

// Each specialisation lets templates look up the IID and dispatch table from the interface type at
// compile time. It has to be declared before the first use that would instantiate the primary
// template, which is why it sits beside the interfaces. Table returns a span, which does not own
// its entries, so they must outlive whoever keeps it.
template <> struct CLComInterface<IBase> {
    static constexpr const IID& kIid = IID_IBase;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDevice> {
    static constexpr const IID& kIid = IID_IDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ILogicalDevice> {
    static constexpr const IID& kIid = IID_ILogicalDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IPhysicalDevice> {
    static constexpr const IID& kIid = IID_IPhysicalDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};

template <> struct CLComInterface<IDetectionUnit> {
    static constexpr const IID& kIid = IID_IDetectionUnit;
    static std::span<const platform::com::DispatchEntry> Table();
};

template <> struct CLComInterface<IAotf> {
    static constexpr const IID& kIid = IID_IAotf;
    static std::span<const platform::com::DispatchEntry> Table();
};
// The compiler does not check that the IID belongs to the interface in the angle brackets. A
// copied block that keeps its old IID still compiles, but then answers for the wrong interface, so
// change both names together.
template <> struct CLComInterface<IAOTFCrystal> {
    static constexpr const IID& kIid = IID_IAOTFCrystal;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IShutter> {
    static constexpr const IID& kIid = IID_IShutter;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ISpectrophotometer> {
    static constexpr const IID& kIid = IID_ISpectrophotometer;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<ISpectrophotometerUnit> {
    static constexpr const IID& kIid = IID_ISpectrophotometerUnit;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IRotator> {
    static constexpr const IID& kIid = IID_IRotator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IReferenceUnit> {
    static constexpr const IID& kIid = IID_IReferenceUnit;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IPinhole> {
    static constexpr const IID& kIid = IID_IPinhole;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFolder> {
    static constexpr const IID& kIid = IID_IFolder;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFolderObjectives> {
    static constexpr const IID& kIid = IID_IFolderObjectives;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFolderFilters> {
    static constexpr const IID& kIid = IID_IFolderFilters;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFolderStains> {
    static constexpr const IID& kIid = IID_IFolderStains;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IFolderHardwareTree> {
    static constexpr const IID& kIid = IID_IFolderHardwareTree;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IScanActuator> {
    static constexpr const IID& kIid = IID_IScanActuator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IScanCtrlUnit> {
    static constexpr const IID& kIid = IID_IScanCtrlUnit;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IScanDataSource> {
    static constexpr const IID& kIid = IID_IScanDataSource;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvStateMachineDevice> {
    static constexpr const IID& kIid = IID_IDrvStateMachineDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
extern const platform::com::InterfaceInfo kIBaseInterface;
// Without extern, a const object at namespace scope would be local to each source file; declared
// this way, users share one object and may compare its address.
extern const platform::com::InterfaceInfo kIDeviceInterface;
extern const platform::com::InterfaceInfo kILogicalDeviceInterface;
extern const platform::com::InterfaceInfo kIPhysicalDeviceInterface;
extern const platform::com::InterfaceInfo kIDetectionUnitInterface;
extern const platform::com::InterfaceInfo kIAotfInterface;
extern const platform::com::InterfaceInfo kIAOTFCrystalInterface;
extern const platform::com::InterfaceInfo kIShutterInterface;
extern const platform::com::InterfaceInfo kIPinholeInterface;
extern const platform::com::InterfaceInfo kIFolderInterface;
extern const platform::com::InterfaceInfo kIFolderObjectivesInterface;
extern const platform::com::InterfaceInfo kIFolderFiltersInterface;
extern const platform::com::InterfaceInfo kIFolderStainsInterface;
extern const platform::com::InterfaceInfo kIFolderHardwareTreeInterface;
extern const platform::com::InterfaceInfo kIScanActuatorInterface;
extern const platform::com::InterfaceInfo kIScanDataSourceInterface;
extern const platform::com::InterfaceInfo kIScanCtrlUnitInterface;
// A further interface needs its struct, IID, CLComInterface specialisation and info object, and
// also a place in the list below, after its base.
extern const platform::com::InterfaceInfo kIDrvStateMachineDeviceInterface;
// All of them, bases first, as the library lists them.
std::span<const platform::com::InterfaceInfo* const> DeviceInterfaceInfos();
