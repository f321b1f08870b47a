#pragma once
// The scan-control commands both Hadrel2 generations send alike: stop, trigger, the controller's timer,
// the image-data-lost check and the realtime period.

#include "drivers/scanhead/Hadrel2CommandChannel.h"

namespace hadrel2 {

// A generic error with the text, from the source unit.
[[noreturn]] void ThrowGenericError(const CString& text, const wchar_t* unit, int line);

// A refused stop is fatal for the scan, except while the galvanometers are being calibrated.
void StopScan(const CHadrel2CommandChannel& channel, bool calibrating);
void TriggerScan(const CHadrel2CommandChannel& channel);
void CheckImageDataLost(const CHadrel2CommandChannel& channel);
// 0.0 when the reply holds no number.
double ReadRealtimePeriod(const CHadrel2CommandChannel& channel);
void StartTimer(const CHadrel2CommandChannel& channel, LONG first, LONG second);
void StopTimer(const CHadrel2CommandChannel& channel);

// Whether a client's text holds a control character, which would split or end a command line.
bool HasControlCharacter(const CString& text);
// "SEQSETLINE line,cmd par1,par2,par3", or "SEQCLRLINE line" for an empty command.
CString SequencerLineCommand(LONG line, const CString& cmd, LONG par1, LONG par2, LONG par3);

} // namespace hadrel2
