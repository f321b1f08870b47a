#pragma once
// The type library's enumerations of the scan path: the scanner system, the discrete scan speeds under
// which automation clients address them, and the scan direction.

#include <cstdint>

enum ESystemType : int32_t {
    eUnknownSystem = -1,
    eMirell_Arvoka = 1,
    eMirell_Arvoka2 = 2,
    eMirell_Belmor = 3,
    eMirell_Belmor2 = 4,
    eLurvin1000 = 5,
    eMirell_Cordelo = 6,
    eMirell_Gorvan4 = 7,
    eKorvath = 8,
    eSIMULATOR = 100,
};

enum EScanSpeed : int32_t {
    eUnknownSpeed = 0,
    eLow = 1,
    eMedium = 2,
    eHigh = 3,
    eResonant = 4,
    eHighResonant = 5,
    eSpeed1 = 100,
    eSpeed2 = 101,
    eSpeed3 = 102,
    eSpeed4 = 103,
    eSpeed5 = 104,
    eSpeed6 = 105,
    eSpeed7 = 106,
    eSpeed8 = 107,
    eSpeed9 = 108,
    eSpeed10 = 109,
};

enum EScanDirection : int32_t {
    eUnknownDirection = 0,
    eUnidirectional = 1,
    eBidirectional = 2,
};
