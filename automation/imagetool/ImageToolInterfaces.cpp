/*
 * Builds two parallel descriptions of the image tools' COM interfaces from one set of property
 * tables: dispatch entries that lead an id to a member, and type library lines that publish names,
 * ids and types. A row's position in its table fixes both its dispatch id and the index handed to
 * the accessor, so row order is part of the interface. The Table() functions return the dispatch
 * entries, and Properties() returns the same rows for whoever receives the index.
 * ImageToolInterfaces() and ImageToolEnums() return the type library side. Everything returned is
 * a view of static storage, built at compile time or on first call, and stays valid while the
 * program runs.
 */
#include "automation/imagetool/ImageToolInterfaces.h"

#include "imagemodel/NDDegreeOfFreedom.h"

#include <array>
#include <deque>
#include <tuple>

#include <utility>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchIndexedTo;
using platform::com::DispatchTo;
using platform::com::EnumInfo;
using platform::com::EnumValueInfo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;

namespace {

// A property's id is this plus its row index, so inserting or removing a row renumbers every row
// after it.
constexpr DISPID kFirstProperty = 0x12C;
// Fixed for every tool, whatever the length of its table. It lies 100 ids above the first
// property, so a tool's properties and methods together must stay below that count to keep clear
// of Do.
constexpr DISPID kDo = 0x190;
// Larger than any row index here, so the comparison in PropertyDispid never succeeds and the ids
// run without a break.
constexpr uint32_t kNoGap = 0xFFFF;

using V = EToolValue;
// One name becomes both the published member, a UTF-16 literal, and the operation's parameter, a
// wide literal. The empty prefixed literal in front gives the stringized name its encoding. Rows
// whose two names differ can't use this macro. The detail field is left at its default of 0.
#define P(name, value)                                                                                       \
    SToolProperty {                                                                                          \
        u"" #name, L"" #name, V::value                                                                       \
    }
// All elements go to the one parameter "Matrix", and the detail tells them apart: M(2, 3) gives
// member "M23" with detail 23. The packing stays unambiguous as long as the column is a single
// digit.
#define M(row, column)                                                                                       \
    SToolProperty {                                                                                          \
        u"M" #row #column, L"Matrix", V::MatrixElement, row * 10 + column                                    \
    }

// Source, projection and rotation settings that the parallel and the SFP projection share, in their order.
constexpr std::array kRotatingProjection = {P(Source_Image, Text),
                                            P(ProjectionThreshold, Int),
                                            P(doReScaleToMaximum, Bool),
                                            P(doSmartFiltering, Unused),
                                            P(InvertVolume, Bool),
                                            P(XRotation, Double),
                                            P(YRotation, Double),
                                            P(ZRotation, Double),
                                            P(DepthFactor, Double),
                                            P(AnimationOn, Bool),
                                            P(AnimationNumber, Int),
                                            P(ZAnimationDegree, Double),
                                            P(Rotation_Option, RotationOption),
                                            P(FreeRotationDegree, Double),
                                            P(StereoOn, Bool),
                                            P(StereoEyeAngle, Double),
                                            P(StereoProjectionChannel, Int)};

// The shared rows followed by a tool's own.
template <class... Rows> constexpr auto AfterRotatingProjection(Rows... rows) {
    // std::array deduces its length from the arguments, and each of them must be an SToolProperty
    // for that deduction to work. The 17 shared rows take indexes 0 to 16, so a tool's first own
    // row has index 17 and id 0x13D. A row added to the shared part moves the own rows of both
    // tools that use it.
    return std::apply([&](auto... shared) { return std::array{shared..., rows...}; }, kRotatingProjection);
}

// 20 rows, with ids 0x12C to 0x13F. The Unused row still gets an id, a getter and a putter, so
// callers that name it continue to resolve.
constexpr auto kParallelProjection = AfterRotatingProjection(
    P(Projection_Option, ProjectionTyp), P(TransparentFactor, Double), P(doAntiAliasFiltering, Unused));
// Has no rotation, animation or stereo rows, so its ids part from the parallel projection's at
// index 3: 0x12F is InvertDirection here and doSmartFiltering there.
constexpr SToolProperty kOrthoProjection[] = {P(Source_Image, Text),
                                              P(ProjectionThreshold, Int),
                                              P(doReScaleToMaximum, Bool),
                                              P(InvertDirection, Bool),
                                              P(Projection_Option, ProjectionTyp),
                                              P(TransparentFactor, Double),
                                              P(ProjectionDirection, DegreeOfFreedom)};
// The Unused rows hold their places in the numbering. Without doSmartFiltering at index 3,
// InvertVolume would drop from 0x130 to 0x12F and each later property would follow it down.
constexpr SToolProperty kStereoProjection[] = {
    P(Source_Image, Text),        P(ProjectionThreshold, Int),     P(doReScaleToMaximum, Bool),
    P(doSmartFiltering, Unused),  P(InvertVolume, Bool),           P(StereoOn, Bool),
    P(StereoEyeAngle, Double),    P(StereoProjectionChannel, Int), P(Projection_Option, ProjectionTyp),
    P(TransparentFactor, Double), P(doAntiAliasFiltering, Unused)};
// 23 rows, the longest table here, ending at id 0x142.
constexpr auto kSFP_Projection =
    AfterRotatingProjection(P(LightFactor, Double), P(RadiationFactor, Double), P(YLightRotation, Double),
                            P(XLightRotation, Double), P(ShadowON, Bool), P(FilterBeforeRendering, Bool));
// The three direction rows are written out because they share one parameter: each reads or writes
// the presence of a single axis in "FilterDimDOFs", with the axis in the detail. To a caller they
// look like three independent flags.
constexpr SToolProperty kLinearFiltering[] = {
    P(Source_Image, Text),
    P(FilterTyp, FilterTyp),
    P(KernelSize, Int),
    {u"DoXDirectionFiltering", L"FilterDimDOFs", V::FilterDirection, NDKind::X},
    {u"DoYDirectionFiltering", L"FilterDimDOFs", V::FilterDirection, NDKind::Y},
    {u"DoZDirectionFiltering", L"FilterDimDOFs", V::FilterDirection, NDKind::Z},
    P(SharpFactor, Double)};
constexpr SToolProperty kGammaCorrection[] = {P(Source_Image, Text), P(Gamma, Double)};
// The elements stand row by row, so an element's index is (row - 1) * 4 + column: M23 has index 7
// and id 0x133. They fill 0x12D to 0x13C, and StainNumber follows at 0x13D. The index and the
// detail are different numbers, 7 and 23 for M23.
constexpr SToolProperty kChannelCrossTalk[] = {P(Source_Image, Text),
                                               M(1, 1),
                                               M(1, 2),
                                               M(1, 3),
                                               M(1, 4),
                                               M(2, 1),
                                               M(2, 2),
                                               M(2, 3),
                                               M(2, 4),
                                               M(3, 1),
                                               M(3, 2),
                                               M(3, 3),
                                               M(3, 4),
                                               M(4, 1),
                                               M(4, 2),
                                               M(4, 3),
                                               M(4, 4),
                                               P(StainNumber, Int),
                                               P(ChannelWiseRescale, Bool),
                                               P(UseRGBLUTs, Bool),
                                               P(TracingMethod, TracingMethod)};
constexpr SToolProperty kCalculation[] = {P(Source_Image1, Text),     P(Source_Image2, Text),
                                          P(Operation, OperationTyp), P(ArithmethicTyp, ArithmeticTyp),
                                          P(CutAtMaximum, Bool),      P(DoRescale, Bool),
                                          P(AbsoluteValue, Bool),     P(UseHigherResolution, Bool)};
// Differs from kCalculation in its first two rows only, where a constant takes the place of the
// second image. The six rows after them match in order and so in id.
constexpr SToolProperty kConstCalculation[] = {P(Source_Image, Text),      P(ConstValue, Double),
                                               P(Operation, OperationTyp), P(ArithmethicTyp, ArithmeticTyp),
                                               P(CutAtMaximum, Bool),      P(DoRescale, Bool),
                                               P(AbsoluteValue, Bool),     P(UseHigherResolution, Bool)};
constexpr SToolProperty kBitConverter[] = {P(Source_Image, Text), P(ConverterOption, BitConverterOption)};
constexpr SToolProperty kBrightnessAndContrast[] = {P(Source_Image, Text), P(Brightness, Double),
                                                    P(Contrast, Double), P(IsLinearModel, Bool)};
constexpr SToolProperty kLeveling[] = {P(Source_Image, Text), P(InterpolationTyp, InterpolationTyp),
                                       P(SampleStepWidth, Int), P(Threshold, Int)};
constexpr SToolProperty kSeparation[] = {P(Source_Image, Text)};
// The last two rows reuse value types of other tools: the overlap is chosen by an OperationTyp and
// the resolution by a BitConverterOption.
constexpr SToolProperty kMerging[] = {
    P(Source_Image1, Text),         P(Source_Image2, Text),
    P(AmplitudeMin1, Double),       P(AmplitudeMax1, Double),
    P(AmplitudeMin2, Double),       P(AmplitudeMax2, Double),
    P(OverlapOption, OperationTyp), P(ResolutionOption, BitConverterOption)};
constexpr SToolProperty kTopology[] = {P(Source_Image, Text), P(Threshold, Int), P(InvertDirection, Bool),
                                       P(TopoMethod, TopoMethod)};
// Topology leaves 0x12E out: the properties from the third on move up by one.
constexpr uint32_t kTopologyGap = 2;

#undef P
#undef M

// Turns a row index into a dispatch id, skipping one id from gapAt on. With a gap at 2, indexes 0,
// 1, 2 and 3 give 0x12C, 0x12D, 0x12F and 0x130. Only the id moves: the accessor index stays the
// plain row number.
constexpr DISPID PropertyDispid(size_t index, uint32_t gapAt) {
    return DISPID(kFirstProperty + DISPID(index) + (index >= gapAt ? 1 : 0));
}
// The methods follow the properties.
constexpr DISPID MethodDispid(size_t propertyCount, size_t method) {
    // Counts on from the number of properties and takes no account of a gap, so it suits only
    // tables without one. For the four Topology rows it would give 0x130 to a first method, which
    // is the id of that table's last property.
    return PropertyDispid(propertyCount + method, kNoGap);
}

// The automation type that a property is published with. Flags and enumeration values all fall to
// the default, VT_I4, which matches the LONG that their accessors carry. A new EToolValue that
// holds text or a real number needs its own case here, as Getter and Putter branch on this result
// too.
constexpr VARTYPE TypeOf(EToolValue value) {
    switch (value) {
    case V::Text:
        return VT_BSTR;
    case V::Double:
    case V::MatrixElement:
        return VT_R8;
    default:
        return VT_I4;
    }
}

// Picks the accessor at compile time. It has to be "if constexpr", since the text, real and LONG
// accessors have different pointer types and a function with a deduced return type can have just
// one.
template <EToolValue Value> constexpr auto Getter() {
    // The flag types share VT_I4 with integers, so the type alone can't separate them and the
    // third branch tests the value itself. Whatever is left, plain integers and enumerations, goes
    // to the integer accessor.
    if constexpr (TypeOf(Value) == VT_BSTR)
        return &IImageToolMembers::GetText;
    else if constexpr (TypeOf(Value) == VT_R8)
        return &IImageToolMembers::GetReal;
    else if constexpr (Value == V::Bool || Value == V::Unused || Value == V::FilterDirection)
        return &IImageToolMembers::GetBoolean;
    else
        return &IImageToolMembers::GetInteger;
}
// Must branch exactly as Getter does, or a property would be read through one kind of accessor and
// written through another.
template <EToolValue Value> constexpr auto Putter() {
    if constexpr (TypeOf(Value) == VT_BSTR)
        return &IImageToolMembers::PutText;
    else if constexpr (TypeOf(Value) == VT_R8)
        return &IImageToolMembers::PutReal;
    else if constexpr (Value == V::Bool || Value == V::Unused || Value == V::FilterDirection)
        return &IImageToolMembers::PutBoolean;
    else
        return &IImageToolMembers::PutInteger;
}

// Expands to one get and one put entry per row, in row order. Properties is a reference template
// parameter, which lets each row's value type select an accessor and each index become a template
// argument, so the called accessor learns its row without a lookup at run time. The table must
// therefore be a constexpr object with static storage.
template <const auto& Properties, uint32_t GapAt, size_t... I>
std::vector<DispatchEntry> PropertyEntries(std::index_sequence<I...>) {
    std::vector<DispatchEntry> entries;
    ((entries.push_back(DispatchIndexedTo<Getter<Properties[I].value>(), LONG(I)>(PropertyDispid(I, GapAt),
                                                                                  INVOKE_PROPERTYGET)),
      entries.push_back(DispatchIndexedTo<Putter<Properties[I].value>(), LONG(I)>(PropertyDispid(I, GapAt),
                                                                                  INVOKE_PROPERTYPUT))),
     ...);
    return entries;
}

// The properties, then the tool's own methods, then Do.
template <const auto& Properties, uint32_t GapAt = kNoGap>
std::vector<DispatchEntry> ToolEntries(std::initializer_list<DispatchEntry> methods = {}) {
    // std::size accepts both the plain arrays and the std::array tables that
    // AfterRotatingProjection makes.
    std::vector<DispatchEntry> entries =
        PropertyEntries<Properties, GapAt>(std::make_index_sequence<std::size(Properties)>());
    entries.insert(entries.end(), methods.begin(), methods.end());
    // Do needs no row index, so it is bound directly instead of through DispatchIndexedTo.
    entries.push_back(DispatchTo<&IImageToolMembers::Do>(kDo, INVOKE_FUNC));
    return entries;
}

// The type library counterpart of ToolEntries. The gap has to be the same one given there, or the
// published ids would lead to other members than the dispatch table serves. It has no default
// here, so each caller states it.
std::vector<MemberInfo> ToolMembers(std::span<const SToolProperty> properties, uint32_t gapAt,
                                    std::initializer_list<MemberInfo> methods = {}) {
    std::vector<MemberInfo> members;
    for (size_t i = 0; i < properties.size(); ++i) {
        const SToolProperty& property = properties[i];
        // Each property yields two members with the same name and id, told apart by their invoke
        // kind. The put follows its get, as in PropertyEntries.
        members.push_back(
            platform::com::PropertyGet(property.member, PropertyDispid(i, gapAt), TypeOf(property.value)));
        members.push_back(
            platform::com::PropertyPut(property.member, PropertyDispid(i, gapAt), TypeOf(property.value)));
    }
    members.insert(members.end(), methods.begin(), methods.end());
    members.push_back({u"Do", kDo, INVOKE_FUNC, {}});
    return members;
}

// Get only: the tool objects can be fetched but not assigned. The ids 0x7C to 0x8A are written out
// again in CLComInterface<ImageTool>::Table(), and the compiler doesn't compare the two lists, so
// a change belongs in both.
constexpr MemberInfo kImageToolMembers[] = {
    platform::com::PropertyGet(u"ParallelProjection", 0x7C, VT_DISPATCH),
    platform::com::PropertyGet(u"OrthoProjection", 0x7D, VT_DISPATCH),
    platform::com::PropertyGet(u"StereoProjection", 0x7E, VT_DISPATCH),
    platform::com::PropertyGet(u"SFP_Projection", 0x7F, VT_DISPATCH),
    platform::com::PropertyGet(u"LinearFiltering", 0x80, VT_DISPATCH),
    platform::com::PropertyGet(u"GammaCorrection", 0x81, VT_DISPATCH),
    platform::com::PropertyGet(u"ChannelCrossTalk", 0x82, VT_DISPATCH),
    platform::com::PropertyGet(u"Calculation", 0x83, VT_DISPATCH),
    platform::com::PropertyGet(u"ConstCalculation", 0x84, VT_DISPATCH),
    platform::com::PropertyGet(u"BitConverter", 0x85, VT_DISPATCH),
    platform::com::PropertyGet(u"BrightnessAndContrast", 0x86, VT_DISPATCH),
    platform::com::PropertyGet(u"Leveling", 0x87, VT_DISPATCH),
    platform::com::PropertyGet(u"Separation", 0x88, VT_DISPATCH),
    platform::com::PropertyGet(u"Merging", 0x89, VT_DISPATCH),
    platform::com::PropertyGet(u"Topology", 0x8A, VT_DISPATCH),
};

// The method lines of the four tools that have methods, in the type library's order.
template <const auto& Properties> constexpr DISPID Method(size_t index) {
    // The dispatch tables and the type library lines both take method ids from here, so they move
    // together when a property is added. A third gamma property would shift ResetChannels from
    // 0x12E to 0x12F in both.
    return MethodDispid(std::size(Properties), index);
}

// With two properties, the methods get 0x12E and 0x12F. Parameter types and order repeat the C++
// signature of SetChannel by hand, LONG as VT_I4 and double as VT_R8, so a changed signature must
// be changed here as well.
std::vector<MemberInfo> GammaMembers() {
    return ToolMembers(kGammaCorrection, kNoGap,
                       {{u"ResetChannels", Method<kGammaCorrection>(0), INVOKE_FUNC, {}},
                        {u"SetChannel",
                         Method<kGammaCorrection>(1),
                         INVOKE_FUNC,
                         {{u"ChannelNumber", VT_I4}, {u"Gamma", VT_R8}}}});
}
// Four properties put the methods at 0x130 and 0x131. The flag IsLinearModel is published as VT_I4
// because the method takes it as a LONG.
std::vector<MemberInfo> BrightnessMembers() {
    return ToolMembers(kBrightnessAndContrast, kNoGap,
                       {{u"ResetChannels", Method<kBrightnessAndContrast>(0), INVOKE_FUNC, {}},
                        {u"SetChannel",
                         Method<kBrightnessAndContrast>(1),
                         INVOKE_FUNC,
                         {{u"ChannelNumber", VT_I4},
                          {u"Brightness", VT_R8},
                          {u"Contrast", VT_R8},
                          {u"IsLinearModel", VT_I4}}}});
}
// One property puts the three methods at 0x12D to 0x12F.
std::vector<MemberInfo> SeparationMembers() {
    return ToolMembers(kSeparation, kNoGap,
                       {{u"ResetSelection", Method<kSeparation>(0), INVOKE_FUNC, {}},
                        {u"SelectDim",
                         Method<kSeparation>(1),
                         INVOKE_FUNC,
                         {{u"Dim", VT_I4}, {u"Start", VT_I4}, {u"End", VT_I4}, {u"Step", VT_I4}}},
                        {u"SelectChannel",
                         Method<kSeparation>(2),
                         INVOKE_FUNC,
                         {{u"ChannelNumber", VT_I4}, {u"SwitchOn", VT_I4}}}});
}
// Eight properties put the three methods at 0x134 to 0x136.
std::vector<MemberInfo> MergingMembers() {
    return ToolMembers(
        kMerging, kNoGap,
        {{u"ResetSetting", Method<kMerging>(0), INVOKE_FUNC, {}},
         {u"SetDim",
          Method<kMerging>(1),
          INVOKE_FUNC,
          {{u"Dim", VT_I4},
           {u"Shift1", VT_R8},
           {u"Size1", VT_R8},
           {u"Shift2", VT_R8},
           {u"Size2", VT_R8},
           {u"ResultElementNumber", VT_I4}}},
         {u"SetChannelDim", Method<kMerging>(2), INVOKE_FUNC, {{u"Start1", VT_I4}, {u"Start2", VT_I4}}}});
}

// An interface line and the members it names, kept for the program's life.
struct SInterfaceLine {
    std::vector<MemberInfo> members;
    // Names the vector above, so it is filled in only once the line has its final place.
    InterfaceInfo info;
};

const InterfaceInfo* MakeInterface(const OLECHAR* name, const IID& iid, std::vector<MemberInfo> members) {
    // A deque keeps existing elements where they are when one is added at the end, so the pointers
    // already returned stay valid. A vector could move its elements as it grows. Each call adds a
    // line and none is removed, so this must run once per interface, which the static list in
    // ImageToolInterfaces ensures.
    static std::deque<SInterfaceLine> lines;
    SInterfaceLine& line = lines.emplace_back(SInterfaceLine{std::move(members), {}});
    // Refers to line.members, not to the parameter, which has been moved from by now.
    line.info = InterfaceInfo{name, iid, nullptr, line.members};
    return &line.info;
}

const InterfaceInfo kImageToolInterface = {u"ImageTool", IID_ImageTool, nullptr, kImageToolMembers};

// Properties with enumeration values are published as plain VT_I4, so these tables only supply
// names for the numbers. Nothing here ties a property to its enumeration or limits the range a
// caller may pass.
constexpr EnumValueInfo kRotationValues[] = {{u"eITCRotateFullTurn", 0},
                                             {u"eITCRotateHalfTurn", 1},
                                             {u"eITCRotateQuaterTurn", 2},
                                             {u"eITCRotateFreeAngle", 3}};
constexpr EnumValueInfo kProjectionValues[] = {{u"eITCMaxProjection", 0},
                                               {u"eITCAverageProjection", 1},
                                               {u"eITCTransparentProjection", 2},
                                               {u"eITCSFP_LightProjection", 3},
                                               {u"eITCSFP_RadiationProjection", 4}};
constexpr EnumValueInfo kFilterValues[] = {
    {u"eITCSmoothFilter", 0}, {u"eITCSharpFilter", 1}, {u"eITCHighPassFilter", 2}};
constexpr EnumValueInfo kOperationValues[] = {
    {u"eITCAddition", 0}, {u"eITCSubtraction", 1}, {u"eITCMultiplication", 2}, {u"eITCDivision", 3},
    {u"eITCMaximum", 4},  {u"eITCMinimum", 5},     {u"eITCAverage", 6},        {u"eITCAND", 7},
    {u"eITCOR", 8},       {u"eITCXOR", 9}};
constexpr EnumValueInfo kArithmeticValues[] = {{u"eITCRAW_Arithmetic", 0}, {u"eITCScale_Arithmetic", 1}};
constexpr EnumValueInfo kBitConverterValues[] = {
    {u"eITC__8_Bit", 0}, {u"eITC_12_Bit", 1}, {u"eITC_16_Bit", 2}, {u"eITC_24_Bit", 3}, {u"eITC_32_Bit", 4}};
constexpr EnumValueInfo kInterpolationValues[] = {
    {u"eITCLinear1", 0}, {u"eITCLinear2", 1}, {u"eITCQuadratic", 2}, {u"eITCCubic", 3}};
constexpr EnumValueInfo kAnalysisValues[] = {{u"e_ITCMeanSpectralTracesIdentification", 0},
                                             {u"e_ITCBoundarySpectralTracesIdentification", 1},
                                             {u"e_ITCManualMatrixInput", 2}};
constexpr EnumValueInfo kTopoValues[] = {{u"eMaximumIntensity", 0}, {u"eCenterOfMass", 1}};

const EnumInfo kToolEnums[] = {
    {u"EITCOMRotationOptionTyp", GUID_EITCOMRotationOptionTyp, kRotationValues},
    {u"EITCOMProjectionTyp", GUID_EITCOMProjectionTyp, kProjectionValues},
    {u"EITCOMLinearFilteringFilterTyp", GUID_EITCOMLinearFilteringFilterTyp, kFilterValues},
    {u"EITCOMCalculationOperationTyp", GUID_EITCOMCalculationOperationTyp, kOperationValues},
    {u"EITCOMCalculationArithmeticTyp", GUID_EITCOMCalculationArithmeticTyp, kArithmeticValues},
    {u"EITCOMBitConverterOptionTyp", GUID_EITCOMBitConverterOptionTyp, kBitConverterValues},
    {u"EITCOMAmplitudeFittingInterpolationTyp", GUID_EITCOMAmplitudeFittingInterpolationTyp,
     kInterpolationValues},
    {u"EITCOMIASAnalysisType", GUID_EITCOMIASAnalysisType, kAnalysisValues},
    {u"ETopoMethod", GUID_ETopoMethod, kTopoValues},
};
// ImageToolEnums returns a span of pointers, so each element's address is listed. A new
// enumeration must be entered here too, as an addition to kToolEnums alone wouldn't be published.
const EnumInfo* const kToolEnumList[] = {&kToolEnums[0], &kToolEnums[1], &kToolEnums[2],
                                         &kToolEnums[3], &kToolEnums[4], &kToolEnums[5],
                                         &kToolEnums[6], &kToolEnums[7], &kToolEnums[8]};

} // namespace

