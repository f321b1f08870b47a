#include "automation/core/ScannerInterface.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;

namespace {

constexpr MemberInfo kScannerMembers[] = {
    {u"StartContinuousScan", 0x131, INVOKE_FUNC, {}},
    {u"StartSeriesScan", 0x132, INVOKE_FUNC, {{u"WaitForEnd", VT_I4}}},
    {u"StartSingleScan", 0x133, INVOKE_FUNC, {{u"WaitForEnd", VT_I4}}},
    {u"StopScan", 0x134, INVOKE_FUNC, {}},
    {u"GetScanState", 0x137, INVOKE_FUNC, {{u"State", VT_BYREF | VT_I4, PARAMFLAG_FOUT}}},
};

} // namespace

const platform::com::InterfaceInfo kScannerInterface = {u"Scanner", IID_Scanner, nullptr, kScannerMembers};

std::span<const platform::com::DispatchEntry> CLComInterface<Scanner>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Scanner::StartContinuousScan>(0x131, INVOKE_FUNC),
        DispatchTo<&Scanner::StartSeriesScan>(0x132, INVOKE_FUNC),
        DispatchTo<&Scanner::StartSingleScan>(0x133, INVOKE_FUNC),
        DispatchTo<&Scanner::StopScan>(0x134, INVOKE_FUNC),
        DispatchTo<&Scanner::GetScanState>(0x137, INVOKE_FUNC),
    };
    return table;
}
