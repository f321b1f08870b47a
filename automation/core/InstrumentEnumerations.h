#pragma once
// Enumerations of the program's type library that the instrument models share.

#include <cstdint>

// Detection channels.
enum EChannel : int32_t {
    eChannel1 = 1,
    eChannel2 = 2,
    eChannel3 = 3,
    eChannel4 = 4,
    eChannel5 = 5,
    eChannel6 = 6,
    eChannel7 = 7,
    eChannel8 = 8,
    eChannel9 = 9,
    eChannel10 = 10,
    eChannelTransmission = 100,
    eChannelNDD1 = 1000,
    eChannelNDD2 = 1001,
    eChannelNDD3 = 1002,
    eChannelNDD4 = 1003,
    eChannelLPVis = 1100,
    eChannelCamera = 2000,
};

// The laser's emission state as its device reports it; -1 while it is unknown.
enum EPowerState : int32_t { eUnknownPowerState = -1, ePowerOff = 0, ePowerOn = 1 };

// Knobs of the panel box.
enum EPanel : int32_t {
    eUnknownPanel = 0,
    ePanel1 = 1,
    ePanel2 = 2,
    ePanel3 = 3,
    ePanel4 = 4,
    ePanel5 = 5,
    ePanel6 = 6,
    ePanel7 = 7,
};

// Whose folder holds a stored setting or assignment.
enum EUserGroup : int32_t { eUnknownUser = 0, eCurrentUser = 1, eCompany = 2 };
