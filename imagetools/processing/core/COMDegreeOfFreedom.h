#pragma once
// The automation enumeration of degrees of freedom and its translation to the image's own kinds.

#include <cstdint>

enum EITCOMDegreeOfFreedom : int32_t {
    eITCVoid = 0,
    eITCX = 1,
    eITCY = 2,
    eITCZ = 3,
    eITCTime = 4,
    eITCChannel = 5,
    eITCLambda = 6,
    eITCXWide = 7,
    eITCYWide = 8,
    eITCZWide = 9,
    eITCUser1 = 10,
    eITCUser2 = 11,
    eITCUser3 = 12,
    eITCAnimation = 13,
    eITCGraylevel = 14,
    eITCGraylevel1 = 15,
    eITCGraylevel2 = 16,
    eITCGraylevel3 = 17,
    eITCFrequency = 18,
};

// The values 1 to 18 convert; any other leaves the kind alone and answers false.
bool ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom value, uint32_t& kind);
// A kind back to its automation value; eITCVoid for a kind without one. Always true.
bool ConvertToCOMDegreeOfFreedom(uint32_t kind, EITCOMDegreeOfFreedom& value);
