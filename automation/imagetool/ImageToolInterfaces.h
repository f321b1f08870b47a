#pragma once
// The dispatch interfaces of the image tools: ImageTool, which hands out the fifteen tool objects, and
// the fifteen tool interfaces. A tool's properties are described by a table (name, value type) in
// dispatch-id order from 0x12C; all of them are served by one indexed accessor per automation type,
// the table's index telling which property is meant. Four tools add methods of their own; every tool
// runs with Do (0x190).

#include "automation/core/ComAutomationHelper.h"
#include "automation/imagetool/ImageToolGuids.h"
#include "platform/com/TypeLib.h"

#include <cstdint>
#include <span>

struct ImageTool : IDispatch {
    virtual HRESULT get_ParallelProjection(IDispatch** tool) = 0;
    virtual HRESULT get_OrthoProjection(IDispatch** tool) = 0;
    virtual HRESULT get_StereoProjection(IDispatch** tool) = 0;
    virtual HRESULT get_SFP_Projection(IDispatch** tool) = 0;
    virtual HRESULT get_LinearFiltering(IDispatch** tool) = 0;
    virtual HRESULT get_GammaCorrection(IDispatch** tool) = 0;
    virtual HRESULT get_ChannelCrossTalk(IDispatch** tool) = 0;
    virtual HRESULT get_Calculation(IDispatch** tool) = 0;
    virtual HRESULT get_ConstCalculation(IDispatch** tool) = 0;
    virtual HRESULT get_BitConverter(IDispatch** tool) = 0;
    virtual HRESULT get_BrightnessAndContrast(IDispatch** tool) = 0;
    virtual HRESULT get_Leveling(IDispatch** tool) = 0;
    virtual HRESULT get_Separation(IDispatch** tool) = 0;
    virtual HRESULT get_Merging(IDispatch** tool) = 0;
    virtual HRESULT get_Topology(IDispatch** tool) = 0;

protected:
    ~ImageTool() = default;
};

// What a tool property holds, and so which parameter operation serves it.
enum class EToolValue : uint8_t {
    Text,
    Bool,
    Double,
    Int,
    TopoMethod,
    TracingMethod,
    InterpolationTyp,
    BitConverterOption,
    RotationOption,
    DegreeOfFreedom,
    ProjectionTyp,
    FilterTyp,
    ArithmeticTyp,
    OperationTyp,
    // A bool the tool no longer has: reads leave the value, writes change nothing.
    Unused,
    // An element of "Matrix": the detail is row * 10 + column.
    MatrixElement,
    // Whether "FilterDimDOFs" holds a kind: the detail is the kind.
    FilterDirection,
};

struct SToolProperty {
    const OLECHAR* member;
    const wchar_t* parameter;
    EToolValue value;
    uint32_t detail = 0;
};

// The accessors and Do of every tool interface; the index is the property's place in the tool's table.
struct IImageToolMembers : IDispatch {
    virtual HRESULT GetText(LONG index, BSTR* value) = 0;
    virtual HRESULT PutText(LONG index, BSTR value) = 0;
    virtual HRESULT GetBoolean(LONG index, LONG* value) = 0;
    virtual HRESULT PutBoolean(LONG index, LONG value) = 0;
    virtual HRESULT GetReal(LONG index, double* value) = 0;
    virtual HRESULT PutReal(LONG index, double value) = 0;
    // Integers and enumeration values.
    virtual HRESULT GetInteger(LONG index, LONG* value) = 0;
    virtual HRESULT PutInteger(LONG index, LONG value) = 0;
    virtual HRESULT Do() = 0;

protected:
    ~IImageToolMembers() = default;
};

#define VARNOK_PLAIN_TOOL_INTERFACE(Name)                                                                    \
    struct Name : IImageToolMembers {                                                                        \
    protected:                                                                                               \
        ~Name() = default;                                                                                   \
    }