std::span<const DispatchEntry> CLComInterface<ImageTool>::Table() {
    // These entries are constant expressions and need no building at run time, unlike the tool
    // tables, which are vectors filled on first use.
    static constexpr DispatchEntry table[] = {
        DispatchTo<&ImageTool::get_ParallelProjection>(0x7C, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_OrthoProjection>(0x7D, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_StereoProjection>(0x7E, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_SFP_Projection>(0x7F, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_LinearFiltering>(0x80, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_GammaCorrection>(0x81, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_ChannelCrossTalk>(0x82, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_Calculation>(0x83, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_ConstCalculation>(0x84, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_BitConverter>(0x85, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_BrightnessAndContrast>(0x86, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_Leveling>(0x87, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_Separation>(0x88, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_Merging>(0x89, INVOKE_PROPERTYGET),
        DispatchTo<&ImageTool::get_Topology>(0x8A, INVOKE_PROPERTYGET),
    };
    return table;
}

// Defines the three trait functions of one tool. Properties() returns k##Name, so a table must be
// called k plus the interface name, as kLeveling for Leveling, and must be the one passed to
// ToolEntries, since the accessor index counts rows in it. The last parameter is variadic because
// the preprocessor splits at commas inside angle brackets: ToolEntries<kTopology, kTopologyGap>()
// arrives as two arguments and is joined again.
#define VARNOK_TOOL_DEFINITIONS(Name, operationClass, ...)                                                   \
    std::span<const DispatchEntry> CLComInterface<Name>::Table() {                                           \
        static const std::vector<DispatchEntry> table = __VA_ARGS__;                                         \
        return table;                                                                                        \
    }                                                                                                        \
    std::span<const SToolProperty> CImageToolInterface<Name>::Properties() {                                 \
        return k##Name;                                                                                      \
    }                                                                                                        \
    const wchar_t* CImageToolInterface<Name>::OperationClass() {                                             \
        return operationClass;                                                                               \
    }

// The operation class is given as text since it can't be derived from the interface name:
// OrthoProjection runs CImageTool_Projection, Leveling runs CImageTool_AmplitudeFitting and
// Topology runs CImageTool_Topo.
VARNOK_TOOL_DEFINITIONS(ParallelProjection, L"CImageTool_ParallelProjection",
                        ToolEntries<kParallelProjection>())
VARNOK_TOOL_DEFINITIONS(OrthoProjection, L"CImageTool_Projection", ToolEntries<kOrthoProjection>())
VARNOK_TOOL_DEFINITIONS(StereoProjection, L"CImageTool_StereoProjection", ToolEntries<kStereoProjection>())
VARNOK_TOOL_DEFINITIONS(SFP_Projection, L"CImageTool_SFP_Projection", ToolEntries<kSFP_Projection>())
VARNOK_TOOL_DEFINITIONS(LinearFiltering, L"CImageTool_LinearFiltering", ToolEntries<kLinearFiltering>())
VARNOK_TOOL_DEFINITIONS(ChannelCrossTalk, L"CImageTool_ChannelCrossTalkManipulation",
                        ToolEntries<kChannelCrossTalk>())
VARNOK_TOOL_DEFINITIONS(Calculation, L"CImageTool_Calculation", ToolEntries<kCalculation>())
VARNOK_TOOL_DEFINITIONS(ConstCalculation, L"CImageTool_ConstCalculation", ToolEntries<kConstCalculation>())
VARNOK_TOOL_DEFINITIONS(BitConverter, L"CImageTool_BitConverter", ToolEntries<kBitConverter>())
VARNOK_TOOL_DEFINITIONS(Leveling, L"CImageTool_AmplitudeFitting", ToolEntries<kLeveling>())
VARNOK_TOOL_DEFINITIONS(Topology, L"CImageTool_Topo", ToolEntries<kTopology, kTopologyGap>())
VARNOK_TOOL_DEFINITIONS(
    GammaCorrection, L"CImageTool_GammaCorrection",
    ToolEntries<kGammaCorrection>(
        {DispatchTo<&GammaCorrection::ResetChannels>(Method<kGammaCorrection>(0), INVOKE_FUNC),
         DispatchTo<&GammaCorrection::SetChannel>(Method<kGammaCorrection>(1), INVOKE_FUNC)}))
VARNOK_TOOL_DEFINITIONS(
    BrightnessAndContrast, L"CImageTool_BrightnessAndContrast",
    ToolEntries<kBrightnessAndContrast>(
        {DispatchTo<&BrightnessAndContrast::ResetChannels>(Method<kBrightnessAndContrast>(0), INVOKE_FUNC),
         DispatchTo<&BrightnessAndContrast::SetChannel>(Method<kBrightnessAndContrast>(1), INVOKE_FUNC)}))
VARNOK_TOOL_DEFINITIONS(
    Separation, L"CImageTool_Separation",
    ToolEntries<kSeparation>({DispatchTo<&Separation::ResetSelection>(Method<kSeparation>(0), INVOKE_FUNC),
                              DispatchTo<&Separation::SelectDim>(Method<kSeparation>(1), INVOKE_FUNC),
                              DispatchTo<&Separation::SelectChannel>(Method<kSeparation>(2), INVOKE_FUNC)}))
VARNOK_TOOL_DEFINITIONS(
    Merging, L"CImageTool_Merging",
    ToolEntries<kMerging>({DispatchTo<&Merging::ResetSetting>(Method<kMerging>(0), INVOKE_FUNC),
                           DispatchTo<&Merging::SetDim>(Method<kMerging>(1), INVOKE_FUNC),
                           DispatchTo<&Merging::SetChannelDim>(Method<kMerging>(2), INVOKE_FUNC)}))

#undef VARNOK_TOOL_DEFINITIONS

std::span<const InterfaceInfo* const> ImageToolInterfaces() {
    // Filled once, on the first call, so MakeInterface isn't repeated and later calls return the
    // same pointers. ImageTool comes first, followed by the tools in the order of its own
    // properties. Topology is the one line that passes a gap, matching its dispatch table.
    static const std::vector<const InterfaceInfo*> interfaces = {
        &kImageToolInterface,
        MakeInterface(u"ParallelProjection", IID_ParallelProjection,
                      ToolMembers(kParallelProjection, kNoGap)),
        MakeInterface(u"OrthoProjection", IID_OrthoProjection, ToolMembers(kOrthoProjection, kNoGap)),
        MakeInterface(u"StereoProjection", IID_StereoProjection, ToolMembers(kStereoProjection, kNoGap)),
        MakeInterface(u"SFP_Projection", IID_SFP_Projection, ToolMembers(kSFP_Projection, kNoGap)),
        MakeInterface(u"LinearFiltering", IID_LinearFiltering, ToolMembers(kLinearFiltering, kNoGap)),
        MakeInterface(u"GammaCorrection", IID_GammaCorrection, GammaMembers()),
        MakeInterface(u"ChannelCrossTalk", IID_ChannelCrossTalk, ToolMembers(kChannelCrossTalk, kNoGap)),
        MakeInterface(u"Calculation", IID_Calculation, ToolMembers(kCalculation, kNoGap)),
        MakeInterface(u"ConstCalculation", IID_ConstCalculation, ToolMembers(kConstCalculation, kNoGap)),
        MakeInterface(u"BitConverter", IID_BitConverter, ToolMembers(kBitConverter, kNoGap)),
        MakeInterface(u"BrightnessAndContrast", IID_BrightnessAndContrast, BrightnessMembers()),
        MakeInterface(u"Leveling", IID_Leveling, ToolMembers(kLeveling, kNoGap)),
        MakeInterface(u"Separation", IID_Separation, SeparationMembers()),
        MakeInterface(u"Merging", IID_Merging, MergingMembers()),
        MakeInterface(u"Topology", IID_Topology, ToolMembers(kTopology, kTopologyGap)),
    };
    return interfaces;
}

std::span<const EnumInfo* const> ImageToolEnums() {
    return kToolEnumList;
}
