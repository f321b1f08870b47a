#pragma once
// Rounding to decimals and the bit-mask operations of channel and detector masks.

#include "platform/wintypes.h"

// Rounding at a number of decimal places, in double arithmetic so that values beyond 32 bits keep
// their digits. Half away from zero: -2.5 to 0 decimals is -3.
double RoundToDecimals(double value, int decimals);
// The ceiling at that many decimals: 1.001 to 2 decimals is 1.01.
double RoundUpToDecimals(double value, int decimals);
// Cut toward zero: -1.239 to 2 decimals is -1.23.
double TruncateToDecimals(double value, int decimals);
int CountSetBits(DWORD mask);
// 1 shifted left by the index modulo 32.
DWORD BitMask(uint32_t index);
// The value of the n-th set bit (n from 0, counted from bit 0); 32 when the mask has fewer set bits.
DWORD GetNthSetBit(int n, DWORD mask);