VARNOK_PLAIN_TOOL_INTERFACE(ParallelProjection);
VARNOK_PLAIN_TOOL_INTERFACE(OrthoProjection);
VARNOK_PLAIN_TOOL_INTERFACE(StereoProjection);
VARNOK_PLAIN_TOOL_INTERFACE(SFP_Projection);
VARNOK_PLAIN_TOOL_INTERFACE(LinearFiltering);
VARNOK_PLAIN_TOOL_INTERFACE(ChannelCrossTalk);
VARNOK_PLAIN_TOOL_INTERFACE(Calculation);
VARNOK_PLAIN_TOOL_INTERFACE(ConstCalculation);
VARNOK_PLAIN_TOOL_INTERFACE(BitConverter);
VARNOK_PLAIN_TOOL_INTERFACE(Leveling);
VARNOK_PLAIN_TOOL_INTERFACE(Topology);

#undef VARNOK_PLAIN_TOOL_INTERFACE

struct GammaCorrection : IImageToolMembers {
    virtual HRESULT ResetChannels() = 0;
    virtual HRESULT SetChannel(LONG channelNumber, double gamma) = 0;

protected:
    ~GammaCorrection() = default;
};

struct BrightnessAndContrast : IImageToolMembers {
    virtual HRESULT ResetChannels() = 0;
    virtual HRESULT SetChannel(LONG channelNumber, double brightness, double contrast,
                               LONG isLinearModel) = 0;

protected:
    ~BrightnessAndContrast() = default;
};

struct Separation : IImageToolMembers {
    virtual HRESULT ResetSelection() = 0;
    virtual HRESULT SelectDim(LONG dim, LONG start, LONG end, LONG step) = 0;
    virtual HRESULT SelectChannel(LONG channelNumber, LONG switchOn) = 0;

protected:
    ~Separation() = default;
};

struct Merging : IImageToolMembers {
    virtual HRESULT ResetSetting() = 0;
    virtual HRESULT SetDim(LONG dim, double shift1, double size1, double shift2, double size2,
                           LONG resultElementNumber) = 0;
    virtual HRESULT SetChannelDim(LONG start1, LONG start2) = 0;

protected:
    ~Merging() = default;
};

template <> struct CLComInterface<ImageTool> {
    static constexpr const IID& kIid = IID_ImageTool;
    static std::span<const platform::com::DispatchEntry> Table();
};

// What the wrappers need of a tool interface beyond CLComInterface: its properties and the class name
// of its operation.
template <class I> struct CImageToolInterface;

#define VARNOK_TOOL_INTERFACE_TRAITS(Name)                                                                   \
    template <> struct CLComInterface<Name> {                                                                \
        static constexpr const IID& kIid = IID_##Name;                                                       \
        static std::span<const platform::com::DispatchEntry> Table();                                        \
    };                                                                                                       \
    template <> struct CImageToolInterface<Name> {                                                           \
        static std::span<const SToolProperty> Properties();                                                  \
        static const wchar_t* OperationClass();                                                              \
    }

VARNOK_TOOL_INTERFACE_TRAITS(ParallelProjection);
VARNOK_TOOL_INTERFACE_TRAITS(OrthoProjection);
VARNOK_TOOL_INTERFACE_TRAITS(StereoProjection);
VARNOK_TOOL_INTERFACE_TRAITS(SFP_Projection);
VARNOK_TOOL_INTERFACE_TRAITS(LinearFiltering);
VARNOK_TOOL_INTERFACE_TRAITS(GammaCorrection);
VARNOK_TOOL_INTERFACE_TRAITS(ChannelCrossTalk);
VARNOK_TOOL_INTERFACE_TRAITS(Calculation);
VARNOK_TOOL_INTERFACE_TRAITS(ConstCalculation);
VARNOK_TOOL_INTERFACE_TRAITS(BitConverter);
VARNOK_TOOL_INTERFACE_TRAITS(BrightnessAndContrast);
VARNOK_TOOL_INTERFACE_TRAITS(Leveling);
VARNOK_TOOL_INTERFACE_TRAITS(Separation);
VARNOK_TOOL_INTERFACE_TRAITS(Merging);
VARNOK_TOOL_INTERFACE_TRAITS(Topology);

#undef VARNOK_TOOL_INTERFACE_TRAITS

// The lines of the program's type library: ImageTool, the fifteen tool interfaces and the tools'
// enumerations.
std::span<const platform::com::InterfaceInfo* const> ImageToolInterfaces();
std::span<const platform::com::EnumInfo* const> ImageToolEnums();
