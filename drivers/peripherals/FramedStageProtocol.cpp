/*
 * Turns stage commands and positions into the controllers' framed text and reads positions back
 * from replies. The functions work on their arguments alone and share no state.
 */
#include "drivers/peripherals/FramedStageProtocol.h"

#include "platform/classlib/Scan.h"

#include <cmath>

namespace framedstage {

namespace {

constexpr wchar_t DLE = 0x10;
constexpr wchar_t ETX = 0x03;
constexpr LONG kFractions = 50;

} // namespace

// Only the low byte of each character enters the checksum. For "#1?P" the XOR is 0x7D, so '7' and
// '=' go ahead of DLE and ETX.
CString Frame(const CString& command) {
    unsigned checksum = 0;
    for (int i = 0; i < command.GetLength(); ++i)
        checksum ^= unsigned(command[i]) & 0xFF;
    CString framed = command;
    framed += wchar_t(L'0' + ((checksum >> 4) & 0x0F));
    framed += wchar_t(L'0' + (checksum & 0x0F));
    framed += DLE;
    framed += ETX;
    return framed;
}

CString PositionText(LONG position) {
    LONG whole = position / kFractions;
    LONG fraction = position % kFractions;
    // Division truncates toward zero, so a negative remainder is moved into 0 to 49: -51 becomes
    // whole -2 and fraction 49, written "-00002.49".
    if (fraction < 0) {
        whole -= 1;
        fraction += kFractions;
    }
    CString text;
    text.Format(L"%s%05d.%02d", position < 0 ? L"-" : L"+", int(std::labs(whole)), int(fraction));
    return text;
}

std::optional<LONG> ParsePosition(const CString& reply) {
    const int at = reply.Find(L'P');
    if (at < 0)
        return std::nullopt;
    double value = 0.0;
    if (platform::Scan(reply.Mid(at + 1).Str(), L"%lf", &value) != 1 || !std::isfinite(value))
        return std::nullopt;
    const long long hundredths = std::llround(value * 100.0);
    const long long whole = hundredths / 100;
    const long long rest = hundredths % 100;
    // For a negative value whole and rest are both negative or zero, so subtracting rest undoes
    // the count-down: -2.49 gives -2 and -49, hence -100 + 49 = -51.
    return LONG(value >= 0 ? kFractions * whole + rest : kFractions * whole - rest);
}

} // namespace framedstage
