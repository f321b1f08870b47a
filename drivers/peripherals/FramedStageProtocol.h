#pragma once
// The framed text protocol of the channel-addressed stage controllers: a command ("#1?P") carries an
// XOR checksum and DLE ETX, and positions travel as whole units and fiftieths ("+00012.34" is 634).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <optional>

namespace framedstage {

// The command, its checksum as two characters '0' + nibble (10 to 15 give ':' to '?'), DLE and ETX.
CString Frame(const CString& command);

// "+%05d.%02d" of the whole units and fiftieths; a negative position counts down from the next lower
// whole unit, so -1 is "-00001.49".
CString PositionText(LONG position);

// The number after the first "P" of a reply, read back as the position that PositionText wrote;
// nothing without a "P" or a number.
std::optional<LONG> ParsePosition(const CString& reply);

} // namespace framedstage
