/*
 * Describes one dispatch interface twice: the member and enum lists feed its type-library
 * description, and the dispatch table binds the same ids to the C++ methods. The two sides meet
 * only through the numbers 0x1 to 0x12, and nothing here compares them, so a member added or
 * renumbered in one list has to change in the other as well. The data is constant and holds no
 * state.
 */
#include "automation/core/TimeLapseInterface.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;

namespace {

// A result comes back through a pointer, so its type needs the by-reference flag: 0x4000 | 3 gives
// 0x4003.
constexpr VARTYPE kLongRef = VT_BYREF | VT_I4;
constexpr USHORT kOut = PARAMFLAG_FOUT;

// BOOL parameters are listed as VT_I4 because BOOL is a 32-bit integer; VT_BOOL would describe a
// 16-bit value.
constexpr MemberInfo kTimeLapseMembers[] = {
    {u"Start", 0x1, INVOKE_FUNC, {{u"nLapse", VT_I4}}},
    {u"Define", 0x2, INVOKE_FUNC, {{u"nLapse", VT_I4}}},
    {u"Undefine", 0x3, INVOKE_FUNC, {{u"nLapse", VT_I4}}},
    {u"Apply", 0x4, INVOKE_FUNC, {{u"nLapse", VT_I4}}},
    {u"EnableBleach", 0x5, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"bEnable", VT_I4}}},
    {u"EnableBleachDialog", 0x6, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"bEnable", VT_I4}}},
    {u"SetPause", 0x7, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"dblPause", VT_R8}, {u"eUnit", VT_I4}}},
    {u"SetContinue", 0x8, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"nToContinue", VT_I4}}},
    {u"SetInputTrigger", 0x9, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"eQualifier", VT_I4}}},
    {u"SetOutputTrigger", 0xA, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"eQualifier", VT_I4}}},
    {u"Load", 0xB, INVOKE_FUNC, {{u"strVal", VT_BSTR}}},
    {u"Save", 0xC, INVOKE_FUNC, {{u"strVal", VT_BSTR}}},
    {u"Reset", 0xD, INVOKE_FUNC, {}},
    {u"Stop", 0xE, INVOKE_FUNC, {}},
    {u"ActivateInputTriggers", 0xF, INVOKE_FUNC, {{u"bEnable", VT_I4}}},
    {u"AddLapse", 0x10, INVOKE_FUNC, {{u"nLapse", kLongRef, kOut}}},
    {u"LapseCount", 0x11, INVOKE_FUNC, {{u"nLapse", kLongRef, kOut}}},
    {u"GetContinue", 0x12, INVOKE_FUNC, {{u"nLapse", VT_I4}, {u"nToContinue", kLongRef, kOut}}},
};

// The numbers come from the C++ enum itself, so a changed value carries over, while a new unit
// needs its own row.
constexpr platform::com::EnumValueInfo kTimeUnitValues[] = {
    {u"eMillisecond", eMillisecond},
    {u"eSecond", eSecond},
    {u"eMinute", eMinute},
    {u"eHour", eHour},
};

} // namespace

// The null base entry matches the table below, which joins no inherited entries.
const platform::com::InterfaceInfo kTimeLapseInterface = {u"TimeLapse", IID_TimeLapse, nullptr,
                                                          kTimeLapseMembers};
const platform::com::EnumInfo kTimeUnitEnum = {u"ETUnit", GUID_ETUnit, kTimeUnitValues};

std::span<const platform::com::DispatchEntry> CLComInterface<TimeLapse>::Table() {
    // Static storage keeps the returned span valid after the call ends.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&TimeLapse::Start>(0x1, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Define>(0x2, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Undefine>(0x3, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Apply>(0x4, INVOKE_FUNC),
        DispatchTo<&TimeLapse::EnableBleach>(0x5, INVOKE_FUNC),
        DispatchTo<&TimeLapse::EnableBleachDialog>(0x6, INVOKE_FUNC),
        DispatchTo<&TimeLapse::SetPause>(0x7, INVOKE_FUNC),
        DispatchTo<&TimeLapse::SetContinue>(0x8, INVOKE_FUNC),
        DispatchTo<&TimeLapse::SetInputTrigger>(0x9, INVOKE_FUNC),
        DispatchTo<&TimeLapse::SetOutputTrigger>(0xA, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Load>(0xB, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Save>(0xC, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Reset>(0xD, INVOKE_FUNC),
        DispatchTo<&TimeLapse::Stop>(0xE, INVOKE_FUNC),
        DispatchTo<&TimeLapse::ActivateInputTriggers>(0xF, INVOKE_FUNC),
        DispatchTo<&TimeLapse::AddLapse>(0x10, INVOKE_FUNC),
        DispatchTo<&TimeLapse::LapseCount>(0x11, INVOKE_FUNC),
        DispatchTo<&TimeLapse::GetContinue>(0x12, INVOKE_FUNC),
    };
    return table;
}
