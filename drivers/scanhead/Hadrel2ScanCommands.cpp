/*
 * Wraps the controller's scan, timer and sequencer commands as free functions over the command
 * channel. Numeric replies are read with a fallback of 0, so a plain "OK" counts as success.
 * TriggerScan and CheckImageDataLost share one test for lost data, and failures found here are
 * thrown as generic errors with readable text. SequencerLineCommand only builds its text and
 * leaves the sending to the caller.
 */
#include "drivers/scanhead/Hadrel2ScanCommands.h"

#include "foundation/LMessageManager.h"
#include "platform/classlib/Format.h"

namespace hadrel2 {
namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2Controller";
// The controller's answer when it stopped the scan because the data was not fetched in time.
constexpr LONG kImageDataLost = -42;

[[noreturn]] void ThrowGeneric(const wchar_t* text, int line) {
    ThrowGenericError(text, kUnit, line);
}

// Only the one answer throws; other numbers pass without notice. The line is handed in so that the
// error names the place of the call.
void ThrowIfDataLost(LONG reply, int line) {
    if (reply == kImageDataLost)
        ThrowGeneric(
            L"Error: Image Data Lost!\nActive scan stopped.\n To optimize performance either minimize "
            L"the image-window\n or switch off options like overlay or coordinates.",
            line);
}

} // namespace

void ThrowGenericError(const CString& text, const wchar_t* unit, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, unit, line));
}

void StopScan(const CHadrel2CommandChannel& channel, bool calibrating) {
    // The command is sent in either case; calibrating only suppresses the error for a non-zero
    // answer, while errors thrown by the channel still get through.
    if (channel.SendForLong(L"stop", 0) != 0 && !calibrating)
        ThrowGeneric(L"Scan Stop Error!\nPlease restart system.", __LINE__);
}

void TriggerScan(const CHadrel2CommandChannel& channel) {
    ThrowIfDataLost(channel.SendForLong(L"trig", 0), __LINE__);
}

void CheckImageDataLost(const CHadrel2CommandChannel& channel) {
    ThrowIfDataLost(channel.SendForLong(L"ttrig", 0), __LINE__);
}

double ReadRealtimePeriod(const CHadrel2CommandChannel& channel) {
    return channel.SendForDouble(L"rperiod", 0.0);
}

void StartTimer(const CHadrel2CommandChannel& channel, LONG first, LONG second) {
    channel.Send(CString(platform::Format(L"tstart %d, %d", first, second)));
}

void StopTimer(const CHadrel2CommandChannel& channel) {
    channel.Send(L"tstop");
}

bool HasControlCharacter(const CString& text) {
    // Tab, carriage return and line feed all lie below the space and count as control characters.
    for (const wchar_t character : text.Str())
        if (character < L' ' || character == 0x7F)
            return true;
    return false;
}

CString SequencerLineCommand(LONG line, const CString& cmd, LONG par1, LONG par2, LONG par3) {
    if (cmd.IsEmpty())
        return CString(platform::Format(L"SEQCLRLINE %d", line));
    return CString(platform::Format(L"SEQSETLINE %d,%s %d,%d,%d", line, cmd.Str().c_str(), par1, par2, par3));
}

} // namespace hadrel2
