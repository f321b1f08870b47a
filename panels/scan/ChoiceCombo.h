#pragma once
// What the scan panels with a list of standard choices share: a slider's tick step, typed integers and
// the one entry after the standard ones that stands for a value none of them is.

#include "platform/wintypes.h"

class QComboBox;
class QString;

// The quotient of the span's size, plus one when the remainder is at least half the divisor.
int RoundedSteps(LONG span, LONG divisor);

// A decimal integer with leading blanks, saturated at the range of LONG; 0 when the text holds none.
LONG ReadInteger(const QString& text);

// Selects the entry of that text (ignoring case); a text that none has becomes the entry after the
// standard ones, replacing an earlier such entry.
void SelectOrAppendCustom(QComboBox& combo, int standardCount, const QString& text);
