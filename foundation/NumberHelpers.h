#pragma once
// Rounding to decimals and the bit-mask operations of channel and detector masks.

#include "platform/wintypes.h"

// Rounds half away from zero: -2.5 to 0 decimals is -3.
double RoundToDecimals(double value, int decimals);
int CountSetBits(DWORD mask);
// 1 shifted left by the index modulo 32.
DWORD BitMask(uint32_t index);
// The value of the n-th set bit (n from 0, counted from bit 0); 32 when the mask has fewer set bits.
DWORD GetNthSetBit(int n, DWORD mask);
